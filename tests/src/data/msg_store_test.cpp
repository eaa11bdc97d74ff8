// The message store: records are shared and keep their first object, deletions
// mark them, and the two files carry the newest messages across a restart. A
// damaged file loads nothing; a save killed half-way leaves the old file or the
// new one.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/api/events.h"
#include "data/api/msg_query.h"
#include "data_world.h"
#include "platform/services/contact.h"
#include "timeline/api/msg_mgr_evt.h"
#include "zimo/core/host_core.h"

namespace data_test {
namespace {

namespace fs = std::filesystem;

// Drives the message store through save, restart and load and checks what its two files carry. A
// save puts each buddy's newest message into FriendMsg.db and the others into MicroBlogMsg.db;
// LoadZimoFriendMsg brings back the first kind, and LoadMsg fills the table from the main file and
// the buddies' newest. Who is a buddy is set with SetRType, which the tests repeat after a restart
// when a later save depends on it.
constexpr GUID kBuddySkribInfoMgrSid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;
constexpr DWORD kStranger = 30001;

constexpr DWORD kBuddyA = 20001;
constexpr DWORD kBuddyB = 20002;

class MsgStoreTest : public DataWorldTest {
 protected:
  void TearDown() override { Util::Contact::ForgetContacts(); }

  // An empty name gives the user's folder itself, which the kill test watches.
  fs::path UserFile(const char* name) const { return world_.profile() / "users" / "10001" / name; }
  void Put(UINT64 id, DWORD time, DWORD sender, std::u16string_view text = u"hello") {
    ASSERT_EQ(Center()->SetData(kStoreMsg, id, MakeMsg(id, time, sender, text).get()), S_OK);
  }
  // A restart in which the buddies' display cannot be had: the host refuses its look-up.
  void RestartWithoutBuddies() {
    // The callback is set while the host is down, so that it is in place when the new core comes
    // up.
    world_.StopHost();
    world_.host().SetOnCoreReady(
        [](zimo::CHostCore& core) { core.AddHostService(kBuddySkribInfoMgrSid, [] { return ComPtr<IUnknown>(); }); });
    world_.StartHost();
  }
  // Sends the deletion event that the store listens to. Only flag 1 marks messages; with flag 0
  // they stay as they are.
  void FireDelete(int flag, std::initializer_list<UINT64> ids) {
    ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
    for (UINT64 id : ids) arr->Append(id);
    Fire(&ISkribMsgMgrEvt::OnDeleteMsg, flag, static_cast<IMVArray*>(arr.get()));
  }
};

TEST_F(MsgStoreTest, KnownIdsKeepTheirRecordAndTakeOnlyTheStatus) {
  ComPtr<IMVData> first = MakeMsg(5, 100, kStranger, u"first");
  ASSERT_EQ(Center()->SetData(kStoreMsg, 5, first.get()), S_OK);
  // The second record differs in time, text and status, and only its status may reach the stored
  // one.
  ComPtr<IMVData> second = MakeMsg(5, 200, kStranger, u"second");
  second->Set(MsgKey::kStatus, kMsgStatusDeleted);
  ASSERT_EQ(Center()->SetData(kStoreMsg, 5, second.get()), S_OK);
  ComPtr<IMVData> stored = Stored(5);
  EXPECT_EQ(stored.get(), first.get());
  EXPECT_EQ(TextOf(stored.get()), u"first");
  EXPECT_EQ(stored->Value(MsgKey::kTime), 100u);
  EXPECT_EQ(stored->Value(MsgKey::kStatus), kMsgStatusDeleted);

  // A marker address that is never dereferenced: a miss that wrote anything, even null, would
  // show.
  IMVData* untouched = reinterpret_cast<IMVData*>(0x1);
  EXPECT_EQ(Center()->QueryData(kStoreMsg, 6, &untouched), E_FAIL);
  EXPECT_EQ(untouched, reinterpret_cast<IMVData*>(0x1));
}

TEST_F(MsgStoreTest, DeletionsMarkKnownMessagesAndALaterStatusUndoesIt) {
  Put(5, 1, kStranger);
  FireDelete(0, {5});
  EXPECT_FALSE(Stored(5)->HasField(MsgKey::kStatus.name));
  // 99 is not stored; the deletion must not create a record for it.
  FireDelete(1, {5, 99});
  EXPECT_EQ(Stored(5)->Value(MsgKey::kStatus), kMsgStatusDeleted);
  EXPECT_FALSE(Stored(99));
  ComPtr<IMVData> again = MakeMsg(5, 1, kStranger);
  again->Set(MsgKey::kStatus, BYTE{0});
  Center()->SetData(kStoreMsg, 5, again.get());
  // The default of 9 tells a stored 0 from a missing field.
  EXPECT_EQ(Stored(5)->Value(MsgKey::kStatus, BYTE{9}), 0);
}

TEST_F(MsgStoreTest, QueryArrayKeepsTheOrderAndSkipsAbsentIds) {
  Put(5, 1, kStranger, u"five");
  Put(7, 1, kStranger, u"seven");
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  // 9 is not stored, so the result is 5 and 7 with no gap between them.
  for (UINT64 id : {5, 9, 7}) ids->Append(id);
  ComPtr<IMVArray> found;
  ASSERT_EQ(Center()->QueryArray(kStoreMsg, ids.get(), found.Put()), S_OK);
  ASSERT_EQ(found->GetCount(), 2u);
  ComPtr<IMVData> a, b;
  found->GetAt(0, &a);
  found->GetAt(1, &b);
  EXPECT_EQ(TextOf(a.get()), u"five");
  EXPECT_EQ(TextOf(b.get()), u"seven");
}

// Gives each id a text that can be worked out again after the restart: 27 % 26 is 1, so id 27 gets
// "text b".
std::u16string TextFor(UINT64 id) { return u"text " + std::u16string(1, static_cast<char16_t>(u'a' + id % 26)); }

TEST_F(MsgStoreTest, TheNewest600ComeBackAfterARestart) {
  // Times rise with the ids, from 1001 to 1750, so the newest 600 of the 750 are ids 151 to 750.
  for (UINT64 id = 1; id <= 750; ++id) Put(id, static_cast<DWORD>(1000 + id), kStranger, TextFor(id));
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);

