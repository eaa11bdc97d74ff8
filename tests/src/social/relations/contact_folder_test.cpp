// Follow groups: added, renamed, filled, listed and deleted on the real server;
// callers of one key joined; a key freed before its callers hear; the group
// timeline through the id manager with the same codec.

#include "../social_fixture.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "social/api/contact_folder_codec.h"
#include "social/api/contact_folder_mgr.h"
#include "timeline/api/id_mgr.h"

namespace social_test {
namespace {

namespace K = ContactFolderKey;
using namespace ContactFolder;

// An answer wraps the server's reply in a larger record next to the request. The result is null
// when there was no data or no reply inside it, so callers check it before use.
ComPtr<IMVData> Reply(const CHeard::Call& call) {
  ComPtr<IMVData> reply;
  if (call.data) call.data->Get(K::kReplyData, &reply);
  return reply;
}

// Group ids have to be appended as WORD values, which the typed list makes sure of; plain int
// literals would put another type into the array.
ComPtr<IMVArray> Words(std::initializer_list<WORD> ids) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (WORD id : ids) out->Append(id);
  return out;
}

// Without with_new the field for the new groups is left out altogether, which differs from setting
// an empty list. The codec has to cope with both.
ComPtr<IMVData> MoveEntry(DWORD uin, std::initializer_list<WORD> from, std::initializer_list<WORD> to, bool with_new) {
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(K::kFriendUin, uin);
  entry->Set(K::kOldGroups, Words(from));
  if (with_new) entry->Set(K::kNewGroups, Words(to));
  return entry;
}

class ContactFolderTest : public SocialTest {
 protected:
  // Five accounts exist but the user follows the first four, which leaves 20005 as the stranger
  // for the refused move. The follow time equals the uin, so a higher uin is a newer follow and
  // the order of member lists is known.
  ContactFolderTest() {
    AddAccounts(20001, 5);
    for (DWORD uin = 20001; uin <= 20004; ++uin) {
      Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)", {kSelf, uin, uin});
    }
  }

  // Runs one keyed call to its answer.
  CHeard::Call Call(const std::function<HRESULT(IMVCallbackKey*)>& call) {
    // Each call gets a sink of its own, so the first answer in it belongs to this call. A gtest
    // ASSERT can't be used in a function that returns a value, hence the EXPECTs and the empty
    // Call when nothing came.
    auto heard = com::Make<CHeard>();
    EXPECT_EQ(call(heard.get()), S_OK);
    EXPECT_TRUE(Heard(heard));
    return heard->calls.empty() ? CHeard::Call{} : heard->calls[0];
  }

  // Returns the id that the server gave the new group, or 0 if there was no reply. Tests that go
  // on to use the id compare it with 0 first or rely on the EXPECT here.
  WORD AddGroup(const char16_t* name) {
    const CHeard::Call call = Call([&](IMVCallbackKey* k) { return mgr->AddGroup(name, k); });
    EXPECT_EQ(call.result, CALLBACK_RESULT_SUCCEED);
    ComPtr<IMVData> reply = Reply(call);
    return reply ? reply->Value(K::kGroupId) : 0;
  }

  // The list call takes a reply sink, not a keyed one, so it can't go through Call. S_OK is
  // expected, which also means that no other list request may be waiting when this is used; a
  // joined one returns S_FALSE.
  std::vector<std::pair<WORD, std::u16string>> Groups() {
    auto sink = com::Make<CReplies>();
    EXPECT_EQ(mgr->GetGroupList(sink.get()), S_OK);
    EXPECT_TRUE(Heard(sink));
    std::vector<std::pair<WORD, std::u16string>> out;
    ComPtr<IMVData> reply;
    ComPtr<IMVArray> groups;
    if (sink->calls.empty() || !sink->calls[0].data->Get(K::kReplyData, &reply)) return out;
    reply->Get(K::kGroups, &groups);
    for (DWORD i = 0; groups && i < groups->GetCount(); ++i) {
      ComPtr<IMVData> g;
      groups->GetAt(i, &g);
      out.emplace_back(g->Value(K::kGroupId), g->Value(K::kGroupName));
    }
    return out;
  }

