#pragma once
// The fuzzed entry points. Each takes any bytes, must neither crash nor leak, and
// aborts when what it read breaks a promise of the code under it. The fuzzer
// programs run one each; the replay test runs all of them over their corpora.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

using Body = int (*)(const uint8_t* data, std::size_t size);

/// A byte that picks a reply codec or a push the host reads, then the body it reads.
int ReplyCodecs(const uint8_t* data, std::size_t size);
/// A byte that picks a record, an array, a message content or the host's contact
/// cache, then its saved form.
int SavedRecords(const uint8_t* data, std::size_t size);
/// A byte of parser options, then UTF-16 text in host order.
int TextParser(const uint8_t* data, std::size_t size);
/// UTF-8 configuration XML.
int ConfigXml(const uint8_t* data, std::size_t size);
/// The picture server's reply file.
int UploadReply(const uint8_t* data, std::size_t size);
/// A byte stream arriving at the server's command port.
int ServerRequests(const uint8_t* data, std::size_t size);
/// Three UTF-16 texts (country, province, city) cut by the unit 0xFFFF.
int Places(const uint8_t* data, std::size_t size);
/// A caller's address and a page's start address, UTF-16 cut by the unit 0xFFFF.
int PageOrigins(const uint8_t* data, std::size_t size);
/// A byte of which handler and whether a result is wanted, a name, then the script's arguments.
int ScriptCalls(const uint8_t* data, std::size_t size);
/// A byte that picks a player's report, an answer or event line, or two versions; then its bytes.
int MusicLines(const uint8_t* data, std::size_t size);
/// A byte that says whether a saved section or a saved history array follows, then its bytes.
int AreaHistory(const uint8_t* data, std::size_t size);

struct Target {
  std::string_view name;
  Body body;
};

inline constexpr Target kTargets[] = {
    {"reply_codecs", ReplyCodecs},
    {"saved_records", SavedRecords},
    {"text_parser", TextParser},
    {"config_xml", ConfigXml},
    {"upload_reply", UploadReply},
    {"server_requests", ServerRequests},
    {"places", Places},
    {"page_origins", PageOrigins},
    {"script_calls", ScriptCalls},
    {"music_lines", MusicLines},
    {"area_history", AreaHistory},
};

/// Sends logs nowhere, once a process: the fuzzed code logs every refusal.
void QuietLogs();

/// Stops the program when `holds` is false: a broken promise is a finding.
void Expect(bool holds, const char* what);

}  // namespace fuzz
