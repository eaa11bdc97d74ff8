// Costs that every timeline pays: a message record's saved form, the reply of message
// contents against the same content as JSON (read by the fastest JSON parser and by
// Qt's), and the text parser against one combined regular expression over its marks.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <benchmark/benchmark.h>
#include <pcre2.h>
#include <simdjson.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/text/api/text_parser.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/handlers/dispatcher.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_writer.h"
#include "server/transport/frame.h"
#include "server/transport/skrib_server.h"
#include "timeline/api/msg_codec.h"
#include "zimo/core/host.h"

namespace {

// Times saving and loading a record, decoding a contents reply, and splitting message text into
// elements, the last two against other ways to do the same work. One reply is built on first use
// from a demo server's database, then kept both as the codec's bytes and as JSON made from the
// decoded records, so the readers start from the same content. Readers that fill a FieldSink copy
// keys and texts into strings kept between iterations. The text benchmarks repeat one line of
// marks and run it through the parser or a PCRE2 pattern. kPairs names which results are set
// against each other.
constexpr int kReplyMessages = 15;
constexpr uint16_t kPictureKind = 20005;
constexpr uint16_t kPictureDetailsBytes = 28;

ComPtr<IMVData> MessageLike() {
  ComPtr<IMVData> rec = Util::Data::CreateMVData();
  rec->SetAs(u"ddwTweetID", UINT64{0x1234567890});
  rec->SetAs(u"dwTime", DWORD{1767225600});
  rec->SetAs(u"strNick", std::u16string(u"Alice Hart"));
  rec->SetAs(u"strText", std::u16string(u"Morning walk by the lake @bencole #spring http://example.com/p/1"));
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  // The last character is a single digit, 0 to 3 here, so this way of numbering holds for at most
  // ten pictures.
  for (int i = 0; i < 4; ++i) pictures->Append(std::u16string(u"http://127.0.0.1/files/") + char16_t(u'0' + i));
  rec->SetAs(u"arrPicUrl", pictures);
  return rec;
}

void BM_RecordSaveLoad(benchmark::State& state) {
  ComPtr<IMVData> rec = MessageLike();
  for (auto _ : state) {
    // The buffer and the second record are new in each iteration, so their allocation is part of
    // the time.
    MVBuffer bytes;
    rec->SaveToBuffer(&bytes);
    ComPtr<IMVData> back = Util::Data::CreateMVData();
    benchmark::DoNotOptimize(back->LoadFromBuffer(bytes.data(), bytes.size()));
  }
}
BENCHMARK(BM_RecordSaveLoad);

// ---- a contents reply of the demo world, as the server writes it

// Five originals (two with pictures), five rebroadcasts and five comments, newest first.
std::vector<uint64_t> MixedIds(server::Database& db) {
  std::vector<uint64_t> ids;
  // Three types with up to five messages each give the 15 of kReplyMessages. If the demo world had
  // fewer of one type, the count check in MakeContentsReply would reject the reply.
  for (int type : {server::kMessageOriginal, server::kMessageRebroadcast, server::kMessageComment}) {
    server::Statement query = db.Prepare("SELECT id FROM messages WHERE type = ?1 ORDER BY id DESC LIMIT 5");
    query.Bind(1, type);
    while (query.Step()) ids.push_back(static_cast<uint64_t>(query.ColumnInt(0)));
  }
  // Originals are queried first, so the first two ids are the newest originals. Each gets
  // positions 0 to 2, six picture rows in all. The rows have to be in the database before the
  // request is dispatched, or the reply would be built without them.
  for (std::size_t i = 0; i < 2 && i < ids.size(); ++i) {
    for (int position = 0; position < 3; ++position) {
      server::ByteWriter item;
      item.WriteString16(QStringLiteral("http://127.0.0.1:8080/files/picture-%1-%2.jpg").arg(ids[i]).arg(position));
      // The length goes in ahead of that many zero bytes. Both calls use the same constant, so the
      // two cannot drift apart.
      item.WriteU16(kPictureDetailsBytes);
      item.WriteZeros(kPictureDetailsBytes);
      server::Statement add =
          db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, ?2, ?3, ?4)");
      add.Bind(1, static_cast<int64_t>(ids[i])).Bind(2, kPictureKind).Bind(3, position).Bind(4, item.bytes());
      add.Run();
    }
  }
  return ids;
}

