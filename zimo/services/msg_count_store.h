#pragma once
// The host's counts per message, taken from the records that the plug-in stores. It
// keeps those of the messages stored or read last, many more than every list's rows
// hold at once, so that a long run does not grow it without end.

#include <cstddef>

#include "platform/com/com_ptr.h"
#include "platform/services/msg_count_store.h"

namespace zimo {

inline constexpr std::size_t kMsgCountCapacity = 8192;

ComPtr<IMsgCountStore> MakeMsgCountStore();

}  // namespace zimo
