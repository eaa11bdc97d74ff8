// What a user feels in the pages: one scroll step with its repaint of the home
// timeline (300 rows and 30, and against a word-wrapping list view of the same texts
// and heads), and one keystroke with its repaint in a full message edit (against a
// plain text edit with the same text). Then the same two as the event loop delivers
// them, painting only what they mark, against the peers a Qt developer would write: a
// list view whose delegate keeps each row's laid-out text and scrolls by moving
// pixels, and a text edit with a highlighter of the same marks and a length count.
// The host and the server run in this process on a clock that moves by hand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QSyntaxHighlighter>
#include <QTextEdit>
#include <QWheelEvent>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "bench/support/home_seed.h"
#include "bench/support/kept_layout_delegate.h"
#include "bench/support/ratios.h"
#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWheelNotch = 120;
constexpr int kListWheelPixels = 16;  // three lines a notch: the framework's 48 pixels
constexpr int kHeadPixels = 50;
constexpr int kMaxLoads = 40;
constexpr int kFullEditUnits = 630;  // just short of the edit's limit of 640

// A widget and the part of it that is repainted.
struct Painted {
  QWidget* widget = nullptr;
  QRect rect;
};

Painted PaintedArea(IUnknown* element) {
  lw::Node* n = lw::Node::From(element);
  if (!n || !n->Window() || !n->Window()->widget()) return {};
  return {n->Window()->widget(), QRect(n->WindowOrigin(), n->rect().size())};
}

void Wheel(QWidget* target, QPoint at, int delta) {
  QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(target, &e);
}

// Posted as the window system would, then delivered with what they cause (the repaint
// of what was marked dirty, the window's flush) before the next one.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}
void PostWheel(QWidget* target, QPoint at, int delta) {
  QCoreApplication::postEvent(target, new QWheelEvent(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta),
                                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
  Settle();
}
void PostKey(QWidget* target, int key, const QString& text) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  Settle();
}

void Press(QWidget* target, int key, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &up);
}

// ---- the home timeline of a world whose server holds `count` messages for it

class HomeWorld {
 public:
  explicit HomeWorld(int count) {
    seeded_ = bench::SeedHomeTimeline(world_.server().db(), count);
    if (seeded_.empty() || !world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) return;
    panel_ = zimo::OpenMainPanel(world_.host());
    if (!panel_ ||
        !ui::Click(ui::Find(panel_->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get()))
      return;
    if (FAILED(world_.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home_.Put())) ||
        FAILED(QueryAs<ISkribMsgPageCtrl>(home_.get())->GetMsgItemCtrlMgr(rows_.Put())))
      return;
    world_.RunUntil([&] {
      ui::Idle();
      return Rows() > 0;
    });
    // Further pages come as the list is scrolled to its end, once each gap between loads.
    for (int i = 0; i < kMaxLoads && Rows() < static_cast<DWORD>(count); ++i) {
      ui::Scroll(home_.get(), -100 * kWheelNotch * 100);
      world_.Advance(1000ms);
      ui::Idle();
    }
    ui::Scroll(home_.get(), 100 * kWheelNotch * 100);
    world_.Advance(1000ms);
    ui::Idle();
    area_ = PaintedArea(home_.get());
  }
  ~HomeWorld() {
    if (panel_) panel_->Close();
    ui::Idle();
  }

  DWORD Rows() {
    DWORD n = 0;
    if (rows_) rows_->GetItemCount(&n);
    return n;
  }
  const Painted& area() const { return area_; }
  const std::vector<bench::SeededMessage>& seeded() const { return seeded_; }
  support::TestWorld& world() { return world_; }

 private:
  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  ComPtr<IUnknown> home_;
  ComPtr<ISkribMsgItemCtrlMgr> rows_;
  std::vector<bench::SeededMessage> seeded_;
  Painted area_;
};

// One world at a time, kept for the benchmarks that follow.
std::unique_ptr<HomeWorld> g_world;
int g_world_count = -1;

HomeWorld& World(int count) {
  if (!g_world || g_world_count != count) {
    g_world.reset();
    g_world = std::make_unique<HomeWorld>(count);
    g_world_count = count;
  }
  return *g_world;
}

void ScrollSteps(benchmark::State& state, const Painted& area) {
  QPoint at = area.rect.center();
  int direction = -1;
  for (auto _ : state) {
    Wheel(area.widget, at, direction * kWheelNotch);
    area.widget->repaint(area.rect);
    direction = -direction;
  }
}

constexpr int kFewRows = 30;
constexpr int kFullRows = 300;
constexpr int kQuickFullRows = 60;  // enough to see that it runs