// An empty member means that the reply could not be made. The benchmarks test the form they read
// and skip themselves when it is empty.
struct ContentsReply {
  MVBuffer bytes;   // the reply body as the host hands it to the codec
  QByteArray json;  // the decoded records as JSON text, every field and each message's text
};

// Reads each text element of a message's content into `part` and hands it to `take`.
template <class Take>
void ReadPackTexts(IUnknown* object, std::u16string& part, Take&& take) {
  // An object that is not a message pack yields nothing, and elements other than text are passed
  // over. `part` belongs to the caller, so one string serves all the elements, and `take` has to
  // use or copy it before the next one overwrites it.
  ComPtr<IMVMsgPack> pack = QueryAs<IMVMsgPack>(object);
  if (!pack) return;
  for (DWORD i = 0, n = pack->GetElementCount(); i < n; ++i) {
    ComPtr<IMVMsgElement> element;
    if (pack->GetElementKind(i) != kMsgElementText || FAILED(pack->GetElement(i, element.Put()))) continue;
    ComPtr<IMVMsgTextElement> text = QueryAs<IMVMsgTextElement>(element.get());
    if (text && SUCCEEDED(text->GetText(&part))) take(part);
  }
}

// The same content as JSON: records as objects, arrays as arrays, numbers as numbers,
// texts and a message's content as strings, buffers as their bytes up to the first zero.
QJsonValue ToJson(const MVValue& v);
QJsonObject ToJson(IMVDataRead* rec) {
  QJsonObject out;
  std::u16string key;
  for (DWORD i = 0, n = rec->GetCount(); i < n; ++i) {
    const MVValue* v = nullptr;
    // A field that cannot be read is left out of the object and does not stop the rest.
    if (SUCCEEDED(rec->GetAt(i, &key, &v)) && v) out.insert(QString::fromStdU16String(key), ToJson(*v));
  }
  return out;
}
QJsonValue ToJson(const MVValue& v) {
  switch (v.type) {
    case MVT_STRING:
      return QString::fromStdU16String(std::u16string(v.str.view()));
    case MVT_BUFFER:
      return QString::fromLatin1(reinterpret_cast<const char*>(v.buf.data()),
                                 static_cast<qsizetype>(std::strlen(reinterpret_cast<const char*>(v.buf.data()))));
    case MVT_DATA:
      return ToJson(static_cast<IMVData*>(v.object.get()));
    case MVT_ARRAY: {
      QJsonArray out;
      auto* items = static_cast<IMVArray*>(v.object.get());
      for (DWORD i = 0, n = items->GetCount(); i < n; ++i) out.append(ToJson(*items->At(i)));
      return out;
    }
    case MVT_UNKNOWN: {
      // The text elements are joined into one string, so the JSON form keeps neither the borders
      // between them nor the elements of other kinds.
      std::u16string text, part;
      ReadPackTexts(v.object.get(), part, [&](const std::u16string& t) { text += t; });
      return QString::fromStdU16String(text);
    }
    default:
      // All the remaining types go out as their stored bits, read as a signed 64-bit integer.
      return static_cast<qint64>(v.bits);
  }
}

