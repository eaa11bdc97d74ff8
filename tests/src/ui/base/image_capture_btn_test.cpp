// The screen-capture button in a real window over the host's capture and hot keys:
// its tooltip, the capture asked for with a click and the picture pasted once.

#include "ui/base/api/image_capture_btn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/window.h"
#include "platform/services/hot_key_service.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Keeps the ids in the order they arrive, so a test can check both how many reports a click made
// and which one it was.
class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    heard.push_back(id);
    return S_OK;
  }
  std::vector<std::u16string> heard;
};

class CaptureButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // The sink is registered by hand, so TearDown has to unregister the same pointer under the
    // same interface id.
    world_.core()->RegisterExtension(ILWReportEvt::kIid, GUID_NULL, 0, reports_.get());
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 360, 200}, kWindowNormal), S_OK);
    edit_ = Util::LW::Create<ILWRichEdit>();
    edit_->SetWindowPos(10, 10, 300, 90);
    window_->AddChild(edit_.get());
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribImageCaptureBtn, ISkribImageCaptureBtn::kIid, button_.PutVoid()), S_OK);
    ASSERT_EQ(button_->OnCreate(window_.get(), nullptr), S_OK);
    button_->SetText(u"Capture");
    button_->SetClass(u"Button");
    button_->SetWindowPos(10, 100, 110, 128);
    button_->SetPasteTarget(edit_.get());
    window_->ShowWindow(kShowNormal);
    // One relay serves two senders. It records every id other than kImageCaptureStarting as
    // "pasted", so it may be advised only for the two events below; a third one would be counted
    // as a paste.
    events_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData*) {
      heard_.push_back(id == kImageCaptureStarting ? u"capture" : u"pasted");
      return S_OK;
    });
    QueryAs<ILWControlEvents>(button_.get())->AdviseEvent(kImageCaptureStarting, events_.get());
    QueryAs<ILWControlEvents>(edit_.get())->AdviseEvent(ToId(ControlEvent::kFilesPasted), events_.get());
  }
  void TearDown() override {
    world_.core()->UnregisterExtension(ILWReportEvt::kIid, reports_.get());
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  std::u16string ToolTip() {
    std::u16string tip;
    button_->GetToolTip(&tip);
    return tip;
  }

  support::TestWorld world_;
  ComPtr<CReports> reports_ = com::Make<CReports>();
  ComPtr<ILWWindow> window_;
  ComPtr<ILWRichEdit> edit_;
  ComPtr<ISkribImageCaptureBtn> button_;
  ComPtr<ILWControlEventListener> events_;
  std::vector<std::u16string> heard_;
};

TEST_F(CaptureButtonTest, TheToolTipNamesTheCameraHotKeyAndFollowsIt) {
  EXPECT_EQ(ToolTip(), u"Capture the screen ") << "no hot key yet: the text ends in a space";
  auto keys = world_.Service<IHostHotKeyService>();
  // A key set under the name "Skrib" leaves the tooltip as it was, while one set under "Camera"
  // appears in it. The modifier value 2 | 1 is shown as Ctrl+Alt.
  keys->SetHotKey(u"Skrib", FALSE, 2 | 1, 'W');
  EXPECT_EQ(ToolTip(), u"Capture the screen ");
  keys->SetHotKey(u"Camera", FALSE, 2 | 1, 'A');
  EXPECT_EQ(ToolTip(), u"Capture the screen Ctrl+Alt+A");
}

TEST_F(CaptureButtonTest, ACaptureIsPastedOnceAndACancelledOneNotAtAll) {
  // The answer is queued before the click, because the dialog it answers comes up only as a result
  // of that click.
  ui::Later([] { ui::AnswerDialog(u"Cancel"); });
  ASSERT_TRUE(ui::Click(button_.get()));
  ui::Idle();
  // The starting event is sent even though the dialog is then cancelled; what must be absent is
  // "pasted".
  EXPECT_EQ(heard_, std::vector<std::u16string>{u"capture"});
  ASSERT_EQ(reports_->heard.size(), 1u) << "the click is reported also when cancelled";
  EXPECT_EQ(reports_->heard[0], u"71A08621-A4C0-410e-90D0-FAB6D578336D");

  // Only the event list is emptied. The reports keep the entry of the first click, so a count
  // taken after this point would include it.
  heard_.clear();
  ui::Later([] {
    ui::Screenshot(ui::TopWindow(ISkribMessageBoxEx::kIid).get(), "skrib_capture_ask");
    ui::AnswerDialog(u"OK");
  });
  ASSERT_TRUE(ui::Click(button_.get()));
  ui::Idle();
  // Comparing the whole list checks three things at once: the capture comes first, the paste
  // follows it, and neither happens twice.
  EXPECT_EQ(heard_, (std::vector<std::u16string>{u"capture", u"pasted"}));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_capture_pasted").isEmpty());
}

}  // namespace
