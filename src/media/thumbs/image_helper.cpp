/*
 * Turns picture paths into cached thumbnails, judges whether a picture may be uploaded or edited,
 * remembers the folder of the last save and hands pictures to the host's viewer. LoadImageFile
 * returns the cached thumbnail if there is one; otherwise it decodes the picture and writes the
 * thumbnail through MakeImageThumbnail. JudgeImage fills the same cache from the picture it has
 * decoded for its checks. Paths occur in a plain form and in the rooted form that the FS calls
 * take, and the functions convert between the two.
 */
#include "media/api/image_helper.h"

#include <cstdlib>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "media/api/cx_host_file.h"
#include "media/api/image_names.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/skin.h"
#include "platform/os/clock.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/mv_file.h"
#include "platform/services/picture_viewer.h"
#include "platform/services/user_config_store.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr int kLogLevel = 3;
constexpr char16_t kThumbFolder[] = u"SkribImage\\";
constexpr char16_t kSmallMark[] = u"BW";
constexpr char16_t kPlainRoot[] = u"OSRoot:";
// A picture wider or taller than this share of the screen is not edited.
constexpr double kEditableScreenShare = 0.8;
constexpr UINT kErrorIcon = 0x10;
constexpr char16_t kOpenError[] = u"Image_Open_Error";
constexpr char16_t kOpenErrorTitle[] = u"Image_Open_Error_title";
// Where the folder of the last saved picture is kept.
constexpr char16_t kUserDataSection[] = u"Skrib";
constexpr char16_t kUserDataRecord[] = u"ImageSave";
inline constexpr Key<std::u16string> kFavorImagePath{u"strFavorImagePath"};

CMVStringW SkinPicture(const char16_t* name, const char16_t* host_name, BOOL in_host) {
  return CMVStringW(GetResPathPrefix() + (in_host ? host_name : name));
}

class StepClock {
 public:
  // The first lap counts from construction. The subtraction is unsigned, so it survives the wrap
  // of the tick counter: from 0xFFFFFFF0 to 0x10 it gives 0x20, that is 32.
  DWORD Lap() {
    const DWORD now = GetTickCount();
    const DWORD spent = now - mark_;
    mark_ = now;
    return spent;
  }

 private:
  DWORD mark_ = GetTickCount();
};

bool DecodeFile(const CMVStringW& path, CxImage* image) {
  CxHostFile file(path, CxHostFile::kRead);
  return file.IsOpen() && image->Decode(&file, kCxFormatUnknown) && image->IsValid();
}

// The result is null when the store, the section or the record cannot be had, so callers test it
// before use.
ComPtr<IMVData> SaveRecord() {
  ComPtr<IUserConfigStore> store = Util::Core::GetService<IUserConfigStore>();
  ComPtr<IUserConfigSection> section;
  ComPtr<IMVData> record;
  if (store && SUCCEEDED(store->OpenSection(kUserDataSection, 0, 0, section.Put())) && section) {
    section->OpenRecord(kUserDataRecord, record.Put());
  }
  return record;
}

// The user's picture folder, else the desktop, else the home folder.
CMVStringW UserPictureFolder() {
  const char* home = std::getenv("HOME");
  const std::string base = home ? home : "/";
  // The empty last entry tests the base folder itself. The base is also the answer when none of
  // the three exists, and it is "/" when HOME is not set.
  for (const char* sub : {"/Pictures", "/Desktop", ""}) {
    const std::string folder = base + sub;
    const std::u16string wide(folder.begin(), folder.end());
    if (FS::IsDirectoryExist((kPlainRoot + wide).c_str())) return CMVStringW(wide);
  }
  return CMVStringW(std::u16string(base.begin(), base.end()));
}

void ShowOpenError() {
  Util::Skrib::MessageBoxExW(nullptr, LoadPluginString(kOpenError).c_str(), LoadPluginString(kOpenErrorTitle).c_str(),
                             kErrorIcon, nullptr, nullptr);
}

bool IsPictureFile(const CMVStringW& plain_path) {
  CxHostFile file(ToHostPath(plain_path), CxHostFile::kRead);
  std::vector<BYTE> head(16);
  const std::size_t got = file.Read(head.data(), 1, head.size());
  return CxImageFindFormat(head.data(), got) != kCxFormatUnknown;
}

}  // namespace

CMVStringW ImageRef(const CMVStringW& path) {
  if (!FS::IsFileSystemFile(path.c_str())) return path;
  return CMVStringW(FS::ConvertToPureFile(path.c_str()));
}