  world_.Restart();
  UtilSkrib::Msg::LoadMsg();
  int kept = 0;
  for (UINT64 id = 1; id <= 750; ++id) {
    ComPtr<IMVData> msg = Stored(id);
    if (!msg) continue;
    ++kept;
    EXPECT_GE(id, 151u) << "an old message outlived the cap";
    EXPECT_EQ(TextOf(msg.get()), TextFor(id));
    // The loaded record carries its content as a pack object; the bytes field must not stay on it.
    EXPECT_FALSE(msg->HasField(MsgKey::kMsgPackBytes.name));
  }
  EXPECT_EQ(kept, 600);

  // Loading runs once a run: a message removed since stays removed.
  Center()->RemoveData(kStoreMsg, 750);
  // A second read of the file would bring 750 back.
  UtilSkrib::Msg::LoadMsg();
  EXPECT_FALSE(UtilSkrib::Msg::HasThisMsg(750));
}

TEST_F(MsgStoreTest, SavedRecordsKeepTheirStatusAndLoseCountAndContentlessOnes) {
  Put(1, 10, kStranger);
  Stored(1)->Set(MsgKey::kStatus, kMsgStatusDeleted);
  UtilSkrib::Msg::AddMsgRef(1, FALSE);
  Put(2, 20, kStranger);
  // Without its content pack the record is left out of the file.
  Stored(2)->Remove(MsgKey::kMsgPack);
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  // The save strips the count from the live record too, not just from what it writes.
  EXPECT_FALSE(Stored(1)->HasField(MsgKey::kRefCount.name));

  world_.Restart();
  UtilSkrib::Msg::LoadMsg();
  ASSERT_TRUE(Stored(1));
  EXPECT_EQ(Stored(1)->Value(MsgKey::kStatus), kMsgStatusDeleted);
  EXPECT_FALSE(Stored(1)->HasField(MsgKey::kRefCount.name));
  EXPECT_FALSE(Stored(2));
}

TEST_F(MsgStoreTest, EachBuddysNewestGoesToTheFriendsFile) {
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  Util::Contact::SetRType(kBuddyB, Util::Contact::kRelationBuddy);
  // A's times are 10, 30 and 20: id 2 must win by its time, although id 3 was stored later. For B,
  // id 5 with time 25 beats id 4 with 15.
  Put(1, 10, kBuddyA);
  Put(2, 30, kBuddyA, u"newest of A");
  Put(3, 20, kBuddyA);
  Put(4, 15, kBuddyB);
  Put(5, 25, kBuddyB, u"newest of B");
  Put(6, 5, kStranger);
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  // A second save in the run picks the buddies' newest again.
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);

