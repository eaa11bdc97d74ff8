#pragma once
// Named lists: the messages of lists share their sub-command with the friend timeline, which hands requests of the
// list form here.

namespace server {

class ByteWriter;
struct RequestContext;

/// How many lists a user may keep (deleted ones do not count); a create beyond them is refused with 98. Well
/// above a page of fifty, so that every list a user makes can be paged through.
inline constexpr int kListsPerUser = 100;

/// The body length of a friend-timeline request; a request of any other length is of the list form.
inline constexpr long long kFriendTimelineBodyBytes = 42;

void HandleListTimeline(RequestContext& request, ByteWriter& reply);

}  // namespace server
