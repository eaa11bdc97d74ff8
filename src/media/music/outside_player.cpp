#include "media/music/outside_player.h"

#include <cwctype>

#include "core/api/core.h"
#include "core/api/log.h"
#include "media/music/music_lines.h"
#include "platform/corekit/convert.h"
#include "platform/os/child_process.h"
#include "platform/os/file_roots.h"
#include "platform/services/key_store.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
// How long a command waits for the player's answer; the first one waits for the program's start too.
constexpr int kAnswerMs = 5000;
constexpr char16_t kDefaultName[] = u"SkribMusic";
constexpr char16_t kParamName[] = u"PlayerParam_XmlDocument";
constexpr LONG kVersionInfo = 4;
constexpr char16_t kNewInterface[] = u"7.66";

// The settings of the built-in parameter document: where the service's music comes from.
constexpr char16_t kServiceDomain[] = u"127.0.0.1";
constexpr char16_t kServiceHost[] = u"127.0.0.1";

std::string Utf8(std::u16string_view text) { return Util::Convert::Utf8FromWS(text); }

std::u16string InstalledProgram() {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, kPlayerKey, &key) != ERROR_SUCCESS) return {};
  std::u16string folder;
  const LONG found = RegQueryStringW(key, kPlayerInstallValue, &folder);
  RegCloseKey(key);
  if (found != ERROR_SUCCESS || folder.empty()) return {};
  if (folder.back() != u'/') folder += u'/';
  return folder + kPlayerProgram;
}

// One player program, spoken to in lines of JSON; `progress_from_reader` says whether the progress
// reported is the one the player's own reader gives (players before 7.66).
class CTunoraPlayerImpl final : public ITunoraPlayer {
 public:
  CTunoraPlayerImpl(std::u16string program, bool older) : program_(std::move(program)), older_(older) {
    process_.SetLineHandler([this](const std::string& line) { OnLine(line); });
  }
  ~CTunoraPlayerImpl() override { DestroyControl(); }

  HRESULT Initialize() override { return Command("init"); }
  HRESULT Uninitialize() override { return Command("uninit"); }
  HRESULT SetPlayerParam(std::u16string_view document) override {
    Json::Value c;
    c["name"] = Utf8(kParamName);
    c["value"] = Utf8(document);
    return Command("param", c);
  }
  HRESULT SetPropertyInt(std::u16string_view name, LONG value) override {
    Json::Value c;
    c["name"] = Utf8(name);
    c["value"] = static_cast<Json::Int>(value);
    return Command("prop", c);
  }
  HRESULT SetPropertyString(std::u16string_view name, std::u16string_view value) override {
    Json::Value c;
    c["name"] = Utf8(name);
    c["value"] = Utf8(value);
    return Command("prop", c);
  }
  HRESULT OpenMusic(LONG music_id, std::u16string_view url, std::u16string_view seed) override {
    Json::Value c;
    c["id"] = static_cast<Json::Int>(music_id);
    c["url"] = Utf8(url);
    c["seed"] = Utf8(seed);
    return Command("open", c);
  }
  HRESULT Play() override {
    if (!older_) SKLOG(kLogLevel, kTag, u"the player's play was called");
    return Command("play");
  }
  HRESULT Pause() override {
    if (!older_) SKLOG(kLogLevel, kTag, u"the player's pause was called");
    return Command("pause");
  }
  HRESULT Stop() override {
    if (!older_) SKLOG(kLogLevel, kTag, u"the player's stop was called");
    return Command("stop");
  }
  HRESULT GetInfo(LONG type, std::u16string* out) override {
    if (!out || !process_.IsRunning()) return E_INVALIDARG;
    Json::Value c, reply;
    c["type"] = static_cast<Json::Int>(type);
    const HRESULT hr = Command("info", c, &reply);
    if (SUCCEEDED(hr)) *out = Util::Convert::Utf8ToWS(music_lines::Text(reply, "text"));
    return hr;
  }
  HRESULT GetVolume(LONG* out) override { return ReadNumber("getvolume", out, E_INVALIDARG); }
  HRESULT SetVolume(LONG volume) override {
    if (!process_.IsRunning()) return E_INVALIDARG;
    Json::Value c;
    c["value"] = static_cast<Json::Int>(volume);
    return Command("volume", c);
  }
  HRESULT GetPlayProperty2(LONG* out) override { return ReadNumber("getprop2", out, E_FAIL); }
  HRESULT SetPlayProperty2(LONG value) override { return WriteNumber("setprop2", value); }
  HRESULT GetPlayProperty3(LONG* out) override { return ReadNumber("getprop3", out, E_FAIL); }
  HRESULT SetPlayProperty3(LONG value) override { return WriteNumber("setprop3", value); }
  HRESULT SetPlayerName(std::u16string_view name) override {
    Json::Value c;
    c["value"] = Utf8(name.empty() ? std::u16string_view(kDefaultName) : name);
    return Command("name", c);
  }

