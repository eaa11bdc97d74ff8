// The plug-in's message boxes, made through the host core and answered with real
// input, as a user would.

#include "core/dialogs/api/message_box.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

constexpr char16_t kText[] = u"Stop following this account?";
constexpr char16_t kCaption[] = u"Unfollow";

// A missing box is recorded as a failure but still returned as null, so callers must assert on the
// result before they use it.
ComPtr<ILWWindow> OpenBox() {
  auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
  EXPECT_TRUE(box);
  return box;
}

TEST(MessageBoxTest, EveryFormShowsTheTextThenTheCaptionAndGivesTheButtonPressed) {
  support::TestWorld world;
  using Form = std::function<int()>;
  // Each form gets the same text, caption and flags, so they must agree in both display and
  // result. The text and caption differ, which makes a swapped pair of arguments fail. The two
  // MessageBoxW overloads are told apart by the extra box argument.
  const std::pair<const char*, Form> forms[] = {
      {"frame", [] { return Util::Skrib::MessageBoxW(nullptr, kText, kCaption, 0x44); }},
      {"extended", [] { return Util::Skrib::MessageBoxExW(nullptr, kText, kCaption, 0x44, nullptr, nullptr); }},
      {"extended by window",
       [] { return Util::Skrib::MessageBoxExByHwnd(0, kText, kCaption, 0x44, nullptr, nullptr); }},
      {"box out", [] { return Util::Skrib::MessageBoxW(nullptr, nullptr, kText, kCaption, 0x44); }},
      {"box out by window", [] { return Util::Skrib::MessageBoxByHwnd(0, nullptr, kText, kCaption, 0x44); }},
      {"owned by frame", [] { return ShowMsgBoxOwnedByFrame(nullptr, kText, kCaption, 0x44); }},
  };
  for (const auto& [name, show] : forms) {
    // Queued before show(), which blocks until the box is answered. A failed ASSERT_TRUE leaves
    // only this lambda, not the test.
    ui::Later([] {
      auto box = OpenBox();
      ASSERT_TRUE(box);
      EXPECT_EQ(ui::ShownText(ui::Find(box.get(), u"Text").get()), kText);
      EXPECT_EQ(ui::ShownText(ui::Find(box.get(), u"Caption").get()), kCaption);
      EXPECT_TRUE(ui::AnswerDialog(u"No"));
    });
    EXPECT_EQ(show(), kIdNo) << name;
  }
  // Pending work runs before the count, which must be zero: no form may leave its window alive.
  ui::Idle();
  EXPECT_EQ(ui::LiveWindows(), 0);
}

TEST(MessageBoxTest, TheCallerHoldsTheBoxBeforeItShowsAndMayCloseItFromElsewhere) {
  support::TestWorld world;
  ComPtr<ISkribMessageBoxEx> held;
  // Captured by reference, because `held` is still empty here and is filled during the call below.
  ui::Later([&] {
    ASSERT_TRUE(held);  // handed out before the modal loop began
    held->Close();
  });
  // Closing without a button gives kIdClosed, so a caller can tell it from an answer.
  EXPECT_EQ(Util::Skrib::MessageBoxW(nullptr, held.Put(), kText, kCaption, 0x31), kIdClosed);
  ASSERT_TRUE(held);
  EXPECT_TRUE(QueryAs<ILWElement>(held.get()));  // still the caller's reference
}

TEST(MessageBoxTest, TheCheckBoxAndSizeOfTheInitRecordShowAndItsStateComesBack) {
  support::TestWorld world;
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->SetAs(u"checkButtonText", std::u16string(u"Do not ask again"));
  // Two 32-bit little-endian numbers, width then height: 0x90 + 0x01 * 256 = 144 + 256 = 400, and
  // 0x96 = 150.
  init->SetAs(u"smallSize", MVBuffer{0x90, 0x01, 0, 0, 0x96, 0, 0, 0});  // 400 x 150
  IMVData* out = nullptr;
  ui::Later([] {
    auto box = OpenBox();
    ASSERT_TRUE(box);
    RECT r{};
    box->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 400);
    // The width must match exactly, while the height given is only a lower bound.
    EXPECT_GE(r.bottom - r.top, 150);
    // The check box has to be clicked before OK, since the answer ends the box and its state is
    // read from the record returned afterwards.
    EXPECT_TRUE(ui::Click(ui::FindByText(box.get(), u"Do not ask again").get()));
    EXPECT_FALSE(ui::Screenshot(box.get(), "skrib_message_box").isEmpty());
    EXPECT_TRUE(ui::AnswerDialog(u"OK"));
  });
  EXPECT_EQ(Util::Skrib::MessageBoxExW(nullptr, kText, kCaption, 0x31, init.get(), &out), kIdOk);
  ASSERT_TRUE(out);
  // Takes over the reference that came back through the raw pointer, so that it is released at the
  // end of the test.
  auto answer = ComPtr<IMVData>::Adopt(out);
  bool checked = false;
  EXPECT_TRUE(answer->GetAs(u"bCheckButtonRetVal", &checked));
  EXPECT_TRUE(checked);
}

TEST(MessageBoxTest, WithoutAHostNoBoxShowsAndEveryFormAnswersZero) {
  // The UI is started but no TestWorld is made, so the zeros below come from the missing host and
  // not from a missing application.
  ui::EnsureApp();
  ComPtr<ISkribMessageBoxEx> box;
  EXPECT_FALSE(CreateMsgBoxEx(box.Put()));
  EXPECT_EQ(Util::Skrib::MessageBoxW(nullptr, kText, kCaption, 0x44), 0);
  EXPECT_EQ(Util::Skrib::MessageBoxExW(nullptr, kText, kCaption, 0x44, nullptr, nullptr), 0);
  EXPECT_EQ(Util::Skrib::MessageBoxExByHwnd(0, kText, kCaption, 0x44, nullptr, nullptr), 0);
  EXPECT_EQ(Util::Skrib::MessageBoxW(nullptr, box.Put(), kText, kCaption, 0x44), 0);
  // The out pointer stays empty, so a caller must check it before use.
  EXPECT_FALSE(box);
  EXPECT_EQ(Util::Skrib::MessageBoxByHwnd(0, nullptr, kText, kCaption, 0x44), 0);
  EXPECT_EQ(ShowMsgBoxOwnedByFrame(nullptr, kText, kCaption, 0x44), 0);
  EXPECT_EQ(ui::LiveWindows(), 0);
}

}  // namespace
