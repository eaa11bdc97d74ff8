/*
 * Runs a small form with the user's own lists in a drop-down and opens member windows from it.
 * Fill builds the layout, connects the buttons and asks for the names; the answer comes through
 * NamesSink to ListsLoaded, which fills the drop-down and turns the buttons on. A change heard by
 * ListsHeard starts the same round again. These callbacks hold a bare reference to State, so Close
 * has to cut them before State goes, and the destructor calls it.
 */
#include "zimo/windows/list_members_form.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/mv_core.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_logic_helper.h"
#include "social/api/lists/list_mgr.h"
#include "ui/lists/api/list_info_member_wnd.h"
#include "ui/lists/api/list_member_wnd_mgr.h"

namespace zimo {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\ListMembers.xml|ListMembersForm";
constexpr DWORD kMostLists = 200;
constexpr char16_t kLoading[] = u"Loading your lists\u2026";
constexpr char16_t kNoLists[] = u"You have no lists yet.";
constexpr char16_t kNotLoaded[] = u"Your lists could not be loaded.";
constexpr char16_t kNoWindow[] = u"The member window could not be opened.";

// Hears that the user's lists changed while the form is open.
class ListsHeard final : public com::Object<ISkribListEvt> {
 public:
  explicit ListsHeard(std::function<void()> changed) : changed_(std::move(changed)) {}
  // The core or a caller may hold the object longer than the form does; after this an event finds
  // no function and does nothing.
  void Cut() { changed_ = nullptr; }
  HRESULT OnCreateList(UINT64) override { return Changed(); }
  HRESULT OnDeleteList(UINT64) override { return Changed(); }
  HRESULT OnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnUnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnUserInfoChanged(IMVArray*) override { return S_OK; }
  HRESULT OnListInfoChanged(UINT64) override { return Changed(); }
  HRESULT OnListAddUser(UINT64, IMVArray*) override { return S_OK; }
  HRESULT OnListDelUser(UINT64, IMVArray*) override { return S_OK; }

 private:
  HRESULT Changed() {
    // Called through a copy, because the call may lead to Cut, which would destroy the function
    // while it runs.
    if (auto changed = changed_) changed();
    return S_OK;
  }
  std::function<void()> changed_;
};

}  // namespace

struct ListMembersForm::State {
  explicit State(IMVCore* c) : core(c) {}

  ComPtr<IMVCore> core;
  ComPtr<ILWWindow> window;
  ComPtr<ILWComboBox> pick;
  ComPtr<ILWButton> manage, choose;
  ComPtr<ILWStatic> shown;
  // In step with the drop-down's items, so that the index chosen there finds its id here.
  std::vector<UINT64> ids;
  std::vector<ComPtr<IUnknown>> relays;
  ComPtr<IMVCallbackKey> names_sink;
  ComPtr<ListsHeard> heard;
  // Set once the drop-down has been filled; until then there is no choice to keep.
  bool loaded = false;
  // Set while the window over given members is open, which makes Pick bring that one forward
  // instead of opening a second.
  ComPtr<IListInfoMemberWnd> picking;

  template <class I>
  ComPtr<I> Service() {
    ComPtr<I> service;
    if (core) core->QueryService(I::kIid, service.PutVoid());
    return service;
  }

  void Say(std::u16string_view text) {
    if (shown) shown->SetText(text);
  }

  void Enable(bool on) {
    for (ILWButton* button : {manage.get(), choose.get()}) {
      if (auto control = QueryAs<ILWControl>(button)) control->Enable(on ? TRUE : FALSE);
    }
  }

  void AskNames() {
    auto helper = Service<ISkribListLogicHelper>();
    if (!helper || FAILED(helper->UpdateMyListNames(names_sink.get()))) Say(kNotLoaded);
  }

