// File 1's common settings: each section is taken only when the ones before it
// are there, and the derived records stay the same objects across versions.

#include "data/config/api/common_csc_mgr.h"

#include "config_fixture.h"
#include "platform/corekit/convert.h"

namespace config_test {
namespace {

constexpr char kComplete[] = R"(<c>
  <InputWndConfig><res name="TopicCount" Count="4"/><res name="TopicCharacterCount" Count="25"/></InputWndConfig>
  <BuddySkrib><SkribShowInZimo name="DaysOutNum" value="9"/>
    <SkribShowInZimo name="UpdateMainPanelVasInterval" value="120"/></BuddySkrib>
  <MsgSource><ClientType id="11" type="1"/><ClientType id="12" type="2"/><ClientType id="11" type="0"/></MsgSource>
  <MaxFansCountNoTip><MaxFansCount value="5000"/></MaxFansCountNoTip>
</c>)";

// Every later section differs from kComplete, but the first one is missing.
constexpr char kWithoutInputWnd[] = R"(<c>
  <BuddySkrib><SkribShowInZimo name="DaysOutNum" value="1"/></BuddySkrib>
  <MsgSource><ClientType id="13" type="1"/></MsgSource>
  <MaxFansCountNoTip><MaxFansCount value="7"/></MaxFansCountNoTip>
</c>)";

class CommonCscMgrTest : public ConfigTest {
 protected:
  ComPtr<ISkribCommonCSCMgr> common = world.Service<ISkribCommonCSCMgr>();

  ComPtr<IMVData> Section(const char16_t* name, HRESULT want = S_OK) {
    ComPtr<IMVData> record;
    EXPECT_EQ(common->GetConfigSection(MakeBSTR(name), record.Put()), want) << Util::Convert::Utf8FromWS(name);
    return record;
  }
  DWORD Flag(DWORD id, HRESULT want = S_OK) {
    DWORD flag = 0xEE;
    EXPECT_EQ(common->QueryClientTypeFlag(id, &flag), want) << id;
    return flag;
  }
  DWORD MaxFans() {
    DWORD n = 0;
    common->GetMaxFansCountNoTip(&n);
    return n;
  }
};

TEST_F(CommonCscMgrTest, TheHostsFirstVersionIsLoaded) {
  ASSERT_TRUE(common);
  EXPECT_EQ(Section(kCscSectionInputWnd)->Value(kCscTopicCount), 3);
  EXPECT_EQ(Section(kCscSectionBuddy)->Value(kCscDaysOutNum), 7);
  EXPECT_EQ(Flag(1), 1u);
  EXPECT_EQ(Flag(4), 0u);
  EXPECT_EQ(MaxFans(), kDefaultMaxFansCountNoTip);
  CMVBSTR head;
  EXPECT_EQ(common->GetHeadIconUploadURL(&head), S_OK);
  EXPECT_NE(head.Str().find(u"/upload"), std::u16string::npos);
}

TEST_F(CommonCscMgrTest, ANewVersionIsTakenSectionBySectionUntilOneIsMissing) {
  ComPtr<IMVData> input = Section(kCscSectionInputWnd);
  ComPtr<IMVData> buddy = Section(kCscSectionBuddy);
  Replace(kCscFileCommon, kComplete);
  EXPECT_EQ(Section(kCscSectionInputWnd), input) << "the same object, updated";
  EXPECT_EQ(input->Value(kCscTopicCount), 4);
  EXPECT_EQ(input->Value(kCscTopicCharacterCount), 25);
  EXPECT_EQ(buddy->Value(kCscDaysOutNum), 9);
  EXPECT_EQ(buddy->Value(kCscMainPanelInterval), 120u);
  EXPECT_EQ(Flag(11), 1u) << "the first item of an id counts";
  EXPECT_EQ(Flag(12), 0u);
  Flag(1, E_FAIL);
  EXPECT_EQ(MaxFans(), 5000u);

  Replace(kCscFileCommon, kWithoutInputWnd);
  ComPtr<IMVData> whole;
  ASSERT_EQ(common->GetConfig(whole.Put()), S_OK);
  EXPECT_TRUE(whole->HasField(u"MsgSource")) << "the record itself is the new one";
  EXPECT_EQ(buddy->Value(kCscDaysOutNum), 9);
  EXPECT_EQ(Flag(11), 1u);
  Flag(13, E_FAIL);
  EXPECT_EQ(MaxFans(), 5000u);
  EXPECT_EQ(input->Value(kCscTopicCount), 4);
}

TEST_F(CommonCscMgrTest, FieldsAndLimitsThatANewVersionDoesNotGiveKeepTheirValues) {
  Replace(kCscFileCommon, kComplete);
  struct Case {
    const char* fans;
    DWORD limit;
  } cases[] = {{"0", 5000}, {"many", 5000}, {"", 5000}, {"800", 800}};
  for (const Case& c : cases) {
    Replace(
        kCscFileCommon,
        std::string(R"(<c><InputWndConfig><res name="TopicCharacterCount" Count="30"/>)") +
            R"(</InputWndConfig><BuddySkrib><SkribShowInZimo name="x"/></BuddySkrib><MsgSource><ClientType id="1" type="1"/>)" +
            R"(</MsgSource><MaxFansCountNoTip><MaxFansCount value=")" + c.fans + R"("/></MaxFansCountNoTip></c>)");
    EXPECT_EQ(MaxFans(), c.limit) << c.fans;
  }
  ComPtr<IMVData> input = Section(kCscSectionInputWnd);
  EXPECT_EQ(input->Value(kCscTopicCount), 4) << "no TopicCount item: the old value stays";
  EXPECT_EQ(input->Value(kCscTopicCharacterCount), 30);
}

TEST_F(CommonCscMgrTest, SectionNamesMatchExactly) {
  ComPtr<IMVData> record;
  EXPECT_EQ(common->GetConfigSection(MakeBSTR(u"inputwndconfig"), record.Put()), E_FAIL);
  EXPECT_EQ(common->GetConfigSection(MakeBSTR(u"MsgSource"), record.Put()), E_FAIL);
  EXPECT_EQ(common->GetConfigSection(nullptr, record.Put()), E_INVALIDARG);
}

TEST_F(CommonCscMgrTest, WithoutACompleteInputWindowSectionThereAreNoSections) {
  Replace(kCscFileCommon, kWithoutInputWnd);
  common.Reset();
  world.Restart();
  common = world.Service<ISkribCommonCSCMgr>();
  Section(kCscSectionInputWnd, E_INVALIDARG);
  Section(kCscSectionBuddy, E_INVALIDARG);
  Flag(13, E_FAIL);
  EXPECT_EQ(MaxFans(), kDefaultMaxFansCountNoTip);
  CMVBSTR url;
  EXPECT_EQ(common->GetImageUploadURL(&url), E_FAIL);
}

}  // namespace
}  // namespace config_test
