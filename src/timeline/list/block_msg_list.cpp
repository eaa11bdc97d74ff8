/*
 * Keeps a timeline as one chain of nodes, newest first, overlaid by a chain of blocks that each
 * mark a stretch of it by raw begin and end pointers. Merge takes a fetched page and, by the
 * current update type, puts it on top, at the bottom or into the gap (fault) under a block. Nodes
 * own their successor and blocks own theirs, while the back links are raw, so a change to one
 * chain has to keep the other in step. Removing nodes can empty blocks or join neighbouring gaps,
 * which RemoveNode settles before it returns.
 */
#include "timeline/api/block_msg_list.h"

#include <algorithm>

#include "core/api/events.h"
#include "core/api/log.h"
#include "timeline/api/msg_mgr_evt.h"

namespace {

constexpr int kLogLevel = 3;

void Log(const char16_t* text) { SKLOG(kLogLevel, u"SKMsg", u"%s", CMVStringW(text)); }

// Takes the chain apart front to back into loose nodes with both links cleared, so each can be
// inserted elsewhere or outlive the others.
TweetNodeList Detach(TweetNodePtr head) {
  TweetNodeList nodes;
  while (head) {
    TweetNodePtr next = std::move(head->pNext);
    if (next) next->pPre = nullptr;
    head->pPre = nullptr;
    nodes.push_back(std::move(head));
    head = std::move(next);
  }
  return nodes;
}

// Gives every node of the list `id` and hands out the first `limit`.
void StampAndPick(TweetNode* head, DWORD id, std::size_t limit, TweetNodeList& shown) {
  std::size_t picked = 0;
  // The walk goes on past `limit`: nodes not handed out need the block id too, since RemoveNode
  // and InsertScattedNode find a node's block through it.
  for (TweetNode* n = head; n; n = n->pNext.get()) {
    n->dwBlockId = id;
    if (picked < limit) {
      shown.push_back(n->Self());
      ++picked;
    }
  }
}

// Drops the leading nodes that are not older than `bound`, so that the timeline
// keeps no two equal ids when a page overlaps its position.
TweetNodePtr DropNotOlder(TweetNodePtr list, const TweetNode* bound) {
  // With a bound of 40, a list of 45, 40, 35 is cut down to 35. A null bound drops nothing.
  while (list && bound && !bound->IsNewerThan(*list)) {
    TweetNodePtr next = TweetList::CutAfter(list.get());
    list = std::move(next);
  }
  return list;
}

}  // namespace

// A fetched page cut up against the timeline: ids above our newest, ids within our range, and ids
// below our oldest. `up` and `down` point into the timeline, not into the page, and enclose the
// stretch that merge_list covers.
struct CBlockMsgList::MergeParts {
  TweetNodePtr new_list, merge_list, old_list;
  TweetNode* up = nullptr;
  TweetNode* down = nullptr;
};

CBlockMsgList::~CBlockMsgList() { ClearAll(); }

// Drops both chains silently; ClearAllAndNotify is the variant that reports.
void CBlockMsgList::ClearAll() {
  TweetList::FreeMsgIdList(std::move(m_pTweetList));
  FreeBlocks();
}

// Frees the blocks one by one from the front. Dropping just the head would destroy the chain
// recursively, one stack level per block.
void CBlockMsgList::FreeBlocks() {
  std::unique_ptr<TweetBlock> block = std::move(m_pBlockList);
  while (block) block = std::move(block->pNextBlock);
}

TweetBlock* CBlockMsgList::FindBlock(DWORD id) const {
  for (TweetBlock* b = m_pBlockList.get(); b; b = b->pNextBlock.get()) {
    if (b->dwBlockId == id) return b;
  }
  return nullptr;
}

TweetBlock* CBlockMsgList::LastBlock() const {
  TweetBlock* b = m_pBlockList.get();
  while (b && b->pNextBlock) b = b->pNextBlock.get();
  return b;
}

