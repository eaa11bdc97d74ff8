#include "core/api/object_entry.h"
#include "media/api/image_helper.h"
#include "media/api/image_preview_container.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kUnitLayout[] = u"Skrib\\SkribImage.xml|ImagePreviewUnit";
constexpr char16_t kHomeUnitLayout[] = u"Skrib\\SkribImage.xml|HomeEmbedImagePreviewUnit";
constexpr LONG kFrameSpace = 4;
constexpr int kDefaultSide = 60;

struct UnitLook {
  const char16_t* shadow;
  const char16_t* cover;  // from the plug-in's skin unless it names the host's
  const char16_t* hover;
};
// By unit type.
constexpr UnitLook kLooks[] = {
    {u"\\Skrib\\image\\image_shadow40.png", u"\\Skrib\\image\\HeadCover.gft", u"\\Skrib\\image\\ImageMouseOver40.gft"},
    {u"\\Skrib\\image\\image_shadow30.png", u"\\Skrib\\image\\HeadCover.gft", u"\\Skrib\\image\\ImageMouseOver30.gft"},
    {u"\\Skrib\\image\\image_shadow60.png", u"\\Skrib\\image\\ImageTop60.png.gft",
     u"\\Skrib\\image\\ImageMouseOver60.png"},
    {u"\\Skrib\\video\\shadow80_60.png", u"\\Skrib\\image\\ImageTop60.png.gft",
     u"\\Skrib\\image\\ImageMouseOver60.png"},
};

constexpr char16_t kDeleteIcon[] = u"Skrib\\image\\image_close.png";
constexpr char16_t kDeleteIconHot[] = u"Skrib\\image\\image_close_mouseover.png";
constexpr char16_t kEditIcon[] = u"Skrib\\image\\image_pen.png";
constexpr char16_t kEditIconHot[] = u"Skrib\\image\\image_pen_mouseover.png";

bool IsMessageRow(DWORD type) { return type == EPREVIEWUNIT_MSG || type == EPREVIEWUNIT_MSGWIDTH; }

bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<ILWElement> x = QueryAs<ILWElement>(a), y = QueryAs<ILWElement>(b);
  return x && y && x.get() == y.get();
}

}  // namespace

CMVStringW GetSysResMiscPath() { return u"sysres:Misc\\"; }

