// The rich static, the rich edit and the menu, driven by real input events.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/window.h"
#include "support/slips/logged_slips.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

inline constexpr Key<std::u16string> kLabel{u"strLabel"};
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<std::u16string> kContent{u"content"};
inline constexpr Key<std::u16string> kNodeLabel{u"label"};
inline constexpr Key<std::u16string> kTexture{u"texture"};
inline constexpr Key<std::u16string> kName{u"name"};
constexpr char16_t kFace = 0xFFFC;

// What a listener heard: "id:label" or "id".
struct Heard {
  std::vector<std::string> events;
  ComPtr<ILWControlEventListener> listener = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* rec) {
    std::u16string label;
    if (rec) rec->Get(kLabel, &label);
    events.push_back(std::to_string(id) + (label.empty() ? "" : ":" + QString::fromStdU16String(label).toStdString()));
    return S_OK;
  });
  void On(IUnknown* control, std::initializer_list<DWORD> ids) {
    for (DWORD id : ids) QueryAs<ILWControlEvents>(control)->AdviseEvent(id, listener.get());
  }
};

class RichKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    objects_ = com::ModuleLockCount().load();
  }
  // Closed windows leave neither a native window nor a counted object behind.
  void TearDown() override {
    for (auto& w : windows_) w->CloseWindow(FALSE);
    windows_.clear();
    ui::Idle();
    EXPECT_EQ(ui::LiveWindows(), 0);
    EXPECT_EQ(com::ModuleLockCount().load(), objects_);
  }
  long objects_ = 0;

  // A shown window holding `child` at the top, `w` wide.
  ComPtr<ILWWindow> Show(IUnknown* child, LONG w, LONG h) {
    auto win = Util::LW::Create<ILWWindow>();
    EXPECT_EQ(win->Create(nullptr, RECT{40, 40, 40 + w, 40 + h}, kWindowNormal), S_OK);
    win->SetBackgroundColor(0xFFFFFFFF);
    if (child) {
      auto f = QueryAs<ILWFrame>(child);
      f->SetAnchor(u"TOPLEFT,RIGHT");
      win->AddChild(QueryAs<ILWElement>(child).get());
    }
    win->ShowWindow(kShowNormal);
    windows_.push_back(win);
    return win;
  }

  std::vector<ComPtr<ILWWindow>> windows_;
};

TEST_F(RichKindsTest, RichStaticRaisesNodeEventsWithLabelAndTextAndWrapsToItsWidth) {
  auto text = Util::LW::Create<ILWRichStatic>();
  ASSERT_TRUE(text);
  text->AppendText(u"Read ", 0, {}, {});
  ComPtr<IMVData> link = Util::Data::CreateMVData();
  link->Set(kNodeLabel, std::u16string(u"user:42"));
  link->Set(kContent, std::u16string(u"@somebody"));
  ASSERT_EQ(text->AppendNode(u"link", link.get()), S_OK);
  ComPtr<IMVData> img = Util::Data::CreateMVData();
  img->Set(kNodeLabel, std::u16string(u"face"));
  img->Set(kTexture, std::u16string(u"sysres:Common\\Face_Default.png"));
  ASSERT_EQ(text->AppendNode(u"image", img.get()), S_OK);
  text->AppendText(u" and more words that wrap when the panel is narrow, 中文也一样换行。", 0, {}, {});
  ComPtr<IMVData> bad = Util::Data::CreateMVData();
  EXPECT_EQ(text->AppendNode(u"video", bad.get()), E_INVALIDARG);
  img->Set(kTexture, std::u16string(u"sysres:Common\\NoSuchImage.png"));
  {
    support::ExpectedSlips slips;
    EXPECT_TRUE(FAILED(text->AppendNode(u"image", img.get())));
    EXPECT_TRUE(slips.Saw(u"image \"sysres:Common\\NoSuchImage.png\" is not in the skin")) << slips.count();
  }

  auto win = Show(text.get(), 360, 200);
  Heard heard;
  heard.On(text.get(), {0x2c0, 0x2c4, 0x2c5, 0x1004, 0x1003});

  // Find the link by walking the first row with the pointer, as a person would.
  std::u16string label;
  int link_x = -1, face_x = -1;
  for (int x = 0; x < 200; ++x) {
    label.clear();
    text->HitTestNode(POINT{x, 8}, &label);
    if (label == u"user:42" && link_x < 0) link_x = x + 4;
    if (label == u"face" && face_x < 0) face_x = x + 4;
  }
  ASSERT_GE(link_x, 0);
  ASSERT_GT(face_x, link_x);
  ASSERT_TRUE(ui::Hover(text.get(), QPoint(link_x, 8)));
  ASSERT_TRUE(ui::Click(text.get(), QPoint(link_x, 8)));
  ASSERT_TRUE(ui::Hover(text.get(), QPoint(face_x, 8)));
  ASSERT_TRUE(ui::Click(text.get(), QPoint(2, 8)));  // plain text: a click on the control
  EXPECT_EQ(heard.events, (std::vector<std::string>{"708:user:42", "704:user:42", "709:user:42", "708:face", "709:face",
                                                    "4100", "4099"}));

  // Height follows the width at once; the row limit caps it.
  LONG wide = 0, narrow = 0, limited = 0;
  text->GetHeightForWidth(360, &wide);
  text->GetHeightForWidth(150, &narrow);
  EXPECT_GT(narrow, wide);
  text->SetMaxRow(1);
  text->GetHeightForWidth(150, &limited);
  EXPECT_LT(limited, narrow);
  SIZE size{};
  QueryAs<ILWFrame>(text.get())->GetSize(&size);
  EXPECT_EQ(size.cy, wide < limited ? wide : limited);
  std::u16string all;
  text->GetText(&all);
  EXPECT_EQ(all.substr(0, 15), std::u16string(u"Read @somebody") + kFace);
}

