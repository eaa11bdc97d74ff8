#include "media/music/music_client.h"

#include <memory>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "media/music/music_lines.h"
#include "media/music/outside_player.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/encode.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/message_box.h"
#include "platform/os/child_process.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/app_center.h"
#include "platform/services/contact.h"
#include "platform/services/host_notice_service.h"
#include "platform/services/key_store.h"
#include "platform/services/login_key_service.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
// The install value is read as into a buffer of this many characters, its end kept for the terminator.
constexpr std::size_t kInstallChars = 260;
constexpr int kConnectMs = 200;
// How long a started client is waited for: until it listens, a program of its own that starts its window first.
constexpr int kStartMs = 3000;
constexpr int kAnswerMs = 2000;
constexpr char16_t kRegisterArgument[] = u"/RegServer";
constexpr char16_t kEndpointArgument[] = u"--endpoint";
constexpr char16_t kClientName[] = u"Tunora";
constexpr char kEventField[] = "ev";

// What the client tells while connected: "ev" the event, "uin" and "value" its values.
enum ClientEvent : int {
  kEventSignedIn = 1005,   // an account signed in to the client
  kEventSignedOut = 1006,  // an account was signed out of it
  kEventClosing = 1007,    // the client ends
};

namespace ClientProperty {
constexpr char kUser[] = "TunoraPlayerProperty_dwZimoNumber";
constexpr char kUin[] = "TunoraControlProperty_dwZimoUin";
constexpr char kKey[] = "TunoraControlProperty_strKey";
}  // namespace ClientProperty

// How long a client asked to quit is given before it is ended.
constexpr int kQuitMs = 1000;

// Set while the change-account question is on screen: a second one is not asked.
bool g_asking = false;

// The client this run started; EndStartedMusicClient lets go of it before the host's loop ends.
std::unique_ptr<os::ChildProcess>& StartedClient() {
  static std::unique_ptr<os::ChildProcess> client;
  return client;
}

std::u16string InstallFolder() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, kClientKey, &key) != ERROR_SUCCESS) return {};
  std::u16string folder;
  if (RegQueryStringW(key, kClientInstallValue, &folder) != ERROR_SUCCESS) folder.clear();
  RegCloseKey(key);
  if (folder.size() > kInstallChars - 1) folder.resize(kInstallChars - 1);
  return folder;
}

// One endpoint a client install and a user's folder, so that two hosts on one machine keep to their own client.
std::u16string Endpoint(const std::u16string& folder) {
  const std::u16string seed = folder + u"|" + FS::GetRootFolder(u"UserDataRoot:");
  const std::string name = "skrib-music-" + std::to_string(std::hash<std::u16string>{}(seed));
  return std::u16string(name.begin(), name.end());
}

std::u16string ProgramOf(const std::u16string& folder) {
  if (folder.empty()) return {};
  // The folder is taken as it is written, its separator included.
  return folder + kClientProgram;
}

std::string Line(const Json::Value& v) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, v);
}

}  // namespace

struct CTunoraInterface::Link {
  explicit Link(CTunoraInterface* owner) : owner(owner) {}

  CTunoraInterface* owner;
  os::LocalLineClient line;
  std::u16string folder;

  // One request; its result, E_FAIL when the client does not answer. The client's
  // events come before the answer they go with and are heard once it is in.
  HRESULT Ask(const char* op, Json::Value request = Json::Value(Json::objectValue), Json::Value* answer = nullptr) {
    request["op"] = op;
    std::string text;
    Json::Value reply;
    std::vector<Json::Value> events;
    bool answered = line.Request(Line(request), kAnswerMs, &text);
    while (answered && music_lines::Read(text, &reply) && reply.isMember(kEventField)) {
      events.push_back(reply);
      answered = line.ReadLine(kAnswerMs, &text);
    }
    const HRESULT hr = answered && music_lines::Read(text, &reply) ? music_lines::Result(reply) : E_FAIL;
    if (answer && SUCCEEDED(hr)) *answer = reply;
    for (const Json::Value& event : events) owner->OnClientEvent(event);
    return hr;
  }
};

