#pragma once
// A timeline's ids cut into blocks: each block is a run that the server delivered
// as one range, and below a block there may be a gap (a fault) of ids not shown
// yet. Fetched id lists are merged in by the kind of the running update; ids leave
// through removals that keep the blocks and their fault flags consistent.
// UI thread only.

#include <memory>

#include "timeline/api/tweet_node.h"

enum EUpdatingType : DWORD {
  EUpdatingType_None = 0,
  EUpdatingType_New = 1,
  EUpdatingType_Fault = 2,
  EUpdatingType_Old = 3,
  EUpdatingType_Scatted = 4,
};

struct TweetBlock {
  DWORD dwBlockId = 0;
  TweetNode* pBeginTweet = nullptr;  // newest, inclusive
  TweetNode* pEndTweet = nullptr;    // oldest, inclusive
  BOOL bFault = FALSE;               // ids below the shown part are still to be shown or fetched
  BOOL bFaultOver = FALSE;           // the ids below reach the next block: nothing more to fetch
  BOOL bFaultShown = FALSE;          // the page shows this block's fault bar
  TweetBlock* pPreBlock = nullptr;
  std::unique_ptr<TweetBlock> pNextBlock;

  bool IsEmpty() const { return !pBeginTweet || !pEndTweet; }
};

class SKRIB_EXPORT CBlockMsgList {
 public:
  /// Most messages one merge hands out, and one fault fill.
  static constexpr std::size_t kShownPerMerge = 15;
  static constexpr std::size_t kShownPerFault = 16;
  /// Most shown messages a timeline keeps.
  static constexpr std::size_t kMaxShown = 620;

  CBlockMsgList() = default;
  CBlockMsgList(const CBlockMsgList&) = delete;
  CBlockMsgList& operator=(const CBlockMsgList&) = delete;
  /// Frees everything without notifications.
  virtual ~CBlockMsgList();

  /// Merges a fetched list (newest first) by the running update's kind. Every node
  /// of `list` ends in the timeline or is dropped. `shown`: nodes to fetch and show;
  /// `scatted`: single ids put among the shown ones; `deleted`: nodes that left.
  void Merge(TweetNodePtr list, TweetNodeList& shown, TweetNodeList& scatted, TweetNodeList& deleted);

  /// Takes the node equal to `node` out of the timeline; FALSE when refused.
  BOOL RemoveNode(const TweetNode& node);
  BOOL RemoveBlock(TweetBlock* block, BOOL refresh_after_deleted);
  void RemoveFirstBlock(TweetBlock* block);
  /// Joins the fault block `b2` into the fault block `b1` just above it.
  BOOL MergeBlock(TweetBlock* b1, TweetBlock* b2);
  BOOL InsertScattedNode(const TweetNodePtr& node);
  /// Keeps at most kMaxShown shown messages, and never a fault bar at the bottom.
  void DeleteBottomFault();
  /// Empties the timeline, telling the page and the listeners.
  void ClearAllAndNotify();
  /// Empties the timeline silently.
  void ClearAll();
  /// Makes `list` the whole timeline as one block; nothing when the timeline is not empty.
  BOOL SetAsOneBlock(TweetNodePtr list, BOOL fault, BOOL fault_over);

  TweetBlock* FindBlock(DWORD id) const;
  TweetBlock* FirstBlock() const { return m_pBlockList.get(); }
  TweetBlock* LastBlock() const;
  TweetNode* Head() const { return m_pTweetList.get(); }
  std::size_t CountFinishedNodes() const;

  EUpdatingType UpdatingType() const { return m_eUpdatingType; }
  DWORD TaskBlockId() const { return m_dwTaskBlockId; }

 protected:
  /// The page is to take away the fault bar of block `id`.
  virtual void OnDeleteFault(DWORD id, BOOL refresh_after_deleted);
  /// Shown messages left the timeline: the message listeners hear OnDeleteMsg(0, ids).
  virtual void OnTimelineDropped(IMVArray* ids);
  /// Drops the nodes (not shown ones too) and reports the shown ones.
  void ReportDropped(const TweetNodeList& nodes);

  DWORD NewBlockId() { return ++m_dwBlockCounter; }

  EUpdatingType m_eUpdatingType = EUpdatingType_None;
  DWORD m_dwTaskBlockId = 0;
  TweetNodePtr m_pTweetList;
  std::unique_ptr<TweetBlock> m_pBlockList;
  DWORD m_dwBlockCounter = 100;

 private:
  struct MergeParts;
  void MergeNew(TweetNodePtr list, TweetNodeList& shown, TweetNodeList& scatted, TweetNodeList& deleted);
  void MergeNewStep2(TweetNodePtr list, MergeParts& parts);
  void MergeNewStep3(TweetNode* up, TweetNode* down, TweetNodePtr merge, TweetNodeList& scatted,
                     TweetNodeList& deleted);
  /// Takes the listed nodes out of the timeline; those it refuses leave the list.
  void RemoveListed(TweetNodeList& deleted);
  void AddNewBlockOnTop(TweetNodePtr list, TweetNodeList& shown, BOOL connected);
  void AppendOldBlock(TweetNodePtr list, TweetNodeList& shown);
  void MergeFault(TweetNodePtr list, TweetNodeList& shown);

  /// Takes the nodes from `first` to `last` out of the timeline as one list.
  TweetNodePtr UnlinkRange(TweetNode* first, TweetNode* last);
  /// Takes the block out of the block list; its nodes stay.
  std::unique_ptr<TweetBlock> UnlinkBlock(TweetBlock* block);
  void FreeBlocks();
};
