// The data center hands each operation to the named store, checks its arguments
// first and fails softly for what a store does not do.

#include "data/api/data_center.h"

#include "data_world.h"

namespace data_test {
namespace {

using DataCenterTest = DataWorldTest;

// Checks how the data center routes calls by store name and which result code each kind of failure
// gives. A null argument or a zero key gives E_INVALIDARG, a name without a store E_FAIL, and an
// operation that the store does not offer E_NOTIMPL. After OnExit no name finds a store.
TEST_F(DataCenterTest, ChecksArgumentsBeforeLookingForTheStore) {
  ComPtr<IMVDataCenterMgr> center = Center();
  ASSERT_TRUE(center);
  ComPtr<IMVData> record = MakeMsg(1, 1, 1);
  ComPtr<IMVData> out;
  ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
  // Each refused call has a single bad argument among good ones, so its code can be traced to that
  // argument.
  EXPECT_EQ(center->QueryData(kStoreMsg, 0, out.Put()), E_INVALIDARG);
  EXPECT_EQ(center->SetData(kStoreMsg, 0, record.get()), E_INVALIDARG);
  EXPECT_EQ(center->SetData(kStoreMsg, 1, nullptr), E_INVALIDARG);
  EXPECT_EQ(center->SetData(nullptr, 1, record.get()), E_INVALIDARG);
  EXPECT_EQ(center->RemoveData(kStoreMsg, 0), E_INVALIDARG);
  EXPECT_EQ(center->QueryArray(kStoreMsg, nullptr, arr.Put()), E_INVALIDARG);
  EXPECT_EQ(center->SetArray(kStoreMsg, nullptr, FALSE), E_INVALIDARG);
  EXPECT_EQ(center->LoadData(nullptr), E_INVALIDARG);
  EXPECT_EQ(center->QueryData(u"Nope", 1, out.Put()), E_FAIL);
  EXPECT_EQ(center->SaveData(u"msg"), E_FAIL);  // names match exactly
  // The log line comes before the check.
  EXPECT_NE(world_.LogText().find("QueryData: bsName:Msg Key:0"), std::string::npos);
}

TEST_F(DataCenterTest, WhatAStoreDoesNotDoIsNotImplemented) {
  ComPtr<IMVDataCenterMgr> center = Center();
  ComPtr<IMVArray> out;
  for (const char16_t* name : {kStoreMsg, kStorePermission, kStoreBusiness}) {
    // The same checks run for several stores; the trace names the one that failed.
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    EXPECT_EQ(center->QueryKeyList(name, out.Put()), E_NOTIMPL);
    EXPECT_EQ(center->QueryArrayAll(name, out.Put()), E_NOTIMPL);
    EXPECT_EQ(center->ClearData(name), E_NOTIMPL);
  }
  // The message store is left out because it does load, save and remove.
  for (const char16_t* name : {kStorePermission, kStoreBusiness}) {
    EXPECT_EQ(center->LoadData(name), E_NOTIMPL);
    EXPECT_EQ(center->SaveData(name), E_NOTIMPL);
    EXPECT_EQ(center->RemoveData(name, 5), E_NOTIMPL);
  }
  ComPtr<IMVArray> keys = Util::Data::CreateMVArray();
  // The arguments are valid, so the refusal comes from the store and not from the argument check.
  EXPECT_EQ(center->SetArray(kStoreBusiness, keys.get(), TRUE), E_NOTIMPL);
  EXPECT_EQ(center->QueryArray(kStoreBusiness, keys.get(), out.Put()), E_NOTIMPL);
}

TEST_F(DataCenterTest, AfterOnExitEveryNameFails) {
  ComPtr<IMVDataCenterMgr> center = Center();
  // Message 7 exists before the exit, so the E_FAIL below means the store is gone, not that the id
  // is unknown.
  ASSERT_EQ(center->SetData(kStoreMsg, 7, MakeMsg(7, 1, 1).get()), S_OK);
  EXPECT_EQ(center->OnExit(), S_OK);
  // A second exit must succeed as well.
  EXPECT_EQ(center->OnExit(), S_OK);
  ComPtr<IMVData> out;
  for (const char16_t* name : {kStoreMsg, kStorePermission, kStoreBusiness}) {
    EXPECT_EQ(center->QueryData(name, 7, out.Put()), E_FAIL);
    EXPECT_EQ(center->LoadData(name), E_FAIL);
  }
  center->OnInit();  // the host's own OnExit at shut-down finds it ready again
}

}  // namespace
}  // namespace data_test