CMVStringW GetDefaultImagePath(BYTE, BOOL in_host) {
  return SkinPicture(u"\\Skrib\\image\\defaultimage.png", u"\\Skrib\\image\\defaultimage_inzimo.png", in_host);
}
CMVStringW GetForbiddenImagePath(BYTE, BOOL in_host) {
  return SkinPicture(u"\\Skrib\\image\\forbidden.png", u"\\Skrib\\image\\forbidden_inzimo.png", in_host);
}
CMVStringW GetUnlookImagePath(BYTE, BOOL in_host) {
  return SkinPicture(u"\\Skrib\\image\\unlook.png", u"\\Skrib\\image\\unlook_inzimo.png", in_host);
}

namespace SkribImageHelper {

// Answers more than its name says: 0 means that the picture can be edited, 2 that the file cannot
// be opened, and 1 that it has the gif suffix, does not decode or is too large for the screen. The
// suffix is tested first, so a missing .gif file gives 1 and not 2.
int IsGif(const CMVStringW& path) {
  CMVStringW suffix(Util::FS::GetFileSuffix(path.c_str()));
  if (suffix.MakeLower() == u"gif") return 1;
  CxHostFile file(ToHostPath(path), CxHostFile::kRead);
  if (!file.IsOpen()) return 2;
  CxImage image;
  if (!image.Decode(&file, kCxFormatUnknown) || !image.IsValid()) return 1;
  // The virtual screen's right and bottom edges, as wide as an editor could open.
  const RECT screen = Util::LW::GetVirtualScreen();
  const double w = image.GetWidth(), h = image.GetHeight();
  // With a right edge of 1920 the limit is 1536: a width of 1536 still passes, 1537 does not.
  if (w > kEditableScreenShare * screen.right || h > kEditableScreenShare * screen.bottom) return 1;
  return 0;
}

// The size is checked before the decoding, so an oversized file is never decoded. Exactly
// kMaxUploadBytes is still accepted.
UploadState JudgeImage(const CMVStringW& path) {
  CxHostFile file(ToHostPath(path), CxHostFile::kRead);
  if (!file.IsOpen()) return EUploadBadType;
  const INT64 size = file.Size();
  if (size > static_cast<INT64>(kMaxUploadBytes)) return EUploadTooLarge;
  if (size == 0) return EUploadEmpty;
  CxImage image;
  if (!image.Decode(&file, kCxFormatUnknown) || !image.IsValid()) return EUploadBadType;
  if (image.GetType() < kCxFormatBmp || image.GetType() > kCxFormatPng) return EUploadBadType;
  // The picture is already decoded, so its thumbnail is made now for a later LoadImageFile to
  // find. A failure here does not change the verdict. This has to stay after the checks, because
  // MakeImageThumbnail alters the image it is given.
  const CMVStringW thumb = GetThumbnailCachePath(path, FALSE);
  if (!FS::IsFileExist(thumb.c_str())) MakeImageThumbnail(thumb, &image, FALSE);
  return EUploadOK;
}

}  // namespace SkribImageHelper

CMVStringW GetThumbnailCachePath(const CMVStringW& path, BOOL small) {
  CMVStringW name = GetFileHashText(path);
  if (small) name += kSmallMark;
  return CMVStringW(FS::CombineQNC((GetPluginTempDir() + kThumbFolder).c_str(), name.c_str()));
}

// Crops and shrinks the caller's picture in place, so the caller no longer has the original
// afterwards, even if the saving fails.
BOOL MakeImageThumbnail(const CMVStringW& save_path, CxImage* picture, BOOL small) {
  if (!picture || !picture->IsValid() || save_path.empty()) return FALSE;
  const LONG tw = small ? kSmallThumbWidth : kThumbBox, th = small ? kSmallThumbHeight : kThumbBox;
  StepClock clock;
  const LONG w = static_cast<LONG>(picture->GetWidth()), h = static_cast<LONG>(picture->GetHeight());
  // A picture with the target's proportions that also fits inside it is saved as it is. Cross
  // products compare the proportions without the rounding of a division.
  if (!(w * th == h * tw && w <= tw && h <= th)) {
    LONG left = 0, top = 0, right = w, bottom = h;
    // Too tall for the target: a centred band of the full width is kept. With a square target and
    // a picture of 100 by 300, top is 100 and bottom is 200, which leaves 100 by 100.
    if (th * w < tw * h) {
      top = (tw * h - th * w) / (2 * tw);
      bottom = (th * w + tw * h) / (2 * tw);
    } else {
      // Too wide, or in proportion but too large. In the second case both products are equal, so
      // left is 0, right is w and the crop keeps everything.
      left = (th * w - tw * h) / (2 * th);
      right = (th * w + tw * h) / (2 * th);
    }
    if (!picture->Crop(left, top, right, bottom)) return FALSE;
    SKLOG(kLogLevel, kTag, u"Crop Image's Time=%lu", clock.Lap());
    // Pictures are shrunk but never enlarged: one that is smaller than the target after the crop
    // keeps its size.
    if (static_cast<LONG>(picture->GetWidth()) > tw || static_cast<LONG>(picture->GetHeight()) > th) {
      if (!picture->Resample2(tw, th, kCxInterpolationBSpline, kCxOverflowRepeat)) return FALSE;
    }
    SKLOG(kLogLevel, kTag, u"ReSample Image's Time=%lu", clock.Lap());
  }
  ComPtr<IMVFile> out;
  if (FAILED(FS::CreateFileW(save_path.c_str(), kFileWrite | kFileCreate | kFileTruncate, out.Put())) || !out) {
    return FALSE;
  }
  CxMVFile file(out.get());
  // A thumbnail that was not wholly written must not be found later.
  if (!picture->Encode(&file, picture->GetType()) || FAILED(out->Close())) {
    // If Encode failed, the test above never reached its Close, so the file is closed here before
    // it is deleted.
    out->Close();
    FS::DeleteFileW(save_path.c_str());
    return FALSE;
  }
  SKLOG(kLogLevel, kTag, u"Save Image's Time=%lu", clock.Lap());
  return TRUE;
}

