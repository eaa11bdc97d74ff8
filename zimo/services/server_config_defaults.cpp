#include "zimo/services/server_config_defaults.h"

namespace zimo {
namespace {

constexpr std::string_view kFileServerMark = "@FILES@";

constexpr std::string_view kCommon = R"xml(<?xml version="1.0" encoding="utf-8"?>
<CommonServerConfig>
  <InputWndConfig>
    <res name="TopicCount" Count="3"/>
    <res name="TopicCharacterCount" Count="40"/>
  </InputWndConfig>
  <BuddySkrib>
    <SkribShowInZimo name="DaysOutNum" value="7"/>
    <SkribShowInZimo name="UpdateMainPanelVasInterval" value="300"/>
  </BuddySkrib>
  <MsgSource>
    <ClientType id="1" type="1" value="Web"/>
    <ClientType id="2" type="1" value="Desktop"/>
    <ClientType id="3" type="1" value="Phone"/>
    <ClientType id="4" type="0" value="Text message"/>
    <ClientType id="5" type="0" value="Partner site"/>
  </MsgSource>
  <MaxFansCountNoTip>
    <MaxFansCount value="200000"/>
  </MaxFansCountNoTip>
  <ImageUploadURL>
    <Image type="Image" url="@FILES@/mblogpic/upload"/>
    <Image type="HeadIcon" url="@FILES@/head/upload"/>
  </ImageUploadURL>
  <HomeInputWords>
    <PromptWord word="Tell your followers what is new"/>
  </HomeInputWords>
  <VideoInputWords>
    <PromptWord word="from any site"/>
  </VideoInputWords>
  <SmartUpdateFreq value="300"/>
  <CommonArea>
    <CommonCity country="China" province="Beijing" city="Beijing"/>
    <CommonCity country="China" province="Shanghai" city="Shanghai"/>
    <CommonCity country="China" province="Guangdong" city="Guangzhou"/>
  </CommonArea>
  <HotAreaNew>
    <HotCity country="China" province="Guangdong" city="Shenzhen"/>
    <HotCity country="China" province="Zhejiang" city="Hangzhou"/>
  </HotAreaNew>
  <UserFrom>
    <type id="1" value="Your Zimo buddy"/>
    <type id="2" value="Friend of a friend"/>
    <type id="4" value="Same school"/>
    <type id="8" value="Same company"/>
    <type id="16" value="Same city"/>
    <type id="32" value="Same IP address"/>
  </UserFrom>
  <SkribMusic>
    <MusicParameter ComponentParameter="autoplay=0"/>
    <MusicParameter ComponentParameter="skin=light"/>
  </SkribMusic>
</CommonServerConfig>
)xml";

constexpr std::string_view kSchools = R"xml(<?xml version="1.0" encoding="utf-8"?>
<SchoolConfig>
  <School ID="1001" Name="Northern University">
    <College ID="1" Name="College of Sciences"/>
    <College ID="2" Name="College of Letters"/>
    <College ID="3" Name="School of Medicine"/>
  </School>
  <School ID="1002" Name="Lakeside Polytechnic">
    <College ID="1" Name="Mechanical Engineering"/>
    <College ID="2" Name="Computer Science"/>
  </School>
  <School ID="1003" Name="Coastal Normal University">
    <College ID="1" Name="Education"/>
    <College ID="2" Name="Fine Arts"/>
  </School>
</SchoolConfig>
)xml";

constexpr std::string_view kOccupations = R"xml(<?xml version="1.0" encoding="utf-8"?>
<OccupationConfig>
  <Occupation id="1" name="Software engineer"/>
  <Occupation id="2" name="Teacher"/>
  <Occupation id="3" name="Doctor"/>
  <Occupation id="4" name="Designer"/>
  <Occupation id="5" name="Student"/>
  <Occupation id="6" name="Journalist"/>
  <Occupation id="7" name="Other"/>
</OccupationConfig>
)xml";

// The landing page of users without an account: how often it asks again, and the famous accounts it draws from.
constexpr std::string_view kLanding = R"xml(<?xml version="1.0" encoding="utf-8"?>
<AdPageConfig>
  <UpdateFreq time="900"/>
  <Famous>
    <user account="wu_hao"/>
    <user account="ivan_petrov"/>
    <user account="zhou_xin"/>
    <user account="sara_lind"/>
    <user account="xu_tao"/>
    <user account="leo_martin"/>
    <user account="ma_yu"/>
    <user account="amy_chen"/>
    <user account="gao_fei"/>
    <user account="paul_weber"/>
    <user account="lin_hui"/>
    <user account="kate_olsen"/>
    <user account="he_jun"/>
    <user account="diego_ruiz"/>
    <user account="luo_qing"/>
    <user account="hana_sato"/>
    <user account="song_yi"/>
    <user account="mark_evans"/>
    <user account="tang_wei"/>
    <user account="julia_novak"/>
  </Famous>
</AdPageConfig>
)xml";

constexpr std::string_view kTags = R"xml(<?xml version="1.0" encoding="utf-8"?>
<TagConfig>
  <type desc="Hobbies">
    <item name="Photography"/>
    <item name="Hiking"/>
    <item name="Cooking"/>
  </type>
  <type desc="Work">
    <item name="Programming"/>
    <item name="Startups"/>
  </type>
</TagConfig>
)xml";

constexpr std::string_view kSources = R"xml(<?xml version="1.0" encoding="utf-8"?>
<MsgSourceConfig>
  <MainMsgSource>
    <ClientType id="1" type="1" value="Web"/>
    <ClientType id="2" type="1" value="Desktop"/>
    <ClientType id="3" type="1" value="Phone"/>
    <ClientType id="4" type="2" value="Text message"/>
  </MainMsgSource>
  <MinMsgSource>
    <ClientType id="101" type="1" value="Photo sharing"/>
    <ClientType id="102" type="1" value="Music box"/>
    <ClientType id="103" type="2" value="News reader"/>
  </MinMsgSource>
</MsgSourceConfig>
)xml";

// Puts the file server's address in place of every mark, in one pass.
std::string WithFileServer(std::string_view text, std::string_view file_server) {
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t mark = text.find(kFileServerMark, at);
    out.append(text.substr(at, mark == std::string_view::npos ? std::string_view::npos : mark - at));
    if (mark == std::string_view::npos) return out;
    out.append(file_server);
    at = mark + kFileServerMark.size();
  }
}

}  // namespace

std::vector<DefaultServerConfigFile> DefaultServerConfigFiles(std::string_view file_server) {
  return {
      {1, WithFileServer(kCommon, file_server)},
      {2, std::string(kSchools)},
      {3, std::string(kOccupations)},
      {4, std::string(kLanding)},
      {5, std::string(kTags)},
      {6, std::string(kSources)},
  };
}

}  // namespace zimo
