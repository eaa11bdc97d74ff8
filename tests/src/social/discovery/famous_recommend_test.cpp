// The famous-account directory on the real server: the class list kept, pages
// of a class joined by class and start, a renamed class told to the listeners.

#include "../social_fixture.h"
#include "core/api/events.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "social/api/famous_recommend_mgr.h"

namespace social_test {
namespace {

constexpr WORD kFamous = 0xf7e7;
constexpr DWORD kFirstFamous = 50001;

class CClassHeard final : public com::Object<ISkribFamousClassEvt> {
 public:
  HRESULT OnClassInfoChange(WORD id, BSTR name) override {
    changes.emplace_back(id, std::u16string(name, SysStringLen(name)));
    return S_OK;
  }
  std::vector<std::pair<WORD, std::u16string>> changes;
  Subscription subscription = Listen<ISkribFamousClassEvt>(this);
};

class FamousRecommendTest : public SocialTest {
 protected:
  FamousRecommendTest() {
    for (auto [id, name] : {std::pair{12, "Sports"}, {3, "Music"}, {5, "A#B"}, {7, ""}, {20, "Music"}}) {
      ExecText("INSERT INTO famous_classes (id, name) VALUES (?1, ?2)", id, QString::fromUtf8(name));
    }
    AddAccounts(kFirstFamous, 60);
    for (DWORD uin = kFirstFamous; uin < kFirstFamous + 60; ++uin) {
      Exec("INSERT INTO profiles (uin, famous_class) VALUES (?1, 3)", {uin});
    }
  }

  std::vector<std::pair<WORD, std::u16string>> LoadClasses() {
    auto sink = com::Make<CReplies>();
    EXPECT_EQ(mgr->RequestClassList(sink.get()), S_OK);
    EXPECT_EQ(mgr->RequestClassList(sink.get()), S_FALSE);
    EXPECT_TRUE(Heard(sink));
    std::vector<std::pair<WORD, std::u16string>> out;
    ComPtr<IMVArray> classes;
    if (sink->calls.size() != 1 || !sink->calls[0].data->Get(FamousKey::kClassInfo, &classes)) return out;
    for (DWORD i = 0; i < classes->GetCount(); ++i) {
      ComPtr<IMVData> c;
      classes->GetAt(i, &c);
      out.emplace_back(c->Value(FamousKey::kClassId), c->Value(FamousKey::kName));
    }
    return out;
  }

  std::u16string ClassName(WORD id) {
    BSTR name = nullptr;
    if (FAILED(mgr->GetClassName(id, &name))) return u"?";
    std::u16string out(name, SysStringLen(name));
    SysFreeString(name);
    return out;
  }

