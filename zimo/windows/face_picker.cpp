// The host's face picker: every face of the host's set in a framed grid, inside the screen of the window it
// serves; a click picks one. While it shows it hears the keys of that window first: the arrows move the marked
// face, Enter (or Space) picks it and Escape closes the grid, so that none of them reaches the edit under it.

#include "zimo/windows/face_picker.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/face_picker.h"

namespace zimo {
namespace {

// Cells are square and touch each other, so the grid's size and a face's place both follow from
// kCell, kColumns and kEdge alone.
constexpr LONG kCell = 30;
constexpr LONG kFace = 24;
constexpr LONG kColumns = 7;
constexpr char16_t kCellPadding[] = u"3";
static_assert((kCell - kFace) / 2 == 3, "the padding centres the face in its cell");
constexpr LONG kEdge = 2;  // the frame's line and a pixel of room, which the cells leave free
constexpr INT kHostFaces = 1;
constexpr COLORREF kGridColor = 0xFFFFFFFF;
constexpr COLORREF kMarkColor = 0xFFE3ECFB;  // the face Enter picks

class CFacePicker final : public com::Object<IHostFacePicker> {
 public:
  explicit CFacePicker(ComPtr<IFaceService> faces) : faces_(std::move(faces)) {}
  // Both relays hold handlers that capture this, so they are reset before the popup is closed and
  // before the members go away.
  ~CFacePicker() override {
    lw::ResetRelay(clicks_.get());
    lw::ResetRelay(keys_.get());
    if (popup_) popup_->CloseWindow(FALSE);
  }

  // The popup is built on the first call and reused afterwards. Each call replaces the callback,
  // puts the mark back on the first face and works out the place anew.
  HRESULT ShowAt(POINT at, IUnknown* owner, IMVCallbackKey* chosen) override {
    chosen_ = chosen;
    if (!popup_ && !Build(owner)) return E_FAIL;
    Mark(0);
    const POINT place = InsideScreen(at, owner);
    return popup_->PopupAt(place.x, place.y);
  }
  HRESULT Hide() override {
    if (popup_) popup_->ShowWindow(kShowHide);
    return S_OK;
  }
  // Before the first ShowAt there is no popup, and the answer is FALSE with S_OK.
  HRESULT IsVisible(BOOL* out) override {
    if (!out) return E_POINTER;
    *out = FALSE;
    if (popup_) popup_->IsWindowVisible(out);
    return S_OK;
  }
  // Works without a popup, so the size can be asked before the first ShowAt; Build and
  // InsideScreen use it too.
  HRESULT GetSize(SIZE* out) override {
    if (!out) return E_POINTER;
    DWORD count = 0;
    if (faces_) faces_->GetFaceCount(&count);
    // Rounds up to whole rows: 20 faces give (20 + 6) / 7 = 3 rows, so the grid is 214 by 94. With
    // no faces the height still allows for one row.
    const LONG rows = (static_cast<LONG>(count) + kColumns - 1) / kColumns;
    *out = {kCell * kColumns + 2 * kEdge, kCell * std::max<LONG>(rows, 1) + 2 * kEdge};
    return S_OK;
  }

