// The host's face picker: every face of the host's set in a framed grid, inside the screen of the window it
// serves; a click picks one.

#include "zimo/windows/face_picker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/face_picker.h"

namespace zimo {
namespace {

constexpr LONG kCell = 30;
constexpr LONG kFace = 24;
constexpr LONG kColumns = 7;
constexpr LONG kEdge = 2;  // the frame's line and a pixel of room, which the cells leave free
constexpr INT kHostFaces = 1;
constexpr COLORREF kGridColor = 0xFFFFFFFF;

class CFacePicker final : public com::Object<IHostFacePicker> {
 public:
  explicit CFacePicker(ComPtr<IFaceService> faces) : faces_(std::move(faces)) {}
  ~CFacePicker() override {
    lw::ResetRelay(clicks_.get());
    if (popup_) popup_->CloseWindow(FALSE);
  }

  HRESULT ShowAt(POINT at, IUnknown* owner, IMVCallbackKey* chosen) override {
    chosen_ = chosen;
    if (!popup_ && !Build(owner)) return E_FAIL;
    const POINT place = InsideScreen(at, owner);
    return popup_->PopupAt(place.x, place.y);
  }
  HRESULT Hide() override {
    if (popup_) popup_->ShowWindow(kShowHide);
    return S_OK;
  }
  HRESULT IsVisible(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = FALSE;
    if (popup_) popup_->IsWindowVisible(out);
    return S_OK;
  }
  HRESULT GetSize(SIZE* out) override {
    if (!out) return E_POINTER;
    DWORD count = 0;
    if (faces_) faces_->GetFaceCount(&count);
    const LONG rows = (static_cast<LONG>(count) + kColumns - 1) / kColumns;
    *out = {kCell * kColumns + 2 * kEdge, kCell * std::max<LONG>(rows, 1) + 2 * kEdge};
    return S_OK;
  }

 private:
  // The caller's point, moved as little as needed into the work area of the screen that holds the owner's window.
  POINT InsideScreen(POINT at, IUnknown* owner) {
    POINT middle = at;
    ComPtr<ILWWindow> window;
    RECT r{};
    if (auto frame = QueryAs<ILWFrame>(owner);
        frame && SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window && SUCCEEDED(window->GetWindowRect(&r)))
      middle = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const RECT work = Util::LW::GetWorkArea(middle);
    SIZE size{};
    GetSize(&size);
    return POINT{std::max(work.left, std::min(at.x, work.right - size.cx)),
                 std::max(work.top, std::min(at.y, work.bottom - size.cy))};
  }
  bool Build(IUnknown* owner) {
    if (!faces_) return false;
    popup_ = Util::LW::Create<ILWPopupWindow>();
    if (!popup_) return false;
    popup_->SetBackgroundColor(kGridColor);
    QueryAs<ILWElement>(popup_.get())->SetClass(u"Card");
    if (auto frame = QueryAs<ILWFrame>(owner)) {
      ComPtr<ILWWindow> window;
      if (SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window) popup_->SetOwnerWindow(window.get());
    }
    SIZE size{};
    GetSize(&size);
    popup_->SetSize(size.cx, size.cy);
    DWORD count = 0;
    faces_->GetFaceCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<IFaceInfo> face;
      if (FAILED(faces_->GetFaceAt(i, face.Put())) || !face) continue;
      auto cell = Util::LW::Create<ILWImageStatic>();
      if (!cell) return false;
      CMVBSTR path, code;
      face->GetImagePath(&path);
      face->GetTextForm(kFaceFormCode, &code);
      cell->SetImage(path.Str());
      cell->SetStretch(TRUE);
      cell->SetToolTip(code.Str());
      INT index = -1;
      face->GetIndex(&index);
      const std::string digits = std::to_string(index);
      cell->SetName(std::u16string(digits.begin(), digits.end()));
      const LONG left = kEdge + kCell * (static_cast<LONG>(i) % kColumns) + (kCell - kFace) / 2;
      const LONG top = kEdge + kCell * (static_cast<LONG>(i) / kColumns) + (kCell - kFace) / 2;
      cell->SetWindowPos(left, top, left + kFace, top + kFace);
      popup_->AddChild(QueryAs<ILWElement>(cell.get()).get());
      QueryAs<ILWControlEvents>(cell.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
    }
    return true;
  }
  HRESULT OnCellClick(ILWElement* cell) {
    std::u16string id;
    if (cell) cell->GetName(&id);
    ComPtr<IUnknown> hold(Identity());
    Hide();
    if (!chosen_ || id.empty()) return S_OK;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(FacePickerKey::kFaceType, kHostFaces);
    record->Set(FacePickerKey::kId, id);
    ComPtr<IMVCallbackKey> chosen = chosen_;
    chosen->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    return S_OK;
  }

  ComPtr<IFaceService> faces_;
  ComPtr<ILWPopupWindow> popup_;
  ComPtr<IMVCallbackKey> chosen_;
  ComPtr<ILWControlEventListener> clicks_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement* sender, IMVData*) { return OnCellClick(sender); });
};

}  // namespace

HRESULT CreateFacePicker(ComPtr<IFaceService> faces, REFIID iid, void** out) {
  return com::Make<CFacePicker>(std::move(faces))->QueryInterface(iid, out);
}

}  // namespace zimo
