// The table of places, the shared area rules and the area name search, over the
// plug-in's own strings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "discover/api/area_name_search.h"
#include "discover/api/location.h"
#include "platform/corekit/spell_code.h"
#include "support/test_world.h"

namespace {

using namespace SKLocation::API;

// One host for the suite: the strings are what the tests need of it.
class LocationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = std::make_unique<support::TestWorld>(support::TestWorld::Options{.with_server = false});
  }
  static void TearDownTestSuite() { world_.reset(); }
  static inline std::unique_ptr<support::TestWorld> world_;
};

ComPtr<IMVData> Area(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(AreaKey::kCountry, std::u16string(country));
  r->Set(AreaKey::kProvince, std::u16string(province));
  r->Set(AreaKey::kCity, std::u16string(city));
  return r;
}

std::u16string Field(IMVData* r, const Key<std::u16string>& k) { return r->Value(k); }

TEST_F(LocationTest, TheTableAgreesWithTheBundleAndWalksEachLevel) {
  const std::u16string china = LoadPluginString(u"Skrib_GeographyChina");
  std::u16string name;
  DWORD id = 0;
  ASSERT_TRUE(MVLocation2::GetItem(0, {}, {}, {}, &name, &id));
  EXPECT_EQ(name, china);
  EXPECT_EQ(id, 0x434Eu);  // "CN"
  // Every province the bundle calls a city itself is in the table.
  const std::u16string excluded = LoadPluginString(u"Skrib_Geography_ExcludeCity");
  for (std::size_t at = 0; at < excluded.size();) {
    const std::size_t comma = std::min(excluded.find(u',', at), excluded.size());
    const std::u16string province = excluded.substr(at, comma - at);
    DWORD ids[3] = {7, 7, 7};
    EXPECT_TRUE(MVLocation2::TranlateToId(china, province, {}, {}, &ids[0], &ids[1], &ids[2], nullptr));
    EXPECT_NE(ids[1], 7u) << std::string(province.begin(), province.end());
    at = comma + 1;
  }
  ASSERT_TRUE(MVLocation2::GetItem(2, china, u"Guangdong", {}, &name, &id));
  EXPECT_EQ(name, u"Shenzhen");
  EXPECT_EQ(id, 0x33u);  // "3"
  EXPECT_FALSE(MVLocation2::GetItem(0, china, u"Guangdong", u"Shenzhen", &name, &id));
  EXPECT_FALSE(MVLocation2::GetItem(0, u"Atlantis", {}, {}, &name, &id));
  EXPECT_FALSE(MVLocation2::GetItem(0, {}, u"Guangdong", {}, &name, &id));
  EXPECT_GT(MVLocation2::PlaceCount(), 600u);
}

TEST_F(LocationTest, CodesAndNamesGoBothWays) {
  struct {
    DWORD id;
    std::u16string text;
  } codes[] = {{0, u""}, {0x434E, u"CN"}, {0x414243, u"ABC"}, {0x31, u"1"}, {0x4C4F4E, u"LON"}};
  for (const auto& c : codes) {
    EXPECT_EQ(FormatPackedChars(c.id), c.text);
    EXPECT_EQ(PackChars(c.text), c.id);
  }
  auto names = Area(u"China", u"Guangdong", u"Shenzhen");
  auto as_codes = Util::Data::CreateMVData();
  AreaNamesToCodes(names.get(), as_codes.get());
  EXPECT_EQ(Field(as_codes.get(), AreaKey::kCountry), u"CN");
  EXPECT_EQ(Field(as_codes.get(), AreaKey::kProvince), u"44");
  EXPECT_EQ(Field(as_codes.get(), AreaKey::kCity), u"3");
  auto back = Util::Data::CreateMVData();
  AreaCodesToNames(as_codes.get(), back.get());
  EXPECT_TRUE(IsSameArea(back.get(), names.get()));
  EXPECT_FALSE(IsSameArea(back.get(), nullptr));
}

