// The host's account store and relation objects: profiles merge, accounts are
// replaced and found by their id, and changes that change nothing say so.

#include "zimo/services/account_store.h"

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_arena.h"
#include "zimo/services/relation_lists.h"

namespace {

// Makes a record with an id and a nick but no uin. SaveRecord is told the uin as an argument; a
// record that goes into a list must have AccountKey::kUin set by the caller.
ComPtr<IMVData> Account(std::u16string_view id, std::u16string_view nick) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(AccountKey::kAccountId, std::u16string(id));
  r->Set(AccountKey::kNick, std::u16string(nick));
  return r;
}

// Follows uin 7 through both kinds of save: a profile save adds its fields to what is kept, while
// an account save puts the new record in place of the old one, id lookup included.
TEST(AccountStore, ProfilesMergeWhileAccountsAreReplaced) {
  ComPtr<IHostAccountStore> store = zimo::MakeAccountStore();
  ComPtr<IMVData> intro = Util::Data::CreateMVData();
  intro->Set(Key<std::u16string>{u"strPersonalIntroduction"}, std::u16string(u"hi"));
  ASSERT_EQ(store->SaveRecord(7, kUserInfoRecord, intro.get()), S_OK);
  ComPtr<IMVData> gender = Util::Data::CreateMVData();
  gender->Set(Key<BYTE>{u"cGender"}, BYTE{1});
  store->SaveRecord(7, kUserInfoRecord, gender.get());
  // An empty profile must wipe nothing: the count below stays 2, the introduction from the first
  // save and cGender from the second.
  store->SaveRecord(7, kUserInfoRecord, Util::Data::CreateMVData().get());
  ComPtr<IMVData> profile;
  ASSERT_EQ(store->QueryRecord(7, kUserInfoRecord, profile.Put()), S_OK);
  EXPECT_EQ(profile->GetCount(), 2u);
  intro->Set(Key<std::u16string>{u"strPersonalIntroduction"}, std::u16string(u"changed"));
  EXPECT_EQ(profile->Value(Key<std::u16string>{u"strPersonalIntroduction"}), u"hi");  // a copy was kept

  store->SaveRecord(7, kAccountRecord, Account(u"ann", u"Ann").get());
  // The same uin takes a second id, so the lookup must drop "ann" as well as learn "ann2".
  store->SaveRecord(7, kAccountRecord, Account(u"ann2", u"Ann").get());
  DWORD uin = 0;
  EXPECT_EQ(store->QueryUinByAccount(CMVBSTR(u"ann"), &uin), E_FAIL);
  EXPECT_EQ(store->QueryUinByAccount(CMVBSTR(u"ann2"), &uin), S_OK);
  EXPECT_EQ(uin, 7u);
  // The first removal finds the record, the second finds nothing to do and says S_FALSE. The id
  // must stop resolving along with the record.
  EXPECT_EQ(store->RemoveRecord(7, kAccountRecord), S_OK);
  EXPECT_EQ(store->RemoveRecord(7, kAccountRecord), S_FALSE);
  EXPECT_EQ(store->QueryUinByAccount(CMVBSTR(u"ann2"), &uin), E_FAIL);
  ComPtr<IMVData> none;
  EXPECT_EQ(store->QueryRecord(7, kHeadRecord, none.Put()), E_FAIL);
  EXPECT_EQ(none, nullptr);
}

