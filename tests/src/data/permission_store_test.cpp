// The permission store: merges the own records, replaces the login record, and
// tells its listeners only of changes; the queries read it back.

#include "data/api/permission_info.h"

#include <vector>

#include "core/api/events.h"
#include "data_world.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"

namespace data_test {
namespace {

using namespace UtilSkrib::PermissionInfo;

// Writes records to the permission store through the data center and checks which notices come out
// and what the queries read back. The ear turns each event into one string, so comparing the whole
// vector proves the notices, their order and that no others came. The fixture makes the ear before
// a test body runs, so the first write is already heard.
class CPermissionEar final : public com::Object<ISkribPermissionEvt> {
 public:
  HRESULT OnGrayPermissionInfoUpdateEvt(IMVArray* uins) override {
    heard.push_back("gray" + List<DWORD>(uins));
    return S_OK;
  }
  HRESULT OnSelfPermissionInfoUpdateEvt(IMVArray* types) override {
    heard.push_back("self" + List<BYTE>(types));
    return S_OK;
  }
  HRESULT OnWhetherSyncPersonalSignUpdateEvt(BOOL sync) override {
    heard.push_back(sync ? "sync on" : "sync off");
    return S_OK;
  }
  HRESULT OnLoginPermissionUpdateEvt(IMVData*) override {
    heard.push_back("login");
    return S_OK;
  }
  std::vector<std::string> heard;
  // Declared after heard, so it is built once the vector exists and destroyed before it. In the
  // other order a notice could meet a vector that is not there.
  Subscription listening = Listen<ISkribPermissionEvt>(this);

 private:
  // Puts a space before each element, so uins 40001 and 40002 give "gray 40001 40002" and an empty
  // array gives the bare word. T must fit the array's elements; a BYTE is printed as a number, not
  // as a character.
  template <class T>
  static std::string List(IMVArray* arr) {
    std::string out;
    for (DWORD i = 0; i < arr->GetCount(); ++i) {
      T v{};
      arr->GetAt(i, &v);
      out += " " + std::to_string(v);
    }
    return out;
  }
};

// The kind decides how the store treats a record: without one the write fails, and with an unknown
// one it succeeds but tells nobody.
ComPtr<IMVData> Record(BYTE kind) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(PermissionKey::kDataType, kind);
  return r;
}

// A flag set to false is still a present field. A query of it succeeds and gives FALSE, while a
// query of a flag left out fails.
ComPtr<IMVData> Flags(std::initializer_list<std::pair<const Key<bool>*, bool>> flags) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  for (auto [key, value] : flags) r->Set(*key, value);
  return r;
}

class PermissionStoreTest : public DataWorldTest {
 protected:
  HRESULT Set(const ComPtr<IMVData>& r) {
    return Center()->SetData(kStorePermission, Util::Contact::GetSelfUin(), r.get());
  }
  ComPtr<CPermissionEar> ear_ = com::Make<CPermissionEar>();
};

TEST_F(PermissionStoreTest, TheSyncValueIsToldOnlyWhenItChanges) {
  ComPtr<IMVData> sync = Record(kPermissionDataSync);
  sync->Set(PermissionKey::kSyncValue, BYTE{0});
  // Told although the value is 0: an empty store differs from a stored 0. The equal write after it
  // stays silent.
  Set(sync);
  Set(sync);
  sync->Set(PermissionKey::kSyncValue, BYTE{1});
  Set(sync);
  EXPECT_EQ(ear_->heard, (std::vector<std::string>{"sync off", "sync on"}));
  // Starts as neither TRUE nor FALSE, so the check proves that the query wrote it.
  int value = 7;
  EXPECT_TRUE(QueryWhetherSyncPersonalSign(&value));
  EXPECT_EQ(value, TRUE);
}

