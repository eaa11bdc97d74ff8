/*
 * Builds the context menu of a picture and carries out its commands. ShowPictureMenu hands the
 * chosen record to a callback, and RunPictureMenuCommand turns it into an action on the large
 * picture, which it gets from CSkribImageLogicHelper. If that picture must be downloaded first,
 * the caller is told to wait; CPictureDownloadWatch relays the helper's completion events, from
 * which the caller can carry on.
 */
#include "media/api/picture_commands.h"

#include <utility>
#include <vector>

#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "media/api/image_helper.h"
#include "platform/com/object.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/file_dialog.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"

namespace {

constexpr char16_t kSaveTag[] = u"Skrib|ImageSaveAs";
constexpr int kLogLevel = 3;
constexpr DWORD kMenuCommandId = 102;
constexpr char16_t kMenuItemClass[] = u"com.mirevo.skrib:SkribMenuItemEx";
constexpr char16_t kLargeSuffix[] = u"/2000";

struct MenuEntry {
  const char16_t* text;
  const char16_t* name;
  PictureAction action;
};
// The order here is the order in the menu. The entries with kNone need no picture file, and
// RunPictureMenuCommand handles them by name.
constexpr MenuEntry kEntries[] = {
    {u"Skrib_ImageSupport_ViewSrcImage", kPictureMenuView, PictureAction::kView},
    {u"Skrib_ImageSupport_CopyImage", kPictureMenuCopy, PictureAction::kCopy},
    {u"Skrib_ImageSupport_SaveAs", kPictureMenuSaveAs, PictureAction::kSaveAs},
    {u"Skrib_ImageSupport_CopyLink", kPictureMenuCopyLink, PictureAction::kNone},
    {u"SkribItem_Jubao", kPictureMenuReport, PictureAction::kNone},
};

}  // namespace

PictureAction PictureActionOf(std::u16string_view command) {
  for (const MenuEntry& entry : kEntries) {
    if (command == entry.name) return entry.action;
  }
  return PictureAction::kNone;
}

std::u16string PictureMenuCommandName(IMVData* record) {
  std::u16string name;
  if (record) record->GetAs(lw::menu_event::kName, &name);
  return name;
}

void ShowPictureMenu(ILWFrame* owner, bool with_report, const std::function<HRESULT(IMVData*)>& on_command) {
  ComPtr<ILWMenu> menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  for (const MenuEntry& entry : kEntries) {
    // This compares addresses, not text. It works because the table holds this very constant; a
    // copy of the string would not match.
    if (!with_report && entry.name == kPictureMenuReport) continue;
    ComPtr<ILWMenuItem> item;
    if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
    item->SetClass(kMenuItemClass);
    item->SetText(LoadPluginString(entry.text));
    item->SetName(entry.name);
    menu->AppendItem(item.get());
  }
  // The command runs once the menu is gone, so that a dialog it opens is not left under the open menu.
  ComPtr<IMVData> chosen;
  ComPtr<ILWControlEventListener> sink = lw::MakeControlEventRelay([&chosen](DWORD, ILWElement*, IMVData* record) {
    chosen = ComPtr<IMVData>(record);
    return S_OK;
  });
  menu->SetCommandSink(sink.get(), kMenuCommandId);
  const POINT at = Util::LW::GetCursorPos();
  menu->TrackPopup(owner, at.x, at.y, kMenuLeftAlign, nullptr);
  // The relay writes to chosen, a local variable, by reference. It is cut off here so that a sink
  // that outlives this call cannot write to it.
  lw::ResetRelay(sink.get());
  if (chosen) on_command(chosen.get());
}

// Copying the link and reporting come first because they need no download. For the others, either
// wait or run is called, or neither. Saving a picture that is not there yet gives S_FALSE and so
// wait(kSaveAs). The key passed is null, so the end of the download is learned from the completion
// event.
void RunPictureMenuCommand(ILWFrame* owner, IMVData* record, const std::u16string& url, UINT64 msg_id,
                           const std::function<void(PictureAction)>& wait,
                           const std::function<void(PictureAction, const CMVStringW&)>& run) {
  const std::u16string name = PictureMenuCommandName(record);
  if (name.empty()) return;
  if (name == kPictureMenuCopyLink) {
    CopyLargePictureLink(owner, url);
    return;
  }
  if (name == kPictureMenuReport) {
    Skrib::URL::OpenReportMsgWebPage(msg_id);
    return;
  }
  const PictureAction action = PictureActionOf(name);
  CMVStringW path;
  const HRESULT r = CSkribImageLogicHelper::GetInstance()->GetThumbnailPath(
      url.c_str(), SkribImage::DOWNLOAD_SIZE_2000, SkribImageHelper::EThumbnailDefault, path, nullptr);
  if (r == S_FALSE) {
    wait(action);
    return;
  }
  // A refused request gives the load-failed picture: nothing to copy or save then.
  if (FAILED(r) && action != PictureAction::kView) return;
  if (!path.empty()) run(action, path);
}