// Records come from replies decoded into one arena each: what the store keeps takes copies, so
// that a reply's memory goes with the reply, and reads the same after it has gone.
TEST(AccountStore, WhatIsKeptHoldsNothingOfTheReplyItCameFrom) {
  // The profile is saved once before the arena comes in, so that its arena part is merged into a
  // kept record, while the account is saved for the first time. Both ways of keeping a record must
  // copy the strings.
  ComPtr<IHostAccountStore> store = zimo::MakeAccountStore();
  const Key<std::u16string> intro{u"strPersonalIntroduction"};
  ComPtr<IMVData> earlier = Util::Data::CreateMVData();
  earlier->Set(Key<BYTE>{u"cGender"}, BYTE{1});
  ASSERT_EQ(store->SaveRecord(7, kUserInfoRecord, earlier.get()), S_OK);  // the profile's next part merges

  ComPtr<IMVData> account, profile;
  MVArena* arena = nullptr;
  {
    MVArena::Scope scope(256);
    // A plain pointer that keeps nothing alive, so the Owns checks all come before account and
    // profile are released.
    arena = MVArena::Current();
    account = Account(u"ann", u"Ann");
    profile = Util::Data::CreateMVData();
    profile->Set(intro, std::u16string(u"hi"));
  }
  // Proves the premise: were the source string outside the arena, the EXPECT_FALSE checks below
  // would pass without showing a copy.
  ASSERT_TRUE(arena->Owns(account->Find(u"strNick")->str.data()));
  ASSERT_EQ(store->SaveRecord(7, kAccountRecord, account.get()), S_OK);
  ASSERT_EQ(store->SaveRecord(7, kUserInfoRecord, profile.get()), S_OK);
  ComPtr<IMVData> kept_account, kept_profile;
  ASSERT_EQ(store->QueryRecord(7, kAccountRecord, kept_account.Put()), S_OK);
  ASSERT_EQ(store->QueryRecord(7, kUserInfoRecord, kept_profile.Put()), S_OK);
  EXPECT_FALSE(arena->Owns(kept_account->Find(u"strNick")->str.data()));
  EXPECT_FALSE(arena->Owns(kept_account->Find(AccountKey::kAccountId.name)->str.data()));
  EXPECT_FALSE(arena->Owns(kept_profile->Find(intro.name)->str.data()));

  // Drops the records made in the arena and the ones queried so far, so that what is read next can
  // come from the store alone.
  account.Reset();
  profile.Reset();
  kept_account.Reset();
  kept_profile.Reset();
  ASSERT_EQ(store->QueryRecord(7, kAccountRecord, kept_account.Put()), S_OK);
  ASSERT_EQ(store->QueryRecord(7, kUserInfoRecord, kept_profile.Put()), S_OK);
  EXPECT_EQ(kept_account->Value(AccountKey::kNick), u"Ann");
  EXPECT_EQ(kept_profile->Value(intro), u"hi");
  EXPECT_EQ(kept_profile->Value(Key<BYTE>{u"cGender"}), 1);
  DWORD uin = 0;
  EXPECT_EQ(store->QueryUinByAccount(CMVBSTR(u"ann"), &uin), S_OK);
  EXPECT_EQ(uin, 7u);
}

TEST(AccountStore, ListsAreKeptUnderEachRecordsUin) {
  ComPtr<IHostAccountStore> store = zimo::MakeAccountStore();
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  // The uin 0 stands for a record without kUin: "u3" and "u5" carry theirs, "u0" does not, and the
  // list is still saved with S_OK.
  for (DWORD uin : {3u, 0u, 5u}) {
    ComPtr<IMVData> r = Account(u"u" + std::u16string(1, char16_t(u'0' + uin)), u"N");
    if (uin) r->Set(AccountKey::kUin, uin);
    list->Append(r);
  }
  ASSERT_EQ(store->SaveRecordList(kAccountRecord, list.get()), S_OK);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  // Asks in another order than the list was saved in, and for 4, which was never saved. The
  // missing uin is left out rather than failing the query, so 2 records come back for 3 uins.
  for (DWORD uin : {5u, 4u, 3u}) uins->Append(uin);
  ComPtr<IMVArray> found;
  ASSERT_EQ(store->QueryRecordList(kAccountRecord, uins.get(), found.Put()), S_OK);
  EXPECT_EQ(found->GetCount(), 2u);
}

TEST(RelationLists, ChangesThatChangeNothingSaySo) {
  zimo::RelationLists lists = zimo::MakeRelationLists();
  EXPECT_EQ(lists.idols->AddIdol(5, 1), S_OK);
  EXPECT_EQ(lists.idols->AddIdol(5, 1), S_FALSE);
  EXPECT_EQ(lists.idols->RemoveIdol(6, 1), S_FALSE);
  EXPECT_EQ(lists.blocks->RemoveBlock(5, 0), S_FALSE);
  EXPECT_EQ(lists.fans->SetFan(5, FALSE, 0), S_OK);  // known now, as no fan
  EXPECT_EQ(lists.fans->SetFan(5, FALSE, 0), S_FALSE);
  EXPECT_EQ(lists.publish_counts->SetCount(5, 3, 0), S_OK);
  EXPECT_EQ(lists.publish_counts->SetCount(5, 3, 0), S_FALSE);
  // 99 is a marker: a failed GetCount must leave the caller's value alone. It also shows that the
  // publish count set for 5 is not taken for a fan count.
  DWORD count = 99;
  EXPECT_EQ(lists.fan_counts->GetCount(5, &count), E_FAIL);
  EXPECT_EQ(count, 99u);
  ComPtr<IMVArray> idols;
  ASSERT_EQ(lists.idols->GetIdols(idols.Put()), S_OK);
  EXPECT_EQ(idols->GetCount(), 1u);
  ComPtr<IMVArray> none = Util::Data::CreateMVArray();
  // Setting an empty list empties what was there, and GetIdols then answers E_FAIL, not S_OK with
  // an empty array.
  lists.idols->SetIdols(none.get());
  EXPECT_EQ(lists.idols->GetIdols(idols.Put()), E_FAIL);
}

}  // namespace