  world_.Restart();
  ASSERT_EQ(UtilSkrib::Msg::LoadZimoFriendMsg(), S_OK);
  EXPECT_EQ(TextOf(Stored(2).get()), u"newest of A");
  EXPECT_EQ(TextOf(Stored(5).get()), u"newest of B");
  // These are the buddies' older messages and the stranger's; they wait in the main file until
  // LoadMsg.
  for (UINT64 id : {1, 3, 4, 6}) EXPECT_FALSE(Stored(id)) << id;
  UtilSkrib::Msg::LoadMsg();
  for (UINT64 id : {1, 3, 4, 6}) EXPECT_TRUE(Stored(id)) << id;
}

TEST_F(MsgStoreTest, TheMainLoadAlsoBringsTheBuddiesNewestThatSavedTimelinesName) {
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  Put(1, 10, kStranger);
  Put(2, 30, kBuddyA, u"newest of A");
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  world_.Restart();
  UtilSkrib::Msg::LoadMsg();  // before the buddies' refresh reads the friends' file
  EXPECT_TRUE(Stored(1));
  EXPECT_EQ(TextOf(Stored(2).get()), u"newest of A");
}

TEST_F(MsgStoreTest, WithoutTheBuddiesDisplayEverythingStaysInTheMainFile) {
  RestartWithoutBuddies();
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddyA);
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  world_.Restart();
  // An absent or empty share of buddies' messages is no failure; the load succeeds and brings
  // nothing.
  EXPECT_EQ(UtilSkrib::Msg::LoadZimoFriendMsg(), S_OK);
  EXPECT_FALSE(Stored(1));
  UtilSkrib::Msg::LoadMsg();
  EXPECT_TRUE(Stored(1));
}

TEST_F(MsgStoreTest, ASaveBeforeAnyLoadKeepsTheFilesAndTheTableWins) {
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddyA, u"newest of A");
  Put(2, 20, kStranger, u"as saved");
  Put(3, 30, kStranger, u"kept");
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);

  world_.Restart();
  // Needed again in this run so that the save still counts message 1 as a buddy's.
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  // Nothing has been loaded in this run, so the save has to join the table with the files: 1 and 3
  // come from the files, 4 from the table, and for 2 the table's text replaces the saved one.
  Put(2, 20, kStranger, u"fetched again");
  Put(4, 40, kStranger, u"new");
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);

  world_.Restart();
  ASSERT_EQ(UtilSkrib::Msg::LoadZimoFriendMsg(), S_OK);
  EXPECT_EQ(TextOf(Stored(1).get()), u"newest of A") << "the buddy's message stays in the friends' file";
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(TextOf(Stored(2).get()), u"fetched again");
  EXPECT_EQ(TextOf(Stored(3).get()), u"kept");
  EXPECT_EQ(TextOf(Stored(4).get()), u"new");
}

