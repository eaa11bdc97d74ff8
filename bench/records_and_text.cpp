// Costs that every timeline pays: a message record's saved form and the text parser.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/text/api/text_parser.h"
#include "platform/corekit/mv_data.h"

namespace {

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

}  // namespace
