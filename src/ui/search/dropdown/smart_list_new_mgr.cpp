// The drop-down under a page's search box: four typed entries for the text, and
// up to three users the server finds for it, asked anew at every change of the
// text. Answers for an older text are told apart by their cookies.

#include "ui/search/api/smart_list_new_mgr.h"

#include <map>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_mgr.h"
#include "discover/api/search_request.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/search_box.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/search/api/smart_items.h"
#include "ui/shell/api/frames.h"

namespace {

// Runs the suggestion window of a search box: it builds its rows on demand, looks users up in two
// stages and turns a chosen row into a search or an opened page. A text change hides the old
// users, clears pending work and sends a name search; its reply starts a record fetch, and the
// filled rows place and show the window. Keys come from the box's edit or the window itself and
// share one highlight index with the pointer. Attach has to succeed before text changes have any
// effect, and hiding the window also gives back the auto-hide lock.
constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|SmartNewList";
constexpr char16_t kLogTag[] = u"CSkribSmartListNewMgr";
constexpr char16_t kTagPlaceholder[] = u"$SKRIB_TAG$";
constexpr char16_t kTagProperty[] = u"SKRIB_TAG";
constexpr char16_t kBlackNode[] = u"com.mirevo.skrib:BlackTextNode";
constexpr char16_t kYellowNode[] = u"com.mirevo.skrib:YellowTextNode";
constexpr LONG kEntryHeight = 26;
constexpr LONG kWindowExtra = 8;
constexpr LONG kOverlap = 3;
constexpr DWORD kFocusTimer = 1;
constexpr DWORD kFocusCheckMs = 50;
constexpr DWORD kOfflineStatus = 20;
constexpr DWORD kSearchPage = 1;
constexpr DWORD kSearchPerPage = 15;
constexpr DWORD kMaxUsers = 3;
// The reply cache is a map, but this is the one key it is used with, so it holds at most one
// search answer.
constexpr DWORD kReplyKey = 0;
constexpr int kAutoHideReason = 1;
constexpr DWORD kTopMostStyle = kWindowTopMost;
constexpr WORD kUserSearchEntrance = 357;
constexpr char16_t kUserSearchSource[] = u"txt.client_smart.b";
constexpr char16_t kUserChosenReport[] = u"0x800218a";

inline constexpr Key<DWORD> kTotal{u"dwSearchTotalNum"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrSearchUin"};

struct TypedEntry {
  ESearchType type;
  const char16_t* text;    // string-bundle key
  const char16_t* report;  // usage report when chosen
};
constexpr TypedEntry kPeopleEntry{ESearchType::kPeople, u"Skrib_SearchPerson", u"0x8002186"};
constexpr TypedEntry kBroadcastEntry{ESearchType::kBroadcast, u"Skrib_BroadCast", u"0x8002187"};
constexpr TypedEntry kTopicEntry{ESearchType::kTopic, u"Skrib_Hopic", u"0x8002188"};
constexpr TypedEntry kTagEntry{ESearchType::kTag, u"Skrib_SearchTag", u"0x8002189"};
constexpr const TypedEntry* kTypedEntries[] = {&kPeopleEntry, &kBroadcastEntry, &kTopicEntry, &kTagEntry};

// Strips spaces, tabs, line ends and the ideographic space (0x3000) from both ends. For text made
// of blanks alone the first loop runs up to b, the second stops at once, and the result is empty.
std::u16string Trim(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; };
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// The tip is passed apart from the label so that each piece of a line cut into several nodes can
// show the whole line as its tooltip.
ComPtr<IMVData> TextNode(std::u16string_view label, std::u16string_view tip, const char16_t* style) {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(label));
  node->SetAs(lw::node::kContent, std::u16string(label));
  node->SetAs(lw::node::kToolTip, std::u16string(tip));
  node->SetAs(lw::node::kConfig, std::u16string(style));
  node->SetAs(lw::node::kUnderline, false);
  return node;
}

ComPtr<IMVData> TypeRecord(ESearchType type) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(SmartItemKey::kSearchType, static_cast<INT>(type));
  return r;
}

// Null for a type outside the table; OnTypedEntryChosen then sends no usage report but still
// starts the search.
const TypedEntry* EntryOfType(INT type) {
  for (const TypedEntry* e : kTypedEntries) {
    if (static_cast<INT>(e->type) == type) return e;
  }
  return nullptr;
}

