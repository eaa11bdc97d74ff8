// Layout loading: into an existing element or as a new one, plug-in classes by
// name or id, styles, references without regard to case, and failures that log
// the file and the node and leave nothing half built.

#include <QDateTime>

#include "platform/lw/api/button.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "support/slips/logged_slips.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;
using lwtest::PosOf;
using lwtest::SizeOf;

// The Object node in kXml spells this id in its clsid, so the two change together. SetUp registers
// it along with the tag SkribBadge, so a layout can reach the class by either.
constexpr GUID kBadgeClass = "5C0DE000-0001-4A1B-8C2D-3E4F5A6B7C8D"_guid;

// A plug-in control made from layouts by its tag, reading its own attribute.
class CBadge final : public lw::CLWControlImpl<ILWControl> {
 public:
  // The base class reads the metadata first, and its result is the one returned. A node without a
  // count attribute, such as Badge2, leaves count empty and is no error.
  HRESULT SetMetadata(ILWMetadata* md) override {
    HRESULT hr = lw::CLWControlImpl<ILWControl>::SetMetadata(md);
    std::u16string v;
    if (md && md->GetAttribute(u"count", &v) == S_OK) count = v;
    return hr;
  }
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    created_with_parent = parent != nullptr;
    return S_OK;
  }
  std::u16string count;
  bool created_with_parent = false;
};

// The raw string keeps the backslash of the image path as it is. Card has four children, a number
// one test counts, and each of the last three panels holds a single fault. In UnknownTag and
// BadValue, as in BadImage, the Panel itself is good and only a node inside it fails.
constexpr char kXml[] = R"(<layouts>
  <Panel name="Card" width="200" padding="4" background="@surface">
    <Static name="Title" class="Title" text="Hello" anchor="TOPLEFT,RIGHT"/>
    <SkribBadge name="Badge" count="7" width="20" height="20"/>
    <Object clsid="{5C0DE000-0001-4A1B-8C2D-3E4F5A6B7C8D}" name="Badge2"/>
    <Button name="Ok" class="PrimaryButton" text="OK" height="28" anchor="TOPLEFT,RIGHT"/>
  </Panel>
  <Panel name="BadImage"><Image name="Pic" image="sysres:Common\NoSuchPicture.png"/></Panel>
  <Panel name="UnknownTag"><Static name="A"/><Gadget name="B"/></Panel>
  <Panel name="BadValue"><Static name="A" width="wide"/></Panel>
</layouts>)";

class XtmlTest : public LwTest {
 protected:
  void SetUp() override {
    LwTest::SetUp();
    Util::LW::RegisterClassOf<CBadge>(kBadgeClass, u"SkribBadge");
  }
  void TearDown() override {
    Util::LW::UnregisterClass(kBadgeClass);
    LwTest::TearDown();
  }
};

TEST_F(XtmlTest, BuildsANewElementWithStylesAndPluginClasses) {
  Layout("Cards.xml", kXml, "Card");
  ILWElement* made = nullptr;
  // Case, separators and the leading backslash do not matter.
  std::u16string ref = u"Skribxtml:" + QString(folder_).toUpper().toStdU16String() + u"/cards.XML|card";
  // A null pointer going in asks for a new element; LoadsIntoAnExistingElement passes one that is
  // set. Adopt takes over the reference handed out.
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(ref, &made, nullptr, u"", 0), S_OK);
  ComPtr<ILWElement> card = ComPtr<ILWElement>::Adopt(made);
  ASSERT_TRUE(QueryAs<ILWPanel>(card.get()));
  EXPECT_EQ(SizeOf(card.get()).cx, 200);

  ComPtr<ILWElement> badge, badge2, title, ok;
  ASSERT_EQ(card->FindChild(u"Badge", badge.Put()), S_OK);
  ASSERT_EQ(card->FindChild(u"Badge2", badge2.Put()), S_OK);
  ASSERT_EQ(card->FindChild(u"Title", title.Put()), S_OK);
  ASSERT_EQ(card->FindChild(u"Ok", ok.Put()), S_OK);
  // The cast holds only because the SkribBadge tag was registered for CBadge; with a tag bound to
  // another class it would be undefined.
  auto* b = static_cast<CBadge*>(QueryAs<ILWControl>(badge.get()).get());
  EXPECT_EQ(b->count, u"7");
  EXPECT_TRUE(b->created_with_parent);
  EXPECT_EQ(SizeOf(badge.get()), (SIZE{20, 20}));
  EXPECT_TRUE(QueryAs<ILWButton>(ok.get()));
  std::u16string cls;
  title->GetClass(&cls);
  EXPECT_EQ(cls, u"Title");
  // Title is anchored to the right edge, which lies inside the panel's padding: 200 - 4 = 196.
  EXPECT_EQ(PosOf(title.get()).right, 200 - 4);
  card->Destroy();
}