// Nodes that are fetched but not finished don't count, so they don't use up the kMaxShown limit in
// DeleteBottomFault.
std::size_t CBlockMsgList::CountFinishedNodes() const {
  std::size_t n = 0;
  for (TweetNode* node = m_pTweetList.get(); node; node = node->pNext.get()) {
    if (node->eTweetState == ETweetState_Finish) ++n;
  }
  return n;
}

void CBlockMsgList::OnDeleteFault(DWORD, BOOL) {}

void CBlockMsgList::OnTimelineDropped(IMVArray* ids) { Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, ids); }

// Only finished nodes are reported. The event goes out even if that leaves the array empty.
void CBlockMsgList::ReportDropped(const TweetNodeList& nodes) {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (const TweetNodePtr& n : nodes) {
    if (n->eTweetState == ETweetState_Finish) ids->Append(n->ddwTweetID);
  }
  OnTimelineDropped(ids.get());
}

// Takes ownership of `list` on every path. `scatted` and `deleted` are filled by the New update
// only; the other types leave them as they came.
void CBlockMsgList::Merge(TweetNodePtr list, TweetNodeList& shown, TweetNodeList& scatted, TweetNodeList& deleted) {
  if (!list) {
    Log(u"pList == NULL");
    return;
  }
  switch (m_eUpdatingType) {
    case EUpdatingType_Old:
      Log(u"MergeOld");
      AppendOldBlock(std::move(list), shown);
      break;
    case EUpdatingType_New:
      Log(u"MergeNew");
      MergeNew(std::move(list), shown, scatted, deleted);
      break;
    case EUpdatingType_Fault:
      MergeFault(std::move(list), shown);
      break;
    default:
      Log(u"MergeOther");
      TweetList::FreeMsgIdList(std::move(list));
      break;
  }
}

// Ours 50, 40, 30 and a page of 60, 50, 45, 30, 20 give new_list 60, merge_list 50, 45, 30 and
// old_list 20, with `up` at 50 and `down` at 30.
void CBlockMsgList::MergeNewStep2(TweetNodePtr list, MergeParts& parts) {
  Log(u"进入MergeNewStep2");
  if (!list) {
    Log(u"pList2 == NULL");
    return;
  }
  TweetNode* head1 = m_pTweetList.get();
  if (!head1) {
    Log(u"pList1 == NULL");
    parts.new_list = std::move(list);
    return;
  }
  // No fetched id reaches down to our newest one, so there is no overlap and the whole page is
  // new.
  if (!TweetList::FirstNotNewer(list.get(), *head1)) {
    Log(u"pNodeInList2MaxLE2FirstNodeofList1 == NULL");
    parts.new_list = std::move(list);
    return;
  }
  if (TweetNode* n = TweetList::LastNewer(list.get(), *head1)) {
    parts.merge_list = TweetList::CutAfter(n);
    parts.new_list = std::move(list);
  } else {
    Log(u"pNodeInList2LessGE2FirstNodeofList1 == NULL)");
    parts.merge_list = std::move(list);
  }
  TweetNode* last1 = TweetList::LastMsgIdNode(head1);
  TweetNode* last2 = TweetList::LastMsgIdNode(parts.merge_list.get());
  if (last1->IsNewerThan(*last2)) {
    // The old part starts at the first fetched id below our oldest: one left in the merge would find no place in
    // the timeline and be lost.
    TweetNode* k = TweetList::FirstNotNewer(parts.merge_list.get(), *last1);
    // An id equal to our oldest stays in the merge, so that MergeNewStep3 finds it on both sides;
    // the cut comes after it. Otherwise the cut comes before `k`, and if `k` is the first node
    // nothing remains to merge.
    if (*k == *last1) {
      parts.old_list = TweetList::CutAfter(k);
    } else if (k->pPre) {
      parts.old_list = TweetList::CutAfter(k->pPre);
    } else {
      parts.old_list = std::move(parts.merge_list);
      return;
    }
  }
  parts.up = TweetList::FirstNotNewer(head1, *parts.merge_list);
  parts.down = TweetList::FirstNotNewerOrLast(head1, *TweetList::LastMsgIdNode(parts.merge_list.get()));
}

