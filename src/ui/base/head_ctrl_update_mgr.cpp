/*
 * Keeps a registry of the controls that show a user's head, keyed by user and size type, and draws
 * heads and their decorations. Registering a control picks a request kind from its options and
 * hands it to the image store, which maps the head to a picture and may ask the head manager for a
 * newer one. When the store changes a picture it calls back into OnStoreChanged, which invalidates
 * the controls listed for that head. Between BeginHeadBatch and EndHeadBatch the store queues its
 * requests instead of sending each alone.
 */
#include "ui/base/api/head_ctrl_update_mgr.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/head_image_store.h"
#include "ui/base/head_picture_source.h"

namespace {

using heads::Decoration;
using heads::HeadKey;
using heads::RequestKind;

constexpr char16_t kLogTag[] = u"Skrib|HeadClear";

BOOL Option(IMVData* options, const char16_t* key, BOOL fallback) {
  bool v = fallback != FALSE;
  if (options) options->GetAs(key, &v);
  return v ? TRUE : FALSE;
}

}  // namespace

class CSkribHeadCtrlUpdateMgr final
    : public Service<ISkribHeadCtrlUpdateMgr, ISkribHeadDrawer, heads::ISkribHeadPictureSource> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribHeadCtrlUpdateMgr;

  CSkribHeadCtrlUpdateMgr() : store_([this](IMVData* change) { OnStoreChanged(change); }) {}
  ~CSkribHeadCtrlUpdateMgr() override { controls_.clear(); }

  HRESULT RegisterHeadCtrl(DWORD uin, DWORD size, ILWControl* ctrl, IMVData* options) override {
    SKLOG(3, kLogTag, u"注册头像，uin = %lu,sizetype= %lu", uin, size);
    if (!uin || !ctrl) return E_INVALIDARG;
    auto& list = controls_[HeadKey{uin, size}];
    // A control is listed once per head however often it registers, so a single unregister takes
    // it off.
    if (std::find(list.begin(), list.end(), ComPtr<ILWControl>(ctrl)) == list.end()) list.emplace_back(ctrl);
    // With null options the kind stays a stale check, since forcing defaults to FALSE and
    // quit-save to TRUE. Forcing wins: a FALSE kHeadQuitSave counts only when no forced update is
    // asked for.
    RequestKind kind = RequestKind::kStaleCheck;
    if (Option(options, kHeadForceUpdate, FALSE)) {
      kind = RequestKind::kForced;
    } else if (!Option(options, kHeadQuitSave, TRUE)) {
      kind = RequestKind::kPlain;
    }
    store_.Request(kind, uin, size, batch_);
    // Needed although the store reports changes: a second control on a head whose file is
    // unchanged triggers no callback.
    ctrl->Invalidate(FALSE);
    return S_OK;
  }

  HRESULT UnregisterHeadCtrl(DWORD uin, DWORD size, ILWControl* ctrl) override {
    SKLOG(3, kLogTag, u"反注册头像，uin = %lu,sizetype= %lu", uin, size);
    if (!uin || !ctrl) return E_INVALIDARG;
    const HeadKey key{uin, size};
    // For a head that was never registered this makes an empty list, which the check below removes
    // again. The store is told to drop the head only with the last control of the key; a request
    // still waiting in a batch is not withdrawn.
    auto& list = controls_[key];
    std::erase(list, ComPtr<ILWControl>(ctrl));
    if (list.empty()) {
      controls_.erase(key);
      store_.Clear(key);
    }
    return S_OK;
  }

  // A plain flag, not a counter: after two calls with TRUE, one with FALSE ends the batch and
  // sends what waits.
  HRESULT SetBatchMode(BOOL on) override {
    batch_ = on != FALSE;
    if (!batch_) store_.FlushAll();
    return S_OK;
  }

  HRESULT DrawHead(DWORD uin, DWORD size, ILWCanvas* canvas, RECT rect) override {
    if (!uin || !canvas) return E_INVALIDARG;
    // GetImage may swap in the default picture and so reach OnStoreChanged, which invalidates
    // controls in the middle of this draw.
    ComPtr<ILWImage> image = store_.GetImage(HeadKey{uin, size});
    if (!image) return E_FAIL;
    return canvas->DrawImage(image.get(), rect, 255);
  }
  HRESULT DrawHeadTop(DWORD size, ILWCanvas* canvas, RECT rect) override {
    return DrawDecoration(heads::kFrame, size, canvas, rect);
  }
  HRESULT DrawHeadLight(DWORD size, ILWCanvas* canvas, RECT rect) override {
    return DrawDecoration(heads::kGlow, size, canvas, rect);
  }
  HRESULT DrawHeadMouseOver(DWORD size, ILWCanvas* canvas, RECT rect) override {
    return DrawDecoration(heads::kMouseOver, size, canvas, rect);
  }
  HRESULT DrawBlockFlag(DWORD size, ILWCanvas* canvas, RECT rect) override {
    return DrawDecoration(heads::kBlockMark, size, canvas, rect);
  }
  HRESULT DrawViewSrcFlag(DWORD size, ILWCanvas* canvas, RECT rect, BOOL mouse_over) override {
    return DrawDecoration(mouse_over ? heads::kViewSrcHover : heads::kViewSrc, size, canvas, rect);
  }

  HRESULT GetHeadPicture(DWORD uin, DWORD size, std::u16string* path) override {
    if (!path) return E_POINTER;
    return store_.GetPicturePath(HeadKey{uin, size}, path) ? S_OK : E_FAIL;
  }

 private:
  HRESULT DrawDecoration(Decoration d, DWORD size, ILWCanvas* canvas, RECT rect) {
    if (!canvas) return S_OK;
    // Loaded on first draw and kept per decoration and size type; a failed creation leaves the
    // slot null, so the next draw tries again.
    ComPtr<ILWImage>& image = decorations_[d][size];
    if (!image) {
      image = Util::LW::Create<ILWImage>();
      if (image) image->LoadFromFile(GetResPathPrefix() + heads::DecorationPath(d, size));
    }
    if (image) canvas->DrawImage(image.get(), rect, 255);
    return S_OK;
  }

  void OnStoreChanged(IMVData* change) {
    BYTE type = 0xFF;
    if (!change || !change->GetAs(u"cType", &type)) return;
    if (type == 0) {
      DWORD uin = 0, size = 0;
      change->GetAs(u"dwUin", &uin);
      change->GetAs(u"dwSize", &size);
      auto it = controls_.find(HeadKey{uin, size});
      if (it == controls_.end()) return;
      // Runs over a copy, because a control that unregisters during the call would change the list
      // being walked.
      for (const auto& c : std::vector<ComPtr<ILWControl>>(it->second)) c->Invalidate(FALSE);
    } else if (type == 1) {
      ComPtr<IMVArray> uins = change->GetObject<IMVArray>(u"arrUin");
      // Gathered first: a control may unregister itself while it repaints.
      std::vector<ComPtr<ILWControl>> targets;
      for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
        DWORD uin = 0;
        if (!uins->GetAt(i, &uin) || !uin) continue;
        // The record names users without sizes, so the whole map is searched: for user 7
        // registered at sizes 2 and 4, both lists are gathered.
        for (const auto& [key, list] : controls_) {
          if (key.uin == uin) targets.insert(targets.end(), list.begin(), list.end());
        }
      }
      for (const auto& c : targets) c->Invalidate(FALSE);
    }
  }

  // Must stay declared before store_: members are destroyed in reverse order, so this map outlives
  // the store whose callback reads it.
  std::map<HeadKey, std::vector<ComPtr<ILWControl>>> controls_;
  heads::CSkribHeadImageStore store_;
  bool batch_ = false;
  std::map<DWORD, ComPtr<ILWImage>> decorations_[heads::kDecorationCount];
};