ContentsReply MakeContentsReply() {
  // The static runs the lambda on the first call only, and later calls get a copy of its result. A
  // failure is kept as well: the server is not started again, and each benchmark that needs the
  // reply skips itself. The first call comes before the caller's timed loop, so starting the
  // server is not measured.
  static ContentsReply made = [] {
    ContentsReply out;
    server::ServerOptions options;
    options.demo_users = true;
    options.demo_world = true;
    server::SkribServer server(options);
    QString error;
    if (!server.Start(error)) {
      std::fprintf(stderr, "server: %s\n", qPrintable(error));
      return out;
    }
    ComPtr<IMVData> request;
    if (!CreateCmdDataEx(kCsCmdMicroblog, MsgSub::kContents, request.Put(), 0, nullptr)) return out;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    for (uint64_t id : MixedIds(server.db())) {
      ComPtr<IMVData> item = Util::Data::CreateMVData();
      item->SetAs(u"ddwTweetID", UINT64{id});
      ids->Append(item);
    }
    request->SetAs(u"arrMsgIdAndTime", ids);
    ComPtr<ICmdCodec> codec;
    MVBuffer body;
    if (FAILED(CreateMsgCodec(codec.Put())) || FAILED(codec->CodeMVData(request.get(), &body))) return out;
    server::Frame frame;
    frame.command = kCsCmdMicroblog;
    frame.uin = zimo::kDefaultUin;
    frame.body = QByteArray(reinterpret_cast<const char*>(body.data()), static_cast<qsizetype>(body.size()));
    // The handler is called directly with the frame, so no socket is involved. The bytes are then
    // copied into `out`, which outlives the server that ends with this lambda.
    const QByteArray reply = server::Dispatch(frame, server.db(), server::ServiceConfig{});
    out.bytes.assign(reply.begin(), reply.end());

    ComPtr<IMVData> decoded;
    // The result code is not looked at. The checks below decide instead: there has to be a record,
    // it has to hold the message array, and that array has to have exactly 15 entries.
    codec->DecodeBuffer(out.bytes.data(), out.bytes.size(), decoded.Put(), request.get());
    ComPtr<IMVArray> messages;
    if (!decoded || !decoded->Get(MsgReplyKey::kMessages, &messages) || !messages ||
        messages->GetCount() != kReplyMessages) {
      std::fprintf(stderr, "the contents reply does not hold %d messages\n", kReplyMessages);
      // Callers recognise a failure by empty bytes, so a reply with the wrong count must not stay
      // behind.
      out.bytes.clear();
      return out;
    }
    out.json = QJsonDocument(ToJson(decoded.get())).toJson(QJsonDocument::Compact);
    return out;
  }();
  return made;
}

void BM_DecodeContentsReply(benchmark::State& state) {
  const ContentsReply reply = MakeContentsReply();
  if (reply.bytes.empty()) return state.SkipWithError("no reply");
  ComPtr<ICmdCodec> codec;
  CreateMsgCodec(codec.Put());
  for (auto _ : state) {
    ComPtr<IMVData> decoded;
    benchmark::DoNotOptimize(codec->DecodeBuffer(reply.bytes.data(), reply.bytes.size(), decoded.Put(), nullptr));
  }
  // This counts the bytes of the codec's form, while BM_ParseContentsJson counts those of the JSON
  // text. The two throughputs therefore have different bases, and the times per iteration are what
  // can be compared.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.bytes.size()));
}
BENCHMARK(BM_DecodeContentsReply);

// What every reader below fills: each key and text as UTF-16 in a string of its own
// kept for the next, each number as its type.
struct FieldSink {
  std::u16string key, text;
  // Lengths and numbers are added up so that the compiler cannot drop the reading. The sum runs on
  // through all iterations and is not a result to check.
  double sum = 0;
  void Key(std::u16string_view k) {
    key.assign(k);
    sum += static_cast<double>(key.size());
  }
  void Text(std::u16string_view t) {
    text.assign(t);
    sum += static_cast<double>(text.size());
  }
};

// Reads every field of a decoded record, nested records and arrays too.
void ReadRecord(IMVDataRead* rec, FieldSink& sink);
void ReadValue(const MVValue& v, FieldSink& sink) {
  switch (v.type) {
    case MVT_STRING:
      sink.Text(v.str.view());
      break;
    case MVT_BUFFER:
      // Only the size of a buffer is read here. In the JSON form the same field is a string, which
      // the JSON readers do copy.
      sink.sum += static_cast<double>(v.buf.size());
      break;
    case MVT_DATA:
      ReadRecord(static_cast<IMVData*>(v.object.get()), sink);
      break;
    case MVT_ARRAY: {
      auto* items = static_cast<IMVArray*>(v.object.get());
      for (DWORD i = 0, n = items->GetCount(); i < n; ++i) ReadValue(*items->At(i), sink);
      break;
    }
    case MVT_UNKNOWN:  // a message's content
      // The elements are read straight into the sink's own text string, so adding the length is
      // all that is left to do. Going through Text would copy each one a second time.
      ReadPackTexts(v.object.get(), sink.text,
                    [&](const std::u16string& t) { sink.sum += static_cast<double>(t.size()); });
      break;
    default:
      sink.sum += static_cast<double>(v.bits);
  }
}
void ReadRecord(IMVDataRead* rec, FieldSink& sink) {
  std::u16string_view key;
  for (DWORD i = 0, n = rec->GetCount(); i < n; ++i) {
    const MVValue* v = nullptr;
    // The key comes as a view, and the copy made in sink.Key is the one that counts. A field that
    // fails or has no value is skipped before its key is added.
    if (FAILED(rec->FieldAt(i, &key, &v)) || !v) continue;
    sink.Key(key);
    ReadValue(*v, sink);
  }
}

