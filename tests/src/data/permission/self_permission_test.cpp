// The own account's switches: queries shared by mask, what a value's bits mean,
// one set of a type at a time, and the results of failures and silence.

#include <chrono>

#include "core/api/events.h"
#include "data/api/permission_info.h"
#include "permission_fixture.h"
#include "platform/corekit/convert.h"
#include "server/transport/controls.h"

namespace permission_test {
namespace {

using namespace std::chrono_literals;

constexpr WORD kQuery = 0xf7e8;
constexpr WORD kSet = 0xf763;

// A switch read as the kind it is held as; another kind reads as nothing.
template <class T = bool>
bool Flag(IMVData* record, const char16_t* key) {
  T v{};
  EXPECT_TRUE(record->GetAs(key, &v)) << Util::Convert::Utf8FromWS(key);
  return v != T{};
}

class CPermissionEvents final : public com::Object<ISkribPermissionEvt> {
 public:
  HRESULT OnGrayPermissionInfoUpdateEvt(IMVArray*) override { return S_OK; }
  HRESULT OnSelfPermissionInfoUpdateEvt(IMVArray* types) override {
    BYTE type = 0;
    if (types && types->GetAt(0, &type)) changed.push_back(type);
    return S_OK;
  }
  HRESULT OnWhetherSyncPersonalSignUpdateEvt(BOOL) override { return S_OK; }
  HRESULT OnLoginPermissionUpdateEvt(IMVData*) override { return S_OK; }
  std::vector<BYTE> changed;
  Subscription listening = Listen<ISkribPermissionEvt>(this);
};

class SelfPermissionTest : public PermissionTest {};

TEST_F(SelfPermissionTest, TwoQueriesOfOneMaskShareARequestAndPrivateValue0x181ReadsAsSchoolHidden) {
  ServerHas(kSelf, 4, 0x181);
  auto first = com::Make<CHeard>(), second = com::Make<CHeard>(), other = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchSelfPermission(7, first.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->FetchSelfPermission(7, second.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->FetchSelfPermission(4, other.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(first) && Heard(second) && Heard(other));
  EXPECT_EQ(Requests(kMicroblog, kQuery), 2) << "mask 7 once, mask 4 once";

  ASSERT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(first->calls[0].key, 7u);
  EXPECT_EQ(second->calls[0].data, first->calls[0].data);
  IMVData* flags = first->calls[0].data.get();
  ASSERT_TRUE(flags);
  EXPECT_FALSE(Flag(flags, u"bIsScoolInfoVisible"));
  EXPECT_TRUE(Flag(flags, u"bIsWorkExperienceVisible"));
  EXPECT_TRUE(Flag(flags, u"bIsYearOfBirthDayVisible"));
  EXPECT_TRUE(Flag(flags, u"bIsMonthAndDayOfBirthDayVisible"));
  EXPECT_TRUE(Flag(flags, u"bIsConstellationVisible"));
  EXPECT_TRUE(Flag<BOOL>(flags, u"bIsMsgVisibleInZimoPanel")) << "a BOOL: the server's first personal value";
  EXPECT_FALSE(Flag(flags, u"bIsHaveImagePermission"));

  int school = -1, year = -1;
  EXPECT_TRUE(UtilSkrib::PermissionInfo::QueryIsSchoolInfoVisible(&school));
  EXPECT_TRUE(UtilSkrib::PermissionInfo::QueryIsYearOfBirthdayVisible(&year));
  EXPECT_EQ(school, 0);
  EXPECT_EQ(year, 1);
}

TEST_F(SelfPermissionTest, OneSetOfATypeAtATimeAndTheServerTakesItsBits) {
  ComPtr<CPermissionEvents> events = com::Make<CPermissionEvents>();
  ComPtr<IMVData> hide = Util::Data::CreateMVData();
  hide->SetAs<bool>(u"bIsScoolInfoVisible", false);
  hide->SetAs<bool>(u"bIsYearOfBirthDayVisible", false);
  ComPtr<IMVData> personal = Util::Data::CreateMVData();
  personal->SetAs<bool>(u"bIsSyncImageToVantra", false);
  personal->SetAs<bool>(u"bIsSyncMsgtoZimoGroup  ", true);
  auto done = com::Make<CHeard>();

  ASSERT_EQ(mgr->SetSelfPermission(4, hide.get(), done.get()), S_OK);
  EXPECT_EQ(mgr->SetSelfPermission(4, hide.get(), nullptr), E_PENDING);
  EXPECT_EQ(mgr->SetSelfPermission(2, personal.get(), nullptr), S_OK) << "another type is sent";
  EXPECT_EQ(mgr->SetSelfPermission(4, nullptr, nullptr), E_INVALIDARG);
  ASSERT_TRUE(Heard(done));
  ASSERT_TRUE(world.RunUntil([&] { return events->changed.size() >= 4; }));
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(done->calls[0].data->Value(Key<BYTE>{u"cResult"}, BYTE{9}), 0);
  EXPECT_EQ(ServerValue("SELECT value FROM permissions WHERE uin = 10001 AND type = 4"), 0x101);
  EXPECT_EQ(ServerValue("SELECT value FROM permissions WHERE uin = 10001 AND type = 2"), 0x1A);
  // Each successful set that changes a switch is told by the store and by the manager.
  EXPECT_EQ(events->changed, (std::vector<BYTE>{4, 4, 2, 2}));
  int school = -1;
  EXPECT_TRUE(UtilSkrib::PermissionInfo::QueryIsSchoolInfoVisible(&school));
  EXPECT_EQ(school, 0);

  EXPECT_EQ(mgr->SetSelfPermission(4, hide.get(), nullptr), S_OK) << "free again after the reply";
}

// The settings' switch comes as a BOOL, as the host's settings entry sends it, and is read back as one.
TEST_F(SelfPermissionTest, TheSwitchShownToFriendsIsSetAndReadAsABool) {
  ServerHas(kSelf, 2, 0x3);
  ComPtr<IMVData> hidden = Util::Data::CreateMVData();
  hidden->SetAs<BOOL>(u"bIsMsgVisibleInZimoPanel", FALSE);
  auto done = com::Make<CHeard>();
  ASSERT_EQ(mgr->SetSelfPermission(2, hidden.get(), done.get()), S_OK);
  ASSERT_TRUE(Heard(done));
  EXPECT_EQ(done->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(ServerValue("SELECT value FROM permissions WHERE uin = 10001 AND type = 2"), 0x1) << "its bit cleared";
  int shown = -1;
  EXPECT_TRUE(UtilSkrib::PermissionInfo::QueryIsMsgVisibleToFriend(&shown));
  EXPECT_EQ(shown, 0);
}

// A switch held as another kind than its own is no change to make: the whole set is refused and nothing is sent.
TEST_F(SelfPermissionTest, ASwitchOfAnotherKindIsRefusedWithTheRestOfItsSet) {
  ServerHas(kSelf, 2, 0x3);
  struct Given {
    const char* what;
    BYTE type;
    void (*fill)(IMVData*);
  };
  const Given cases[] = {
      {"the switch shown to friends as a bool", 2,
       [](IMVData* r) {
         r->SetAs<bool>(u"bIsHaveImageWaterMark", false);
         r->SetAs<bool>(u"bIsMsgVisibleInZimoPanel", false);
       }},
      {"a private switch as a BOOL", 4, [](IMVData* r) { r->SetAs<BOOL>(u"bIsConstellationVisible", FALSE); }},
  };
  for (const Given& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IMVData> flags = Util::Data::CreateMVData();
    c.fill(flags.get());
    auto done = com::Make<CHeard>();
    EXPECT_EQ(mgr->SetSelfPermission(c.type, flags.get(), done.get()), E_INVALIDARG);
  }
  world.Settle();
  EXPECT_EQ(Requests(kMicroblog, kSet), 0);
  EXPECT_EQ(ServerValue("SELECT value FROM permissions WHERE uin = 10001 AND type = 2"), 0x3);
}

TEST_F(SelfPermissionTest, AFailedOrSilentRequestEndsItsCallersAndFreesItsKey) {
  world.server().controls().Add({kMicroblog, kSet, server::ControlAction::kRefuse, 1, 1});
  world.server().controls().Add({kMicroblog, kQuery, server::ControlAction::kSilent, 0, 1});
  ComPtr<IMVData> flags = Util::Data::CreateMVData();
  flags->SetAs<bool>(u"bIsConstellationVisible", false);
  auto set = com::Make<CHeard>(), query = com::Make<CHeard>();
  ASSERT_EQ(mgr->SetSelfPermission(4, flags.get(), set.get()), S_OK);
  ASSERT_EQ(mgr->FetchSelfPermission(7, query.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(set));
  EXPECT_EQ(set->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM permissions"), 0);

  world.Advance(31s);
  ASSERT_TRUE(Heard(query));
  EXPECT_EQ(query->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_FALSE(query->calls[0].data);
  ASSERT_EQ(mgr->FetchSelfPermission(7, query.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(query, 2));
  EXPECT_EQ(query->calls[1].result, CALLBACK_RESULT_SUCCEED) << "the next call asks afresh";
}

}  // namespace
}  // namespace permission_test
