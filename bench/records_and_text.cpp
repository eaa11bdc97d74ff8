// Costs that every timeline pays: a message record's saved form, the reply of message
// contents against the same content as JSON, and the text parser.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/convert/api/record_convert.h"
#include "core/text/api/text_parser.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "platform/corekit/mv_data.h"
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
  for (int i = 0; i < 4; ++i) pictures->Append(std::u16string(u"http://127.0.0.1/files/") + char16_t(u'0' + i));
  rec->SetAs(u"arrPicUrl", pictures);
  return rec;
}

void BM_RecordSaveLoad(benchmark::State& state) {
  ComPtr<IMVData> rec = MessageLike();
  for (auto _ : state) {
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
  for (int type : {server::kMessageOriginal, server::kMessageRebroadcast, server::kMessageComment}) {
    server::Statement query = db.Prepare("SELECT id FROM messages WHERE type = ?1 ORDER BY id DESC LIMIT 5");
    query.Bind(1, type);
    while (query.Step()) ids.push_back(static_cast<uint64_t>(query.ColumnInt(0)));
  }
  for (std::size_t i = 0; i < 2 && i < ids.size(); ++i) {
    for (int position = 0; position < 3; ++position) {
      server::ByteWriter item;
      item.WriteString16(QStringLiteral("http://127.0.0.1:8080/files/picture-%1-%2.jpg").arg(ids[i]).arg(position));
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

struct ContentsReply {
  MVBuffer bytes;   // the reply body as the host hands it to the codec
  QByteArray json;  // the decoded records as JSON text
};

ContentsReply MakeContentsReply() {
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
    const QByteArray reply = server::Dispatch(frame, server.db(), server::ServiceConfig{});
    out.bytes.assign(reply.begin(), reply.end());

    ComPtr<IMVData> decoded;
    codec->DecodeBuffer(out.bytes.data(), out.bytes.size(), decoded.Put(), request.get());
    ComPtr<IMVArray> messages;
    if (!decoded || !decoded->Get(MsgReplyKey::kMessages, &messages) || !messages ||
        messages->GetCount() != kReplyMessages) {
      std::fprintf(stderr, "the contents reply does not hold %d messages\n", kReplyMessages);
      out.bytes.clear();
      return out;
    }
    CMVStringW json;
    if (SUCCEEDED(Skrib::JsonConvert::ConvertMVDataToJson(decoded.get(), json))) {
      out.json = QString::fromStdU16String(std::u16string(json.c_str())).toUtf8();
    }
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
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.bytes.size()));
}
BENCHMARK(BM_DecodeContentsReply);

// Reads every value as its type: what a client of the JSON form must do to fill its records.
double ReadAll(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Object: {
      double sum = 0;
      const QJsonObject object = value.toObject();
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
  while (text.size() < static_cast<std::size_t>(state.range(0)))
    text += u"see @bencole and #topic# at http://a.b/c ok ";
  for (auto _ : state) {
    std::vector<SkribText::tagTextElement> elements;
    benchmark::DoNotOptimize(Util::Skrib::ParseSkribText(text, elements, 1, 0));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseText)->Range(140, 140 << 6)->Complexity();

// A message text full of marks, repeated `range(0)` times.
void BM_ParseMarkedText(benchmark::State& state) {
  const std::u16string one =
      u"@marta_silva 看 #春天# http://example.com/p/1 /微笑 and @tom_becker: #Cycling# www.example.org/a?b=1 ";
  std::u16string text;
  for (int64_t i = 0; i < state.range(0); ++i) text += one;
  for (auto _ : state) {
    std::vector<SkribText::tagTextElement> elements;
    benchmark::DoNotOptimize(Util::Skrib::ParseSkribText(text, elements, 1, 0));
  }
}
BENCHMARK(BM_ParseMarkedText)->Arg(1)->Arg(10);

constexpr bench::Pair kPairs[] = {
    {"decode_vs_json", "BM_DecodeContentsReply", "BM_ParseContentsJson"},
    {"parse_10x_text", "BM_ParseMarkedText/10", "BM_ParseMarkedText/1"},
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::RunPairs(argc, argv, kPairs);
}