// Settles one page of the server's newest ids in an order that matters: split, compare the
// overlap, remove what is gone, then add the new block on top and the old one at the bottom. Ours
// 50, 40 against a page of 60, 30 leaves no overlap but an old part, so 50 and 40 go and 60, 30
// becomes one block.
void CBlockMsgList::MergeNew(TweetNodePtr list, TweetNodeList& shown, TweetNodeList& scatted, TweetNodeList& deleted) {
  Log(u"进入MergeNewStep1");
  MergeParts parts;
  MergeNewStep2(std::move(list), parts);
  if (!parts.merge_list && parts.old_list) {
    // The server's newest range reaches below our oldest id and holds none of ours: they are gone, and the fetched
    // list is the timeline now.
    Log(u"pMergeList == NULL, pOldList != NULL");
    for (TweetNode* n = m_pTweetList.get(); n; n = n->pNext.get()) deleted.push_back(n->Self());
    RemoveListed(deleted);
    TweetNodePtr whole = std::move(parts.old_list);
    if (parts.new_list) {
      TweetNode* last = TweetList::LastMsgIdNode(parts.new_list.get());
      whole->pPre = last;
      last->pNext = std::move(whole);
      whole = std::move(parts.new_list);
    }
    AddNewBlockOnTop(std::move(whole), shown, FALSE);
    return;
  }
  if (!parts.merge_list) {
    if (parts.new_list) {
      Log(u"(pNewList != NULL) && (pOldList == NULL)");
      AddNewBlockOnTop(std::move(parts.new_list), shown, FALSE);
    } else {
      Log(u"pMergeList == NULL, pNewList == NULL, pOldList == NULL,这种情况不用处理了");
    }
    return;
  }
  // The fetched list is the server's newest range: newer ids of ours are gone.
  for (TweetNode* n = m_pTweetList.get(); n && n != parts.up; n = n->pNext.get()) deleted.push_back(n->Self());
  // Has to run before RemoveListed: `up` and `down` point into the timeline, and the removal may
  // unlink the very nodes they name.
  MergeNewStep3(parts.up, parts.down, std::move(parts.merge_list), scatted, deleted);
  RemoveListed(deleted);
  if (parts.new_list) {
    Log(u"pNewList != NULL");
    // The overlap proves that the new ids join the timeline, so a gap opens only if there are more
    // of them than are shown at once.
    AddNewBlockOnTop(std::move(parts.new_list), shown, TRUE);
  }
  if (parts.old_list) {
    Log(u"pOldList != NULL");
    // The ids below the timeline wait for the older pages, which show them in order under the last row shown: rows
    // shown from here could stand under ids not shown yet, or under a gap this update opens, whose row the page puts
    // under the oldest row the update brought.
    TweetNodeList later;
    AppendOldBlock(std::move(parts.old_list), later);
  }
}

// Turns a list of candidates into a list of results: on return `deleted` holds just the nodes
// RemoveNode took out, so no row that stayed is reported as gone.
void CBlockMsgList::RemoveListed(TweetNodeList& deleted) {
  // Entries stay alive through `deleted`; one that already left the timeline counts as refused.
  const TweetNodeList candidates = std::move(deleted);
  deleted.clear();
  for (const TweetNodePtr& n : candidates) {
    if (RemoveNode(*n)) deleted.push_back(n);
  }
}

// Compares the overlap both ways: our nodes missing from the page go to `deleted`, and fetched
// nodes missing from ours are inserted. With ours 50, 40, 30 and a merge list of 50, 45, 30, 40 is
// listed for deletion and 45 is inserted above it.
void CBlockMsgList::MergeNewStep3(TweetNode* up, TweetNode* down, TweetNodePtr merge, TweetNodeList& scatted,
                                  TweetNodeList& deleted) {
  Log(u"进入MergeNewStep3");
  if (!merge || !up || !down) {
    Log(u"(pMergeList == NULL) || (pMergeUp1 == NULL) || (pMergeDown1 == NULL)");
    TweetList::FreeMsgIdList(std::move(merge));
    return;
  }
  // `down` itself is left out because it either equals the last fetched id or is older than it,
  // and about older ids the page says nothing.
  for (TweetNode* n = up; n && n != down; n = n->pNext.get()) {
    if (!TweetList::FindEqualMsgIdNode(merge.get(), *n)) deleted.push_back(n->Self());
  }
  for (TweetNodePtr& m : Detach(std::move(merge))) {
    if (TweetList::FindEqualInRange(up, down, *m)) continue;
    if (InsertScattedNode(m)) {
      Log(u"插入零散节点成功");
      scatted.push_back(m);
    }
  }
}

