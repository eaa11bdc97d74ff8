#include "media/api/image_preview_container.h"

#include "core/api/object_entry.h"
#include "media/preview/preview_row.h"
#include "platform/lw/api/event_sinks.h"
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

class CSkribImagePreviewContainer final : public CPreviewRow<CSkribImagePreviewContainer, ISkribImagePreviewContainer,
                                                             ISkribImagePreviewUnit, lw::FwdCalcSize> {
 public:
  using Row =
      CPreviewRow<CSkribImagePreviewContainer, ISkribImagePreviewContainer, ISkribImagePreviewUnit, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribImagePreviewContainer;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(Row::OnCreate(parent, init))) return E_FAIL;
    // Until an owner gives it room, the row is as large as its units.
    SetAutoWidth(TRUE);
    SetAutoHeight(TRUE);
    return S_OK;
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    if (!panel_) return E_FAIL;
    *out = SIZE{};
    if (units_.empty()) return S_OK;
    const Cell cell = CellOf(units_.front().get());
    *out = SIZE{static_cast<LONG>(units_.size()) * cell.cx, cell.cy};
    return S_OK;
  }

  HRESULT AddUnit(BSTR path, BSTR url) override {
    if (SysStringLen(path) == 0) return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUnitImagePath, CMVBSTR(path).Str());
    record->Set(kUnitImageUrl, CMVBSTR(url).Str());
    ComPtr<ISkribImagePreviewUnit> unit = AppendUnit(record.get(), kRows[kind_].width, kRows[kind_].height);
    if (!unit) return S_OK;
    events_.Connect(unit.get(), kUnitEdit, &CSkribImagePreviewContainer::OnUnitEdit);
    events_.Connect(unit.get(), kUnitRightClick, &CSkribImagePreviewContainer::OnUnitRightClick);
    events_.Connect(unit.get(), kUnitClick, &CSkribImagePreviewContainer::OnUnitClick);
    LayoutUnits();
    return S_OK;
  }

  HRESULT SetUnitImagePath(DWORD index, BSTR path) override {
    return SetTextAt(index, &ISkribImagePreviewUnit::SetImagePath, path);
  }
  HRESULT GetUnitImagePath(DWORD index, BSTR* path) override {
    return GetAt(index, &ISkribImagePreviewUnit::GetImagePath, path);
  }
  HRESULT SetUnitImageUrl(DWORD index, BSTR url) override {
    return SetTextAt(index, &ISkribImagePreviewUnit::SetImageUrl, url);
  }
  HRESULT GetUnitImageUrl(DWORD index, BSTR* url) override {
    return GetAt(index, &ISkribImagePreviewUnit::GetImageUrl, url);
  }
  HRESULT ShowUnitUploading(DWORD index, BOOL show) override {
    return ForwardAt(index, &ISkribImagePreviewUnit::ShowUploading, show);
  }
  HRESULT ShowUnitDownloading(DWORD index, BOOL show) override {
    return ForwardAt(index, &ISkribImagePreviewUnit::ShowDownloading, show);
  }

  HRESULT SetViewSrcImageTip(BOOL on) override {
    if (!IsMessageRow(kind_)) return E_FAIL;
    return SetTip(on, u"Skrib_ImageSupport_ViewSrcImageTip", &ISkribImagePreviewUnit::SetImageTip);
  }

  HRESULT SetContainerRect(RECT rc) override {
    SetRoom(rc);
    return S_OK;
  }

 private:
  friend Row;
  static constexpr CLSID kUnitClsid = CLSID_SkribImagePreviewUnit;
  static constexpr auto kUnitIdOf = &ISkribImagePreviewUnit::GetUnitId;
  static constexpr DWORD kUnitDeleteEvent = kUnitDelete;
  static constexpr auto kRemovedText = &ISkribImagePreviewUnit::GetImagePath;
  static constexpr DWORD kRemovedEvent = kPreviewRemoved;
  static constexpr const Key<std::u16string>& kRemovedKey = kUnitImagePath;
  static constexpr bool kOneLineWithoutRoom = true;
  static const char16_t* RowLayout(DWORD type) { return type < std::size(kRows) ? kRows[type].layout : nullptr; }
  // Attachment rows close up after a removal; message rows keep their size.
  void AfterRemoval() {
    if (!IsMessageRow(kind_)) LayoutUnits();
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
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kUnitImagePath, path);
    out->Set(kUnitImageUrl, url);
    out->Set(kUnitIndex, FindUnitIndexById(id));
    RaiseEvent(event, out.get());
  }
  void OnUnitClick(IMVData* record) {
    if (IsMessageRow(kind_)) RaiseAt(kPreviewOpen, record);
  }
  void OnUnitRightClick(IMVData* record) { RaiseAt(kPreviewRightClick, record); }

  CControlEventSink<CSkribImagePreviewContainer> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribImagePreviewContainer);
SKRIB_LW_CLASS(CSkribImagePreviewContainer, u"SkribImagePreviewContainer");
