/*
 * Registers a small control class through the macro and has the factory create it by class id,
 * which shows that the registration alone is enough.
 */
#include "ui/base/api/lw_class.h"

#include <gtest/gtest.h>

#include "platform/lw/api/wrapper.h"
#include "support/ui/app.h"

namespace {

struct ITagProbe : ILWControl {
  using Parent = ILWControl;
  // The interface id ends in 0F and the class id below in 10; CreateObject needs both.
  static constexpr GUID kIid = "0DDB5C71-1B2C-4D3E-8F40-5A6B7C8D9E0F"_guid;
};

class CTagProbe final : public lw::CLWControlImpl<ITagProbe> {
 public:
  static constexpr CLSID kClsid = "0DDB5C71-1B2C-4D3E-8F40-5A6B7C8D9E10"_guid;
};
SKRIB_LW_CLASS(CTagProbe, u"SkribTagProbe");

TEST(LWClassEntry, TheFactoryMakesARegisteredClassByItsId) {
  ui::EnsureApp();
  ComPtr<ITagProbe> probe;
  ASSERT_EQ(Util::LW::CreateObject(CTagProbe::kClsid, ITagProbe::kIid, probe.PutVoid()), S_OK);
  SIZE s{};
  EXPECT_EQ(probe->GetSize(&s), S_OK);  // its inner framework element answers
}

}  // namespace
