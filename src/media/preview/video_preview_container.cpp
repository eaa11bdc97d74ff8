#include <vector>

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/video/api/video_pictures.h"
#include "media/api/video_preview_container.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

struct RowKind {
  const char16_t* layout;
  int width, height;
  const char16_t* first_picture;  // under the plug-in's images; null: the failed-video picture
};
// By container kind.
constexpr RowKind kRows[] = {
    {u"Skrib\\SkribVideo.xml|UploadVideoPreivewStackPanel", 53, 40, u"\\Skrib\\video\\PreviewDefault53X40.png"},
    {u"Skrib\\SkribVideo.xml|UploadVideoPreivewStackPanel", 40, 30, u"\\Skrib\\video\\PreviewDefault40X30.png"},
    {u"Skrib\\SkribVideo.xml|MsgVideoPreivewStackPanel", 80, 60, nullptr},
};

using namespace VideoUnitKey;

}  // namespace

class CSkribVideoPreviewContainer final : public lw::CLWControlImpl<ISkribVideoPreviewContainer> {
 public:
  using Base = lw::CLWControlImpl<ISkribVideoPreviewContainer>;
  static constexpr CLSID kClsid = CLSID_SkribVideoPreviewContainer;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_FAIL;
    Base::OnCreate(parent, init);
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    units_.clear();
    panel_.Reset();
    return Base::Destroy();
  }

  HRESULT SetContainerType(DWORD kind) override {
    if (kind >= std::size(kRows)) return E_FAIL;
    kind_ = kind;
    if (!panel_) {
      ILWElement* made = nullptr;
      if (SUCCEEDED(CreateLWElementByXtml(GetXtmlPathPrefix() + kRows[kind].layout, &made, SelfFrame(), u"", 0))) {
        ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
        panel_ = root.As<ILWPanel>();
      }
    }
    return S_OK;
  }

  HRESULT AddVideoInfo(IMVData* video) override {
    if (!video) return E_FAIL;
    const RowKind& row = kRows[kind_];
    const std::u16string first = row.first_picture ? GetResPathPrefix() + row.first_picture
                                                   : std::u16string(SKVideo::API::GetFailedVideoPicPath());
    Add(video->Value(ParsedVideoKey::kTitle), first, video->Value(ParsedVideoKey::kMiniPicUrl),
        video->Value(ParsedVideoKey::kPlayerUrl), video->Value(ParsedVideoKey::kRealUrl), video);
    return S_OK;
  }

  HRESULT GetUnitVideoInfo(DWORD index, IMVData** out) override {
    if (!out || index >= units_.size()) return E_FAIL;
    units_[index]->GetVideoInfo(out);
    return S_OK;
  }

  HRESULT AddVideo(BSTR title, BSTR mini_pic_path, BSTR mini_pic_url, BSTR play_url, BSTR real_url) override {
    if (SysStringLen(mini_pic_path) == 0) return E_FAIL;
    Add(CMVBSTR(title).Str(), CMVBSTR(mini_pic_path).Str(), CMVBSTR(mini_pic_url).Str(), CMVBSTR(play_url).Str(),
        CMVBSTR(real_url).Str(), nullptr);
    return S_OK;
  }

  HRESULT GetUnitCount(DWORD* out) override {
    if (!out) return E_FAIL;
    *out = static_cast<DWORD>(units_.size());
    return S_OK;
  }
  HRESULT SetUnitMiniPicPath(DWORD index, BSTR path) override {
    if (SysStringLen(path) == 0 || index >= units_.size()) return E_FAIL;
    units_[index]->SetMiniPicPath(path);
    return S_OK;
  }
  HRESULT GetUnitMiniPicPath(DWORD index, BSTR* out) override {
    if (!out || index >= units_.size()) return E_FAIL;
    units_[index]->GetMiniPicPath(out);
    return S_OK;
  }
  HRESULT SetUnitMiniPicUrl(DWORD index, BSTR url) override {
    if (SysStringLen(url) == 0 || index >= units_.size()) return E_FAIL;
    units_[index]->SetMiniPicUrl(url);
    return S_OK;
  }
  HRESULT GetUnitMiniPicUrl(DWORD index, BSTR* out) override {
    if (!out || index >= units_.size()) return E_FAIL;
    units_[index]->GetMiniPicUrl(out);
    return S_OK;
  }
  HRESULT ShowUnitDownloading(DWORD index, BOOL show) override {
    if (index >= units_.size()) return E_FAIL;
    units_[index]->ShowDownloading(show);
    return S_OK;
  }
  HRESULT HideUnitPlayIcon(DWORD index, BOOL hide) override {
    if (index >= units_.size()) return E_FAIL;
    units_[index]->HidePlayIcon(hide);
    return S_OK;
  }

  HRESULT RemoveAllUnits() override {
    for (auto& unit : units_) Drop(unit.get());
    units_.clear();
    tip_ = FALSE;
    return S_OK;
  }

  HRESULT GetNextUnitId(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = next_id_;
    return S_OK;
  }

  HRESULT RemoveUnitAt(DWORD index) override {
    if (index >= units_.size()) return E_FAIL;
    ComPtr<ISkribVideoPreviewUnit> unit = units_[index];
    CMVBSTR url;
    unit->GetMiniPicUrl(&url);
    Drop(unit.get());
    units_.erase(units_.begin() + index);
    RaiseRemoved(url.Str());
    return S_OK;
  }

  HRESULT SetViewVideoTip(BOOL show) override {
    if ((show != FALSE) == (tip_ != FALSE)) return E_FAIL;
    const CMVStringW tip = show ? LoadPluginString(u"Skrib_Msg_ViewVideo_Tooltip") : CMVStringW();
    for (auto& unit : units_) unit->SetToolTip(CMVBSTR(tip));
    tip_ = show;
    return S_OK;
  }

  HRESULT SetContainerRect(LONG left, LONG top, LONG right, LONG bottom) override {
    if (right - left == rect_.right - rect_.left) return S_OK;
    rect_ = RECT{left, top, right, bottom};
    LayoutUnits();
    return S_OK;
  }

  HRESULT HasUnits(BOOL* out) override {
    if (!out) return E_FAIL;
    *out = units_.empty() ? FALSE : TRUE;
    return S_OK;
  }

 private:
  void Add(const std::u16string& title, const std::u16string& path, const std::u16string& url,
           const std::u16string& play, const std::u16string& real, IMVData* video) {
    ComPtr<ISkribVideoPreviewUnit> unit;
    if (FAILED(Util::LW::CreateObject(CLSID_SkribVideoPreviewUnit, ISkribVideoPreviewUnit::kIid, unit.PutVoid())) ||
        !unit) {
      return;
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return;
    const RowKind& row = kRows[kind_];
    record->Set(kTitle, title);
    record->Set(kMiniPicPath, path);
    record->Set(kMiniPicUrl, url);
    record->Set(kPlayUrl, play);
    record->Set(kRealUrl, real);
    record->Set(kUnitId, next_id_);
    record->Set(kUnitType, kind_);
    record->Set(kUnitWidth, INT{row.width});
    record->Set(kUnitHeight, INT{row.height});
    unit->OnCreate(panel_ ? static_cast<ILWElement*>(panel_.get()) : SelfFrame(), record.get());
    if (video) unit->SetVideoInfo(video);
    events_.Connect(unit.get(), kVideoUnitDelete, &CSkribVideoPreviewContainer::OnUnitDelete);
    events_.Connect(unit.get(), kVideoUnitRightClick, &CSkribVideoPreviewContainer::OnUnitRightClick);
    events_.Connect(unit.get(), kVideoUnitClick, &CSkribVideoPreviewContainer::OnUnitClick);
    units_.push_back(unit);
    ++next_id_;
    LayoutUnits();
  }

  void Drop(ISkribVideoPreviewUnit* unit) {
    ComPtr<ILWFrame> parent;
    if (unit && SUCCEEDED(unit->GetParent(parent.Put())) && parent) parent->RemoveChild(unit);
  }

  void RaiseRemoved(const std::u16string& url) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kMiniPicUrl, url);
    RaiseEvent(kVideoPreviewRemoved, record.get());
  }

  // The panel places the units; the container only takes the size of their lines.
  void LayoutUnits() {
    if (units_.empty()) return;
    SIZE size{};
    RECT margin{}, own{};
    units_.front()->GetSize(&size);
    units_.front()->GetMargin(&margin);
    GetMargin(&own);
    const LONG cell_w = margin.left + margin.right + size.cx;
    const LONG cell_h = margin.top + margin.bottom + size.cy;
    const LONG n = static_cast<LONG>(units_.size());
    const LONG available = (rect_.right - rect_.left) - own.right - own.left - margin.left;
    if (available >= n * cell_w) {
      SetSize(n * cell_w, cell_h);
      return;
    }
    if (cell_w <= 0) return;
    const LONG per_line = available / cell_w;
    if (per_line <= 0) return;
    const LONG lines = (n + per_line - 1) / per_line;
    SetSize(per_line * cell_w, lines * cell_h);
  }

  DWORD IndexOf(DWORD id) const {
    for (std::size_t i = 0; i < units_.size(); ++i) {
      DWORD unit_id = 0;
      if (SUCCEEDED(units_[i]->GetId(&unit_id)) && unit_id == id) return static_cast<DWORD>(i);
    }
    return 0;
  }

  void OnUnitDelete(IMVData* record) {
    DWORD id = 0;
    std::u16string url;
    if (!record || !record->Get(kUnitId, &id) || !record->Get(kMiniPicUrl, &url)) return;
    for (std::size_t i = 0; i < units_.size(); ++i) {
      DWORD unit_id = 0;
      if (FAILED(units_[i]->GetId(&unit_id)) || unit_id != id) continue;
      ComPtr<ISkribVideoPreviewUnit> unit = units_[i];
      Drop(unit.get());
      units_.erase(units_.begin() + static_cast<std::ptrdiff_t>(i));
      RaiseRemoved(url);
      return;
    }
  }

  void RaiseAt(DWORD event, IMVData* record) {
    std::u16string title, path, url, play, real;
    DWORD id = 0;
    if (!record || !record->Get(kTitle, &title) || !record->Get(kMiniPicPath, &path) ||
        !record->Get(kMiniPicUrl, &url) || !record->Get(kPlayUrl, &play) || !record->Get(kRealUrl, &real) ||
        !record->Get(kUnitId, &id)) {
      return;
    }
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    out->Set(kTitle, title);
    out->Set(kMiniPicPath, path);
    out->Set(kMiniPicUrl, url);
    out->Set(kPlayUrl, play);
    out->Set(kRealUrl, real);
    out->Set(kUnitIndex, IndexOf(id));
    RaiseEvent(event, out.get());
  }
  void OnUnitClick(IMVData* record) { RaiseAt(kVideoPreviewClick, record); }
  void OnUnitRightClick(IMVData* record) { RaiseAt(kVideoPreviewRightClick, record); }

  DWORD kind_ = EPREVIEWUNIT_MSG;
  ComPtr<ILWPanel> panel_;
  std::vector<ComPtr<ISkribVideoPreviewUnit>> units_;
  CControlEventSink<CSkribVideoPreviewContainer> events_{this};
  DWORD next_id_ = 0;
  BOOL tip_ = FALSE;
  RECT rect_{};
};

SKRIB_OBJECT_ENTRY(CSkribVideoPreviewContainer);
SKRIB_LW_CLASS(CSkribVideoPreviewContainer, u"SkribVideoPreviewContainer");
