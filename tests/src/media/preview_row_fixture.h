#pragma once
// A preview row of interface I in a shown window, with the control events it raised.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"

namespace media_test {

struct Raised {
  DWORD id;
  ComPtr<IMVData> record;
};

template <class I>
class PreviewRowTest : public ::testing::Test {
 protected:
  /// Makes the row of `clsid` at (10, 10) of a 400 x 300 window and records `events`.
  void MakeRow(REFCLSID clsid, std::initializer_list<DWORD> events) {
    ui::EnsureApp();
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 460, 360}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(clsid, I::kIid, row.PutVoid()), S_OK);
    ASSERT_EQ(row->OnCreate(window.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    row->GetParent(parent.Put());
    if (!parent) window->AddChild(row.get());
    row->MoveTo(10, 10);
    relay = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* record) {
      raised.push_back({id, record});
      return S_OK;
    });
    auto sources = QueryAs<ILWControlEvents>(row.get());
    for (DWORD id : events) sources->AdviseEvent(id, relay.get());
  }
  void TearDown() override {
    if (relay) lw::ResetRelay(relay.get());
    if (window) window->CloseWindow(FALSE);
  }

  support::TestWorld world;
  ComPtr<ILWWindow> window;
  ComPtr<I> row;
  ComPtr<ILWControlEventListener> relay;
  std::vector<Raised> raised;
};

}  // namespace media_test
