// One keystroke in the area box over the whole table of places: the text
// changes, 200 ms pass, the places are searched and the popup is filled, against
// a plain substring scan of the same names for the same texts.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/support/skin_bench.h"
#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/search_box.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/search/api/search_box_logic.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDebounce = 200ms;

// The box in a shown window, with its logic, in a running host.
struct AreaBox {
  AreaBox() {
    window = Util::LW::Create<ILWWindow>();
    window->Create(nullptr, RECT{100, 100, 420, 200}, kWindowNormal);
    box = Util::LW::Create<ILWSearchBox>();
    box->OnCreate(nullptr, nullptr);
    box->SetAnchor(u"TOPLEFT");
    box->SetWindowPos(20, 20, 260, 48);
    window->AddChild(box.get());
    window->ShowWindow(kShowNormal);
    logic = std::make_unique<CGeographySearchBoxLogic>();
    logic->AttachSearchEdit(box.get());
    edit = ui::Find(box.get(), kSearchBoxEditName);
    ui::Type(edit.get(), QStringLiteral("gu"));
    world.Advance(kDebounce);
  }
  ~AreaBox() {
    logic.reset();
    window->CloseWindow(FALSE);
  }
  support::TestWorld world{support::TestWorld::Options{.with_server = false}};
  ComPtr<ILWWindow> window;
  ComPtr<ILWSearchBox> box;
  ComPtr<ILWElement> edit;
  std::unique_ptr<CGeographySearchBoxLogic> logic;
};

std::unique_ptr<AreaBox> g_box;

// Two keystrokes an iteration: "gu" becomes "gua", and back.
void BM_AreaBoxKeystroke(benchmark::State& state) {
  if (!g_box) g_box = std::make_unique<AreaBox>();
  ComPtr<ISkribSearchResultContainer> popup;
  DWORD rows = 0;
  if (FAILED(g_box->logic->GetResultContainer(popup.Put())) || FAILED(popup->GetItemCount(&rows)) || rows == 0) {
    // Without its skin and strings beside the program the box finds and draws nothing.
    state.SkipWithError("the area box shows no places");
    return;
  }
  bench::TypeAndErase(state, g_box->world, g_box->edit.get(), Qt::Key_A, QStringLiteral("a"), kDebounce);
  state.counters["places"] = MVLocation2::PlaceCount();
}
BENCHMARK(BM_AreaBoxKeystroke)->Unit(benchmark::kMillisecond);

// Every name the area search walks, scanned for the same two texts.
void BM_AreaSubstringScan(benchmark::State& state) {
  if (!g_box) g_box = std::make_unique<AreaBox>();
  std::vector<std::u16string> names;
  std::u16string name;
  for (DWORD i = 0; MVLocation2::GetItem(i, {}, {}, {}, &name, nullptr); ++i) names.push_back(name);
  const std::u16string china = LoadPluginString(u"Skrib_GeographyChina");
  std::u16string province;
  for (DWORD i = 0; MVLocation2::GetItem(i, china, {}, {}, &province, nullptr); ++i) {
    names.push_back(province);
    for (DWORD j = 0; MVLocation2::GetItem(j, china, province, {}, &name, nullptr); ++j) names.push_back(name);
  }
  for (auto _ : state) {
    for (std::u16string_view key : {std::u16string_view(u"gua"), std::u16string_view(u"gu")}) {
      std::size_t found = 0;
      for (const std::u16string& n : names) found += n.find(key) != std::u16string::npos;
      benchmark::DoNotOptimize(found);
    }
  }
}
BENCHMARK(BM_AreaSubstringScan)->Unit(benchmark::kMillisecond);

constexpr bench::Pair kPairs[] = {
    {"area_keystroke_vs_substring", "BM_AreaBoxKeystroke", "BM_AreaSubstringScan"},
};

}  // namespace

int main(int argc, char** argv) {
  return bench::RunSkinPairs(argc, argv, kPairs, [] { g_box.reset(); });
}