  // Fetches one page of a group: start counts members to skip and count limits the page. A refused
  // request has no member array and gives an empty list.
  std::vector<DWORD> Members(WORD group, DWORD start = 0, WORD count = 30) {
    const CHeard::Call call = Call([&](IMVCallbackKey* k) { return mgr->GetGroupFriends(group, 0, start, count, k); });
    std::vector<DWORD> out;
    ComPtr<IMVData> reply = Reply(call);
    ComPtr<IMVArray> members;
    if (!reply || !reply->Get(K::kFriends, &members)) return out;
    for (DWORD i = 0; i < members->GetCount(); ++i) {
      ComPtr<IMVData> m;
      members->GetAt(i, &m);
      out.push_back(m->Value(K::kFriendUin));
    }
    return out;
  }

  // Obtained before the constructor's body runs, so the accounts and follows are added to the
  // server when the manager already exists.
  ComPtr<ISkribContactFolderMgr> mgr = world.Service<ISkribContactFolderMgr>();
};

// Takes one pair of groups through their whole life. The steps build on each other: the members
// moved in here are what the paging, the leaving and the final delete are checked against.
TEST_F(ContactFolderTest, GroupsAreAddedRenamedFilledListedAndDeleted) {
  ASSERT_TRUE(mgr);
  const WORD friends = AddGroup(u"Friends");
  const WORD work = AddGroup(u"工作");
  ASSERT_NE(friends, 0);
  ASSERT_NE(work, 0);
  ASSERT_NE(friends, work);

  const CHeard::Call renamed =
      Call([&](IMVCallbackKey* k) { return mgr->RenameGroup(work, u"工作", u"Colleagues", k); });
  EXPECT_EQ(renamed.result, CALLBACK_RESULT_SUCCEED);
  // A rename is answered under the group's id, whereas adding a group is answered under its name.
  EXPECT_EQ(renamed.key, work);
  using Groups_ = std::vector<std::pair<WORD, std::u16string>>;
  EXPECT_EQ(Groups(), (Groups_{{friends, u"Friends"}, {work, u"Colleagues"}}));

  ComPtr<IMVArray> moves = Util::Data::CreateMVArray();
  // Account 20001 joins both groups in a single entry, so that it can later leave one of them and
  // stay in the other.
  moves->Append(MoveEntry(20001, {}, {friends, work}, true));
  moves->Append(MoveEntry(20002, {}, {friends}, true));
  moves->Append(MoveEntry(20003, {}, {work}, true));
  EXPECT_EQ(Call([&](IMVCallbackKey* k) { return mgr->MoveFriends(moves.get(), k); }).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Members(friends), (std::vector<DWORD>{20002, 20001})) << "newest follow first";
  EXPECT_EQ(Members(work), (std::vector<DWORD>{20003, 20001}));
  // Skipping one member of 20002, 20001 and taking one leaves 20001.
  EXPECT_EQ(Members(friends, 1, 1), (std::vector<DWORD>{20001}));

  // A member's record carries every group that holds it; leaving one keeps the other.
  ComPtr<IMVArray> leave = Util::Data::CreateMVArray();
  // The entry names the group to leave and has no field for new groups at all. That must read as
  // joining nothing, not as a malformed move.
  leave->Append(MoveEntry(20001, {friends}, {}, false));
  EXPECT_EQ(Call([&](IMVCallbackKey* k) { return mgr->MoveFriends(leave.get(), k); }).result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Members(friends), (std::vector<DWORD>{20002}));
  ComPtr<IMVData> reply = Reply(Call([&](IMVCallbackKey* k) { return mgr->GetGroupFriends(work, 0, 0, 30, k); }));
  ComPtr<IMVArray> members, groups;
  ComPtr<IMVData> last;
  ASSERT_TRUE(reply && reply->Get(K::kFriends, &members));
  // Work lists 20003 before 20001, so index 1 is the account that has just left the other group.
  // Its record should now name one group.
  members->GetAt(1, &last);
  ASSERT_TRUE(last->Get(K::kMemberGroups, &groups));
  EXPECT_EQ(groups->GetCount(), 1u);
  // Both members fit into the page of 30, so the reply marks the list as finished.
  EXPECT_EQ(reply->Value(K::kOver), 1);

  const CHeard::Call deleted = Call([&](IMVCallbackKey* k) { return mgr->DeleteGroup(friends, k); });
  EXPECT_EQ(deleted.result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Groups(), (Groups_{{work, u"Colleagues"}}));
  // Deleting a group must clear its membership rows too; the follows themselves are not part of
  // this check.
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM follow_group_members WHERE group_id = ?1", {friends}), 0);
}

