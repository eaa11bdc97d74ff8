// The host's face list that follows a "/" typed into an edit: the faces whose codes
// start with what was typed after the slash, one row each. Arrows move the choice,
// Enter or a blank picks it, a click picks a row.

#include "zimo/windows/face_popup.h"

#include <algorithm>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/text.h"
#include "platform/services/face_popup.h"
#include "platform/services/face_service.h"

namespace zimo {
namespace {

constexpr LONG kRowHeight = 26;
constexpr LONG kWidth = 160;
constexpr LONG kFaceSize = 20;
constexpr LONG kPad = 6;
// The text starts after the picture with kPad on both sides of it: 6 + 20 + 6 = 32.
constexpr LONG kTextLeft = kPad * 2 + kFaceSize;
constexpr LONG kEdge = 1;  // the frame's line, which the rows leave free
constexpr COLORREF kChosenColor = 0xFFE3ECFB;
constexpr COLORREF kListColor = 0xFFFFFFFF;

// A null face or a failed call gives an empty string, which Filter never matches, as the typed
// text holds at least the slash.
std::u16string FormOf(IFaceInfo* face, DWORD form) {
  CMVBSTR text;
  if (!face || FAILED(face->GetTextForm(form, &text))) return {};
  return text.Str();
}

class CFacePopup final : public com::Object<IHostFacePopup> {
 public:
  explicit CFacePopup(ComPtr<IFaceService> faces) : faces_(std::move(faces)) {}
  // The click handler captures this, so its relay is reset before the popup closes.
  ~CFacePopup() override {
    lw::ResetRelay(clicks_.get());
    if (popup_) popup_->CloseWindow(FALSE);
  }

  // Has to succeed before ShowAt is called, because Filter uses edit_ and faces_ without checking
  // them.
  HRESULT Init(DWORD, IMVCallbackKey* chosen, IUnknown* edit) override {
    edit_ = QueryAs<ILWRichEdit>(edit);
    if (!faces_ || !edit_) return E_FAIL;
    chosen_ = chosen;
    return S_OK;
  }
  HRESULT IsVisible(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = Shown();
    return S_OK;
  }
  // S_OK means the list used the key; E_FAIL means it did not, either because the list is hidden
  // or because the key means nothing to it.
  HRESULT OnKey(DWORD key) override {
    if (!Shown()) return E_FAIL;
    const int count = static_cast<int>(matches_.size());
    switch (key) {
      case kVkLeft:
      case kVkUp:
        // Wraps at both ends: with 5 rows, Up from row 0 gives (0 + 4) % 5 = 4, and Down from row
        // 4 gives 0. The count is not zero here, since ShowAt and OnChar hide the list when
        // nothing matches.
        chosen_row_ = (chosen_row_ + count - 1) % count;
        Mark();
        return S_OK;
      case kVkRight:
      case kVkDown:
        chosen_row_ = (chosen_row_ + 1) % count;
        Mark();
        return S_OK;
      case kVkReturn:
      case kVkSpace:
        Choose(chosen_row_);
        return S_OK;
      case kVkBack:
        Hide(0);
        return S_OK;
      default:
        return E_FAIL;
    }
  }
  HRESULT Hide(DWORD) override {
    if (popup_) popup_->ShowWindow(kShowHide);
    return S_OK;
  }
  // Ignores the character passed in and reads the edit again, so the edit must already hold it. A
  // hidden list stays hidden: only ShowAt brings it up.
  HRESULT OnChar(DWORD) override {
    if (!Shown()) return S_OK;
    if (!Filter()) return Hide(0);
    Build();
    return S_OK;
  }
  HRESULT ShowAt(LONG x, LONG y) override {
    // With no match this hides the list and still returns S_OK, so success does not mean that the
    // list is showing; IsVisible tells.
    if (!Filter()) return Hide(0);
    if (!Build()) return E_FAIL;
    return popup_->PopupAt(x, y);
  }