void CopyLargePictureLink(ILWFrame* owner, std::u16string_view url) {
  CopyTextToClipboard(owner, CMVStringW(std::u16string(url) + kLargeSuffix));
}

// Puts the file itself on the clipboard, by its plain path, and not the pixels.
void CopyPictureFile(const CMVStringW& path) { Util::Clipboard::SetFiles({FS::ConvertToPureFile(path.c_str())}); }

void SavePictureAs(ILWFrame* owner, const CMVStringW& path, const CMVStringW& name) {
  if (!FS::IsFileExist(path.c_str())) return;
  const CMVStringW source(FS::ConvertToPureFile(path.c_str()));
  const CMVStringW folder = GetFavorImagePath();
  const CMVStringW ext(Util::FS::GetFileSuffix(Util::FS::GetFileName(source.c_str()).c_str()));
  CFmtString fmt;
  fmt.PropertyStr(u"EXT", ext);
  const CMVStringW filter(fmt.DoFormat(LoadPluginString(u"Skrib_SingleMsg_ImageSaveFilter")));
  SKLOG(kLogLevel, kSaveTag, u"bsLocalImagePath = %s", path.c_str());
  SKLOG(kLogLevel, kSaveTag, u"strImagePath = %s", source.c_str());
  SKLOG(kLogLevel, kSaveTag, u"strName = %s", name.c_str());
  SKLOG(kLogLevel, kSaveTag, u"strExt = %s", ext.c_str());
  SKLOG(kLogLevel, kSaveTag, u"strFilter = %s", filter.c_str());
  CMVFileDialog dialog(false, ext, name, kOfnOverwritePrompt, filter);
  dialog.SetInitialFolder(folder);
  if (!dialog.DoModal(owner)) return;
  const CMVStringW chosen(dialog.GetPathName());
  // The folder is remembered before the copy, so it is kept even if the copy fails. The dialog
  // returns a plain path, which is why the root is added for the copy below.
  SetFavorImagePath(chosen);
  FS::CopyFileW(path.c_str(), FS::CombineQNC(u"OSRoot:", chosen.c_str()).c_str(), FALSE);
}

class CPictureDownloadWatch::Listener final : public com::Object<ISkribImageLogicEvt> {
 public:
  explicit Listener(Callback callback) : callback_(std::move(callback)) {}
  void Detach() { callback_ = nullptr; }
  HRESULT OnImageDownloadComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    if (!callback_) return E_UNEXPECTED;
    // A copy: the callback may stop the watch, which drops the stored one.
    const Callback callback = callback_;
    // If the callback stops the watch, listener_ lets go of this object, perhaps as its last
    // owner. The extra reference keeps it alive until the return.
    ComPtr<Listener> hold(this);
    callback(result, CMVBSTR(url).Str(), size, CMVStringW(CMVBSTR(path).Str()));
    return S_OK;
  }

 private:
  Callback callback_;
};

CPictureDownloadWatch::CPictureDownloadWatch() = default;
CPictureDownloadWatch::~CPictureDownloadWatch() { Stop(); }

void CPictureDownloadWatch::Start(Callback callback) {
  // A second Start on a running watch is ignored along with its callback; call Stop first to
  // change the callback.
  if (subscription_) return;
  listener_ = com::Make<Listener>(std::move(callback));
  subscription_ = Subscription(ISkribImageLogicEvt::kIid, static_cast<ISkribImageLogicEvt*>(listener_.get()));
}

void CPictureDownloadWatch::Stop() {
  // Ending the subscription stops new events, and Detach then silences one that still reaches the
  // listener. The destructor runs this again after an explicit Stop.
  subscription_.End();
  if (listener_) listener_->Detach();
  listener_.Reset();
}