TEST_F(LocationTest, ValidityDisplayCaptionAndTheCurrentArea) {
  EXPECT_TRUE(IsValidArea(Area(u"China", u"Guangdong", u"").get()));
  EXPECT_TRUE(IsValidArea(Area(u"Germany", u"", u"").get()));
  EXPECT_FALSE(IsValidArea(Area(u"China", u"Guangdong", u"Atlantis").get()));
  EXPECT_FALSE(IsValidArea(Area(u"Atlantis", u"", u"").get()));
  // A place is looked for only below the level above it: Beijing is a province, and no city of the country itself.
  EXPECT_FALSE(IsValidArea(Area(u"China", u"", u"Beijing").get()));
  EXPECT_FALSE(IsValidArea(Area(u"", u"Beijing", u"").get()));
  EXPECT_FALSE(IsValidArea(nullptr));

  CMVBSTR shown;
  ASSERT_EQ(GetAreaDisplayName(Area(u"China", u"Guangdong", u"").get(), &shown), S_OK);
  EXPECT_EQ(std::u16string(shown.get()), u"Guangdong");
  EXPECT_EQ(AreaCaption(Area(u"China", u"", u"").get()), std::u16string(LoadPluginString(u"Skrib_GeographyAllCity")));
  EXPECT_EQ(GetAreaDisplayName(nullptr, &shown), E_INVALIDARG);

  ComPtr<IMVData> current;
  ASSERT_EQ(GetCurrentArea(current.Put()), S_OK);
  EXPECT_EQ(Field(current.get(), AreaKey::kCountry), u"China");  // the default, and it stays
  ReadGeographyNames(Area(u"China", u"Hubei", u"Wuhan").get());
  ASSERT_EQ(GetCurrentArea(current.Put()), S_OK);
  EXPECT_EQ(Field(current.get(), AreaKey::kCity), u"Wuhan");
  ReadGeographyNames(Area(u"", u"", u"").get());
}

TEST_F(LocationTest, NormalizeKeepsOnlyTheLevelsThatApply) {
  struct Case {
    std::u16string country, province, city;
    DWORD want_province, want_city;
  } cases[] = {
      {u"DE", u"BY", u"M", 0, 0},          // abroad only the country
      {u"CN", u"11", u"2", 0x3131, 0},     // Beijing is a city itself
      {u"CN", u"44", u"3", 0x3434, 0x33},  // a province and its city
      {u"CN", u"44", u"", 0x3434, 0},      // no city given
  };
  for (const Case& c : cases) {
    DWORD country = PackChars(c.country), province = PackChars(c.province), city = PackChars(c.city);
    std::u16string n1, n2, n3;
    NormalizeAreaIds(&country, &province, &city, &n1, &n2, &n3);
    EXPECT_EQ(province, c.want_province);
    EXPECT_EQ(city, c.want_city);
    EXPECT_EQ(n3.empty(), c.want_city == 0);
  }
  DWORD country = PackChars(u"ZZ"), province = 1, city = 1;
  std::u16string n1, n2, n3;
  NormalizeAreaIds(&country, &province, &city, &n1, &n2, &n3);
  EXPECT_EQ(country + province + city, 0u);
  // A province that the table does not know has no name, and is no city itself: its city stays.
  EXPECT_TRUE(IsExcludedCity(u"Beijing"));
  EXPECT_FALSE(IsExcludedCity(u""));
}

std::vector<std::u16string> Shown(const std::vector<AreaMatch>& matches, std::size_t at_most = 100) {
  std::vector<std::u16string> out;
  for (const AreaMatch& m : matches) {
    if (out.size() == at_most) break;
    out.push_back(m.bCity ? m.strCity : m.bProvince ? m.strProvince : m.strCountry);
  }
  return out;
}