  HRESULT CreateControl() override {
    if (process_.IsRunning()) return S_OK;
    // The players of one user share where they tell who plays now.
    std::vector<std::u16string> args;
    const std::u16string shared = FS::ConvertToPureFile(kPlaySourceFolder);
    if (!shared.empty()) args = {u"--source-folder", shared};
    return process_.Start(program_, args) ? S_OK : E_FAIL;
  }
  HRESULT DestroyControl() override {
    process_.Stop();
    return S_OK;
  }

 private:
  HRESULT Command(const char* op, Json::Value command = Json::Value(Json::objectValue), Json::Value* reply = nullptr) {
    if (!process_.IsRunning()) return E_FAIL;
    command["op"] = op;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    if (!process_.WriteLine(Json::writeString(writer, command))) return E_FAIL;
    std::string line;
    const std::string want = op;
    const bool answered = process_.WaitLine(
        kAnswerMs,
        [&](const std::string& text) {
          Json::Value v;
          return music_lines::Read(text, &v) && music_lines::Text(v, "reply") == want;
        },
        &line);
    Json::Value answer;
    if (!answered || !music_lines::Read(line, &answer)) return E_FAIL;
    if (reply) *reply = answer;
    return music_lines::Result(answer);
  }

  HRESULT ReadNumber(const char* op, LONG* out, HRESULT without_player) {
    if (!process_.IsRunning()) return without_player;
    if (!out) return E_INVALIDARG;
    Json::Value reply;
    const HRESULT hr = Command(op, Json::Value(Json::objectValue), &reply);
    if (SUCCEEDED(hr)) *out = music_lines::Int(reply, "value");
    return hr;
  }
  HRESULT WriteNumber(const char* op, LONG value) {
    Json::Value c;
    c["value"] = static_cast<Json::Int>(value);
    return Command(op, c);
  }

  // The player's reports, on the UI thread's loop.
  void OnLine(const std::string& line) {
    if (!callback_) return;
    ComPtr<ITunoraPlayerCallback> callback = callback_;
    TellPlayerReport(line, callback.get(), [this](LONG seconds) {
      // The older interface reports the position its own reader gives.
      LONG read = seconds;
      if (process_.IsRunning()) GetPlayProperty2(&read);
      return older_ ? read : seconds;
    });
  }

  std::u16string program_;
  bool older_;
  os::ChildProcess process_;
};

}  // namespace

void TellPlayerReport(std::string_view line, ITunoraPlayerCallback* callback,
                      const std::function<LONG(LONG)>& position) {
  using music_lines::Int;
  Json::Value ev;
  if (!callback || !music_lines::Read(line, &ev) || !ev.isMember("ev")) return;
  const std::string name = music_lines::Text(ev, "ev");
  if (name == "state") {
    callback->OnPlayStateChanged(Int(ev, "state"));
  } else if (name == "progress") {
    const LONG seconds = Int(ev, "seconds");
    callback->OnPlayProgress(position ? position(seconds) : seconds, Int(ev, "value"));
  } else if (name == "error") {
    callback->OnPlayError(Int(ev, "code"), Int(ev, "value"));
  } else if (name == "buffer") {
    callback->OnPlayerEvent6(Int(ev, "percent"), Int(ev, "value"));
  } else if (name == "volume") {
    callback->OnPlayerEvent7(Int(ev, "volume"), Int(ev, "muted"));
  } else if (name == "source") {
    callback->OnPlaySourceChanged(Int(ev, "value"), Util::Convert::Utf8ToWS(music_lines::Text(ev, "name")));
  } else if (name == "media") {
    callback->OnPlayerEvent9(Int(ev, "id"), Int(ev, "length"), Int(ev, "bitrate"), Int(ev, "seekable"),
                             Int(ev, "audio"), Int(ev, "video"));
  }
}

