// What the music programs send, read as the plug-in reads it: a player's reports
// reach the callback with every field of another type read as 0 or empty, and an
// answer's result reads whether it comes signed or as its unsigned bits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/music/music_lines.h"
#include "media/music/outside_player.h"
#include "platform/com/object.h"

namespace {

// Each report as one line of text: its name and its values.
class Heard final : public com::Object<ITunoraPlayerCallback> {
 public:
  std::vector<std::string> lines;

  HRESULT OnPlayStateChanged(LONG state) override { return Add("state", {state}); }
  HRESULT OnPlayProgress(LONG seconds, LONG value) override { return Add("progress", {seconds, value}); }
  HRESULT OnPlayError(LONG code, LONG value) override { return Add("error", {code, value}); }
  HRESULT OnPlayerEvent6(LONG percent, LONG value) override { return Add("buffer", {percent, value}); }
  HRESULT OnPlayerEvent7(LONG volume, LONG muted) override { return Add("volume", {volume, muted}); }
  HRESULT OnPlaySourceChanged(LONG value, std::u16string_view name) override {
    return Add("source " + std::string(name.begin(), name.end()), {value});
  }
  HRESULT OnPlayerEvent9(LONG id, LONG length, LONG bitrate, LONG seekable, LONG audio, LONG video) override {
    return Add("media", {id, length, bitrate, seekable, audio, video});
  }

 private:
  HRESULT Add(std::string line, std::initializer_list<LONG> values) {
    for (LONG v : values) line += " " + std::to_string(v);
    lines.push_back(line);
    return S_OK;
  }
};

TEST(MusicLines, AReportOfAnyShapeReachesTheCallbackOrIsDropped) {
  const struct {
    const char* line;
    const char* heard;  // null: dropped
  } reports[] = {
      {R"({"ev":"state","state":3})", "state 3"},
      {R"({"ev":"progress","seconds":12,"value":200})", "progress 12 200"},
      {R"({"ev":"media","id":5,"length":180,"bitrate":128,"seekable":1,"audio":1,"video":0})", "media 5 180 128 1 1 0"},
      {R"({"ev":"source","value":1,"name":"Kitchen"})", "source Kitchen 1"},
      // Fields of another type, fractions and numbers beyond 32 bits read as 0; a name that is no text as empty.
      {R"({"ev":"state","state":"3"})", "state 0"},
      {R"({"ev":"error","code":1.5,"value":[1]})", "error 0 0"},
      {R"({"ev":"volume","volume":99999999999,"muted":true})", "volume 0 0"},
      {R"({"ev":"source","value":{},"name":7})", "source  0"},
      {R"({"ev":"buffer","percent":-4})", "buffer -4 0"},
      {R"({"ev":["state"],"state":3})", nullptr},
      {R"({"ev":"unknown"})", nullptr},
      {R"({"state":3})", nullptr},
      {R"(["ev","state"])", nullptr},
      {R"({"ev":"state",)", nullptr},
      {"", nullptr},
  };
  for (const auto& r : reports) {
    auto heard = com::Make<Heard>();
    TellPlayerReport(r.line, heard.get(), nullptr);
    if (r.heard) {
      EXPECT_EQ(heard->lines, std::vector<std::string>{r.heard}) << r.line;
    } else {
      EXPECT_TRUE(heard->lines.empty()) << r.line;
    }
  }
  // The wrapper of an older player tells the position its own reader gives.
  auto heard = com::Make<Heard>();
  TellPlayerReport(R"({"ev":"progress","seconds":12,"value":200})", heard.get(), [](LONG s) { return s + 1; });
  EXPECT_EQ(heard->lines, std::vector<std::string>{"progress 13 200"});
}

TEST(MusicLines, AnAnswersResultReadsSignedOrAsItsBits) {
  const struct {
    const char* line;
    HRESULT hr;
  } answers[] = {
      {R"({"hr":0})", S_OK},     {R"({"hr":-2147024809})", E_INVALIDARG}, {R"({"hr":2147942487})", E_INVALIDARG},
      {R"({"hr":"0"})", E_FAIL}, {R"({"hr":4294967296})", E_FAIL},        {R"({"value":1})", E_FAIL},
  };
  for (const auto& a : answers) {
    Json::Value line;
    ASSERT_TRUE(music_lines::Read(a.line, &line)) << a.line;
    EXPECT_EQ(music_lines::Result(line), a.hr) << a.line;
  }
  Json::Value line;
  EXPECT_FALSE(music_lines::Read("[1]", &line));
  EXPECT_FALSE(music_lines::Read("{\"hr\":", &line));
}

}  // namespace