class CSkribImagePreviewUnit final : public lw::CLWControlImpl<ISkribImagePreviewUnit> {
 public:
  using Base = lw::CLWControlImpl<ISkribImagePreviewUnit>;
  static constexpr CLSID kClsid = CLSID_SkribImagePreviewUnit;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent || !init) return E_INVALIDARG;
    record_ = init;
    const DWORD type = init->Value(kUnitType);
    const char16_t* layout = type == EPREVIEWUNIT_HOMEEMBED ? kHomeUnitLayout : kUnitLayout;
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + layout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"ImagePreviewUnitFrame", &frame_) || !lw::FindChildControl(self, u"Templet", &hover_) ||
        !lw::FindChildAs(self, u"ImageUploading", &uploading_) ||
        !lw::FindChildAs(self, u"ImageDownloading", &downloading_) ||
        !lw::FindChildControl(self, u"DeleteIcon", &delete_) || !lw::FindChildAs(self, u"DeleteBkg", &delete_bkg_) ||
        !lw::FindChildControl(self, u"EditIcon", &edit_) || !lw::FindChildAs(self, u"EditBkg", &edit_bkg_) ||
        !lw::FindChildControl(self, u"UnitPicture", &picture_) || !lw::FindChildControl(self, u"UnitCover", &cover_)) {
      return E_FAIL;
    }
    id_ = init->Value(kUnitId);
    type_ = init->Value(kUnitType);
    width_ = init->Value(kUnitWidth, INT{kDefaultSide});
    height_ = init->Value(kUnitHeight, INT{kDefaultSide});
    SetSize(width_ + kFrameSpace, height_ + kFrameSpace);
    std::u16string path;
    if (init->Get(kUnitImagePath, &path)) {
      path_ = path;
      ShowPicture(IsMessageRow(type_) ? path_ : LoadImageFile(path_, FALSE));
    }
    editable_ = SkribImageHelper::IsGif(path_) == 0;
    init->Get(kUnitImageUrl, &url_);
    if (type_ < std::size(kLooks)) {
      const UnitLook& look = kLooks[type_];
      frame_->SetBackgroundImage(GetResPathPrefix() + look.shadow);
      cover_->SetImage(GetResPathPrefix() + look.cover);
      hover_->SetImage(GetResPathPrefix() + look.hover);
    }
    ShowButtons(false);
    hover_->SetHidden(TRUE);
    return S_OK;
  }

  HRESULT SetImagePath(BSTR path) override {
    if (SysStringLen(path) == 0) return E_FAIL;
    path_ = CMVBSTR(path).Str();
    if (record_) record_->Set(kUnitImagePath, std::u16string(path_));
    ShowPicture(LoadImageFile(path_, type_ == EPREVIEWUNIT_MSGWIDTH));
    Invalidate(FALSE);
    return S_OK;
  }
  HRESULT GetImagePath(BSTR* path) override {
    if (!path || path_.empty()) return E_FAIL;
    *path = SysAllocString(path_.c_str());
    return S_OK;
  }
  HRESULT SetImageUrl(BSTR url) override {
    if (SysStringLen(url) == 0) return E_FAIL;
    url_ = CMVBSTR(url).Str();
    if (record_) record_->Set(kUnitImageUrl, url_);
    return S_OK;
  }
  HRESULT GetImageUrl(BSTR* url) override {
    if (!url || url_.empty()) return E_FAIL;
    *url = SysAllocString(url_.c_str());
    return S_OK;
  }
  HRESULT GetUnitId(DWORD* id) override {
    if (!id) return E_FAIL;
    *id = id_;
    return S_OK;
  }
  HRESULT ShowUploading(BOOL show) override {
    if (uploading_) uploading_->SetHidden(!show);
    return S_OK;
  }
  HRESULT ShowDownloading(BOOL show) override {
    if (downloading_) downloading_->SetHidden(!show);
    return S_OK;
  }
  HRESULT SetImageTip(BSTR tip) override {
    if (!hover_) return E_FAIL;
    return hover_->SetToolTip(CMVBSTR(tip).View());
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event || !sender || !hover_) return Base::OnEvent(sender, event, handled, result);
    switch (event->id) {
      case FrameEvent::kMouseEnter:
        HoverOn(sender);
        RaiseEvent(kUnitEnter, record_.get());
        break;
      case FrameEvent::kMouseLeave:
        HoverOff(sender);
        RaiseEvent(kUnitLeave, record_.get());
        break;
      case FrameEvent::kClick: {
        ComPtr<CSkribImagePreviewUnit> hold(this);
        if (Same(sender, delete_.get())) {
          RaiseEvent(kUnitDelete, record_.get());
        } else {
          RaiseEvent(kUnitClick, record_.get());
          if (editable_) RaiseEvent(kUnitEdit, record_.get());
        }
        return Base::OnEvent(sender, event, handled, result);
      }
      case FrameEvent::kRightClick:
        RaiseEvent(kUnitRightClick, record_.get());
        break;
      default:
        return Base::OnEvent(sender, event, handled, result);
    }
    if (handled) *handled = TRUE;
    return S_OK;
  }

 private:
  void ShowPicture(const CMVStringW& path) {
    if (picture_) picture_->SetImage(ImageRef(path));
  }
  void ShowButtons(bool show) {
    delete_->SetHidden(!show);
    delete_bkg_->SetHidden(!show);
    edit_->SetHidden(!(show && editable_));
    edit_bkg_->SetHidden(!(show && editable_));
  }
  void HoverOn(ILWElement* sender) {
    hover_->SetHidden(FALSE);
    if (IsMessageRow(type_)) {
      hover_->SetCursor(u"hand");
      return;
    }
    if (Same(sender, delete_.get())) delete_->SetImage(GetResPathPrefix() + kDeleteIconHot);
    if (editable_ && Same(sender, edit_.get())) edit_->SetImage(GetResPathPrefix() + kEditIconHot);
    ShowButtons(true);
  }
  void HoverOff(ILWElement* sender) {
    hover_->SetHidden(TRUE);
    if (IsMessageRow(type_)) {
      hover_->SetCursor(u"arrow");
      return;
    }
    if (Same(sender, delete_.get())) delete_->SetImage(GetResPathPrefix() + kDeleteIcon);
    if (editable_ && Same(sender, edit_.get())) edit_->SetImage(GetResPathPrefix() + kEditIcon);
    ShowButtons(false);
  }

  ComPtr<IMVData> record_;
  ComPtr<ILWFrame> frame_;
  ComPtr<ILWImageStatic> hover_, delete_, edit_, picture_, cover_;
  ComPtr<ILWFrame> delete_bkg_, edit_bkg_, uploading_, downloading_;
  CMVStringW path_;
  std::u16string url_;
  DWORD id_ = 0;
  bool editable_ = false;
  DWORD type_ = EPREVIEWUNIT_UPLOAD;
  int width_ = kDefaultSide, height_ = kDefaultSide;
};

SKRIB_OBJECT_ENTRY(CSkribImagePreviewUnit);
SKRIB_LW_CLASS(CSkribImagePreviewUnit, u"SkribImagePreviewUnit");
