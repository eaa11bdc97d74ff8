/*
 * Builds scene and report records through CreateSceneData and CreateReportData and checks their
 * fields, values and ownership. Both calls return 1 on success and hand the object out through a
 * raw pointer, which a test then adopts into a ComPtr or releases by hand. The report test also
 * fixes the clock and a time offset, since one field is a time stamp.
 */
#include "core/api/scene_data.h"

#include <gtest/gtest.h>

#include "platform/os/regulated_time.h"
#include "platform/taskline/manual_clock.h"

namespace {

ComPtr<IMVData> Scene(DWORD page, DWORD client) {
  IMVData* raw = nullptr;
  // EXPECT rather than ASSERT, because gtest's fatal checks need a function returning void. If raw
  // stays null, the caller's ASSERT_TRUE stops the test.
  EXPECT_EQ(Util::Skrib::CreateSceneData(&raw, ESKPAGE_TYPE{page}, SKMsg::ECLIENT_TYPE{client}), 1);
  return ComPtr<IMVData>::Adopt(raw);
}

TEST(SceneData, CarriesPageClientAndTheFakeAppIdOfThreeClients) {
  struct Case {
    DWORD page, client;
    WORD luer_id;
    DWORD fake_app_id;  // 0: no field
  };
  // The expected id is 40000 plus the page, cut to 16 bits: page 63 gives 40063, while page 25536
  // gives 65536, which wraps to 0.
  const Case cases[] = {
      {0, 1, 40000, 0},
      {1, 50002646, 40001, 800600273},
      {63, 50002673, 40063, 800600278},
      {37, 50002677, 40037, 800600279},
      {25536, 50002646, 0, 800600273},  // kept to 16 bits
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> scene = Scene(c.page, c.client);
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->Value(SceneKey::kLuerId), c.luer_id);
    EXPECT_EQ(scene->Value(SceneKey::kPubFrom), c.client);
    EXPECT_EQ(scene->Value(SceneKey::kFieldType), kSceneFieldType);
    // An absent number reads as 0, so the value check below could not show that the field is
    // missing.
    EXPECT_EQ(scene->HasField(u"dwZimoFakeAPPID"), c.fake_app_id != 0) << c.client;
    EXPECT_EQ(scene->Value(SceneKey::kFakeAppId), c.fake_app_id);
    EXPECT_EQ(scene->GetCount(), c.fake_app_id ? 4u : 3u);
  }
  EXPECT_EQ(Util::Skrib::CreateSceneData(nullptr, ESKPAGE_TYPE{1}, SKMsg::ECLIENT_TYPE{1}), 0);
}

TEST(SceneData, TheCallerGetsTheOnlyReference) {
  IMVData* raw = nullptr;
  ASSERT_EQ(Util::Skrib::CreateSceneData(&raw, ESKPAGE_TYPE{1}, SKMsg::ECLIENT_TYPE{1}), 1);
  // One reference from the call plus this one makes two, so the next Release must return 1.
  raw->AddRef();
  EXPECT_EQ(raw->Release(), 1u);
  raw->Release();
}

TEST(ReportData, StampsTheRegulatedTime) {
  Taskline::ManualClock clock;
  Util::Time::SetRegulatedOffset(100);
  IMVData* raw = nullptr;
  ASSERT_EQ(Util::Skrib::CreateReportData(&raw, u"skrib://home", 2, 2006, nullptr), 1);
  ComPtr<IMVData> report = ComPtr<IMVData>::Adopt(raw);
  // The stamp was taken at creation, so the 100 seconds stay in the record after the offset is
  // cleared.
  Util::Time::ClearRegulatedOffset();
  EXPECT_EQ(report->Value(ReportKey::kPageUrl), u"skrib://home");
  EXPECT_EQ(report->Value(ReportKey::kAttrType), 2);
  EXPECT_EQ(report->Value(ReportKey::kAttrId), 2006u);
  // The null passed as the last argument is stored as an empty string: a missing field would have
  // given the default "x".
  EXPECT_EQ(report->Value(ReportKey::kAttrValue, std::u16string(u"x")), u"");
  EXPECT_EQ(report->Value(ReportKey::kPageTime),
            static_cast<DWORD>(Taskline::ManualClock::kDefaultWallMs / 1000 + 100));
  std::u16string key;
  const MVValue* value = nullptr;
  ASSERT_EQ(report->GetAt(4, &key, &value), S_OK);
  EXPECT_EQ(key, u"dwPageTime");
}

}  // namespace
