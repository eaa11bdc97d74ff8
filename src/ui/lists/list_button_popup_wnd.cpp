// The signed-in user's named lists as check boxes, ticked where the popup's user
// is a member. Ticks are only noted while the popup is open: closing it adds the
// user to the newly ticked lists and removes them from the unticked ones, and the
// answers correct the boxes. The popup shows what the list manager holds; opened
// while that holds no list, or a list without its name, it has the user's lists and
// their names loaded first, and says so while they come and when they could not.

#include "ui/lists/list_button_popup_wnd.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/request_keys.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_logic_helper.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/frame_measure.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "ui/lists/common/anchored_popup.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListButtonPopupWnd";
constexpr DWORD kPageSize = 50;
constexpr LONG kWidth = 140;
// The list grows with its boxes up to this many; more scroll.
constexpr std::size_t kMeasuredBoxes = 8;
constexpr BYTE kMemberOverflow = 98;
constexpr UINT kWarningBox = 0x30;

// The state the server last confirmed for a box: ticked when the user is a member.
inline constexpr Key<BOOL> kConfirmed{u"c_bCheckButtonStatus"};

enum class Comparison { kOther, kReordered, kSame };

UINT64 ListIdOf(IMVData* record) { return record ? record->Value(ListKey::kListId) : 0; }

ComPtr<IMVData> RecordAt(IMVArray* lists, DWORD index) {
  ComPtr<IMVData> record;
  if (lists) lists->GetAt(index, &record);
  return record;
}

// Same lists in the same order, the same lists in another order, or other lists.
Comparison CompareListArrays(IMVArray* old_lists, IMVArray* new_lists) {
  if (!old_lists || !new_lists || old_lists->GetCount() != new_lists->GetCount()) return Comparison::kOther;
  std::set<UINT64> old_ids;
  for (DWORD i = 0; i < old_lists->GetCount(); ++i) old_ids.insert(ListIdOf(RecordAt(old_lists, i).get()));
  bool reordered = false;
  for (DWORD i = 0; i < new_lists->GetCount(); ++i) {
    ComPtr<IMVData> was = RecordAt(old_lists, i), now = RecordAt(new_lists, i);
    if (!was || !now) continue;
    if (!old_ids.count(ListIdOf(now.get()))) return Comparison::kOther;
    if (ListIdOf(was.get()) != ListIdOf(now.get())) reordered = true;
  }
  return reordered ? Comparison::kReordered : Comparison::kSame;
}

using ui::HeightWithMargins;
using ui::IsHidden;
using ui::VerticalMargins;

}  // namespace

