/*
 * Keeps the popups for entering a video address, in one map for each of two kinds, and finds them
 * by id. A window is created on the first show call for its id and stays in its map until it is
 * closed, hidden, or the service exits. Hiding comes back as an event the service listens to, and
 * Drop then removes and destroys the window, so a call that may hide one has to hold its own
 * reference.
 */
#include <map>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "media/api/video_input.h"
#include "platform/lw/api/factory.h"

class CMVSkribShareVideoMgr final : public com::Containable<Service<ISkribShareVideoMgr, ISkribVideoInputEvt>> {
 public:
  static constexpr CLSID kClsid = "A6525421-E12B-432A-89EF-C65E961AB2FB"_guid;

  HRESULT OnExit() override {
    // Ends first because a hidden event arriving during the loop would make Drop erase from the
    // map being walked.
    listening_.End();
    for (auto* windows : {&editor_, &home_}) {
      for (auto& [id, window] : *windows) window->Destroy();
      windows->clear();
    }
    return S_OK;
  }

  HRESULT ShowVideoInputWnd(DWORD id, RECT anchor, BOOL show, int kind) override {
    auto* windows = Windows(kind);
    if (!windows) return S_OK;
    // This reference keeps the window alive during Show: hiding can lead to Drop, which erases the
    // one in the map.
    ComPtr<ILWControl> window;
    if (auto it = windows->find(id); it != windows->end()) {
      window = it->second;
    } else {
      const bool editor = kind == SkribShareVideo::EInputWnd;
      const CLSID& clsid = editor ? CLSID_SkribVideoInputWnd : CLSID_SkribHomeEmbedVideoInputWnd;
      const GUID& iid = editor ? ISkribVideoInputWnd::kIid : ISkribHomeEmbedVideoInputWnd::kIid;
      if (FAILED(Util::LW::CreateObject(clsid, iid, window.PutVoid())) || !window) return E_FAIL;
      // A window enters the map after OnCreate has succeeded, so a failed one leaves no entry and
      // the next call tries again.
      if (FAILED(window->OnCreate(nullptr, nullptr))) return E_FAIL;
      (*windows)[id] = window;
    }
    OnWindow(window.get(), kind, [&](auto* typed) { return typed->Show(id, show, anchor); });
    return S_OK;
  }

  HRESULT MoveVideoInputWnd(DWORD id, RECT anchor, int kind) override {
    auto* windows = Windows(kind);
    if (!windows) return E_FAIL;
    auto it = windows->find(id);
    if (it == windows->end()) return E_FAIL;
    OnWindow(it->second.get(), kind, [&](auto* typed) { return typed->Move(id, anchor); });
    return S_OK;
  }

  HRESULT CloseVideoInputWnd(DWORD id, int kind) override { return Drop(id, kind) ? S_OK : E_FAIL; }

  HRESULT GetVideoInputWnd(DWORD id, int kind, ILWControl** out) override {
    auto* windows = Windows(kind);
    if (!out || !windows) return E_INVALIDARG;
    auto it = windows->find(id);
    if (it == windows->end()) return E_FAIL;
    // A copy is detached, so the caller gets a reference of its own to release and the map keeps
    // the window.
    ComPtr<ILWControl> window = it->second;
    *out = window.Detach();
    return S_OK;
  }

  // Only the hiding of a window concerns the service: the window goes.
  HRESULT OnVideoInputInfo(DWORD, IMVData*) override { return S_OK; }
  HRESULT OnVideoInputInfoForCommonUrl(DWORD, BSTR) override { return S_OK; }
  HRESULT OnVideoInputWinHidden(DWORD id, int kind, DWORD) override {
    Drop(id, kind);
    return S_OK;
  }

 private:
  // Calls `call` with the window seen through its kind's own interface.
  template <class F>
  static HRESULT OnWindow(ILWControl* window, int kind, F&& call) {
    if (kind == SkribShareVideo::EInputWnd) {
      ComPtr<ISkribVideoInputWnd> editor = ComPtr<ILWControl>(window).As<ISkribVideoInputWnd>();
      return editor ? call(editor.get()) : E_NOINTERFACE;
    }
    ComPtr<ISkribHomeEmbedVideoInputWnd> home = ComPtr<ILWControl>(window).As<ISkribHomeEmbedVideoInputWnd>();
    return home ? call(home.get()) : E_NOINTERFACE;
  }

  std::map<DWORD, ComPtr<ILWControl>>* Windows(int kind) {
    if (kind == SkribShareVideo::EInputWnd) return &editor_;
    if (kind == SkribShareVideo::EHomeEmbed) return &home_;
    return nullptr;
  }
  bool Drop(DWORD id, int kind) {
    auto* windows = Windows(kind);
    if (!windows) return false;
    auto it = windows->find(id);
    if (it == windows->end()) return false;
    // The entry is gone before Destroy runs, so a nested call for the same id finds nothing and
    // cannot destroy the window twice.
    ComPtr<ILWControl> window = std::move(it->second);
    windows->erase(it);
    window->Destroy();
    return true;
  }

  std::map<DWORD, ComPtr<ILWControl>> editor_, home_;
  // Declared after the maps, so it starts listening once they exist and stops before they are
  // destroyed.
  Subscription listening_ = Listen<ISkribVideoInputEvt>(this);
};
SKRIB_OBJECT_ENTRY(CMVSkribShareVideoMgr);