// Puts one node between two finished neighbours, and refuses an id that is already there, is newer
// than the head, is older than the last node or falls into a gap. Only a TRUE result means the
// timeline now holds the node.
BOOL CBlockMsgList::InsertScattedNode(const TweetNodePtr& s) {
  if (!m_pTweetList || !s) {
    Log(u"(m_pTweetList == NULL) || (pScattedNode == NULL)");
    return FALSE;
  }
  for (TweetNode* n = m_pTweetList.get(); n; n = n->pNext.get()) {
    if (*n == *s) {
      Log(u"*pNode == *pScattedNode");
      return FALSE;
    }
    // The first node older than `s` marks the place: 45 passes 50 and stops at 40, to go in
    // between them.
    if (!s->IsNewerThan(*n)) continue;
    if (!n->pPre) {
      Log(u"(pNode == NULL) || (pNode->pPre == NULL)");
      return FALSE;
    }
    if (n->eTweetState != ETweetState_Finish) return FALSE;
    TweetBlock* block = FindBlock(n->dwBlockId);
    if (!block) return FALSE;
    // Above a block's first node lies the gap of a fault block: that id comes with the gap.
    if (n->pPre->eTweetState != ETweetState_Finish ||
        (block->pBeginTweet == n && block->pPreBlock && block->pPreBlock->bFault)) {
      Log(u"pScattedNode falls into a fault");
      return FALSE;
    }
    s->eTweetState = ETweetState_Finish;
    s->dwBlockId = n->dwBlockId;
    TweetNode* pre = n->pPre;
    // `s` must take over the successor before pre->pNext is overwritten, since that link owns the
    // rest of the timeline.
    s->pNext = std::move(pre->pNext);
    s->pPre = pre;
    pre->pNext = s;
    n->pPre = s.get();
    // `s` took the block id of `n`, so if `n` began the block, the block now begins at `s`.
    if (block->pBeginTweet == n) block->pBeginTweet = s.get();
    return TRUE;
  }
  Log(u"(pNode == NULL) || (pNode->pPre == NULL)");
  return FALSE;
}

void CBlockMsgList::AddNewBlockOnTop(TweetNodePtr list, TweetNodeList& shown, BOOL connected) {
  Log(u"进入AddNewBlockOnTop");
  if (!list) {
    Log(u"pList == NULL");
    return;
  }
  auto block = std::make_unique<TweetBlock>();
  block->dwBlockId = NewBlockId();
  // Stamping comes before the list is joined to the timeline; afterwards the walk would run on and
  // give the older nodes this id as well.
  StampAndPick(list.get(), block->dwBlockId, kShownPerMerge, shown);
  TweetNode* last = TweetList::LastMsgIdNode(list.get());
  block->pBeginTweet = list.get();
  block->pEndTweet = last;
  // MergeFault later looks up the block whose gap is to be filled by this id.
  m_dwTaskBlockId = block->dwBlockId;
  if (!m_pBlockList) {
    Log(u"m_pBlockList == NULL");
    TweetList::FreeMsgIdList(std::move(m_pTweetList));
    m_pTweetList = std::move(list);
    m_pBlockList = std::move(block);
    return;
  }
  Log(u"m_pBlockList != NULL");
  const std::size_t count = TweetList::CountNodes(list.get());
  const std::size_t picked = std::min(count, kShownPerMerge);
  // A gap needs a full pick and either no proven connection or ids left over. If kShownPerMerge
  // were 20, 25 ids would give a fault either way, 20 only when not connected, and 12 never. When
  // connected, bFaultOver says the gap has no more to fetch, only nodes still to show.
  block->bFault = picked >= kShownPerMerge && (!connected || count > picked) ? TRUE : FALSE;
  block->bFaultOver = connected;
  if (m_pTweetList) {
    m_pTweetList->pPre = last;
    last->pNext = std::move(m_pTweetList);
  }
  m_pTweetList = std::move(list);
  m_pBlockList->pPreBlock = block.get();
  block->pNextBlock = std::move(m_pBlockList);
  m_pBlockList = std::move(block);
}

