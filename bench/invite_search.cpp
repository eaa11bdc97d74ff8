// One keystroke in the invitation window's search box over 5,000 host buddies: the
// text changes, the search timer fires, every buddy is matched by number, name and
// spell code and the result list is filled and sorted, against a plain filter of
// the same display names for the same texts.

#include <benchmark/benchmark.h>

#include <QFile>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/skin_bench.h"
#include "core/dialogs/api/host_dialogs.h"
#include "platform/lw/api/edit.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/profile/api/invite_win.h"
#include "zimo/core/host.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBuddies = 5000;
constexpr auto kSearchDelay = 5ms;

// The display name the window shows for buddy `i`: every seventh a Chinese name.
QString BuddyName(int i) {
  static const char16_t* const kFamily[] = {u"张", u"王", u"李", u"刘", u"陈", u"杨", u"赵"};
  if (i % 7 == 0) return QString::fromUtf16(kFamily[(i / 7) % 7]) + QString::fromUtf16(u"小明") + QString::number(i);
  return QStringLiteral("Contact %1 Walker").arg(i);
}
DWORD BuddyUin(int i) { return 50000 + static_cast<DWORD>(i); }

// The window over the buddies, in a running host without a server: none uses the microblog.
struct InviteBox {
  InviteBox() {
    QFile file(QString::fromStdString(world.host().user_dir() + "/buddies.txt"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (int i = 1; i <= kBuddies; ++i)
      file.write(
          QStringLiteral("Group %1|%2||%3|%4\n").arg(i % 12).arg(BuddyName(i)).arg(i % 2).arg(BuddyUin(i)).toUtf8());
    file.close();
    SKCommon::API::ShowInviteWin(nullptr, SkribSelectBuddyWin::SkribSelectBuddyWinType{0}, nullptr);
    world.Settle();
    window = ui::TopWindow(ISkribInviteWin::kIid);
    edit = ui::Find(window.get(), u"edtKey");
    ui::Type(edit.get(), QStringLiteral("contact 12"));
    world.Advance(kSearchDelay);
    world.Settle();
  }
  ~InviteBox() {
    if (window) window->CloseWindow(FALSE);
  }
  support::TestWorld world{support::TestWorld::Options{.with_server = false}};
  ComPtr<ILWWindow> window;
  ComPtr<ILWElement> edit;
};

std::unique_ptr<InviteBox> g_box;

// Two keystrokes an iteration: "contact 12" becomes "contact 123", and back.
void BM_InviteSearchKeystroke(benchmark::State& state) {
  if (!g_box) g_box = std::make_unique<InviteBox>();
  if (!g_box->edit) {
    state.SkipWithError("no invitation window");
    return;
  }
  bench::TypeAndErase(state, g_box->world, g_box->edit.get(), Qt::Key_3, QStringLiteral("3"), kSearchDelay);
  state.counters["buddies"] = kBuddies;
}
BENCHMARK(BM_InviteSearchKeystroke)->Unit(benchmark::kMillisecond);

// The same names as the window shows them, "name(uin)", filtered without case for the same two texts.
void BM_InvitePlainFilter(benchmark::State& state) {
  std::vector<QString> names;
  for (int i = 1; i <= kBuddies; ++i) names.push_back(QStringLiteral("%1(%2)").arg(BuddyName(i)).arg(BuddyUin(i)));
  for (auto _ : state) {
    for (const QString& key : {QStringLiteral("contact 123"), QStringLiteral("contact 12")}) {
      std::vector<const QString*> found;
      for (const QString& n : names)
        if (n.contains(key, Qt::CaseInsensitive)) found.push_back(&n);
      benchmark::DoNotOptimize(found.data());
    }
  }
}
BENCHMARK(BM_InvitePlainFilter)->Unit(benchmark::kMillisecond);

constexpr bench::Pair kPairs[] = {
    {"invite_keystroke_vs_filter", "BM_InviteSearchKeystroke", "BM_InvitePlainFilter"},
};

}  // namespace

int main(int argc, char** argv) {
  return bench::RunSkinPairs(argc, argv, kPairs, [] { g_box.reset(); });
}