int FullRows() { return bench::Quick() ? kQuickFullRows : kFullRows; }

void ScrollHome(benchmark::State& state, int rows) {
  HomeWorld& world = World(rows);
  if (!world.area().widget || world.Rows() < static_cast<DWORD>(rows))
    return state.SkipWithError("the home timeline did not fill");
  state.counters["rows"] = world.Rows();
  ScrollSteps(state, world.area());
}
void BM_ScrollHomeFew(benchmark::State& state) { ScrollHome(state, kFewRows); }
void BM_ScrollHomeFull(benchmark::State& state) { ScrollHome(state, FullRows()); }
BENCHMARK(BM_ScrollHomeFew)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollHomeFull)->Unit(benchmark::kMicrosecond);

// Each seeded message with its sender's head, drawn once a sender.
template <typename Row>
void EachSeededRow(HomeWorld& world, Row row) {
  std::map<uint32_t, QPixmap> heads;
  for (const bench::SeededMessage& m : world.seeded()) {
    auto [it, added] = heads.try_emplace(m.sender);
    if (added) it->second = bench::HeadPicture(m.sender, kHeadPixels);
    row(m, it->second);
  }
}

void BM_ScrollListView(benchmark::State& state) {
  HomeWorld& world = World(FullRows());
  if (!world.area().widget) return state.SkipWithError("no home timeline to match");
  QStandardItemModel model;
  EachSeededRow(world, [&](const bench::SeededMessage& m, const QPixmap& head) {
    model.appendRow(new QStandardItem(QIcon(head), m.nick + QLatin1Char('\n') + m.text));  // the model owns it
  });
  QListView view;
  view.setModel(&model);
  view.setWordWrap(true);
  view.setIconSize(QSize(kHeadPixels, kHeadPixels));
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.setResizeMode(QListView::Adjust);
  view.resize(world.area().rect.size());
  view.show();
  view.verticalScrollBar()->setSingleStep(kListWheelPixels);
  ui::Idle();
  ScrollSteps(state, {view.viewport(), view.viewport()->rect()});
  view.close();
}
BENCHMARK(BM_ScrollListView)->Unit(benchmark::kMicrosecond);

void WheelSteps(benchmark::State& state, QWidget* widget, QPoint at) {
  Settle();
  int direction = -1;
  for (auto _ : state) {
    PostWheel(widget, at, direction * kWheelNotch);
    direction = -direction;
  }
}

void BM_WheelStepHome(benchmark::State& state) {
  HomeWorld& world = World(FullRows());
  if (!world.area().widget || world.Rows() < static_cast<DWORD>(FullRows()))
    return state.SkipWithError("the home timeline did not fill");
  WheelSteps(state, world.area().widget, world.area().rect.center());
}
BENCHMARK(BM_WheelStepHome)->Unit(benchmark::kMicrosecond);

void BM_WheelStepListView(benchmark::State& state) {
  HomeWorld& world = World(FullRows());
  if (!world.area().widget) return state.SkipWithError("no home timeline to match");
  QStandardItemModel model;
  EachSeededRow(world, [&](const bench::SeededMessage& m, const QPixmap& head) {
    bench::AppendRow(model, m.nick, m.text, head);
  });
  QListView view;
  bench::KeptLayoutDelegate delegate(view.font(), kHeadPixels);
  view.setItemDelegate(&delegate);
  view.setModel(&model);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.resize(world.area().rect.size());
  view.show();
  view.verticalScrollBar()->setSingleStep(kListWheelPixels);
  Settle();
  WheelSteps(state, view.viewport(), view.viewport()->rect().center());
  view.close();
}
BENCHMARK(BM_WheelStepListView)->Unit(benchmark::kMicrosecond);

// ---- a keystroke in a full message edit

std::u16string FullText() {
  const std::u16string piece = u"Morning run @marta_silva #跑步# http://run.example.org/a 今天8公里 ";
  std::u16string text;
  while (text.size() + piece.size() <= kFullEditUnits) text += piece;
  return text;
}

void TypeAndErase(benchmark::State& state, const Painted& area, QWidget* keys) {
  bool erase = false;
  for (auto _ : state) {
    if (erase) {
      Press(keys, Qt::Key_Backspace, {});
    } else {
      Press(keys, Qt::Key_A, QStringLiteral("a"));
    }
    area.widget->repaint(area.rect);
    erase = !erase;
  }
}

QSize g_edit_size(400, 120);  // the message edit's, once it has been measured