std::u16string MusicClientEndpoint() {
  const std::u16string folder = InstallFolder();
  return folder.empty() ? std::u16string() : Endpoint(folder);
}

std::u16string BuildClientCommand(DWORD uin, DWORD music_id, DWORD source_id, const std::u16string& name,
                                  const std::u16string& singer, const std::u16string& url, DWORD seconds) {
  CFmtString fmt;
  fmt.PropertyDWord(u"UIN", uin);
  // What another user wrote goes into the address encoded, so that it stays one value of it.
  fmt.PropertyStr(u"Name", Util::Encode::EncodeUrl(name));
  fmt.PropertyStr(u"Singer", Util::Encode::EncodeUrl(singer));
  fmt.PropertyStr(u"URL", Util::Encode::EncodeUrl(url));
  fmt.PropertyDWord(u"Seconds", seconds);
  if (source_id == 1) {
    fmt.PropertyDWord(u"MusicID", music_id);
    return fmt.DoFormat(LoadPluginString(u"MirevoStringForTunora"));
  }
  return fmt.DoFormat(LoadPluginString(u"MirevoStringForInternetMusic"));
}

void EndStartedMusicClient() {
  std::unique_ptr<os::ChildProcess> client = std::move(StartedClient());
  if (!client || !client->IsRunning()) return;
  // Asked first, so that whoever is attached hears that it ends.
  os::LocalLineClient line;
  std::string answer;
  const std::u16string folder = InstallFolder();
  if (!folder.empty() && line.Connect(Endpoint(folder), kConnectMs))
    line.Request(R"({"op":"quit"})", kAnswerMs, &answer);
  line.Close();
  client->Stop(kQuitMs);
}

CTunoraInterface::CTunoraInterface() : link_(std::make_unique<Link>(this)) {}
CTunoraInterface::~CTunoraInterface() { Release(false); }

BOOL CTunoraInterface::CreateInstance() {
  link_->folder = InstallFolder();
  const bool made = !link_->folder.empty() && link_->line.Connect(Endpoint(link_->folder), kConnectMs);
  SKLOG(kLogLevel, u"Tunora.CTunoraInterface.CreateInstance.CoCreateInstance:IID_ITunoraCreator", u"hr:%u",
        made ? 0u : 0x80004005u);
  return made ? TRUE : FALSE;
}

// Without an install folder nothing is run: the application centre is asked instead.
void CTunoraInterface::RegisterClient() {
  const std::u16string folder = InstallFolder();
  const std::u16string program = ProgramOf(folder);
  if (program.empty() || !FS::IsFileExist((u"OSRoot:" + program).c_str())) return;
  // The client is kept as the host's own child: it ends with the host, however the host ends.
  auto client = std::make_unique<os::ChildProcess>();
  if (!client->Start(program, {kRegisterArgument, kEndpointArgument, Endpoint(folder)})) return;
  StartedClient() = std::move(client);
  link_->line.Connect(Endpoint(folder), kStartMs);
}

