#pragma once
// The favourites: pages of the user's collection (15 ids at a time from the
// server, their records through the logic base) and the cache of every favourite
// id seen, with the time each became one.

#include <map>

#include "net/api/cs_callback_sink.h"
#include "net/api/reply_callback.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace favour {

class CFavorMsgUpdatingLogic final : public CMsgUpdatingLogicBase {
 public:
  CFavorMsgUpdatingLogic();
  ~CFavorMsgUpdatingLogic() override;

  HRESULT GetFavorMsg(BOOL refresh, IMVArray** msgs, ISkribReplyCallback* callback);
  bool IsFavorMsg(UINT64 id) const { return mapFavorTime_.count(id) != 0; }
  /// False when the id is not known as a favourite.
  bool GetFavorMsgTime(UINT64 id, DWORD* time) const;
  DWORD GetFavorMsgCount() const { return dwAllNum_; }

  // The message manager's events.
  void OnFavorMsgAdded(IMVArray* ids);
  void OnFavorMsgRemoved(IMVArray* ids);
  void OnFavorMsgDeleted(IMVArray* ids);

  void NotifyMsgList(IMVData* scene) override { OnFavorMsgListReady(); }
  BOOL IsUpdating() override { return bUpdating_; }
  void DeleteMsgNotify(UINT64) override {}
  BOOL IsMsgRequested() override { return TRUE; }

 private:
  HRESULT FetchNextFavorMsgs();
  HRESULT OnFavorIdListReply(LONG result, UINT_PTR cookie, IMVData* page);
  /// The head of a new id list of the page's records; new ids are announced.
  TweetNodePtr AddFavorIds(IMVArray* records);
  void OnFavorMsgListReady();
  /// Up to 120 nodes from the first one not handed out yet.
  TweetNodeList NextNodes(TweetNode* from) const;
  void LogCacheSize() const;

  bool bRefresh_ = false;
  bool bUpdating_ = false;
  DWORD dwNextTime_ = 0;
  UINT64 ddwNextId_ = 0;
  DWORD dwAllNum_;
  bool m_IsIdOver = false;
  TweetNodePtr list_;
  std::map<UINT64, DWORD> mapFavorTime_;
  ComPtr<ISkribReplyCallback> callback_;
  CCallbackSinkHolder<CallbackKeySink<CFavorMsgUpdatingLogic>> id_sink_{this};
};

}  // namespace favour
