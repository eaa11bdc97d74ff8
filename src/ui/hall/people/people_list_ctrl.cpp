// The people page's list: people rows that show each user's newest broadcast, or
// on the famous tab a line the server writes for each user, and the follow-all of
// the users shown.

#include <map>

#include "core/api/object_entry.h"
#include "core/users/api/user_info_listener.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/users/cs_contacts.h"
#include "platform/lw/api/panel.h"
#include "platform/services/relation_service.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/user_newest_msg_logic.h"
#include "ui/base/api/lw_class.h"
#include "ui/hall/people/user_list_base.h"

namespace {

constexpr DWORD kLayoutTimer = 1;
constexpr DWORD kLayoutDelayMs = 100;
constexpr DWORD kNewestFlag = 1;
constexpr DWORD kRelationBits = UserInfoMask::kIsIdol | UserInfoMask::kIsBlocked;

inline constexpr Key<ComPtr<IMVArray>> kUserTexts{u"arrMsgCallback"};
inline constexpr Key<std::u16string> kUserText{u"wMsg"};
inline constexpr Key<DWORD> kTextUin{u"dwUin"};
inline constexpr Key<DWORD> kSender{u"dwSenderUin"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

struct PeopleRows {
  using Item = ISkribSquarePeopleItemCtrl;
  static constexpr const char16_t* kLayout = u"Skrib\\PeoplePage.xml|UserListCtrl";
  static HRESULT Fill(Item* item, IMVData* record) { return item->SetData(record); }
};

}  // namespace

class CPeoPleListCtrl final : public people::CUserListBase<CPeoPleListCtrl, ISkribPeopleListCtrl, PeopleRows> {
 public:
  static constexpr CLSID kClsid = "9F5E3C21-6B7D-4A80-8E1F-3C2B5D4A6E71"_guid;

  CPeoPleListCtrl() {
    newest_sink_->SetHandler(&CPeoPleListCtrl::OnLatestMsgs);
    texts_sink_->SetHandler(&CPeoPleListCtrl::OnUserTexts);
    follow_sink_->SetHandler(&CPeoPleListCtrl::OnFollowDone);
    users_.Start();
  }
  ~CPeoPleListCtrl() override {
    users_.Stop();
    timer_.Reset();
    newest_sink_.Reset();
    texts_sink_.Reset();
    follow_sink_.Reset();
    if (follow_cookie_)
      if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->CancelRequest(follow_cookie_);
    ReleaseHeldMsgs();
  }

  HRESULT SetData(IMVArray* users, int page_type) override {
    m_nPageType = page_type;
    if (!users) {
      ShowFailInfo(static_cast<int>(UserListFail::kRefused));
      return E_FAIL;
    }
    // What the rows ask for waits for the list's own layout: a page of rows is laid out once, not again for every
    // part of every row.
    SelfFrame()->BeginUpdate();
    if (CreateItems() == S_FALSE) ClearOldMessages();
    HideAll();
    m_arrShownUins = Util::Data::CreateMVArray();
    FillItems(users, [&](Item* item, IMVData* record) {
      m_arrShownUins->Append(record->Value(people::UserKey::kUin));
      item->SetPageContext(page_type);
    });
    Relayout();
    if (page_type == kTabFamous) {
      m_bShowMessage = m_bShowMsgSource = TRUE;
      FetchUserTexts();
    } else {
      ShowLatestMsgs(m_bShowLatestMsgs);
    }
    SelfFrame()->EndUpdate();
    return S_OK;
  }

  HRESULT SetOwner(IUnknown* owner) override {
    if (!owner) return E_FAIL;
    owner_ = ComPtr<IUnknown>(owner);
    return S_OK;
  }

  HRESULT FollowShownUsers(int) override {
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (m_arrShownUins) {
      for (DWORD i = 0; i < m_arrShownUins->GetCount(); ++i) {
        DWORD uin = 0;
        if (m_arrShownUins->GetAt(i, &uin) && uin) uins->Append(uin);
      }
    }
    auto relations = Util::Core::GetService<IUserRelationService>();
    if (!relations || uins->GetCount() == 0) return S_OK;
    DWORD cookie = 0;
    if (SUCCEEDED(relations->FollowSet(uins.get(), follow_sink_.get(), &cookie))) follow_cookie_ = cookie;
    return S_OK;
  }

