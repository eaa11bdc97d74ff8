#pragma once
// One message id of a logic's id list, and the helpers over such lists. A list is
// given by its head; nodes run from the newest to the oldest (by time, then id).
// Each node owns its successor; whoever else keeps a node (an output list, an
// update in progress) keeps it alive after it has left its list.

#include <memory>
#include <vector>

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"

enum ETweetState : DWORD {
  ETweetState_IdOnly = 0,  // known, not handed to the page yet
  ETweetState_Finish = 1,  // fetched and handed to the page
};

struct TweetNode;
using TweetNodePtr = std::shared_ptr<TweetNode>;
using TweetNodeList = std::vector<TweetNodePtr>;

struct TweetNode : std::enable_shared_from_this<TweetNode> {
  UINT64 ddwTweetID = 0;
  DWORD dwTime = 0;
  ETweetState eTweetState = ETweetState_IdOnly;
  DWORD dwBlockId = 0;
  TweetNodePtr pNext;         // older
  TweetNode* pPre = nullptr;  // newer
  DWORD dwUin = 0;            // the sender, where a list keeps one

  /// Newer: the later time, or the same time and the greater id.
  bool IsNewerThan(const TweetNode& o) const {
    return dwTime > o.dwTime || (dwTime == o.dwTime && ddwTweetID > o.ddwTweetID);
  }
  bool operator==(const TweetNode& o) const { return dwTime == o.dwTime && ddwTweetID == o.ddwTweetID; }
  TweetNodePtr Self() { return shared_from_this(); }
};

namespace TweetList {

SKRIB_EXPORT TweetNodePtr MakeNode(UINT64 id, DWORD time);
/// Links a new node in order; an equal node already there keeps the list unchanged.
SKRIB_EXPORT TweetNodePtr InsertMsgIdNode(TweetNodePtr head, UINT64 id, DWORD time);
/// The first node with that id, whatever its time.
SKRIB_EXPORT TweetNode* FindMsgIdNode(TweetNode* head, UINT64 id);
SKRIB_EXPORT TweetNode* FindEqualMsgIdNode(TweetNode* head, const TweetNode& node);
/// Unlinks the node equal to `node` (not necessarily the same object); it stays alive
/// while held elsewhere.
SKRIB_EXPORT TweetNodePtr RemoveMsgIdNode(TweetNodePtr head, const TweetNode& node);
/// Among `from` up to, not including, `to`; only `from` when both are the same node.
SKRIB_EXPORT TweetNode* FindEqualInRange(TweetNode* from, TweetNode* to, const TweetNode& node);
SKRIB_EXPORT TweetNode* FirstNotNewer(TweetNode* head, const TweetNode& key);
SKRIB_EXPORT TweetNode* FirstNotNewerOrLast(TweetNode* head, const TweetNode& key);
SKRIB_EXPORT TweetNode* LastNewer(TweetNode* head, const TweetNode& key);
SKRIB_EXPORT TweetNode* LastMsgIdNode(TweetNode* head);
/// Unlinks `node` and every successor, one by one (no deep recursion on long lists).
SKRIB_EXPORT void FreeMsgIdList(TweetNodePtr node);
/// Cuts the list after `node`: the successors become a list of their own.
SKRIB_EXPORT TweetNodePtr CutAfter(TweetNode* node);
/// Every record's "ddwTweetID" and "dwTime", inserted in order; null for a null array.
SKRIB_EXPORT TweetNodePtr BuildMsgIdListFromArray(IMVArrayRead* records);
SKRIB_EXPORT std::size_t CountNodes(TweetNode* head);

}  // namespace TweetList
