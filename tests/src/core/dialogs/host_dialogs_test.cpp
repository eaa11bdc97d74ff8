// The host's invitation and abuse-report dialogs, answered with real input.

#include "core/dialogs/api/host_dialogs.h"

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "platform/com/object.h"
#include "platform/lw/api/message_box.h"
#include "support/test_world.h"
#include "support/ui/driver.h"

namespace {

// The subscription is a member, so listening lasts as long as the object does. `heard` is declared
// before it and so exists before a report can arrive.
class ReportEar final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    heard.push_back(id);
    return S_OK;
  }
  std::vector<std::u16string> heard;

 private:
  Subscription listening_ = Listen<ILWReportEvt>(this);
};

// The text of the box that is open now, answered with `button`; empty when none is open.
std::u16string AnswerBox(std::u16string_view button) {
  auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
  if (!box) return {};
  // Read before the button is pressed, because the answer ends the box.
  std::u16string text = ui::ShownText(ui::Find(box.get(), u"Text").get());
  EXPECT_TRUE(ui::AnswerDialog(button));
  return text;
}

TEST(HostDialogsTest, TheAbuseReportIsConfirmedOrDeclinedAndCountedEitherWay) {
  support::TestWorld world;
  auto ear = com::Make<ReportEar>();
  std::u16string asked;
  // The answer is queued first, since the call below returns only once its box has been answered.
  ui::Later([&] { asked = AnswerBox(u"Yes"); });
  EXPECT_EQ(ShowImpeachDialog(nullptr, 1), 1);
  EXPECT_EQ(asked, u"Report this account as abuse? The team will look at it.");
  ui::Later([&] { asked = AnswerBox(u"No"); });
  // The second argument picks the wording, 1 for an account and 0 for a message; the result is 1
  // for Yes and 0 for No.
  EXPECT_EQ(ShowImpeachDialog(nullptr, 0), 0);
  EXPECT_EQ(asked, u"Report this message as abuse? The team will look at it.");
  // Two ids are heard in call order, the second from the report that was declined.
  EXPECT_EQ(ear->heard, (std::vector<std::u16string>{u"EA97B586-B156-4DF2-A713-8C61FD6F42B1",
                                                     u"FC74F17A-976D-4144-AAE1-2478FA190241"}));
  ui::Idle();
}

TEST(HostDialogsTest, APlainSuccessIsNotShownOnceTheUserSaidSo) {
  support::TestWorld world;
  using Type = SkribSelectBuddyWin::SkribSelectBuddyWinType;
  std::u16string shown;
  ui::Later([&] { shown = AnswerBox(u"OK"); });
  Util::Skrib::ShowInviteResDlg(nullptr, 0, Type{0});
  EXPECT_EQ(shown, u"Your invitations are on their way.");

  // With the flag set, only result 0 for type 0 stays silent; the two calls further down change
  // one argument each and still show a box.
  SKCommon::API::SetSettingBool(u"cInviteResultTipFlag", 1);
  shown.clear();
  ui::Later([&] { shown = AnswerBox(u"OK"); });
  Util::Skrib::ShowInviteResDlg(nullptr, 0, Type{0});
  // No box opened to run the queued answer, so it gets its turn here and finds nothing. Left
  // waiting, it could answer the next box instead.
  ui::Idle();
  EXPECT_EQ(shown, u"");  // nothing was shown
  ui::Later([&] { shown = AnswerBox(u"OK"); });
  Util::Skrib::ShowInviteResDlg(nullptr, 1, Type{0});  // a partial result shows all the same
  EXPECT_EQ(shown, u"Some of your invitations could not be sent.");
  ui::Later([&] { shown = AnswerBox(u"OK"); });
  Util::Skrib::ShowInviteResDlg(nullptr, 0, Type{2});  // and so does another picker's success
  EXPECT_EQ(shown, u"Your invitations are on their way.");
  ui::Idle();
}

TEST(HostDialogsTest, WithoutAHostNothingShows) {
  // No TestWorld is made, so there is no host. The result is the same 0 that No gives, and no
  // answer is queued because no box may open.
  EXPECT_EQ(ShowImpeachDialog(nullptr, 0), 0);
  Util::Skrib::ShowInviteResDlg(nullptr, 2, SkribSelectBuddyWin::SkribSelectBuddyWinType{0});
}

}  // namespace
