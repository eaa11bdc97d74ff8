// Invitations on the real server: 80 recipients a request under one cookie, the
// caller heard once, a refusal ending the rest.

#include "social/api/invite_mgr.h"
#include "../social_fixture.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "social/profiles/invite_codec.h"

namespace social_test {
namespace {

constexpr DWORD kContact = 80001;

// `bad_at` counts from 1, so the default 0 spoils nobody. The recipient at that place gets uin 0,
// which the server refuses.
ComPtr<IMVArray> Recipients(DWORD count, DWORD bad_at = 0) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (DWORD i = 1; i <= count; ++i) {
    ComPtr<IMVData> r = Util::Data::CreateMVData();
    r->Set(InviteKey::kRecvUin, i == bad_at ? DWORD{0} : kContact + i);
    r->Set(InviteKey::kFlag, DWORD{3});
    out->Append(r);
  }
  return out;
}

class InviteMgrTest : public SocialTest {
 protected:
  // Sizes of the requests sent so far, in their order. A request without a recipients array counts
  // as 0.
  std::vector<DWORD> BatchSizes() {
    std::vector<DWORD> sizes;
    for (const auto& r : Requests(Invite::kCsCmdInvite, Invite::kSubCmd)) {
      ComPtr<IMVArray> batch;
      r->Get(Invite::kRecipients, &batch);
      sizes.push_back(batch ? batch->GetCount() : 0);
    }
    return sizes;
  }
  ComPtr<ISkribInviteMgr> mgr = world.Service<ISkribInviteMgr>();
};

TEST_F(InviteMgrTest, TwoHundredGoAsEightyEightyFortyWithOneCallback) {
  ASSERT_TRUE(mgr);
  ComPtr<IMVArray> recipients = Recipients(200);
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->SendInvitation(recipients.get(), heard.get(), 0), S_OK);
  // The first 80 are taken out before SendInvitation returns, which leaves 200 - 80 = 120; the
  // later requests take the rest. A caller can't use the array again for a second invitation.
  EXPECT_EQ(recipients->GetCount(), 120u) << "sending empties the caller's array";
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls.size(), 1u);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(BatchSizes(), (std::vector<DWORD>{80, 80, 40}));
  for (const auto& r : Requests(Invite::kCsCmdInvite, Invite::kSubCmd)) {
    // The three requests share one cookie, and the callback gives it as its key.
    EXPECT_EQ(r->Value(CmdKey::kCookie), heard->calls[0].key);
  }
  EXPECT_EQ(recipients->GetCount(), 0u);
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM invitations WHERE uin = ?1 AND kind = 3", {kSelf}), 200);
}

TEST_F(InviteMgrTest, ARefusedSecondRequestEndsTheInvitationWithItsReason) {
  auto heard = com::Make<CHeard>();
  // Place 100 falls in the second request, which holds 81 to 160. The array's temporary pointer is
  // gone after this statement, so the manager must hold what it still has to send by itself.
  ASSERT_EQ(mgr->SendInvitation(Recipients(200, 100).get(), heard.get(), 0), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(heard->calls[0].data->Value(InviteKey::kResult), 1);
  EXPECT_EQ(heard->calls[0].data->Value(InviteKey::kReason), 2u);
  EXPECT_EQ(BatchSizes(), (std::vector<DWORD>{80, 80})) << "the third is never sent";
  // The request is refused as a whole: the good recipients 81 to 99 aren't stored either.
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM invitations WHERE uin = ?1", {kSelf}), 80) << "the first stays sent";
}

TEST_F(InviteMgrTest, TwoInvitationsHaveTheirOwnCookiesAndBadCallsSendNothing) {
  auto a = com::Make<CHeard>(), b = com::Make<CHeard>();
  ASSERT_EQ(mgr->SendInvitation(Recipients(80).get(), a.get(), 0), S_OK);
  // Sent before the first is answered, so the two run side by side and need separate cookies.
  ASSERT_EQ(mgr->SendInvitation(Recipients(3).get(), b.get(), 0), S_OK);
  ASSERT_TRUE(Heard(a) && Heard(b));
  EXPECT_EQ(b->calls[0].key, a->calls[0].key + 1);
  EXPECT_EQ(a->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(b->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(BatchSizes(), (std::vector<DWORD>{80, 3}));
  // A null array and an empty one fail with different codes.
  EXPECT_EQ(mgr->SendInvitation(nullptr, a.get(), 0), E_INVALIDARG);
  EXPECT_EQ(mgr->SendInvitation(Recipients(0).get(), a.get(), 0), E_FAIL);

  world.server().controls().Add({Invite::kCsCmdInvite, Invite::kSubCmd, server::ControlAction::kSilent});
  auto lost = com::Make<CHeard>();
  ASSERT_EQ(mgr->SendInvitation(Recipients(100).get(), lost.get(), 0), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(lost));
  EXPECT_EQ(lost->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_FALSE(lost->calls[0].data);
  world.Settle();
  // The two good invitations and the lost 80 make three requests. The other 20 of the 100 never go
  // out, and neither did the two bad calls.
  EXPECT_EQ(BatchSizes().size(), 3u) << "the rest is dropped";
}

TEST(InviteCodecTest, TheReservedWordsGoOutAsTheLayoutHasThem) {
  ComPtr<IMVData> request;
  ASSERT_TRUE(Util::SkribCommon::CreateCmdData(Invite::kCsCmdInvite, Invite::kSubCmd, request.Put(), nullptr));
  request->Set(Invite::kSendUin, DWORD{0x01020304});
  request->Set(Invite::kRecipients, Recipients(1));
  ComPtr<ICmdCodec> codec;
  ASSERT_EQ(Invite::CInviteCodec::Create(codec.Put()), S_OK);
  MVBuffer bytes;
  ASSERT_EQ(codec->CodeMVData(request.get(), &bytes), S_OK);
  // Leaves the first 12 bytes out of the comparison.
  const MVBuffer body(bytes.begin() + 12, bytes.end());
  // Numbers go out with the high byte first: the sender, a two-byte count of 1, then the
  // recipient, where 80002 is 0x00013882, and its kind in four bytes.
  MVBuffer expected = {1, 2, 3, 4, 0, 1, 0, 1, 0x38, 0x82, 0, 0, 0, 3};  // 80002, kind 3
  // The 24 bytes after the recipient must be there and be zero, which gives a body of 14 + 24 = 38
  // bytes.
  expected.resize(expected.size() + 8 + 16, 0);
  EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace social_test