SKRIB_OBJECT_ENTRY(CSkribHeadCtrlUpdateMgr);

namespace heads {

const char16_t* DecorationPath(Decoration d, DWORD size) {
  // Index into the tables below, which are ordered 20, 40, 50, 100: size type 2 gives 1, so kGlow
  // returns the 40-pixel picture.
  const int set = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3;
  static constexpr const char16_t* kFrames[] = {
      u"\\Skrib\\Head\\20\\HeadTop.png.gft", u"\\Skrib\\Head\\40\\HeadTop.png.gft",
      u"\\Skrib\\Head\\50\\HeadTop.png.gft", u"\\Skrib\\Head\\100\\HeadTop.png.gft"};
  // The 40-pixel glow is a stretchable one.
  static constexpr const char16_t* kGlows[] = {u"\\Skrib\\Head\\20\\HeadLight.png", u"\\Skrib\\Head\\40\\HeadLight.gft",
                                               u"\\Skrib\\Head\\50\\HeadLight.png",
                                               u"\\Skrib\\Head\\100\\HeadLight.png"};
  static constexpr const char16_t* kGlazes[] = {
      u"\\Skrib\\Head\\HeadMouseOver.gft", u"\\Skrib\\Head\\HeadMouseOver.gft", u"\\Skrib\\Head\\50\\HeadMouseOver.gft",
      u"\\Skrib\\Head\\HeadMouseOver.gft"};
  switch (d) {
    case kFrame:
      return kFrames[set];
    case kGlow:
      return kGlows[set];
    case kMouseOver:
      return kGlazes[set];
    case kBlockMark:
      return u"Skrib\\Block\\Block_faceshield.png";
    case kViewSrc:
      return u"\\Skrib\\Head\\100\\ViewHeadNormal.png";
    default:
      return u"\\Skrib\\Head\\100\\ViewHeadMouseOver.png";
  }
}

}  // namespace heads

ComPtr<ISkribHeadCtrlUpdateMgr> GetHeadCtrlUpdateMgr() { return Util::Core::GetService<ISkribHeadCtrlUpdateMgr>(); }

void BeginHeadBatch() {
  if (auto mgr = GetHeadCtrlUpdateMgr()) mgr->SetBatchMode(TRUE);
}

void EndHeadBatch() {
  if (auto mgr = GetHeadCtrlUpdateMgr()) mgr->SetBatchMode(FALSE);
}
