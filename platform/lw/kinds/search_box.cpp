// The search box: an edit with a prompt and a search button, which tells its
// listeners of each search asked for and each change of its text.

#include "platform/lw/api/search_box.h"

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/rich/registrar.h"

namespace lw {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Common\\SearchBox.xml|SearchBox";
constexpr char16_t kButtonName[] = u"SearchBtn";
inline constexpr Key<DWORD> kEditKeyCode{u"key"};

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// What the box may hold: no control characters, no half of a surrogate pair alone,
// and not more than its limit (a pair is never cut in two).
std::u16string CleanText(std::u16string_view text) {
  std::u16string out;
  out.reserve(std::min<std::size_t>(text.size(), kSearchBoxMaxText));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsControl(c) || IsLow(c)) continue;
    if (IsHigh(c)) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) continue;
      if (out.size() + 2 > kSearchBoxMaxText) break;
      out.push_back(c);
      out.push_back(text[++i]);
      continue;
    }
    if (out.size() + 1 > kSearchBoxMaxText) break;
    out.push_back(c);
  }
  return out;
}

class SearchBox final : public CLWControlImpl<ILWSearchBox> {
 public:
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(kLayout, parent))) return E_FAIL;
    if (!FindChildControl(SelfFrame(), kSearchBoxEditName, &edit_) ||
        !FindChildControl(SelfFrame(), kButtonName, &button_)) {
      return E_FAIL;
    }
    edit_->SetMaxLength(kSearchBoxMaxText);
    if (!events_.Connect(edit_.get(), ControlEvent::kEditChanged, &SearchBox::OnEditChanged) ||
        !events_.Connect(edit_.get(), ControlEvent::kEditKey, &SearchBox::OnEditKey) ||
        !events_.Connect(button_.get(), ControlEvent::kClick, &SearchBox::OnButton)) {
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT GetText(std::u16string* out) override {
    if (!out) return E_POINTER;
    if (!edit_) return E_FAIL;
    return edit_->GetText(out);
  }
  HRESULT SetText(std::u16string_view text) override {
    if (!edit_) return E_FAIL;
    return edit_->SetText(CleanText(text));
  }
  HRESULT SetPromptText(std::u16string_view text) override {
    if (!edit_) return E_FAIL;
    edit_->SetDefaultText(CleanText(text));
    return edit_->Invalidate(FALSE);
  }
  HRESULT GetPromptText(std::u16string* out) override {
    if (!out) return E_POINTER;
    if (!edit_) return E_FAIL;
    return edit_->GetDefaultText(out);
  }
  HRESULT RefreshPrompt() override { return edit_ ? edit_->Invalidate(FALSE) : E_FAIL; }
  HRESULT ShowEmptyEntry() override {
    if (!edit_) return E_FAIL;
    edit_->SetFocus();
    return edit_->Invalidate(FALSE);
  }
  HRESULT SuspendTracking() override { return RaiseEvent(kSearchBoxSuspend, nullptr); }
  HRESULT ResumeTracking() override { return RaiseEvent(kSearchBoxResume, nullptr); }

 private:
  // A paste or an input method can bring what the box does not keep: the text is
  // cleaned first, and only the clean text is told.
  void OnEditChanged(IMVData*) {
    std::u16string text;
    edit_->GetText(&text);
    std::u16string clean = CleanText(text);
    if (clean != text) {
      edit_->SetText(clean);  // tells the change itself
      return;
    }
    RaiseEvent(kSearchBoxTextChanged, nullptr);
  }
  void OnEditKey(IMVData* params) {
    DWORD key = 0;
    if (params && params->Get(kEditKeyCode, &key) && key == kVkReturn) RaiseEvent(kSearchBoxSearch, nullptr);
  }
  void OnButton(IMVData*) { RaiseEvent(kSearchBoxSearch, nullptr); }

  ComPtr<ILWEdit> edit_;
  ComPtr<ILWButton> button_;
  CControlEventSink<SearchBox> events_{this};
};

const KindRegistrar kSearchBox{ILWSearchBox::kIid, u"searchbox",
                               [] { return ComPtr<IUnknown>(com::Make<SearchBox>()->Identity()); }};

}  // namespace
}  // namespace lw
