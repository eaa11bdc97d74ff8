#include "platform/com/object.h"

#include <gtest/gtest.h>

namespace {

struct IAnimal : IUnknown {
  static constexpr GUID kIid = "A0000001-0000-0000-0000-000000000001"_guid;
  virtual int Legs() = 0;
};

struct IDog : IAnimal {
  using Parent = IAnimal;
  static constexpr GUID kIid = "A0000001-0000-0000-0000-000000000002"_guid;
  virtual int Barks() = 0;
};

struct IPet : IUnknown {
  static constexpr GUID kIid = "A0000001-0000-0000-0000-000000000003"_guid;
  virtual int Name() = 0;
};

struct IUnrelated : IUnknown {
  static constexpr GUID kIid = "A0000001-0000-0000-0000-000000000009"_guid;
};

class CDog final : public com::Object<IDog, IPet> {
 public:
  explicit CDog(bool* gone) : gone_(gone) {}
  ~CDog() override { *gone_ = true; }
  int Legs() override { return 4; }
  int Barks() override { return 2; }
  int Name() override { return 7; }

 private:
  bool* gone_;
};

TEST(ComObject, AnswersTheWholeChainWithOneIdentity) {
  bool gone = false;
  long before = com::ModuleLockCount().load();
  {
    ComPtr<CDog> dog = com::Make<CDog>(&gone);
    EXPECT_EQ(com::ModuleLockCount().load(), before + 1);
    auto animal = dog.As<IAnimal>();
    auto pet = dog.As<IPet>();
    ASSERT_TRUE(animal && pet);
    EXPECT_EQ(animal->Legs(), 4);
    EXPECT_EQ(pet->Name(), 7);
    EXPECT_EQ(pet.As<IUnknown>().get(), animal.As<IUnknown>().get());
    EXPECT_FALSE(QueryAs<IUnrelated>(pet.get()));
  }
  EXPECT_TRUE(gone);
  EXPECT_EQ(com::ModuleLockCount().load(), before);
}

TEST(ComGuid, TextRoundTrip) {
  constexpr GUID g = "{1711D8B8-1234-4ABC-8DEF-0123456789AB}"_guid;
  static_assert(g.Data1 == 0x1711D8B8 && g.Data4[7] == 0xAB);
  EXPECT_EQ(com::GuidToString(g), u"{1711D8B8-1234-4ABC-8DEF-0123456789AB}");
  GUID back;
  ASSERT_TRUE(com::GuidFromString(u"1711d8b8-1234-4abc-8def-0123456789ab", &back));
  EXPECT_EQ(back, g);
  EXPECT_FALSE(com::GuidFromString(u"1711D8B8-1234", &back));
  EXPECT_NE(com::NewGuid(), com::NewGuid());
}

}  // namespace