// A key repaints the rows from the one before what it changed down, never the rows above
// them; after each edit (at the end, in the middle with the rows after it wrapped anew, a
// word that grows at the end of a row until it goes down to the next one, a colour given, undos far above and far below
// the caret, a caret moved alone, the text erased) what shows is what a paint of the whole window draws.
TEST_F(RichKindsTest, AnEditRepaintsTheRowsItChangedAndShowsWhatAWholePaintShows) {
  auto edit = Util::LW::Create<ILWRichEdit>();
  QueryAs<ILWFrame>(edit.get())->SetSize(-1, 110);
  auto win = Show(edit.get(), 160, 130);
  ASSERT_TRUE(ui::Type(
      edit.get(), "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen"));
  LONG rows = 0;
  edit->GetLineCount(&rows);
  ASSERT_GE(rows, 4);
  lw::Node* node = lw::Node::From(edit.get());
  const QRect area(node->WindowOrigin(), node->rect().size());
  QWidget* widget = node->Window()->widget();
  ui::Idle();
  lwtest::PaintRegions paints;
  widget->installEventFilter(&paints);
  auto painted_top = [&] {
    QRegion painted;
    for (const QRegion& r : paints.regions) painted += r;
    paints.regions.clear();
    return painted.intersected(area).boundingRect().top();
  };
  auto shows_whole_paint = [&](const char* step) {
    ui::Idle();
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    EXPECT_TRUE(shown.copy(area) == whole.copy(area)) << step;
  };
  LONG line = 0;
  edit->GetLineHeight(&line);

  ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier);
  ui::Idle();
  painted_top();
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  ui::Idle();
  EXPECT_GT(painted_top(), area.top() + line) << "a key at the end repainted the rows above the one before it";
  shows_whole_paint("a key at the end");
  ui::Key(edit.get(), Qt::Key_Backspace);
  shows_whole_paint("a key erased");
  ui::Key(edit.get(), Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 8; ++i) ui::Key(edit.get(), Qt::Key_Right);
  for (QChar c : QStringLiteral("longer words ")) ui::Key(edit.get(), 0, Qt::NoModifier, QString(c));
  shows_whole_paint("words in the first row that wrap the rows after them anew");
  // Letters at the end of the first row's last word, until the word goes down to the next row.
  POINT first{}, at{};
  edit->GetCharPos(0, &first);
  LONG row_end = 1;
  while (row_end < 60 && (edit->GetCharPos(row_end + 1, &at), at.y == first.y)) ++row_end;
  edit->SetSel(row_end, row_end);
  for (int i = 0; i < 8; ++i) {
    ui::Key(edit.get(), Qt::Key_W, Qt::NoModifier, QStringLiteral("w"));
    shows_whole_paint("a word at the end of a row that grows until it wraps");
  }
  LWCharFormat red;
  red.mask = kCfColor;
  red.color = 0xFFFF0000;
  EXPECT_EQ(edit->SetRangeCharFormat(0, 3, red), S_OK);
  shows_whole_paint("a colour given at the start");
  ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier);
  ui::Key(edit.get(), Qt::Key_Z, Qt::ControlModifier);
  shows_whole_paint("an undo far above the caret");
  ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier);
  for (QChar c : QStringLiteral(" zz")) ui::Key(edit.get(), 0, Qt::NoModifier, QString(c));
  ui::Key(edit.get(), Qt::Key_Home, Qt::ControlModifier);
  ui::Idle();
  ui::Key(edit.get(), Qt::Key_Z, Qt::ControlModifier);
  shows_whole_paint("an undo far below the caret");
  ui::Key(edit.get(), Qt::Key_Up);
  shows_whole_paint("the caret moved alone");
  ui::Key(edit.get(), Qt::Key_A, Qt::ControlModifier);
  ui::Key(edit.get(), Qt::Key_Delete);
  shows_whole_paint("the text erased");
  widget->removeEventFilter(&paints);
}