  HRESULT IsAllFollowed(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = TRUE;
    if (!m_arrShownUins) return S_OK;
    for (DWORD i = 0; i < m_arrShownUins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!m_arrShownUins->GetAt(i, &uin) || !uin) continue;
      if (!SKUser::API::IsMyIdol(uin) && !SKUser::API::IsMyBlock(uin)) *out = FALSE;
    }
    return S_OK;
  }

  HRESULT ShowLatestMsgs(BOOL show) override {
    m_bShowLatestMsgs = show;
    if (show) {
      m_bShowMessage = m_bShowMsgSource = TRUE;
      FetchLatestMsgs();
    } else {
      FireListEvent(kPeopleListFetchEnded);
      m_bShowMessage = m_bShowMsgSource = FALSE;
      RefreshItemMsgs();
      RelayoutToContainer();
    }
    return S_OK;
  }

 private:
  // Rows made before only lose their messages.
  void ClearOldMessages() {
    for (auto& item : items_) item->ClearMessage();
  }

  void FireListEvent(DWORD id) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kPeopleListPageType, static_cast<UINT64>(static_cast<INT64>(m_nPageType)));
    RaiseEvent(id, record.get());
  }

  HRESULT FetchLatestMsgs() {
    if ((!m_bShowMessage && !m_bShowMsgSource) || !m_arrShownUins || m_arrShownUins->GetCount() == 0) return S_FALSE;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    m_arrShownUins->AppendTo(uins.get());
    CUserNewestMsgLogic* logic = GetUserNewestMsgLogic();
    ComPtr<IMVArray> ready;
    const HRESULT hr = logic ? logic->UpdateMsg(uins.get(), kNewestFlag, ready.Put(), newest_sink_.get()) : E_FAIL;
    if (FAILED(hr)) {
      // The tab waits for this list's end of fetch to page again.
      FireListEvent(kPeopleListFetchEnded);
      return E_FAIL;
    }
    if (hr != S_FALSE) {
      ComPtr<IMVData> answer = Util::Data::CreateMVData();
      answer->Set(kUserNewestMsgs, ready ? ready : Util::Data::CreateMVArray());
      OnLatestMsgs(CALLBACK_RESULT_SUCCEED, answer.get());
    }
    return S_OK;
  }

  HRESULT OnLatestMsgs(LONG result, IMVData* reply) {
    FireListEvent(kPeopleListFetchEnded);
    ComPtr<IMVArray> msgs;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(kUserNewestMsgs, &msgs) || !msgs) return E_FAIL;
    ReleaseHeldMsgs();
    m_mapUinNewestMsg.clear();
    for (DWORD i = 0; m_arrShownUins && i < m_arrShownUins->GetCount(); ++i) {
      DWORD uin = 0;
      if (m_arrShownUins->GetAt(i, &uin)) m_mapUinNewestMsg[uin] = 0;
    }
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(i, &msg) || !msg) continue;
      const DWORD sender = msg->Value(kSender);
      const UINT64 id = msg->Value(kTweetId);
      if (auto it = m_mapUinNewestMsg.find(sender); it != m_mapUinNewestMsg.end()) it->second = id;
      if (id) {
        UtilSkrib::Msg::AddMsgRef(id, 1);
        held_.push_back(id);
      }
    }
    RefreshItemMsgs();
    return S_OK;
  }

  // The references of the last answer go with the next answer or the list.
  void ReleaseHeldMsgs() {
    for (UINT64 id : held_) UtilSkrib::Msg::ReleaseMsg(id, 1);
    held_.clear();
  }

  void RefreshItemMsgs() {
    SelfFrame()->BeginUpdate();
    for (auto& item : items_) {
      item->ShowMessage(m_bShowMessage);
      item->ShowMsgSource(m_bShowMsgSource);
      DWORD uin = 0;
      item->GetUin(&uin);
      auto it = m_mapUinNewestMsg.find(uin);
      if (it == m_mapUinNewestMsg.end() || !it->second) continue;
      ComPtr<IMVData> msg;
      if (UtilSkrib::Msg::QueryMsgUnAddRef(it->second, 1, msg.Put()) && msg) item->SetMessage(msg.get());
    }
    SelfFrame()->EndUpdate();
    if (!items_.empty() || m_nPageType == kTabFamous) timer_.SetTimeout(kLayoutDelayMs, kLayoutTimer);
  }

  void OnLayoutTimer(DWORD id) {
    UpdateLayout();
    if (id == kLayoutTimer) {
      timer_.Erase(kLayoutTimer);
      MeasureItems();
    }
    RelayoutToContainer();
  }

  // Each row takes the height its new content needs at the panel's width: the rows size to their content, so
  // laying them out again is all a row needs.
  void MeasureItems() {
    SelfFrame()->BeginUpdate();
    for (auto& item : items_) item->UpdateLayout();
    SelfFrame()->EndUpdate();
  }

  void RelayoutToContainer() {
    UpdateLayout();
    ComPtr<ILWFrame> at(panel_.get());
    while (at) {
      ComPtr<ILWFrame> parent;
      if (FAILED(at->GetParent(parent.Put())) || !parent) return;
      if (auto container = QueryAs<ILWContainer>(parent.get())) {
        container->UpdateContainer();
        return;
      }
      at = parent;
    }
  }

  HRESULT FetchUserTexts() {
    if (!m_bShowMessage && !m_bShowMsgSource) return S_FALSE;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (m_arrShownUins) m_arrShownUins->AppendTo(uins.get());
    return texts_job_.SendSubCmd0x257(uins.get(), texts_sink_.get(), nullptr);
  }

  HRESULT OnUserTexts(LONG result, UINT_PTR, IMVData* reply) {
    FireListEvent(kPeopleListFetchEnded);
    ComPtr<IMVArray> texts;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(kUserTexts, &texts) || !texts) return E_FAIL;
    SIZE panel{};
    if (panel_) panel_->GetSize(&panel);
    SelfFrame()->BeginUpdate();
    for (DWORD i = 0; i < texts->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (!texts->GetAt(i, &entry) || !entry) continue;
      const DWORD uin = entry->Value(kTextUin);
      for (auto& item : items_) {
        item->ShowMessage(m_bShowMessage);
        item->ShowMsgSource(m_bShowMsgSource);
        DWORD item_uin = 0;
        item->GetUin(&item_uin);
        if (item_uin != uin) continue;
        item->SetMsgSourceText(entry->Value(kUserText));
        if (auto measure = QueryAs<ILWCalcSize>(item.get())) {
          SIZE size{};
          measure->CalcSize(panel.cx, panel.cy, &size);
        }
      }
    }
    SelfFrame()->EndUpdate();
    if (texts->GetCount() > 0 && !items_.empty()) timer_.SetTimeout(kLayoutDelayMs, kLayoutTimer);
    return S_OK;
  }

  HRESULT OnFollowDone(LONG, UINT_PTR, IMVData*) {
    follow_cookie_ = 0;
    return S_OK;
  }

  void OnUserInfoChanged(const UserInfoChangeMap& changes) {
    for (const auto& [uin, flags] : changes) {
      if (!(flags & kRelationBits)) continue;
      for (auto& item : items_) {
        DWORD item_uin = 0;
        item->GetUin(&item_uin);
        if (item_uin && item_uin == uin) {
          FireListEvent(kPeopleListFollowChanged);
          return;
        }
      }
    }
  }

  int m_nPageType = 0;
  ComPtr<IMVArray> m_arrShownUins = Util::Data::CreateMVArray();
  std::map<DWORD, UINT64> m_mapUinNewestMsg;
  std::vector<UINT64> held_;
  BOOL m_bShowMessage = FALSE, m_bShowMsgSource = FALSE;
  BOOL m_bShowLatestMsgs = FALSE;
  DWORD follow_cookie_ = 0;
  ComPtr<IUnknown> owner_;
  Cs0x257::CCsJob texts_job_;
  CCallbackSinkHolder<ReplySink<CPeoPleListCtrl>> newest_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CPeoPleListCtrl>> texts_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CPeoPleListCtrl>> follow_sink_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnLayoutTimer(id); }};
  CUserInfoListener users_{[this](const UserInfoChangeMap& changes) { OnUserInfoChanged(changes); }};
};

SKRIB_OBJECT_ENTRY(CPeoPleListCtrl);
SKRIB_OBJECT_ALIAS(CPeoPleListCtrl, ISkribPeopleListCtrl::kIid);
SKRIB_LW_CLASS(CPeoPleListCtrl, u"SkribPeopleListCtrl");
