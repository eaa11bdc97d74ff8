// The occupation, school and message-source dictionaries: how repeated names and
// ids resolve, which items are skipped, and what a lookup that finds nothing gives.

#include "config_fixture.h"
#include "data/config/api/msg_source_mgr.h"
#include "data/config/api/occupation_mgr.h"
#include "data/config/api/school_mgr.h"

namespace config_test {
namespace {

// Feeds the three dictionaries small files through Replace and checks how lookups resolve against
// them. The rules differ: occupations answer with the first entry of a name or id, message sources
// with the last entry of an id, and schools with the last match of a name, except when no college
// is given. A replacement reaches the occupation and source dictionaries at once, but the school
// dictionary reads its file at start, so the school tests restart the world between Replace and
// the lookups.
class DictionariesTest : public ConfigTest {};

TEST_F(DictionariesTest, OccupationsTakeTheFirstEntryAndSkipIdsThatAreNoNumbers) {
  // "Cook" stands under 4 and 6 and id 4 has two names, so both directions have a duplicate to
  // resolve. The item with id "five" is dropped, which leaves three.
  Replace(kCscFileOccupations, R"(<c><Occupation id="4" name="Cook"/><Occupation id="five" name="Baker"/>
      <Occupation id="6" name="Cook"/><Occupation id="4" name="Chef"/></c>)");
  ComPtr<ISkribOccupationMgr> jobs = world.Service<ISkribOccupationMgr>();
  // Starts at 99 so that both writes show: 4 on the hit and 0 on the miss.
  DWORD id = 99;
  EXPECT_EQ(jobs->QueryOccupationId(MakeBSTR(u"Cook"), &id), S_OK);
  EXPECT_EQ(id, 4u);
  EXPECT_EQ(jobs->QueryOccupationId(MakeBSTR(u"Baker"), &id), E_FAIL);
  EXPECT_EQ(id, 0u);
  CMVBSTR name(u"kept");
  // The slot borrows the string that name owns. The hit puts a new string there, which the test
  // frees; a lookup that freed the old value first would destroy name's string.
  BSTR slot = name.get();
  EXPECT_EQ(jobs->QueryOccupationName(4, &slot), S_OK);
  EXPECT_EQ(std::u16string(slot, SysStringLen(slot)), u"Cook");
  SysFreeString(slot);
  slot = name.get();
  // The miss leaves the slot alone, so it still points to name's string and must not be freed
  // here.
  EXPECT_EQ(jobs->QueryOccupationName(5, &slot), E_FAIL);
  EXPECT_EQ(slot, name.get());

  ComPtr<IMVArray> list;
  ASSERT_EQ(jobs->GetOccupationList(list.Put()), S_OK);
  ASSERT_EQ(list->GetCount(), 3u);
  ComPtr<IMVData> last;
  // The list keeps duplicates in file order, Cook 4, Cook 6, Chef 4, although a lookup of id 4
  // gives Cook.
  list->GetAt(2, &last);
  EXPECT_EQ(last->Value(kOccupationId), 4u);
  EXPECT_EQ(last->Value(kOccupationName), u"Chef");

  // This version reads well and merely has no occupations, so it replaces the old one, unlike a
  // version that does not read.
  Replace(kCscFileOccupations, "<c><Other/></c>");
  ASSERT_EQ(jobs->GetOccupationList(list.Put()), S_OK);
  EXPECT_EQ(list->GetCount(), 0u) << "a version without the list empties the dictionary";
}

TEST_F(DictionariesTest, SchoolIdsAreTheLowBytesOfTheirLastFourCharacters) {
  // Characters are packed one byte each, the first one highest: "1001" gives 31 30 30 31. "X1001"
  // loses its X, and U+4E2D keeps only 2D.
  struct Case {
    std::u16string_view text;
    DWORD id;
  } cases[] = {{u"", 0},
               {u"AB", 65 * 256 + 66},
               {u"ABC", 65 * 65536 + 66 * 256 + 67},
               {u"1001", 0x31303031},
               {u"X1001", 0x31303031},
               {u"\u4E2D", 0x2D}};
  for (const Case& c : cases) EXPECT_EQ(PackIdCode(c.text), c.id) << c.id;
}

TEST_F(DictionariesTest, SchoolsLetTheLastMatchWinAndLeaveMissesAlone) {
  // One-letter ids pack to their character code, so school "A" is DWORD{'A'}, or 65. The name
  // North belongs to both A and C, and A has two colleges called Law.
  Replace(kCscFileSchools, R"(<c>
    <School ID="A" Name="North"><College ID="1" Name="Law"/><College ID="2" Name="Law"/></School>
    <School ID="B" Name="South"><College ID="1" Name="Arts"/></School>
    <School ID="C" Name="North"><College ID="3" Name="Law"/></School>
    <School ID="" Name="Nowhere"/>
  </c>)");
  world.Restart();  // the dictionary reads its file once, at start
  ComPtr<ISkribSchoolMgr> schools = world.Service<ISkribSchoolMgr>();

  DWORD school = 0, college = 0;
  EXPECT_EQ(schools->QuerySchoolId(MakeBSTR(u"North"), &school), S_OK);
  EXPECT_EQ(school, DWORD{'C'});
  // The pairs A/1, A/2 and C/3 all match; the last one, C/3, wins.
  EXPECT_EQ(schools->QuerySchoolAndCollegeId(MakeBSTR(u"North"), MakeBSTR(u"Law"), &school, &college), S_OK);
  EXPECT_EQ(school, DWORD{'C'});
  EXPECT_EQ(college, DWORD{'3'});
  // Cleared so that a college still at 0 afterwards shows that it was not written.
  school = college = 0;
  EXPECT_EQ(schools->QuerySchoolAndCollegeId(MakeBSTR(u"North"), nullptr, &school, &college), S_OK);
  EXPECT_EQ(school, DWORD{'A'}) << "without a college only the first school writes";
  EXPECT_EQ(college, 0u);

  CMVBSTR name(u"kept"), college_name(u"kept");
  BSTR s = name.get(), c = college_name.get();
  // A miss still returns S_OK; only the untouched string tells the caller that nothing was found.
  EXPECT_EQ(schools->QuerySchoolName(DWORD{'Z'}, &s), S_OK);
  EXPECT_EQ(s, name.get());
  // The known school's name is written although the college is unknown. From here s holds a new
  // string to free, while c still belongs to college_name.
  EXPECT_EQ(schools->QuerySchoolAndCollegeName(DWORD{'B'}, DWORD{'9'}, &s, &c), S_OK);
  EXPECT_EQ(std::u16string(s, SysStringLen(s)), u"South");
  EXPECT_EQ(c, college_name.get()) << "no such college: untouched";
  SysFreeString(s);

  ComPtr<IMVArray> list;
  // The empty ID of Nowhere packs to 0, the very value that is refused here, so that school's
  // colleges cannot be listed.
  EXPECT_EQ(schools->GetCollegeList(0, list.Put()), E_INVALIDARG) << "even though a school's id is 0";
  ASSERT_EQ(schools->GetCollegeList(DWORD{'A'}, list.Put()), S_OK);
  EXPECT_EQ(list->GetCount(), 2u);
  ASSERT_EQ(schools->GetSchoolList(list.Put()), S_OK);
  EXPECT_EQ(list->GetCount(), 4u);
}

TEST_F(DictionariesTest, SchoolsStayEmptyWhenTheirFileDoesNotRead) {
  Replace(kCscFileSchools, "not xml");
  world.Restart();
  ComPtr<ISkribSchoolMgr> schools = world.Service<ISkribSchoolMgr>();
  ComPtr<IMVArray> list;
  ASSERT_EQ(schools->GetSchoolList(list.Put()), S_OK);
  EXPECT_EQ(list->GetCount(), 0u);
  EXPECT_EQ(LogCount("解析学校CSCXML字符串失败！"), 1);
}

TEST_F(DictionariesTest, SourcesLetTheLastItemOfAnIdWinAndSkipItemsThatAreNoNumbers) {
  // Id 8 appears twice in the main part and once in the minor part; the two tables are separate,
  // so the minor entry does not disturb the main one.
  Replace(kCscFileMsgSources, R"(<c>
    <MainMsgSource><ClientType id="8" type="1" value="Old"/><ClientType id="8" type="2" value="New"/>
      <ClientType id="9" type="some" value="Skipped"/></MainMsgSource>
    <MinMsgSource><ClientType id="8" type="3" value="Minor"/></MinMsgSource></c>)");
  ComPtr<ISkribMsgSourceMgr> sources = world.Service<ISkribMsgSourceMgr>();
  CMVBSTR text;
  DWORD type = 77;
  EXPECT_EQ(sources->QueryMainSourceText(8, &text), S_OK);
  EXPECT_EQ(text.Str(), u"New");
  EXPECT_EQ(sources->QueryMainSourceType(8, &type), S_OK);
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(sources->QueryMinSourceType(8, &type), S_OK);
  EXPECT_EQ(type, 3u);
  EXPECT_EQ(sources->QueryMainSourceType(9, &type), E_FAIL);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(sources->QueryMainSourceText(0, &text), E_FAIL);
  // Earlier lookups have logged too, so the count is taken just before the miss and only the
  // difference is checked.
  int lookups = LogCount("m_mapMainId2Source = 1");
  EXPECT_EQ(sources->QueryMainSourceText(9, &text), E_FAIL);
  EXPECT_EQ(LogCount("m_mapMainId2Source = 1"), lookups + 1) << "a miss is logged too";
}

TEST_F(DictionariesTest, SourcesKeepBothTablesWhenTheMainPartIsBroken) {
  ComPtr<ISkribMsgSourceMgr> sources = world.Service<ISkribMsgSourceMgr>();
  int before = LogCount("|| (parrInfo == NULL)");
  // The minor part is sound, but a main part without ClientType items rejects the whole version,
  // so 101 keeps its old text.
  Replace(kCscFileMsgSources, R"(<c><MainMsgSource><Other/></MainMsgSource>
      <MinMsgSource><ClientType id="101" type="1" value="Changed"/></MinMsgSource></c>)");
  EXPECT_EQ(LogCount("|| (parrInfo == NULL)"), before + 1);
  CMVBSTR text;
  EXPECT_EQ(sources->QueryMinSourceText(101, &text), S_OK);
  EXPECT_EQ(text.Str(), u"Photo sharing");

  // The main table is replaced as a whole, not merged: id 3 comes in and id 1 is gone.
  Replace(kCscFileMsgSources, R"(<c><MainMsgSource><ClientType id="3" type="1" value="Tablet"/></MainMsgSource></c>)");
  EXPECT_EQ(sources->QueryMainSourceText(3, &text), S_OK);
  EXPECT_EQ(text.Str(), u"Tablet");
  EXPECT_EQ(sources->QueryMinSourceText(101, &text), S_OK) << "no minor part: the old minor table stays";
  EXPECT_EQ(sources->QueryMainSourceText(1, &text), E_FAIL);
}

}  // namespace
}  // namespace config_test