void CBlockMsgList::AppendOldBlock(TweetNodePtr list, TweetNodeList& shown) {
  Log(u"进入AppendOldBlock");
  TweetNode* bottom = TweetList::LastMsgIdNode(m_pTweetList.get());
  // Pages can overlap the position they were asked for; a page that brings nothing older than our
  // last node changes nothing.
  list = DropNotOlder(std::move(list), bottom);
  if (!list) {
    Log(u"pList == NULL");
    return;
  }
  auto block = std::make_unique<TweetBlock>();
  block->dwBlockId = NewBlockId();
  StampAndPick(list.get(), block->dwBlockId, kShownPerMerge, shown);
  block->pBeginTweet = list.get();
  block->pEndTweet = TweetList::LastMsgIdNode(list.get());
  block->bFaultOver = TRUE;
  TweetBlock* last_block = LastBlock();
  // ClearAll frees the node `bottom` points to, so this branch starts afresh and returns without
  // using it again.
  if (!last_block || !bottom) {
    Log(u"m_pBlockList == NULL");
    ClearAll();
    m_pTweetList = std::move(list);
    m_pBlockList = std::move(block);
    return;
  }
  Log(u"m_pBlockList != NULL");
  list->pPre = bottom;
  bottom->pNext = std::move(list);
  block->pPreBlock = last_block;
  last_block->pNextBlock = std::move(block);
}

// Fills the gap between the task block and the next block that has nodes. The fetched nodes become
// part of the task block, which grows downwards; no new block is made.
void CBlockMsgList::MergeFault(TweetNodePtr list, TweetNodeList& shown) {
  Log(u"进入MergeFault");
  TweetBlock* block = FindBlock(m_dwTaskBlockId);
  if (!block || !block->bFault) {
    Log(u"(pBlock == NULL) || !pBlock->bFault");
    TweetList::FreeMsgIdList(std::move(list));
    return;
  }
  TweetBlock* next = block->pNextBlock.get();
  while (next && next->IsEmpty()) next = next->pNextBlock.get();
  if (!next) {
    Log(u"(pNextBlock == NULL) || (pNextBlock->IsEmpty())");
    TweetList::FreeMsgIdList(std::move(list));
    return;
  }
  TweetNode* top = next->pBeginTweet;
  // The page has reached the block below, so the gap is closed and the overlap is cut off. With
  // `top` at 30, a page of 45, 40, 30, 20 keeps 45 and 40. If even its first id is not newer than
  // `top`, nothing is left to insert.
  if (TweetNode* k = TweetList::FirstNotNewer(list.get(), *top)) {
    if (k == list.get()) {
      TweetList::FreeMsgIdList(std::move(list));
    } else {
      TweetNode* before = k->pPre;
      TweetList::FreeMsgIdList(TweetList::CutAfter(before));
    }
    block->bFaultOver = TRUE;
    if (!list) return;
  }
  TweetNode* up = block->pEndTweet;
  // An empty block has no end to attach to, so the nodes go under the nearest earlier block that
  // has some.
  if (block->IsEmpty()) {
    up = nullptr;
    for (TweetBlock* b = block->pPreBlock; b && !up; b = b->pPreBlock) {
      if (!b->IsEmpty()) up = b->pEndTweet;
    }
  }
  list = DropNotOlder(std::move(list), up);
  if (!up || !list) {
    TweetList::FreeMsgIdList(std::move(list));
    return;
  }
  if (block->IsEmpty()) block->pBeginTweet = list.get();
  TweetNode* last = TweetList::LastMsgIdNode(list.get());
  block->pEndTweet = last;
  StampAndPick(list.get(), block->dwBlockId, kShownPerFault, shown);
  // up -> list ... last -> top
  last->pNext = std::move(up->pNext);
  if (last->pNext) last->pNext->pPre = last;
  list->pPre = up;
  up->pNext = std::move(list);
}