 private:
  // The caller's point, moved as little as needed into the work area of the screen that holds the owner's window.
  POINT InsideScreen(POINT at, IUnknown* owner) {
    // The centre of the owner's window chooses the screen; the requested point stands in when the
    // owner has no window or its rectangle cannot be read.
    POINT middle = at;
    ComPtr<ILWWindow> window;
    RECT r{};
    if (auto frame = QueryAs<ILWFrame>(owner);
        frame && SUCCEEDED(frame->GetOwnerWindow(window.Put())) && window && SUCCEEDED(window->GetWindowRect(&r)))
      middle = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const RECT work = Util::LW::GetWorkArea(middle);
    SIZE size{};
    GetSize(&size);
    // With a work area from 0 to 1920 and a width of 214, a requested x of 1800 becomes 1706. The
    // maximum is taken last, so a grid larger than the work area keeps its top left corner
    // visible.
    return POINT{std::max(work.left, std::min(at.x, work.right - size.cx)),
                 std::max(work.top, std::min(at.y, work.bottom - size.cy))};
  }
  bool Build(IUnknown* owner) {
    if (!faces_) return false;
    popup_ = Util::LW::Create<ILWPopupWindow>();
    if (!popup_) return false;
    popup_->SetBackgroundColor(kGridColor);
    QueryAs<ILWElement>(popup_.get())->SetClass(u"Card");
    QueryAs<ILWElement>(popup_.get())->SetAttribute(u"ownerKeys", u"true");
    if (auto host = QueryAs<ILWListenerHost>(popup_.get())) host->AddListener(keys_.get());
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
      // The face's index, written as digits, becomes the cell's name. OnCellClick reads it back as
      // the id it reports, so the name must not be used for anything else.
      cell->SetName(std::u16string(digits.begin(), digits.end()));
      // The whole cell, the face inside its padding: the mark fills the cell around the face.
      const LONG left = kEdge + kCell * (static_cast<LONG>(i) % kColumns);
      const LONG top = kEdge + kCell * (static_cast<LONG>(i) / kColumns);
      cell->SetWindowPos(left, top, left + kCell, top + kCell);
      QueryAs<ILWElement>(cell.get())->SetAttribute(u"padding", kCellPadding);
      popup_->AddChild(QueryAs<ILWElement>(cell.get()).get());
      QueryAs<ILWControlEvents>(cell.get())->AdviseEvent(ToId(ControlEvent::kClick), clicks_.get());
      cells_.push_back(cell);
    }
    return true;
  }
  // An index past the end is cut to the last cell. The empty check has to come first, because
  // size() - 1 would wrap around.
  void Mark(size_t index) {
    if (cells_.empty()) return;
    marked_ = std::min(index, cells_.size() - 1);
    for (size_t i = 0; i < cells_.size(); ++i) cells_[i]->SetBackgroundColor(i == marked_ ? kMarkColor : 0);
  }
  // Keys not listed here leave handled untouched. Enter and Space go through OnCellClick with the
  // marked cell, so keyboard and mouse picks report in the same way.
  HRESULT OnKey(LWEvent* event, BOOL* handled) {
    if (!event || event->id != FrameEvent::kKeyDown || cells_.empty()) return S_OK;
    const LONG count = static_cast<LONG>(cells_.size());
    const LONG at = static_cast<LONG>(marked_);
    LONG to = at;
    switch (event->x) {
      case kVkLeft:
        to = at - 1;
        break;
      case kVkRight:
        to = at + 1;
        break;
      case kVkUp:
        to = at - kColumns;
        break;
      case kVkDown:
        to = at + kColumns;
        break;
      case kVkReturn:
      case kVkSpace:
        if (handled) *handled = TRUE;
        OnCellClick(QueryAs<ILWElement>(cells_[marked_].get()).get());
        return S_OK;
      case kVkEscape:
        if (handled) *handled = TRUE;
        Hide();
        return S_OK;
      default:
        return S_OK;
    }
    // An arrow counts as handled even when the mark cannot move. With 20 faces, Down from 15 would
    // give 22, so the mark stays. Left and Right run on across rows: Left from 7 goes to 6, the
    // end of the row above.
    if (handled) *handled = TRUE;
    if (to >= 0 && to < count) Mark(static_cast<size_t>(to));
    return S_OK;
  }
  HRESULT OnCellClick(ILWElement* cell) {
    std::u16string id;
    if (cell) cell->GetName(&id);
    // Hiding the grid or running the callback may drop the last outside reference to the picker;
    // this one keeps it alive until the method returns.
    ComPtr<IUnknown> hold(Identity());
    Hide();
    if (!chosen_ || id.empty()) return S_OK;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(FacePickerKey::kFaceType, kHostFaces);
    record->Set(FacePickerKey::kId, id);
    // A local reference, because the callback may call ShowAt again and replace chosen_ while it
    // is still running.
    ComPtr<IMVCallbackKey> chosen = chosen_;
    chosen->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
    return S_OK;
  }

  ComPtr<IFaceService> faces_;
  ComPtr<ILWPopupWindow> popup_;
  std::vector<ComPtr<ILWImageStatic>> cells_;
  size_t marked_ = 0;
  ComPtr<IMVCallbackKey> chosen_;
  ComPtr<ILWFrameListener> keys_ = lw::MakeFrameRelay(
      [this](ILWElement*, LWEvent* event, BOOL* handled, LRESULT*) { return OnKey(event, handled); });
  ComPtr<ILWControlEventListener> clicks_ =
      lw::MakeControlEventRelay([this](DWORD, ILWElement* sender, IMVData*) { return OnCellClick(sender); });
};

}  // namespace

// The reference from Make ends with this statement, so the picker lives on only through the
// interface QueryInterface hands out. If the interface is refused, the picker is released.
HRESULT CreateFacePicker(ComPtr<IFaceService> faces, REFIID iid, void** out) {
  return com::Make<CFacePicker>(std::move(faces))->QueryInterface(iid, out);
}

}  // namespace zimo