// A paste of many rows leaves the caret on the edit's bottom row with the rows before it above, also when the text
// is then cut shorter (as an edit with a length limit cuts a paste): the text fills the edit, it is not scrolled away.
TEST_F(RichKindsTest, ALongPasteCutShorterShowsItsLastRowsWithTheCaretOnTheBottomRow) {
  auto edit = Util::LW::Create<ILWRichEdit>();
  QueryAs<ILWFrame>(edit.get())->SetSize(-1, 110);
  Show(edit.get(), 300, 130);
  QString long_text;
  while (long_text.size() < 2000) long_text += QStringLiteral("Paste test number ");
  QGuiApplication::clipboard()->setText(long_text.left(2000));
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_V, Qt::ControlModifier));
  ui::Idle();
  LONG line = 0;
  edit->GetLineHeight(&line);
  SIZE size{};
  QueryAs<ILWFrame>(edit.get())->GetSize(&size);
  const auto caret_on_bottom_row = [&](LONG length, const char* step) {
    LONG got = 0;
    edit->GetTextLength(&got);
    ASSERT_EQ(got, length) << step;
    POINT caret{}, before{};
    edit->GetCharPos(length, &caret);
    edit->GetCharPos(length - 120, &before);
    EXPECT_GE(caret.y + line, size.cy - 2 * line) << step << ": caret row at " << caret.y << " of " << size.cy;
    EXPECT_LE(caret.y + line, size.cy) << step;
    EXPECT_GE(before.y, 0) << step << ": the rows before the caret show above it";
  };
  caret_on_bottom_row(2000, "pasted");
  edit->SetSel(600, 2000);
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Delete));
  ui::Idle();
  caret_on_bottom_row(600, "cut shorter");
}

