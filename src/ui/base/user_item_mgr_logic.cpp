/*
 * Builds and reuses the user cards that a host shows in its own container. The host sets its
 * options, calls Init and then SetUsers, which asks for tags, accounts, newest messages and
 * locations without waiting for one before asking for the next. Successful answers set bits in
 * status_, and BuildPass makes the cards once accounts, tags and lists are ready. Messages and
 * locations may come later and are then put on cards that already stand. ClearItems moves cards
 * into a pool that MakeItem draws from first, and the host hears of the outcome through
 * OnItemsLoaded.
 */
#include "ui/base/api/user_item_mgr_logic.h"

#include <map>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "data/api/msg_query.h"
#include "discover/api/tag_users_logic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/fetch_logic_mgr.h"
#include "social/api/lists/list_logic_helper.h"
#include "timeline/api/user_newest_msg_logic.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/user_item_ctrl.h"
#include "ui/base/user_item_keys.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

// Status bits: what the cards wait for.
constexpr DWORD kAccountsReady = 1;
constexpr DWORD kMsgsReady = 2;
constexpr DWORD kLocationsReady = 4;
constexpr DWORD kTagsReady = 8;
constexpr DWORD kListsReady = 16;
// 1 | 8 | 16 = 25. Messages (2) and locations (4) are left out because a standing card can still
// take them, so a slow answer there does not hold up the list.
constexpr DWORD kBuildNeeds = kAccountsReady | kTagsReady | kListsReady;

constexpr DWORD kRelayoutTimer = 1;
constexpr DWORD kRelayoutDelayMs = 500;
constexpr BYTE kDeletedMsg = 2;

namespace Field = UserItemKey;

// Picks the report id by the part clicked and by where the records come from; the first id of each
// pair is for host records. A module without an id gives nullptr, and OnItemClick then sends
// nothing.
const char16_t* ClickReport(INT module, bool host_records) {
  switch (module) {
    case kUserItemHead:
      return host_records ? u"33B1B5A6-F3C5-47DD-8609-878B6607BEE5" : u"32F6166A-0FBA-4836-B9D7-BF4FAF48D11B";
    case kUserItemNick:
      return host_records ? u"CB9035F3-7C63-4495-8201-42145AC4DFAD" : u"5A473C64-611F-480E-918D-F9DD25A13E4E";
    case kUserItemVipMark:
      return host_records ? u"25ECC5A6-3C2E-4CF4-840B-50625CBD2B01" : u"FDB7ABCB-A197-454C-887F-CF23D47AC344";
    case kUserItemUnraised:
      return host_records ? u"B61A4DCB-5577-4228-802C-97B4CD3A69BC" : u"97F88246-F46A-4C30-9967-656550258324";
    case kUserItemMenuButton:
      return host_records ? u"A23F3CD0-85DB-40B2-8C84-732384AE2C83" : u"597ABDD2-EE89-4CEF-A80E-64532089ED65";
    default:
      return nullptr;
  }
}

// What is known of one user. An empty account id means not fetched yet, which is how
// AllAccountsKnown tells a placeholder from a real entry.
struct Account {
  std::u16string account;
  std::u16string nick;
  BOOL vip = FALSE, star = FALSE, member = FALSE;
};

// Copies the array into a vector, so callers can loop without handling null or unreadable
// elements: a null array gives an empty vector, and an element that does not read as a DWORD is
// dropped. Zeros are kept, so callers that need real users test for them.
std::vector<DWORD> Uins(IMVArray* uins) {
  std::vector<DWORD> out;
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin)) out.push_back(uin);
  }
  return out;
}

}  // namespace

