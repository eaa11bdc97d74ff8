// The batch profile fetch against the real server: batches of 50, one answer a
// caller, what reaches the account store, and replies that answer nobody.

#include "../social_fixture.h"
#include "core/users/api/user_api.h"
#include "net/api/record_helpers.h"
#include "social/api/contact_info_mgr.h"
#include "social/profiles/user_records.h"

namespace social_test {
namespace {

// These two numbers pick out the recorded requests of the batch fetch, and the silent reply
// further down is set up for the same pair.
constexpr WORD kProfiles = 0x164;
constexpr WORD kFetch = 0xf803;
// Accounts are numbered upwards from here without gaps, so the position of a uin in a batch can be
// worked out: the 50th is 30050 and the 120th is 30120.
constexpr DWORD kFirst = 30001;

class ProfileFetchTest : public SocialTest {
 protected:
  ComPtr<ISkribContactInfoMgr> mgr = world.Service<ISkribContactInfoMgr>();

  // Reads the requests sent so far back into plain numbers, one inner list per request in the
  // order they were recorded. Call it after the caller has been answered, as it takes a snapshot
  // and doesn't wait.
  std::vector<std::vector<DWORD>> Batches() const {
    std::vector<std::vector<DWORD>> out;
    for (const ComPtr<IMVData>& r : Requests(kProfiles, kFetch)) {
      ComPtr<IMVArray> uins;
      r->Get(Key<ComPtr<IMVArray>>{u"arrUin"}, &uins);
      out.push_back(DWords(uins.get()));
    }
    return out;
  }
};

// The split is 50 + 50 + 20. The checks follow the last uin, which travels in the third request,
// so they fail if the job stops early or stores the first batches alone.
TEST_F(ProfileFetchTest, OneHundredTwentyUinsGoAsFiftyFiftyTwentyAndLandInTheStore) {
  AddAccounts(kFirst, 120);
  // One account out of 120 gets a profile row, the last one. Its values can reach the store only
  // if the reply to the third batch was decoded and saved.
  Exec(
      "INSERT INTO profiles (uin, gender, birth_year, birth_month, birth_day, country, city) "
      "VALUES (?1, 1, 1990, 7, 9, 86, 755)",
      {kFirst + 119});
  ASSERT_TRUE(mgr);
  auto heard = com::Make<CHeard>();
  DWORD cookie = 0;
  ASSERT_EQ(mgr->FetchUserInfo(Uins(kFirst, 120).get(), kFullProfile, heard.get(), &cookie), S_OK);
  ASSERT_TRUE(Heard(heard));
  std::vector<std::vector<DWORD>> batches = Batches();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 50u);
  EXPECT_EQ(batches[1].size(), 50u);
  EXPECT_EQ(batches[2].size(), 20u);
  EXPECT_EQ(batches[2].back(), kFirst + 119);
  // Three requests went out, yet the caller hears once, under the cookie that the call handed
  // back.
  ASSERT_EQ(heard->calls.size(), 1u);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(heard->calls[0].key, cookie);
  ComPtr<IMVData> stored;
  ASSERT_TRUE(SKUser::API::QueryUserInfo(kFirst + 119, stored.Put()));
  EXPECT_EQ(stored->Value(UserKey::kBirthYear), 1990);
  EXPECT_EQ(stored->Value(UserKey::kBirthMonth), 7);
  EXPECT_EQ(stored->Value(UserKey::kGender), 1);
  EXPECT_EQ(stored->Value(UserKey::kCountry), 86u);
  EXPECT_EQ(stored->Value(UserKey::kCity), 755u);
  // The first account has no profile row and is stored all the same, so a user without details
  // still counts as answered.
  ComPtr<IMVData> first;
  EXPECT_TRUE(SKUser::API::QueryUserInfo(kFirst, first.Put()));
}

// The list 5, 0, 5, 3 goes out as 3, 5. Accounts 3, 4 and 5 exist, so the fetch and the query can
// both be answered.
TEST_F(ProfileFetchTest, RepeatsAndZeroAreDroppedAndTheRestIsSortedWithTheSelectorsFields) {
  AddAccounts(3, 3);
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchUserInfo(UinList({5, 0, 5, 3}).get(), kLocationOnly, heard.get(), nullptr), S_OK);
  // A list with nothing but zero is empty once the zero is dropped, and is refused on the spot
  // like a null list. Neither call sends anything, which is why two requests are counted below.
  EXPECT_EQ(mgr->FetchUserInfo(UinList({0}).get(), kFullProfile, heard.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(mgr->FetchUserInfo(nullptr, kFullProfile, heard.get(), nullptr), E_INVALIDARG);
  ASSERT_EQ(mgr->QueryUserInfo(UinList({4}).get(), kFullProfile, heard.get(), nullptr), S_OK);
  // The same sink was given to the fetch and to the query, so two answers have to arrive before
  // the requests are examined.
  ASSERT_TRUE(Heard(heard, 2));
  std::vector<ComPtr<IMVData>> sent = Requests(kProfiles, kFetch);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Batches()[0], (std::vector<DWORD>{3, 5}));
  ComPtr<IMVArray> fields;
  sent[0]->Get(Key<ComPtr<IMVArray>>{u"arrFieldList"}, &fields);
  // The selector decides which fields are asked for: one for the location, eight for the full
  // profile.
  EXPECT_EQ(fields->GetCount(), 1u);
  sent[1]->Get(Key<ComPtr<IMVArray>>{u"arrFieldList"}, &fields);
  EXPECT_EQ(fields->GetCount(), 8u);
}

// A reply that names none of the uins left must end the job instead of asking again.
TEST_F(ProfileFetchTest, AReplyThatAnswersNoneOfTheUinsLeftEndsTheJob) {
  AddAccounts(kFirst, 49);  // the 50th and the later ones are unknown to the server
  auto heard = com::Make<CHeard>();
  // The first batch is 30001 to 30050 and 49 of those are answered. The second holds 30050 again
  // and 30051 to 30060, eleven uins that the server doesn't know, and its empty answer ends the
  // job.
  ASSERT_EQ(mgr->FetchUserInfo(Uins(kFirst, 60).get(), kLocationOnly, heard.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(heard));
  // The caller has already heard. The extra second gives a third request the time to show up, so
  // that the count of two means the job has really stopped.
  world.Advance(std::chrono::seconds(1));
  std::vector<std::vector<DWORD>> batches = Batches();
  ASSERT_EQ(batches.size(), 2u) << "the unanswered 50th is asked once more, with the rest";
  EXPECT_EQ(batches[1].front(), kFirst + 49);
  EXPECT_EQ(batches[1].size(), 11u);
  // Uins that stay unanswered don't turn the result into a failure.
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
}

// Seventy uins need two requests, 50 and 20, and the query hands back the records of both in a
// single array. The second half checks that two jobs waiting at once don't end each other.
TEST_F(ProfileFetchTest, AQueryGathersEveryBatchAndATimeOutEndsWithFailure) {
  AddAccounts(kFirst, 70);
  auto query = com::Make<CHeard>();
  ASSERT_EQ(mgr->QueryUserInfo(Uins(kFirst, 70).get(), kFullProfile, query.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(query));
  ComPtr<IMVArray> users;
  ASSERT_TRUE(query->calls[0].data && query->calls[0].data->Get(ContactKey::kContactInfo, &users));
  EXPECT_EQ(users->GetCount(), 70u);
  ComPtr<IMVData> none;
  EXPECT_FALSE(SKUser::API::QueryUserInfo(kFirst, none.Put())) << "a query stores nothing";

  // The silence falls on the next matching request, the one sent for late. The request for other
  // comes after it and is answered as usual.
  world.server().controls().Add({kProfiles, kFetch, server::ControlAction::kSilent});
  auto late = com::Make<CHeard>(), other = com::Make<CHeard>();
  ASSERT_EQ(mgr->QueryUserInfo(Uins(kFirst, 3).get(), kFullProfile, late.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->FetchUserInfo(Uins(kFirst, 2).get(), kFullProfile, other.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(other));
  EXPECT_TRUE(late->calls.empty()) << "finishing one job leaves the other waiting";
  // Moves the clock past the time-out of the request that got no reply. The job then ends as
  // failed and without data, not with an empty array.
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(late));
  EXPECT_EQ(late->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(late->calls[0].data);
}

// Builds the shape that the decoder takes: an array with one entry, which holds uin 7 and an array
// of id and value pairs. The values stay raw bytes, so a test can hand over short or empty ones.
ComPtr<IMVArray> OneUser(std::initializer_list<std::pair<WORD, MVBuffer>> tlvs) {
  ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
  for (const auto& [id, value] : tlvs) {
    ComPtr<IMVData> tlv = Util::Data::CreateMVData();
    tlv->Set(UpdatedKey::kFieldId, id);
    tlv->Set(UpdatedKey::kValue, value);
    fields->Append(tlv);
  }
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(Key<DWORD>{u"dwUin"}, DWORD{7});
  entry->Set(ContactKey::kTlvInfo, fields);
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  entries->Append(entry);
  return entries;
}

// Checks the decoder without a server. The location is read as four-byte numbers, high byte first:
// 86 is the country, 44 comes second, and 0x0300 gives the city 768.
TEST(UserRecordsTest, FieldsDecodeToTheirKeysWithShortValuesPaddedAndTagsRemoved) {
  const MVBuffer location{0, 0, 0, 86, 0, 0, 0, 44, 0, 0, 3, 0};  // 12 bytes: the zone is padded
  const std::string text = "a <b>bold</b> word";
  ComPtr<IMVArray> users =
      ContactInfo::DecodeUserRecords(OneUser({{ProfileField::kLocation, location},
                                              {ProfileField::kIdentification, MVBuffer(text.begin(), text.end())},
                                              {ProfileField::kGender, {}},
                                              {ProfileField::kBirthday, {0x07, 0xC6, 2}}})
                                         .get());
  ASSERT_EQ(users->GetCount(), 1u);
  ComPtr<IMVData> user;
  users->GetAt(0, &user);
  EXPECT_EQ(user->Value(Key<DWORD>{u"dwUin"}), 7u);
  EXPECT_EQ(user->Value(UserKey::kCountry), 86u);
  EXPECT_EQ(user->Value(UserKey::kCity), 768u);
  // The default of 99 would come back if the field were missing, so a 0 shows that the zone was
  // set from the padding. The gender check below uses its default of 9 in the same way.
  EXPECT_EQ(user->Value(UserKey::kZone, DWORD{99}), 0u);
  EXPECT_EQ(user->Value(UserKey::kIdentification), u"a bold word");
  EXPECT_EQ(user->Value(UserKey::kGender, BYTE{9}), 0) << "an empty gender reads as 0";
  // The bytes 0x07 0xC6 would make the year 1990 and the 2 a month, but without a day the whole
  // field is skipped, not read in part.
  EXPECT_FALSE(user->HasField(UserKey::kBirthYear.name)) << "a birthday of 3 bytes is not read";
  EXPECT_EQ(ContactInfo::RemoveMarkupTags(u"plain"), u"plain");
  EXPECT_EQ(ContactInfo::RemoveMarkupTags(u"<i>x</i> and <i>y</i>"), u"x and y");
}

}  // namespace
}  // namespace social_test
