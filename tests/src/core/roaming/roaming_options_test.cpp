// The plug-in's roaming options through the host: uploads hold only what differs
// from the defaults, downloads are stored and announced but not sent back, and a
// change of the show-panel option reaches its listeners and the hot key.

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "core/roaming/api/roaming_items.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/adv_config.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "platform/services/hot_key_service.h"
#include "platform/services/skrib_extension_provider.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;
namespace Id = AdvConfig::EntryId;

constexpr CLSID kRoamingClsid = "B5C4B231-C6E3-454E-9E6E-2F4CA63BCD0E"_guid;

// Receives an upload and keeps each record under its entry id, so a test can count and decode what
// would be sent. A second record with the same id replaces the first.
class Collector final : public com::Object<IAdvConfigCollector> {
 public:
  HRESULT AddItem(WORD id, IMVData* record) override {
    items[id] = record;
    return S_OK;
  }
  std::map<WORD, ComPtr<IMVData>> items;
};

// Plays the downloaded set. An id that is not in it gives S_FALSE and leaves the output untouched;
// one that is found gives the caller a reference of its own while the map keeps its own.
class Container final : public com::Object<IAdvConfigContainer> {
 public:
  HRESULT GetItem(WORD id, IMVData** out) override {
    auto found = items.find(id);
    if (found == items.end()) return S_FALSE;
    *out = ComPtr<IMVData>(found->second).Detach();
    return S_OK;
  }
  std::map<WORD, ComPtr<IMVData>> items;
};

// Listens for changes only; its other methods are there to complete the interface and do nothing.
class ItemListener final : public com::Object<IMVAdvConfigExt> {
 public:
  HRESULT CollectUploadData(IAdvConfigCollector*) override { return S_OK; }
  HRESULT GetValue(WORD, DWORD, void*) override { return E_FAIL; }
  HRESULT SetValue(WORD, DWORD, const void*, IAdvConfigCollector*) override { return E_FAIL; }
  HRESULT ApplyDownloadData(IAdvConfigContainer*) override { return S_OK; }
  HRESULT OnValueChanged(WORD id, const void* value) override {
    // Reads the value as a BOOL, so this listener may be registered only for items of that type.
    heard.push_back({id, *static_cast<const BOOL*>(value)});
    return S_OK;
  }
  std::vector<std::pair<WORD, BOOL>> heard;
};

// Gets the roaming extension from its provider the way the host does, then lets each test talk to
// it directly. The assertions in SetUp keep a test from running with a null extension.
class RoamingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto provider = world_.Create<ISkribExtensionProvider>(kRoamingClsid);
    ASSERT_TRUE(provider);
    ASSERT_EQ(provider->GetExtension(IMVAdvConfigExt::kIid, kRoamingClsid, 0, ext_.PutVoid()), S_OK);
    ASSERT_TRUE(ext_);
  }

  // Counts every place where the text occurs, moving on by one character after each hit.
  std::size_t LogCount(const std::string& what) const {
    const std::string log = world_.LogText();
    std::size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }

  // A new collector for each call, so records from an earlier upload cannot hide a missing one.
  ComPtr<Collector> Upload() {
    auto c = com::Make<Collector>();
    EXPECT_EQ(ext_->CollectUploadData(c.get()), S_OK);
    return c;
  }

  // Declared before the extension and so destroyed after it: the extension is released while its
  // world still exists.
  support::TestWorld world_;
  ComPtr<IMVAdvConfigExt> ext_;
};

