// The areas picked lately, kept in the host's store, and the host's way in for an
// area picked outside the plug-in.

#include <gtest/gtest.h>

#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "discover/api/geography_area_service.h"
#include "discover/api/location.h"
#include "support/test_world.h"

namespace {

using namespace SKLocation::API;

ComPtr<IMVData> Area(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(AreaKey::kCountry, std::u16string(country));
  r->Set(AreaKey::kProvince, std::u16string(province));
  r->Set(AreaKey::kCity, std::u16string(city));
  return r;
}

// The history's cities, oldest first.
std::vector<std::u16string> Cities() {
  ComPtr<IMVArray> history;
  std::vector<std::u16string> out;
  if (FAILED(LoadAreaHistory(history.Put()))) return out;
  for (DWORD i = 0; i < history->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    history->GetAt(i, &entry);
    out.push_back(entry->Value(AreaKey::kCity));
  }
  return out;
}

void AddCity(std::u16string_view city) { AddAreaToHistory(Area(u"China", u"Guangdong", city).get()); }

TEST(AreaHistoryTest, KeepsFiveNewestLastDropsTheEqualOneAndOutlivesTheRun) {
  support::TestWorld world(support::TestWorld::Options{.with_server = false});
  ComPtr<IMVArray> none;
  EXPECT_EQ(LoadAreaHistory(none.Put()), E_FAIL);
  EXPECT_EQ(LoadAreaHistory(nullptr), E_INVALIDARG);
  AddAreaToHistory(nullptr);

  for (auto city : {u"Guangzhou", u"Shenzhen", u"Zhuhai"}) AddCity(city);
  AddCity(u"Zhuhai");  // already the newest: nothing moves
  EXPECT_EQ(Cities(), (std::vector<std::u16string>{u"Guangzhou", u"Shenzhen", u"Zhuhai"}));
  AddCity(u"Guangzhou");  // an earlier pick comes last
  EXPECT_EQ(Cities(), (std::vector<std::u16string>{u"Shenzhen", u"Zhuhai", u"Guangzhou"}));

  for (auto city : {u"Shantou", u"Foshan"}) AddCity(city);
  ASSERT_EQ(Cities().size(), 5u);
  // Full, and the third entry is the new one: the oldest and the equal one both go.
  AddCity(u"Guangzhou");
  EXPECT_EQ(Cities(), (std::vector<std::u16string>{u"Zhuhai", u"Shantou", u"Foshan", u"Guangzhou"}));
  AddCity(u"Jiangmen");
  AddCity(u"Huizhou");  // full again: the oldest goes
  EXPECT_EQ(Cities(), (std::vector<std::u16string>{u"Shantou", u"Foshan", u"Guangzhou", u"Jiangmen", u"Huizhou"}));

  // The copy handed out is the caller's: changing it leaves the history as it was.
  ComPtr<IMVArray> copy;
  ASSERT_EQ(LoadAreaHistory(copy.Put()), S_OK);
  copy->Clear();
  EXPECT_EQ(Cities().size(), 5u);

  world.Restart();
  EXPECT_EQ(Cities(), (std::vector<std::u16string>{u"Shantou", u"Foshan", u"Guangzhou", u"Jiangmen", u"Huizhou"}));
}

TEST(AreaServiceTest, TakesNamesWithLevelWordsAndGivesChinasCodes) {
  support::TestWorld world(support::TestWorld::Options{.with_server = false});
  auto service = world.Create<IGeographyAreaService>(CLSID_MVSkribGeographyAreaService);
  ASSERT_TRUE(service);
  auto provider = QueryAs<ISkribExtensionProvider>(service.get());
  ASSERT_TRUE(provider);
  ComPtr<IGeographyAreaSelectEvt> sink;
  EXPECT_EQ(provider->GetExtension(IGeographyAreaSelectEvt::kIid, GUID_NULL, 0, sink.PutVoid()), S_OK);
  ASSERT_TRUE(sink);
  // Another extension point leaves the out pointer as it was.
  void* untouched = &world;
  EXPECT_EQ(provider->GetExtension(IGeographyAreaService::kIid, GUID_NULL, 0, &untouched), S_OK);
  EXPECT_EQ(untouched, &world);

  auto codes = [&] {
    ComPtr<IMVData> out = Util::Data::CreateMVData();
    EXPECT_EQ(service->GetSelectedArea(out.get()), S_OK);
    return std::vector<std::u16string>{out->Value(AreaKey::kCountry), out->Value(AreaKey::kProvince),
                                       out->Value(AreaKey::kCity)};
  };
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"", u"", u""}));
  EXPECT_EQ(service->GetSelectedArea(nullptr), E_INVALIDARG);
  EXPECT_EQ(sink->OnAreaSelected(nullptr), E_INVALIDARG);

  DWORD ids[3] = {};
  ASSERT_TRUE(MVLocation2::TranlateToId(u"China", u"Guangdong", u"Shenzhen", {}, &ids[0], &ids[1], &ids[2], nullptr));
  const std::u16string province_word = LoadPluginString(u"Skrib_Geography_Province");
  const std::u16string city_word = LoadPluginString(u"Skrib_Geography_City");
  ASSERT_EQ(province_word.size(), 1u);
  ASSERT_EQ(city_word.size(), 1u);
  // Another country still gives China; the level words are dropped.
  EXPECT_EQ(
      sink->OnAreaSelected(
          Area(u"Japan", std::u16string(u"Guangdong") + province_word, std::u16string(u"Shenzhen") + city_word).get()),
      S_OK);
  EXPECT_EQ(codes(), (std::vector<std::u16string>{FormatPackedChars(ids[0]), FormatPackedChars(ids[1]),
                                                  FormatPackedChars(ids[2])}));
  // A second area without a city: its province, and no city.
  DWORD beijing[3] = {};
  ASSERT_TRUE(MVLocation2::TranlateToId(u"China", u"Beijing", {}, {}, &beijing[0], &beijing[1], &beijing[2], nullptr));
  EXPECT_EQ(sink->OnAreaSelected(Area(u"China", u"Beijing", u"").get()), S_OK);
  EXPECT_EQ(codes(), (std::vector<std::u16string>{FormatPackedChars(ids[0]), FormatPackedChars(beijing[1]), u""}));
  // The sink's further notices change nothing.
  EXPECT_EQ(sink->OnAreaEvent2(), S_OK);
  EXPECT_EQ(sink->OnAreaEvent3(), S_OK);
  EXPECT_EQ(codes(), (std::vector<std::u16string>{FormatPackedChars(ids[0]), FormatPackedChars(beijing[1]), u""}));

  // The sink outlives the service only as a dead end.
  service.Reset();
  provider.Reset();
  EXPECT_EQ(sink->OnAreaSelected(Area(u"China", u"Beijing", u"").get()), E_UNEXPECTED);
}

}  // namespace