TEST_F(RichKindsTest, RichEditTypesSelectsPastesAndTakesInputMethodTextWithAFaceBetweenCharacters) {
  auto edit = Util::LW::Create<ILWRichEdit>();
  ASSERT_TRUE(edit);
  QueryAs<ILWFrame>(edit.get())->SetSize(-1, 80);
  auto win = Show(edit.get(), 300, 120);
  std::vector<std::u16string> seen;  // the text as each change event saw it
  auto changes = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData*) {
    std::u16string t;
    edit->GetText(&t);
    seen.push_back(t);
    return S_OK;
  });
  QueryAs<ILWControlEvents>(edit.get())->AdviseEvent(0x1c0, changes.get());
  // A key filter runs first and may swallow: no "q" ever reaches the edit.
  auto filter = lw::MakeFrameRelay([](ILWElement*, LWEvent* e, BOOL* handled, LRESULT*) {
    if (e->id == FrameEvent::kChar && e->x == 'q') *handled = TRUE;
    return S_OK;
  });
  QueryAs<ILWListenerHost>(edit.get())->AddListener(filter.get());

  ASSERT_TRUE(ui::Type(edit.get(), "aqb"));
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"a", u"ab"}));
  // A face between the two characters, from code: one unit, reported at once.
  edit->SetSel(1, 1);
  ASSERT_EQ(edit->InsertFace(5), S_OK);
  std::u16string text;
  edit->GetText(&text);
  EXPECT_EQ(text, std::u16string(u"a") + kFace + u"b");
  EXPECT_EQ(seen.back(), text);
  LONG face = -1;
  EXPECT_EQ(edit->GetFaceAt(1, &face), S_OK);
  EXPECT_EQ(face, 5);
  // Select the face and the "b" with the keyboard, copy, paste at the end.
  ui::Key(edit.get(), Qt::Key_End);
  ui::Key(edit.get(), Qt::Key_Left, Qt::ShiftModifier);
  ui::Key(edit.get(), Qt::Key_Left, Qt::ShiftModifier);
  std::u16string sel;
  edit->GetSelText(&sel);
  EXPECT_EQ(sel, std::u16string(1, kFace) + u"b");
  DWORD type = 0;
  edit->GetSelectionType(&type);
  EXPECT_EQ(type, DWORD{kSelText | kSelObject});
  ui::Key(edit.get(), Qt::Key_C, Qt::ControlModifier);
  ui::Key(edit.get(), Qt::Key_End);
  ui::Key(edit.get(), Qt::Key_V, Qt::ControlModifier);
  edit->GetText(&text);
  EXPECT_EQ(text, std::u16string(u"a") + kFace + u"b" + kFace + u"b");
  // Input-method text: the preedit shows and changes nothing, the commit lands once.
  const size_t before = seen.size();
  ASSERT_TRUE(ui::InputMethod(edit.get(), QString::fromUtf8("你好"), QString::fromUtf8("nihao")));
  edit->GetText(&text);
  EXPECT_EQ(text, std::u16string(u"a") + kFace + u"b" + kFace + u"b你好");
  EXPECT_EQ(seen.size(), before + 1);  // the commit alone
  // A format change is no text change; a read-only edit takes no typing.
  edit->SetSel(0, 1);
  LWCharFormat bold;
  bold.mask = kCfBold;
  bold.bold = TRUE;
  edit->SetSelCharFormat(bold);
  edit->SetReadOnly(TRUE);
  ui::Type(edit.get(), "zz");
  EXPECT_EQ(seen.size(), before + 1);
  LWCharFormat got;
  edit->GetCharFormat(0, &got);
  EXPECT_TRUE(got.bold);
  // A stretch takes a format where the selection stays, and a second time changes nothing.
  edit->SetSel(1, 1);
  LWCharFormat red;
  red.mask = kCfColor;
  red.color = 0xFFFF0000;
  EXPECT_EQ(edit->SetRangeCharFormat(5, 7, red), S_OK);
  EXPECT_EQ(edit->SetRangeCharFormat(5, -1, red), S_FALSE);
  LONG sel_start = 0, sel_end = 0;
  edit->GetSel(&sel_start, &sel_end);
  EXPECT_EQ(sel_start, 1);
  EXPECT_EQ(sel_end, 1);
  edit->GetCharFormat(6, &got);
  EXPECT_EQ(got.color, red.color);
  edit->GetCharFormat(4, &got);
  EXPECT_NE(got.color, red.color);
  EXPECT_EQ(seen.size(), before + 1);
  // The classic message numbers reach the same operations.
  edit->SetReadOnly(FALSE);
  edit->SetSel(0, 2);
  LWCharRange range;
  LRESULT r = 0;
  EXPECT_EQ(edit->SendEditMessage(kMsgGetSel, 0, reinterpret_cast<LPARAM>(&range), &r), S_OK);
  EXPECT_EQ(range.min, 0);
  EXPECT_EQ(range.max, 2);
  EXPECT_EQ(edit->SendEditMessage(kMsgCut, 0, 0, &r), S_OK);
  EXPECT_EQ(edit->SendEditMessage(kMsgCanPaste, 0, 0, &r), S_OK);
  EXPECT_EQ(r, 1);
  edit->SetSel(-1, -1);
  EXPECT_EQ(edit->SendEditMessage(kMsgPaste, 0, 0, &r), S_OK);
  edit->GetText(&text);
  EXPECT_EQ(text.substr(text.size() - 2), std::u16string(u"a") + kFace);
  EXPECT_EQ(edit->SendEditMessage(0x1234, 0, 0, &r), E_NOTIMPL);
  lw::ResetRelay(changes.get());
  lw::ResetRelay(filter.get());
}

