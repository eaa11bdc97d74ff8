#include "core/heads/api/src_head_viewer.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/heads/api/custom_head.h"
#include "core/heads/api/default_head.h"
#include "media/api/image_helper.h"
#include "platform/com/object.h"
#include "platform/lw/api/skin.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/taskline/dead_queue.h"
#include "social/api/custom_head_mgr.h"

namespace {

// The head sizes: the full one shown, the one that stands in, and what a refresh asks for.
constexpr BYTE kFullHead = HeadSize::kOriginal;
constexpr BYTE kFallbackHead = HeadSize::k100;
constexpr BYTE kRefreshSizes = HeadSize::k40 | HeadSize::k100 | HeadSize::kOriginal;
constexpr DWORD kCleanupPriority = 102;
constexpr char16_t kCacheFolder[] = u"SkribHead\\";
constexpr char16_t kCopySuffix[] = u".jpg";
constexpr char16_t kOsRoot[] = u"OSRoot:";

}  // namespace

class CSkribSrcHeadViewer final : public com::Object<ISkribCustomHeadEvt> {
 public:
  // One a host run: the host's clean-ups let go of it, so that it does not outlive the host.
  static CSkribSrcHeadViewer& GetInstance() {
    static ComPtr<CSkribSrcHeadViewer> viewer;
    if (!viewer) {
      viewer = com::Make<CSkribSrcHeadViewer>();
      Util::Misc::AddToDeadQueue(
          [] {
            viewer->StopListening();
            viewer.Reset();
          },
          kCleanupPriority);
    }
    return *viewer;
  }

  void ViewSrcHead(DWORD uin, BOOL force) {
    StopListening();  // an earlier request still waiting is abandoned
    ComPtr<ISkribCustomHeadMgr> heads = Util::Core::GetService<ISkribCustomHeadMgr>();
    if (!heads) return;
    uin_ = uin;
    CMVStringW path;
    if (!force && !SKCommon::API::QueryCustomHead(uin, kFullHead, path)) {
      OpenHeadFile(CMVStringW());
      return;
    }
    heads->ForceUpdateCustomHead(uin, kRefreshSizes);
    if (!listening_) listening_ = Listen<ISkribCustomHeadEvt>(this);
  }

  HRESULT OnCustomHeadUpdateEvt(DWORD uin, BYTE size) override {
    if (uin != uin_ || size != kFullHead || !listening_) return S_OK;
    CMVStringW path;
    SKCommon::API::QueryCustomHead(uin, kFullHead, path);
    StopListening();
    OpenHeadFile(path);
    return S_OK;
  }
  HRESULT OnFetchCustomHeadEvt(DWORD, BYTE, BSTR) override { return S_OK; }
  HRESULT OnUploadCustomHeadEvt(DWORD, BSTR) override { return S_OK; }

  void StopListening() { listening_.End(); }

 private:
  void OpenHeadFile(CMVStringW path) {
    if (path.empty()) SKCommon::API::QueryCustomHead(uin_, kFallbackHead, path);
    if (path.empty()) path = SKCommon::API::GetDefaultHeadImage(kFallbackHead);
    const CMVStringW copy = MakeCacheCopy(path);
    if (!copy.empty()) OpenLocalImageFile(copy);
  }

  // The copy is named after the content, so equal pictures share one file and a
  // changed picture gets a new one. Without a name no copy is made: every
  // picture would otherwise share the one nameless file.
  static CMVStringW MakeCacheCopy(const CMVStringW& source) {
    std::u16string file = source;
    // The default head is a skin reference: the picture behind it, as a host path.
    std::u16string skin_file;
    if (!FS::IsFileSystemFile(file.c_str()) && Util::LW::ResolveSkinFile(source, &skin_file)) {
      file = kOsRoot + skin_file;
    }
    if (!FS::IsFileExist(file.c_str())) return {};
    const std::u16string name = Util::FS::GetFileHashHex(file.c_str());
    if (name.empty()) return {};
    const std::u16string folder = GetPluginTempDir() + kCacheFolder;
    const std::u16string copy = Util::Misc::CombinePath(folder.c_str(), name.c_str()) + kCopySuffix;
    if (!FS::IsFileExist(copy.c_str())) FS::CopyFileW(file.c_str(), copy.c_str(), TRUE);
    return CMVStringW(copy);
  }

  Subscription listening_;
  DWORD uin_ = 0;
};

namespace SrcHeadViewer {

void Show(DWORD uin, BOOL force) { CSkribSrcHeadViewer::GetInstance().ViewSrcHead(uin, force); }

}  // namespace SrcHeadViewer

namespace Skrib::SKChatExport {

void ViewSrcHead(DWORD uin, int flag) { SrcHeadViewer::Show(uin, flag); }

}  // namespace Skrib::SKChatExport