// Cuts first..last out of the timeline and returns it as a chain of its own. `chain` takes its
// reference before the links change, which keeps `first` alive when its owner lets go. Block
// pointers into the range are left to the caller.
TweetNodePtr CBlockMsgList::UnlinkRange(TweetNode* first, TweetNode* last) {
  if (!first || !last) return nullptr;
  TweetNodePtr chain = first->Self();
  TweetNode* pre = first->pPre;
  TweetNodePtr after = std::move(last->pNext);
  if (after) after->pPre = pre;
  if (pre) {
    pre->pNext = std::move(after);
  } else {
    m_pTweetList = std::move(after);
  }
  first->pPre = nullptr;
  return chain;
}

// Takes a block out of the block chain and hands over its ownership, leaving its nodes alone.
// `owned` must be filled before the predecessor's link is overwritten, or the block would be
// destroyed there.
std::unique_ptr<TweetBlock> CBlockMsgList::UnlinkBlock(TweetBlock* block) {
  std::unique_ptr<TweetBlock> owned;
  std::unique_ptr<TweetBlock> next = std::move(block->pNextBlock);
  if (next) next->pPreBlock = block->pPreBlock;
  if (block->pPreBlock) {
    owned = std::move(block->pPreBlock->pNextBlock);
    block->pPreBlock->pNextBlock = std::move(next);
  } else {
    owned = std::move(m_pBlockList);
    m_pBlockList = std::move(next);
  }
  owned->pPreBlock = nullptr;
  return owned;
}

// Removes the node with an equal id and repairs its block: the begin or end pointer moves inwards,
// or an emptied block is removed or joined with the one before. FALSE means the timeline is
// unchanged.
BOOL CBlockMsgList::RemoveNode(const TweetNode& node) {
  Log(u"进入RemoveNode");
  if (!m_pTweetList) {
    Log(u"(m_pTweetList == NULL) || (pNode == NULL)");
    return FALSE;
  }
  TweetNode* e = TweetList::FindEqualMsgIdNode(m_pTweetList.get(), node);
  if (!e) return FALSE;
  TweetBlock* block = FindBlock(e->dwBlockId);
  if (!block) {
    Log(u"(pNodeEqual == NULL) || ((pBlock = FindBlock(pNodeEqual->dwBlockId)) == NULL)");
    return FALSE;
  }
  if (block->IsEmpty()) {
    Log(u"pBlock->IsEmpty()");
    return FALSE;
  }
  if (block->pBeginTweet == block->pEndTweet && block->pBeginTweet != e) return FALSE;
  // Both neighbours are read first because UnlinkRange clears the links of `e`.
  TweetNode* after = e->pNext.get();
  TweetNode* before = e->pPre;
  TweetNodePtr keep = UnlinkRange(e, e);
  if (block->pBeginTweet != block->pEndTweet) {
    if (block->pBeginTweet == e) {
      Log(u"pBlock->pBeginTweet == pNodeEqual");
      block->pBeginTweet = after;
      // The block has no finished row left at its start, so its nodes belong to the gap above:
      // they are given up to the previous block, or dropped if there is none.
      if (block->bFault && after->eTweetState != ETweetState_Finish) {
        if (block->pPreBlock) {
          MergeBlock(block->pPreBlock, block);
        } else {
          RemoveFirstBlock(block);
        }
      }
    } else if (block->pEndTweet == e) {
      Log(u"pBlock->pEndTweet == pNodeEqual");
      block->pEndTweet = before;
      // No unshown node is left at the end and nothing remains to be fetched, so the gap's row has
      // no more purpose.
      if (before->eTweetState == ETweetState_Finish && block->bFaultOver && block->bFault && block->bFaultShown) {
        OnDeleteFault(block->dwBlockId, FALSE);
      }
    } else {
      Log(u"这中情况则不用更新block的开始和结束指针");
    }
  } else {
    block->pBeginTweet = block->pEndTweet = nullptr;
    if (TweetBlock* pre = block->pPreBlock) {
      if (!block->bFault || block->bFaultOver) {
        Log(u"!pBlock->bFault || pBlock->bFaultOver");
        RemoveBlock(block, FALSE);
        MergeBlock(pre, pre->pNextBlock.get());
      } else {
        // The open gap passes to the previous block. If that one has no fault, MergeBlock refuses
        // and the empty block stays to carry the gap, which is why MergeFault steps over empty
        // blocks.
        MergeBlock(pre, block);
      }
    } else {
      Log(u"前面没有block了,而这个block也为空,那就移除这个block");
      RemoveBlock(block, TRUE);
    }
  }
  // Keeps the rule that the timeline starts with a finished node. The head block has no
  // predecessor, so RemoveFirstBlock accepts it and each round shortens the chain.
  while (m_pBlockList && (m_pBlockList->IsEmpty() || m_pBlockList->pBeginTweet->eTweetState != ETweetState_Finish)) {
    RemoveFirstBlock(m_pBlockList.get());
  }
  return TRUE;
}