// Starts with an empty upload, moves three options off their defaults and expects just those three
// records. An option set back to its default drops out again.
TEST_F(RoamingTest, AFullUploadHoldsOnlyWhatDiffersFromTheDefaults) {
  EXPECT_TRUE(Upload()->items.empty());
  EXPECT_EQ(LogCount("CfgSync"), 0u);

  const BOOL on = TRUE, off = FALSE;
  const BYTE reminder = 2;
  ASSERT_EQ(ext_->SetValue(Id::SkipSkribChatTip, 0, &on, nullptr), S_OK);
  ASSERT_EQ(ext_->SetValue(Id::RemindAtMeMsg, 0, &off, nullptr), S_OK);
  ASSERT_EQ(ext_->SetValue(Id::RemindMeMsgType, 0, &reminder, nullptr), S_OK);
  auto upload = Upload();
  // Asserted first because operator[] on the map would add an empty record for a missing id and
  // pass that on to the decoder.
  ASSERT_EQ(upload->items.size(), 3u);
  // Each variable starts opposite to the expected value, so a decoder that writes nothing is
  // noticed.
  BOOL skip = FALSE, remind = TRUE;
  BYTE type = 0;
  EXPECT_TRUE(AdvConfig::API::DecodeServerData_BoolValue(Id::SkipSkribChatTip, upload->items[88].get(), &skip));
  EXPECT_TRUE(skip);
  EXPECT_TRUE(AdvConfig::API::DecodeServerData_BoolValue(Id::RemindAtMeMsg, upload->items[81].get(), &remind));
  EXPECT_FALSE(remind);
  EXPECT_TRUE(AdvConfig::API::DecodeServerData_MinintValue(Id::RemindMeMsgType, upload->items[520].get(), &type));
  EXPECT_EQ(type, 2);

  // Back at the default: not uploaded any more.
  ASSERT_EQ(ext_->SetValue(Id::SkipSkribChatTip, 0, &off, nullptr), S_OK);
  EXPECT_EQ(Upload()->items.count(88), 0u);
}

// SetValue accepts 7 as it is; the range is applied on reading, where it becomes 0, and the upload
// then leaves the item out.
TEST_F(RoamingTest, AStoredReminderTypeOutOfRangeReadsAsZeroAndIsNotUploaded) {
  const BYTE seven = 7;
  ASSERT_EQ(ext_->SetValue(Id::RemindMeMsgType, 0, &seven, nullptr), S_OK);
  // All bits are set beforehand to show how much is written: the result is 0xFFFFFF00, so only the
  // low byte changed. A caller with a wider variable must clear it first.
  DWORD read = 0xFFFFFFFF;
  ASSERT_EQ(ext_->GetValue(Id::RemindMeMsgType, 0, &read), S_OK);
  EXPECT_EQ(read & 0xFF, 0u);  // one byte is written
  EXPECT_EQ(read >> 8, 0xFFFFFFu);
  EXPECT_EQ(Upload()->items.count(520), 0u);
}

TEST_F(RoamingTest, UnknownItemsAndOtherExtensionPointsAreRefused) {
  DWORD value = 0;
  EXPECT_EQ(ext_->GetValue(67, 0, &value), E_FAIL);
  EXPECT_EQ(ext_->SetValue(67, 0, &value, nullptr), E_FAIL);
  auto provider = world_.Create<ISkribExtensionProvider>(kRoamingClsid);
  // A non-null start value makes it visible that the refused call leaves the output pointer alone.
  void* out = &value;
  EXPECT_EQ(provider->GetExtension(IHostValueService::kIid, kRoamingClsid, 0, &out), E_FAIL);
  EXPECT_EQ(out, &value);
}

// Applies one record that decodes and one that does not. The first is stored, logged once as a
// download and announced to its listener; the second leaves its option at 1. No upload line may
// appear, or each download would be sent straight back.
TEST_F(RoamingTest, ADownloadIsStoredAndAnnouncedButNotSentBack) {
  auto listener = com::Make<ItemListener>();
  const WORD ids[] = {Id::ShowSkribPanel};
  ASSERT_TRUE(AdvConfig::API::RegisterExtension(GUID_NULL, ids, 1, listener.get()));

  auto download = com::Make<Container>();
  ComPtr<IMVData> hide, broken = Util::Data::CreateMVData();
  ASSERT_TRUE(AdvConfig::API::CodeServerData_BoolValue(Id::ShowSkribPanel, FALSE, hide.Put()));
  // The record carries its id and no value, which is why decoding fails.
  broken->SetAs(u"wEntryId", WORD{81});
  download->items[Id::ShowSkribPanel] = hide;
  download->items[Id::RemindAtMeMsg] = broken;  // does not decode: nothing changes, nothing is logged
  ASSERT_EQ(ext_->ApplyDownloadData(download.get()), S_OK);

  // Both start at the opposite of what is expected, so the reads must really have written them.
  DWORD shown = 1, remind = 0;
  ext_->GetValue(Id::ShowSkribPanel, 0, &shown);
  ext_->GetValue(Id::RemindAtMeMsg, 0, &remind);
  EXPECT_EQ(shown, 0u);
  EXPECT_EQ(remind, 1u);
  ASSERT_EQ(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0], std::make_pair(Id::ShowSkribPanel, FALSE));
  EXPECT_EQ(LogCount("下载逻辑"), 1u);
  EXPECT_EQ(LogCount("上传逻辑"), 0u);
  AdvConfig::API::RemoveExtension(listener.get());
}

