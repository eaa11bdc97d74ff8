// Links of the host's protocol that ask the microblog for a window, through the real
// host, plug-in and server: refusals by application, kind and account, a stored
// message's window or its box, and messages that are downloaded first, one after
// another.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../data/data_world.h"
#include "core/users/api/user_api.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "src/timeline/pump_fixture.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "zimo/core/host_core.h"
#include "zimo/services/protocol_links.h"

namespace {

using subcmd_test::kSelf;

class CInputCalls final : public com::Object<com::Dispatch<ISkribInputMgr>, com::NoClassInfo> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT Broadcast(LPCWSTR, IMVArray*, IMVData*) override { return Note(u"Broadcast"); }
  HRESULT ReBroadcast(UINT64 id) override { return Note(u"Rebroad", id); }
  HRESULT ReBroadcastWithContent(UINT64, LPCWSTR) override { return S_OK; }
  HRESULT Reply(UINT64 id) override { return Note(u"Reply", id); }
  HRESULT EmptyReply(DWORD) override { return S_OK; }
  HRESULT PrivateReply(DWORD) override { return S_OK; }
  HRESULT PrivateReplyAccount(LPCWSTR) override { return S_OK; }
  HRESULT ClearAllInputWin() override { return S_OK; }
  HRESULT PrivateReplyWithText(DWORD, LPCWSTR) override { return S_OK; }
  HRESULT Comment(UINT64 id, BOOL, LPCWSTR) override { return Note(u"Comment", id); }
  HRESULT PrivateWnd(UINT64, LPCWSTR) override { return S_OK; }
  std::vector<std::u16string> calls;

 private:
  HRESULT Note(const std::u16string& what, UINT64 id = 0) {
    std::u16string digits;
    for (char c : std::to_string(id)) digits.push_back(static_cast<char16_t>(c));
    calls.push_back(id ? what + u" " + digits : what);
    return S_OK;
  }
};

class ApplyLinkTest : public timeline_test::PumpTest {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    input_ = com::Make<CInputCalls>();
    world_.host().core()->AddHostService(
        ISkribInputMgr::kIid, [in = input_] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(in.get())); });
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  }
  HRESULT Open(const std::u16string& link) { return zimo::OpenProtocolLink(*world_.host().core(), link); }
  static std::u16string Link(const char16_t* app, const char16_t* kind, UINT64 uin, UINT64 id) {
    auto text = [](UINT64 n) {
      std::u16string s;
      for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
      return s;
    };
    return u"zimo://apply/" + std::u16string(app) + u"/" + kind + u"?fuin=" + text(uin) + u"&msgid=" + text(id);
  }
  static std::u16string Digits(UINT64 n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
  }

  ComPtr<CInputCalls> input_;
};

TEST_F(ApplyLinkTest, RequestsOfOtherApplicationsKindsOrAccountsOpenNothing) {
  const UINT64 id = Post(1000);
  struct Case {
    std::u16string link;
    HRESULT answer;
  };
  const Case cases[] = {
      {Link(u"OtherApp", u"Comment", kSelf, id), S_OK},
      {Link(u"SkribApply", u"Forward", kSelf, id), S_FALSE},
      {Link(u"SkribApply", u"Comment", 0, id), E_FAIL},
      {Link(u"SkribApply", u"Comment", kSelf + 1, id), S_OK},
      {Link(u"SkribApply", u"Broadcast", kSelf + 1, 0), E_FAIL},
      {Link(u"SkribApply", u"Comment", kSelf, 0), E_INVALIDARG},
      {u"zimo://apply/SkribApply/Comment?fuin=" + std::u16string(2000, u'9') + u"&msgid=1", E_FAIL},
      {u"zimo://apply/SkribApply/Comment?fuin=10001&msgid=<b>1</b>", E_INVALIDARG},
      {u"http://apply/SkribApply/Comment?fuin=10001", E_INVALIDARG},
  };
  for (const Case& c : cases) EXPECT_EQ(Open(c.link), c.answer) << std::string(c.link.begin(), c.link.end());
  world_.Settle();
  EXPECT_TRUE(input_->calls.empty());
  EXPECT_EQ(Open(Link(u"skribapply", u"BROADCAST", kSelf, 0)), S_OK) << "names are matched ignoring case";
  EXPECT_EQ(input_->calls, std::vector<std::u16string>{u"Broadcast"});
}

TEST_F(ApplyLinkTest, MissingMessagesAreDownloadedAndOpenOneAfterAnother) {
  const std::vector<UINT64> ids = PostAt({1000, 1001, 1002});
  EXPECT_EQ(Open(Link(u"SkribApply", u"Comment", kSelf, ids[0])), S_OK);
  EXPECT_EQ(Open(Link(u"SkribApply", u"Rebroad", kSelf, ids[1])), S_OK);
  EXPECT_EQ(Open(Link(u"SkribApply", u"Reply", kSelf, ids[2])), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return input_->calls.size() == 3; }));
  EXPECT_EQ(input_->calls, (std::vector<std::u16string>{u"Comment " + Digits(ids[0]), u"Rebroad " + Digits(ids[1]),
                                                        u"Reply " + Digits(ids[2])}));
  // Now stored, the message opens at once.
  EXPECT_EQ(Open(Link(u"SkribApply", u"Comment", kSelf, ids[0])), S_OK);
  EXPECT_EQ(input_->calls.size(), 4u);
}

TEST_F(ApplyLinkTest, ADeletedMessageShowsItsBoxInsteadOfAWindow) {
  constexpr UINT64 id = 777001;
  ComPtr<IMVData> msg = data_test::MakeMsg(id, 1000, timeline_test::kBob);
  msg->Set(Key<BYTE>{u"cStatus"}, BYTE{3});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()) && center);
  ASSERT_EQ(center->SetData(kStoreMsg, id, msg.get()), S_OK);
  bool answered = false;
  ui::Later([&] {
    ui::Screenshot(ui::TopWindow(IUnknown::kIid).get(), "apply_deleted_box");
    answered = ui::AnswerDialog(u"OK");
  });
  EXPECT_EQ(Open(Link(u"SkribApply", u"Comment", kSelf, id)), E_FAIL);
  ASSERT_TRUE(world_.RunUntil([&] { return answered; }));
  world_.Settle();
  EXPECT_TRUE(input_->calls.empty());
}

}  // namespace