// Status bits, cards and cached answers all belong to the latest SetUsers call, except the lists
// bit, which is settled once per Init. The class keeps no lock of its own around this state.
class CUserItemMgrLogic final : public com::Object<ISkribUserItemMgrLogic, ISkribUserInfoEvt, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_UserItemMgrLogic;

  CUserItemMgrLogic() {
    list_sink_->SetHandler(&CUserItemMgrLogic::OnListsReply);
    msg_sink_->SetHandler(&CUserItemMgrLogic::OnMsgsReply);
    tag_sink_->SetHandler(&CUserItemMgrLogic::OnTagsReply);
    account_sink_->SetHandler(&CUserItemMgrLogic::OnAccountsReply);
    record_sink_->SetHandler(&CUserItemMgrLogic::OnRecordsReply);
    location_sink_->SetHandler(&CUserItemMgrLogic::OnLocationsReply);
  }
  // The timer and the owner go first: without an owner, BuildPass and Failed do nothing towards
  // the host while the rest is taken down. Clear then gives back the message references before the
  // maps are destroyed.
  ~CUserItemMgrLogic() override {
    timer_.Reset();
    owner_.Reset();
    Clear();
    if (auto tags = Util::Core::GetService<ISkribTagUpdateForUsersLogicMgr>()) tags->ClearTagCache();
    events_.DisconnectAll();
    items_.clear();
    pool_.clear();
  }

  HRESULT GetShowLoading(BOOL* out) override {
    if (!out) return E_FAIL;
    *out = show_loading_;
    return S_OK;
  }
  // Call it before Init to decide whether the loading control is made at all. Later it can only
  // hide or show a control that Init made.
  HRESULT SetShowLoading(BOOL on) override {
    show_loading_ = on;
    if (loading_) loading_->SetHidden(on ? FALSE : TRUE);
    return S_OK;
  }
  // Null is stored as an empty keyword. The keyword reaches a card in MakeItem, so cards already
  // standing keep the one they were given.
  HRESULT SetTagKeyword(LPCWSTR keyword) override {
    tag_keyword_ = keyword ? keyword : u"";
    return S_OK;
  }
  HRESULT SetItemPageType(BYTE type) override {
    item_page_type_ = type;
    return S_OK;
  }
  // Read by Init, so it has to be set before that call; afterwards it changes nothing until the
  // next Init.
  HRESULT SetNeedListData(BOOL on) override {
    need_list_data_ = on;
    return S_OK;
  }

  // Must succeed before SetUsers, which refuses to run without an owner. The account, location,
  // tag and record-source options are read once here, while the two message options are read anew
  // by each SetUsers.
  HRESULT Init(ISkribItemMgrSite* owner) override {
    if (!owner) return E_FAIL;
    owner_ = owner;
    DWORD options = 0;
    owner_->GetStyle(&options);
    show_account_ = (options & kUserItemShowAccount) != 0;
    show_location_ = (options & kUserItemShowLocation) != 0;
    show_tag_ = (options & kUserItemShowTag) != 0;
    host_records_ = (options & kUserItemHostRecords) != 0;
    if (show_loading_) MakeLoading();
    // With list data wanted, the lists bit waits for OnListsReply and no card is built before it.
    // Otherwise the bit is set at once, so BuildPass does not wait for an answer nobody asked for.
    if (need_list_data_) {
      auto lists = Util::Core::GetService<ISkribListLogicHelper>();
      if (!lists || FAILED(lists->UpdateMyListNames(list_sink_.get()))) owner_->OnItemsLoaded(kUserItemsFailed);
    } else {
      status_ |= kListsReady;
    }
    return S_OK;
  }

  // Starts a new round for these users. It does not remove standing cards: BuildPass skips users
  // that already have one, so a caller that wants a fresh list calls ClearItems first, as
  // ShowUsers does. Trouble with tags, accounts or locations is told through OnItemsLoaded, while
  // a failed message request is returned as E_FAIL.
  HRESULT SetUsers(IMVArray* uins) override {
    if (!uins) return E_INVALIDARG;
    if (!owner_) return E_FAIL;
    // Keeps the lists bit alone, as the lists do not depend on the users: 31 & 16 = 16. The other
    // bits must be earned again for the new users.
    status_ &= kListsReady;
    built_ = false;
    msg_requested_ = false;
    DWORD options = 0;
    owner_->GetStyle(&options);
    show_recent_ = (options & kUserItemShowRecentMsg) != 0;
    show_source_ = (options & kUserItemShowMsgSource) != 0;
    if (show_loading_ && loading_) loading_->SetHidden(FALSE);
    // A new array is made instead of emptying the old one, so an array handed to an earlier
    // request is not changed under it.
    uins_ = Util::Data::CreateMVArray();
    uins->AppendTo(uins_.get());
    // The order matters: RequestAccounts may run BuildPass at once, and by then the tags bit must
    // have had its chance to be set.
    RequestTags();
    RequestAccounts();
    if (FAILED(RequestMsgs())) return E_FAIL;
    if (show_location_) {
      auto contacts = Util::Core::GetService<ISkribContactInfoMgr>();
      if (!contacts || FAILED(contacts->FetchUserInfo(uins_.get(), kLocationOnly, location_sink_.get(), nullptr)))
        owner_->OnItemsLoaded(kUserItemsFailed);
    } else {
      status_ |= kLocationsReady;
    }
    return S_OK;
  }

  // Takes the cards out of use without destroying them: they stay children of the container, reset
  // and hidden, and wait in pool_. A null container means the owner's own. Children that are not
  // user cards, such as the loading control, are passed over.
  HRESULT ClearItems(ILWElement* container) override {
    ComPtr<ILWElement> parent(container);
    if (!parent) parent = ItemParent();
    auto frame = QueryAs<ILWFrame>(parent.get());
    if (!frame) return E_FAIL;
    frame->BeginUpdate();
    DWORD n = 0;
    frame->GetChildCount(&n);
    // Counts down with an unsigned index: three children give 2, 1, 0, and with none the body is
    // not entered.
    for (DWORD i = n; i-- > 0;) {
      ComPtr<ILWElement> child;
      frame->GetChildAt(i, child.Put());
      auto item = QueryAs<ISkribUserItemCtrl>(child.get());
      if (!item) continue;
      // A card pooled before stays in the pool once, or two users would share it.
      if (std::find(pool_.begin(), pool_.end(), item) == pool_.end()) pool_.push_back(item);
      item->Reset();
      item->SetHidden(TRUE);
    }
    items_.clear();
    frame->EndUpdate();
    return S_OK;
  }

  // Returns S_OK when the users already have cards, which are then just unhidden. One nonzero uin
  // without a card is enough to pool everything and load anew; the result is then 1 (S_FALSE),
  // meaning the cards come later through OnItemsLoaded.
  HRESULT ShowUsers(IMVArray* uins) override {
    if (!uins) return E_FAIL;
    for (DWORD uin : Uins(uins)) {
      if (uin && !items_.count(uin)) {
        if (FAILED(ClearItems(nullptr)) || FAILED(SetUsers(uins))) return E_FAIL;
        return 1;
      }
    }
    auto parent = QueryAs<ILWFrame>(ItemParent().get());
    if (parent) parent->BeginUpdate();
    for (auto& [uin, item] : items_) item->SetHidden(FALSE);
    if (parent) parent->EndUpdate();
    return S_OK;
  }

  // Forgets the cached accounts and messages but leaves the cards alone. Ids of 0 stand for users
  // without a message and hold no reference, so they are not released.
  HRESULT Clear() override {
    accounts_.clear();
    for (auto& [uin, id] : recent_)
      if (id) UtilSkrib::Msg::ReleaseMsg(id, 0);
    recent_.clear();
    return S_OK;
  }

  HRESULT SetShowRecentMsg(BOOL on) override {
    if (on) {
      show_recent_ = show_source_ = TRUE;
      // Messages are fetched the first time they are wanted for the current users. After that,
      // switching on or off only passes the flags to the cards.
      if (!msg_requested_) return RequestMsgs();
    } else {
      show_recent_ = show_source_ = FALSE;
    }
    UpdateItems(false);
    return S_OK;
  }

  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  // Refreshes the cached account and nick of users the cache already holds; others are ignored,
  // and so is a user whose record cannot be read. Standing cards are not touched here.
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    for (const auto& [uin, mask] : changes) {
      auto it = accounts_.find(uin);
      if (it == accounts_.end()) continue;
      ComPtr<IMVData> record;
      if (!SKUser::API::QueryAccountInfo(uin, record.Put()) || !record) continue;
      CSKAccountInfoRead read(record.get());
      it->second.account = read.GetAccount();
      it->second.nick = read.GetNick();
    }
    return S_OK;
  }

 private:
  // Gives null without an owner or a container, so callers have to test the result.
  ComPtr<ILWElement> ItemParent() {
    ComPtr<ILWPanel> parent;
    if (owner_) owner_->GetItemContainer(parent.Put());
    return QueryAs<ILWElement>(parent.get());
  }

  // Failure is silent and leaves loading_ null, which is why its users test it first. The cards
  // work without it.
  void MakeLoading() {
    auto parent = ItemParent();
    ComPtr<IMVLoadingCtrl> loading;
    if (!parent || FAILED(Util::LW::CreateObject(kMVLoadingCtrlClsid, IMVLoadingCtrl::kIid, loading.PutVoid())) ||
        !loading || FAILED(loading->OnCreate(parent.get(), nullptr)))
      return;
    // OnCreate may already have attached the control to its parent; it is added here only if it
    // has none, so it does not become a child twice.
    ComPtr<ILWFrame> up;
    loading->GetParent(up.Put());
    if (!up) QueryAs<ILWFrame>(parent.get())->AddChild(loading.get());
    loading->SetFileFormat(GetResPathPrefix() + u"\\Skrib\\loading\\0$index$.png");
    loading->SetFileCount(8);
    loading->SetAutoWidth(TRUE);
    loading->SetAutoHeight(TRUE);
    loading->SetAnchor(u"CENTER");
    loading_ = loading;
  }

  // S_OK means the tags are at hand, S_FALSE that OnTagsReply will bring them, and anything else
  // is a failure. After a failure the tags bit stays clear, so no cards are built in this round.
  void RequestTags() {
    // No build is tried here, because SetUsers calls RequestAccounts next and the accounts bit is
    // still clear.
    if (!show_tag_) {
      status_ |= kTagsReady;
      return;
    }
    auto tags = Util::Core::GetService<ISkribTagUpdateForUsersLogicMgr>();
    ComPtr<IMVArray> result;
    HRESULT hr = tags ? tags->UpdateTagForUsers(uins_.get(), result.Put(), tag_sink_.get()) : E_FAIL;
    if (hr == S_OK) {
      status_ |= kTagsReady;
      BuildPass();
    } else if (hr != S_FALSE) {
      owner_->OnItemsLoaded(kUserItemsFailed);
    }
  }

  // A uin counts as known only when its entry holds an account id.
  bool AllAccountsKnown() {
    for (DWORD uin : Uins(uins_.get())) {
      if (!uin) continue;
      auto it = accounts_.find(uin);
      if (it == accounts_.end() || it->second.account.empty()) return false;
    }
    return true;
  }

  // Three ways to the accounts bit: accounts not shown, so nothing to wait for; accounts from the
  // cache or a fetch answered in OnAccountsReply; or host records answered in OnRecordsReply.
  void RequestAccounts() {
    if (!show_account_) {
      status_ |= kAccountsReady;
      BuildPass();
      return;
    }
    if (!host_records_) {
      if (AllAccountsKnown()) {
        status_ |= kAccountsReady;
        BuildPass();
        return;
      }
      // OnAccountsReply fills only entries that exist, so each user needs a placeholder before the
      // fetch. try_emplace leaves entries that are already filled as they are.
      for (DWORD uin : Uins(uins_.get())) accounts_.try_emplace(uin);
      auto fetch = Util::Core::GetService<IFetchLogicMgr>();
      if (!fetch || FAILED(fetch->FetchAccountInfoList(uins_.get(), account_sink_.get(), nullptr)))
        owner_->OnItemsLoaded(kUserItemsFailed);
      return;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    // The codes read the other way round from the tags: here S_FALSE means there is nothing to
    // wait for, and S_OK that record_sink_ will be called.
    HRESULT hr = records ? records->FetchUserRecords(uins_.get(), record_sink_.get(), nullptr, 0) : E_FAIL;
    if (FAILED(hr)) {
      owner_->OnItemsLoaded(kUserItemsFailed);
    } else if (hr == S_FALSE) {
      status_ |= kAccountsReady;
      BuildPass();
    }
  }

  // Also called by SetShowRecentMsg, so it must work when cards already stand. With neither
  // message option on, the bit is set and msg_requested_ stays false, so that switching the option
  // on later still fetches.
  HRESULT RequestMsgs() {
    if (!show_recent_ && !show_source_) {
      status_ |= kMsgsReady;
      return S_OK;
    }
    bool all = true;
    // An entry counts even when its id is 0: TakeMsgs stores 0 for a user who has no message, and
    // that user is not asked for again.
    for (DWORD uin : Uins(uins_.get())) all = all && recent_.count(uin);
    if (all) {
      status_ |= kMsgsReady;
      UpdateItems(true);
      msg_requested_ = true;
      return S_OK;
    }
    // The request gets its own copy, because TakeMsgs later walks uins_ to know whom the answer is
    // about.
    ComPtr<IMVArray> copy = Util::Data::CreateMVArray();
    uins_->AppendTo(copy.get());
    ComPtr<IMVArray> ready;
    HRESULT hr = newest_.UpdateMsg(copy.get(), 1, ready.Put(), msg_sink_.get());
    if (FAILED(hr)) return E_FAIL;
    msg_requested_ = true;
    // Answered at once: the records are there already.
    if (hr != S_FALSE) TakeMsgs(ready.get());
    return S_OK;
  }

  // The account store comes first, as it also knows the marks. The fetched entry in accounts_ is
  // the fallback, but not with host records, which do not fill that map. An unknown user comes
  // back with empty strings, and BuildPass then makes no card.
  Account AccountOf(DWORD uin) {
    Account a;
    ComPtr<IMVData> record;
    if (SKUser::API::QueryAccountInfo(uin, record.Put()) && record) {
      CSKAccountInfoRead read(record.get());
      a.account = read.GetAccount();
      a.nick = read.GetNick();
      a.vip = read.IsFamous() ? TRUE : FALSE;
      a.star = read.IsStar() ? TRUE : FALSE;
      a.member = read.IsMember() ? TRUE : FALSE;
      return a;
    }
    if (!host_records_) {
      if (auto it = accounts_.find(uin); it != accounts_.end()) return it->second;
    }
    return a;
  }

  // The container's column gives each card its width; measuring at that width lays it out.
  void Size(ISkribUserItemCtrl* item, SIZE size) {
    SIZE out{};
    if (auto measure = QueryAs<ILWCalcSize>(item)) measure->CalcSize(size.cx, size.cy, &out);
    item->UpdateLayout();
  }

  // A hidden container has no width to give: its cards take theirs from its layout once it shows.
  SIZE ParentSize(ILWFrame* parent) {
    SIZE s{};
    if (parent && lw::IsLaidOut(parent)) parent->GetSize(&s);
    return s;
  }

  // Safe to call after any answer: it returns at once until the needed bits are set, and it may
  // run more than once per round because it adds only missing cards. Inside the loop a user is
  // skipped with continue, never return, so that the frame update and the head batch are both
  // closed again.
  void BuildPass() {
    if ((status_ & kBuildNeeds) != kBuildNeeds || !owner_) return;
    auto parent_element = ItemParent();
    auto parent = QueryAs<ILWFrame>(parent_element.get());
    if (!parent) return;
    const SIZE size = ParentSize(parent.get());
    parent->BeginUpdate();
    BeginHeadBatch();
    const DWORD self = Util::Contact::GetSelfUin();
    for (DWORD uin : Uins(uins_.get())) {
      if (!uin) continue;
      Account a = AccountOf(uin);
      if (a.account.empty() || a.nick.empty()) continue;
      DWORD country = 0, province = 0, city = 0, zone = 0;
      ComPtr<IMVData> info;
      if (SKUser::API::QueryUserInfo(uin, info.Put()) && info)
        CSKUserInfoRead(info.get()).GetLocationID(country, province, city, zone);
      ComPtr<IMVData> msg;
      // A missing entry or an id of 0 means no message is known; the card is then made without
      // one, and UpdateItems can add it later.
      if (auto it = recent_.find(uin); it != recent_.end() && it->second) {
        if (UtilSkrib::Msg::QueryMsgUnAddRef(it->second, 1, msg.Put()) && msg) {
          // A user whose newest message is marked deleted gets no card, except the signed-in user.
          if (CSKMsgInfoRead(msg.get()).GetStatus() == kDeletedMsg && uin != self) continue;
        } else {
          msg.Reset();
        }
      }
      if (items_.count(uin)) continue;
      auto record = Util::Data::CreateMVData();
      record->Set(Field::kUin, uin);
      record->Set(Field::kAccount, a.account);
      record->Set(Field::kNick, a.nick);
      record->Set(Field::kVip, a.vip);
      record->Set(Field::kCountry, country);
      record->Set(Field::kProvince, province);
      record->Set(Field::kCity, city);
      record->Set(Field::kStar, a.star);
      record->Set(Field::kMember, a.member);
      record->Set(Field::kHasRecent, msg ? TRUE : FALSE);
      if (msg) record->Set(Field::kMsg, msg);
      ComPtr<ISkribUserItemCtrl> item = MakeItem(parent_element.get(), uin, record.get());
      if (item) Size(item.get(), size);
    }
    parent->EndUpdate();
    EndHeadBatch();
    if (show_loading_ && loading_) loading_->SetHidden(TRUE);
    // Set before the owner is told: if the owner calls SetUsers from within OnItemsLoaded, the
    // false written there is not overwritten afterwards.
    built_ = true;
    owner_->OnItemsLoaded(kUserItemsBuilt);
  }

  // Takes a card from the pool or creates one, gives it the current options and the record, and
  // enters it in items_. A null result means this user has no card; BuildPass goes on with the
  // next.
  ComPtr<ISkribUserItemCtrl> MakeItem(ILWElement* parent, DWORD uin, IMVData* record) {
    ComPtr<ISkribUserItemCtrl> item;
    bool reused = !pool_.empty();
    if (reused) {
      item = pool_.back();
      pool_.pop_back();
    } else {
      if (FAILED(Util::LW::CreateObject(CLSID_UserItemCtrl, ISkribUserItemCtrl::kIid, item.PutVoid())) || !item)
        return nullptr;
      if (FAILED(item->OnCreate(parent, record))) {
        item->Destroy();
        return nullptr;
      }
      ComPtr<ILWFrame> up;
      item->GetParent(up.Put());
      if (!up) QueryAs<ILWFrame>(parent)->AddChild(item.get());
      // Types 2 and 3 are passed to the card as 0 and 1, other values unchanged. Pooled cards skip
      // this and keep the type they got when created.
      item->SetItemPageType(item_page_type_ == 2 ? 0 : item_page_type_ == 3 ? 1 : item_page_type_);
    }
    // Set on pooled cards too, since the options may have changed since their last use.
    item->SetShowAccount(show_account_);
    item->SetShowLocation(show_location_);
    item->SetShowTag(show_tag_);
    item->SetShowRecentMsg(show_recent_);
    item->SetShowMsgSource(show_source_);
    if (show_tag_) item->SetTagKeyword(tag_keyword_.c_str());
    if (FAILED(item->SetUserData(record))) return nullptr;
    items_[uin] = item;
    item->SetHidden(FALSE);
    // A pooled card is still connected from its first use; connecting it again would handle one
    // click twice.
    if (!reused) {
      events_.Connect(item.get(), kUserItemClickEvent, &CUserItemMgrLogic::OnItemClick);
      events_.Connect(item.get(), kUserItemMenuEvent, &CUserItemMgrLogic::OnItemMenu);
    }
    return item;
  }

  // Passes the message flags to standing cards and, with with_msgs, their newest messages. A user
  // without a readable message keeps what the card shows.
  void UpdateItems(bool with_msgs) {
    bool updated = false;
    for (auto& [uin, item] : items_) {
      item->SetShowRecentMsg(show_recent_);
      item->SetShowMsgSource(show_source_);
      if (with_msgs) {
        auto it = recent_.find(uin);
        ComPtr<IMVData> msg;
        if (it != recent_.end() && it->second && UtilSkrib::Msg::QueryMsgUnAddRef(it->second, 1, msg.Put()) && msg)
          item->SetRecentMsg(msg.get());
      }
      updated = true;
    }
    if (updated) {
      // Restarts the wait, so a burst of updates leads to one relayout: updates at 0 and 300 ms
      // lay the cards out at 800 ms.
      timer_.Erase(kRelayoutTimer);
      timer_.SetTimeout(kRelayoutDelayMs, kRelayoutTimer);
    }
  }

  void OnTimer(DWORD id) {
    if (id != kRelayoutTimer) return;
    timer_.Erase(kRelayoutTimer);
    auto parent = QueryAs<ILWFrame>(ItemParent().get());
    const SIZE size = ParentSize(parent.get());
    for (auto& [uin, item] : items_) Size(item.get(), size);
  }

  // A record without a module reads as -1, which has no report id, so nothing is sent.
  void OnItemClick(IMVData* record) {
    if (!record) return;
    if (const char16_t* report = ClickReport(record->Value(Field::kModule, INT{-1}), host_records_)) FireReport(report);
  }

  void OnItemMenu(IMVData* record) {
    if (!record) return;
    const DWORD uin = record->Value(Field::kUin);
    auto it = items_.find(uin);
    // Only a click on the card as a whole opens the menu, and a record that names no module counts
    // as one. A user whose card is gone is ignored.
    if (it == items_.end() || record->Value(Field::kModule, INT{kUserItemWhole}) != kUserItemWhole) return;
    const BYTE page_type = host_records_ ? 0 : record->Value(Field::kItemPageType, BYTE{3});
    // This reference keeps the card alive during the menu call, even if items_ is cleared
    // meanwhile.
    ComPtr<ISkribUserItemCtrl> item = it->second;
    RECT at{};
    item->GetRect(&at);
    // The click point is relative to the card, so the card's corner is added: left 40 and x 12
    // give 52.
    MsgItemMenu::ShowUserItemMenu(item.get(), uin, at.left + record->Value(Field::kX),
                                  at.top + record->Value(Field::kY), page_type);
  }

  // Each id that recent_ keeps holds one reference in the message store.
  void TakeMsgs(IMVArray* msgs) {
    // Every current user gets an entry set to 0 first, so those the answer leaves out count as
    // asked, and the loop below can find its users. Messages from other senders are dropped there
    // unless an older entry exists.
    for (DWORD uin : Uins(uins_.get())) {
      auto& id = recent_[uin];
      if (id) UtilSkrib::Msg::ReleaseMsg(id, 0);
      id = 0;
    }
    for (DWORD i = 0; msgs && i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(i, &msg) || !msg) continue;
      CSKMsgInfoRead read(msg.get());
      auto it = recent_.find(read.GetSenderUin());
      if (it == recent_.end()) continue;
      const UINT64 id = read.GetTweetID();
      // The new reference is taken before the old one is released. If both ids are the same,
      // releasing first could drop the last reference to the message about to be kept.
      UtilSkrib::Msg::AddMsgRef(id, 0);
      if (it->second) UtilSkrib::Msg::ReleaseMsg(it->second, 0);
      it->second = id;
    }
    status_ |= kMsgsReady;
    auto parent = QueryAs<ILWFrame>(ItemParent().get());
    if (parent) parent->BeginUpdate();
    // If the cards came first, they get the messages now. Otherwise BuildPass runs and, if it
    // still waits for something, a later pass reads the same ids from recent_.
    if (built_) {
      UpdateItems(true);
    } else {
      BuildPass();
    }
    if (parent) parent->EndUpdate();
  }

  // Common end of a failed answer. The matching status bit is left clear, so cards that still wait
  // for it are not built.
  HRESULT Failed() {
    if (owner_) owner_->OnItemsLoaded(kUserItemsFailed);
    return E_FAIL;
  }

  HRESULT OnMsgsReply(LONG result, IMVData* reply) {
    ComPtr<IMVArray> msgs;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(kUserNewestMsgs, &msgs)) return Failed();
    TakeMsgs(msgs.get());
    return S_OK;
  }

  HRESULT OnTagsReply(LONG result, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return Failed();
    status_ |= kTagsReady;
    BuildPass();
    return S_OK;
  }

  HRESULT OnAccountsReply(LONG result, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> list;
    if (result != CALLBACK_RESULT_SUCCEED || !reply || !reply->Get(FetchKey::kAccounts, &list)) return Failed();
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> r;
      if (!list->GetAt(i, &r) || !r) continue;
      // Only users entered by RequestAccounts are filled; an answer about anyone else is dropped.
      auto it = accounts_.find(r->Value(Field::kUin));
      if (it == accounts_.end()) continue;
      r->Get(Field::kAccount, &it->second.account);
      r->Get(Field::kNick, &it->second.nick);
      // Accounts the plug-in holds carry their marks as the account query adds them, bools; those the host
      // fetched, as BOOLs. The cards take BOOLs.
      for (auto [key, into] : {std::pair{&Field::kVip, &it->second.vip}, std::pair{&Field::kStar, &it->second.star},
                               std::pair{&Field::kMember, &it->second.member}}) {
        if (r->HasField(key->view(), MVT_BOOL)) {
          *into = r->Value(Key<bool>{key->name}) ? TRUE : FALSE;
        } else {
          r->Get(*key, into);
        }
      }
    }
    status_ |= kAccountsReady;
    BuildPass();
    return S_OK;
  }

  // Checks that the list is there but does not read it: AccountOf gets the accounts from the store
  // during the build. An answer without a reply record is accepted.
  HRESULT OnRecordsReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED) return Failed();
    ComPtr<IMVArray> list;
    if (reply && !reply->Get(kUinInfoList, &list)) return Failed();
    status_ |= kAccountsReady;
    BuildPass();
    return S_OK;
  }

  HRESULT OnLocationsReply(LONG result, UINT_PTR, IMVData* reply) {
    status_ |= kLocationsReady;
    ComPtr<IMVArray> list;
    // The fetch stored the profiles; the answer names the users they belong to.
    if (!reply || !reply->Get(ContactKey::kUinInfo, &list)) return S_OK;
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> r;
      if (!list->GetAt(i, &r) || !r) continue;
      const DWORD uin = r->Value(Field::kUin);
      auto it = items_.find(uin);
      // A user without a card yet needs nothing here, since BuildPass reads the stored location
      // when it makes the card.
      if (it == items_.end()) continue;
      DWORD country = 0, province = 0, city = 0, zone = 0;
      ComPtr<IMVData> info;
      if (SKUser::API::QueryUserInfo(uin, info.Put()) && info)
        CSKUserInfoRead(info.get()).GetLocationID(country, province, city, zone);
      it->second->SetLocation(country, province, city);
    }
    return S_OK;
  }

  HRESULT OnListsReply(LONG result, UINT_PTR, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) return Failed();
    status_ |= kListsReady;
    BuildPass();
    return S_OK;
  }

  CCallbackSinkHolder<CallbackKeySink<CUserItemMgrLogic>> list_sink_{this};
  BOOL need_list_data_ = FALSE;
  std::map<DWORD, Account> accounts_;
  // Newest message id per user: no entry means not asked, 0 means asked but none found.
  std::map<DWORD, UINT64> recent_;
  // The cards in use, by uin. A card leaves this map through ClearItems, which puts it into pool_.
  std::map<DWORD, ComPtr<ISkribUserItemCtrl>> items_;
  std::vector<ComPtr<ISkribUserItemCtrl>> pool_;
  BOOL show_loading_ = TRUE;
  BOOL show_account_ = FALSE;
  BOOL show_location_ = FALSE;
  BOOL show_tag_ = FALSE;
  BOOL show_recent_ = FALSE;
  BOOL show_source_ = FALSE;
  bool host_records_ = false;
  BYTE item_page_type_ = 0;
  bool msg_requested_ = false;
  // Whether this round's cards stand, which decides if arriving messages update cards or start a
  // build.
  bool built_ = false;
  std::u16string tag_keyword_;
  DWORD status_ = 0;
  ComPtr<IMVArray> uins_ = Util::Data::CreateMVArray();
  ComPtr<IMVLoadingCtrl> loading_;
  ComPtr<ISkribItemMgrSite> owner_;
  CUserNewestMsgLogic newest_;
  CCallbackSinkHolder<ReplySink<CUserItemMgrLogic>> msg_sink_{this};
  CCallbackSinkHolder<ReplySink<CUserItemMgrLogic>> tag_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserItemMgrLogic>> account_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserItemMgrLogic>> record_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserItemMgrLogic>> location_sink_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CControlEventSink<CUserItemMgrLogic> events_{this};
  // Declared last so that the subscription starts when the other members exist and, as members are
  // destroyed in reverse order, ends before them.
  Subscription users_ = Listen<ISkribUserInfoEvt>(this);
};

SKRIB_OBJECT_ENTRY(CUserItemMgrLogic);