BOOL CTunoraInterface::ConnectClient() {
  bool anew = false;
  // The probe's events may end the connection too.
  if (!link_->line.IsConnected() || FAILED(link_->Ask("ping")) || !link_->line.IsConnected()) {
    Release(false);
    anew = true;
    if (!CreateInstance()) {
      RegisterClient();
      if (!link_->line.IsConnected() && !CreateInstance()) {
        if (auto center = Util::Core::GetService<IHostAppCenter>()) {
          ComPtr<IMVData> request = Util::Data::CreateMVData();
          request->Set(AppCenterKey::kTitle, std::u16string(LoadPluginString(u"Skrib_IDS_APPCENTER_TITLE")));
          request->Set(AppCenterKey::kProgram, std::u16string(kClientName));
          request->Set(AppCenterKey::kDetails, std::u16string(LoadPluginString(u"Skrib_IDS_APPCENTER_DESC")));
          request->Set(AppCenterKey::kHasLink, FALSE);
          center->OfferApp(request.get());
        }
        return FALSE;
      }
    }
  }
  link_->Ask("attach");
  DWORD client_user = 0;
  Json::Value request, answer;
  request["name"] = ClientProperty::kUser;
  if (SUCCEEDED(link_->Ask("get", request, &answer)))
    client_user = static_cast<DWORD>(music_lines::Int(answer, "value"));
  const DWORD self = Util::Contact::GetSelfUin();
  if (client_user == self) {
    if (anew) Login();
    return TRUE;
  }
  if (client_user == 0) {
    Login();
    return TRUE;
  }
  if (g_asking) return FALSE;
  g_asking = true;
  CFmtString fmt;
  fmt.PropertyDWord(u"MUSIC_UIN", client_user);
  fmt.PropertyDWord(u"UIN", self);
  const int answer_button =
      Util::Skrib::MessageBoxW(nullptr, fmt.DoFormat(LoadPluginString(u"IDS_Tunora_ChangeAccount")),
                               LoadPluginString(u"IDS_Tunora_TitlePrompt"), kMbYesNo | kMbIconInformation);
  g_asking = false;
  if (answer_button != kIdYes) return FALSE;
  Login();
  return TRUE;
}

void CTunoraInterface::Login() {
  if (!link_->line.IsConnected()) return;
  Json::Value uin, key;
  uin["name"] = ClientProperty::kUin;
  uin["value"] = static_cast<Json::Int>(Util::Contact::GetSelfUin());
  key["name"] = ClientProperty::kKey;
  key["value"] = Util::Convert::Utf8FromWS(Util::Misc::Get32ByteValueAddedSign());
  link_->Ask("set", uin);
  link_->Ask("set", key);
  link_->Ask("login");
}

BOOL CTunoraInterface::OpenWithClient(const std::u16string& command, const RECT* beside) {
  const BOOL connected = ConnectClient();
  if (connected && !command.empty()) {
    // The address goes to the client whole, as the one argument of an opening.
    Json::Value open;
    open["address"] = Util::Convert::Utf8FromWS(command);
    if (beside) {
      for (LONG edge : {beside->left, beside->top, beside->right, beside->bottom}) open["beside"].append(edge);
    }
    link_->Ask("open", open);
    SKLOG(kLogLevel, kTag, u"the song went to the music client");
  }
  return connected;
}

HRESULT CTunoraInterface::Disconnect(DWORD) {
  Release(true);
  return S_OK;
}

void CTunoraInterface::OnClientEvent(const Json::Value& event) {
  const DWORD user = music_lines::UInt(event, "uin");
  const DWORD value = music_lines::UInt(event, "value");
  switch (music_lines::Int(event, kEventField)) {
    case kEventSignedIn:
      OnClientNotify1005(user, value);
      break;
    case kEventSignedOut:
      OnClientNotify1006(user, value);
      break;
    case kEventClosing:
      Disconnect(value);
      break;
    default:
      break;
  }
}

void CTunoraInterface::OnClientNotify1005(DWORD, DWORD) {}

// The host's user was signed out of the client: this connection is of no use, and the host hears of it.
void CTunoraInterface::OnClientNotify1006(DWORD user, DWORD) {
  if (user != Util::Contact::GetSelfUin()) return;
  Release(false);
  if (auto notices = Util::Core::GetService<IHostNoticeService>()) notices->Notice(kNoticeMusicClientSignedOut, 0);
}

void CTunoraInterface::Release(bool tell_client) {
  if (tell_client && link_->line.IsConnected()) link_->Ask("release");
  link_->line.Close();
}
