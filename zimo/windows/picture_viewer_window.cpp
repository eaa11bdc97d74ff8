#include "zimo/windows/picture_viewer_window.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/file_roots.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"
#include "platform/services/picture_viewer.h"
#include "src/data/api/data_center.h"
#include "src/media/api/image_editor.h"
#include "src/media/api/image_mgr.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\PictureViewer.xml|PictureViewer";
constexpr LONG kLeft = 200, kTop = 120;
// How many messages with pictures the viewer asks for at a time.
constexpr DWORD kPageMsgs = 10;

inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
inline constexpr Key<std::u16string> kNick{u"strNick"};

// A picture of the skin stands in for a picture that cannot be had: it is no file of the user's.
bool IsSkinPicture(const std::u16string& file) {
  const QString skin = QDir(QString::fromStdU16String(Util::LW::GetSkinRoot())).canonicalPath();
  return !skin.isEmpty() && QFileInfo(QString::fromStdU16String(file)).canonicalFilePath().startsWith(skin + u'/');
}

// What a picture that cannot be had shows instead, as in the plug-in's own windows.
std::u16string CannotViewPicture() {
  const QString file =
      QDir(QString::fromStdU16String(Util::LW::GetSkinRoot())).filePath(QStringLiteral("Skrib/image/unlook.png"));
  return QFileInfo::exists(file) ? file.toStdU16String() : std::u16string();
}

// A picture of the plug-in's cache: its file name ("2000.jpg" for every large picture) is the cache's, not the user's.
bool IsCachedPicture(const std::u16string& file) {
  const QString cache =
      QDir(QString::fromStdU16String(FS::ConvertToPureFile(u"UserDataImage:Skrib\\"))).canonicalPath();
  return !cache.isEmpty() && QFileInfo(QString::fromStdU16String(file)).canonicalFilePath().startsWith(cache + u'/');
}

// A file is captioned with its name; the name of a stand-in or of a cached picture says nothing to the user.
std::u16string FileCaption(const std::u16string& file) {
  if (IsSkinPicture(file) || IsCachedPicture(file)) return u"Picture";
  return QFileInfo(QString::fromStdU16String(file)).fileName().toStdU16String();
}