 private:
  bool Shown() const {
    BOOL visible = FALSE;
    if (popup_) popup_->IsWindowVisible(&visible);
    return visible != FALSE;
  }
  // The faces whose codes start with the "/" before the caret and what follows it.
  bool Filter() {
    matches_.clear();
    std::u16string text;
    LONG start = 0, end = 0;
    edit_->GetText(&text);
    edit_->GetSel(&start, &end);
    // Searches backwards from the character before the caret, so a slash after the caret is not
    // seen. With the caret at 0 there is nothing before it, and end - 1 would be negative.
    const size_t slash = end > 0 ? text.rfind(u'/', static_cast<size_t>(end - 1)) : std::u16string::npos;
    if (slash == std::u16string::npos) return false;
    // The slash stays in the typed text because the codes are compared with it included. For "hi
    // /sm" with the caret at 6, the slash is at 3 and the typed text is "/sm".
    const std::u16string typed = text.substr(slash, static_cast<size_t>(end) - slash);
    DWORD count = 0;
    faces_->GetFaceCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IFaceInfo> face;
      if (SUCCEEDED(faces_->GetFaceAt(i, face.Put())) && face && FormOf(face.get(), kFaceFormCode).starts_with(typed))
        matches_.push_back(face);
    }
    // A new filter puts the choice back on the first row, since the old row number may now mean
    // another face or none.
    chosen_row_ = 0;
    return !matches_.empty();
  }
  // The popup is created once, but its rows are made anew from matches_ each time. Filter has to
  // run first, so that rows_ and matches_ share the same indexes.
  bool Build() {
    if (!popup_) {
      popup_ = Util::LW::Create<ILWPopupWindow>();
      if (!popup_) return false;
      popup_->SetBackgroundColor(kListColor);
      QueryAs<ILWElement>(popup_.get())->SetClass(u"Card");
      ComPtr<ILWWindow> window;
      if (auto frame = QueryAs<ILWFrame>(edit_.get());
          frame && SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window)
        popup_->SetOwnerWindow(window.get());
    }
    // The elements are destroyed before their references are dropped; clearing the vectors alone
    // would only give up this object's hold on them.
    for (auto& row : rows_) row->Destroy();
    for (auto& image : images_) image->Destroy();
    rows_.clear();
    images_.clear();
    // Three matches give a height of 3 * 26 + 2 = 80.
    popup_->SetSize(kWidth, kRowHeight * static_cast<LONG>(matches_.size()) + 2 * kEdge);
    for (size_t i = 0; i < matches_.size(); ++i) {
      auto row = Util::LW::Create<ILWStatic>();
      auto image = Util::LW::Create<ILWImageStatic>();
      if (!row || !image) return false;
      const LONG top = kEdge + kRowHeight * static_cast<LONG>(i);
      row->SetWindowPos(kTextLeft, top, kWidth - kEdge, top + kRowHeight);
      row->SetText(FormOf(matches_[i].get(), kFaceFormCode));
      CMVBSTR path;
      if (SUCCEEDED(matches_[i]->GetImagePath(&path))) image->SetImage(path.Str());
      image->SetStretch(TRUE);
      // Centres the picture in its row: row 1 starts at 27, and its picture at 27 + 3 = 30.
      const LONG image_top = top + (kRowHeight - kFaceSize) / 2;
      image->SetWindowPos(kPad, image_top, kPad + kFaceSize, image_top + kFaceSize);
      popup_->AddChild(QueryAs<ILWElement>(image.get()).get());
      popup_->AddChild(QueryAs<ILWElement>(row.get()).get());
      images_.push_back(image);
      QueryAs<ILWControlEvents>(row.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
      rows_.push_back(row);
    }
    Mark();
    return true;
  }
  void Mark() {
    for (size_t i = 0; i < rows_.size(); ++i)
      rows_[i]->SetBackgroundColor(static_cast<int>(i) == chosen_row_ ? kChosenColor : 0);
  }
  HRESULT OnRowClick(ILWElement* sender) {
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ComPtr<ILWStatic>& row) {
      // Two interface pointers to one object may differ, but COM gives an object a single IUnknown
      // identity, so that is what is compared.
      return QueryAs<IUnknown>(row.get()) == QueryAs<IUnknown>(sender);
    });
    if (at != rows_.end()) Choose(static_cast<int>(at - rows_.begin()));
    return S_OK;
  }
  // Clicks and keys both end here. The index is checked against matches_, and the text in the edit
  // is not changed: the callback gets the face and has to do the rest.
  void Choose(int index) {
    if (index < 0 || index >= static_cast<int>(matches_.size())) return;
    ComPtr<IUnknown> hold(Identity());
    // The face and the callback are held locally, because the callback may use the list again and
    // so change matches_ or chosen_. The identity above likewise keeps the list itself alive.
    ComPtr<IFaceInfo> face = matches_[index];
    Hide(0);
    if (!chosen_) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetObject(FacePopupKey::kFaceInfo, face.get());
    ComPtr<IMVCallbackKey> chosen = chosen_;
    chosen->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }

  ComPtr<IFaceService> faces_;
  ComPtr<ILWRichEdit> edit_;
  ComPtr<IMVCallbackKey> chosen_;
  ComPtr<ILWPopupWindow> popup_;
  std::vector<ComPtr<ILWStatic>> rows_;
  std::vector<ComPtr<ILWImageStatic>> images_;
  std::vector<ComPtr<IFaceInfo>> matches_;
  int chosen_row_ = 0;
  ComPtr<ILWControlEventListener> clicks_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement* sender, IMVData*) { return OnRowClick(sender); });
};

}  // namespace

HRESULT CreateFacePopup(ComPtr<IFaceService> faces, REFIID iid, void** out) {
  return com::Make<CFacePopup>(std::move(faces))->QueryInterface(iid, out);
}

}  // namespace zimo