TEST_F(PermissionStoreTest, OwnRecordsMergeAndOnlyChangedTypesAreTold) {
  ComPtr<IMVData> first = Record(kPermissionDataSelf);
  first->Set(PermissionKey::kPrivate, Flags({{&PermissionKey::kSchoolVisible, false}}));
  first->Set(PermissionKey::kPersonal, Flags({{&PermissionKey::kImageWaterMark, true}}));
  Set(first);
  ComPtr<IMVData> second = Record(kPermissionDataSelf);
  // The same flag with the same value, so type 4 must be missing from the second notice.
  second->Set(PermissionKey::kPrivate, Flags({{&PermissionKey::kSchoolVisible, false}}));
  ComPtr<IMVData> shown = Util::Data::CreateMVData();
  shown->Set(PermissionKey::kMsgVisibleInPanel, TRUE);
  second->Set(PermissionKey::kPersonal, shown);
  Set(second);
  Set(Record(kPermissionDataSelf));  // nothing nested: nothing changes
  // 4 stands for the kPrivate part and 2 for the kPersonal part. The first record brings both, the
  // second changes only kPersonal, and the third adds no entry.
  EXPECT_EQ(ear_->heard, (std::vector<std::string>{"self 4 2", "self 2"}));
  int out = 9;
  EXPECT_TRUE(QueryIsHaveImageWaterMark(&out));  // kept from the first record
  EXPECT_EQ(out, TRUE);
  EXPECT_TRUE(QueryIsMsgVisibleToFriend(&out));
  EXPECT_TRUE(QueryIsSchoolInfoVisible(&out));
  EXPECT_EQ(out, FALSE);
  // Reset so that the 9 still there afterwards shows that a failed query leaves the out value
  // alone.
  out = 9;
  EXPECT_FALSE(QueryIsConstellationVisible(&out));
  EXPECT_EQ(out, 9);
  ComPtr<IMVData> nested;
  EXPECT_FALSE(QuerySelfPermissionInfo(3, nested.Put()));
}

TEST_F(PermissionStoreTest, QueriesOfAnEmptyStoreFail) {
  ComPtr<IMVData> out;
  EXPECT_EQ(Center()->QueryData(kStorePermission, 5, out.Put()), E_FAIL);
  int value = 9;
  EXPECT_FALSE(QueryIsSchoolInfoVisible(&value));
  EXPECT_EQ(value, 9);
  EXPECT_EQ(Center()->SetData(kStorePermission, 5, Util::Data::CreateMVData().get()), E_FAIL);  // no kind
  EXPECT_EQ(Center()->SetData(kStorePermission, 5, Record(9).get()), S_OK);                     // an unknown kind
  EXPECT_TRUE(ear_->heard.empty());
}

TEST_F(PermissionStoreTest, AnotherUsersQueryHasTheOwnRecordsAndTheirGrayOne) {
  ComPtr<IMVData> login = Record(kPermissionDataLogin);
  login->Set(Key<BYTE>{u"cPermissionType"}, BYTE{0});
  Set(login);
  // An equal login record raises no second notice; "login" stands only once in the list below.
  Set(login);
  ComPtr<IMVData> self = Record(kPermissionDataSelf);
  self->Set(PermissionKey::kPrivate, Flags({{&PermissionKey::kWorkVisible, true}}));
  Set(self);
  ComPtr<IMVArray> grays = Util::Data::CreateMVArray();
  for (DWORD uin : {40001u, 40002u}) {
    ComPtr<IMVData> g = Util::Data::CreateMVData();
    g->Set(PermissionKey::kUin, uin);
    g->Set(PermissionKey::kGrayValue, BYTE{0x1});
    grays->Append(g);
  }
  Center()->SetArray(kStorePermission, grays.get(), TRUE);
  Center()->SetArray(kStorePermission, grays.get(), FALSE);  // the same again: nothing new
  EXPECT_EQ(ear_->heard, (std::vector<std::string>{"login", "self 4", "gray 40001 40002"}));

  ComPtr<IMVData> out;
  // The login and private records were written under the own uin, yet a query for 40002 returns
  // them together with that user's gray record.
  ASSERT_EQ(Center()->QueryData(kStorePermission, 40002, out.Put()), S_OK);
  EXPECT_TRUE(out->HasField(PermissionKey::kLogin.name));
  EXPECT_TRUE(out->HasField(PermissionKey::kPrivate.name));
  ComPtr<IMVData> gray = out->Value(PermissionKey::kGray);
  ASSERT_TRUE(gray);
  EXPECT_EQ(gray->Value(PermissionKey::kUin), 40002u);
  // The records written held only a uin and a gray value of 0x1, so the store worked this field
  // out from that value.
  EXPECT_TRUE(gray->Value(PermissionKey::kHasImagePermission));

  ComPtr<IMVArray> list;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  // Only one of the two gray users is asked for, so the list must hold one record, not two.
  uins->Append(UINT64{40001});
  EXPECT_TRUE(QueryGrayPermissionInfoList(uins.get(), list.Put()));
  EXPECT_EQ(list->GetCount(), 1u);
}

}  // namespace
}  // namespace data_test