  // Names of the user's own lists, in the order the list service keeps them; the
  // list chosen stays chosen while it is there.
  void ListsLoaded(LONG result) {
    // Read before ids is cleared, since Selected finds the id through it.
    const UINT64 chosen = loaded ? Selected() : 0;
    ids.clear();
    auto mgr = Service<ISkribListMgr>();
    ComPtr<ISkribListArray> created;
    ComPtr<IMVArray> page;
    // After a failure ids stays empty, so Selected gives 0 and Manage does nothing.
    if (result != CALLBACK_RESULT_SUCCEED || !mgr ||
        FAILED(mgr->GetCreateListArray(Util::Contact::GetSelfUin(), created.Put())) || !created ||
        FAILED(created->GetPage(0, kMostLists, page.Put())) || !page) {
      Say(kNotLoaded);
      return;
    }
    std::u16string items;
    for (DWORD i = 0; i < page->GetCount(); ++i) {
      ComPtr<IMVData> record;
      // A record that cannot be read is left out of both items and ids, which keeps the two in
      // step.
      if (!page->GetAt(i, &record) || !record) continue;
      const UINT64 id = record->Value(ListKey::kListId);
      std::u16string name;
      ComPtr<ISkribList> list;
      if (SUCCEEDED(mgr->GetList(id, FALSE, list.Put())) && list) {
        CMVBSTR text;
        if (SUCCEEDED(list->GetListName(&text))) name = std::u16string(text.View());
      }
      // A list without a readable name goes by its id: 7 shows as "#7".
      if (name.empty()) name = u"#" + ToU16(id);
      // The drop-down ends each item at a semicolon.
      for (char16_t& c : name) {
        if (c == u';') c = u',';
      }
      // Lists named "A;B" and "C" end up as "A,B;C;", two items.
      items += name + u";";
      ids.push_back(id);
    }
    pick->SetItems(items);
    loaded = true;
    if (ids.empty()) {
      Say(kNoLists);
      Enable(false);
      return;
    }
    // With ids 5, 8, 9 and 8 chosen before, item 1 is selected again. A list that has gone, or the
    // first load, falls back to item 0.
    const auto kept = std::find(ids.begin(), ids.end(), chosen);
    pick->SelectItem(kept == ids.end() ? 0 : static_cast<DWORD>(kept - ids.begin()));
    Say(u"");
    Enable(true);
  }

  UINT64 Selected() const {
    DWORD index = kComboNoSelection;
    pick->GetSelectedIndex(&index);
    // An index outside ids, as before the first load, gives 0, which Manage takes as no list.
    return index < ids.size() ? ids[index] : 0;
  }

  void Manage() {
    const UINT64 id = Selected();
    ComPtr<IListMemberWndMgr> windows = Service<IListMemberWndMgr>();
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!id || !windows || !init) return;
    init->Set(ListKey::kListId, id);
    if (FAILED(windows->OpenListMemberWnd(id, init.get()))) Say(kNoWindow);
  }

  // The window over given members, for a list not made yet: it sends nothing, and
  // what it ended with is shown here once it is gone.
  void Pick() {
    if (picking) {
      picking->BringToFront();
      return;
    }
    ComPtr<IListInfoMemberWnd> made;
    ComPtr<IMVArray> none = Util::Data::CreateMVArray();
    // The list id and the members are handed over before OnCreate; when a step fails, made drops
    // the unfinished window.
    if (!core || FAILED(core->CreateInstance(CLSID_ListInfoMemberWnd, IListInfoMemberWnd::kIid, made.PutVoid())) ||
        !made || FAILED(made->SetListId(kListNotCreated)) || FAILED(made->SetMemberArray(none.get())) ||
        FAILED(made->OnCreate(nullptr, nullptr))) {
      Say(kNoWindow);
      return;
    }
    // Tells when the window goes, so that its result is read while picking still holds the object.
    auto gone = lw::MakeDestroyRelay([this](ILWElement*) {
      PickClosed();
      return S_OK;
    });
    made->AddDestroyListener(gone.get());
    relays.push_back(ComPtr<IUnknown>(gone.get()));
    picking = made;
    made->ShowWindow(kShowNormal);
    made->CenterWindow(nullptr);  // the window leaves its placing to whoever opens it
  }

  void PickClosed() {
    // Moved out first, so that a second call returns at once and Pick can open a new window.
    ComPtr<IListInfoMemberWnd> window = std::move(picking);
    if (!window) return;
    DWORD reason = 0;
    window->GetCloseReason(&reason);
    ComPtr<IMVArray> added, removed;
    window->GetChanges(added.Put(), removed.Put());
    if (reason != kMemberWndClosedOk) {
      Say(u"The member choice was cancelled.");
      return;
    }
    // A missing array counts as 0: three added and none removed reads "Chosen: 3 added, 0
    // removed."
    Say(u"Chosen: " + ToU16(added ? added->GetCount() : 0) + u" added, " + ToU16(removed ? removed->GetCount() : 0) +
        u" removed.");
  }

  static std::u16string ToU16(UINT64 n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }
};