// The fields a user row shows, from an account record: marks as flags when the
// record carries them, else from the account's own mark bits.
ComPtr<IMVData> UserRowRecord(IMVData* account) {
  ComPtr<IMVData> row = Util::Data::CreateMVData();
  CSKAccountInfoRead read(account);
  row->Set(SmartItemKey::kUin, account->Value(SmartItemKey::kUin));
  row->Set(SmartItemKey::kAccount, std::u16string(read.GetAccount()));
  row->Set(SmartItemKey::kNick, std::u16string(read.GetNick()));
  auto mark = [&](const Key<BOOL>& key, int bits) {
    BOOL flag = FALSE;
    // A flag the record carries wins even when it is FALSE: with a stored FALSE and a nonzero mark
    // bit the row gets FALSE. The bits count only when Get finds no such key.
    row->Set(key, account->Get(key, &flag) ? flag : bits ? TRUE : FALSE);
  };
  mark(SmartItemKey::kVip, read.IsFamous());
  mark(SmartItemKey::kStar, read.IsStar());
  mark(SmartItemKey::kMember, read.IsMember());
  return row;
}

}  // namespace

// Position in entries_ carries meaning: 0 is the people entry, 1 to 3 are the user rows, 4
// broadcast, 5 topic, 6 tag. FillUserRows and OnBoxTextChanged address the user rows by these
// positions, so a new entry must not go in front of or between them without changing both. A
// cookie of 0 stands for no request being waited for.
class CSkribSmartListNewMgr final : public lw::Wrapper<ISkribSmartListNewMgr, ILWPopupWindow, lw::FwdFrameListener,
                                                       lw::FwdListenerHost, lw::FwdEventHandler, lw::FwdControlEvents,
                                                       lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  static constexpr CLSID kClsid = "071E56FC-15DD-4D85-BD68-A99ED00F8949"_guid;

  // Both sinks have the same type and differ only in the handler given here: the first takes the
  // search reply, the second the account records.
  CSkribSmartListNewMgr() : Wrapper(lw::kInnerFromLayout) {
    search_sink_->SetHandler(&CSkribSmartListNewMgr::OnUserSearchReply);
    record_sink_->SetHandler(&CSkribSmartListNewMgr::OnUserRecordsReply);
  }
  ~CSkribSmartListNewMgr() override {
    // The timer's lambda and both sinks call back into this object, so they are dropped first,
    // while the members they would use still exist. The lock is released here too, for a window
    // that was never hidden after its last placement.
    focus_timer_.Reset();
    search_sink_.Reset();
    record_sink_.Reset();
    ReleaseLock();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"Container", &container_)) return E_FAIL;
    // Its outcome is not checked: without a main frame the drop-down still works and merely does
    // not hide when that frame moves.
    HookMainFrame();
    return S_OK;
  }

  HRESULT Destroy() override {
    // Detaching drops connections and references that may be the last ones to this object; the
    // hold keeps it alive until the base Destroy has returned.
    ComPtr<IUnknown> hold(Identity());
    Detach();
    return Wrapper::Destroy();
  }

  // All or nothing: if any of the connections fails, both sinks are emptied and box_ stays unset.
  // A set box_ therefore means the events of the box and its edit were connected, which
  // OnBoxTextChanged and ShowDropDown rely on.
  HRESULT Attach(IUnknown* search_box) override {
    if (!search_box) return E_INVALIDARG;
    ComPtr<ILWFrame> box_frame = QueryAs<ILWFrame>(search_box);
    ComPtr<ILWElement> edit;
    if (!box_frame || FAILED(box_frame->FindChild(kSearchBoxEditName, edit.Put())) || !edit) return E_FAIL;
    if (!events_.Connect(search_box, kSearchBoxTextChanged, &CSkribSmartListNewMgr::OnBoxTextChanged) ||
        !events_.Connect(search_box, kSearchBoxSuspend, &CSkribSmartListNewMgr::OnSuspendTracking) ||
        !events_.Connect(search_box, kSearchBoxResume, &CSkribSmartListNewMgr::OnResumeTracking) ||
        !events_.Connect(search_box, kSearchBoxSearch, &CSkribSmartListNewMgr::OnBoxSearch) ||
        FAILED(edit_msgs_.Attach(edit.get())) ||
        !edit_msgs_.Connect(edit.get(), FrameEvent::kKeyDown, &CSkribSmartListNewMgr::OnEditKeyDown) ||
        !edit_msgs_.Connect(edit.get(), FrameEvent::kFocusChanged, &CSkribSmartListNewMgr::OnEditFocus)) {
      events_.DisconnectAll();
      edit_msgs_.DisconnectAll();
      return E_FAIL;
    }
    box_ = box_frame;
    return S_OK;
  }

  // The window's own messages: keys while it has them, a click elsewhere, the pointer coming in.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return E_POINTER;
    // Compared by identity rather than by pointer, because one object can be reached through
    // different interface pointers.
    const bool own = lw::detail::Identity(sender) == lw::detail::Identity(Identity());
    if (event->id == FrameEvent::kKeyDown) {
      BOOL taken = FALSE;
      OnSmartKeyDown(static_cast<DWORD>(event->x), &taken);
    } else if (own && event->id == FrameEvent::kWindowDeactivated) {
      HideDropDown();
    } else if (own && event->id == FrameEvent::kMouseEnter) {
      // The pointer entering the window puts out the user rows only; a typed entry lit by the keys
      // stays lit until an entry itself is hovered.
      for (auto& entry : entries_) {
        if (entry.As<IMVSmartBoxItemCtrl>()) entry->SetSelected(FALSE);
      }
    } else if (event->id == FrameEvent::kMouseEnter) {
      OnEntryHovered(sender);
    }
    return FwdEventHandler::OnEvent(sender, event, handled, result);
  }

 private:
  // With box_ gone, text changes are ignored and ShowDropDown returns E_INVALIDARG, so a late
  // reply cannot open the window. events_ also carries the entries' choices, so those are cut off
  // here as well.
  void Detach() {
    events_.DisconnectAll();
    edit_msgs_.DisconnectAll();
    main_msgs_.DisconnectAll();
    box_window_msgs_.DisconnectAll();
    box_window_.Reset();
    box_.Reset();
  }

  ComPtr<ILWSearchBox> Box() const { return box_ ? box_.As<ILWSearchBox>() : ComPtr<ILWSearchBox>(); }
  std::u16string BoxText() const {
    std::u16string text;
    if (auto box = Box()) box->GetText(&text);
    return text;
  }

  // --- the box's events

  void OnBoxTextChanged(IMVData*) {
    // While tracking is suspended the box can be given another text without a new lookup;
    // current_text_ then keeps the last tracked text.
    if (!tracking_ || !box_) return;
    current_text_ = BoxText();
    if (current_text_.empty()) {
      // Lookups are cleared before hiding, otherwise a reply still on its way for the deleted text
      // would fill the rows and open the window again.
      ClearLookup();
      HideDropDown();
      return;
    }
    // The highlight is put out while current_ still names the entry; after the reset to -1 nothing
    // would remember which one to darken.
    if (current_ >= 0 && current_ < static_cast<int>(entries_.size())) entries_[current_]->SetSelected(FALSE);
    current_ = -1;
    ClearLookup();
    // User rows start at index 1, hence the loop from 1 to 3. They are hidden now so that the
    // previous text's users do not stand beside the new text; FillUserRows shows them again one by
    // one.
    for (std::size_t i = 1; i <= kMaxUsers && i < entries_.size(); ++i) entries_[i]->SetHidden(TRUE);
    // With the three user rows hidden, 7 entries leave 4, so the window shrinks to 4 * 26 + 8 =
    // 112. On the first text entries_ is still empty and there is nothing to resize.
    if (!entries_.empty()) KeepHeight(static_cast<LONG>(entries_.size()) - static_cast<LONG>(kMaxUsers));
    // The order of these three blocks fixes the indices in entries_. Each flag is set before its
    // block builds, so a block runs once in the object's life and later texts reuse the same
    // controls.
    if (!person_built_) {
      person_built_ = true;
      BuildTypedEntry(kPeopleEntry, true);
    }
    if (!users_built_) {
      users_built_ = true;
      for (DWORD i = 0; i < kMaxUsers; ++i) BuildUserRow();
    }
    if (!others_built_) {
      others_built_ = true;
      BuildLine();
      BuildTypedEntry(kBroadcastEntry, true);
      BuildLine();
      BuildTypedEntry(kTopicEntry, true);
      BuildLine();
      tag_entry_ = BuildTypedEntry(kTagEntry, false);
    }
    UpdateTagEntry();
    if (inner()) inner()->SetTopMost(TRUE);
    // Nothing up to here shows the window; that happens in FillUserRows, once the users for this
    // text are known.
    SendUserSearch();
  }
  void OnSuspendTracking(IMVData*) { tracking_ = false; }
  void OnResumeTracking(IMVData*) { tracking_ = true; }
  // A search started: nothing under way for the text may open the drop-down again.
  void OnBoxSearch(IMVData*) {
    ClearLookup();
    HideDropDown();
  }

  // Nothing that was asked for an earlier text is waited for any more.
  void ClearLookup() {
    search_cookie_ = 0;
    record_cookie_ = 0;
    reply_cache_.clear();
  }

  // --- the edit's messages, before the edit

  LRESULT OnEditKeyDown(LWEvent* event, BOOL* handled) {
    BOOL taken = FALSE;
    OnSmartKeyDown(static_cast<DWORD>(event->x), &taken);
    if (taken && handled) *handled = TRUE;
    return 0;
  }
  LRESULT OnEditFocus(LWEvent* event, BOOL*) {
    if (event->x == 0) {
      // Losing the focus is not acted on at once, since the element that receives it may not be
      // known yet. The old timer is erased first so that repeated losses start one fresh 50 ms
      // wait.
      focus_timer_.Erase(kFocusTimer);
      focus_timer_.SetTimeout(kFocusCheckMs, kFocusTimer);
    }
    return 0;
  }
  // The focus went elsewhere unless an element of the drop-down's own window holds it.
  void OnFocusCheck() {
    BOOL visible = FALSE;
    ComPtr<ILWElement> focused;
    if (inner()) {
      inner()->IsWindowVisible(&visible);
      inner()->GetFocusElement(focused.Put());
    }
    // The window stays only if it is visible and one of its own elements has the focus, as after a
    // click into it.
    if (!(visible && focused)) HideDropDown();
  }

  void OnSmartKeyDown(DWORD key, BOOL* handled) {
    SKLOG(3, kLogTag, u"uKey = %lu", key);
    *handled = FALSE;
    // Recorded before the visibility check, so an Enter pressed while the window is hidden counts
    // too: ShowDropDown reads it and does not open the window for a reply that arrives after that
    // Enter. The next other key resets it.
    last_key_enter_ = key == kVkReturn;
    if (!IsShown()) return;
    // An entry may have lit itself without telling this class, so current_ is taken anew from the
    // first selected one before a key acts on it. If none is selected, current_ keeps its value.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      BOOL selected = FALSE;
      entries_[i]->GetSelected(&selected);
      if (selected) {
        current_ = static_cast<int>(i);
        break;
      }
    }
    if (key == kVkUp) {
      *handled = TRUE;
      SelectPrevEntry();
    } else if (key == kVkDown) {
      *handled = TRUE;
      SelectNextEntry();
    } else if (key == kVkReturn) {
      SKLOG(3, kLogTag, u"%s", u" return key");
      // The search or click below runs foreign code that may let go of this object, and
      // HideDropDown is still to come.
      ComPtr<IUnknown> hold(Identity());
      if (current_ < 0 || current_ >= static_cast<int>(entries_.size())) {
        // Nothing is highlighted, so this is a plain search with no record. The same event comes
        // back to OnBoxSearch, which clears the pending lookups.
        if (box_) QueryAs<ILWControlEvents>(box_.get())->RaiseEvent(kSearchBoxSearch, nullptr);
        *handled = TRUE;
      } else {
        entries_[current_]->Click();
        *handled = TRUE;
      }
      HideDropDown();
    }
  }

  // An entry lit itself under the pointer: it is the one the keys go on from, and
  // the one the arrow keys lit before goes out, so that Enter chooses what is pointed at.
  void OnEntryHovered(ILWElement* sender) {
    // Senders that match no entry, such as the separator lines, fall through the loop and change
    // nothing.
    const auto hovered = lw::detail::Identity(sender);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (lw::detail::Identity(entries_[i].get()) != hovered) continue;
      for (std::size_t j = 0; j < entries_.size(); ++j) {
        BOOL selected = FALSE;
        if (j != i && SUCCEEDED(entries_[j]->GetSelected(&selected)) && selected) entries_[j]->SetSelected(FALSE);
      }
      current_ = static_cast<int>(i);
      return;
    }
  }

  void SelectNextEntry() { Walk(+1); }
  void SelectPrevEntry() { Walk(-1); }
  // Hidden entries are skipped; once round the list without a shown one, nothing is highlighted.
  void Walk(int step) {
    // The walk wraps round. With 7 entries and hidden users, Down from 0 tries 1, 2 and 3 and
    // stops at 4; Down from 6 gives (6 + 1 + 7) % 7 = 0, and Up from 0 gives (0 - 1 + 7) % 7 = 6.
    // Adding n keeps the remainder from going negative.
    const int n = static_cast<int>(entries_.size());
    if (n == 0) return;
    if (current_ >= 0 && current_ < n) entries_[current_]->SetSelected(FALSE);
    const int start = current_;
    int at = current_;
    // From a current_ of -1 the test against start never matches, so the count of tries is what
    // ends the loop when every entry is hidden.
    for (int tries = 0; tries < n + 1; ++tries) {
      // Without a current entry, Down begins at the first and Up at the last.
      at = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
      BOOL hidden = FALSE;
      entries_[at]->GetHidden(&hidden);
      if (!hidden) {
        entries_[at]->SetSelected(TRUE);
        current_ = at;
        return;
      }
      if (at == start) break;
    }
    current_ = -1;
  }

  // --- choices

  void OnTypedEntryChosen(IMVData* record) {
    ComPtr<IUnknown> hold(Identity());
    INT type = 0;
    if (record) record->Get(SmartItemKey::kSearchType, &type);
    if (const TypedEntry* e = EntryOfType(type)) FireReport(e->report);
    if (auto box = Box()) {
      // The box may show something other than the text the entries were built for, so that text is
      // put back before the search starts. The record passed on carries the search type.
      box->SetText(current_text_);
      QueryAs<ILWControlEvents>(box.get())->RaiseEvent(kSearchBoxSearch, record);
    }
    HideDropDown();
  }
  void OnUserEntryChosen(IMVData* record) {
    ComPtr<IUnknown> hold(Identity());
    // When the user's own status is offline no page is opened, yet the choice is still reported
    // and the window closed.
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) != kOfflineStatus && record) {
      SKPage::API::OpenGuestPage(record->Value(SmartItemKey::kUin));
    }
    FireReport(kUserChosenReport);
    HideDropDown();
  }

  // --- building the entries

  template <class I>
  ComPtr<I> Make() {
    ComPtr<I> item = Util::Core::CreateObject<I>();
    if (!item || !container_) return nullptr;
    return item;
  }
  bool HasItemBackground() {
    ComPtr<ILWImage> image;
    return SUCCEEDED(CShareResourceMgr::GetInstance().GetImage(ShareRes::kMsgItemBG, image.Put())) && image;
  }

  // With check_background the entry gets its fixed text at once, and is not built if the shared
  // background image cannot be had. The tag entry passes false: its text contains the search text,
  // so UpdateTagEntry fills it at each change.
  ComPtr<IMVSearchOtherItemCtrl> BuildTypedEntry(const TypedEntry& entry, bool check_background) {
    auto item = Make<IMVSearchOtherItemCtrl>();
    if (!item || (check_background && !HasItemBackground())) return nullptr;
    item->OnCreate(container_.get(), nullptr);
    if (check_background) {
      item->SetHidden(FALSE);
      item->SetItemData(TypeRecord(entry.type).get());
      const std::u16string text = LoadPluginString(entry.text);
      ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
      nodes->Append(TextNode(text, text, kBlackNode));
      item->SetTextNodes(nodes.get());
    }
    entries_.push_back(item);
    events_.Connect(item.get(), kSmartItemChosen, &CSkribSmartListNewMgr::OnTypedEntryChosen);
    return item;
  }
  void BuildUserRow() {
    auto row = Make<IMVSmartBoxItemCtrl>();
    if (!row || !HasItemBackground()) return;
    row->OnCreate(container_.get(), nullptr);
    // Created hidden, because a row has no account until FillUserRows gives it one.
    row->SetHidden(TRUE);
    entries_.push_back(row);
    events_.Connect(row.get(), kSmartItemChosen, &CSkribSmartListNewMgr::OnUserEntryChosen);
  }
  // Lines are not put into entries_: the keys pass over them and the height calculation does not
  // count them.
  void BuildLine() {
    if (auto line = Make<IMVLineItemCtrl>()) line->OnCreate(container_.get(), nullptr);
  }

  void UpdateTagEntry() {
    if (!tag_entry_) return;
    tag_entry_->SetHidden(FALSE);
    tag_entry_->SetItemData(TypeRecord(ESearchType::kTag).get());
    const std::u16string s = LoadPluginString(kTagEntry.text);
    const std::size_t p = s.find(kTagPlaceholder);
    ComPtr<IMVArray> nodes = Util::Data::CreateMVArray();
    // The line is cut at the placeholder so that the search text can have its own colour. For a
    // string "Find $SKRIB_TAG$ now" and the text "cat" the nodes are "Find", "cat" and "now", each
    // with the tooltip "Find cat now". A placeholder that is missing or stands at the very start
    // leads to the other branch, which formats one black node.
    if (p != std::u16string::npos && p > 0) {
      const std::u16string before = s.substr(0, p);
      const std::u16string after = s.substr(p + std::char_traits<char16_t>::length(kTagPlaceholder));
      const std::u16string whole = Trim(before + current_text_ + after);
      nodes->Append(TextNode(Trim(before), whole, kBlackNode));
      nodes->Append(TextNode(Trim(current_text_), whole, kYellowNode));
      nodes->Append(TextNode(Trim(after), whole, kBlackNode));
    } else {
      CFmtString fmt;
      fmt.PropertyStr(kTagProperty, current_text_);
      const std::u16string text = fmt.DoFormat(s);
      nodes->Append(TextNode(text, text, kBlackNode));
    }
    tag_entry_->SetTextNodes(nodes.get());
  }

  // --- placement

  bool IsShown() const {
    BOOL visible = FALSE;
    if (inner()) inner()->IsWindowVisible(&visible);
    return visible != FALSE;
  }

  // The window keeps its edges and gets the height of `count` entries.
  void KeepHeight(LONG count) {
    if (!inner()) return;
    RECT r{};
    inner()->GetWindowRect(&r);
    UINT_PTR native = 0;
    inner()->GetHWND(&native);
    if (native) inner()->MoveWindow(RECT{r.left, r.top, r.right, r.top + count * kEntryHeight + kWindowExtra});
  }

  // Counts the entries not hidden, so rows must be shown or hidden before this call. With two
  // users 6 entries are shown and the height is 6 * 26 + 8 = 164; for a box whose bottom is at 100
  // the window then spans 97 to 261, overlapping the box by 3.
  HRESULT ShowDropDown() {
    if (!box_) return E_INVALIDARG;
    LONG shown = 0;
    for (auto& entry : entries_) {
      BOOL hidden = FALSE;
      entry->GetHidden(&hidden);
      if (!hidden) ++shown;
    }
    const LONG height = shown * kEntryHeight + kWindowExtra;
    TakeLock();
    RECT r{};
    box_->GetRect(&r);
    const RECT place{r.left, r.bottom - kOverlap, r.right, r.bottom - kOverlap + height};
    ComPtr<ILWWindow> owner;
    box_->GetOwnerWindow(owner.Put());
    UINT_PTR native = 0;
    inner()->GetHWND(&native);
    if (native) {
      inner()->MoveWindow(place);
    } else if (FAILED(inner()->Create(owner.get(), place, 0))) {
      return E_FAIL;
    }
    DWORD style = 0;
    if (owner) owner->GetStyle(&style);
    // Follows the window that owns the box: the drop-down is topmost only if the owner is, and not
    // when there is no owner.
    inner()->SetTopMost((style & kTopMostStyle) ? TRUE : FALSE);
    WatchBoxWindow();
    SKLOG(3, kLogTag, u"%s", u"===== 0");
    if (!last_key_enter_) {
      SKLOG(3, kLogTag, u"%s", u"===== 1");
      // Shown without being activated, so the user can go on typing in the box.
      inner()->ShowWindow(kShowNA);
    }
    return S_OK;
  }

  void HideDropDown() {
    if (inner()) inner()->ShowWindow(kShowHide);
    ReleaseLock();
  }

  // Placements may come several times before one hide: the lock is held once.
  void TakeLock() {
    if (locked_) return;
    locked_ = true;
    Util::Misc::LockAutoHide(kAutoHideReason);
  }
  // Gives the lock back at most once, so hiding a window that is already hidden does not unbalance
  // the count.
  void ReleaseLock() {
    if (!locked_) return;
    locked_ = false;
    Util::Misc::UnlockAutoHide(kAutoHideReason);
  }

  void HookMainFrame() {
    auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
    ComPtr<ISkribContainerFrame> container;
    if (frames) frames->GetContainerFrame(container.Put());
    ComPtr<ILWElement> main;
    if (container) container->GetFrameByType(ESKFRAME_MAIN, main.Put());
    if (!main || FAILED(main_msgs_.Attach(main.get()))) return;
    main_msgs_.Connect(main.get(), FrameEvent::kSizeChanged, &CSkribSmartListNewMgr::OnMainFrameMoved);
    main_msgs_.Connect(main.get(), FrameEvent::kPositionChanged, &CSkribSmartListNewMgr::OnMainFrameMoved);
  }
  LRESULT OnMainFrameMoved(LWEvent*, BOOL*) {
    HideDropDown();
    return 0;
  }
  // The drop-down floats under the box on the screen: when the window that holds the
  // box moves, it hides rather than stay behind. A page puts its box into the window
  // after making it, so the window is looked for at each placement.
  void WatchBoxWindow() {
    ComPtr<ILWFrame> root;
    if (!box_ || FAILED(box_->GetRootFrame(root.Put())) || !root || root == box_window_) return;
    box_window_msgs_.DisconnectAll();
    box_window_ = root;
    if (SUCCEEDED(box_window_msgs_.Attach(root.get())))
      box_window_msgs_.Connect(root.get(), FrameEvent::kWindowMoved, &CSkribSmartListNewMgr::OnMainFrameMoved);
  }

  // --- the users for the text

  void SendUserSearch() {
    auto search = Util::Core::GetService<ISkribSearchMgr>();
    if (!search) return;
    // Zeroed before the call: if the service sets no cookie, search_cookie_ stays 0 and
    // OnUserSearchReply turns every reply away.
    record_cookie_ = 0;
    search_cookie_ = 0;
    ComPtr<IMVData> conditions = Util::Data::CreateMVData();
    conditions->Set(SearchCondKey::kReportSource, std::u16string(kUserSearchSource));
    conditions->Set(SearchCondKey::kEntranceId, kUserSearchEntrance);
    CMVBSTR keyword(current_text_);
    search->AdvancedSearchUserByName(keyword.get(), kSearchPage, kSearchPerPage, conditions.get(), search_sink_.get(),
                                     &search_cookie_);
  }

  // Accepts only the reply to the latest search. A reply with no users leaves the window as it is,
  // since neither the record fetch nor FillUserRows is reached.
  HRESULT OnUserSearchReply(LONG result, UINT_PTR cookie, IMVData* answer) {
    if (search_cookie_ == 0 || cookie != search_cookie_ || result != CALLBACK_RESULT_SUCCEED || !answer) return 1;
    ComPtr<IMVData> data = answer->Value(SearchResultKey::kReplyData);
    if (!data) return E_FAIL;
    total_ = data->Value(kTotal);
    if (total_ == 0) return 1;
    ComPtr<IMVArray> uins = data->Value(kUins);
    while (uins && uins->GetCount() > kMaxUsers) uins->RemoveAt(uins->GetCount() - 1);
    // Stored before the fetch, because FillUserRows reads the list of users from the cache and may
    // be called within this very function.
    reply_cache_[kReplyKey] = data;
    if (!container_ || !uins || uins->GetCount() == 0) return S_OK;
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return S_OK;
    record_cookie_ = 0;
    DWORD cookie_out = 0;
    const HRESULT hr = records->FetchUserRecords(uins.get(), record_sink_.get(), &cookie_out, 0);
    // S_FALSE also passes SUCCEEDED, so it must be tested first; otherwise a record answer would
    // be awaited that never comes.
    if (hr == S_FALSE) {
      // Every account is held and no answer follows: the rows come from what is held.
      FillUserRows(nullptr);
    } else if (SUCCEEDED(hr)) {
      // A request whose cookie is 0 is noted as 1, because 0 would tell OnUserRecordsReply that
      // nothing is pending.
      record_cookie_ = cookie_out ? cookie_out : 1;
    }
    return S_OK;
  }

  // The account of `uin` that the host holds, as a row record; null without one.
  static ComPtr<IMVData> HeldUser(DWORD uin) {
    ComPtr<IMVData> held, copy;
    if (!SKUser::API::QueryAccountInfo(uin, held.Put()) || !held) return nullptr;
    // The uin is written into a clone, so the record the host holds stays unchanged.
    held->Clone(copy.Put());
    if (!copy) return nullptr;
    copy->Set(SmartItemKey::kUin, uin);
    return UserRowRecord(copy.get());
  }

  HRESULT OnUserRecordsReply(LONG result, UINT_PTR, IMVData* answer) {
    if (result != CALLBACK_RESULT_SUCCEED || !answer) return E_FAIL;
    // The lookup was cleared while the records were on their way, so no rows are filled and the
    // window is hidden.
    if (record_cookie_ == 0) {
      HideDropDown();
      return S_OK;
    }
    ComPtr<IMVArray> records = answer->Value(kUinInfoList);
    if (!records) return E_FAIL;
    FillUserRows(records.get());
    return S_OK;
  }

  // A row needs both a nick and an account. Null makes FillUserRows go on to the next record or to
  // the held account.
  static ComPtr<IMVData> Usable(ComPtr<IMVData> row) {
    if (!row || row->Value(SmartItemKey::kNick).empty() || row->Value(SmartItemKey::kAccount).empty()) return nullptr;
    return row;
  }

  // `records`: the accounts that came, or null when every one is held.
  void FillUserRows(IMVArray* records) {
    auto it = reply_cache_.find(kReplyKey);
    if (it == reply_cache_.end() || !it->second) return;
    ComPtr<IMVArray> uins = it->second->Value(kUins);
    if (!uins) return;
    // User i goes into entry i + 1, since entry 0 is the people entry; the last condition keeps
    // this inside entries_ if fewer rows were built.
    for (DWORD i = 0; i < uins->GetCount() && i < kMaxUsers && i + 1 < entries_.size(); ++i) {
      DWORD uin = 0;
      uins->GetAt(i, &uin);
      ComPtr<IMVData> row;
      for (DWORD j = 0; records && j < records->GetCount() && !row; ++j) {
        ComPtr<IMVData> record;
        if (!records->GetAt(j, &record) || !record || record->Value(SmartItemKey::kUin) != uin) continue;
        row = Usable(UserRowRecord(record.get()));
      }
      // The host fetches only the accounts it lacks; the others it holds already.
      if (!row) row = Usable(HeldUser(uin));
      // The row of a user without usable data stays hidden and the others keep their places: if
      // the second of three fails, entries 1 and 3 are shown.
      if (!row) continue;
      entries_[i + 1]->SetItemData(row.get());
      entries_[i + 1]->SetHidden(FALSE);
    }
    UpdateTagEntry();
    if (container_) container_->UpdateLayout();
    // The text is compared once more because the box can have changed while tracking was
    // suspended; the window opens only over the text its rows belong to.
    if (box_ && BoxText() == current_text_) ShowDropDown();
  }

  std::u16string current_text_;
  // One-shot delay after the edit loses the focus; the number passed to the callback is not
  // needed, as only one timer id is in use.
  MVTimer::CallbackSink focus_timer_{[this](DWORD) { OnFocusCheck(); }};
  // Index into entries_ of the entry the arrow keys go on from, or -1 for none.
  int current_ = -1;
  ComPtr<ILWFrame> container_;
  CFrameEventSink<CSkribSmartListNewMgr> main_msgs_{this};
  std::vector<ComPtr<IMVSmartItemCtrl>> entries_;
  ComPtr<IMVSearchOtherItemCtrl> tag_entry_;
  std::map<DWORD, ComPtr<IMVData>> reply_cache_;
  DWORD search_cookie_ = 0, record_cookie_ = 0, total_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSkribSmartListNewMgr>> search_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribSmartListNewMgr>> record_sink_{this};
  CControlEventSink<CSkribSmartListNewMgr> events_{this};
  bool users_built_ = false, others_built_ = false, person_built_ = false;
  ComPtr<ILWFrame> box_;
  CFrameEventSink<CSkribSmartListNewMgr> edit_msgs_{this};
  // The root frame last watched for moves, kept so that WatchBoxWindow hooks again only when the
  // box sits in another window.
  ComPtr<ILWFrame> box_window_;
  CFrameEventSink<CSkribSmartListNewMgr> box_window_msgs_{this};
  bool tracking_ = true, last_key_enter_ = false, locked_ = false;
};

SKRIB_OBJECT_ENTRY(CSkribSmartListNewMgr);
SKRIB_OBJECT_ALIAS(CSkribSmartListNewMgr, ISkribSmartListNewMgr::kIid);