// A row with a menu button whose command removes the row, and one whose command
// closes the whole window: both from inside the menu's own loop.
TEST_F(RichKindsTest, MenuCommandsRunToTheirEndBeforeTheMenuCloses) {
  auto panel = Util::LW::Create<ILWPanel>();
  auto row = Util::LW::Create<ILWButton>();
  row->SetText(u"Row with a menu");
  QueryAs<ILWFrame>(row.get())->SetSize(-1, 32);
  panel->AddChild(QueryAs<ILWElement>(row.get()).get());
  auto win = Show(panel.get(), 240, 120);
  std::vector<std::string> order;

  auto run_menu = [&](const std::u16string& choose, const std::function<void()>& command) {
    auto menu = Util::LW::Create<ILWMenu>();
    for (const char16_t* name : {u"Copy", u"Delete"}) {
      ComPtr<ILWMenuItem> item;
      menu->CreateItem(item.Put());
      item->SetName(name);
      item->SetText(name);
      menu->AppendItem(item.get());
    }
    menu->AppendSeparator();
    auto sink = lw::MakeControlEventRelay([&](DWORD id, ILWElement*, IMVData* rec) {
      std::u16string name;
      rec->Get(kName, &name);
      order.push_back("command " + QString::fromStdU16String(name).toStdString());
      command();
      order.push_back("command done");
      return S_OK;
    });
    menu->SetCommandSink(sink.get(), 102);
    auto closed = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData*) {
      order.push_back("menu closed");
      return S_OK;
    });
    QueryAs<ILWControlEvents>(menu.get())->AdviseEvent(0x1002, closed.get());
    ui::Later([&] { EXPECT_TRUE(ui::ChooseMenuItem(choose)); });
    LRESULT chosen = 0;
    EXPECT_EQ(Util::Misc::TrackPopupMenuForAppbar(menu.get(), QueryAs<ILWFrame>(row.get()).get(), 60, 60, 1), S_OK);
    EXPECT_EQ(menu->TrackPopup(nullptr, 0, 0, 0, &chosen), E_UNEXPECTED);  // one showing a menu
    order.push_back("returned");
    lw::ResetRelay(sink.get());
    lw::ResetRelay(closed.get());
  };

  run_menu(u"Delete", [&] { QueryAs<ILWElement>(row.get())->Destroy(); });
  EXPECT_EQ(order, (std::vector<std::string>{"command Delete", "command done", "menu closed", "returned"}));
  DWORD rows = 9;
  panel->GetChildCount(&rows);
  EXPECT_EQ(rows, 0u);

  order.clear();
  run_menu(u"Copy", [&] { win->CloseWindow(FALSE); });
  EXPECT_EQ(order, (std::vector<std::string>{"command Copy", "command done", "menu closed", "returned"}));
  BOOL closed = FALSE;
  win->IsClosed(&closed);
  EXPECT_TRUE(closed);

  // The keys walk the items, over separators and disabled ones, and Enter chooses.
  {
    auto keyed = Util::LW::Create<ILWMenu>();
    for (const char16_t* name : {u"One", u"Off", u"Two"}) {
      ComPtr<ILWMenuItem> item;
      keyed->CreateItem(item.Put());
      item->SetName(name);
      item->SetText(name);
      if (name == std::u16string(u"Off")) item->Enable(FALSE);
      keyed->AppendItem(item.get());
      if (name == std::u16string(u"One")) keyed->AppendSeparator();
    }
    std::u16string picked;
    auto sink = lw::MakeControlEventRelay([&](DWORD, ILWElement*, IMVData* rec) {
      rec->Get(kName, &picked);
      return S_OK;
    });
    keyed->SetCommandSink(sink.get(), 102);
    ui::Later([] {
      auto open = ui::TopWindow(ILWMenu::kIid);
      ASSERT_TRUE(open);
      auto any = ui::FindByText(open.get(), u"One");
      ui::Key(any.get(), Qt::Key_Down);
      ui::Key(any.get(), Qt::Key_Down);
      ui::Key(any.get(), Qt::Key_Return);
    });
    keyed->TrackPopup(nullptr, 10, 10, 0, nullptr);
    EXPECT_EQ(picked, u"Two");
    lw::ResetRelay(sink.get());
  }

  // Escape ends a menu without a command.
  auto menu = Util::LW::Create<ILWMenu>();
  ComPtr<ILWMenuItem> item;
  menu->CreateItem(item.Put());
  item->SetText(u"Only");
  menu->AppendItem(item.get());
  ui::Later([] {
    auto open = ui::TopWindow(ILWMenu::kIid);
    ASSERT_TRUE(open);
    ui::Key(ui::FindByText(open.get(), u"Only").get(), Qt::Key_Escape);
  });
  LRESULT chosen = 1;
  EXPECT_EQ(menu->TrackPopup(nullptr, 10, 10, 0, &chosen), S_OK);
  EXPECT_EQ(chosen, 0);
}

}  // namespace