void BM_DecodeReadContentsReply(benchmark::State& state) {
  const ContentsReply reply = MakeContentsReply();
  if (reply.bytes.empty()) return state.SkipWithError("no reply");
  ComPtr<ICmdCodec> codec;
  CreateMsgCodec(codec.Put());
  // The sink lives outside the loop, so after the first iterations its strings have grown to the
  // longest key and text and rarely allocate again.
  FieldSink sink;
  for (auto _ : state) {
    ComPtr<IMVData> decoded;
    codec->DecodeBuffer(reply.bytes.data(), reply.bytes.size(), decoded.Put(), nullptr);
    if (decoded) ReadRecord(decoded.get(), sink);
    benchmark::DoNotOptimize(sink.sum);
  }
}
BENCHMARK(BM_DecodeReadContentsReply);

// UTF-8 to UTF-16 into a kept buffer, ASCII a unit at a time; the parser has checked the bytes.
std::u16string_view Utf16(std::string_view in, std::u16string& out) {
  // One unit for each input byte is always enough: sequences of one, two or three bytes become one
  // unit, and four bytes become two. The returned view points into `out`, so it is valid only
  // until the next call with the same buffer.
  out.resize(in.size());
  std::size_t n = 0;
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    char32_t c = 0;
    if (b < 0x80) {
      out[n++] = b;
      ++i;
      continue;
    }
    if (b < 0xE0) {
      c = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu);
      i += 2;
    } else if (b < 0xF0) {
      // For example, E6 98 A5 gives 0x6000 | 0x600 | 0x25 = 0x6625. The following bytes are read
      // without a length check, which only holds for input already known to be valid UTF-8.
      c = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 6 |
          (static_cast<unsigned char>(in[i + 2]) & 0x3Fu);
      i += 3;
    } else {
      c = (b & 0x07u) << 18 | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu) << 12 |
          (static_cast<unsigned char>(in[i + 2]) & 0x3Fu) << 6 | (static_cast<unsigned char>(in[i + 3]) & 0x3Fu);
      i += 4;
    }
    if (c >= 0x10000) {
      // A code point above 0xFFFF takes a surrogate pair. U+1F600 leaves 0xF600, whose upper ten
      // bits 0x3D give D83D and whose lower ten bits 0x200 give DE00.
      c -= 0x10000;
      out[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(c);
    }
  }
  return std::u16string_view(out).substr(0, n);
}

struct SimdReader {
  FieldSink& sink;
  std::u16string units;
  // Cleared by any error and never set again, so a reader that has failed once cannot be reused.
  // The benchmark stops at the first failure.
  bool ok = true;
  void Value(simdjson::ondemand::value v) {
    simdjson::ondemand::json_type type;
    // In simdjson, get returns an error code and fills its argument, so a true condition is the
    // failing case here and in the tests below.
    if (v.type().get(type)) {
      ok = false;
      return;
    }
    switch (type) {
      case simdjson::ondemand::json_type::object: {
        simdjson::ondemand::object object;
        if (v.get_object().get(object)) {
          ok = false;
          return;
        }
        for (auto field : object) {
          std::string_view key;
          simdjson::ondemand::value item;
          if (field.unescaped_key().get(key) || field.value().get(item)) {
            ok = false;
            return;
          }
          // Keys and texts share `units`. Key copies the view into the sink before Value runs,
          // which may overwrite the buffer. Value also has to finish with this item before the
          // loop moves on, because the on-demand parser goes through the text once, front to back.
          sink.Key(Utf16(key, units));
          Value(item);
        }
        break;
      }
      case simdjson::ondemand::json_type::array: {
        simdjson::ondemand::array array;
        if (v.get_array().get(array)) {
          ok = false;
          return;
        }
        for (auto item : array) {
          simdjson::ondemand::value element;
          if (item.get(element)) {
            ok = false;
            return;
          }
          Value(element);
        }
        break;
      }
      case simdjson::ondemand::json_type::string: {
        std::string_view text;
        if (v.get_string().get(text)) {
          ok = false;
          return;
        }
        sink.Text(Utf16(text, units));
        break;
      }
      case simdjson::ondemand::json_type::number: {
        simdjson::ondemand::number number;
        if (v.get_number().get(number)) {
          ok = false;
          return;
        }
        sink.sum += number.as_double();
        break;
      }
      case simdjson::ondemand::json_type::boolean: {
        bool b = false;
        if (v.get_bool().get(b)) ok = false;
        sink.sum += b ? 1 : 0;
        break;
      }
      case simdjson::ondemand::json_type::null:
        break;
    }
  }
};