namespace {

class NamesSink final : public com::Object<IMVCallbackKey> {
 public:
  explicit NamesSink(std::function<void(LONG)> done) : done_(std::move(done)) {}
  void Cut() { done_ = nullptr; }
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData*) override {
    // A copy again, as Cut may run during the call.
    if (auto done = done_) done(result);
    return S_OK;
  }

 private:
  std::function<void(LONG)> done_;
};

}  // namespace

ListMembersForm::ListMembersForm(IMVCore* core) : state_(std::make_unique<State>(core)) {}

ListMembersForm::~ListMembersForm() { Close(); }

ILWWindow* ListMembersForm::Fill(ILWWindow* window) {
  State& s = *state_;
  ILWElement* made = nullptr;
  const HRESULT loaded = Util::LW::RawCreateLWElementByXtml(kLayout, &made, window, {}, 0);
  // Takes over the reference in made without adding one; it is dropped when Fill returns.
  ComPtr<ILWElement> form = ComPtr<ILWElement>::Adopt(made);
  if (FAILED(loaded) || !lw::FindChildAs(window, u"MemberListPick", &s.pick) ||
      !lw::FindChildAs(window, u"ManageMembersBtn", &s.manage) ||
      !lw::FindChildAs(window, u"PickMembersBtn", &s.choose) || !lw::FindChildAs(window, u"MemberFormText", &s.shown))
    return nullptr;
  s.window = window;
  // Off until ListsLoaded has found a list.
  s.Enable(false);
  for (auto [button, act] : {std::pair{s.manage.get(), &State::Manage}, std::pair{s.choose.get(), &State::Pick}}) {
    // The reference to State stays good because State is on the heap and Close resets the relays
    // before it is destroyed.
    auto relay = lw::MakeControlEventRelay([&s, act = act](DWORD, ILWElement*, IMVData*) {
      (s.*act)();
      return S_OK;
    });
    if (auto events = QueryAs<ILWControlEvents>(button)) events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
    s.relays.push_back(ComPtr<IUnknown>(relay.get()));
  }
  s.Say(kLoading);
  auto sink = com::Make<NamesSink>([&s](LONG result) { s.ListsLoaded(result); });
  // Must be set before AskNames, which passes it on as the receiver of the answer.
  s.names_sink = ComPtr<IMVCallbackKey>(sink.get());
  s.AskNames();
  // A list made, deleted or renamed meanwhile, here or in the plug-in's pages: the
  // names are fetched again rather than read from what the list service keeps, where
  // a removed list leaves a gap that ends the page.
  s.heard = com::Make<ListsHeard>([&s] {
    if (s.pick) s.AskNames();
  });
  if (s.core) s.core->RegisterExtension(ISkribListEvt::kIid, GUID_NULL, 0, static_cast<ISkribListEvt*>(s.heard.get()));
  return window;
}

bool ListMembersForm::IsOpen() const {
  // Starts as TRUE, so a window that cannot be asked counts as closed.
  BOOL closed = TRUE;
  return state_->window && SUCCEEDED(state_->window->IsClosed(&closed)) && !closed;
}

void ListMembersForm::Close() {
  State& s = *state_;
  // The callbacks are cut before any window is closed, so that closing the member window below
  // does not come back as PickClosed. A second call finds the pointers empty and changes nothing.
  for (ComPtr<IUnknown>& relay : s.relays) lw::ResetRelay(relay.get());
  s.relays.clear();
  if (auto* sink = static_cast<NamesSink*>(s.names_sink.get())) sink->Cut();
  s.names_sink.Reset();
  if (s.heard) {
    s.heard->Cut();
    if (s.core) s.core->UnregisterExtension(ISkribListEvt::kIid, static_cast<ISkribListEvt*>(s.heard.get()));
    s.heard.Reset();
  }
  s.loaded = false;
  if (s.picking) s.picking->Close();
  s.picking.Reset();
  s.pick.Reset();
  s.manage.Reset();
  s.choose.Reset();
  s.shown.Reset();
  s.window.Reset();
}

}  // namespace zimo