HRESULT ITunoraPlayer::Attach(ITunoraPlayerCallback* callback) {
  if (callback) callback_ = callback;
  if (FAILED(CreateControl())) return E_FAIL;
  return FAILED(Initialize()) ? E_FAIL : S_OK;
}

HRESULT ITunoraPlayer::Detach() {
  Uninitialize();
  DestroyControl();
  return S_OK;
}

int CompareVersions(std::u16string_view a, std::u16string_view b) {
  // A part is its leading digits without their leading zeros: parts of any length compare by value.
  auto part = [](std::u16string_view& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') ++i;
    std::u16string_view digits = s.substr(0, i);
    while (!digits.empty() && digits.front() == u'0') digits.remove_prefix(1);
    const std::size_t dot = s.find(u'.');
    s = dot == std::u16string_view::npos ? std::u16string_view() : s.substr(dot + 1);
    return digits;
  };
  while (true) {
    const std::u16string_view x = part(a), y = part(b);
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    if (x != y) return x < y ? -1 : 1;
    if (a.empty() && b.empty()) return 0;
  }
}

namespace {
std::function<std::unique_ptr<ITunoraPlayer>()>& Maker() {
  static std::function<std::unique_ptr<ITunoraPlayer>()> maker;
  return maker;
}
}  // namespace

void SetTunoraPlayerMaker(std::function<std::unique_ptr<ITunoraPlayer>()> maker) { Maker() = std::move(maker); }

std::unique_ptr<ITunoraPlayer> CreateTunoraPlayer() {
  if (Maker()) return Maker()();
  const std::u16string program = InstalledProgram();
  if (program.empty()) return nullptr;
  // The installed player is asked for its version first; an unreadable one counts as old.
  CTunoraPlayerImpl probe(program, true);
  if (FAILED(probe.CreateControl())) return nullptr;
  std::u16string version;
  probe.GetInfo(kVersionInfo, &version);
  probe.DestroyControl();
  return std::make_unique<CTunoraPlayerImpl>(program, CompareVersions(version, kNewInterface) < 0);
}

std::u16string BuiltInPlayerParam() {
  const struct {
    const char16_t* name;
    std::u16string value;
  } attributes[] = {
      {u"DataMask", u"-1"},
      {u"PlayerType", u"2"},
      {u"CacheSize", u"300"},
      {u"ValidDomain", kServiceDomain},
      {u"Volume", u"80"},
      {u"EnableSyncListen", u"1"},
      {u"UploadStatCount", u"10"},
      {u"ExitDelayTime", u"60"},
      {u"UsedWhirl", u"2"},
      {u"RestrictHttpStartInterval", u"15"},
      {u"RestrictHttpStopInterval", u"25"},
      {u"P2PUDPServIP", kServiceHost},
      {u"P2PUDPServPort", u"8000"},
      {u"P2PTCPServIP", kServiceHost},
      {u"P2PTCPServPort", u"443"},
      {u"P2PStunServIP", kServiceHost},
      {u"P2PStunServPort", u"8000"},
      {u"RepSongListIP", kServiceHost},
      {u"RepSongListPort", u"8000"},
      {u"RepSongListProgram", u"VantraWebClient"},
      {u"RepPlaySongIP", kServiceHost},
      {u"RepPlaySongPort", u"8000"},
      {u"RepPlayURLIP", u""},
      {u"RepPlayURLPort", u"0"},
  };
  std::u16string doc = u"<PlayerParam";
  for (const auto& a : attributes) doc += std::u16string(u" ") + a.name + u"=\"" + a.value + u"\"";
  return doc + u"></PlayerParam>";
}