namespace {

// A separator is a line across the whole menu, from where the items' highlight starts to where it ends.
TEST(MenuLookTest, ASeparatorRunsTheMenusWidth) {
  ui::EnsureApp();
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{40, 40, 340, 240}, kWindowNormal), S_OK);
  owner->ShowWindow(kShowNormal);
  auto menu = Util::LW::Create<ILWMenu>();
  for (const char16_t* name : {u"Follow", u"Block"}) {
    ComPtr<ILWMenuItem> item;
    menu->CreateItem(item.Put());
    item->SetName(name);
    item->SetText(name);
    menu->AppendItem(item.get());
    if (name == std::u16string(u"Follow")) menu->AppendSeparator();
  }
  QImage shot;
  ui::Later([&] {
    shot = QImage(ui::Screenshot(ui::TopWindow(ILWMenu::kIid).get(), "menu_separator"));
    EXPECT_TRUE(ui::ChooseMenuItem(u"Block"));
  });
  LRESULT chosen = 0;
  menu->TrackPopup(QueryAs<ILWFrame>(owner.get()).get(), 60, 60, 0, &chosen);
  ASSERT_FALSE(shot.isNull());
  // The separator's row: the middle of the menu has the line's colour there and nowhere above or below it.
  const int middle = shot.width() / 2;
  const QColor ground = shot.pixelColor(middle, 2);
  int line = -1;
  const auto across = [&](int y) {  // a straight run at the middle, as no glyph of the items' text draws it
    for (int x = middle - 20; x <= middle + 20; ++x)
      if (shot.pixelColor(x, y) == ground || shot.pixelColor(x, y) != shot.pixelColor(middle, y)) return false;
    return true;
  };
  for (int y = 1; y + 1 < shot.height() && line < 0; ++y) {
    if (across(y) && !across(y - 1) && !across(y + 1)) line = y;
  }
  ASSERT_GE(line, 0) << "a one-pixel line across the menu";
  EXPECT_EQ(shot.pixelColor(5, line), shot.pixelColor(middle, line)) << "it starts at the items' edge";
  EXPECT_EQ(shot.pixelColor(shot.width() - 6, line), shot.pixelColor(middle, line)) << "and ends at the other";
  owner->CloseWindow(FALSE);
  ui::Idle();
}

// Laid out against the menu: wider entries widen the menu, and every row, a separator and a short entry
// as well, runs from the menu's one inner edge to the other.
TEST(MenuLookTest, EveryRowSpansAMenuItsEntriesWiden) {
  ui::EnsureApp();
  auto menu = Util::LW::Create<ILWMenu>();
  const std::vector<std::u16string> names{u"Copy", u"Show the whole conversation of this message", u"Hide"};
  for (const auto& name : names) {
    ComPtr<ILWMenuItem> item;
    menu->CreateItem(item.Put());
    item->SetName(name);
    item->SetText(name);
    menu->AppendItem(item.get());
    menu->AppendSeparator();
  }
  RECT box{};
  std::vector<RECT> rows;
  ui::Later([&] {
    QueryAs<ILWFrame>(ui::TopWindow(ILWMenu::kIid).get())->GetRect(&box);
    DWORD count = 0;
    menu->GetItemCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWMenuItem> item;
      menu->GetItemAt(i, item.Put());
      RECT r{};
      QueryAs<ILWFrame>(item.get())->GetRect(&r);
      rows.push_back(r);
    }
    EXPECT_TRUE(ui::ChooseMenuItem(u"Hide"));
  });
  menu->TrackPopup(nullptr, 60, 60, 0, nullptr);
  ASSERT_EQ(rows.size(), 2 * names.size());
  EXPECT_GT(box.Width(), 220) << "the long entry widens the menu past its least width";
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].left, box.left + 4) << "row " << i;
    EXPECT_EQ(rows[i].right, box.right - 4) << "row " << i;
    EXPECT_GT(rows[i].Height(), 0) << "row " << i;
  }
  ui::Idle();
}

}  // namespace
