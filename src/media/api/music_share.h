#pragma once
// Music for a message being written: the select windows beside the inputs' music
// buttons, which tell ISkribMusicSelectEvt what the user chose, the service that
// keeps one such window for each kind of input, and the music row under an input.
// UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/services/skrib_service.h"

/// The music record of a chosen piece.
namespace MusicKey {
inline constexpr Key<DWORD> kId{u"dwMusicID"};
inline constexpr Key<std::u16string> kName{u"strMusicName"};
inline constexpr Key<std::u16string> kAuthor{u"strMusicAuthor"};
inline constexpr Key<std::u16string> kUrl{u"strMusicUrl"};
inline constexpr Key<DWORD> kSourceId{u"dwMusicSourceID"};
inline constexpr Key<std::u16string> kShortUrl{u"strShortUrl"};
/// Added by the row: the input that owns it.
inline constexpr Key<DWORD> kInputId{u"InputWinID"};
}  // namespace MusicKey

/// Kinds of select window.
inline constexpr DWORD kMusicWndInput = 0;  // the popup input windows'
inline constexpr DWORD kMusicWndHome = 1;   // the home page's input box

struct ISkribMusicSelectEvt : IUnknown {
  static constexpr GUID kIid = "263E5EE8-3B68-4338-AB9A-65B95A863C61"_guid;

  /// The user chose a piece in the window last shown for input `id`.
  virtual HRESULT OnSelectMusicInfo(DWORD id, IMVData* music) = 0;
  /// The share text of a chosen piece, with its short link, is ready.
  virtual HRESULT OnWebMusicUrlTransFinished(DWORD id, BSTR text) = 0;
  /// The window went away: `normal` 1 hidden, 0 closed, left with Esc or destroyed.
  virtual HRESULT OnSelectWinHidden(DWORD id, DWORD normal) = 0;

 protected:
  ~ISkribMusicSelectEvt() = default;
};

struct ISkribShareMusicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "932A4B6E-C426-4D47-B8AF-66943716C418"_guid;

  /// Shows the window of `kind` beside `anchor` (screen) for input `id`, or hides it.
  virtual HRESULT ShowMusicSelectWnd(DWORD id, RECT anchor, BOOL show, DWORD kind) = 0;
  /// The home page's window loads its page again when it shows next.
  virtual HRESULT RequestPageReload(DWORD id, DWORD kind) = 0;

 protected:
  ~ISkribShareMusicMgr() = default;
};

/// The row of chosen pieces under an input. Raises kMusicRowState with
/// {"ContainerState": 2 empty, 3 holding music} whenever it changes.
struct ISkribMusicContainer : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "9A41C7E2-5D38-4F06-B1E4-27C8D6A3F905"_guid;

  /// Adds a piece for input `id`; E_FAIL when the row is full or holds it already.
  virtual HRESULT AddMusic(DWORD id, IMVData* music) = 0;
  /// The pieces as a message carries them, in the order of their ids.
  virtual HRESULT GetMusicList(IMVArray** out) = 0;
  /// TRUE when the row holds a piece: for the inputs one piece fills it. The operation
  /// stands twice, the second time reached through a const row; both answer alike.
  virtual HRESULT HasMusic(BOOL* out) = 0;
  virtual HRESULT HasMusic(BOOL* out) const = 0;
  virtual HRESULT ClearMusic() = 0;

 protected:
  ~ISkribMusicContainer() = default;
};

inline constexpr CLSID CLSID_SkribMusicContainer = "06B2380B-F22B-441A-9B17-1D3E797D51E6"_guid;
inline constexpr DWORD kMusicRowState = 0x10002;
inline constexpr Key<INT> kMusicContainerState{u"ContainerState"};
inline constexpr INT kMusicRowEmpty = 2;
inline constexpr INT kMusicRowFull = 3;
