// The host's drop-down of name candidates: a framed popup of one row a candidate, a head
// and the name. The edits' list stands over the line being typed, where it hides none of
// the buttons under the edit, and shows six rows at most, the choice scrolling through the
// rest; under the line where the screen ends above. The edit offers it its keys; a click,
// Enter or Tab picks a row. Asked for one, the list has a search line of its own above the
// rows, opens under the line and takes the keys itself: what is typed there goes to the
// caller, who shows the list again with the matching candidates.

#include "zimo/windows/candidate_list.h"

#include <algorithm>
#include <vector>

#include "platform/com/object.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/input_window.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/candidate_list.h"

namespace zimo {
namespace {

constexpr LONG kRowHeight = 26;
constexpr LONG kWidth = 220;
constexpr LONG kEdge = 1;  // the frame's line, which the rows leave free
constexpr LONG kPad = 8;
constexpr LONG kHead = 20;
constexpr LONG kSearchHeight = 30;
constexpr char16_t kHeadImage[] = u"sysres:Zimo\\Avatar_Buddy.png";
constexpr char16_t kRowPadding[] = u"33,0,8,0";  // the text after the head
constexpr DWORD kWithSearchLine = 1;
constexpr size_t kMostRowsShown = 6;
constexpr COLORREF kChosenColor = 0xFFE3ECFB;
constexpr COLORREF kListColor = 0xFFFFFFFF;

class CCandidateList final : public com::Object<IHostCandidateList> {
 public:
  ~CCandidateList() override {
    lw::ResetRelay(clicks_.get());
    lw::ResetRelay(typed_.get());
    lw::ResetRelay(search_keys_.get());
    lw::ResetRelay(left_.get());
    if (popup_) popup_->CloseWindow(FALSE);
  }

  HRESULT Show(LONG x, LONG y, LONG line_height, IMVArray* candidates, IUnknown* owner, IMVCallbackKey* selected,
               DWORD search, DWORD, IMVCallbackKey* input_text, IMVCallbackKey* hidden) override {
    selected_ = selected;
    hidden_ = hidden;
    input_text_ = input_text;
    const bool was_shown = Shown();
    // A new showing starts with an empty search line; one for what was typed there keeps it.
    if (!in_search_) search_text_.clear();
    search_ = search == kWithSearchLine;
    texts_.clear();
    for (DWORD i = 0; candidates && i < candidates->GetCount(); ++i) {
      std::u16string text;
      if (candidates->GetAt(i, &text) && !text.empty()) texts_.push_back(text);
    }
    if (texts_.empty() && !search_) return Hide(0);
    if (!Build(owner)) return E_FAIL;
    chosen_ = 0;
    top_ = 0;
    Mark();
    if (in_search_ && was_shown) return FollowRows();  // stays where it is while the user types
    const POINT at = Place(x, y, line_height);
    UINT_PTR made = 0;
    popup_->GetHWND(&made);
    if (search_ && !made) {
      // A window typed into, without a frame of the window system's: a drop-down of the owner's.
      SIZE size{};
      popup_->GetSize(&size);
      const RECT place{at.x, at.y, at.x + size.cx, at.y + size.cy};
      ComPtr<ILWWindow> window;
      if (auto frame = QueryAs<ILWFrame>(owner)) frame->GetOwnerWindow(window.Put());
      if (FAILED(popup_->Create(window.get(), place, kWindowBorderless | kWindowTool | kWindowTopMost))) return E_FAIL;
    }
    const HRESULT hr = popup_->PopupAt(at.x, at.y);
    // The search line takes what is typed, the arrows and Enter.
    if (SUCCEEDED(hr) && search_ && search_line_) search_line_->SetFocus();
    return hr;
  }
  HRESULT Hide(DWORD flag) override {
    // Hiding the popup deactivates its window, which asks for a hide again: the first one tells the owner.
    if (hiding_) return S_OK;
    // The owner may let go of the list when told that it hid.
    ComPtr<IUnknown> hold(Identity());
    const bool was_shown = Shown();
    hiding_ = true;
    if (popup_) popup_->ShowWindow(kShowHide);
    hiding_ = false;
    if (was_shown && hidden_) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(CandidateKey::kByClick, flag);
      ComPtr<IMVCallbackKey> hidden = hidden_;
      hidden->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    }
    return S_OK;
  }
  HRESULT IsShown(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = Shown();
    return S_OK;
  }
  BOOL OnKey(DWORD key) override {
    if (!Shown()) return FALSE;
    const int count = static_cast<int>(texts_.size());
    switch (key) {
      case kVkUp:
        chosen_ = (chosen_ + count - 1) % count;
        Mark();
        return TRUE;
      case kVkDown:
        chosen_ = (chosen_ + 1) % count;
        Mark();
        return TRUE;
      case kVkReturn:
      case kVkTab:
        Choose(chosen_);
        return TRUE;
      case kVkEscape:
        Hide(0);
        return TRUE;
      default:
        return FALSE;
    }
  }
  BOOL OnWheel(LONG delta) override {
    if (!Shown() || delta == 0) return FALSE;
    return OnKey(delta > 0 ? kVkUp : kVkDown);
  }

