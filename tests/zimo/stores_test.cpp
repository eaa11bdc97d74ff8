/*
 * Runs a host over a temporary profile directory and checks what outlives it: a test typically
 * starts the host, writes through a service, stops it, starts another over the same directory and
 * reads back. The fixture owns the directory and the host, and reaches services through
 * Host::Core(), so a test calls Start() first and fetches its interfaces again after Restart().
 * Some tests work on settings.db itself between two runs, with junk bytes, a leftover journal or
 * another connection's lock, to tell a damaged store from one in use. The failing-disk test needs
 * no host and opens ProfileDb directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fake_plugin.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_link.h"
#include "platform/services/host_value_service.h"
#include "platform/services/mv_core.h"
#include "platform/services/server_config_service.h"
#include "platform/services/setting_store.h"
#include "platform/services/user_config_store.h"
#include "platform/services/user_data_service.h"
#include "support/own_file_system.h"
#include "zimo/core/host.h"
#include "zimo/services/profile_db.h"

namespace {

// SetUp leaves the host unstarted. TearDown stops whichever host is left, also when an assertion
// ended the test early. dir_ is declared before host_, so the host is destroyed while its
// directory still exists.
class StoresTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::WriteManifest(dir_.path()); }

  // Each call builds a new host from the same options, so what the next run knows has to come from
  // the profile directory. The assignment constructs the new host before it destroys the old one;
  // the old one must therefore be stopped by then, as Restart() sees to.
  void Start() {
    zimo::HostOptions o;
    o.profile_dir = (dir_.path() / "profile").string();
    o.plugin_dir = dir_.path().string();
    o.uin = 10001;
    host_ = std::make_unique<zimo::ZimoHost>(o);
    std::string error;
    ASSERT_TRUE(host_->StartLinked(fake::Exports(), &error)) << error;
  }
  void Restart() {
    host_->Stop();
    Start();
  }
  void TearDown() override {
    if (host_) host_->Stop();
  }

  template <class I>
  ComPtr<I> Service() {
    ComPtr<I> out;
    Host::Core()->QueryService(I::kIid, out.PutVoid());
    return out;
  }
  // Asks for the store anew on each call, so values written through one result and read through
  // another have met in the host, not in the object. Without a store the result is null.
  ComPtr<ISkribSettings> Settings() {
    ComPtr<ISkribSettingStore> store;
    Host::Core()->CreateInstance(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid());
    ComPtr<ISkribSettings> settings;
    if (store) store->GetSettings(settings.Put());
    return settings;
  }
  ComPtr<IUserDataSection> Section(const char16_t* name) {
    ComPtr<IUserDataSection> section;
    Service<IUserDataService>()->OpenSection(CMVBSTR(u"Skrib"), CMVBSTR(name), section.Put());
    return section;
  }
  // Flushes first, as lines still buffered would be missing from the file. A file that cannot be
  // opened gives an empty string.
  std::string Log() {
    Util::Log::Flush();
    std::ifstream f(dir_.path() / "profile" / "zimo.log");
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  fake::TempDir dir_;
  std::unique_ptr<zimo::ZimoHost> host_;
};

TEST_F(StoresTest, SettingsReadBackKeepTheirTypeAndSurviveARestart) {
  Start();
  ComPtr<ISkribSettings> s = Settings();
  ASSERT_TRUE(s);
  // 7 is neither TRUE nor FALSE nor a value stored below, so a getter that wrote its output on
  // failure would be caught.
  BOOL b = 7;
  DWORD d = 7;
  EXPECT_EQ(s->GetBool(u"bWebShow", &b), E_FAIL);
  EXPECT_EQ(b, 7);  // absent: the caller's default stays
  s->SetBool(u"bWebShow", TRUE);
  s->SetDWord(u"nSkribSelectedPage", 3);
  s->SetDWord(u"nSkribSelectedPage ", 4);  // a trailing blank makes another key
  // The key exists, but as a boolean. Reading it as a DWORD fails and leaves d alone; nothing is
  // converted.
  EXPECT_EQ(s->GetDWord(u"bWebShow", &d), E_FAIL);
  EXPECT_EQ(d, 7u);

  ComPtr<ISkribSettingStore> store;
  Host::Core()->CreateInstance(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid());
  ComPtr<IMVData> temp;
  store->GetTempData(temp.Put());
  temp->SetAs<INT64>(u"i64HomePageTime", 99);

  Restart();
  s = Settings();
  EXPECT_EQ(s->GetBool(u"bWebShow", &b), S_OK);
  EXPECT_EQ(b, TRUE);
  EXPECT_EQ(s->GetDWord(u"nSkribSelectedPage", &d), S_OK);
  EXPECT_EQ(d, 3u);
  EXPECT_EQ(s->GetDWord(u"nSkribSelectedPage ", &d), S_OK);
  EXPECT_EQ(d, 4u);
  // Temporary values live for one run only.
  Host::Core()->CreateInstance(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid());
  store->GetTempData(temp.Put());
  EXPECT_FALSE(temp->HasField(u"i64HomePageTime"));
}

TEST_F(StoresTest, SectionRecordsAreSharedAndSurviveARestart) {
  Start();
  ComPtr<IUserDataSection> sec = Section(u"SKUserSetting");
  ComPtr<IMVData> rec;
  EXPECT_EQ(sec->GetRecord(42, rec.Put()), E_FAIL);
  rec = Util::Data::CreateMVData();
  rec->SetAs<bool>(u"ShowSkribChatTip", false);
  sec->SetRecord(42, rec.get());
  ComPtr<IMVData> same;
  ASSERT_EQ(sec->GetRecord(42, same.Put()), S_OK);
  same->SetAs<DWORD>(u"dwTime", 5);  // changes the stored record itself
  // rec went in through SetRecord and same came out of GetRecord, and both lead to one object. A
  // field set on a held record therefore needs no second SetRecord to be saved: dwTime is read
  // back as 5 after the restart.
  EXPECT_TRUE(rec->HasField(u"dwTime"));
  ComPtr<IUserDataSection> again = Section(u"SKUserSetting");
  EXPECT_EQ(again, sec);

  Restart();
  sec = Section(u"SKUserSetting");
  ASSERT_EQ(sec->GetRecord(42, rec.Put()), S_OK);
  // Both presets differ from what was stored (false and 5), so the checks cannot pass on untouched
  // variables.
  bool tip = true;
  DWORD time = 0;
  EXPECT_TRUE(rec->GetAs(u"ShowSkribChatTip", &tip));
  EXPECT_FALSE(tip);
  EXPECT_TRUE(rec->GetAs(u"dwTime", &time));
  EXPECT_EQ(time, 5u);

  sec->Clear();
  // i = 0, 1, 2 is written at 2, 1, 0, the reverse of the key order. The first record listed is
  // then the one with i = 2, and the first key is 0: the lists go by key, not by time of writing,
  // and index 0 means the same record in both.
  for (DWORD i = 0; i < 3; ++i) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->SetAs<DWORD>(u"i", i);
    sec->SetRecordAt(2 - i, r.get());
  }
  ComPtr<IMVArray> all, keys;
  sec->GetRecords(all.Put());
  sec->GetKeys(keys.Put());
  ASSERT_EQ(all->GetCount(), 3u);
  DWORD first = 9, key = 9;
  ComPtr<IMVData> r0;
  all->GetAt(0, &r0);
  r0->GetAs(u"i", &first);
  keys->GetAt(0, &key);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(key, 0u);
  // Only 0, 1 and 2 are held here. Removing an absent record is S_FALSE, which is still a success
  // code.
  EXPECT_EQ(sec->RemoveRecord(7), S_FALSE);
}

TEST_F(StoresTest, ConfigurationArraysChangedInPlaceSurviveARestart) {
  Start();
  auto store = Service<IUserConfigStore>();
  ComPtr<IUserConfigSection> sec;
  // The Find calls only look and fail on what is absent, while the Open calls create it. The array
  // below shows the same pair.
  EXPECT_EQ(store->FindSection(u"Skrib", 0, sec.Put()), E_FAIL);
  ASSERT_EQ(store->OpenSection(u"Skrib", 0, 0, sec.Put()), S_OK);
  ComPtr<IMVArray> uins;
  EXPECT_EQ(sec->FindArray(u"RemindUinList", uins.Put()), E_FAIL);
  ASSERT_EQ(sec->OpenArray(u"RemindUinList", uins.Put()), S_OK);
  // The array is changed in place and never handed back to the section. The value goes in twice
  // because the list is no set: the count after the restart must be 2.
  uins->Append<DWORD>(7);
  uins->Append<DWORD>(7);
  ComPtr<IUserConfigSection> hot;
  sec->OpenSection(u"HotKey", hot.Put());
  ComPtr<IMVData> rec;
  hot->OpenRecord(u"Skrib", rec.Put());
  rec->SetAs<DWORD>(u"dwVKey", 0x54);
  // A record is not an array: the finding form fails rather than replace it.
  ComPtr<IMVArray> wrong;
  EXPECT_EQ(hot->OpenArray(u"Skrib", wrong.Put()), E_FAIL);

  Restart();
  store = Service<IUserConfigStore>();
  // The section was opened with 0 in this argument and is found with 0x40 all the same.
  ASSERT_EQ(store->FindSection(u"Skrib", 0x40, sec.Put()), S_OK);
  ASSERT_EQ(sec->FindArray(u"RemindUinList", uins.Put()), S_OK);
  EXPECT_EQ(uins->GetCount(), 2u);
  ASSERT_EQ(sec->FindSection(u"HotKey", hot.Put()), S_OK);
  ASSERT_EQ(hot->FindRecord(u"Skrib", rec.Put()), S_OK);
  DWORD key = 0;
  EXPECT_TRUE(rec->GetAs(u"dwVKey", &key));
  EXPECT_EQ(key, 0x54u);
}

TEST_F(StoresTest, OptionsKeepTheCallersPresetAndSurviveARestart) {
  Start();
  auto values = Service<IHostValueService>();
  DWORD v = 1;
  EXPECT_EQ(values->QueryValue(66, 0, &v), E_FAIL);
  EXPECT_EQ(v, 1u);
  DWORD zero = 0;
  // An absent option and a stored 0 are different things: the first write of 0 is a change and
  // gives S_OK, the second changes nothing and gives S_FALSE. After the restart the stored 0
  // replaces the preset 1 in v.
  EXPECT_EQ(values->SetValue(66, 0, &zero), S_OK);
  EXPECT_EQ(values->SetValue(66, 0, &zero), S_FALSE);
  Restart();
  values = Service<IHostValueService>();
  EXPECT_EQ(values->QueryValue(66, 0, &v), S_OK);
  EXPECT_EQ(v, 0u);
}

TEST_F(StoresTest, ADamagedStoreIsSetAsideWithALogLineAndTheHostStarts) {
  Start();
  Settings()->SetBool(u"bWebShow", TRUE);
  // The host has to let go of the store before its file is overwritten. The folder 10001 is the
  // uin that Start() passes.
  host_->Stop();
  std::filesystem::path db = dir_.path() / "profile" / "users" / "10001" / "settings.db";
  ASSERT_TRUE(std::filesystem::exists(db));
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before the host starts.
  std::ofstream(db, std::ios::trunc | std::ios::binary) << "this is not a database, only some bytes of text";

  Start();
  EXPECT_TRUE(std::filesystem::exists(db.string() + ".damaged"));
  EXPECT_NE(Log().find("damaged store"), std::string::npos) << Log();
  ComPtr<ISkribSettings> s = Settings();
  BOOL b = 5;
  EXPECT_EQ(s->GetBool(u"bWebShow", &b), E_FAIL);  // a fresh store, with defaults
  s->SetBool(u"bWebShow", TRUE);
  EXPECT_EQ(s->GetBool(u"bWebShow", &b), S_OK);
}

// The journal of a write the host did not finish goes with its damaged store, kept where the library looks for it
// beside the store's new name: what it holds is not lost, and the new store takes up none of it.
TEST_F(StoresTest, ADamagedStoreIsSetAsideWithItsJournal) {
  Start();
  host_->Stop();
  const std::string db = (dir_.path() / "profile" / "users" / "10001" / "settings.db").string();
  auto read = [](const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  std::string journal;
  {
    // Makes a real journal. It belongs to a write transaction, so it is read after the INSERT and
    // before the ROLLBACK ends that transaction. The block closes the writer before the files are
    // overwritten below.
    auto writer = zimo::ProfileDb::Open(db, "");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->Run("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(writer->Run("INSERT INTO options(id, value) VALUES (9999, 1)"));
    journal = read(db + "-journal");
    ASSERT_TRUE(writer->Run("ROLLBACK"));
  }
  ASSERT_FALSE(journal.empty());
  std::ofstream(db, std::ios::trunc | std::ios::binary) << "this is not a database, only some bytes of text";
  // Recreates what an interrupted write leaves behind. If this file stayed beside a new
  // settings.db, SQLite could take it for that database's own journal and play old pages back into
  // it.
  std::ofstream(db + "-journal", std::ios::trunc | std::ios::binary) << journal;

  Start();
  EXPECT_EQ(read(db + ".damaged"), "this is not a database, only some bytes of text");
  // EXPECT_TRUE over == keeps a failure from printing two binary strings, as EXPECT_EQ would.
  EXPECT_TRUE(read(db + ".damaged-journal") == journal) << "the journal as it was, beside the store";
  EXPECT_FALSE(std::filesystem::exists(db + "-journal")) << "the new store has none of it";
}

// A store another program holds locked (a second host on the profile, one still
// saving) is in use, not damaged: the start fails and the file and its journal stay.
TEST_F(StoresTest, AStoreLockedByAnotherProgramFailsTheStartAndIsLeftAsItIs) {
  Start();
  Settings()->SetBool(u"bWebShow", TRUE);
  host_->Stop();
  const std::string db = (dir_.path() / "profile" / "users" / "10001" / "settings.db").string();
  auto read = [](const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::string before = read(db);

  // A second connection plays the other program. BEGIN EXCLUSIVE takes the lock, and the INSERT
  // brings the journal into being, since SQLite creates it with the first change and not with the
  // lock.
  auto other = zimo::ProfileDb::Open(db, "");
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->Run("BEGIN EXCLUSIVE"));
  ASSERT_TRUE(other->Run("INSERT INTO options(id, value) VALUES (9999, 1)"));
  ASSERT_TRUE(std::filesystem::exists(db + "-journal"));

  // The same options as in Start(), which cannot be used here because it asserts that the start
  // succeeds. This host is expected to fail and never becomes host_.
  zimo::HostOptions o;
  o.profile_dir = (dir_.path() / "profile").string();
  o.plugin_dir = dir_.path().string();
  o.uin = 10001;
  zimo::ZimoHost second(o);
  std::string error;
  EXPECT_FALSE(second.StartLinked(fake::Exports(), &error));
  EXPECT_NE(error.find("in use by another program"), std::string::npos) << error;
  EXPECT_NE(Log().find("settings.db is in use by another program"), std::string::npos) << Log();
  EXPECT_FALSE(std::filesystem::exists(db + ".damaged"));
  EXPECT_TRUE(std::filesystem::exists(db + "-journal"));
  // The other connection's insert is uncommitted and not in the main file, so a difference here
  // would come from the failed start.
  EXPECT_EQ(read(db), before);

  // The lock must be gone before the next start, so the transaction is ended and the connection
  // closed first. Reading bWebShow then shows that the store still holds its old content.
  ASSERT_TRUE(other->Run("ROLLBACK"));
  other.reset();
  Start();
  BOOL b = FALSE;
  EXPECT_EQ(Settings()->GetBool(u"bWebShow", &b), S_OK);
  EXPECT_EQ(b, TRUE);
}

// A profile store the machine cannot serve (a disk another program filled, a read-only file system) is not damaged:
// opening it fails, saying why, and the file stays as it was, to be opened with everything it holds once the machine
// serves it again. The host's start fails with that message as it does for a store in use.
TEST(ProfileStoreOnAFailingDisk, IsLeftAsItIsAndTheOpenSaysWhy) {
  namespace fs = std::filesystem;
  // mkdtemp writes the name it picks over the six X's, so it needs a writable buffer, and the path
  // is taken from it only after the call.
  std::string made = (fs::temp_directory_path() / "zimo-full-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(made.data()));
  const fs::path folder = made;
  const std::string db = (folder / "settings.db").string();
  constexpr char kSchema[] = "CREATE TABLE IF NOT EXISTS options (id INTEGER PRIMARY KEY, value INTEGER)";
  // The next version of the profile adds a table: its start must write.
  const std::string next_schema = std::string(kSchema) + "; CREATE TABLE IF NOT EXISTS more (x)";
  auto read = [](const std::string& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  const std::vector<support::DiskFailure> cases = support::DiskFailures(folder.string());
  // The body reports through its returned text and uses no EXPECT; an empty string means that
  // every case held. A step that only prepares a case returns at once when it fails, while wrong
  // behaviour is gathered in `wrong` so that the remaining cases still run.
  const std::string said = support::InOwnFileSystem(folder.string(), 8, [&]() -> std::string {
    {
      auto first = zimo::ProfileDb::Open(db, kSchema);
      // A store that lives in memory is no use here: the row (7, 42) has to be in the file for the
      // cases below.
      if (!first || first->in_memory() || !first->Run("INSERT INTO options (id, value) VALUES (7, 42)"))
        return "the first open failed";
    }
    std::string wrong;
    for (const auto& c : cases) {
      const std::string before = read(db);
      if (!c.fail()) return std::string("cannot make ") + c.what;
      std::string error;
      if (zimo::ProfileDb::Open(db, next_schema, &error)) wrong += std::string("opened on ") + c.what + "; ";
      // The message must carry three things: the path of the store, one of the reasons listed for
      // this failure, and the statement that the file was left as it is.
      if (error.find(db) == std::string::npos || !support::SaysOneOf(error, c.reasons) ||
          error.find("left as it is") == std::string::npos) {
        wrong += std::string("on ") + c.what + " the open said: " + error + "; ";
      }
      if (fs::exists(db + ".damaged") || read(db) != before)
        wrong += std::string("the store moved on ") + c.what + "; ";
      if (!c.mend()) return std::string("cannot mend ") + c.what;
      auto again = zimo::ProfileDb::Open(db, next_schema);
      // Starts at 0, so 42 can only come from the row itself, through the callback.
      std::int64_t value = 0;
      if (!again ||
          !again->Run("SELECT value FROM options WHERE id = 7", {},
                      [&](const zimo::DbRow& row) { value = row.Int(0); }) ||
          value != 42) {
        wrong += std::string("the row is gone after ") + c.what + "; ";
      }
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
  // The overload with an error code does not throw, so a failed clean-up does not fail the test.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// A configuration file the server empties is kept empty: an empty value is stored
// as an empty blob, not as a missing one that the store refuses.
TEST_F(StoresTest, AServerConfigurationFileEmptiedByTheServerStaysEmptyAfterARestart) {
  constexpr DWORD kFile = 77;
  const std::string xml = "<c><Occupation id=\"1\" name=\"Sailor\"/></c>";
  Start();
  ComPtr<IHostServerConfigService> files = Service<IHostServerConfigService>();
  ASSERT_EQ(files->ReplaceContent(kServerConfigCommon, kFile, reinterpret_cast<const BYTE*>(xml.data()),
                                  static_cast<DWORD>(xml.size())),
            S_OK);
  // The file is filled first and then emptied. If the second write were not saved, the text of the
  // first would come back after the restart.
  ASSERT_EQ(files->ReplaceContent(kServerConfigCommon, kFile, nullptr, 0), S_OK);

  Restart();
  ComPtr<IMVData> file;
  ASSERT_EQ(Service<IHostServerConfigService>()->GetContent(kServerConfigCommon, kFile, file.Put()), S_OK);
  // Starts non-empty, so that empty() below shows that Get replaced the content.
  MVBuffer content{1};
  EXPECT_TRUE(file->Get(kServerConfigContent, &content));
  EXPECT_TRUE(content.empty());
  EXPECT_EQ(Log().find("kept for this run only"), std::string::npos) << Log();
}

TEST_F(StoresTest, ControlBitsStartOpenForReportsAndAnswerThroughTheFramework) {
  Start();
  EXPECT_TRUE(Util::Misc::IsServerControlBitOn(kCtrlBitReports));
  auto bits = Service<IHostControlBits>();
  EXPECT_EQ(bits->SetBit(kCtrlBitReports, FALSE), S_OK);
  EXPECT_EQ(bits->SetBit(kCtrlBitReports, FALSE), S_FALSE);
  EXPECT_FALSE(Util::Misc::IsServerControlBitOn(kCtrlBitReports));
  EXPECT_EQ(bits->SetBit(IHostControlBits::kMaxBit + 1, TRUE), E_INVALIDARG);
  // TearDown calls Stop() on this host once more, so a second call has to be harmless. The bit
  // asked for next is another one, since kCtrlBitReports is already off and would tell nothing
  // about the stopped host.
  host_->Stop();
  EXPECT_FALSE(Util::Misc::IsServerControlBitOn(kCtrlBitThumbnails));  // no host
}

}  // namespace
