/*
 * Shows a list of tagged users as cards, four to a page, with buttons to turn the pages.
 * SetUserList copies the list and asks for the users' records; once these are there, the user's
 * own tags are loaded, the tags are numbered and the first page is shown. AddUser and RemoveUser
 * change the same list and page position afterwards. A user gets a card only if the tag is among
 * the own tags. Cards taken off a page are kept and filled again, and the container sorts them by
 * tag number after each refill.
 */
#include "ui/base/api/fellow_user_strip.h"

#include <map>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "discover/api/tag_codec.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/fellow_user_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribUserItem.xml|SkribScrollCtrl";
constexpr char16_t kPrevReport[] = u"69A8D080-7B7B-4C27-B941-7DDC7CB518AB";
constexpr char16_t kNextReport[] = u"C4306884-3BEE-49C9-9606-7D5C9C335C02";
constexpr DWORD kPageSize = 4;

// AddUser writes its entries under these two keys because UserAt reads every entry of the list
// through them.
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kTagName{u"strTagName"};

// Orders the cards by the order numbers of their tags.
class CCardOrder final : public com::Object<ILWCompareSink> {
 public:
  explicit CCardOrder(const std::map<std::u16string, DWORD>* order) : order_(order) {}
  HRESULT Compare(ILWElement* first, ILWElement* second, BOOL* first_before) override {
    // The comparison is strict, so two cards with equal numbers give FALSE in either order.
    if (!first || !second || !first_before) return E_FAIL;
    *first_before = Number(first) < Number(second) ? TRUE : FALSE;
    return S_OK;
  }

 private:
  DWORD Number(ILWElement* item) const {
    auto card = QueryAs<ISkribFellowUserCtrl>(item);
    CMVBSTR tag;
    // Numbers given out start at 1, so a card without a known tag gets 0 and sorts before the
    // numbered ones.
    if (!card || FAILED(card->GetTagText(&tag))) return 0;
    auto it = order_->find(tag.Str());
    return it == order_->end() ? 0 : it->second;
  }
  const std::map<std::u16string, DWORD>* order_;  // the strip's, which outlives the container's use of it
};

}  // namespace