TEST_F(XtmlTest, LoadsIntoAnExistingElement) {
  std::u16string ref = Layout("Cards.xml", kXml, "Card");
  auto host = Util::LW::Create<ILWControl>();
  ILWElement* target = host.get();
  // The reference is tried here without its leading backslash. The panel's width and its four
  // children land on the host itself; were the Panel added as a child, the count would be 1.
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(ref.substr(1), &target, nullptr, u"", 0), S_OK);
  EXPECT_EQ(target, static_cast<ILWElement*>(host.get()));
  DWORD n = 0;
  host->GetChildCount(&n);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(SizeOf(host.get()).cx, 200);
}

// A layout file is parsed once, and again once it is written anew: a new time with the
// same size, or a new size within the same time step, each tells.
TEST_F(XtmlTest, ALayoutFileWrittenAgainIsReadAgainByItsTimeOrItsSize) {
  const auto card = [](const char* width) {
    return std::string("<layouts><Panel name=\"Card\" width=\"") + width + "\"/></layouts>";
  };
  // Uses EXPECT, since ASSERT cannot stand in a lambda that returns a value; a failed load gives
  // -1, which matches no width here.
  const auto width_of = [&](const std::u16string& ref) {
    ILWElement* made = nullptr;
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(ref, &made, nullptr, u"", 0), S_OK);
    if (!made) return LONG{-1};
    ComPtr<ILWElement> panel = ComPtr<ILWElement>::Adopt(made);
    const LONG width = SizeOf(panel.get()).cx;
    panel->Destroy();
    return width;
  };
  const QString file = QString::fromUtf8(ui::SkinRoot()) + u'/' + folder_ + QStringLiteral("/Again.xml");
  // ReadWrite opens the file without cutting it, and setFileTime needs an open file. This must run
  // after Layout, whose writing would put the current time back.
  const auto set_time = [&](const QDateTime& at) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(at, QFileDevice::FileModificationTime));
  };
  const QDateTime first = QDateTime::currentDateTimeUtc().addSecs(-60);
  const std::u16string ref = Layout("Again.xml", card("120"), "Card");
  set_time(first);
  EXPECT_EQ(width_of(ref), 120);

  // 120 and 140 have the same number of digits, so only the second added to the time tells the
  // files apart. The next step keeps that time, and only the extra digit of 1600 shows the change.
  Layout("Again.xml", card("140"), "Card");  // the same size
  set_time(first.addSecs(1));
  EXPECT_EQ(width_of(ref), 140);

  Layout("Again.xml", card("1600"), "Card");  // within the same time step
  set_time(first.addSecs(1));
  EXPECT_EQ(width_of(ref), 1600);
}

TEST_F(XtmlTest, FailuresGiveACodeAndALogLineNamingFileAndNode) {
  struct Case {
    const char* node;
    const char* xml;
    HRESULT code;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"Card", "<layouts><Panel name=\"Card\"><Static></Panel></layouts>", lw::kErrLayoutMarkup, u"not well-formed"},
      {"Nowhere", kXml, lw::kErrLayoutNode, u"no such node"},
      {"BadImage", kXml, lw::kErrImageMissing, u"NoSuchPicture"},
      {"UnknownTag", kXml, lw::kErrUnknownKind, u"Gadget"},
      {"BadValue", kXml, lw::kErrLayoutMarkup, u"wide"},
  };
  // Has to be there before the loop to gather the slips of its loads. Of the six failing loads,
  // three count as missing resources: the node, the picture and the file.
  support::ExpectedSlips slips;
  for (const Case& c : cases) {
    // Without this a line logged for an earlier case could satisfy the checks of a later one.
    log_.clear();
    std::u16string ref = Layout("Broken.xml", c.xml, c.node);
    auto host = Util::LW::Create<ILWControl>();
    ILWElement* target = host.get();
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(ref, &target, nullptr, u"", 0), c.code) << c.node;
    // Starts at 9 so that a call that writes nothing is not taken for an empty host.
    DWORD n = 9;
    host->GetChildCount(&n);
    EXPECT_EQ(n, 0u) << c.node;  // what was built is taken back
    EXPECT_TRUE(Logged(u"Broken.xml|" + QString::fromUtf8(c.node).toStdU16String())) << c.node;
    EXPECT_TRUE(Logged(c.reason)) << c.node;
  }
  ILWElement* none = nullptr;
  EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(Ref("Missing.xml", "X"), &none, nullptr, u"", 0), lw::kErrLayoutFile);
  EXPECT_EQ(none, nullptr);
  // What the skin lacks is a missing resource too, which fails a test that did not expect it.
  EXPECT_TRUE(slips.Saw(u"[Corekit|Missing] layout \"" + Ref("Broken.xml", "Nowhere") + u"\" is not in its file"));
  EXPECT_TRUE(slips.Saw(u"[Corekit|Missing] image \"sysres:Common\\NoSuchPicture.png\" is not in the skin"));
  EXPECT_TRUE(slips.Saw(u"Missing.xml\" is not in the skin"));
  EXPECT_EQ(slips.count(), 3u);
}

}  // namespace
