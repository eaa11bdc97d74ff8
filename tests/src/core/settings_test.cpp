/*
 * Reads and writes temporary values, settings and per-user aspects through the API helpers, over
 * stores kept in memory. The fixture registers the singleton service and the fake user data as
 * services, and the fake setting store as a class that is created on demand. A value written by
 * one call is found by the next because the singleton service keeps the store it made. Without
 * these stores the getters hand back the caller's default and the setters have no effect.
 */
#include "core/api/settings.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "core/services/singleton_service.h"
#include "fake_core.h"
#include "platform/services/setting_store.h"
#include "platform/services/user_data_service.h"

namespace {

class CFakeSettings final : public com::Object<ISkribSettings> {
 public:
  // Stored as a bool, so a BOOL such as 5 reads back as 1.
  HRESULT SetBool(LPCWSTR key, BOOL value) override { return values_->SetAs<bool>(key, value != 0); }
  HRESULT GetBool(LPCWSTR key, BOOL* value) override {
    bool b = false;
    // A missing key fails and leaves *value alone, which lets the helper tell "absent" from a
    // stored FALSE.
    if (!values_->GetAs(key, &b)) return E_FAIL;
    *value = b;
    return S_OK;
  }
  HRESULT SetDWord(LPCWSTR key, DWORD value) override { return values_->SetAs(key, value); }
  HRESULT GetDWord(LPCWSTR key, DWORD* value) override { return values_->GetAs(key, value) ? S_OK : E_FAIL; }

 private:
  ComPtr<IMVData> values_ = Util::Data::CreateMVData();
};

// Both parts are created with the store and start empty. Two store instances would share nothing,
// so the read-back tests also prove that one instance is reused.
class CFakeSettingStore final : public com::Object<ISkribSettingStore> {
 public:
  HRESULT GetTempData(IMVData** out) override { return temp_.CopyTo(out); }
  HRESULT GetSettings(ISkribSettings** out) override { return settings_.CopyTo(out); }

 private:
  ComPtr<IMVData> temp_ = Util::Data::CreateMVData();
  ComPtr<ISkribSettings> settings_ = com::Make<CFakeSettings>();
};

class CFakeSection final : public com::Object<IUserDataSection> {
 public:
  HRESULT GetRecord(DWORD key, IMVData** out) override {
    *out = nullptr;
    // find does not add an entry as operator[] would, so reading an unknown user leaves the record
    // count unchanged.
    auto it = records.find(key);
    return it == records.end() ? E_FAIL : it->second.CopyTo(out);
  }
  HRESULT SetRecord(DWORD key, IMVData* record) override {
    // Keeps a reference to the caller's object, not a copy of its fields. A second record for the
    // same key replaces the first.
    records[key] = record;
    return S_OK;
  }
  HRESULT RemoveRecord(DWORD) override { return E_NOTIMPL; }
  HRESULT GetRecords(IMVArray**) override { return E_NOTIMPL; }
  HRESULT GetKeys(IMVArray**) override { return E_NOTIMPL; }
  HRESULT Clear() override { return E_NOTIMPL; }
  HRESULT SetRecordAt(DWORD, IMVData*) override { return E_NOTIMPL; }
  HRESULT Save(DWORD) override { return S_OK; }
  std::map<DWORD, ComPtr<IMVData>> records;
};

class CFakeUserData final : public com::Object<IUserDataService> {
 public:
  // Hands out the same section whatever names are asked for, and logs them as "owner/name" so that
  // a test can check them.
  HRESULT OpenSection(BSTR owner, BSTR name, IUserDataSection** out) override {
    opened.push_back(std::u16string(owner) + u"/" + std::u16string(name));
    return section->QueryInterface(IUserDataSection::kIid, reinterpret_cast<void**>(out));
  }
  ComPtr<CFakeSection> section = com::Make<CFakeSection>();
  std::vector<std::u16string> opened;
};

using namespace SKCommon::API;
using namespace SKUser::API;

TEST(Settings, WithoutStoresGettersGiveTheDefaultAndSettersDoNothing) {
  skrib_test::CoreScope scope;  // a core without any of the stores
  SetTempInt64(u"i64HomePageTime", 5);
  SetSettingBool(u"bWebShow", 1);
  SetAspectBool(7, u"ShowSkribChatTip", 0);
  EXPECT_EQ(GetTempInt64(u"i64HomePageTime", 0), 0);
  // The default 3 comes back as it is, not turned into 1.
  EXPECT_EQ(GetSettingBool(u"bWebShow", 3), 3);
  EXPECT_EQ(GetSettingDWord(u"dwAppCount", 9u), 9u);
  EXPECT_EQ(GetAspectBool(7, u"ShowSkribChatTip", 1), 1);
  EXPECT_EQ(GetAspectDWord(7, u"dwSeen", 4u), 4u);
}

// Puts a working singleton service and the two fake stores into a fresh core for each test.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComPtr<IUnknown> singletons;
    // gtest skips the test body after a fatal failure in SetUp, so no test runs without the
    // singleton service.
    ASSERT_TRUE(CreateObjectByIid(CSKSingletonService::kClsid, ISkribSingletonService::kIid, singletons.PutVoid()));
    scope_.core->services[ISkribSingletonService::kIid] = singletons;
    // Makes a new, empty store on each call; keeping the first one is left to the singleton
    // service.
    scope_.core->classes[ISkribSettingStore::kIid] = [](REFIID iid, void** out) {
      return com::Make<CFakeSettingStore>()->QueryInterface(iid, out);
    };
    // The core and the fixture share this object, so a test can look at the records and opened
    // names behind the API.
    scope_.core->services[IUserDataService::kIid] = ComPtr<IUnknown>(user_data_.get());
  }

  skrib_test::CoreScope scope_;
  ComPtr<CFakeUserData> user_data_ = com::Make<CFakeUserData>();
};

