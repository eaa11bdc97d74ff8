// The readers over account, user-info and work records: null-safe, and the
// small rules of the marks, the location codes and the last employer.

#include "core/users/api/info_read.h"

#include <gtest/gtest.h>

#include "core/users/api/user_api.h"
#include "platform/services/account_store.h"

namespace {

// One entry of a work list, holding the two fields that the choice of the last employer depends
// on.
ComPtr<IMVData> Work(std::u16string_view company, WORD left) {
  ComPtr<IMVData> w = Util::Data::CreateMVData();
  w->Set(Key<std::u16string>{u"strCompanyName"}, std::u16string(company));
  w->Set(Key<WORD>{u"wLeftCompanyYear"}, left);
  return w;
}

// Builds a user record around the entries and returns the chosen company's name, or "(none)" when
// the reader finds no last employer.
std::u16string LastCompany(std::initializer_list<ComPtr<IMVData>> entries) {
  ComPtr<IMVData> info = Util::Data::CreateMVData();
  ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
  for (const auto& e : entries) arr->Append(e);
  info->Set(UserKey::kWork, arr);
  ComPtr<IMVData> last;
  if (!CSKUserInfoRead(info.get()).GetLastCompanyData(last.Put())) return u"(none)";
  return CSKCompanyDataRead(last.get()).GetName();
}

TEST(InfoRead, AReaderOverNothingReadsNothing) {
  CSKAccountInfoRead account(nullptr);
  // Without a record the getter leaves the text as it was, whereas GetAtAccount still puts its "@"
  // in front of an empty name.
  CMVStringW text = u"kept";
  account.GetNick(text);
  EXPECT_EQ(text, u"kept");
  EXPECT_EQ(account.GetAtAccount(), u"@");
  EXPECT_EQ(account.GetAccountFlag1(), 0u);
  EXPECT_EQ(account.IsMember(), 0);
  CSKUserInfoRead user;
  EXPECT_EQ(user.GetAge(), 0);
  EXPECT_EQ(user.GetGender(), 0);
  DWORD id = 5;
  EXPECT_EQ(user.GetConstellationID(id), 1);  // the caller's id is tested
  ComPtr<IMVData> last;
  EXPECT_EQ(user.GetLastCompanyData(last.Put()), 0);
  EXPECT_EQ(CSKCompanyDataRead().GetLeftYear(), 0);
}

TEST(InfoRead, MarksAreTheBitsThemselves) {
  // Apart from IsFamous, whose bit is 1, a set mark comes back as its bit value, such as 0x1000
  // for a star, so callers must test for nonzero and not compare with 1. No mark hides another
  // here: 0x9081 reports four at once, unlike the account queries, which show one.
  const struct {
    DWORD flag1;
    int famous, secretary, crm, star, member;
  } cases[] = {
      {0x20, 0, 0x20, 0, 0, 0},
      {0x9081, 1, 0, 0x80, 0x1000, 0x8000},
      {0x10000, 0, 0, 0, 0, 0x10000},
  };
  for (const auto& c : cases) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(AccountKey::kFlag1, c.flag1);
    CSKAccountInfoRead read(r.get());
    EXPECT_EQ(read.IsFamous(), c.famous) << c.flag1;
    EXPECT_EQ(read.IsSecretary(), c.secretary) << c.flag1;
    EXPECT_EQ(read.IsCRM(), c.crm) << c.flag1;
    EXPECT_EQ(read.IsStar(), c.star) << c.flag1;
    EXPECT_EQ(read.IsMember(), c.member) << c.flag1;
  }
}

TEST(InfoRead, TheLastEmployerIsTheOneLeftLastAndTheLaterWinsATie) {
  EXPECT_EQ(LastCompany({Work(u"A", 2005), Work(u"B", 2003)}), u"A");
  // An equal year replaces the entry found so far, so the later one in the list wins; with all
  // years 0 that is the last entry.
  EXPECT_EQ(LastCompany({Work(u"A", 2005), Work(u"B", 2005)}), u"B");
  EXPECT_EQ(LastCompany({Work(u"A", 0), Work(u"B", 0), Work(u"C", 0)}), u"C");
  // The latest year is chosen first and its name looked at afterwards: the nameless entry of 2009
  // wins over A and then counts as no employer, with no step back to 2001.
  EXPECT_EQ(LastCompany({Work(u"A", 2001), Work(u"", 2009)}), u"(none)");
  EXPECT_EQ(LastCompany({}), u"(none)");
}

TEST(InfoRead, LocationCodesArePackedAndNamed) {
  ComPtr<IMVData> info = Util::Data::CreateMVData();
  // Two characters stored with a zero byte after each. The reader squeezes the zero bytes out and
  // keeps the order, so 0x00420041 becomes 0x4241.
  info->Set(UserKey::kZone, DWORD{0x00420041});
  CSKUserInfoRead read(info.get());
  DWORD country = 0, province = 0, city = 0, zone = 0;
  EXPECT_EQ(read.GetLocationID(country, province, city, zone), 1);
  EXPECT_EQ(zone, 0x4241u);
  // The first letter sits in the higher byte, giving 0x434E for "CN".
  info->Set(UserKey::kCountry, DWORD{('C' << 8) | 'N'});
  // The value is 0x00340034; without the gap it is 0x3434, the code "44".
  info->Set(UserKey::kProvince, DWORD{'4' | (0 << 8) | ('4' << 16)});  // a gap inside the code
  info->Set(UserKey::kCity, DWORD{'3'});
  // A zero code gives an empty name and does not make the lookup fail.
  info->Set(UserKey::kZone, DWORD{0});
  CMVStringW names[4];
  ASSERT_EQ(read.GetLocationName(names[0], names[1], names[2], names[3]), 1);
  EXPECT_EQ(names[0], u"China");
  EXPECT_EQ(names[1], u"Guangdong");
  EXPECT_EQ(names[2], u"Shenzhen");
  EXPECT_EQ(names[3], u"");
  CMVStringW untouched = u"x";
  // With no location at all the call returns 0 and writes none of the names. The temporary record
  // lives until the whole expression ends, so the reader's pointer stays valid during the call.
  EXPECT_EQ(
      CSKUserInfoRead(Util::Data::CreateMVData().get()).GetLocationName(untouched, untouched, untouched, untouched), 0);
  EXPECT_EQ(untouched, u"x");
}

TEST(InfoRead, GenderAndSignKeepToTheirRanges) {
  ComPtr<IMVData> info = Util::Data::CreateMVData();
  // The reader is made before any field is set and still sees each later change, since it reads
  // the record at every call.
  CSKUserInfoRead read(info.get());
  info->Set(UserKey::kGender, BYTE{3});
  // A gender outside the known range reads as 0, the same as an absent one.
  EXPECT_EQ(read.GetGender(), 0);
  info->Set(UserKey::kGender, BYTE{2});
  EXPECT_EQ(read.GetGender(), 2);
  info->Set(UserKey::kConstellation, BYTE{13});
  CMVStringW name = u"old";
  // An out-of-range sign fails and also clears the name, unlike the location names, which a failed
  // call leaves alone.
  EXPECT_EQ(read.GetConstellationName(name), 0);
  EXPECT_EQ(name, u"");
}

}  // namespace
