#include <gtest/gtest.h>

#include "platform/com/object.h"
#include "platform/com/variant.h"

namespace {

TEST(Bstr, NullAndEmptyDifferAndLengthCountsUnits) {
  CMVBSTR null_text;
  CMVBSTR empty(u"");
  EXPECT_TRUE(null_text.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(null_text.Length(), 0u);
  EXPECT_EQ(empty.Length(), 0u);

  // An embedded zero and a surrogate pair are counted, not cut.
  std::u16string text = std::u16string(u"a\0b", 3) + u"\U0001F600";
  CMVBSTR b(text);
  EXPECT_EQ(b.Length(), 5u);
  EXPECT_EQ(b.Str(), text);
  EXPECT_EQ(b.get()[5], u'\0');

  BSTR copy = b.Copy();
  EXPECT_NE(copy, b.get());
  EXPECT_EQ(SysStringLen(copy), 5u);
  SysFreeString(copy);
  EXPECT_EQ(null_text.Copy(), nullptr);
}

TEST(Bstr, OutParameterFreesWhatWasHeld) {
  CMVBSTR b(u"old");
  BSTR* slot = &b;
  EXPECT_EQ(*slot, nullptr);
  *slot = SysAllocString(u"new");
  EXPECT_EQ(b.Str(), u"new");
  EXPECT_TRUE(SysReAllocString(slot, u"newer"));
  EXPECT_EQ(b.Str(), u"newer");
  BSTR taken = b.Detach();
  EXPECT_TRUE(b.IsNull());
  SysFreeString(taken);
}

struct IProbe : IUnknown {
  static constexpr GUID kIid = "B0000001-0000-0000-0000-000000000001"_guid;
};
class CProbe final : public com::Object<IProbe> {};

TEST(Variant, CopiesOwnTheirTextAndReferences) {
  ComPtr<CProbe> probe = com::Make<CProbe>();
  {
    CMVVariant text(std::u16string_view(u"hi"));
    CMVVariant copy = text;
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"hi");

    CMVVariant object(static_cast<IUnknown*>(probe.get()));
    CMVVariant object_copy = object;
    EXPECT_EQ(probe->AddRef(), 4u);  // ours, two variants, this call
    probe->Release();
    copy = object_copy;  // frees the text, takes another reference
    EXPECT_EQ(copy.vt, VT_UNKNOWN);
  }
  EXPECT_EQ(probe->AddRef(), 2u);
  probe->Release();

  CMVVariant flag(true), number(ULONG{7});
  EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
  EXPECT_EQ(number.vt, VT_UI4);
  VARIANT odd;
  odd.vt = 0x4000;
  EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
}

}  // namespace
