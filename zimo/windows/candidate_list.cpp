// The host's drop-down of name candidates: a popup of one row a candidate under
// the text being typed. The edit offers it its keys; a click or Enter picks a row.

#include "zimo/windows/candidate_list.h"

#include <algorithm>
#include <vector>

#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/services/candidate_list.h"

namespace zimo {
namespace {

constexpr LONG kRowHeight = 24;
constexpr LONG kWidth = 220;
constexpr LONG kPad = 8;
constexpr COLORREF kChosenColor = 0xFFE3ECFB;
constexpr COLORREF kListColor = 0xFFFFFFFF;

class CCandidateList final : public com::Object<IHostCandidateList> {
 public:
  ~CCandidateList() override {
    lw::ResetRelay(clicks_.get());
    if (popup_) popup_->CloseWindow(FALSE);
  }

  HRESULT Show(LONG x, LONG y, LONG line_height, IMVArray* candidates, IUnknown* owner, IMVCallbackKey* selected, DWORD,
               DWORD, IMVCallbackKey*, IMVCallbackKey* hidden) override {
    selected_ = selected;
    hidden_ = hidden;
    texts_.clear();
    for (DWORD i = 0; candidates && i < candidates->GetCount(); ++i) {
      std::u16string text;
      if (candidates->GetAt(i, &text) && !text.empty()) texts_.push_back(text);
    }
    if (texts_.empty()) return Hide(0);
    if (!Build(owner)) return E_FAIL;
    chosen_ = 0;
    Mark();
    return popup_->PopupAt(x, y + line_height);
  }
  HRESULT Hide(DWORD flag) override {
    const bool was_shown = Shown();
    if (popup_) popup_->ShowWindow(kShowHide);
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

 private:
  bool Shown() const {
    BOOL visible = FALSE;
    if (popup_) popup_->IsWindowVisible(&visible);
    return visible != FALSE;
  }
  // One popup for the life of the list; its rows are made again for every showing.
  bool Build(IUnknown* owner) {
    if (!popup_) {
      popup_ = Util::LW::Create<ILWPopupWindow>();
      if (!popup_) return false;
      popup_->SetBackgroundColor(kListColor);
      if (auto frame = QueryAs<ILWFrame>(owner)) {
        ComPtr<ILWWindow> window;
        if (SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window) popup_->SetOwnerWindow(window.get());
      }
    }
    for (auto& row : rows_) row->Destroy();
    rows_.clear();
    const LONG height = kRowHeight * static_cast<LONG>(texts_.size());
    popup_->SetSize(kWidth, height);
    for (size_t i = 0; i < texts_.size(); ++i) {
      auto row = Util::LW::Create<ILWStatic>();
      if (!row) return false;
      row->SetText(texts_[i]);
      const LONG top = kRowHeight * static_cast<LONG>(i);
      row->SetWindowPos(kPad, top, kWidth - kPad, top + kRowHeight);
      popup_->AddChild(QueryAs<ILWElement>(row.get()).get());
      QueryAs<ILWControlEvents>(row.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
      rows_.push_back(row);
    }
    return true;
  }
  void Mark() {
    for (size_t i = 0; i < rows_.size(); ++i)
      rows_[i]->SetBackgroundColor(static_cast<int>(i) == chosen_ ? kChosenColor : 0);
  }
  HRESULT OnRowClick(ILWElement* sender) {
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ComPtr<ILWStatic>& row) {
      return QueryAs<IUnknown>(row.get()) == QueryAs<IUnknown>(sender);
    });
    if (at != rows_.end()) Choose(static_cast<int>(at - rows_.begin()));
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
  std::vector<ComPtr<ILWStatic>> rows_;
  std::vector<std::u16string> texts_;
  int chosen_ = 0;
  ComPtr<IMVCallbackKey> selected_, hidden_;
  ComPtr<ILWControlEventListener> clicks_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement* sender, IMVData*) { return OnRowClick(sender); });
};

}  // namespace

HRESULT CreateCandidateList(REFIID iid, void** out) { return com::Make<CCandidateList>()->QueryInterface(iid, out); }

}  // namespace zimo
