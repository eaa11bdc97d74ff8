/*
 * Checks the path prefixes, what creating a control from a layout does with its out pointer on
 * failure, and that a plain control is its own frame.
 */
#include "ui/base/api/layout_loading.h"

#include <gtest/gtest.h>

#include "core/api/core.h"
#include "support/slips/logged_slips.h"
#include "support/ui/app.h"

namespace {

TEST(LayoutLoading, PrefixesJoinTheNameDirectlyAndFailuresLeaveTheOutPointerEmpty) {
  ui::EnsureApp();
  EXPECT_EQ(GetXtmlPathPrefix(), GetPluginName() + u"xtml:");
  EXPECT_EQ(GetResPathPrefix(), GetPluginName() + u"res:");
  ComPtr<ILWControl> control;
  {
    support::ExpectedSlips slips;
    EXPECT_EQ(CreateLWControlByXtml(u"Skribxtml:\\Skrib\\NoSuchFile.xml|Node", control.Put(), nullptr, u""), E_FAIL);
    EXPECT_TRUE(slips.Saw(u"NoSuchFile.xml\" is not in the skin")) << slips.count();
  }
  EXPECT_FALSE(control);
  auto taken = Util::LW::Create<ILWControl>();
  // A borrowed pointer: taken keeps the ownership, and the refused call has to leave raw
  // unchanged.
  ILWControl* raw = taken.get();
  EXPECT_EQ(CreateLWControlByXtml(u"x|y", &raw, nullptr, u""), E_INVALIDARG);  // must be empty on entry
  EXPECT_EQ(raw, taken.get());
  ComPtr<ILWControl> inner;
  // This function returns a truth value, not an HRESULT.
  EXPECT_TRUE(CreateLWControlObject(inner.Put()));
  EXPECT_EQ(SelfFrameOf(inner.get()), static_cast<ILWFrame*>(inner.get()));
}

}  // namespace
