// Chats with microblog contacts through the host's chat sessions: friends get the
// host's chat, others the microblog's, after the boxes the user has to answer,
// driven with real input.

#include "core/skchat/api/sk_chat.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/contact_lists.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "zimo/services/host_panel_service.h"

namespace {

// The first two have no friend relation set, so they count as strangers; kFriend becomes a friend
// when a test sets the buddy relation.
constexpr DWORD kStranger = 40001, kOtherStranger = 40002, kFriend = 40003;
constexpr char16_t kUndoText[] = u"You have blocked chats with this person. Allow them again?";
constexpr char16_t kConfirmText[] = u"This person is not one of your friends. Start a chat anyway?";
constexpr char16_t kNeverAgain[] = u"Do not ask again";

// Records the reports and the lifted blocks that are broadcast while a chat opens, so that a test
// can compare them in order.
class Ears final : public com::Object<ILWReportEvt, ISkribChatPreventEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    reports.push_back(id);
    return S_OK;
  }
  HRESULT UpdateSKChatPreventFlag(DWORD uin) override {
    lifted.push_back(uin);
    return S_OK;
  }
  std::vector<std::u16string> reports;
  std::vector<DWORD> lifted;

 private:
  // Declared after the vectors, so the subscriptions end before the vectors they fill are
  // destroyed.
  Subscription reports_ = Listen<ILWReportEvt>(this);
  Subscription prevent_ = Listen<ISkribChatPreventEvt>(this);
};

// Runs `act` on the open message box once it shows `text`; later boxes open in their own loops.
void WhenBoxShows(std::u16string text, std::function<void(ILWWindow*)> act, int tries = 200) {
  // Opening a chat does not return while a box is up, so the answer has to be queued before that
  // call and runs from inside the box's loop. Everything is captured by value because this
  // function has returned by then.
  ui::Later([text, act, tries] {
    auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    // Checks the text as well as the window, since a different box may be on top; in that case it
    // looks again later.
    if (box && ui::FindByText(box.get(), text)) {
      act(box.get());
    } else if (tries > 0) {
      // Each miss queues one more look with one try less. The default of 200 allows 201 looks, the
      // last with tries at 0, before the test fails.
      WhenBoxShows(text, act, tries - 1);
    } else {
      ADD_FAILURE() << "no box showed the text";
    }
  });
}

// Fails the test when any box shows; answers it so that nothing hangs.
void NoBoxExpected() {
  // Looks once, when the queued call runs, so it has to be set up before the call that might open
  // a box.
  ui::Later([] {
    if (ui::TopWindow(ISkribMessageBoxEx::kIid)) {
      ADD_FAILURE() << "a box showed";
      ui::AnswerDialog(u"Cancel");
    }
  });
}

class SKChatTest : public ::testing::Test {
 protected:
  // Relations and block flags are set through free functions rather than through world_, so they
  // are forgotten here to keep one test from affecting the next.
  void TearDown() override {
    Util::Contact::ForgetContacts();
    Util::Contact::ForgetContactLists();
  }
  // The defaults differ on purpose in these two: a contact with nothing stored reads as not
  // blocked here, and as still to be asked in AspectTip.
  bool AspectPrevent(DWORD uin) { return SKUser::API::GetAspectBool(uin, u"IsPreventSKChatBuddy", 0) != 0; }
  bool AspectTip(DWORD uin) { return SKUser::API::GetAspectBool(uin, u"ShowSkribChatTip", 1) != 0; }
  // Finds the contact's chat frame by a session key and returns its type. Without a frame or a
  // type the result is the all-zero GUID, so a comparison fails instead of a null frame being
  // used.
  GUID FrameTypeOf(DWORD uin) {
    auto key = world_.Create<IChatSessionKey>();
    key->SetContactUin(uin);
    ComPtr<IChatFrame> frame;
    ComPtr<IRBChatFrameType> type;
    GUID id{};
    if (SUCCEEDED(world_.Service<IChatFrameService>()->FindChatFrame(key.get(), frame.Put())) &&
        SUCCEEDED(frame->GetFrameType(type.Put()))) {
      type->GetTypeId(&id);
    }
    return id;
  }

  // Declared before ears_, so the world exists when the listeners subscribe and is still there
  // when they unsubscribe.
  support::TestWorld world_;
  ComPtr<Ears> ears_ = com::Make<Ears>();
};

