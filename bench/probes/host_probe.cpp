// The host as the zimo program starts it (the plug-in loaded from bin/, the server of
// --server), with the microblog tab chosen, measured from outside:
//   host_probe prime HTTP_PORT [zimo options]   quits once the home timeline shows rows, saving them
//   host_probe start HTTP_PORT [zimo options]   prints "painted SECONDS" when the first rows are painted, with
//                                               the processor time taken so far, then quits
//   host_probe rows N HTTP_PORT [zimo options]  scrolls down until the home timeline holds N rows
// Each prints one line and its peak memory ("peak KB") and quits; a probe that gets nowhere in a minute fails.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/probes/probe_figures.h"
#include "core/api/main_panel_page.h"
#include "platform/com/guid.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/services/contact.h"
#include "platform/taskline/async_loops.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/command_line.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/host_dialogs.h"
#include "zimo/windows/main_window.h"

namespace {

constexpr int kGiveUpMs = 60000;
constexpr int kStepMs = 50;
constexpr int kScrollDown = -100000;
constexpr int kWheelNotch = 120;
constexpr int kLoadGapMs = 1000;
constexpr DWORD kAccountFlagsWord = 2;  // the mask word that tells whether the account uses the microblog

DWORD HomeRows(IMVCore* core) {
  ComPtr<ISkribPageMgr> pages;
  if (!core || FAILED(core->QueryService(ISkribPageMgr::kIid, pages.PutVoid())) || !pages) return 0;
  ComPtr<IUnknown> home;
  if (FAILED(pages->GetPage(ESKPAGE_HOME, 0, home.Put())) || !home) return 0;
  auto page = QueryAs<ISkribMsgPageCtrl>(home.get());
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  if (!page || FAILED(page->GetMsgItemCtrlMgr(rows.Put())) || !rows) return 0;
  DWORD count = 0;
  rows->GetItemCount(&count);
  return count;
}

ComPtr<IUnknown> HomePage(IMVCore* core) {
  ComPtr<ISkribPageMgr> pages;
  ComPtr<IUnknown> home;
  if (core && SUCCEEDED(core->QueryService(ISkribPageMgr::kIid, pages.PutVoid())) && pages)
    pages->GetPage(ESKPAGE_HOME, 0, home.Put());
  return home;
}

// Reports the first paint of the main window that happens while the home timeline holds rows.
class FirstRowsPaint final : public QObject {
 public:
  FirstRowsPaint(QWidget* window, IMVCore* core, std::function<void()> painted)
      : window_(window), core_(core), painted_(std::move(painted)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_ && HomeRows(core_) > 0) {
      done_ = true;
      QTimer::singleShot(0, qApp, painted_);  // once this paint is over
    }
    return false;
  }

 private:
  QWidget* window_;
  IMVCore* core_;
  std::function<void()> painted_;
  bool done_ = false;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "host_probe: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Fail("usage: host_probe prime|start|rows [N] HTTP_PORT [zimo options]");
  const std::string mode = args[0];
  DWORD wanted_rows = 1;
  std::size_t next = 1;
  if (mode == "rows") wanted_rows = static_cast<DWORD>(std::strtoul(args[next++].c_str(), nullptr, 10));
  if (next >= args.size()) return Fail("no file port");
  const std::string http_port = args[next++];
  zimo::CommandLine cl;
  std::string error;
  if (!zimo::ParseCommandLine(std::vector<std::string>(args.begin() + static_cast<long>(next), args.end()), &cl,
                              &error))
    return Fail(error);

  QApplication app(argc, argv);
  Taskline::ScopedAsyncLoops loops;
  cl.host.plugin_dir = QCoreApplication::applicationDirPath().toStdString();
  cl.host.framework_classes = &zimo::CreateWindowObject;
  cl.host.file_server = "http://127.0.0.1:" + http_port;
  if (const char* pass = std::getenv(zimo::kServicePassVariable))
    cl.host.service_pass = static_cast<DWORD>(std::strtoul(pass, nullptr, 10));
  zimo::ZimoHost host(cl.host);
  if (!host.Start(&error)) return Fail(error);

  // The tab's frame is chosen by the account's flags, which come with the sign-in data.
  QElapsedTimer signing_in;
  signing_in.start();
  int flag = 0;
  while (FAILED(Util::Contact::IsMaskFlagValid(cl.host.uin, kAccountFlagsWord, 0, &flag))) {
    if (signing_in.elapsed() > kGiveUpMs) return Fail("the sign-in data did not come");
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kStepMs);
  }
  std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(host);
  if (!panel) return Fail("no main window");
  host.SetCloseWindows([&panel] { panel->Close(); });
  IMVCore* core = host.core();
  lw::Node* node = lw::Node::From(panel->window());
  QWidget* window = node && node->Window() ? node->Window()->widget() : nullptr;
  if (!window) return Fail("the main window has no widget");

  int code = 1;
  auto finish = [&](const std::string& line) {
    std::printf("%s\n", line.c_str());
    probe::PrintPeak();
    code = 0;
    app.quit();
  };
  FirstRowsPaint first_paint(window, core, [&] {
    if (mode == "start") finish("painted " + std::to_string(probe::CpuSeconds()));
  });
  app.installEventFilter(&first_paint);

  auto choose_tab = [&] {
    return ui::Click(ui::Find(panel->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get());
  };
  bool tab_chosen = choose_tab();
  QElapsedTimer since;
  since.start();
  QTimer step;
  QElapsedTimer last_scroll;
  last_scroll.start();
  QObject::connect(&step, &QTimer::timeout, [&] {
    if (since.elapsed() > kGiveUpMs) {
      std::fprintf(stderr, "host_probe: %lu rows after a minute\n", static_cast<unsigned long>(HomeRows(core)));
      app.quit();
      return;
    }
    if (!tab_chosen) {
      tab_chosen = choose_tab();
      return;
    }
    const DWORD rows = HomeRows(core);
    if (mode == "prime" && rows > 0) return finish("rows " + std::to_string(rows));
    if (mode == "rows") {
      if (rows >= wanted_rows) return finish("rows " + std::to_string(rows));
      // The list loads more when a scroll reaches its end, at most once each gap.
      if (rows > 0 && last_scroll.elapsed() > kLoadGapMs) {
        ComPtr<IUnknown> home = HomePage(core);
        ui::Scroll(home.get(), kWheelNotch);
        ui::Scroll(home.get(), kScrollDown);
        last_scroll.restart();
      }
    }
  });
  step.start(kStepMs);
  app.exec();
  step.stop();
  app.removeEventFilter(&first_paint);
  host.Stop();  // closes the panel first
  return code;
}