// Follows one change made through the host's own option service: listeners for that item hear it
// at once, listeners for other items hear nothing, the hot key follows after five seconds, and the
// value survives a restart.
TEST_F(RoamingTest, ChangingTheShowPanelOptionTellsItsListenersAndReloadsTheHotKeyFiveSecondsLater) {
  // Cleans up in its destructor, so the contacts are forgotten even when an ASSERT leaves the test
  // early.
  struct Account {
    Account() { Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, 1u << 18); }
    ~Account() { Util::Contact::ForgetContacts(); }
  } account;  // the user has opened the microblog
  auto panel = com::Make<ItemListener>(), reminder = com::Make<ItemListener>();
  const WORD panel_ids[] = {Id::ShowSkribPanel}, reminder_ids[] = {Id::RemindAtMeMsg, Id::RemindPrivateMsg};
  ASSERT_TRUE(AdvConfig::API::RegisterExtension(GUID_NULL, panel_ids, 1, panel.get()));
  ASSERT_TRUE(AdvConfig::API::RegisterExtension(GUID_NULL, reminder_ids, 2, reminder.get()));
  auto options = world_.Service<IHostValueService>();
  auto hot_keys = world_.Service<IHostHotKeyService>();
  ASSERT_TRUE(options && hot_keys);

  // The value it has already: nobody hears of it.
  DWORD shown = TRUE;
  // S_FALSE marks a value that was already set. It is a success code, so only a comparison with
  // S_OK tells it from a real change.
  EXPECT_EQ(options->SetValue(Id::ShowSkribPanel, 0, &shown), S_FALSE);
  EXPECT_TRUE(panel->heard.empty());

  shown = FALSE;
  ASSERT_EQ(options->SetValue(Id::ShowSkribPanel, 0, &shown), S_OK);
  // The clock has not moved since the call, so the listener was told during SetValue itself.
  ASSERT_EQ(panel->heard.size(), 1u);
  EXPECT_EQ(panel->heard[0], std::make_pair(Id::ShowSkribPanel, FALSE));
  EXPECT_TRUE(reminder->heard.empty());
  DWORD read = 1;
  ASSERT_EQ(options->QueryValue(Id::ShowSkribPanel, 0, &read), S_OK);
  EXPECT_EQ(read, 0u);

  // Stops 1 ms short of the delay, when the key must not be known yet; the next step brings it to
  // exactly 5000 ms.
  world_.Advance(4999ms);
  EXPECT_EQ(hot_keys->GetHotKey(u"Skrib", nullptr, nullptr, nullptr), E_FAIL);
  world_.Advance(1ms);
  BOOL use_default = FALSE;
  DWORD modifiers = 0, key = 0;
  ASSERT_EQ(hot_keys->GetHotKey(u"Skrib", &use_default, &modifiers, &key), S_OK);
  EXPECT_TRUE(use_default);
  EXPECT_EQ(modifiers, 6u);
  EXPECT_EQ(key, 0x54u);

  // The change went up to the servers' copy and comes back after a restart.
  AdvConfig::API::RemoveExtension(panel.get());
  AdvConfig::API::RemoveExtension(reminder.get());
  world_.Restart();
  // Fetched again, since the pointer from before the restart belongs to the old services.
  options = world_.Service<IHostValueService>();
  read = 1;
  ASSERT_EQ(options->QueryValue(Id::ShowSkribPanel, 0, &read), S_OK);
  EXPECT_EQ(read, 0u);
  // The second argument is 1, so an answer of 0 comes from the stored value and not from that
  // fallback.
  EXPECT_EQ(GetRoamingValue(Id::ShowSkribPanel, 1), 0u);
}

}  // namespace