TEST_F(SKChatTest, ABlockedNonFriendGetsTheUndoBoxThenTheConfirmationAndTheTickStopsItForGood) {
  SKUser::API::SetAspectBool(kStranger, u"IsPreventSKChatBuddy", 1);
  bool locked_during_box = false;
  // Capturing by reference works because the locals outlive the box: OpenSKChatFrame below returns
  // only after it has been answered.
  WhenBoxShows(kUndoText, [&](ILWWindow*) {
    locked_during_box = Util::Misc::IsAutoHideLocked();
    // Queued before the first box is answered, because the confirmation opens within the same
    // OpenSKChatFrame call and would otherwise wait with nobody to answer it.
    WhenBoxShows(kConfirmText, [](ILWWindow* box) {
      // The tick has to be set before OK closes the box and its state is taken.
      EXPECT_TRUE(ui::Click(ui::FindByText(box, kNeverAgain).get()));
      ui::Screenshot(box, "skchat_confirmation");
      EXPECT_TRUE(ui::AnswerDialog(u"OK"));
    });
    EXPECT_TRUE(ui::AnswerDialog(u"OK"));
  });
  SKCommon::API::OpenSKChatFrame(kStranger);

  EXPECT_TRUE(locked_during_box);
  // The lock seen during the box must be released again once the call is over.
  EXPECT_FALSE(Util::Misc::IsAutoHideLocked());
  EXPECT_FALSE(AspectPrevent(kStranger));
  EXPECT_EQ(ears_->lifted, std::vector<DWORD>{kStranger});
  // The ticked confirmation leaves two marks: this one for the contact, and the roaming value
  // below, which covers all non-friends.
  EXPECT_FALSE(AspectTip(kStranger));
  EXPECT_EQ(GetRoamingValue(AdvConfig::EntryId::SkipSkribChatTip, 0), 1u);
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kStranger), 1);
  EXPECT_EQ(ears_->reports, std::vector<std::u16string>{u"0x8001f0d"});

  // Ticked: no other non-friend is asked again.
  NoBoxExpected();
  SKCommon::API::OpenSKChatFrame(kOtherStranger);
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kOtherStranger), 1);
  ui::Idle();
}

TEST_F(SKChatTest, CancelKeepsTheBlockAndAConfirmationWithoutTheTickHoldsForThatContactOnly) {
  SKUser::API::SetAspectBool(kStranger, u"IsPreventSKChatBuddy", 1);
  WhenBoxShows(kUndoText, [](ILWWindow*) { EXPECT_TRUE(ui::AnswerDialog(u"Cancel")); });
  SKCommon::API::OpenSKChatFrame(kStranger);
  // Cancel in the first box ends the whole attempt: the block stays, no lift is broadcast and no
  // session is made.
  EXPECT_TRUE(AspectPrevent(kStranger));
  EXPECT_TRUE(ears_->lifted.empty());
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kStranger), 0);

  WhenBoxShows(kConfirmText, [](ILWWindow*) { EXPECT_TRUE(ui::AnswerDialog(u"OK")); });
  SKCommon::API::OpenSKChatFrame(kOtherStranger);
  // The default 9 tells a stored 0 from a missing value: confirming without the tick writes 0.
  EXPECT_EQ(GetRoamingValue(AdvConfig::EntryId::SkipSkribChatTip, 9), 0u);
  EXPECT_FALSE(AspectTip(kOtherStranger));
  EXPECT_TRUE(AspectTip(kStranger));
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kOtherStranger), 1);
  // The block is cleared both in the contact data and in the stored aspect, so the next call goes
  // straight to the confirmation instead of the undo box.
  Util::Contact::SetPrevented(kStranger, FALSE);
  SKUser::API::SetAspectBool(kStranger, u"IsPreventSKChatBuddy", 0);
  WhenBoxShows(kConfirmText, [](ILWWindow*) { EXPECT_TRUE(ui::AnswerDialog(u"Cancel")); });
  SKCommon::API::OpenSKChatFrame(kStranger);  // still asked, and Cancel opens nothing
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kStranger), 0);
  ui::Idle();
}

