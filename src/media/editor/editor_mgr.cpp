// Opens and closes the one editor window pair, for the plug-in's own callers and,
// as a service, for the host's windows.

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_editor.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/os/file_roots.h"

namespace {

// A picture wider or higher than this is not opened: it would not be decoded whole for an edit.
constexpr DWORD kMaxEditSide = 4096;

// Why a picture cannot be edited; null when it can. The size is read from the file's head before any
// pixel is decoded.
const char16_t* RefusalOf(const CMVStringW& path) {
  // The tests run from cheap to costly, and the first that fails names the text shown to the user.
  std::vector<BYTE> bytes;
  {
    CxHostFile file(path, CxHostFile::kRead);
    if (!file.IsOpen()) return u"Skrib_ImageEdit_CannotOpen";
    if (!file.ReadAll(&bytes) || bytes.empty()) return u"Skrib_ImageEdit_Empty";
  }
  DWORD w = 0, h = 0;
  if (!CxImageFindSize(bytes.data(), bytes.size(), &w, &h)) return u"Skrib_ImageEdit_NotPicture";
  // Either side alone is enough to refuse: 4096 by 4096 passes, 4097 by 10 does not.
  if (w > kMaxEditSide || h > kMaxEditSide) return u"Skrib_ImageEdit_TooLarge";
  CxImage picture;
  // A readable head does not prove the pixels are whole, so the picture is decoded once here and
  // the result thrown away.
  if (!picture.Decode(bytes.data(), bytes.size(), kCxFormatUnknown) || !picture.IsValid()) {
    return u"Skrib_ImageEdit_Broken";
  }
  return nullptr;
}

}  // namespace

CSKImageEditState& CSKImageEditState::GetInstance() {
  static CSKImageEditState state;
  return state;
}

CImageUploadEditerMgr& CImageUploadEditerMgr::GetInstance() {
  static CImageUploadEditerMgr mgr;
  return mgr;
}

// Reuses the window pair if it exists and points it at the new picture and key. A refused picture
// is answered here with CALLBACK_RESULT_FAILED, so a caller that gets FALSE for a non-null key has
// already had its callback.
BOOL CImageUploadEditerMgr::Open(const CMVStringW& path, IMVCallbackKey* key, DWORD cookie) {
  if (!key) return FALSE;
  if (const char16_t* refusal = RefusalOf(path)) {
    Util::Skrib::MessageBoxW(nullptr, LoadPluginString(refusal), LoadPluginString(u"Skrib_ImageEdit_Title"),
                             kMbOk | kMbIconWarning);
    // Holds a reference so the key outlives its own callback.
    ComPtr<IMVCallbackKey> hold(key);
    hold->OnCallback(CALLBACK_RESULT_FAILED, cookie, Util::Data::CreateMVData().get());
    return FALSE;
  }
  path_ = path;
  if (!editor_ && !bar_) {
    bar_ = Util::LW::Create<ISKImageEditerMenuBar>(CLSID_SKImageEditerMenuBar);
    editor_ = Util::LW::Create<IImageUploadEditer>(CLSID_ImageUploadEditer);
    // A window that fails to create is dropped at once, so the linking below runs only when both
    // exist.
    if (bar_ && FAILED(bar_->OnCreate(nullptr, nullptr))) bar_ = nullptr;
    if (editor_ && FAILED(editor_->OnCreate(nullptr, nullptr))) editor_ = nullptr;
  }
  CSKImageEditState::GetInstance().Reset();
  if (bar_) bar_->SetCallback(key, cookie, path);
  if (editor_ && bar_) {
    // A path that already belongs to the file system is turned into its pure form for the editor,
    // while the bar gets the path as the caller gave it.
    const CMVStringW file = FS::IsFileSystemFile(path.c_str()) ? CMVStringW(FS::ConvertToPureFile(path.c_str())) : path;
    editor_->SetImagePath(file);
    editor_->SetMenuBar(bar_.get());
    bar_->SetEditer(editor_.get());
    // Shown after the two are linked, because the editor's ShowWindow places the bar it was given.
    bar_->ShowWindow(kShowNormal);
    editor_->ShowWindow(kShowNormal);
    // Raised again last, so that the editor shown just before does not cover it.
    bar_->SetBarTopMost(TRUE);
  }
  return TRUE;
}

// Both members are emptied before their windows are closed, so a nested call to Close finds
// nothing left to do.
void CImageUploadEditerMgr::Close() {
  if (ComPtr<IImageUploadEditer> editor = std::move(editor_)) editor->CloseEditer();
  if (ComPtr<ISKImageEditerMenuBar> bar = std::move(bar_)) bar->CloseBar();
}

namespace SkribImageHelper {

void OpenLocalImageForEdit(const CMVStringW& path, IMVCallbackKey* key, DWORD cookie) {
  if (key) CImageUploadEditerMgr::GetInstance().Open(path, key, cookie);
}

void CloseImageEditer() { CImageUploadEditerMgr::GetInstance().Close(); }

}  // namespace SkribImageHelper

class CSkribImageEditService final : public Service<ISkribImageEditService> {
 public:
  static constexpr CLSID kClsid = "8E2D47B3-6A15-4C9F-B0D8-5F3A21C7E964"_guid;

  HRESULT OnExit() override {
    // The windows are closed along with the service, so they do not outlast it.
    SkribImageHelper::CloseImageEditer();
    return S_OK;
  }
  HRESULT OpenLocalImageForEdit(BSTR path, IMVCallbackKey* key, DWORD cookie) override {
    // A missing key gives E_INVALIDARG; a refused picture gives E_FAIL after the key has been
    // called.
    if (!key) return E_INVALIDARG;
    return CImageUploadEditerMgr::GetInstance().Open(CMVStringW(CMVBSTR(path).Str()), key, cookie) ? S_OK : E_FAIL;
  }
  HRESULT CloseImageEditer() override {
    SkribImageHelper::CloseImageEditer();
    return S_OK;
  }
};

SKRIB_OBJECT_ENTRY(CSkribImageEditService);