class CSkribListButtonPopupWnd final
    : public lw::Wrapper<ISkribListButtonPopupWnd, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost,
                         lw::FwdEventHandler, lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB,
                         lw::FwdDropTarget> {
 public:
  using Base =
      lw::Wrapper<ISkribListButtonPopupWnd, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                  lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget>;
  static constexpr CLSID kClsid = CLSID_SkribListButtonPopupWnd;

  // The layout's root is a popup window, which is a wrapper itself.
  CSkribListButtonPopupWnd() : Wrapper(lw::kInnerFromLayout) {
    in_list_->SetHandler(&CSkribListButtonPopupWnd::OnInListReply);
    own_lists_->SetHandler(&CSkribListButtonPopupWnd::OnOwnListsLoaded);
    add_user_->SetHandler(&CSkribListButtonPopupWnd::OnAddUserReply);
    del_user_->SetHandler(&CSkribListButtonPopupWnd::OnDelUserReply);
  }

  ~CSkribListButtonPopupWnd() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init || !init->GetAs(u"dwUin", &uin_) || uin_ == 0) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"CreateBtn", &create_) || !lw::FindChildAs(self, u"LoadingCtrl", &loading_) ||
        !lw::FindChildAs(self, u"ListView", &view_) || !lw::FindChildAs(self, u"ListPanel", &panel_) ||
        !lw::FindChildAs(self, u"BottomFrame", &bottom_) || !lw::FindChildAs(self, u"Container", &container_) ||
        !lw::FindChildAs(self, u"TopPanel", &top_) || !lw::FindChildAs(self, u"TipsPanel", &tips_) ||
        !lw::FindChildAs(self, u"EmptyTipsPanel", &empty_tips_) ||
        !lw::FindChildAs(self, u"ErrorTipsPanel", &error_tips_)) {
      return E_FAIL;
    }
    loading_->SetHidden(TRUE);
    error_tips_->SetHidden(TRUE);
    events_.Connect(create_.get(), ControlEvent::kClick, &CSkribListButtonPopupWnd::OnClickCreateBtn);
    created_ = true;
    Relayout();
    return S_OK;
  }

  // ISkribListButtonPopupWnd
  HRESULT ShowAt(LONG x, LONG y) override {
    auto popup = QueryAs<ILWPopupWindow>(inner());
    if (!created_ || !popup) return E_FAIL;
    ComPtr<IUnknown> hold(Identity());
    // While answers are outstanding the boxes stay as they are.
    if (IsHidden(loading_.get())) RefreshLists(true);
    auto_hide_.Hold();
    anchor_ = POINT{x, y};
    const RECT place = Placement();
    popup->PopupAt(place.left, place.top);
    Relayout();
    return S_OK;
  }

  HRESULT SetReportIds(BSTR check_report, BSTR create_report) override {
    check_report_ = check_report ? check_report : u"";
    create_report_ = create_report ? create_report : u"";
    return S_OK;
  }

  // A click outside the popup ends its showing.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kWindowDeactivated && lists_ui::IsPopupFrame(sender, SelfFrame())) {
      ComPtr<IUnknown> hold(Identity());
      OnPopupClosing();
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  struct Box {
    UINT64 id = 0;
    ComPtr<ILWCheckButton> check;
    ComPtr<IMVData> record;
  };

  // With `may_load`, lists not held yet, or held without their names, are loaded first, and the answer shows
  // them. `complete`: what is held is all the user has, so that no list means the user has none.
  void RefreshLists(bool may_load, bool complete = true) {
    auto mgr = GetListMgr();
    if (!mgr) return;
    ComPtr<ISkribListArray> created;
    if (FAILED(mgr->GetCreateListArray(Util::Contact::GetSelfUin(), created.Put())) || !created) return;
    ComPtr<IMVArray> page;
    if (FAILED(created->GetPage(0, kPageSize, page.Put())) || !page) return;
    auto helper = GetListLogicHelper();
    if (may_load && !AllNamed(mgr.get(), page.get())) {
      // Shown before the load is asked: its answer may come within the call.
      tips_->SetHidden(TRUE);
      error_tips_->SetHidden(TRUE);
      loading_->SetHidden(FALSE);
      if (helper && SUCCEEDED(helper->UpdateMyListNames(own_lists_.get()))) {
        Relayout();
        return;
      }
      loading_->SetHidden(TRUE);
      complete = false;
    }
    ComPtr<IMVArray> sorted;
    if (!helper || FAILED(helper->SortListsByHot(page.get(), sorted.Put())) || !sorted) return;
    tips_->SetHidden(TRUE);
    error_tips_->SetHidden(TRUE);
    switch (CompareListArrays(shown_.get(), sorted.get())) {
      case Comparison::kSame:
        if (!AllStatesKnown()) QueryInListState();
        break;
      case Comparison::kReordered:
        shown_ = sorted;
        Reorder();
        if (!AllStatesKnown()) QueryInListState();
        Relayout();
        break;
      case Comparison::kOther:
        shown_ = sorted;
        Rebuild(mgr.get());
        break;
    }
    if (boxes_.empty()) (complete ? tips_ : error_tips_)->SetHidden(FALSE);
  }

  // Whether the held page has lists and the name of each.
  static bool AllNamed(ISkribListMgr* mgr, IMVArray* page) {
    if (page->GetCount() == 0) return false;
    for (DWORD i = 0; i < page->GetCount(); ++i) {
      ComPtr<ISkribList> list;
      DWORD missing = ListAttr::kAll;
      if (FAILED(mgr->GetList(ListIdOf(RecordAt(page, i).get()), FALSE, list.Put())) || !list ||
          FAILED(list->GetMissingInfoFlag(&missing)) || (missing & ListAttr::kName)) {
        return false;
      }
    }
    return true;
  }

  // A failed load that left nothing to show says so, in place of the no-list tip.
  HRESULT OnOwnListsLoaded(LONG result, UINT_PTR, IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    loading_->SetHidden(TRUE);
    RefreshLists(false, result == CALLBACK_RESULT_SUCCEED);
    Relayout();
    return S_OK;
  }

  // A box whose membership the server never confirmed (its query failed) is asked about again.
  bool AllStatesKnown() const {
    return std::all_of(boxes_.begin(), boxes_.end(),
                       [](const Box& b) { return !b.record || b.record->HasField(kConfirmed.name); });
  }

  void Reorder() {
    panel_->BeginUpdate();
    std::vector<Box> ordered;
    for (Box& box : boxes_) panel_->RemoveChild(QueryAs<ILWElement>(box.check.get()).get());
    for (DWORD i = 0; i < shown_->GetCount(); ++i) {
      const UINT64 id = ListIdOf(RecordAt(shown_.get(), i).get());
      auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& b) { return b.id == id; });
      if (it == boxes_.end()) continue;
      panel_->AddChild(QueryAs<ILWElement>(it->check.get()).get());
      ordered.push_back(std::move(*it));
      boxes_.erase(it);
    }
    boxes_ = std::move(ordered);
    panel_->EndUpdate();
  }

  void Rebuild(ISkribListMgr* mgr) {
    panel_->BeginUpdate();
    // Destroying a box also ends its subscriptions.
    for (Box& box : boxes_) QueryAs<ILWElement>(box.check.get())->Destroy();
    boxes_.clear();
    setting_checks_ = true;
    for (DWORD i = 0; i < shown_->GetCount(); ++i) {
      ComPtr<IMVData> record = RecordAt(shown_.get(), i);
      if (!record) continue;
      const UINT64 id = ListIdOf(record.get());
      std::u16string name;
      ComPtr<ISkribList> list;
      if (SUCCEEDED(mgr->GetList(id, FALSE, list.Put())) && list) {
        CMVBSTR text;
        if (SUCCEEDED(list->GetListName(&text))) name = std::u16string(text.View());
      }
      auto check = Util::LW::Create<ILWCheckButton>();
      auto element = QueryAs<ILWElement>(check.get());
      if (!check || !element || FAILED(element->OnCreate(QueryAs<ILWElement>(panel_.get()).get(), nullptr))) continue;
      ComPtr<ILWFrame> parent;
      check->GetParent(parent.Put());
      if (!parent) panel_->AddChild(element.get());
      element->SetClass(u"checkbutton");
      check->SetText(name);
      check->SetToolTip(name);
      check->SetAnchor(u"TOPLEFT,RIGHT");
      check->SetCheck(FALSE);
      element->SetUserData(record.get());
      events_.Connect(check.get(), ControlEvent::kCheckChanged, &CSkribListButtonPopupWnd::OnCheckChanged);
      boxes_.push_back(Box{id, check, record});
    }
    setting_checks_ = false;
    panel_->EndUpdate();
    QueryInListState();
    Relayout();
  }

  void QueryInListState() {
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!ids || !shown_) return;
    for (DWORD i = 0; i < shown_->GetCount(); ++i) {
      if (const UINT64 id = ListIdOf(RecordAt(shown_.get(), i).get())) ids->Append(id);
    }
    auto mgr = GetListMgr();
    if (ids->GetCount() == 0 || !mgr) return;
    if (mgr->QueryUserInLists(uin_, ids.get(), in_list_.get()) == S_OK) {
      loading_->SetHidden(FALSE);
      Relayout();
    }
  }

  HRESULT OnInListReply(LONG result, IMVData* record) {
    loading_->SetHidden(TRUE);
    Relayout();
    ComPtr<IMVArray> members;
    if (result != CALLBACK_RESULT_SUCCEED || !record || !record->Get(ListKey::kListIds, &members) || !members) {
      return S_OK;
    }
    std::set<UINT64> in;
    for (DWORD i = 0; i < members->GetCount(); ++i) {
      UINT64 id = 0;
      if (members->GetAt(i, &id)) in.insert(id);
    }
    setting_checks_ = true;
    for (Box& box : boxes_) {
      const BOOL member = in.count(box.id) ? TRUE : FALSE;
      box.check->SetCheck(member);
      box.record->Set(kConfirmed, member);
    }
    setting_checks_ = false;
    return S_OK;
  }

  void OnCheckChanged(IMVData*) {
    if (!setting_checks_ && !check_report_.empty()) FireReport(check_report_.c_str());
  }

  void OnPopupClosing() {
    if (inner()) inner()->ShowWindow(kShowHide);
    auto_hide_.Release();
    CommitCheckChanges();
  }

  void CommitCheckChanges() {
    pending_ = 0;
    setting_checks_ = true;
    for (Box& box : boxes_) {
      if (!box.record) continue;
      const BOOL stored = box.record->Value(kConfirmed, FALSE);
      BOOL ticked = FALSE;
      box.check->GetCheck(&ticked);
      if ((stored != FALSE) == (ticked != FALSE)) continue;
      if (SendChange(box.id, ticked != FALSE)) {
        ++pending_;
      } else {
        box.check->SetCheck(stored);
      }
    }
    setting_checks_ = false;
    if (pending_ != 0) {
      loading_->SetHidden(FALSE);
      Relayout();
    }
  }

  bool SendChange(UINT64 id, bool add) {
    auto mgr = GetListMgr();
    ComPtr<ISkribList> list;
    if (!mgr || FAILED(mgr->GetList(id, TRUE, list.Put())) || !list) return false;
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (!uins) return false;
    uins->Append(uin_);
    const HRESULT hr = add ? list->AddUsers(uins.get(), add_user_.get()) : list->DelUsers(uins.get(), del_user_.get());
    return SUCCEEDED(hr);
  }

  // Counts the answer down; the box of its list, when there is one.
  Box* OnChangeAnswered(IMVData* record) {
    if (pending_ > 0) --pending_;
    // Also when nothing was pending: an answer of an earlier round must not leave the loading row for good.
    if (pending_ == 0) {
      loading_->SetHidden(TRUE);
      Relayout();
    }
    const UINT64 id = ListIdOf(record);
    auto it = std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& b) { return b.id == id; });
    return it == boxes_.end() ? nullptr : &*it;
  }

  HRESULT OnAddUserReply(LONG result, IMVData* record) {
    Box* box = OnChangeAnswered(record);
    if (!box) return S_OK;
    setting_checks_ = true;
    if (result == CALLBACK_RESULT_SUCCEED) {
      box->check->SetCheck(TRUE);
      box->record->Set(kConfirmed, TRUE);
    } else {
      if (record && record->Value(CmdKey::kResult, BYTE{0}) == kMemberOverflow) {
        const CMVStringW text = LoadPluginString(u"Skrib_ListMemberMgr_OverfolwTips");
        const CMVStringW caption = LoadPluginString(u"Skrib_ListMemberMgr_ErrorTitle");
        Util::Skrib::MessageBoxExW(nullptr, text.c_str(), caption.c_str(), kWarningBox, nullptr, nullptr);
      }
      box->check->SetCheck(FALSE);
    }
    setting_checks_ = false;
    return S_OK;
  }

  HRESULT OnDelUserReply(LONG result, IMVData* record) {
    Box* box = OnChangeAnswered(record);
    if (!box) return S_OK;
    setting_checks_ = true;
    if (result == CALLBACK_RESULT_SUCCEED) {
      box->check->SetCheck(FALSE);
      box->record->Set(kConfirmed, FALSE);
    } else {
      box->check->SetCheck(TRUE);
    }
    setting_checks_ = false;
    return S_OK;
  }

  void OnClickCreateBtn(IMVData*) {
    if (!create_report_.empty()) FireReport(create_report_.c_str());
    auto windows = GetListWnd();
    if (!windows) return;
    windows->OpenCreateListWnd();
    if (inner()) inner()->ShowWindow(kShowHide);
    auto_hide_.Release();
  }

  // The height of what shows: the bars, then the loading row, the no-list tip, the
  // failure text or the boxes (at most eight of them).
  SIZE MeasureSize() {
    if (!created_) return SIZE{};
    LONG height = VerticalMargins(container_.get()) + HeightWithMargins(top_.get(), kWidth) +
                  HeightWithMargins(bottom_.get(), kWidth);
    if (!IsHidden(loading_.get())) {
      height += HeightWithMargins(loading_.get(), kWidth);
    } else if (!IsHidden(tips_.get())) {
      height += HeightWithMargins(tips_.get(), kWidth);
    } else if (!IsHidden(error_tips_.get())) {
      height += HeightWithMargins(error_tips_.get(), kWidth);
    } else {
      height += VerticalMargins(panel_.get()) + VerticalMargins(view_.get());
      if (!boxes_.empty()) {
        const LONG row = HeightWithMargins(boxes_.front().check.get(), kWidth);
        height += row * static_cast<LONG>(std::min(boxes_.size(), kMeasuredBoxes));
      }
    }
    return SIZE{kWidth, height};
  }

  // Beside the anchor, or on its other side where the screen ends.
  RECT Placement() { return lists_ui::PlaceBesideAnchor(anchor_, MeasureSize(), {-12, -13}); }

  void Relayout() {
    lists_ui::MoveAndLayout(inner(), [this] { return Placement(); });
  }

  DWORD uin_ = 0;
  POINT anchor_{};
  bool created_ = false;
  bool setting_checks_ = false;
  int pending_ = 0;
  std::u16string check_report_, create_report_;
  ComPtr<IMVArray> shown_;
  std::vector<Box> boxes_;
  ComPtr<ILWButton> create_;
  ComPtr<ILWFrame> loading_, view_, bottom_, container_, top_, tips_, empty_tips_, error_tips_;
  ComPtr<ILWPanel> panel_;
  lists_ui::CAutoHideHold auto_hide_;
  CControlEventSink<CSkribListButtonPopupWnd> events_{this};
  CCallbackSinkHolder<ReplySink<CSkribListButtonPopupWnd>> in_list_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribListButtonPopupWnd>> own_lists_{this};
  CCallbackSinkHolder<ReplySink<CSkribListButtonPopupWnd>> add_user_{this};
  CCallbackSinkHolder<ReplySink<CSkribListButtonPopupWnd>> del_user_{this};
};

SKRIB_OBJECT_ENTRY(CSkribListButtonPopupWnd);

ComPtr<ISkribListButtonPopupWnd> MakeListButtonPopupWnd() {
  ComPtr<ISkribListButtonPopupWnd> popup;
  try {
    popup = com::Make<CSkribListButtonPopupWnd>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return popup;
}