// Joins the gaps of two adjacent fault blocks when no finished row stands between them; b1
// survives and b2 goes. FALSE means neither was touched.
BOOL CBlockMsgList::MergeBlock(TweetBlock* b1, TweetBlock* b2) {
  Log(u"进入MergeBlock");
  if (!b1 || !b2) {
    Log(u"(pBlock1 == NULL) || (pBlock2 == NULL)");
    return FALSE;
  }
  if (b1->pNextBlock.get() != b2) {
    Log(u"pBlock1->pNextBlock != pBlock2");
    return FALSE;
  }
  if (!b1->bFault || !b2->bFault) {
    Log(u"!pBlock1->bFault || !pBlock2->bFault");
    return FALSE;
  }
  if (b1->IsEmpty()) {
    Log(u"pBlock1->IsEmpty()");
    return FALSE;
  }
  if (b2->IsEmpty()) {
    // The joined gap is fully fetched only if both were: over and not over gives not over.
    b1->bFaultOver = b1->bFaultOver && b2->bFaultOver ? TRUE : FALSE;
  } else {
    if (b2->pBeginTweet->eTweetState == ETweetState_Finish) {
      Log(u"pBlock2->pBeginTweet->eTweetState == ETweetState_Finish");
      return FALSE;
    }
    TweetList::FreeMsgIdList(UnlinkRange(b2->pBeginTweet, b2->pEndTweet));
    b2->pBeginTweet = b2->pEndTweet = nullptr;
    // The whole gap below b1 is fetched again.
    TweetNode* first_hidden = b1->pBeginTweet;
    TweetNode* last_shown = nullptr;
    while (first_hidden != b1->pEndTweet->pNext.get() && first_hidden->eTweetState == ETweetState_Finish) {
      last_shown = first_hidden;
      first_hidden = first_hidden->pNext.get();
    }
    // Cuts the unshown tail off b1. Finished 50, 45 followed by unshown 40, 35 leaves 50, 45 with
    // the end at 45; without any finished node b1 ends up empty.
    if (first_hidden != b1->pEndTweet->pNext.get()) {
      TweetNode* end = b1->pEndTweet;
      b1->pEndTweet = last_shown;
      if (!last_shown) b1->pBeginTweet = nullptr;
      TweetList::FreeMsgIdList(UnlinkRange(first_hidden, end));
    }
    b1->bFaultOver = FALSE;
  }
  const BOOL shown = b2->bFaultShown;
  const DWORD id = b2->dwBlockId;
  std::unique_ptr<TweetBlock> gone = UnlinkBlock(b2);
  if (shown) OnDeleteFault(id, FALSE);
  return TRUE;
}

