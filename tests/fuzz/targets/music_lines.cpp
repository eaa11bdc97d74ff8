// What the music programs send over their connections, as the plug-in reads it:
// the player's reports, the answers of the player and of the music client, the
// client's events, and the version a player gives. A line of any content is read
// or dropped, never stops the host; versions compare as an order does.

#include <string>
#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "media/music/music_lines.h"
#include "media/music/outside_player.h"
#include "platform/com/object.h"

namespace fuzz {
namespace {

class Callback final : public com::Object<ITunoraPlayerCallback> {
 public:
  HRESULT OnPlayStateChanged(LONG) override { return S_OK; }
  HRESULT OnPlayProgress(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayError(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayerEvent6(LONG, LONG) override { return S_OK; }
  HRESULT OnPlayerEvent7(LONG, LONG) override { return S_OK; }
  HRESULT OnPlaySourceChanged(LONG, std::u16string_view) override { return S_OK; }
  HRESULT OnPlayerEvent9(LONG, LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
};

int Sign(int c) { return (c > 0) - (c < 0); }

// Two versions as UTF-16 texts in host order, cut at the unit 0xFFFF.
void CompareTexts(std::string_view bytes) {
  std::u16string texts[2];
  int at = 0;
  for (std::size_t i = 0; i + 1 < bytes.size() && at < 2; i += 2) {
    const char16_t c =
        static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (c == 0xFFFF) {
      ++at;
    } else {
      texts[at].push_back(c);
    }
  }
  const int ab = Sign(CompareVersions(texts[0], texts[1]));
  Expect(ab == -Sign(CompareVersions(texts[1], texts[0])), "versions compare the same both ways");
  Expect(CompareVersions(texts[0], texts[0]) == 0, "a version equals itself");
  Expect(Sign(CompareVersions(texts[0] + u".1", texts[0])) == 1, "a further part above 0 comes later");
}

}  // namespace

int MusicLines(const uint8_t* data, std::size_t size) {
  QuietLogs();
  if (size < 1) return 0;
  const uint8_t kind = data[0] % 3;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  if (kind == 0) {
    // A player's report, to a wrapper of either interface.
    static const ComPtr<Callback> callback = com::Make<Callback>();
    TellPlayerReport(line, callback.get(), nullptr);
    TellPlayerReport(line, callback.get(), [](LONG seconds) { return seconds; });
  } else if (kind == 1) {
    // An answer or an event of the player or the client, read field by field as the plug-in does.
    Json::Value read;
    if (!music_lines::Read(line, &read)) return 0;
    Expect(read.isObject(), "a line read is an object");
    music_lines::Result(read);
    for (const char* field : {"ev", "reply", "text", "name"}) music_lines::Text(read, field);
    for (const char* field : {"ev", "value", "uin", "state", "seconds"}) {
      music_lines::Int(read, field);
      music_lines::UInt(read, field);
    }
  } else {
    CompareTexts(line);
  }
  return 0;
}

}  // namespace fuzz