TEST_F(SKChatTest, FriendsGetTheHostsChatUnlessBlackListedAndAnOpenChatIsTakenOver) {
  Util::Contact::SetRType(kFriend, Util::Contact::kRelationBuddy);
  NoBoxExpected();
  SKCommon::API::OpenSKChatFrame(kFriend);
  EXPECT_EQ(FrameTypeOf(kFriend), Util::ChatSession::kContactChatFrameType);
  // The host's chat is open, but it does not count as a microblog session, and no report is sent
  // for it.
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kFriend), 0);
  EXPECT_TRUE(ears_->reports.empty());

  // An open chat (here the friend's) or a black-listed friend: the microblog chat at once.
  world_.Service<IChatSessionService>()->RegisterFrameType(kSKChatServiceType, kSKChatFrameType);
  // The same call as before now gives the microblog chat, because the friend's host chat is
  // already open and is taken over.
  SKCommon::API::OpenSKChatFrame(kFriend);
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kFriend), 1);
  EXPECT_EQ(SKCommon::API::IsSKChatFrameOpen(kFriend), 1);
  SKCommon::API::CloseSKChatFrame(kFriend);
  EXPECT_EQ(SKCommon::API::IsSKChatFrameOpen(kFriend), 0);
  // The frame was closed just before, so it is the black list, not an open chat, that now leads a
  // friend to the microblog chat.
  Util::Contact::SetInBlackList(kFriend, TRUE);
  SKCommon::API::OpenSKChatFrame(kFriend);
  EXPECT_EQ(SKCommon::API::IsSKChatFrameOpen(kFriend), 1);
  // One report for each of the two microblog chats; the host's chat added none.
  EXPECT_EQ(ears_->reports.size(), 2u);
  EXPECT_EQ(SKCommon::API::IsSKChatFrameType(nullptr), 0);
  ui::Idle();
}

TEST_F(SKChatTest, ARecentContactMustBeAMutualFollowerTheUserHasNotBlocked) {
  // Stores the three relation flags at once. The mask names all three, so a false flag is written
  // too and does not keep an earlier value.
  auto set_relation = [](DWORD uin, bool idol, bool fan, bool block) {
    ComPtr<IMVData> data = Util::Data::CreateMVData();
    data->Set(UserKey::kMyIdol, idol);
    data->Set(UserKey::kMyFans, fan);
    data->Set(UserKey::kBlock, block);
    SKUser::API::SaveUserInfo(uin, UserInfoMask::kIsIdol | UserInfoMask::kIsFan | UserInfoMask::kIsBlocked, data.get(),
                              FALSE);
  };
  // The refusal is owned by the host's panel; give it a window.
  auto panel_window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(panel_window->Create(nullptr, RECT{0, 0, 360, 600}, kWindowNormal), S_OK);
  panel_window->ShowWindow(kShowNormal);
  // The callback refers to the local window, so it must be detached before that window goes, as
  // done at the end.
  world_.host().panel()->Attach({nullptr, [&] { return ComPtr<ILWFrame>(panel_window.get()); }});

  // Both follow each other, so the block alone causes the refusal.
  set_relation(kStranger, true, true, true);
  WhenBoxShows(u"You can chat only with people who follow you and whom you follow.",
               [](ILWWindow*) { EXPECT_TRUE(ui::AnswerDialog(u"OK")); });
  EXPECT_EQ(SKCommon::API::OpenSKChatFrameForRencentContanct(kStranger), 0);
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kStranger), 0);
  // The refusal also logs the three flags and the contact they belong to.
  EXPECT_NE(world_.LogText().find("fan=1, idol=1, block=1 uin=40001"), std::string::npos);

  // The same relation without the block passes the check, but the contact is still no friend, so
  // the usual confirmation follows.
  set_relation(kOtherStranger, true, true, false);
  WhenBoxShows(kConfirmText, [](ILWWindow*) { EXPECT_TRUE(ui::AnswerDialog(u"OK")); });
  EXPECT_EQ(SKCommon::API::OpenSKChatFrameForRencentContanct(kOtherStranger), 1);
  EXPECT_EQ(SKCommon::API::IsSKChatSessionExist(kOtherStranger), 1);

  // Detached before the window is closed, so the panel cannot hand out a closed window as its
  // frame.
  world_.host().panel()->Attach({});
  panel_window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
