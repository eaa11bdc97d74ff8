#pragma once
// A timeline page's logic: new messages at the top, older ones at the bottom, the
// content of a fault, and scattered ids found among the shown messages. Each
// update asks the page logic for ids, merges the reply into the blocks, has the
// base fetch the bodies, and ends through the caller's callback (an
// ISkribReplyCallback) or the page notifications. The newest messages are kept
// as the page's history. UI thread only.

#include "net/api/cs_callback_sink.h"
#include "timeline/api/block_msg_list.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace TimelineKey {

/// What a caller's callback gets at the end of an update.
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
inline constexpr Key<DWORD> kUpdatingType{u"dwEUpdatingType"};
inline constexpr Key<DWORD> kFaultOperation{u"dwEFaultOperateType"};
inline constexpr Key<DWORD> kBlockId{u"dwBlockId"};
inline constexpr Key<bool> kTabRedPoint{u"bShouldShowTabRedPoint"};
/// A saved history entry.
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};

}  // namespace TimelineKey

/// What the page is to do with a block's fault bar.
enum EFaultOperateType : DWORD {
  EFaultOperate_None = 0,
  EFaultOperate_Show = 1,
  EFaultOperate_Remove = 2,
};

class SKRIB_EXPORT CBlockMsgUpdatingLogic : public CMsgUpdatingLogicBase, public CBlockMsgList {
 public:
  /// Most ids one id request asks for.
  static constexpr WORD kIdsPerRequest = 70;
  /// The most history entries kept.
  static constexpr std::size_t kHistorySize = 15;

  CBlockMsgUpdatingLogic();
  ~CBlockMsgUpdatingLogic() override;

  // Requests; each refuses with E_FAIL while an update runs. S_FALSE: the update
  // ends with a notification; S_OK: the result is in the out array already.
  HRESULT UpdateNewMsg(IUnknown* callback, int reason, IMVData* scene);
  /// UpdateNewMsg while the microblog tab is selected; else E_FAIL. The shown rows' messages and the ones they quote
  /// are asked again, so that their counts follow the server and a quote follows a deletion that no id reply tells
  /// of.
  HRESULT RefreshMsgInternal(IUnknown* callback, int reason);
  HRESULT GetNewMsgInternalFirst(IUnknown* callback, IMVData* scene);
  HRESULT GetOldMsgInternal(IMVArray** msgs, IUnknown* callback);
  HRESULT GetFaultMsgInternal(DWORD block_id, IMVArray** msgs, IUnknown* callback);

  /// Keeps the newest held messages as the page's history.
  void SaveHistoryMsg();
  /// The saved messages the store still holds, put into the empty timeline as shown.
  void GetHistoryMsg(IMVArray** msgs, IMVData* scene);

  /// The id reply of a request made through RequestMsgIds.
  HRESULT OnCallback_UpdateId(LONG result, UINT_PTR cookie, IMVData* reply);

  void NotifyMsgList(IMVData* scene) override;
  BOOL IsUpdating() override { return m_eUpdatingType != EUpdatingType_None; }
  void DeleteMsgNotify(UINT64 id) override;
  BOOL IsMsgRequested() override { return m_bMsgRequested; }

 protected:
  /// Asks for up to `count` ids below the position (the newest without one); the reply
  /// must reach `sink`. S_FALSE when asked, E_FAIL otherwise.
  virtual HRESULT RequestMsgIds(UINT64 tweet_id, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey* sink, int reason,
                                IMVData* scene) = 0;
  virtual void OnNewMsgUpdae(IMVArray* msgs, DWORD block_id, DWORD fault_operation) = 0;
  virtual void OnScattedMsgUpdae(IMVArray* msgs) = 0;
  virtual void SaveHistoryToCache(IMVArray* entries) = 0;
  virtual void LoadHistoryFromCache(IMVArray** entries) = 0;
  virtual BOOL ShouldShowTabRedPoint() { return TRUE; }

  IMVCallbackKey* IdSink() const { return id_sink_.get(); }
  BOOL IsOver() const { return m_IsOver; }

 private:
  HRESULT UpdateOldMsg();
  HRESULT UpdateFaultMsg(DWORD block_id);
  HRESULT UpdateScattedMsg();
  /// False when the timeline did not take the list.
  bool SetHistoryMsg(TweetNodePtr list);
  /// No update runs, or a first one still waits for its ids.
  bool MayTakeHistory() const;
  /// The ids of the records, shown.
  static TweetNodePtr ShownList(IMVArray* msgs);
  /// Asks the host how the shown messages and the held ones they quote stand now.
  void RefreshShownRows();
  void EndUpdate();
  void Begin(EUpdatingType type, IUnknown* callback);

  CCallbackSinkHolder<CallbackKeySink<CBlockMsgUpdatingLogic>> id_sink_{this};
  BOOL m_IsOver = FALSE;
  BOOL m_bMsgRequested = FALSE;
  bool held_rows_ = false;  // the timeline held rows once in this run
  ComPtr<IUnknown> m_pCallback;
  TweetNodeList m_aScattedList;
};
