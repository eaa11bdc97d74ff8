/*
 * Keeps message ids in a doubly linked list, newest first. Each node owns its successor through
 * the shared pNext, while pPre is a raw back pointer, so whoever holds the head keeps the chain
 * alive. Functions that may change the first node take the head by value and return the new one,
 * which the caller must store. Searches return raw pointers, valid only while something still owns
 * the node.
 */
#include "timeline/api/tweet_node.h"

#include "timeline/api/msg_record_keys.h"

namespace TweetList {

TweetNodePtr MakeNode(UINT64 id, DWORD time) {
  auto node = std::make_shared<TweetNode>();
  node->ddwTweetID = id;
  node->dwTime = time;
  return node;
}

// Links the new node before the first one that is not newer: into 30, 10 a node at 20 goes before
// 10. Without such a node it becomes the tail. If the node at that place is equal, it stays and
// the new one is dropped.
TweetNodePtr InsertMsgIdNode(TweetNodePtr head, UINT64 id, DWORD time) {
  TweetNodePtr fresh = MakeNode(id, time);
  if (!head) return fresh;
  TweetNode* at = head.get();
  TweetNode* last = nullptr;
  while (at && at->IsNewerThan(*fresh)) {
    last = at;
    at = at->pNext.get();
  }
  if (!at) {
    fresh->pPre = last;
    last->pNext = fresh;
    return head;
  }
  if (*at == *fresh) return head;
  fresh->pPre = at->pPre;
  if (at->pPre) {
    fresh->pNext = std::move(at->pPre->pNext);
    at->pPre->pNext = fresh;
  } else {
    fresh->pNext = head;
    head = fresh;
  }
  at->pPre = fresh.get();
  return head;
}

TweetNode* FindMsgIdNode(TweetNode* head, UINT64 id) {
  for (TweetNode* n = head; n; n = n->pNext.get()) {
    if (n->ddwTweetID == id) return n;
  }
  return nullptr;
}

TweetNode* FindEqualMsgIdNode(TweetNode* head, const TweetNode& node) {
  for (TweetNode* n = head; n; n = n->pNext.get()) {
    if (*n == node) return n;
  }
  return nullptr;
}

TweetNodePtr RemoveMsgIdNode(TweetNodePtr head, const TweetNode& node) {
  TweetNode* found = FindEqualMsgIdNode(head.get(), node);
  if (!found) return head;
  // The links changed below may hold the last reference to this node, and `node` may be the same
  // object; the copy keeps it alive until pPre is cleared.
  TweetNodePtr keep = found->Self();
  TweetNodePtr next = std::move(found->pNext);
  if (next) next->pPre = found->pPre;
  if (found->pPre) {
    found->pPre->pNext = next;
  } else {
    head = next;
  }
  found->pPre = nullptr;
  return head;
}

// `to` is excluded, and null means the end of the list. When both ends are the same node, that
// node is still tested.
TweetNode* FindEqualInRange(TweetNode* from, TweetNode* to, const TweetNode& node) {
  if (from == to) return from && *from == node ? from : nullptr;
  for (TweetNode* n = from; n && n != to; n = n->pNext.get()) {
    if (*n == node) return n;
  }
  return nullptr;
}

TweetNode* FirstNotNewer(TweetNode* head, const TweetNode& key) {
  for (TweetNode* n = head; n; n = n->pNext.get()) {
    if (!n->IsNewerThan(key)) return n;
  }
  return nullptr;
}

TweetNode* FirstNotNewerOrLast(TweetNode* head, const TweetNode& key) {
  TweetNode* found = FirstNotNewer(head, key);
  return found ? found : LastMsgIdNode(head);
}

TweetNode* LastNewer(TweetNode* head, const TweetNode& key) {
  TweetNode* last = nullptr;
  for (TweetNode* n = head; n && n->IsNewerThan(key); n = n->pNext.get()) last = n;
  return last;
}

TweetNode* LastMsgIdNode(TweetNode* head) {
  TweetNode* n = head;
  while (n && n->pNext) n = n->pNext.get();
  return n;
}

void FreeMsgIdList(TweetNodePtr node) {
  if (node && node->pPre) {
    node->pPre->pNext.reset();  // still holds `node` through our copy
    node->pPre = nullptr;
  }
  while (node) {
    // Detaching the successor first releases the chain in a loop; dropping only the head would
    // destroy the nodes recursively, one stack level deeper for each.
    TweetNodePtr next = std::move(node->pNext);
    if (next) next->pPre = nullptr;
    node = std::move(next);
  }
}

TweetNodePtr CutAfter(TweetNode* node) {
  if (!node || !node->pNext) return nullptr;
  TweetNodePtr rest = std::move(node->pNext);
  rest->pPre = nullptr;
  return rest;
}

TweetNodePtr BuildMsgIdListFromArray(IMVArrayRead* records) {
  if (!records) return nullptr;
  TweetNodePtr head;
  for (DWORD i = 0, n = records->GetCount(); i < n; ++i) {
    ComPtr<IMVData> rec;
    if (!records->GetAt(i, &rec) || !rec) continue;
    head = InsertMsgIdNode(std::move(head), rec->Value(MsgRecKey::kTweetId), rec->Value(MsgRecKey::kTime));
  }
  return head;
}

std::size_t CountNodes(TweetNode* head) {
  std::size_t n = 0;
  for (; head; head = head->pNext.get()) ++n;
  return n;
}

}  // namespace TweetList
