// Ids into words: mentions, places, list titles and the "from" line of messages,
// over the host's account store and the server's configuration files.

#include "core/lookups/api/lookups.h"

#include "platform/services/contact.h"
#include "src/core/openers/web_fixture.h"

namespace {

using namespace openers_test;
using LookupsTest = WebTest;

// Packs the characters into one number, the first in the highest place: "CN" is 0x43, 0x4E and
// gives 0x434E. An empty text gives 0, which stands for a part not given. Four characters fit;
// more would push the first ones out.
DWORD Code(std::u16string_view chars) {
  DWORD code = 0;
  for (char16_t c : chars) code = (code << 8) | static_cast<BYTE>(c);
  return code;
}

// Shows a null string as "<null>", so that a failed check tells it from an empty one.
std::u16string Bstr(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(u"<null>"); }

TEST_F(LookupsTest, MentionsAndNicksComeFromTheAccountStore) {
  CMVBSTR text(u"unchanged");
  EXPECT_EQ(MakeAtAccountTextByUin(kAnn, text), 1);
  EXPECT_EQ(text.Str(), u"@ann");
  // Set again so that a lookup of an unknown user can be seen to leave the text alone, as a
  // success has just replaced it.
  text = CMVBSTR(u"unchanged");
  EXPECT_EQ(MakeAtAccountTextByUin(kNobody, text), 0);
  EXPECT_EQ(text.Str(), u"unchanged");
  FormatAccountAndNick(u"ann", u"Ann", text);
  EXPECT_EQ(text.Str(), u"Ann(@ann)");
  CMVBSTR account;
  EXPECT_EQ(SKUser::API::QuerySkribAccountByUin(kNobody, account), 0);
  // A failed query leaves the out value null, not an empty string.
  EXPECT_TRUE(account.IsNull());
}

TEST_F(LookupsTest, APlaceFollowsTheMentionAsItsCountryNamesIt) {
  struct Case {
    const char16_t *country, *province, *city;
    std::u16string text;
  };
  const Case cases[] = {
      {u"CN", u"11", u"2", u"@ann | Beijing Haidian"},  // inside China: province and city
      {u"CN", u"11", u"", u"@ann | Beijing"},          {u"CN", u"", u"", u"@ann | China"},
      {u"DE", u"BY", u"M", u"@ann | Germany Munich"},                               // elsewhere: country and city
      {u"DE", u"BY", u"", u"@ann | Germany"},          {u"XX", u"", u"", u"@ann"},  // an unknown country names nothing
  };
  // A missing part takes its separator with it: with no city the line ends after "Beijing", and an
  // unknown country drops the bar as well.
  for (const Case& c : cases) {
    CMVBSTR text;
    FormatAccountWithLocation(text, u"ann", Code(c.country), Code(c.province), Code(c.city));
    EXPECT_EQ(text.Str(), c.text) << std::string(c.country, c.country + 2);
  }
}

TEST_F(LookupsTest, ARelationListIsTitledForItsOwner) {
  const DWORD self = Util::Contact::GetSelfUin();
  struct Case {
    DWORD uin;
    int type;  // -1: no type in the record
    std::u16string title;
  };
  // Type 0 is the list of people followed; 1 and 2 both give a followers title here. The wording
  // also depends on whether the list is one's own. Without a type there is no title.
  const Case cases[] = {
      {self, 0, u"People I follow"},
      {self, 1, u"My followers"},
      {kAnn, 0, u"People ann nick follows"},
      {kAnn, 2, u"ann nick's followers"},
      {kAnn, -1, u""},
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> page = Util::Data::CreateMVData();
    page->SetAs(u"dwUin", c.uin);
    if (c.type >= 0) page->SetAs(u"cRelationListType", static_cast<BYTE>(c.type));
    // The old text must go even when no title can be made, so a reused string does not show the
    // previous page's.
    CMVBSTR title(u"stale");
    MakeRelationListPageTitle(title, page.get());
    EXPECT_EQ(title.Str(), c.title) << c.uin << " " << c.type;
  }
  CMVBSTR title(u"stale");
  MakeRelationListPageTitle(title, nullptr);
  EXPECT_EQ(title.Str(), u"");
}

TEST_F(LookupsTest, TheFromLineFallsBackFromMinorToMainToClientToTheProduct) {
  struct Case {
    DWORD main, minor;
    std::u16string text;
    DWORD type;
  };
  // Main 2 shows that the minor value decides both text and type: 101 gives type 1, 103 type 2.
  // 9/0 ends at the product's line, the same text that the unknown client 77 gets below.
  const Case cases[] = {
      {2, 101, u"Photo sharing", 1}, {2, 103, u"News reader", 2}, {4, 999, u"Text message", 2},
      {5, 0, u"Partner site", 0},    {9, 0, u"from Skrib", 0},
  };
  for (const Case& c : cases) {
    BSTR text = nullptr;
    GetMsgSourceText(c.main, c.minor, &text);
    EXPECT_EQ(Bstr(text), c.text) << c.main << "/" << c.minor;
    // The text is allocated for the caller, who has to free it.
    SysFreeString(text);
    EXPECT_EQ(GetMsgSourceType(c.main, c.minor), c.type) << c.main << "/" << c.minor;
  }
  BSTR name = nullptr;
  GetClientTypeSourceName(2, &name);
  EXPECT_EQ(Bstr(name), u"Desktop");
  GetClientTypeSourceName(77, &name);
  EXPECT_EQ(Bstr(name), u"from Skrib");
  SysFreeString(name);
  GetMsgSourceText(2, 101, nullptr);  // a null out value is left alone

  BSTR music = nullptr;
  // The answer 0 comes with a filled parameter, so it does not mean that nothing was built.
  EXPECT_EQ(BuildMusicComponentParameter(&music), 0);
  EXPECT_EQ(Bstr(music), u"skin=light");  // the last element's
  SysFreeString(music);
}

}  // namespace