// Takes out the block only, so its nodes must already be gone; RemoveFirstBlock is the one that
// frees them too.
BOOL CBlockMsgList::RemoveBlock(TweetBlock* block, BOOL refresh_after_deleted) {
  if (!block) {
    Log(u"pBlock == NULL");
    return FALSE;
  }
  std::unique_ptr<TweetBlock> gone = UnlinkBlock(block);
  if (gone->bFault && gone->bFaultShown) OnDeleteFault(gone->dwBlockId, refresh_after_deleted);
  return TRUE;
}

void CBlockMsgList::RemoveFirstBlock(TweetBlock* block) {
  if (!block || block->pPreBlock) {
    Log(u"(pBlock == NULL) || (pBlock->pPreBlock != NULL)");
    return;
  }
  if (!block->IsEmpty() && block->pBeginTweet->eTweetState == ETweetState_Finish) {
    Log(u"pBlock->pBeginTweet->eTweetState == ETweetState_Finish");
    return;
  }
  if (!block->IsEmpty()) TweetList::FreeMsgIdList(UnlinkRange(block->pBeginTweet, block->pEndTweet));
  std::unique_ptr<TweetBlock> gone = UnlinkBlock(block);
  if (gone->bFault && gone->bFaultShown) OnDeleteFault(gone->dwBlockId, TRUE);
}

// Trims finished nodes from the bottom down to kMaxShown. Unfinished ones met on the way go as
// well but don't lower the count.
void CBlockMsgList::DeleteBottomFault() {
  Log(u"进入DeleteBottomFault");
  TweetNodeList removed;
  while (CountFinishedNodes() > kMaxShown) {
    TweetNode* last = TweetList::LastMsgIdNode(m_pTweetList.get());
    if (!last) {
      Log(u"pNode == NULL");
      break;
    }
    TweetNodePtr keep = last->Self();
    // A refused removal has to end the loop, as the same last node would come up again forever.
    if (!RemoveNode(*keep)) break;
    removed.push_back(std::move(keep));
  }
  if (!removed.empty()) ReportDropped(removed);
  // The last block has nothing below it to be separated from, so its gap is withdrawn.
  if (TweetBlock* last = LastBlock(); last && last->bFault && last->bFaultShown) {
    OnDeleteFault(last->dwBlockId, FALSE);
    last->bFault = last->bFaultShown = FALSE;
  }
}

// The gap notices need the blocks, so they go out before FreeBlocks. The nodes are detached before
// the report, so the timeline is already empty when the event fires.
void CBlockMsgList::ClearAllAndNotify() {
  Log(u"进入ClearAllAndNotify");
  for (TweetBlock* b = m_pBlockList.get(); b; b = b->pNextBlock.get()) {
    if (b->bFault && b->bFaultShown) OnDeleteFault(b->dwBlockId, FALSE);
  }
  FreeBlocks();
  TweetNodeList nodes = Detach(std::move(m_pTweetList));
  ReportDropped(nodes);
}

// Fills an empty timeline with a ready list and the given gap flags. If nodes or blocks exist
// already, the list is freed and the timeline stays as it was.
BOOL CBlockMsgList::SetAsOneBlock(TweetNodePtr list, BOOL fault, BOOL fault_over) {
  if (!list || m_pTweetList || m_pBlockList) {
    TweetList::FreeMsgIdList(std::move(list));
    return FALSE;
  }
  auto block = std::make_unique<TweetBlock>();
  block->dwBlockId = NewBlockId();
  for (TweetNode* n = list.get(); n; n = n->pNext.get()) n->dwBlockId = block->dwBlockId;
  block->pBeginTweet = list.get();
  block->pEndTweet = TweetList::LastMsgIdNode(list.get());
  block->bFault = fault;
  block->bFaultOver = fault_over;
  m_pTweetList = std::move(list);
  m_pBlockList = std::move(block);
  return TRUE;
}