class CSkribScrollCtrl final : public lw::CLWControlImpl<ISkribScrollCtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribScrollCtrl>;
  static constexpr CLSID kClsid = CLSID_SkribScrollCtrl;

  CSkribScrollCtrl() {
    // Two sinks keep the replies apart: one for the whole list leads to a first page, one for an
    // added user leads to a single card.
    list_records_->SetHandler(&CSkribScrollCtrl::OnListRecordsReady);
    added_record_->SetHandler(&CSkribScrollCtrl::OnAddedRecordReady);
  }
  ~CSkribScrollCtrl() override {
    events_.DisconnectAll();
    // The compare sink reads tag_order_ through a plain pointer, so the container has to let go of
    // it before the map is destroyed.
    if (auto sorted = QueryAs<ILWSortContainer>(container_.get())) sorted->SetCompareSink(nullptr);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"PreButton", &prev_) || !lw::FindChildAs(self, u"NextButton", &next_) ||
        !lw::FindChildAs(self, u"ItemContainer", &container_))
      return E_FAIL;
    // Both stay hidden until UpdateButtons finds more users than fit on one page.
    prev_->SetHidden(TRUE);
    next_->SetHidden(TRUE);
    events_.Connect(prev_.get(), ControlEvent::kClick, &CSkribScrollCtrl::OnPrev);
    events_.Connect(next_.get(), ControlEvent::kClick, &CSkribScrollCtrl::OnNext);
    // An empty list, not a null one, lets AddUser work before SetUserList was ever called.
    users_ = Util::Data::CreateMVArray();
    count_ = 0;
    page_end_ = 0;
    next_order_ = 1;
    if (auto sorted = QueryAs<ILWSortContainer>(container_.get())) sorted->SetCompareSink(order_.get());
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    list_records_.Reset();
    added_record_.Reset();
    return Base::Destroy();
  }

  HRESULT SetUserList(IMVArray* users) override {
    if (!users) return E_INVALIDARG;
    // An empty list is refused and the one held so far stays in place.
    if (users->GetCount() == 0) return E_FAIL;
    ComPtr<IMVArray> copy;
    // The strip adds and removes entries later, so it works on its own copy of the array.
    if (FAILED(users->Clone(copy.Put())) || !copy) return E_FAIL;
    users_ = copy;
    count_ = users_->GetCount();
    auto uins = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < count_; ++i) uins->Append(UserAt(i).uin);
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records || !list_records_.get()) return S_OK;
    // S_FALSE is the cue to go on at once; otherwise OnListRecordsReady takes the same step when
    // the reply comes.
    if (records->FetchUserRecords(uins.get(), list_records_.get(), nullptr, 0) == S_FALSE) LoadOwnTags();
    return S_OK;
  }

  // Moves the cards on show to the spare ones instead of destroying them, so that AddCard can fill
  // them again. ShowRange only adds cards, so this has to run before a page is drawn anew.
  HRESULT HideAllItems() override {
    if (container_) container_->BeginUpdate();
    for (auto& card : shown_) {
      card->SetHidden(TRUE);
      spare_.push_back(card);
    }
    shown_.clear();
    if (container_) container_->EndUpdate();
    return S_OK;
  }

  HRESULT AddUser(LPCWSTR tag, DWORD uin) override {
    if (!users_) return E_FAIL;
    const std::u16string name = tag ? tag : u"";
    // A strip with nothing to show starts over on its first page. RemoveUser may have left
    // page_end_ at 0, and with that ShowRange would draw nothing.
    if (!own_tags_ || own_tags_->GetCount() == 0 || users_->GetCount() == 0) {
      count_ = 0;
      page_end_ = kPageSize;
    }
    if (!own_tags_) own_tags_ = Util::Data::CreateMVArray();
    auto own = Util::Data::CreateMVData();
    auto user = Util::Data::CreateMVData();
    if (!own_tags_ || !own || !user) return E_FAIL;
    own->Set(TagKey::kContent, name);
    own_tags_->Append(own);
    user->Set(kUin, uin);
    user->Set(kTagName, name);
    users_->Append(user);
    // A new tag gets the highest number so far and so sorts last; a tag already known moves to the
    // end as well.
    tag_order_[name] = next_order_++;
    auto uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    auto records = Util::Core::GetService<IUserRecordService>();
    // count_ is not raised here but in OnUserAdded, which runs at once on S_FALSE or else when the
    // record arrives.
    if (records && added_record_.get() &&
        records->FetchUserRecords(uins.get(), added_record_.get(), nullptr, 0) == S_FALSE)
      OnUserAdded();
    return S_OK;
  }

  HRESULT RemoveUser(LPCWSTR tag, DWORD uin) override {
    if (!uin) return S_FALSE;
    const std::u16string name = tag ? tag : u"";
    if (own_tags_) {
      for (DWORD i = 0; i < own_tags_->GetCount(); ++i) {
        ComPtr<IMVData> r;
        std::u16string text;
        // Only the first entry with this text goes, since one AddUser call appends one entry.
        if (own_tags_->GetAt(i, &r) && r && r->Get(TagKey::kContent, &text) && text == name) {
          own_tags_->RemoveAt(i);
          break;
        }
      }
    }
    bool removed = false;
    for (DWORD i = 0; users_ && i < users_->GetCount(); ++i) {
      if (UserAt(i).tag == name) {
        users_->RemoveAt(i);
        removed = true;
        break;
      }
    }
    // Only a user that left the list lowers the count.
    if (removed && count_ > 0) --count_;
    // The page on show has just become empty. With 5 users on the second page, page_end_ is 8;
    // removing one leaves 4, and 4 + 4 == 8 turns back to the first page. Removing the last user
    // of all gives 0 + 4 == 4 and sets page_end_ to 0.
    if (page_end_ > 0 && count_ + kPageSize == page_end_) {
      OnPrev(nullptr);
    } else {
      // The same page is drawn again, so that users behind the removed one move up and fill the
      // gap.
      HideAllItems();
      ShowRange(page_end_ - kPageSize, page_end_);
    }
    if (count_ == 0) RaiseEvent(kFellowStripEmpty, nullptr);
    UpdateButtons();
    return S_OK;
  }

 private:
  struct User {
    DWORD uin = 0;
    std::u16string tag;
  };
  User UserAt(DWORD i) {
    User u;
    ComPtr<IMVData> r;
    // An index past the end or an unreadable entry gives a user number of 0, which ShowRange
    // skips.
    if (users_ && users_->GetAt(i, &r) && r) {
      r->Get(kUin, &u.uin);
      r->Get(kTagName, &u.tag);
    }
    return u;
  }

  HRESULT OnListRecordsReady(LONG result, UINT_PTR, IMVData*) {
    // After a failed fetch nothing is loaded and the strip stays as it is.
    if (result == CALLBACK_RESULT_SUCCEED) LoadOwnTags();
    return S_OK;
  }
  HRESULT OnAddedRecordReady(LONG result, UINT_PTR, IMVData*) {
    if (result == CALLBACK_RESULT_SUCCEED) OnUserAdded();
    return S_OK;
  }

  void LoadOwnTags() {
    auto tags = Util::Core::GetService<ISkribUserTagUpdateLogicMgr>();
    if (!tags) return;
    ComPtr<IMVArray> own;
    HRESULT hr = tags->GetUserTag(Util::Contact::GetSelfUin(), own.Put(), nullptr);
    // The result code only picks the log line; whether the strip is filled depends on the tags at
    // hand.
    if (hr == E_FAIL) {
      SKLOG(3, u"Skrib|Tag", u"%s", CMVStringW(u"GetUserTagList 发起失败"));
    } else if (hr == S_OK) {
      SKLOG(3, u"Skrib|Tag", u"%s", CMVStringW(u"正常逻辑，之前在设置页已经触发过拉取"));
    } else if (hr == S_FALSE) {
      SKLOG(3, u"Skrib|Tag", u"%s", CMVStringW(u"通过callback回调回来"));
    }
    // Without a new array the tags held before stay in use; if there are none either, nothing is
    // shown and no event is raised.
    if (own) own_tags_ = own;
    if (!own_tags_) return;
    page_end_ = kPageSize;
    // The numbers must be there before ShowRange, which ends by sorting with them.
    BuildTagOrder();
    ShowRange(0, kPageSize);
    RaiseEvent(kFellowStripLoaded, nullptr);
  }

  void BuildTagOrder() {
    // A tag listed twice keeps its later number: from a fresh start, A, B, A gives B 2 and A 3, so
    // B comes first. next_order_ runs on across calls and never goes back.
    for (DWORD i = 0; users_ && i < users_->GetCount(); ++i) tag_order_[UserAt(i).tag] = next_order_++;
  }

  void ShowRange(DWORD from, DWORD to) {
    // Callers pass page_end_ - kPageSize, which wraps to a huge number when page_end_ is 0; the
    // first test stops that. The second keeps a user added behind the current page from getting a
    // card on it.
    if (page_end_ == 0 || from >= page_end_ || !container_) return;
    // The last page may be short: with 6 users and page_end_ at 8, positions 4 and 5 are drawn.
    const DWORD last = std::min(to, count_);
    const DWORD tags = own_tags_ ? own_tags_->GetCount() : 0;
    container_->BeginUpdate();
    for (DWORD i = from; i < last; ++i) {
      User user = UserAt(i);
      if (!user.uin || !tags) continue;
      // A user whose tag is none of the own ones keeps its place but shows no card.
      for (DWORD t = 0; t < tags; ++t) {
        ComPtr<IMVData> r;
        std::u16string text;
        if (!own_tags_->GetAt(t, &r) || !r || !r->Get(TagKey::kContent, &text) || text != user.tag) continue;
        // One card per position is enough, even if the own tags hold the same text twice.
        if (AddCard(user.uin, user.tag)) break;
      }
    }
    // AddCard does not move a reused card within the container, so the sort is what puts it in
    // place.
    if (auto sorted = QueryAs<ILWSortContainer>(container_.get())) sorted->SortItems();
    container_->EndUpdate();
    UpdateButtons();
  }

  bool AddCard(DWORD uin, const std::u16string& tag) {
    ComPtr<ISkribFellowUserCtrl> card;
    if (!spare_.empty()) {
      card = spare_.front();
      spare_.erase(spare_.begin());
    } else {
      // A new card is created inside the container and stays there when it becomes spare, so this
      // happens only while no spare one is left.
      if (FAILED(Util::LW::CreateObject(CLSID_SkribFellowUserCtrl, ISkribFellowUserCtrl::kIid, card.PutVoid())) ||
          !card || FAILED(card->OnCreate(container_.get(), nullptr)))
        return false;
      card->SetMargin(RECT{2, 0, 0, 0});
    }
    card->SetUin(uin);
    card->SetTagText(tag.c_str());
    // Update needs the user number and tag set first; the card is unhidden last, so a reused one
    // does not appear with its former user.
    card->Update();
    shown_.push_back(card);
    card->SetHidden(FALSE);
    return true;
  }

  void OnPrev(IMVData*) {
    FireReport(kPrevReport);
    next_->Enable(TRUE);
    // The position is unsigned, hence the floor at 0 instead of a plain subtraction.
    page_end_ = page_end_ >= kPageSize ? page_end_ - kPageSize : 0;
    if (page_end_ == 0) prev_->Enable(FALSE);
    HideAllItems();
    ShowRange(page_end_ - kPageSize, page_end_);
  }

  void OnNext(IMVData*) {
    FireReport(kNextReport);
    prev_->Enable(TRUE);
    // There is no bound check here; UpdateButtons keeps the button disabled on the last page. With
    // 9 users page_end_ goes from 4 to 8 and then to 12, where the button goes off.
    page_end_ += kPageSize;
    if (page_end_ >= count_) next_->Enable(FALSE);
    HideAllItems();
    ShowRange(page_end_ - kPageSize, page_end_);
  }

  void OnUserAdded() {
    ++count_;
    // Draws just the new user beside the cards on show. A fifth user added on the first page has
    // position 4, which is not below page_end_ 4, so no card appears.
    ShowRange(count_ - 1, count_);
    // ShowRange may have returned early, and the new user may be the one that makes the buttons
    // necessary.
    UpdateButtons();
    RaiseEvent(kFellowStripUserAdded, nullptr);
  }

  void UpdateButtons() {
    if (!prev_ || !next_) return;
    // Exactly four users still fit on one page and need no buttons.
    const bool paged = count_ > kPageSize;
    prev_->SetHidden(paged ? FALSE : TRUE);
    next_->SetHidden(paged ? FALSE : TRUE);
    if (!paged) return;
    prev_->Enable(page_end_ > kPageSize ? TRUE : FALSE);
    next_->Enable(count_ > page_end_ ? TRUE : FALSE);
  }

  // Every card on show, so that a user listed under two tags leaves none behind on a page turn.
  std::vector<ComPtr<ISkribFellowUserCtrl>> shown_;
  // Hidden cards, still children of the container, waiting to be filled again.
  std::vector<ComPtr<ISkribFellowUserCtrl>> spare_;
  // The users that paging reckons with; users_ is one ahead while the record of an added user is
  // on its way.
  DWORD count_ = 0;
  DWORD page_end_ = 0;  // the page is the positions page_end_ - 4 up to page_end_
  ComPtr<IMVArray> users_;
  ComPtr<IMVArray> own_tags_;
  std::map<std::u16string, DWORD> tag_order_;
  DWORD next_order_ = 1;
  ComPtr<ILWButton> prev_;
  ComPtr<ILWButton> next_;
  ComPtr<ILWPanel> container_;
  CControlEventSink<CSkribScrollCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribScrollCtrl>> list_records_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribScrollCtrl>> added_record_{this};
  // Declared after tag_order_, whose address it takes, and so also destroyed before it.
  ComPtr<CCardOrder> order_ = com::Make<CCardOrder>(&tag_order_);
};

SKRIB_OBJECT_ENTRY(CSkribScrollCtrl);
SKRIB_LW_CLASS(CSkribScrollCtrl, u"SkribScrollCtrl");