TEST_F(LocationTest, MatchesAtTheStartComeFirstThenProvincesCitiesCountries) {
  CAreaNameSearch search;
  std::vector<AreaMatch> found;
  search.SearchAreas(u"Gua", &found);
  // Guangdong and Guangxi begin with it (provinces), then the cities that begin with it (Guigang and
  // Guiyang in the name search's own way), the countries, and last the names that hold it further on.
  const auto shown = Shown(found);
  ASSERT_GE(shown.size(), 8u);
  EXPECT_EQ(std::vector<std::u16string>(shown.begin(), shown.begin() + 8),
            (std::vector<std::u16string>{u"Guangdong", u"Guangxi", u"Guang'an", u"Guangyuan", u"Guangzhou", u"Guigang",
                                         u"Guiyang", u"Guyuan"}));
  EXPECT_EQ(found.back().nMatchPos > 0, true);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].strCountry, u"China");
  // The cities of the provinces that are cities themselves are not searched; they are listed.
  search.SearchAreas(u"Haidian", &found);
  EXPECT_TRUE(found.empty());
  search.SearchAreas(u"Beijing", &found);
  EXPECT_EQ(Shown(found), (std::vector<std::u16string>{u"Beijing"}));
  search.SearchAreas(u"Qzx", &found);
  EXPECT_TRUE(found.empty());
}

// Every name of the walk tested the plain way: the text as typed, else the host's name search.
TEST_F(LocationTest, TheSearchFindsWhatTheNameRulesFindInEveryName) {
  using Found = std::tuple<std::u16string, std::u16string, std::u16string, int>;
  const std::u16string china = LoadPluginString(u"Skrib_GeographyChina");
  auto plain = [&](const std::u16string& key) {
    std::vector<Found> out;
    auto test = [&](const std::u16string& name, const std::u16string& c, const std::u16string& p,
                    const std::u16string& t) {
      std::size_t at = name.find(key);
      int position = at == std::u16string::npos ? -1 : static_cast<int>(at), length = 0;
      if (position < 0 && !Util::ZimoSearch::Search(key, name, &position, &length)) return;
      out.emplace_back(c, p, t, position);
    };
    std::u16string name, province;
    for (DWORD i = 0; MVLocation2::GetItem(i, {}, {}, {}, &name, nullptr); ++i) test(name, name, u"", u"");
    for (DWORD i = 0; MVLocation2::GetItem(i, china, {}, {}, &province, nullptr); ++i) {
      test(province, china, province, u"");
      if (IsExcludedCity(province)) continue;
      for (DWORD j = 0; MVLocation2::GetItem(j, china, province, {}, &name, nullptr); ++j)
        test(name, china, province, name);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  CAreaNameSearch search;
  // Cases, spell runs, a unit past the letters (whose low bits are a letter's), the empty text.
  for (std::u16string key : {u"gu", u"GU", u"gUa", u"an'", u"zh", u"xq", u"ngdo", u"ia", u"e", u"q", u"sh\u0101",
                             u"Bei", u"i-B", u"", u"\u4e2d"}) {
    std::vector<AreaMatch> found;
    search.SearchAreas(key, &found);
    std::vector<Found> got;
    for (const AreaMatch& m : found) got.emplace_back(m.strCountry, m.strProvince, m.strCity, m.nMatchPos);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, plain(key)) << std::string(key.begin(), key.end());
  }
}

TEST_F(LocationTest, PresetAreasComeFromTheCommonSettingsAndOnlyKnownPlacesAreKept) {
  ComPtr<IMVArray> common, hot;
  ASSERT_EQ(GetPresetAreas(TRUE, common.Put()), S_OK);
  ASSERT_EQ(GetPresetAreas(FALSE, hot.Put()), S_OK);
  EXPECT_EQ(common->GetCount(), 1u);  // of Beijing, Shanghai and Guangzhou, the first two name no city of the table
  ASSERT_EQ(hot->GetCount(), 2u);
  ComPtr<IMVData> first;
  ASSERT_TRUE(hot->GetAt(0, &first));
  EXPECT_EQ(Field(first.get(), AreaKey::kCity), u"Shenzhen");
  EXPECT_EQ(GetPresetAreas(TRUE, nullptr), E_INVALIDARG);
}

}  // namespace