void BM_SimdjsonReadContents(benchmark::State& state) {
  const ContentsReply reply = MakeContentsReply();
  if (reply.json.isEmpty()) return state.SkipWithError("no JSON");
  // simdjson may read a little past the end of its input, so the text is copied once into a padded
  // string, outside the timed loop. The parser is kept too and reuses its buffers between
  // iterations.
  const simdjson::padded_string json(reply.json.constData(), static_cast<std::size_t>(reply.json.size()));
  simdjson::ondemand::parser parser;
  FieldSink sink;
  SimdReader reader{sink};
  for (auto _ : state) {
    simdjson::ondemand::document doc;
    simdjson::ondemand::value root;
    if (parser.iterate(json).get(doc) || doc.get_value().get(root)) return state.SkipWithError("simdjson failed");
    reader.Value(root);
    if (!reader.ok) return state.SkipWithError("simdjson failed");
    benchmark::DoNotOptimize(sink.sum);
  }
}
BENCHMARK(BM_SimdjsonReadContents);

void QtRead(const QJsonValue& value, FieldSink& sink) {
  switch (value.type()) {
    case QJsonValue::Object: {
      const QJsonObject object = value.toObject();
      for (auto it = object.begin(); it != object.end(); ++it) {
        // The key is held in a local because the view on the next line points into it.
        const QString key = it.key();
        sink.Key(std::u16string_view(reinterpret_cast<const char16_t*>(key.utf16()), key.size()));
        QtRead(it.value(), sink);
      }
      break;
    }
    case QJsonValue::Array:
      for (const QJsonValue& item : value.toArray()) QtRead(item, sink);
      break;
    case QJsonValue::String: {
      const QString text = value.toString();
      sink.Text(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
      break;
    }
    case QJsonValue::Double:
      sink.sum += value.toDouble();
      break;
    case QJsonValue::Bool:
      sink.sum += value.toBool() ? 1 : 0;
      break;
    default:
      break;
  }
}

void BM_QJsonReadContents(benchmark::State& state) {
  const ContentsReply reply = MakeContentsReply();
  if (reply.json.isEmpty()) return state.SkipWithError("no JSON");
  FieldSink sink;
  for (auto _ : state) {
    // Text that does not parse gives a null document, whose object is empty, so QtRead would then
    // add nothing.
    const QJsonDocument doc = QJsonDocument::fromJson(reply.json);
    QtRead(doc.object(), sink);
    benchmark::DoNotOptimize(sink.sum);
  }
}
BENCHMARK(BM_QJsonReadContents);

// Reads every value as its type: what a client of the JSON form must do to fill its records.
double ReadAll(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Object: {
      double sum = 0;
      const QJsonObject object = value.toObject();
      // Keys count by length only. Unlike QtRead, this makes the QString for each text but does
      // not copy it into a kept UTF-16 string.
      for (auto it = object.begin(); it != object.end(); ++it) sum += it.key().size() + ReadAll(it.value());
      return sum;
    }
    case QJsonValue::Array: {
      double sum = 0;
      for (const QJsonValue& item : value.toArray()) sum += ReadAll(item);
      return sum;
    }
    case QJsonValue::String:
      return static_cast<double>(value.toString().size());
    case QJsonValue::Double:
      return value.toDouble();
    case QJsonValue::Bool:
      return value.toBool() ? 1 : 0;
    default:
      return 0;
  }
}

