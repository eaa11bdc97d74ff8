#pragma once
// The limits that message texts apply to topics, from the server's configuration.

#include "core/api/export.h"

namespace SKTopic::API {

/// Most topics one message may hold; 2 until configured.
SKRIB_EXPORT int GetMaxTopicCountInMsg();
/// Most characters of one topic; 20 until configured.
SKRIB_EXPORT int GetMaxLengthOfTopic();

}  // namespace SKTopic::API