  ComPtr<ISkribFamousRecommendMgr> mgr = world.Service<ISkribFamousRecommendMgr>();
};

using Classes = std::vector<std::pair<WORD, std::u16string>>;

TEST_F(FamousRecommendTest, TheClassListIsFetchedOnceAndAnsweredFromMemory) {
  ASSERT_TRUE(mgr);
  EXPECT_EQ(ClassName(12), u"?");
  EXPECT_EQ(LoadClasses(), (Classes{{3, u"Music"}, {5, u"A#B"}, {7, u""}, {12, u"Sports"}, {20, u"Music"}}));
  EXPECT_EQ(Sent(kCsCmdMicroblog, kFamous), 1);
  EXPECT_EQ(ClassName(12), u"Sports");
  EXPECT_EQ(ClassName(7), u"");
  WORD id = 9;
  EXPECT_EQ(mgr->GetClassId(CMVBSTR(u"Music"), &id), S_OK);
  EXPECT_EQ(id, 3) << "the lower of two";
  EXPECT_EQ(mgr->GetClassId(CMVBSTR(u"music"), &id), E_FAIL);
  EXPECT_EQ(id, 0);
  ComPtr<IMVArray> list;
  ASSERT_EQ(mgr->GetClassList(list.Put()), S_OK);
  EXPECT_EQ(list->GetCount(), 5u);
  EXPECT_EQ(mgr->RequestClassList(nullptr), E_INVALIDARG);
}

TEST_F(FamousRecommendTest, PagesAreCutToFiftyAndJoinedByClassAndStart) {
  LoadClasses();
  auto a = com::Make<CHeard>(), b = com::Make<CHeard>(), c = com::Make<CHeard>();
  ASSERT_EQ(mgr->RequestClassAccounts(3, 0, 80, a.get()), S_FALSE) << "cut to 50";
  ASSERT_EQ(mgr->RequestClassAccounts(3, 0, 50, b.get()), S_FALSE) << "joined";
  ASSERT_EQ(mgr->RequestClassAccounts(3, 50, 50, c.get()), S_OK);
  ASSERT_TRUE(Heard(a) && Heard(b) && Heard(c));
  EXPECT_EQ(Sent(kCsCmdMicroblog, kFamous), 3);
  EXPECT_EQ(a->calls[0].key, 0x30000u);
  EXPECT_EQ(c->calls[0].key, 0x30032u);
  EXPECT_EQ(a->calls[0].data, b->calls[0].data);
  ComPtr<IMVArray> names;
  ASSERT_TRUE(a->calls[0].data->Get(FamousKey::kAccountNames, &names));
  ASSERT_EQ(names->GetCount(), 50u);
  std::u16string first;
  names->GetAt(0, &first);
  EXPECT_EQ(first, u"u50001");
  EXPECT_EQ(a->calls[0].data->Value(FamousKey::kNextIndex), 50);
  ASSERT_TRUE(c->calls[0].data->Get(FamousKey::kAccountNames, &names));
  EXPECT_EQ(names->GetCount(), 10u);
  EXPECT_EQ(Requests(kCsCmdMicroblog, kFamous)[1]->Value(FamousKey::kNum), 50);
}

TEST_F(FamousRecommendTest, ARenamedClassIsToldAndItsPageIsNotAnswered) {
  LoadClasses();
  auto heard = com::Make<CClassHeard>();
  ExecText("UPDATE famous_classes SET name = ?2 WHERE id = ?1", 3, QStringLiteral("Songs"));
  auto page = com::Make<CHeard>();
  ASSERT_EQ(mgr->RequestClassAccounts(3, 0, 10, page.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !heard->changes.empty(); }));
  world.Settle();
  EXPECT_EQ(heard->changes, (Classes{{3, u"Songs"}}));
  EXPECT_TRUE(page->calls.empty());
  EXPECT_EQ(ClassName(3), u"Music") << "until the next class list";
  EXPECT_EQ(mgr->RequestClassAccounts(3, 0, 10, page.get()), S_OK) << "the page is free again";
}

TEST_F(FamousRecommendTest, RefusalsGiveTheServersResultAndAnUnlistedClassIsAnswered) {
  auto refused = com::Make<CHeard>(), unlisted = com::Make<CHeard>();
  ASSERT_EQ(mgr->RequestClassAccounts(99, 0, 10, refused.get()), S_OK);
  ASSERT_EQ(mgr->RequestClassAccounts(12, 0, 10, unlisted.get()), S_OK) << "no class list fetched yet";
  ASSERT_TRUE(Heard(refused) && Heard(unlisted));
  EXPECT_EQ(refused->calls[0].result, 1) << "the raw result";
  EXPECT_EQ(refused->calls[0].data->Value(FamousKey::kClassId), 99) << "with the request";
  EXPECT_EQ(unlisted->calls[0].result, CALLBACK_RESULT_SUCCEED);

  world.server().controls().Add({kCsCmdMicroblog, kFamous, server::ControlAction::kSilent});
  auto lost = com::Make<CReplies>();
  ASSERT_EQ(mgr->RequestClassList(lost.get()), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(lost));
  EXPECT_EQ(lost->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(mgr->RequestClassAccounts(3, 0, 10, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace social_test