void BM_ParseContentsJson(benchmark::State& state) {
  const ContentsReply reply = MakeContentsReply();
  if (reply.json.isEmpty()) return state.SkipWithError("no JSON");
  for (auto _ : state) {
    const QJsonDocument doc = QJsonDocument::fromJson(reply.json);
    benchmark::DoNotOptimize(ReadAll(doc.object()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.json.size()));
}
BENCHMARK(BM_ParseContentsJson);

// ---- the text parser

void BM_ParseText(benchmark::State& state) {
  std::u16string text;
  // Whole phrases of 44 units are added until the wanted size is reached, so the text can be
  // longer than asked: 140 gives four phrases, or 176 units.
  while (text.size() < static_cast<std::size_t>(state.range(0)))
    text += u"see @bencole and #topic# at http://a.b/c ok ";
  for (auto _ : state) {
    std::vector<SkribText::tagTextElement> elements;
    benchmark::DoNotOptimize(Util::Skrib::ParseSkribText(text, elements, 1, 0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseText)->Range(140, 140 << 6)->Complexity();

// A message text full of marks, repeated `range(0)` times. The list of elements is kept
// from one parse to the next, as the message edit keeps its own and the combined
// expression below keeps its list.
void BM_ParseMarkedText(benchmark::State& state) {
  const std::u16string one =
      u"@marta_silva 看 #春天# http://example.com/p/1 /微笑 and @tom_becker: #Cycling# www.example.org/a?b=1 ";
  std::u16string text;
  // Ten repeats are ten times the text of one, so for a parser whose time grows in line with the
  // length the 10x and 100x pairs come out near 10 and 100.
  for (int64_t i = 0; i < state.range(0); ++i) text += one;
  std::vector<SkribText::tagTextElement> elements;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Util::Skrib::ParseSkribText(text, elements, 1, 0));
  }
}
BENCHMARK(BM_ParseMarkedText)->Arg(1)->Arg(10)->Arg(100);

// The same marks as one pattern (topics, links, mentions that are no mail address; the
// faces need the host), case-insensitive, compiled once for the machine: each match is
// an element and so is the plain stretch before it.
constexpr std::u16string_view kMarksPattern =
    u"(?<topic>[#\uFF03][^#\uFF03]+[#\uFF03])"
    u"|(?<url>(?:https?|news|nttp|ftp|file|telnet)://"
    u"(?:[-a-z0-9_]+(?:\\.[-a-z0-9_]+)*\\.[-a-z]{2,5}|[0-9]{1,3}(?:\\.[0-9]{1,3}){3})"
    u"(?::[0-9]*)?(?:/[-a-z0-9_.~!*'();:@&=+$,/?%#\\[\\]]*)?)"
    u"|(?<mention>[@\uFF20][a-z][-a-z0-9_]{0,19}+(?!\\.(?:com|net)))";

// Holds the compiled pattern and the one match block that Parse writes to, even though Parse is
// const, so an object serves one thread at a time. The possessive {0,19}+ in the mention part
// matters: in "@bob.com" the name takes "bob", the lookahead refuses ".com", and nothing may be
// given back. Without the plus sign the match would shrink to "@bo".
class MarksRegex {
 public:
  MarksRegex() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Lengths and offsets are in 16-bit units, as set by PCRE2_CODE_UNIT_WIDTH at the top. Without
    // the UTF check, pattern and subject have to be well-formed UTF-16.
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kMarksPattern.data()), kMarksPattern.size(),
                          PCRE2_CASELESS | PCRE2_UTF | PCRE2_NO_UTF_CHECK, &error, &offset, nullptr);
    // After a failed compile both pointers stay null. ok() then returns false, and the
    // destructor's free calls accept null.
    if (!code_) return;
    jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    topic_ = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(u"topic"));
    url_ = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(u"url"));
  }
  ~MarksRegex() {
    pcre2_match_data_free(match_);
    pcre2_code_free(code_);
  }
  MarksRegex(const MarksRegex&) = delete;
  MarksRegex& operator=(const MarksRegex&) = delete;
  bool ok() const { return code_ && match_; }

  void Parse(const std::u16string& text, std::vector<SkribText::tagTextElement>& out) const {
    out.clear();
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    PCRE2_SIZE at = 0, plain = 0;
    // The two functions take the same arguments. pcre2_jit_match needs a pattern that was compiled
    // by the JIT, so the plain matcher stands in where that failed.
    auto match = jit_ ? pcre2_jit_match : pcre2_match;
    // A positive result is a match; no match and errors are negative and end the loop. Take "hi
    // @bob": the match is 3 to 7, so plain 0 to 3 and mention 3 to 7 are added. The search at 7
    // finds nothing, and no plain tail is left.
    while (at <= text.size() && match(code_, subject, text.size(), at, PCRE2_NO_UTF_CHECK, match_, nullptr) > 0) {
      const PCRE2_SIZE* v = pcre2_get_ovector_pointer(match_);
      // The start of group n is at v[2 * n] and is unset when that group took no part. The pattern
      // has three alternatives, so a match that is neither topic nor link is a mention.
      const int type = v[2 * topic_] != PCRE2_UNSET ? SkribText::kTextTopic
                       : v[2 * url_] != PCRE2_UNSET ? SkribText::kTextUrl
                                                    : SkribText::kTextMention;
      if (v[0] > plain) Add(out, text, SkribText::kTextPlain, plain, v[0]);
      Add(out, text, type, v[0], v[1]);
      // The next search starts where this match ended. Every alternative takes at least two units,
      // so the position moves forward each time and the loop ends.
      plain = at = v[1];
    }
    if (plain < text.size()) Add(out, text, SkribText::kTextPlain, plain, text.size());
  }

 private:
  static void Add(std::vector<SkribText::tagTextElement>& out, const std::u16string& text, int type, std::size_t start,
                  std::size_t end) {
    // The end is exclusive, and each element owns a copy of its text. Clearing the list keeps its
    // room but not those strings.
    out.push_back({type, text.substr(start, end - start), static_cast<int>(start), static_cast<int>(end)});
  }
  pcre2_code* code_ = nullptr;
  pcre2_match_data* match_ = nullptr;
  int topic_ = 0, url_ = 0;
  bool jit_ = false;
};

