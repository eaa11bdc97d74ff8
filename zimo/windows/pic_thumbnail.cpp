/*
 * Shows a picture from a file cache keyed by its address and downloads it when the cache lacks it.
 * SetPicture only stores its values, so it has to be called before OnCreate, which applies them
 * and starts Fetch. A cached file shows at once; otherwise this object is the download's callback,
 * and OnTaskComplete shows the file.
 */
#include "zimo/windows/pic_thumbnail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/host_download_service.h"
#include "platform/services/mv_core.h"
#include "platform/services/pic_thumbnail.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\MiniCard.xml|PicThumbnail";

// substr clamps to the length, so a short or empty address simply compares unequal; Fetch then
// leaves the box without a picture.
bool IsWebAddress(std::u16string_view url) { return url.substr(0, 7) == u"http://" || url.substr(0, 8) == u"https://"; }

class CPicThumbnail final : public lw::CLWControlImpl<IHostPicThumbnail, IHostDownloadTaskCallback> {
 public:
  CPicThumbnail(IMVCore* core, std::string cache_dir) : core_(core), cache_dir_(std::move(cache_dir)) {}
  ~CPicThumbnail() override { events_.DisconnectAll(); }

  HRESULT SetPicture(std::u16string_view url, BOOL, std::u16string_view, std::u16string_view text, SIZE size) override {
    url_ = url;
    tip_ = text;
    size_ = size;
    return S_OK;
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"ThumbnailImage", &image_)) return E_FAIL;
    // Without a SetPicture call this is the default of 88 by 68.
    SetSize(size_.cx, size_.cy);
    image_->SetStretch(TRUE);
    QueryAs<ILWFrame>(image_.get())->SetToolTip(tip_);
    events_.Connect(image_.get(), ControlEvent::kClick, &CPicThumbnail::OnImageClick);
    Fetch();
    return S_OK;
  }

  // IHostDownloadTaskCallback: the picture is in the cache.
  HRESULT OnTaskCreated(UINT64) override { return S_OK; }
  HRESULT OnTaskStarted(UINT64) override { return S_OK; }
  HRESULT OnTaskProgress(UINT64, UINT64, UINT64) override { return S_OK; }
  HRESULT OnTaskComplete(UINT64, DWORD error) override {
    // On any other code the box stays as it is, and no new attempt is started.
    if (error == kDownloadOk) ShowCached();
    return S_OK;
  }
  HRESULT OnTaskRemoved(UINT64) override { return S_OK; }

 private:
  void Fetch() {
    if (!IsWebAddress(url_)) return;
    // The SHA-1 digest in hex gives a name of 40 characters whatever the address holds, so slashes
    // or query signs in it cannot disturb the path, and the same address finds the same file
    // again.
    const QByteArray digest =
        QCryptographicHash::hash(QString::fromStdU16String(url_).toUtf8(), QCryptographicHash::Sha1).toHex();
    file_ = cache_dir_ + "/" + digest.toStdString();
    if (QFile::exists(QString::fromStdString(file_))) {
      ShowCached();
      return;
    }
    ComPtr<IHostDownloadService> downloads;
    if (!core_ || FAILED(core_->QueryService(IHostDownloadService::kIid, downloads.PutVoid())) || !downloads) return;
    // The folder is made, with any missing parents, before the download that writes into it
    // starts.
    QDir().mkpath(QString::fromStdString(cache_dir_));
    ComPtr<IMVData> params = Util::Data::CreateMVData();
    params->Set(kDownloadUrl, url_);
    params->Set(kDownloadFileName, QString::fromStdString(file_).toStdU16String());
    UINT64 task = 0;
    downloads->StartDownloadEx(0, 0, params.get(), this, &task);
  }
  void ShowCached() {
    // The file is checked again because this also runs after a download, which reports only a
    // code.
    if (image_ && QFile::exists(QString::fromStdString(file_)))
      image_->SetImage(QString::fromStdString(file_).toStdU16String());
  }
  void OnImageClick(IMVData*) { RaiseEvent(kThumbnailClick, nullptr); }

  ComPtr<IMVCore> core_;
  const std::string cache_dir_;
  std::u16string url_, tip_;
  SIZE size_{88, 68};
  std::string file_;
  ComPtr<ILWImageStatic> image_;
  CControlEventSink<CPicThumbnail> events_{this};
};

}  // namespace

HRESULT CreatePicThumbnail(IMVCore* core, std::string cache_dir, REFIID iid, void** out) {
  // The temporary pointer lets go at the end of the statement, so the caller's reference from
  // QueryInterface is what keeps the object; an unsupported `iid` destroys it and returns the
  // error.
  return com::Make<CPicThumbnail>(core, std::move(cache_dir))->QueryInterface(iid, out);
}

}  // namespace zimo