TEST_F(MsgStoreTest, AFileThatCannotBeWrittenFailsTheSaveAndTheOtherIsWrittenStill) {
  Put(1, 10, kStranger);
  // A directory sits where the save wants to open its side file, so that file cannot be written.
  fs::create_directories(UserFile("FriendMsg.db.new"));  // the friends' file cannot be made
  // One failed file fails the whole result, even though the main file was written.
  EXPECT_EQ(Center()->SaveData(kStoreMsg), E_FAIL);
  world_.Restart();
  UtilSkrib::Msg::LoadMsg();
  EXPECT_TRUE(UtilSkrib::Msg::HasThisMsg(1));
}

// A save stopped after the friends' file and before the main file (here: the main file cannot be made) leaves
// every message in one of the files, those that move between them too.
TEST_F(MsgStoreTest, AMessageMovingBetweenTheFilesOutlivesASaveStoppedBetweenThem) {
  Util::Contact::SetRType(kBuddyA, Util::Contact::kRelationBuddy);
  // In the first run only A is a buddy, so 1 goes to the friends' file and 2 and 3 to the main
  // file. In the second run only B is one, so 1 and 3 have to change places.
  Put(1, 30, kBuddyA, u"A's, leaving the friends' file");
  Put(2, 10, kStranger, u"a stranger's");
  Put(3, 20, kBuddyB, u"B's, coming to the friends' file");
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  world_.Restart();  // A is no buddy in this run, B is one now
  Util::Contact::SetRType(kBuddyB, Util::Contact::kRelationBuddy);
  UtilSkrib::Msg::LoadMsg();

  // Blocks the main file, so it keeps its old contents without message 1. Had the friends' file
  // already let go of 1, the message would be in neither.
  fs::create_directories(UserFile("MicroBlogMsg.db.new"));
  EXPECT_EQ(Center()->SaveData(kStoreMsg), E_FAIL);
  // Both files are read now and written back after the stop, so that nothing the stopping host
  // does to them can hide the half-done state.
  const auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string friends = read(UserFile("FriendMsg.db")), main = read(UserFile("MicroBlogMsg.db"));
  world_.StopHost();
  // With the directory still there, the whole save further down would fail as well.
  fs::remove_all(UserFile("MicroBlogMsg.db.new"));
  std::ofstream(UserFile("FriendMsg.db"), std::ios::binary | std::ios::trunc) << friends;
  std::ofstream(UserFile("MicroBlogMsg.db"), std::ios::binary | std::ios::trunc) << main;
  world_.StartHost();
  UtilSkrib::Msg::LoadMsg();
  for (UINT64 id : {1, 2, 3}) EXPECT_TRUE(UtilSkrib::Msg::HasThisMsg(id)) << id;

  // The next whole save puts each where it belongs.
  Util::Contact::SetRType(kBuddyB, Util::Contact::kRelationBuddy);
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  world_.Restart();
  ASSERT_EQ(UtilSkrib::Msg::LoadZimoFriendMsg(), S_OK);
  EXPECT_EQ(TextOf(Stored(3).get()), u"B's, coming to the friends' file");
  EXPECT_FALSE(Stored(1)) << "the friends' file let go of A's";
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(TextOf(Stored(1).get()), u"A's, leaving the friends' file");
  EXPECT_TRUE(Stored(2));
}