// Two kinds of failure are kept apart. The server's refusals arrive later through the callback
// with data, while bad arguments fail at once with E_FAIL and the callback stays quiet.
TEST_F(ContactFolderTest, RefusalsComeBackWithRequestAndReplyAndNothingIsSentForBadArguments) {
  const WORD group = AddGroup(u"Friends");
  struct Case {
    const char* what;
    std::function<HRESULT(IMVCallbackKey*)> call;
  };
  ComPtr<IMVArray> stranger = Util::Data::CreateMVArray();
  stranger->Append(MoveEntry(20005, {}, {group}, true));  // not followed
  // The order matters, since the last case is picked again by its index 3 below. The lambdas
  // capture by reference and must run while this test's variables are alive.
  const Case refused[] = {
      {"same name again", [&](IMVCallbackKey* k) { return mgr->AddGroup(u"Friends", k); }},
      {"unknown group", [&](IMVCallbackKey* k) { return mgr->DeleteGroup(999, k); }},
      {"move of a stranger", [&](IMVCallbackKey* k) { return mgr->MoveFriends(stranger.get(), k); }},
      {"members of unknown group", [&](IMVCallbackKey* k) { return mgr->GetGroupFriends(999, 0, 0, 10, k); }},
  };
  for (const Case& c : refused) {
    const CHeard::Call call = Call(c.call);
    EXPECT_EQ(call.result, CALLBACK_RESULT_FAILED) << c.what;
    ComPtr<IMVData> sent;
    // The request is handed back with the refusal, so a caller can tell what was refused without
    // keeping a copy.
    EXPECT_TRUE(call.data && call.data->Get(K::kSendData, &sent)) << c.what;
    EXPECT_TRUE(Reply(call)) << c.what;
  }
  // The members reply echoes its owner and group even when refused, and nothing more.
  ComPtr<IMVData> reply = Reply(Call(refused[3].call));
  EXPECT_EQ(reply->Value(K::kListId), 999u);
  EXPECT_EQ(reply->Value(K::kUserId), kSelf);
  EXPECT_FALSE(reply->HasField(K::kFriends.name));
  EXPECT_FALSE(reply->HasField(K::kOver.name));

  // One sink serves all the bad calls. If any of them had sent a request, its answer would land
  // here by the time the world has settled.
  auto heard = com::Make<CHeard>();
  EXPECT_EQ(mgr->AddGroup(nullptr, heard.get()), E_FAIL);
  EXPECT_EQ(mgr->AddGroup(u"", heard.get()), E_FAIL);
  EXPECT_EQ(mgr->DeleteGroup(0, heard.get()), E_FAIL);
  EXPECT_EQ(mgr->RenameGroup(group, nullptr, u"x", heard.get()), E_FAIL);
  EXPECT_EQ(mgr->RenameGroup(0, u"a", u"b", heard.get()), E_FAIL);
  EXPECT_EQ(mgr->MoveFriends(nullptr, heard.get()), E_FAIL);
  EXPECT_EQ(mgr->GetGroupFriends(0, 0, 0, 10, heard.get()), E_FAIL);
  world.Settle();
  EXPECT_TRUE(heard->calls.empty());
}