// The message edit of a broadcast window holding the full text, its caret at the end, for
// `type` to type into; the window goes when it returns.
template <typename Type>
void InFullMsgEdit(benchmark::State& state, Type type) {
  support::TestWorld& world = (g_world ? *g_world : World(kFewRows)).world();  // any running host
  auto inputs = world.Service<ISkribInputMgr>();
  const std::u16string text = FullText();
  if (!inputs || FAILED(inputs->Broadcast(text.c_str(), nullptr, nullptr)))
    return state.SkipWithError("no broadcast window");
  auto window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
  ComPtr<ILWElement> edit = window ? ui::Find(window.get(), u"InputMsgEdit") : nullptr;
  if (!edit || !ui::Click(edit.get())) return state.SkipWithError("no message edit");
  ui::Key(edit.get(), Qt::Key_End, Qt::ControlModifier);
  world.Advance(1000ms);
  ui::Idle();
  const Painted area = PaintedArea(edit.get());
  g_edit_size = area.rect.size();
  type(area);
  inputs->ClearAllInputWin();
  ui::Idle();
}

void BM_KeystrokeMsgEdit(benchmark::State& state) {
  InFullMsgEdit(state, [&](const Painted& area) { TypeAndErase(state, area, area.widget); });
}
BENCHMARK(BM_KeystrokeMsgEdit)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeTextEdit(benchmark::State& state) {
  QTextEdit edit;
  edit.setPlainText(QString::fromStdU16String(FullText()));
  edit.resize(g_edit_size);
  edit.show();
  edit.setFocus();
  edit.moveCursor(QTextCursor::End);
  ui::Idle();
  TypeAndErase(state, {edit.viewport(), edit.viewport()->rect()}, &edit);
  edit.close();
}
BENCHMARK(BM_KeystrokeTextEdit)->Unit(benchmark::kMicrosecond);

void TypeAndErasePosted(benchmark::State& state, QWidget* keys) {
  Settle();
  bool erase = false;
  for (auto _ : state) {
    if (erase) {
      PostKey(keys, Qt::Key_Backspace, {});
    } else {
      PostKey(keys, Qt::Key_A, QStringLiteral("a"));
    }
    erase = !erase;
  }
}

void BM_KeyPostedMsgEdit(benchmark::State& state) {
  InFullMsgEdit(state, [&](const Painted& area) { TypeAndErasePosted(state, area.widget); });
}
BENCHMARK(BM_KeyPostedMsgEdit)->Unit(benchmark::kMicrosecond);

// Colours what the message edit colours: mentions, topics and links.
class MarksHighlighter final : public QSyntaxHighlighter {
 public:
  explicit MarksHighlighter(QTextDocument* doc)
      : QSyntaxHighlighter(doc),
        marks_(QStringLiteral("[@\\x{FF20}][A-Za-z][-A-Za-z0-9_]{0,19}|#[^#]+#|https?://[-A-Za-z0-9_.:/?&=%~+]+")) {
    marks_.optimize();
    format_.setForeground(QColor(0x1e, 0x6e, 0xb4));
  }

 protected:
  void highlightBlock(const QString& text) override {
    for (auto it = marks_.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), format_);
    }
  }

 private:
  QRegularExpression marks_;
  QTextCharFormat format_;
};

void BM_KeyPostedHighlightedEdit(benchmark::State& state) {
  QTextEdit edit;
  edit.setAcceptRichText(false);
  MarksHighlighter highlighter(edit.document());
  qsizetype length = 0;
  QObject::connect(&edit, &QTextEdit::textChanged, [&] { length = edit.toPlainText().size(); });
  edit.setPlainText(QString::fromStdU16String(FullText()));
  edit.resize(g_edit_size);
  edit.show();
  edit.setFocus();
  edit.moveCursor(QTextCursor::End);
  TypeAndErasePosted(state, &edit);
  benchmark::DoNotOptimize(length);
  edit.close();
}
BENCHMARK(BM_KeyPostedHighlightedEdit)->Unit(benchmark::kMicrosecond);

constexpr bench::Pair kPairs[] = {
    {"scroll_vs_listview", "BM_ScrollHomeFull", "BM_ScrollListView"},
    {"scroll_300_vs_30", "BM_ScrollHomeFull", "BM_ScrollHomeFew"},
    {"keystroke_vs_textedit", "BM_KeystrokeMsgEdit", "BM_KeystrokeTextEdit"},
    {"scroll_step_vs_listview", "BM_WheelStepHome", "BM_WheelStepListView"},
    {"keystroke_vs_highlighted_textedit", "BM_KeyPostedMsgEdit", "BM_KeyPostedHighlightedEdit"},
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lw::skin::SetRoot(QString::fromUtf8(ui::SkinRoot()));
  lw::skin::Theme::Reload();
  const int code = bench::RunPairs(argc, argv, kPairs);
  g_world.reset();
  return code;
}