TEST_F(SettingsTest, TemporaryValuesAndSettingsReadBack) {
  EXPECT_EQ(GetTempInt64(u"i64HomePageTime", 0), 0);
  // The values sit where a narrower or wrongly signed type would spoil them: this one needs more
  // than 32 bits, 200 is above the signed byte limit of 127, and the all-ones values would turn
  // negative if read as signed.
  SetTempInt64(u"i64HomePageTime", -1234567890123);
  SetTempBool(u"bSkribTabSelected", 1);
  SetTempByte(u"cHotIconID", 200);
  SetTempDWord(u"dwCurrentUin", 0xFFFFFFFFu);
  SetTempUInt64(u"ddwSome", 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(GetTempInt64(u"i64HomePageTime", 0), -1234567890123);
  EXPECT_EQ(GetTempBool(u"bSkribTabSelected", 0), 1);
  EXPECT_EQ(GetTempBool(u"bSquareBtnHightlight", 7), 7);  // an absent flag gives the default as it came
  EXPECT_EQ(GetTempByte(u"cHotIconID", 0), 200);
  EXPECT_EQ(GetTempDWord(u"dwCurrentUin", 0), 0xFFFFFFFFu);
  EXPECT_EQ(GetTempUInt64(u"ddwSome", 0), 0xFFFFFFFFFFFFFFFFull);

  SetSettingBool(u"bWebShow", 1);
  SetSettingDWord(u"nSkribSelectedPage", 1);
  EXPECT_EQ(GetSettingBool(u"bWebShow", 0), 1);
  EXPECT_EQ(GetSettingDWord(u"nSkribSelectedPage", 0), 1u);
  EXPECT_EQ(GetSettingDWord(u"dwAppCount", 5), 5u);
  // Keys match exactly, a trailing blank too.
  EXPECT_EQ(GetSettingBool(u"bWebShow ", 0), 0);
}

TEST_F(SettingsTest, AspectsAreKeptPerUserEvenForANewOne) {
  // No record exists for this user yet, so the default comes back, and the setter below has to
  // create the record itself.
  EXPECT_EQ(GetAspectBool(10001, u"ShowSkribChatTip", 1), 1);
  SetAspectBool(10001, u"ShowSkribChatTip", 0);
  SetAspectDWord(10001, u"dwSeen", 3);
  SetAspectBool(10002, u"IsPreventSKChatBuddy", 1);
  // Read with the opposite default, so that 0 can come only from the stored value.
  EXPECT_EQ(GetAspectBool(10001, u"ShowSkribChatTip", 1), 0);
  EXPECT_EQ(GetAspectDWord(10001, u"dwSeen", 0), 3u);
  // The flag was set for 10002; user 10001 must still get the default.
  EXPECT_EQ(GetAspectBool(10001, u"IsPreventSKChatBuddy", 0), 0);
  EXPECT_EQ(GetAspectBool(10002, u"IsPreventSKChatBuddy", 0), 1);
  // Three writes for two users: both aspects of 10001 share one record.
  EXPECT_EQ(user_data_->section->records.size(), 2u);
  EXPECT_EQ(user_data_->opened.front(), u"Skrib/SKUserSetting");
}

}  // namespace
