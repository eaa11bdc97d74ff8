#pragma once
// The outside player, as the mini player drives it: a program installed beside the
// host (its folder in the host's key store) that decodes and plays one piece at a
// time. The wrapper starts it, hands it its parameters, opens, plays, pauses and
// stops, and passes what it reports to one callback. Installed players from 7.66 on
// and older ones differ in how they report progress. UI thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

/// Where the installer of the outside player leaves its folder.
inline constexpr char16_t kPlayerKey[] = u"Software\\Mirevo\\Tunora\\Player";
inline constexpr char16_t kPlayerInstallValue[] = u"Install";
inline constexpr char16_t kPlayerProgram[] = u"skrib-player";
/// Where the user's players tell each other who plays now.
inline constexpr char16_t kPlaySourceFolder[] = u"UserDataRoot:PlaySource";

/// What the player tells; results are ignored.
struct ITunoraPlayerCallback : IUnknown {
  static constexpr GUID kIid = "B36E1F4A-8C27-4D5B-9A01-6F3E2C8D7B45"_guid;
  /// 1 stopped, 2 paused, 3 playing, 4 buffering, 6 ended, 7 opening.
  virtual HRESULT OnPlayStateChanged(LONG state) = 0;
  /// The position in seconds, and the piece's length.
  virtual HRESULT OnPlayProgress(LONG seconds, LONG value) = 0;
  virtual HRESULT OnPlayError(LONG code, LONG value) = 0;
  /// How full the buffer is, in percent, while a piece loads; and 0.
  virtual HRESULT OnPlayerEvent6(LONG percent, LONG value) = 0;
  /// The volume set, and 1 when that mutes.
  virtual HRESULT OnPlayerEvent7(LONG volume, LONG muted) = 0;
  /// `name` names the player whose piece another one took over.
  virtual HRESULT OnPlaySourceChanged(LONG value, std::u16string_view name) = 0;
  /// The piece opened plays and its length is known: its id, length in seconds, bit rate in kbit/s (0 unknown), and 1
  /// or 0 for seekable, with sound, with pictures.
  virtual HRESULT OnPlayerEvent9(LONG id, LONG length, LONG bitrate, LONG seekable, LONG audio, LONG video) = 0;

 protected:
  ~ITunoraPlayerCallback() = default;
};

/// The property names the client sets.
namespace PlayerProperty {
inline constexpr char16_t kUin[] = u"tunora_uin";
inline constexpr char16_t kKey[] = u"tunora_key";
inline constexpr char16_t kFromTag[] = u"tunora_fromtag";
inline constexpr char16_t kCheckKey[] = u"tunorachkkey_key";
inline constexpr char16_t kMusicId[] = u"tunora_musicid";
inline constexpr char16_t kCheckUrl[] = u"tunorachkkey_url";
}  // namespace PlayerProperty

class ITunoraPlayer {
 public:
  virtual ~ITunoraPlayer() = default;

  // Without a running player these fail as noted and send nothing.
  virtual HRESULT Initialize() = 0;                                                                 // E_FAIL
  virtual HRESULT Uninitialize() = 0;                                                               // E_FAIL
  virtual HRESULT SetPlayerParam(std::u16string_view document) = 0;                                 // E_FAIL
  virtual HRESULT SetPropertyInt(std::u16string_view name, LONG value) = 0;                         // E_FAIL
  virtual HRESULT SetPropertyString(std::u16string_view name, std::u16string_view value) = 0;       // E_FAIL
  virtual HRESULT OpenMusic(LONG music_id, std::u16string_view url, std::u16string_view seed) = 0;  // E_FAIL
  virtual HRESULT Play() = 0;                                                                       // E_FAIL
  virtual HRESULT Pause() = 0;                                                                      // E_FAIL
  virtual HRESULT Stop() = 0;                                                                       // E_FAIL
  /// Type 4 is the player's version; E_INVALIDARG without a player or an out argument.
  virtual HRESULT GetInfo(LONG type, std::u16string* out) = 0;
  virtual HRESULT GetVolume(LONG* out) = 0;          // E_INVALIDARG
  virtual HRESULT SetVolume(LONG volume) = 0;        // E_INVALIDARG
  virtual HRESULT GetPlayProperty2(LONG* out) = 0;   // E_FAIL; E_INVALIDARG without out
  virtual HRESULT SetPlayProperty2(LONG value) = 0;  // E_FAIL
  virtual HRESULT GetPlayProperty3(LONG* out) = 0;   // E_FAIL; E_INVALIDARG without out
  virtual HRESULT SetPlayProperty3(LONG value) = 0;  // E_FAIL
  /// An empty name is sent as "SkribMusic".
  virtual HRESULT SetPlayerName(std::u16string_view name) = 0;  // E_FAIL
  /// Starts the player program; S_OK at once when it runs.
  virtual HRESULT CreateControl() = 0;
  virtual HRESULT DestroyControl() = 0;

  /// Keeps the callback, starts the player and initialises it.
  HRESULT Attach(ITunoraPlayerCallback* callback);
  /// Uninitialises and ends the player.
  HRESULT Detach();

 protected:
  ComPtr<ITunoraPlayerCallback> callback_;
};

/// A wrapper for the installed player, chosen by its version; null when none is installed
/// or it does not start.
std::unique_ptr<ITunoraPlayer> CreateTunoraPlayer();
/// Replaces how players are made, for tests that play without the program; an empty
/// function puts the installed player back.
void SetTunoraPlayerMaker(std::function<std::unique_ptr<ITunoraPlayer>()> maker);

/// Hands one report line of a player to `callback`, as the player's wrapper does: a JSON
/// object with "ev" (music_lines.h); any other line, or a report of another name, is
/// dropped. `position` gives the position told for a progress report, from the one
/// reported; null tells it as reported.
void TellPlayerReport(std::string_view line, ITunoraPlayerCallback* callback,
                      const std::function<LONG(LONG)>& position);

/// Compares dotted versions number by number; a missing part counts as 0.
int CompareVersions(std::u16string_view a, std::u16string_view b);

/// The parameter document used when the server's configuration gives none.
std::u16string BuiltInPlayerParam();

/// The seed address of a song of the music service: the configured base, its number
/// moved into the range of its kind of file, ".tpt"; empty for a file of another kind.
std::u16string BuildSeedUrl(DWORD music_id, const std::u16string& url);
