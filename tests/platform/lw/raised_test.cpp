// A raised element stands over its window: it shows and takes clicks past its parent's edge, over the later
// siblings there, and only the scroll views it lies in and the window cut it; a scroll under it leaves it whole.

#include <QImage>

#include "platform/com/object.h"
#include "platform/lw/api/scroll.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// A box that reaches 50 px past the bottom of its head, over the red part below; a label of the head that lies
// far below it, over a scroll view that comes later in the tree; a tall drop in the first row of that view.
constexpr char kXml[] = R"(<layouts>
<Panel name="Raised" flow="anchor" background="#ffffff">
  <Panel name="Head" flow="anchor" anchor="TOPLEFT,RIGHT" height="40" background="#ffffff">
    <Panel name="Box" anchor="TOPLEFT" margin="10,10,0,0" width="80" height="80" background="#00ff00"/>
    <Panel name="Label" anchor="TOPLEFT" margin="120,60,0,0" width="60" height="30" background="#ffff00"/>
  </Panel>
  <Panel name="Below" anchor="TOPLEFT" margin="0,40,0,0" width="100" height="160" background="#ff0000"/>
  <ScrollView name="List" anchor="TOPLEFT" margin="110,0,0,0" width="90" height="120" background="#ffffff">
    <Panel name="Rows" anchor="TOPLEFT,RIGHT" spacing="0">
      <Panel name="Inner" anchor="TOPLEFT,RIGHT" height="60" background="#ffffff">
        <Panel name="Drop" anchor="TOPLEFT" width="60" height="200" background="#00ff00"/>
      </Panel>
      <Panel anchor="TOPLEFT,RIGHT" height="400" background="#0000ff"/>
    </Panel>
  </ScrollView>
</Panel>
</layouts>)";

class ClickEar final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kLeftDown) hit = lw::Node::From(sender);
    return S_OK;
  }
  lw::Node* hit = nullptr;
};

class RaisedTest : public LwTest {
 protected:
  void SetUp() override {
    LwTest::SetUp();
    ILWElement* made = nullptr;
    ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("Raised.xml", kXml, "Raised"), &made, nullptr, u"", 0), S_OK);
    root_ = ComPtr<ILWElement>::Adopt(made);
    win_ = Window(root_.get(), 200, 200);
    QueryAs<ILWListenerHost>(win_.get())->AddListener(ear_.get());
    ui::Idle();
  }
  void TearDown() override {
    win_->CloseWindow(FALSE);
    LwTest::TearDown();
  }
  ComPtr<ILWElement> Named(const char16_t* name) { return ui::Find(root_.get(), name); }
  void Raise(const char16_t* name, bool on) {
    ASSERT_EQ(Named(name)->SetAttribute(u"raised", on ? u"true" : u"false"), S_OK);
    ui::Idle();
  }
  QRgb Pixel(QPoint at) {
    const QImage shot = Widget(win_.get())->grab().toImage();
    return shot.pixel(at * shot.devicePixelRatio()) & 0xFFFFFF;
  }
  // What a press at a point of the window lands on.
  lw::Node* HitAt(QPoint at) {
    ear_->hit = nullptr;
    ui::Click(root_.get(), at);
    return ear_->hit;
  }

  ComPtr<ILWElement> root_;
  ComPtr<ILWWindow> win_;
  ComPtr<ClickEar> ear_ = com::Make<ClickEar>();
};

constexpr QRgb kGreen = 0x00FF00, kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

TEST_F(RaisedTest, ARaisedBoxShowsAndTakesClicksPastItsParentOverWhatFollows) {
  lw::Node* box = lw::Node::From(Named(u"Box").get());
  lw::Node* below = lw::Node::From(Named(u"Below").get());
  const QPoint inside_head{50, 20}, past_head{50, 70}, beside{95, 70};
  const struct {
    bool raised;
    QRgb past;
    lw::Node* hit_past;
  } cases[] = {{false, kRed, below}, {true, kGreen, box}, {false, kRed, below}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raised);
    Raise(u"Box", c.raised);
    EXPECT_EQ(Pixel(inside_head), kGreen);
    EXPECT_EQ(Pixel(past_head), c.past);
    EXPECT_EQ(Pixel(beside), kRed);
    EXPECT_EQ(HitAt(inside_head), box);
    EXPECT_EQ(HitAt(past_head), c.hit_past);
    EXPECT_EQ(HitAt(beside), below);
  }
}

TEST_F(RaisedTest, TheScrollViewItLiesInCutsItAndAScrollUnderARaisedLabelLeavesTheLabelWhole) {
  Raise(u"Drop", true);
  lw::Node* drop = lw::Node::From(Named(u"Drop").get());
  // Past its row, over the rows that follow; not past the view's bottom (120).
  EXPECT_EQ(Pixel({130, 100}), kGreen);
  EXPECT_EQ(HitAt({130, 100}), drop);
  Raise(u"Label", true);
  EXPECT_EQ(Pixel({175, 75}), kYellow) << "the label lies over the view, past its head";
  EXPECT_NE(HitAt({130, 125}), drop);
  EXPECT_EQ(Pixel({130, 125}), kWhite);

  // The view scrolls by moving its pixels, the label's among them; the label, which stays, is painted again.
  QWidget* widget = Widget(win_.get());
  auto list = Named(u"List");
  for (int delta : {-120, -120, 120}) {
    ASSERT_TRUE(ui::Scroll(list.get(), delta, QPoint(45, 20)));
    ui::Idle();
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == whole) << "delta " << delta;
    EXPECT_EQ(Pixel({175, 75}), kYellow);
  }
  POINT pos{};
  QueryAs<ILWScrollView>(list.get())->GetScrollPos(&pos);
  EXPECT_GT(pos.y, 0);
  EXPECT_EQ(HitAt({175, 75}), lw::Node::From(Named(u"Label").get()));
}

}  // namespace