// What counts as the same request depends on the call: the name for adding, the group id for
// renaming and for listing members. Joining callers get S_FALSE and share one answer. Moves get a
// new key each time.
TEST_F(ContactFolderTest, CallersOfOneKeyJoinItsRequestAndMovesNeverJoin) {
  const WORD group = AddGroup(u"Friends");
  auto first = com::Make<CHeard>(), second = com::Make<CHeard>();
  // The name comes back as the key's text.
  std::u16string names[2];
  // The key is a pointer to text here, so it is copied while the callback runs and the later check
  // doesn't depend on how long that text lives.
  first->then = [&] { names[0] = reinterpret_cast<const char16_t*>(first->calls.back().key); };
  second->then = [&] { names[1] = reinterpret_cast<const char16_t*>(second->calls.back().key); };
  ASSERT_EQ(mgr->AddGroup(u"Family", first.get()), S_OK);
  ASSERT_EQ(mgr->AddGroup(u"Family", second.get()), S_FALSE);
  ASSERT_TRUE(Heard(first) && Heard(second));
  EXPECT_EQ(Sent(kCsCmdGroups, kSubAddGroup), 2);  // Friends and Family
  EXPECT_EQ(names[0], u"Family");
  EXPECT_EQ(names[1], u"Family");
  EXPECT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);

  auto a = com::Make<CHeard>(), b = com::Make<CHeard>();
  ASSERT_EQ(mgr->RenameGroup(group, u"Friends", u"Close", a.get()), S_OK);
  // The key is the group alone, so the new name of the second caller is never sent. Both callers
  // hear the answer to the first rename, and the group ends up as Close, not Other.
  ASSERT_EQ(mgr->RenameGroup(group, u"Friends", u"Other", b.get()), S_FALSE);
  ASSERT_TRUE(Heard(a) && Heard(b));
  EXPECT_EQ(Sent(kCsCmdGroups, kSubRenameGroup), 1);
  EXPECT_EQ(Groups()[0].second, u"Close");
  // Once answered, the same group's rename goes out again.
  EXPECT_EQ(Call([&](IMVCallbackKey* k) { return mgr->RenameGroup(group, u"Close", u"Closest", k); }).result,
            CALLBACK_RESULT_SUCCEED);

  auto m1 = com::Make<CHeard>(), m2 = com::Make<CHeard>();
  ASSERT_EQ(mgr->GetGroupFriends(group, 0, 0, 10, m1.get()), S_OK);
  // The start index isn't part of the key either. The second caller asked from 5 but receives the
  // very same data object as the first, a page that starts at 0.
  ASSERT_EQ(mgr->GetGroupFriends(group, 0, 5, 10, m2.get()), S_FALSE);
  ASSERT_TRUE(Heard(m1) && Heard(m2));
  EXPECT_EQ(m1->calls[0].data, m2->calls[0].data);

  auto x = com::Make<CHeard>(), y = com::Make<CHeard>();
  ComPtr<IMVArray> moves = Util::Data::CreateMVArray();
  moves->Append(MoveEntry(20001, {}, {group}, true));
  ASSERT_EQ(mgr->MoveFriends(moves.get(), x.get()), S_OK);
  // The same move twice gives two requests. Their keys are consecutive numbers, so each caller can
  // tell its own answer.
  ASSERT_EQ(mgr->MoveFriends(moves.get(), y.get()), S_OK);
  ASSERT_TRUE(Heard(x) && Heard(y));
  EXPECT_EQ(y->calls[0].key, x->calls[0].key + 1);
  EXPECT_EQ(Sent(kCsCmdGroups, kSubMoveFriends), 2);
}

