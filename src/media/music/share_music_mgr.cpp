// One music select window for each kind of input, shown and hidden as the inputs ask.

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "media/api/music_share.h"
#include "media/music/music_select_wnd.h"

class CMVSkribShareMusicMgr final : public Service<ISkribShareMusicMgr> {
 public:
  static constexpr CLSID kClsid = "4BD233C9-61F5-41A4-ADFB-A64E77F7613D"_guid;

  HRESULT OnExit() override {
    input_.reset();
    home_.reset();
    return S_OK;
  }

  HRESULT ShowMusicSelectWnd(DWORD id, RECT anchor, BOOL show, DWORD kind) override {
    std::unique_ptr<IMusicSelectWnd>* window = kind == kMusicWndInput  ? &input_
                                               : kind == kMusicWndHome ? &home_
                                                                       : nullptr;
    if (!window) return S_OK;
    if (show && !*window) {
      *window = kind == kMusicWndInput ? MakeMusicSelectWnd() : MakeHomeEmbedMusicPageWin();
      (*window)->Create();
    }
    if (*window) (*window)->Show(id, show, anchor);
    return S_OK;
  }

  HRESULT RequestPageReload(DWORD, DWORD kind) override {
    if (kind == kMusicWndHome && home_) home_->SetReloadMark();
    return S_OK;
  }

 private:
  std::unique_ptr<IMusicSelectWnd> input_;
  std::unique_ptr<IMusicSelectWnd> home_;
};

SKRIB_OBJECT_ENTRY(CMVSkribShareMusicMgr);