void BM_RegexMarkedText(benchmark::State& state) {
  // Built on the first call and kept, so compiling the pattern stays out of the timing.
  static const MarksRegex regex;
  if (!regex.ok()) return state.SkipWithError("the pattern did not compile");
  // This has to stay the same line as in BM_ParseMarkedText, or their pair would compare different
  // texts. The pattern finds five marks in each copy; /微笑 and the www address without a scheme
  // stay plain. With the five plain stretches that makes 10 elements, or 100 for ten copies.
  const std::u16string one =
      u"@marta_silva 看 #春天# http://example.com/p/1 /微笑 and @tom_becker: #Cycling# www.example.org/a?b=1 ";
  std::u16string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += one;
  std::vector<SkribText::tagTextElement> elements;
  for (auto _ : state) {
    regex.Parse(text, elements);
    benchmark::DoNotOptimize(elements.data());
  }
}
BENCHMARK(BM_RegexMarkedText)->Arg(10);

// Each name has to match a registered benchmark, with its argument after the slash. Renaming a
// function or dropping an Arg above means changing the entry here too.
constexpr bench::Pair kPairs[] = {
    {"decode_vs_json", "BM_DecodeContentsReply", "BM_ParseContentsJson"},
    {"parse_10x_text", "BM_ParseMarkedText/10", "BM_ParseMarkedText/1"},
    {"decode_all_vs_simdjson", "BM_DecodeReadContentsReply", "BM_SimdjsonReadContents"},
    {"decode_all_vs_qjson", "BM_DecodeReadContentsReply", "BM_QJsonReadContents"},
    {"parse_vs_one_regex", "BM_ParseMarkedText/10", "BM_RegexMarkedText/10"},
    {"parse_100x_text", "BM_ParseMarkedText/100", "BM_ParseMarkedText/1"},
};

}  // namespace

int main(int argc, char** argv) {
  // No window is shown here, so the core application is enough. It exists before the first
  // benchmark starts the demo server.
  QCoreApplication app(argc, argv);
  return bench::RunPairs(argc, argv, kPairs, bench::Order::kInterleaved);
}
