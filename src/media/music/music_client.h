#pragma once
// The music client: a program installed beside the host that plays on what the mini
// player hands it. One short connection a hand-over: find the client (starting it
// when it does not run), make sure it is signed in with the host's user (asking
// before another account is replaced), hand it the song and let go. Without a
// client the host's application centre offers one. A client this run starts ends
// with the host. UI thread only.
//
//   CTunoraInterface client;
//   client.OpenWithClient(BuildClientCommand(uin, id, source, name, singer, url));
//   client.Disconnect(0);

#include <memory>
#include <string>

#include "platform/com/types.h"
#include "platform/lw/api/geometry.h"

namespace Json {
class Value;
}

/// Where the installer of the music client leaves its folder.
inline constexpr char16_t kClientKey[] = u"Software\\Mirevo\\Tunora";
inline constexpr char16_t kClientInstallValue[] = u"Install";
inline constexpr char16_t kClientProgram[] = u"skrib-music";

/// The client's address for a song: the service's music by its id, other music by its
/// name, singer and address, each with the second to go on from. Values from another
/// user's message are percent-encoded and the template is filled in one pass.
std::u16string BuildClientCommand(DWORD uin, DWORD music_id, DWORD source_id, const std::u16string& name,
                                  const std::u16string& singer, const std::u16string& url, DWORD seconds = 0);

/// Where the installed client listens for this host's user; empty without a client.
std::u16string MusicClientEndpoint();

/// Ends the client this run started, if it still runs: it is asked to quit, then ended. The host's
/// stop runs it; a host that dies takes the client with it all the same.
void EndStartedMusicClient();

class CTunoraInterface {
 public:
  CTunoraInterface();
  ~CTunoraInterface();
  CTunoraInterface(const CTunoraInterface&) = delete;
  CTunoraInterface& operator=(const CTunoraInterface&) = delete;

  /// TRUE when the client is there and signed in with the host's user.
  BOOL ConnectClient();
  /// Connects, then hands the client `command` as one argument of its program (nothing
  /// for an empty command), with `beside`, the screen rectangle of the window it came
  /// from, where its window is to open. ConnectClient's result.
  BOOL OpenWithClient(const std::u16string& command, const RECT* beside = nullptr);
  /// Lets go of the client; the value is not read.
  HRESULT Disconnect(DWORD value);

 private:
  struct Link;
  BOOL CreateInstance();
  void RegisterClient();
  void Login();
  void Release(bool tell_client);
  void OnClientEvent(const Json::Value& event);
  void OnClientNotify1005(DWORD user, DWORD value);
  void OnClientNotify1006(DWORD user, DWORD value);
  std::unique_ptr<Link> link_;
};
