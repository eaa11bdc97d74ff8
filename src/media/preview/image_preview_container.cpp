#include <vector>

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "media/api/image_preview_container.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

struct RowKind {
  const char16_t* layout;
  int width, height;
};
// By container type.
constexpr RowKind kRows[] = {
    {u"Skrib\\SkribImage.xml|UploadImagePreivewStackPanel", 30, 30},
    {u"Skrib\\SkribImage.xml|UploadImagePreivewStackPanel", 30, 30},
    {u"Skrib\\SkribImage.xml|MsgImagePreivewStackPanel", 60, 60},
    {u"Skrib\\SkribImage.xml|MsgImageWidthPreivewStackPanel", 80, 60},
};

bool IsMessageRow(DWORD type) { return type == EPREVIEWUNIT_MSG || type == EPREVIEWUNIT_MSGWIDTH; }

}  // namespace

class CSkribImagePreviewContainer final : public lw::CLWControlImpl<ISkribImagePreviewContainer, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribImagePreviewContainer, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribImagePreviewContainer;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_FAIL;
    Base::OnCreate(parent, init);
    // Until an owner gives it room, the row is as large as its units.
    SetAutoWidth(TRUE);
    SetAutoHeight(TRUE);
    return S_OK;
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    if (!panel_) return E_FAIL;
    *out = SIZE{};
    if (units_.empty() || !units_.front()) return S_OK;
    const Cell cell = CellOf(units_.front().get());
    *out = SIZE{static_cast<LONG>(units_.size()) * cell.cx, cell.cy};
    return S_OK;
  }

  HRESULT SetContainerType(DWORD type) override {
    if (type >= std::size(kRows)) return E_FAIL;
    type_ = type;
    if (!panel_) {
      ILWElement* made = nullptr;
      if (SUCCEEDED(CreateLWElementByXtml(GetXtmlPathPrefix() + kRows[type].layout, &made, SelfFrame(), u"", 0))) {
        ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
        panel_ = root.As<ILWPanel>();
      }
    }
    return S_OK;
  }

  HRESULT AddUnit(BSTR path, BSTR url) override {
    if (SysStringLen(path) == 0) return E_FAIL;
    ComPtr<ISkribImagePreviewUnit> unit;
    if (FAILED(Util::LW::CreateObject(CLSID_SkribImagePreviewUnit, ISkribImagePreviewUnit::kIid, unit.PutVoid())) ||
        !unit) {
      return S_OK;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUnitImagePath, CMVBSTR(path).Str());
    record->Set(kUnitImageUrl, CMVBSTR(url).Str());
    record->Set(kUnitId, next_id_);
    record->Set(kUnitType, type_);
    record->Set(kUnitWidth, INT{kRows[type_].width});
    record->Set(kUnitHeight, INT{kRows[type_].height});
    unit->OnCreate(panel_ ? static_cast<ILWElement*>(panel_.get()) : SelfFrame(), record.get());
    events_.Connect(unit.get(), kUnitDelete, &CSkribImagePreviewContainer::OnUnitDelete);
    events_.Connect(unit.get(), kUnitEdit, &CSkribImagePreviewContainer::OnUnitEdit);
    events_.Connect(unit.get(), kUnitRightClick, &CSkribImagePreviewContainer::OnUnitRightClick);
    events_.Connect(unit.get(), kUnitClick, &CSkribImagePreviewContainer::OnUnitClick);
    units_.push_back(unit);
    ++next_id_;
    LayoutUnits();
    return S_OK;
  }

  HRESULT GetUnitCount(DWORD* count) override {
    if (!count) return E_FAIL;
    *count = static_cast<DWORD>(units_.size());
    return S_OK;
  }
  HRESULT SetUnitImagePath(DWORD index, BSTR path) override {
    if (SysStringLen(path) == 0 || index >= units_.size()) return E_FAIL;
    units_[index]->SetImagePath(path);
    return S_OK;
  }
  HRESULT GetUnitImagePath(DWORD index, BSTR* path) override {
    if (!path || index >= units_.size()) return E_FAIL;
    units_[index]->GetImagePath(path);
    return S_OK;
  }
  HRESULT SetUnitImageUrl(DWORD index, BSTR url) override {
    if (SysStringLen(url) == 0 || index >= units_.size()) return E_FAIL;
    units_[index]->SetImageUrl(url);
    return S_OK;
  }
  HRESULT GetUnitImageUrl(DWORD index, BSTR* url) override {
    if (!url || index >= units_.size()) return E_FAIL;
    units_[index]->GetImageUrl(url);
    return S_OK;
  }
  HRESULT ShowUnitUploading(DWORD index, BOOL show) override {
    if (index >= units_.size()) return E_FAIL;
    units_[index]->ShowUploading(show);
    return S_OK;
  }
  HRESULT ShowUnitDownloading(DWORD index, BOOL show) override {
    if (index >= units_.size()) return E_FAIL;
    units_[index]->ShowDownloading(show);
    return S_OK;
  }

  HRESULT RemoveAllUnits() override {
    for (auto& unit : units_) Drop(unit.get());
    units_.clear();
    tip_ = FALSE;
    return S_OK;
  }

  HRESULT RemoveUnitAt(DWORD index) override {
    if (index >= units_.size()) return E_FAIL;
    ComPtr<ISkribImagePreviewUnit> unit = units_[index];
    CMVBSTR path;
    unit->GetImagePath(&path);
    Drop(unit.get());
    units_.erase(units_.begin() + index);
    if (!IsMessageRow(type_)) LayoutUnits();
    RaiseRemoved(path.Str());
    return S_OK;
  }

  HRESULT SetViewSrcImageTip(BOOL on) override {
    if (!IsMessageRow(type_) || (on != FALSE) == (tip_ != FALSE)) return E_FAIL;
    const CMVStringW tip = on ? LoadPluginString(u"Skrib_ImageSupport_ViewSrcImageTip") : CMVStringW();
    for (auto& unit : units_) {
      if (unit) unit->SetImageTip(CMVBSTR(tip));
    }
    tip_ = on;
    return S_OK;
  }

  HRESULT SetContainerRect(RECT rc) override {
    if (rc.right - rc.left == rect_.right - rect_.left) return S_OK;
    rect_ = rc;
    LayoutUnits();
    return S_OK;
  }

 private:
  void Drop(ISkribImagePreviewUnit* unit) {
    ComPtr<ILWFrame> parent;
    if (unit && SUCCEEDED(unit->GetParent(parent.Put())) && parent) parent->RemoveChild(unit);
  }

  void RaiseRemoved(const std::u16string& path) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUnitImagePath, path);
    RaiseEvent(kPreviewRemoved, record.get());
  }

  struct Cell {
    LONG cx, cy, left;
  };
  static Cell CellOf(ISkribImagePreviewUnit* unit) {
    SIZE size{};
    RECT margin{};
    unit->GetSize(&size);
    unit->GetMargin(&margin);
    return {margin.left + margin.right + size.cx, margin.top + margin.bottom + size.cy, margin.left};
  }

  void LayoutUnits() {
    if (units_.empty() || !units_.front()) return;
    RECT own{};
    GetMargin(&own);
    const Cell cell = CellOf(units_.front().get());
    const LONG cell_w = cell.cx, cell_h = cell.cy;
    const RECT margin{cell.left, 0, 0, 0};
    const LONG n = static_cast<LONG>(units_.size());
    const LONG available = (rect_.right - rect_.left) - own.right - own.left - margin.left;
    const LONG total = n * cell_w;
    // Before the owner gives it room, the row is one line.
    if (available >= total || rect_.right == rect_.left) {
      SetSize(total, cell_h);
      return;
    }
    if (cell_w < 1) return;
    const LONG per_row = available / cell_w;
    if (per_row < 1) return;
    const LONG rows = n / per_row + (n % per_row ? 1 : 0);
    SetSize(per_row * cell_w, rows * cell_h);
  }

  LONG IndexOf(DWORD id) const {
    for (std::size_t i = 0; i < units_.size(); ++i) {
      DWORD unit_id = 0;
      if (units_[i] && SUCCEEDED(units_[i]->GetUnitId(&unit_id)) && unit_id == id) return static_cast<LONG>(i);
    }
    return -1;
  }

  void OnUnitDelete(IMVData* record) {
    DWORD id = 0;
    std::u16string path;
    if (!record || !record->Get(kUnitId, &id) || !record->Get(kUnitImagePath, &path)) return;
    const LONG index = IndexOf(id);
    if (index < 0) return;
    ComPtr<ISkribImagePreviewUnit> unit = units_[index];
    Drop(unit.get());
    units_.erase(units_.begin() + index);
    if (!IsMessageRow(type_)) LayoutUnits();
    RaiseRemoved(path);
  }
  void OnUnitEdit(IMVData* record) {
    if (record) RaiseEvent(kPreviewEdit, record);
  }
  void RaiseAt(DWORD event, IMVData* record) {
    std::u16string path, url;
    DWORD id = 0;
    if (!record || !record->Get(kUnitImagePath, &path) || !record->Get(kUnitImageUrl, &url) ||
        !record->Get(kUnitId, &id)) {
      return;
    }
    const LONG index = IndexOf(id);
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kUnitImagePath, path);
    out->Set(kUnitImageUrl, url);
    out->Set(kUnitIndex, static_cast<DWORD>(index < 0 ? 0 : index));
    RaiseEvent(event, out.get());
  }
  void OnUnitClick(IMVData* record) {
    if (IsMessageRow(type_)) RaiseAt(kPreviewOpen, record);
  }
  void OnUnitRightClick(IMVData* record) { RaiseAt(kPreviewRightClick, record); }

  DWORD type_ = EPREVIEWUNIT_UPLOAD;
  ComPtr<ILWPanel> panel_;
  std::vector<ComPtr<ISkribImagePreviewUnit>> units_;
  CControlEventSink<CSkribImagePreviewContainer> events_{this};
  DWORD next_id_ = 0;
  BOOL tip_ = FALSE;
  RECT rect_{};
};

SKRIB_OBJECT_ENTRY(CSkribImagePreviewContainer);
SKRIB_LW_CLASS(CSkribImagePreviewContainer, u"SkribImagePreviewContainer");
