/*
 * Names the fixed skin pictures and makes the cached previews of local ones.
 * GetLocalMiniPicPreview derives the preview's path from the picture's content and returns it at
 * once if that file exists; otherwise it decodes the picture and has CreateLocalMiniPicPreview
 * crop, reduce and write it. The existence of the file is the whole cache test.
 */
#include "core/video/api/video_pictures.h"

#include "core/api/core.h"
#include "core/api/log.h"
#include "platform/imaging/cx_file.h"
#include "platform/imaging/cx_image.h"
#include "platform/os/clock.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/os/mv_file.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr int kLogLevel = 3;
constexpr char16_t kPreviewFolder[] = u"SkribVideo\\";
constexpr char16_t kPlainRoot[] = u"OSRoot:";

CMVStringW SkinPicture(const char16_t* path) { return CMVStringW(GetPluginName() + u"res:" + path); }

// Milliseconds since the last mark, and a new mark.
class StepClock {
 public:
  DWORD Lap() {
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 0x20, or 32 ms.
    const DWORD spent = now - mark_;
    mark_ = now;
    return spent;
  }

 private:
  DWORD mark_ = GetTickCount();
};

}  // namespace

namespace SKVideo::API {

CMVStringW GetDefaultVideoPicPath() { return SkinPicture(u"\\Skrib\\video\\videoThumbnailBack.png"); }
CMVStringW GetDefaultMiniPicPath() { return SkinPicture(u"\\Skrib\\image\\defaultimage.png"); }
CMVStringW GetFailedVideoPicPath() { return SkinPicture(u"\\Skrib\\video\\SKVideoLoadFailed.png"); }
CMVStringW GetUnlookMiniPic120Path() { return SkinPicture(u"\\Skrib\\video\\unlook120_90.png"); }

CMVStringW GetLocalMiniPicPreviewPath(CMVStringW path) {
  std::u16string plain = path;
  // A file-system path is converted first because the root prefix is put in front of the result
  // before hashing.
  if (FS::IsFileSystemFile(path.c_str())) plain = FS::ConvertToPureFile(path.c_str());
  const std::u16string name = Util::FS::GetFileHashHex((kPlainRoot + plain).c_str());
  // Without a content hash every picture would share one name, and one picture.
  if (name.empty()) return {};
  const std::u16string folder = GetPluginTempDir() + kPreviewFolder;
  return CMVStringW(FS::CombineQNC(folder.c_str(), name.c_str()));
}

int CreateLocalMiniPicPreview(CMVStringW preview_path, CxImage* image) {
  if (!image || !image->IsValid() || preview_path.empty()) return 0;
  StepClock clock;
  const LONG w = static_cast<LONG>(image->GetWidth()), h = static_cast<LONG>(image->GetHeight());
  // Only a square of at most 120 skips this block. A 100 by 80 picture is cropped to 80 by 80 and
  // then not resampled, so small pictures are never enlarged.
  if (!(w == h && static_cast<DWORD>(w) <= kMiniPicSide)) {
    // The arguments are left, top, right and bottom. A 640 by 360 picture keeps columns 140 to
    // 500, which is 360 wide. The sum and the difference of the sides are both odd or both even,
    // so the halves round alike: 101 by 200 keeps rows 49 to 150, exactly 101. A square keeps its
    // full area.
    const bool cropped =
        w < h ? image->Crop(0, (h - w) / 2, w, (h + w) / 2) : image->Crop((w - h) / 2, 0, (w + h) / 2, h);
    if (!cropped) return 0;
    SKLOG(kLogLevel, kTag, u"Crop Image's Time=%lu", clock.Lap());
    // After the crop both sides are equal, so a fixed 120 by 120 target does not distort the
    // picture.
    if (image->GetWidth() > kMiniPicSide || image->GetHeight() > kMiniPicSide) {
      if (!image->Resample2(kMiniPicSide, kMiniPicSide, kCxInterpolationBSpline, kCxOverflowRepeat)) return 0;
    }
    SKLOG(kLogLevel, kTag, u"ReSample Image's Time=%lu", clock.Lap());
  }
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(preview_path.c_str(), kFileWrite | kFileCreate | kFileTruncate, file.Put())) || !file) {
    return 0;
  }
  CxMVFile out(file.get());
  if (!image->Encode(&out, image->GetType())) {
    // A preview that was not fully written must not be found as a good one later.
    file->Close();
    // The file is closed before this because an open handle can block the deletion.
    FS::DeleteFileW(preview_path.c_str());
    return 0;
  }
  if (FAILED(file->Close())) return 0;
  SKLOG(kLogLevel, kTag, u"Save Image's Time=%lu", clock.Lap());
  return 1;
}

CMVStringW GetLocalMiniPicPreview(CMVStringW path) {
  CMVStringW preview = GetLocalMiniPicPreviewPath(path);
  if (preview.empty()) return {};
  // The content hash is computed on every call; a hit saves the decoding, resizing and writing.
  if (FS::IsFileExist(preview.c_str())) return preview;
  ComPtr<IMVFile> file;
  if (FAILED(FS::CreateFileW(path.c_str(), kFileRead, file.Put())) || !file) return {};
  StepClock clock;
  CxMVFile in(file.get());
  CxImage image;
  // With the unknown format the decoder works out the type from the data, not from the file's
  // extension.
  if (!image.Decode(&in, kCxFormatUnknown) || !image.IsValid()) return {};
  SKLOG(kLogLevel, kTag, u"Load Image's Time=%lu", clock.Lap());
  if (!CreateLocalMiniPicPreview(preview, &image)) return {};
  return preview;
}

}  // namespace SKVideo::API