 private:
  // Where it stands, as high as its rows are now.
  HRESULT FollowRows() {
    SIZE size{};
    RECT at{};
    popup_->GetSize(&size);
    if (FAILED(popup_->GetWindowRect(&at))) return E_FAIL;
    return popup_->MoveWindow(RECT{at.left, at.top, at.left + size.cx, at.top + size.cy});
  }
  bool Shown() const {
    BOOL visible = FALSE;
    if (popup_) popup_->IsWindowVisible(&visible);
    return visible != FALSE;
  }
  // Inside the screen that holds the line at (x, y): the edits' list over the line (under it when there is no room
  // above), the one with a search line under it (over it when there is no room below).
  POINT Place(LONG x, LONG y, LONG line_height) const {
    SIZE size{};
    popup_->GetSize(&size);
    const RECT work = Util::LW::GetWorkArea(POINT{x, y});
    const POINT under{x, y + line_height}, over{x, y - size.cy};
    POINT at = search_ ? under : over;
    if (search_ && at.y + size.cy > work.bottom && over.y >= work.top) at = over;
    if (!search_ && over.y < work.top && under.y + size.cy <= work.bottom) at = under;
    at.x = std::max(work.left, std::min(at.x, work.right - size.cx));
    at.y = std::max(work.top, std::min(at.y, work.bottom - size.cy));
    return at;
  }
  // One popup for the life of the list; its rows are made again for every showing. With a search line it is a
  // window that takes the focus, so that the line can be typed into; without, the owner's edit keeps it.
  bool Build(IUnknown* owner) {
    if (popup_ && popup_search_ != search_) Drop();
    if (!popup_) {
      if (search_) {
        popup_ = Util::LW::Create<ILWPopupWindow>(lw::kInputWindowKind);
      } else {
        popup_ = Util::LW::Create<ILWPopupWindow>();
      }
      if (!popup_) return false;
      popup_search_ = search_;
      // A click elsewhere takes the activation from it, or tells it so: it hides then, as after a choice.
      if (auto host = QueryAs<ILWListenerHost>(popup_.get())) host->AddListener(left_.get());
      popup_->SetBackgroundColor(kListColor);
      QueryAs<ILWElement>(popup_.get())->SetClass(u"Card");
      if (auto frame = QueryAs<ILWFrame>(owner)) {
        ComPtr<ILWWindow> window;
        if (SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window) popup_->SetOwnerWindow(window.get());
      }
    }
    for (auto& row : rows_) row->Destroy();
    for (auto& head : heads_) head->Destroy();
    rows_.clear();
    heads_.clear();
    if (!BuildSearchLine()) return false;
    const LONG first = kEdge + (search_ ? kSearchHeight : 0);
    const size_t shown = search_ ? texts_.size() : std::min(texts_.size(), kMostRowsShown);
    const LONG height = first + kRowHeight * static_cast<LONG>(shown) + kEdge;
    popup_->SetSize(kWidth, height);
    for (size_t i = 0; i < shown; ++i) {
      auto row = Util::LW::Create<ILWStatic>();
      auto head = Util::LW::Create<ILWImageStatic>();
      if (!row || !head) return false;
      const LONG top = first + kRowHeight * static_cast<LONG>(i);
      // The row is the whole line, so that it lights up and takes a click from edge to edge; its text starts
      // after the head, which lies over it.
      row->SetWindowPos(kEdge, top, kWidth - kEdge, top + kRowHeight);
      auto row_element = QueryAs<ILWElement>(row.get());
      row_element->SetAttribute(u"padding", kRowPadding);
      row_element->SetAttribute(u"singleline", u"true");
      row_element->SetAttribute(u"ellipsis", u"true");
      head->SetImage(kHeadImage);
      head->SetStretch(TRUE);
      const LONG head_top = top + (kRowHeight - kHead) / 2;
      head->SetWindowPos(kPad, head_top, kPad + kHead, head_top + kHead);
      popup_->AddChild(QueryAs<ILWElement>(row.get()).get());
      popup_->AddChild(QueryAs<ILWElement>(head.get()).get());
      QueryAs<ILWControlEvents>(row.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
      QueryAs<ILWControlEvents>(head.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
      rows_.push_back(row);
      heads_.push_back(head);
    }
    return true;
  }
  // The popup of the other kind goes, with what it held.
  void Drop() {
    Hide(0);
    for (auto& row : rows_) row->Destroy();
    for (auto& head : heads_) head->Destroy();
    rows_.clear();
    heads_.clear();
    search_line_.Reset();
    if (auto host = QueryAs<ILWListenerHost>(popup_.get())) host->RemoveListener(left_.get());
    popup_->CloseWindow(FALSE);
    popup_.Reset();
  }
  bool BuildSearchLine() {
    if (!search_) {
      if (search_line_) search_line_->SetHidden(TRUE);
      return true;
    }
    if (!search_line_) {
      search_line_ = Util::LW::Create<ILWEdit>();
      if (!search_line_) return false;
      search_line_->SetWindowPos(kPad, kEdge + 4, kWidth - kPad, kEdge + kSearchHeight - 4);
      QueryAs<ILWElement>(search_line_.get())->SetName(u"CandidateSearch");
      search_line_->SetDefaultText(u"Search");
      popup_->AddChild(QueryAs<ILWElement>(search_line_.get()).get());
      QueryAs<ILWControlEvents>(search_line_.get())->AdviseEvent(ToId(ControlEvent::kEditChanged), typed_.get());
      if (auto host = QueryAs<ILWListenerHost>(search_line_.get())) host->AddListener(search_keys_.get());
    }
    search_line_->SetHidden(FALSE);
    if (!in_search_) search_line_->SetText(search_text_);
    return true;
  }
  HRESULT OnSearchTyped() {
    if (in_search_) return S_OK;
    std::u16string text;
    search_line_->GetText(&text);
    if (text == search_text_ || !input_text_) return S_OK;
    search_text_ = text;
    ComPtr<IUnknown> hold(Identity());
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(CandidateKey::kInputText, text);
    ComPtr<IMVCallbackKey> input_text = input_text_;
    in_search_ = true;
    input_text->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    in_search_ = false;
    return S_OK;
  }
  // The search line moves the choice and picks as the owner's edit does.
  HRESULT OnSearchKey(LWEvent* event, BOOL* handled) {
    if (event->id != FrameEvent::kKeyDown) return S_OK;
    const DWORD key = static_cast<DWORD>(event->x);
    if (key != kVkUp && key != kVkDown && key != kVkReturn && key != kVkTab && key != kVkEscape) return S_OK;
    ComPtr<IUnknown> hold(Identity());
    if (OnKey(key) && handled) *handled = TRUE;
    return S_OK;
  }
  // The rows show the candidates from `top_` on, scrolled so that the choice is among them, and mark it.
  void Mark() {
    const int shown = static_cast<int>(rows_.size());
    if (shown == 0) return;
    if (chosen_ < top_) top_ = chosen_;
    if (chosen_ >= top_ + shown) top_ = chosen_ - shown + 1;
    for (int i = 0; i < shown; ++i) {
      rows_[i]->SetText(texts_[top_ + i]);
      rows_[i]->SetBackgroundColor(top_ + i == chosen_ ? kChosenColor : 0);
    }
  }
  // A row's head picks the row as its text does.
  HRESULT OnRowClick(ILWElement* sender) {
    const ComPtr<IUnknown> clicked = QueryAs<IUnknown>(sender);
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (QueryAs<IUnknown>(rows_[i].get()) != clicked && QueryAs<IUnknown>(heads_[i].get()) != clicked) continue;
      Choose(top_ + static_cast<int>(i));
      break;
    }
    return S_OK;
  }
  void Choose(int index) {
    if (index < 0 || index >= static_cast<int>(texts_.size())) return;
    ComPtr<IUnknown> hold(Identity());
    const std::u16string text = texts_[index];
    Hide(1);
    if (!selected_) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(CandidateKey::kSelText, text);
    ComPtr<IMVCallbackKey> selected = selected_;
    selected->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }

  ComPtr<ILWPopupWindow> popup_;
  bool popup_search_ = false;  // the popup is the kind that takes the focus
  ComPtr<ILWEdit> search_line_;
  bool search_ = false;
  bool in_search_ = false;
  bool hiding_ = false;
  std::u16string search_text_;
  ComPtr<IMVCallbackKey> input_text_;
  std::vector<ComPtr<ILWStatic>> rows_;
  std::vector<ComPtr<ILWImageStatic>> heads_;
  std::vector<std::u16string> texts_;
  int chosen_ = 0;
  int top_ = 0;  // the candidate in the first row
  ComPtr<IMVCallbackKey> selected_, hidden_;
  ComPtr<ILWControlEventListener> clicks_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement* sender, IMVData*) { return OnRowClick(sender); });
  ComPtr<ILWControlEventListener> typed_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData*) { return OnSearchTyped(); });
  ComPtr<ILWFrameListener> left_ = lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
    if (event && event->id == FrameEvent::kWindowDeactivated && Shown()) Hide(1);
    return S_OK;
  });
  ComPtr<ILWFrameListener> search_keys_ = lw::MakeFrameRelay(
      [this](ILWElement*, LWEvent* event, BOOL* handled, LRESULT*) { return OnSearchKey(event, handled); });
};

}  // namespace

HRESULT CreateCandidateList(REFIID iid, void** out) { return com::Make<CCandidateList>()->QueryInterface(iid, out); }

}  // namespace zimo