TEST_F(MsgStoreTest, ADamagedFileLoadsNothingAndTheStoreGoesOn) {
  for (UINT64 id = 1; id <= 40; ++id) Put(id, static_cast<DWORD>(id), kStranger);
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  std::ifstream in(UserFile("MicroBlogMsg.db"), std::ios::binary);
  std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 100u);
  // A fixed seed makes the noise the same in every run.
  std::mt19937 rng(7);
  std::string noise(good.size(), '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::string flipped = good;
  // The XOR with 0x40 changes a single bit, in the middle of the file, and leaves the length as it
  // was.
  flipped[flipped.size() / 2] ^= 0x40;
  // Keeps the first 16 bytes, so the damage begins only after them.
  std::string noisy_tail = good.substr(0, 16) + noise.substr(16);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"only the head", good.substr(0, 16)},
      {"noise", noise},
      {"noise after a sound head", noisy_tail},
      {"one bit flipped", flipped},
      {"longer than written", good + "xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is swapped while the host is down, so the running store cannot write over the
    // damage before it is loaded.
    world_.StopHost();
    std::ofstream(UserFile("MicroBlogMsg.db"), std::ios::binary | std::ios::trunc) << c.bytes;
    world_.StartHost();
    UtilSkrib::Msg::LoadMsg();
    // Not one message may come from a damaged file, not even from the part before the damage.
    for (UINT64 id = 1; id <= 40; ++id) ASSERT_FALSE(UtilSkrib::Msg::HasThisMsg(id)) << id;
    // The store works on, and the next save writes a sound file again.
    Put(77, 1, kStranger);
    // Each round leaves a whole file behind, which the next round overwrites with its own damage;
    // the file of the last round is read back below.
    EXPECT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  }
  world_.Restart();
  UtilSkrib::Msg::LoadMsg();
  EXPECT_TRUE(UtilSkrib::Msg::HasThisMsg(77));
}

// A child process saves over and over; it is killed while a save is under way.
// Whatever is on disk then is one whole save: the first one or a later one.
TEST_F(MsgStoreTest, AKillDuringASaveLeavesTheOldFileOrTheNew) {
  // 600 is as many as the cap lets through, so the whole table fits into the file. These records
  // are saved without a status and count as old below.
  for (UINT64 id = 1; id <= 600; ++id) Put(id, static_cast<DWORD>(id), kStranger, u"old");
  ASSERT_EQ(Center()->SaveData(kStoreMsg), S_OK);
  // Set in memory only: the file still holds the old state, and the child's saves will write
  // status 1.
  for (UINT64 id = 1; id <= 600; ++id) Stored(id)->Set(MsgKey::kStatus, BYTE{1});

  const fs::path folder = UserFile("");
  // The child starts with a copy of this process's memory, including the table with the new
  // status.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ends the child by itself after 20 seconds if the parent fails before it can kill it; the
    // parent waits 10 at most.
    alarm(20);
    // Never returns, so the child cannot run into the parent's checks below.
    for (;;) Center()->SaveData(kStoreMsg);
  }
  // Waits (a bounded while) until a save has its side file open, then kills.
  bool caught = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!caught && std::chrono::steady_clock::now() < give_up) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      // True if the name starts with this text. The side file exists while a save is writing, so
      // seeing it means a save was under way.
      if (entry.path().filename().string().rfind("MicroBlogMsg.db.new", 0) == 0) caught = true;
    }
  }
  // SIGKILL cannot be handled, so the child gets no chance to finish or tidy up its save.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so that it cannot touch the files during the restart.
  waitpid(child, &status, 0);
  EXPECT_TRUE(caught);

  world_.Restart();
  UtilSkrib::Msg::LoadMsg();
  int old_status = 0, new_status = 0;
  for (UINT64 id = 1; id <= 600; ++id) {
    ComPtr<IMVData> msg = Stored(id);
    ASSERT_TRUE(msg) << id;
    (msg->Value(MsgKey::kStatus, BYTE{0}) == 1 ? new_status : old_status)++;
  }
  // A mixture, such as 300 old and 300 new, would mean that parts of two saves ended up in one
  // file.
  EXPECT_TRUE(old_status == 600 || new_status == 600) << old_status << " old, " << new_status << " new";
}

}  // namespace
}  // namespace data_test