// The entry for a key has to be removed before its callers are told. Otherwise a call made from
// inside the callback would join a request that is already over and would never hear.
TEST_F(ContactFolderTest, AKeyIsFreeWhenItsCallersHearSoThatTheyCanAskAgain) {
  auto again = com::Make<CReplies>();
  auto sink = com::Make<CReplies>();
  HRESULT inside = E_FAIL;
  // Runs within the callback of the first list request. S_OK means that a new request went out;
  // S_FALSE would mean that it joined the old one.
  sink->then = [&] { inside = mgr->GetGroupList(again.get()); };
  ASSERT_EQ(mgr->GetGroupList(sink.get()), S_OK);
  // The same sink asks twice for the same list. It joins the waiting request but is told once, as
  // the count below shows.
  EXPECT_EQ(mgr->GetGroupList(sink.get()), S_FALSE);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(inside, S_OK);
  ASSERT_TRUE(Heard(again));
  EXPECT_EQ(again->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(sink->calls.size(), 1u);

  auto named = com::Make<CHeard>(), renamed = com::Make<CHeard>();
  HRESULT add_inside = E_FAIL;
  // The same name is added again from within the answer to the first add. It goes out as a new
  // request, and the refusal that comes back proves that the server really saw it.
  named->then = [&] { add_inside = mgr->AddGroup(u"Family", renamed.get()); };
  ASSERT_EQ(mgr->AddGroup(u"Family", named.get()), S_OK);
  ASSERT_TRUE(Heard(named) && Heard(renamed));
  EXPECT_EQ(add_inside, S_OK);
  EXPECT_EQ(renamed->calls[0].result, CALLBACK_RESULT_FAILED) << "the server has the name already";
}

TEST_F(ContactFolderTest, ATimeOutFreesTheKeyAndHandsBackOnlyTheRequest) {
  // The first list request gets no reply, while the one sent by Groups at the end is answered.
  world.server().controls().Add({kCsCmdGroups, kSubGroupList, server::ControlAction::kSilent, 1});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetGroupList(sink.get()), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  ComPtr<IMVData> sent;
  EXPECT_TRUE(sink->calls[0].data->Get(K::kSendData, &sent));
  // Without a reply the field is missing from the record, not present and empty, so Reply gives
  // null for a time-out.
  EXPECT_FALSE(sink->calls[0].data->HasField(K::kReplyData.name));
  EXPECT_EQ(Groups().size(), 0u) << "sent anew and answered";
}

// Checks the exact bytes, numbers being written high byte first. The entry has no field for new
// groups, and the codec must still write a count for them, or the reader would lose its place.
TEST(ContactFolderCodecTest, AMoveWritesEachEntryWithCountedGroupLists) {
  ComPtr<IMVData> request;
  ASSERT_TRUE(Util::SkribCommon::CreateCmdData(kCsCmdGroups, kSubMoveFriends, request.Put(), nullptr));
  ComPtr<IMVArray> moves = Util::Data::CreateMVArray();
  moves->Append(MoveEntry(0x01020304, {5}, {}, false));
  request->Set(K::kFriends, moves);
  ComPtr<ICmdCodec> codec;
  ASSERT_EQ(CreateContactFolderCodec(codec.Put()), S_OK);
  MVBuffer bytes;
  ASSERT_EQ(codec->CodeMVData(request.get(), &bytes), S_OK);
  // After the head come one entry, the uin 0x01020304, one old group with id 5, and a count of 0
  // for the new groups.
  EXPECT_EQ(bytes, (MVBuffer{0xf7, 0xaa, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0,  // head, seven reserve bytes
                             0,    1,    1, 2, 3, 4, 0, 1, 0, 5, 0, 0}));
}

// Counts that outrun the reply end their lists where it breaks off: no thousands of empty ids or TLVs.
TEST(ContactFolderCodecTest, AMemberReplyCutShortKeepsWhatCameAndInventsNothing) {
  // The head ends right after the uin 0x4E21, which is 20001. The cases add what follows in the
  // first member's record, and the bytes stop before the second member starts.
  const MVBuffer head = {0xf7, 0xb2, 0, 1, 1,    0,   0, 0, 0, 0, 0, 0, 0,  // header, result 0
                         0,    0,    0, 1, 0,    0,   0, 2, 1, 1,           // owner, list, type, over
                         0,    2,    0, 0, 0x4e, 0x21};                     // two members; the first one's uin
  // In the first case the count 0xFFFF is followed by the single id 5. In the second there are no
  // groups, then a count of 255 and one TLV with id 7, length 1 and the letter x.
  const struct {
    const char* what;
    MVBuffer rest;
    std::size_t groups, tlvs;
  } cases[] = {
      {"65535 group ids, one there", {0xff, 0xff, 0, 5}, 1, 0},
      {"255 TLVs, one there", {0, 0, 0xff, 0, 7, 0, 1, 'x'}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MVBuffer reply = head;
    reply.insert(reply.end(), c.rest.begin(), c.rest.end());
    ComPtr<ICmdCodec> codec;
    ASSERT_EQ(CreateContactFolderCodec(codec.Put()), S_OK);
    ComPtr<IMVData> decoded;
    // The return value isn't looked at; what matters is that a record comes out and holds the part
    // that arrived.
    codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr);
    ASSERT_TRUE(decoded);
    ComPtr<IMVArray> members = decoded->Value(K::kFriends);
    ASSERT_TRUE(members);
    ASSERT_EQ(members->GetCount(), 1u) << "the second member never came";
    ComPtr<IMVData> member;
    members->GetAt(0, &member);
    EXPECT_EQ(member->Value(K::kFriendUin), 20001u);
    EXPECT_EQ(member->Value(K::kMemberGroups)->GetCount(), c.groups);
    EXPECT_EQ(member->Value(K::kMemberTlvs)->GetCount(), c.tlvs);
  }
}

// Both senders are followed but just 20002 is in the group, so the timeline has to go by the
// group's members and not by the follows.
TEST_F(ContactFolderTest, TheGroupTimelineHoldsTheMessagesOfTheGroupsMembers) {
  const WORD group = AddGroup(u"Friends");
  ComPtr<IMVArray> moves = Util::Data::CreateMVArray();
  moves->Append(MoveEntry(20002, {}, {group}, true));
  ASSERT_EQ(Call([&](IMVCallbackKey* k) { return mgr->MoveFriends(moves.get(), k); }).result, CALLBACK_RESULT_SUCCEED);
  // Messages 100 and 102 come from 20002 and message 101 from 20001. The times rise with the ids,
  // so newest first gives 102, 100.
  for (int i = 0; i < 3; ++i) {
    Exec("INSERT INTO messages (id, sender_uin, time, text) VALUES (?1, ?2, ?3, 'hi')",
         {100 + i, i == 1 ? 20001 : 20002, 1000 + i});
  }
  ComPtr<ISkribIdMgr> ids = world.Service<ISkribIdMgr>();
  ASSERT_TRUE(ids);
  const CHeard::Call call =
      Call([&](IMVCallbackKey* k) { return ids->UpdateTweetIdForGroups(Words({group}).get(), 0, 20, 0, 0, k, 0); });
  ASSERT_EQ(call.result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> tweets;
  ASSERT_TRUE(call.data && call.data->Get(Key<ComPtr<IMVArray>>{u"arrTweet"}, &tweets));
  std::vector<UINT64> got;
  for (DWORD i = 0; i < tweets->GetCount(); ++i) {
    ComPtr<IMVData> t;
    tweets->GetAt(i, &t);
    got.push_back(t->Value(Key<UINT64>{u"ddwTweetID"}));
  }
  EXPECT_EQ(got, (std::vector<UINT64>{102, 100}));
}

}  // namespace
}  // namespace social_test