class CPictureViewerWindow final
    : public com::Object<IHostPictureViewerWindow, ISKImageSourceCallback, ISkribImageDownloadEvt, IMVCallbackKey> {
 public:
  explicit CPictureViewerWindow(IMVCore* core) : core_(core) {}
  ~CPictureViewerWindow() override { Close(); }

  HRESULT ShowFile(BSTR path) override {
    const std::u16string file = CMVBSTR(path).Str();
    // The viewer reads the file itself: anything that is no picture is refused here.
    if (QImageReader(QString::fromStdU16String(file)).size().isEmpty()) return E_FAIL;
    if (!EnsureWindow()) return E_FAIL;
    shown_path_ = file;
    msg_id_ = 0;
    index_ = 0;
    count_ = 1;
    older_.clear();
    newer_.clear();
    prev_button_->Enable(FALSE);
    next_button_->Enable(FALSE);
    older_button_->Enable(FALSE);
    newer_button_->Enable(FALSE);
    picture_->SetImage(file);
    // Only the user's own picture can be edited, not the one that says the picture cannot be viewed.
    edit_button_->Enable(IsSkinPicture(file) ? FALSE : TRUE);
    SetCaption(FileCaption(file));
    window_->ShowWindow(kShowNormal);
    return S_OK;
  }

  // Previous and Next walk the pictures of the message shown, and stop at its first and its last; the older and
  // newer buttons go to the messages with pictures around it, which the plug-in finds page by page.
  HRESULT ShowMessage(IMVData* init) override {
    ComPtr<IMVData> what = init ? init->Value(kViewerInit) : nullptr;
    if (!what) return E_INVALIDARG;
    if (!EnsureWindow()) return E_FAIL;
    shown_path_.clear();
    msg_id_ = what->Value(kViewerMsgId);
    older_.clear();
    newer_.clear();
    ShowPictureAt(static_cast<DWORD>(std::max<INT>(0, what->Value(kViewerPictureIndex))));
    if (!source_) {
      if (ComPtr<IMVCore> core = Host::Core()) {
        core->CreateInstance(CLSID_SKImageSourceMgr, ISKImageSourceMgr::kIid, source_.PutVoid());
      }
    }
    if (source_) {
      source_->ClearMsgPool();
      source_->SetMsgTime(msg_id_, 0);
      source_->GetNextMsg(kPageMsgs, this, msg_id_);
    }
    window_->ShowWindow(kShowNormal);
    return S_OK;
  }

  HRESULT OnImageSource(LONG result, IMVData* record) override {
    ComPtr<IMVArray> ids = record ? record->Value(kSourceMsgIds) : nullptr;
    for (DWORD i = 0; result == CALLBACK_RESULT_SUCCEED && ids && i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id)) older_.push_back(id);
    }
    if (older_button_) older_button_->Enable(!older_.empty());
    return S_OK;
  }

  // The large picture of the shown message arrived.
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    if (size != SkribImage::DOWNLOAD_SIZE_2000 || CMVBSTR(url).Str() != waiting_url_) return S_OK;
    StopWaiting();
    // The cache names its files in host paths; the window shows plain files.
    ShowPicture(result == kImageDownloadOk ? FS::ConvertToPureFile(CMVBSTR(path).Str().c_str()) : CannotViewPicture());
    return S_OK;
  }

  // The end of an edit opened from the viewer: the edited copy is shown in its place.
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* record) override {
    std::u16string edited;
    if (result != CALLBACK_RESULT_SUCCEED || !record || !record->Get(kEditImagePath, &edited) || !window_) return S_OK;
    ShowPicture(edited);
    SetCaption(caption_text_ + u", edited");
    return S_OK;
  }

  HRESULT GetShown(BSTR* path, UINT64* msg_id, DWORD* index) override {
    if (!window_) return E_FAIL;
    if (path) *path = SysAllocString(shown_path_.c_str());
    if (msg_id) *msg_id = msg_id_;
    if (index) *index = index_;
    return S_OK;
  }

  HRESULT Close() override {
    StopWaiting();
    buttons_.DisconnectAll();
    if (ComPtr<ILWWindow> window = std::move(window_)) window->CloseWindow(FALSE);
    picture_.Reset();
    caption_.Reset();
    source_.Reset();
    prev_button_.Reset();
    next_button_.Reset();
    older_button_.Reset();
    newer_button_.Reset();
    close_button_.Reset();
    edit_button_.Reset();
    return S_OK;
  }

 private:
  void ShowPictureAt(DWORD index) {
    index_ = index;
    count_ = LoadMsgPicture();
    prev_button_->Enable(index_ > 0 ? TRUE : FALSE);
    next_button_->Enable(index_ + 1 < count_ ? TRUE : FALSE);
    older_button_->Enable(!older_.empty());
    newer_button_->Enable(!newer_.empty());
  }

  // The message's picture at the index, from the plug-in's store of messages and
  // its picture cache; a picture that is not cached yet shows once it is downloaded.
  // How many pictures the message has.
  DWORD LoadMsgPicture() {
    StopWaiting();
    shown_path_.clear();
    picture_->SetImage(u"");
    edit_button_->Enable(FALSE);
    ComPtr<IMVCore> core = Host::Core();
    ComPtr<IMVDataCenterMgr> center;
    ComPtr<IMVData> msg;
    if (!core || FAILED(core->QueryService(IMVDataCenterMgr::kIid, center.PutVoid())) || !center ||
        FAILED(center->QueryData(kStoreMsg, msg_id_, msg.Put())))
      msg.Reset();
    ComPtr<IMVArray> pictures = msg ? msg->Value(kPictures) : nullptr;
    const DWORD count = pictures ? pictures->GetCount() : 0;
    SetCaption(Caption(msg ? msg->Value(kNick) : std::u16string(), count));
    if (!msg) return count;
    ComPtr<IMVData> picture;
    if (!pictures || !pictures->GetAt(index_, &picture) || !picture) return count;
    const std::u16string url = picture->Value(kPicUrl);
    ComPtr<ISkribImageMgr> images;
    if (url.empty() || FAILED(core->QueryService(ISkribImageMgr::kIid, images.PutVoid())) || !images) return count;
    CMVBSTR path;
    BYTE state = 0;
    const HRESULT hr = images->GetImagePath(CMVBSTR(url), SkribImage::DOWNLOAD_SIZE_2000, &path, &state);
    if (hr == S_OK) {
      // The cache may hold the mark of a picture withheld or not viewable in its place.
      ShowPicture(FS::ConvertToPureFile(path.Str().c_str()), state == IMAGE_NORMAL);
    } else if (hr == E_FAIL) {
      waiting_url_ = url;
      listening_core_ = core;
      core->RegisterExtension(ISkribImageDownloadEvt::kIid, GUID_NULL, 0, static_cast<ISkribImageDownloadEvt*>(this));
    }
    return count;
  }

  void ShowPicture(const std::u16string& path, bool editable = true) {
    if (!picture_ || path.empty()) return;
    shown_path_ = path;
    picture_->SetImage(path);
    edit_button_->Enable(editable && !IsSkinPicture(path) ? TRUE : FALSE);
  }

  // The plug-in's editor opens on the picture shown; the viewer hears how the edit ended.
  void OnEdit(IMVData*) {
    ComPtr<IMVCore> core = Host::Core();
    ComPtr<ISkribImageEditService> editor;
    if (shown_path_.empty() || !core || FAILED(core->QueryService(ISkribImageEditService::kIid, editor.PutVoid())) ||
        !editor) {
      return;
    }
    editor->OpenLocalImageForEdit(CMVBSTR(shown_path_), this, 0);
  }

  void StopWaiting() {
    if (waiting_url_.empty()) return;
    waiting_url_.clear();
    if (ComPtr<IMVCore> core = std::move(listening_core_))
      core->UnregisterExtension(ISkribImageDownloadEvt::kIid, static_cast<ISkribImageDownloadEvt*>(this));
  }
  void OnNext(IMVData*) {
    if (msg_id_ && index_ + 1 < count_) ShowPictureAt(index_ + 1);
  }
  void OnPrev(IMVData*) {
    if (msg_id_ && index_ > 0) ShowPictureAt(index_ - 1);
  }
  void OnOlder(IMVData*) {
    if (older_.empty()) return;
    newer_.push_back(msg_id_);
    msg_id_ = older_.front();
    older_.erase(older_.begin());
    ShowPictureAt(0);
    if (!source_) return;
    source_->SetMsgTime(msg_id_, 0);
    if (older_.empty()) source_->GetNextMsg(kPageMsgs, this, msg_id_);
  }
  void OnNewer(IMVData*) {
    if (newer_.empty()) return;
    older_.insert(older_.begin(), msg_id_);
    msg_id_ = newer_.back();
    newer_.pop_back();
    ShowPictureAt(0);
  }

  void OnClose(IMVData*) { Close(); }

  void SetCaption(const std::u16string& text) {
    caption_text_ = text;
    caption_->SetText(text);
  }

  // Whose picture it is and which of the message's pictures: "Ann Lee: picture 2 of 3".
  std::u16string Caption(const std::u16string& nick, DWORD pictures) const {
    std::u16string text = nick.empty() ? u"Picture " : nick + u": picture ";
    text += Decimal(index_ + 1);
    if (pictures > index_) text += u" of " + Decimal(pictures);
    return text;
  }

  static std::u16string Decimal(UINT64 v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
  }

  bool EnsureWindow() {
    if (window_) return true;
    ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
    ILWElement* target = window.get();
    if (!window || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) return false;
    if (!lw::FindChildAs(window.get(), u"Picture", &picture_) ||
        !lw::FindChildAs(window.get(), u"Caption", &caption_) ||
        !lw::FindChildAs(window.get(), u"Prev", &prev_button_) ||
        !lw::FindChildAs(window.get(), u"Next", &next_button_) ||
        !lw::FindChildAs(window.get(), u"Older", &older_button_) ||
        !lw::FindChildAs(window.get(), u"Newer", &newer_button_) ||
        !lw::FindChildAs(window.get(), u"Close", &close_button_) ||
        !lw::FindChildAs(window.get(), u"Edit", &edit_button_))
      return false;
    buttons_.Connect(edit_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnEdit);
    buttons_.Connect(prev_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnPrev);
    buttons_.Connect(next_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnNext);
    buttons_.Connect(older_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnOlder);
    buttons_.Connect(newer_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnNewer);
    buttons_.Connect(close_button_.get(), ControlEvent::kClick, &CPictureViewerWindow::OnClose);
    prev_button_->Enable(FALSE);
    next_button_->Enable(FALSE);
    older_button_->Enable(FALSE);
    newer_button_->Enable(FALSE);
    edit_button_->Enable(FALSE);
    SIZE size{};
    window->GetSize(&size);
    if (FAILED(window->Create(nullptr, RECT{kLeft, kTop, kLeft + size.cx, kTop + size.cy}, kWindowNormal))) {
      return false;
    }
    window->SetTitle(u"Pictures");
    window_ = window;
    return true;
  }

  IMVCore* core_;
  ComPtr<ILWWindow> window_;
  std::u16string waiting_url_;  // the large picture the viewer waits for, while it is registered
  ComPtr<IMVCore> listening_core_;
  ComPtr<ILWImageStatic> picture_;
  ComPtr<ILWStatic> caption_;
  std::u16string caption_text_;
  ComPtr<ILWButton> prev_button_, next_button_, older_button_, newer_button_, close_button_, edit_button_;
  ComPtr<ISKImageSourceMgr> source_;
  std::vector<UINT64> older_, newer_;  // the messages with pictures around the one shown
  CControlEventSink<CPictureViewerWindow> buttons_{this};
  std::u16string shown_path_;
  UINT64 msg_id_ = 0;
  DWORD index_ = 0;
  DWORD count_ = 0;  // the pictures of the message shown
};

}  // namespace

ComPtr<IHostPictureViewerWindow> MakePictureViewerWindow(IMVCore* core) {
  return com::Make<CPictureViewerWindow>(core);
}

}  // namespace zimo