// Gives an empty path when the picture cannot be decoded or its thumbnail cannot be saved. The
// mere existence of the file counts as a hit, so MakeImageThumbnail must not leave a partial file
// behind.
CMVStringW LoadImageFile(const CMVStringW& path, BOOL small) {
  CMVStringW thumb = GetThumbnailCachePath(path, small);
  if (FS::IsFileExist(thumb.c_str())) return thumb;
  StepClock clock;
  CxImage image;
  if (!DecodeFile(ToHostPath(path), &image)) return {};
  SKLOG(kLogLevel, kTag, u"Load Image's Time=%lu", clock.Lap());
  return MakeImageThumbnail(thumb, &image, small) ? thumb : CMVStringW();
}

CMVStringW GetFavorImagePath() {
  std::u16string folder;
  if (ComPtr<IMVData> record = SaveRecord()) record->Get(kFavorImagePath, &folder);
  if (folder.empty() || !FS::IsDirectoryExist(FS::CombineQNC(kPlainRoot, folder.c_str()).c_str())) {
    return UserPictureFolder();
  }
  return CMVStringW(folder);
}

// Takes the plain path of a file, not of a folder. The root is added to find the parent and taken
// off again before storing, since GetFavorImagePath adds it itself when it checks the folder.
void SetFavorImagePath(const CMVStringW& file_path) {
  const std::u16string parent = Util::FS::GetParentFolder(FS::CombineQNC(kPlainRoot, file_path.c_str()).c_str());
  if (ComPtr<IMVData> record = SaveRecord()) {
    record->Set(kFavorImagePath, std::u16string(FS::ConvertToPureFile(parent.c_str())));
  }
}

void OpenLocalImageFile(const CMVStringW& path) {
  CMVStringW plain(FS::IsFileSystemFile(path.c_str()) ? FS::ConvertToPureFile(path.c_str()) : std::u16string(path));
  // The pictures that stand in for one that cannot be had are the skin's: the viewer shows their file.
  std::u16string skin_file;
  // A plain path that already leads to a picture wins; the skin is asked only when that check
  // fails.
  if (!FS::IsFileSystemFile(path.c_str()) && !IsPictureFile(plain) && Util::LW::ResolveSkinFile(path, &skin_file)) {
    plain = skin_file;
  }
  ComPtr<IHostPictureViewer> viewer = Util::Core::GetService<IHostPictureViewer>();
  if (!viewer) return;
  if (IsPictureFile(plain)) {
    viewer->OpenFile(CMVBSTR(plain), 0);
  } else {
    ShowOpenError();
  }
}

namespace {

void OpenViewer(UINT64 msg_id, const DWORD* index) {
  ComPtr<IHostPictureViewer> viewer = Util::Core::GetService<IHostPictureViewer>();
  if (!viewer) {
    ShowOpenError();
    return;
  }
  ComPtr<IMVData> what = Util::Data::CreateMVData();
  what->Set(kViewerMsgId, msg_id);
  // Without an index the key is left out instead of being set to 0, so "no picture named" stays
  // distinct from picture 0.
  if (index) what->Set(kViewerPictureIndex, static_cast<INT>(*index));
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->Set(kViewerInit, what);
  init->Set(kViewerNoLoadGif, false);
  init->Set(kViewerLoadingType, kViewerLoadMsgPictures);
  viewer->OpenWithData(init.get());
}

}  // namespace

void ShowImageViewerByMsgId(UINT64 msg_id) { OpenViewer(msg_id, nullptr); }
void ShowImageViewerByMsgId(UINT64 msg_id, DWORD picture_index) { OpenViewer(msg_id, &picture_index); }
