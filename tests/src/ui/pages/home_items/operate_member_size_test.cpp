// How big each member of the home page's operations area says it is: as big as the
// frame that holds its content, with that frame's top and bottom margins where the
// member's look puts them around its content, and nothing added to an empty frame.

#include <gtest/gtest.h>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/pages/home_items/operate_members.h"

namespace {

using namespace operate;

struct MemberSize {
  EOperateKind kind;
  const char16_t* content;  // the frame that answers for the member
  bool margins;             // its top and bottom margins count
};

constexpr MemberSize kMembers[] = {
    {kKindAd, u"ADExtFrame", true},     {kKindWebBanner, u"WebkitFrame", true}, {kKindMsg, u"MainPanel", false},
    {kKindPicture, u"MainPanel", true}, {kKindRecommend, u"MainPanel", true},   {kKindTopic, u"Container", false},
};

class OperateMemberSizeTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  support::TestWorld world;
  ComPtr<ILWPanel> area = Util::LW::Create<ILWPanel>();
};

TEST_F(OperateMemberSizeTest, EachMemberAnswersWithItsContentFrame) {
  constexpr LONG kWidth = 300;
  const RECT kMargin{1, 3, 2, 5};
  for (const MemberSize& row : kMembers) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    ComPtr<ISkribItemCtrl> member = MakeOperateMember(row.kind);
    ASSERT_TRUE(member);
    auto size = QueryAs<ILWCalcSize>(member.get());
    ASSERT_TRUE(size) << "the member answers the size query";
    SIZE got{};
    EXPECT_EQ(size->CalcSize(kWidth, lw::kNoLimit, &got), E_FAIL) << "no content frame before it is made";
    ASSERT_EQ(member->OnCreate(QueryAs<ILWElement>(area.get()).get(), nullptr), S_OK);
    ComPtr<ILWFrame> content;
    ASSERT_TRUE(lw::FindChildAs(lw::GetSelfFrame(member.get()), row.content, &content));
    content->SetMargin(kMargin);
    for (LONG height : {0, 40}) {
      SCOPED_TRACE(height);
      content->SetSize(lw::kNoLimit, height);
      SIZE wanted{};
      ASSERT_EQ(QueryAs<ILWCalcSize>(content.get())->CalcSize(kWidth, lw::kNoLimit, &wanted), S_OK);
      ASSERT_EQ(wanted.cy, height);
      ASSERT_EQ(size->CalcSize(kWidth, lw::kNoLimit, &got), S_OK);
      EXPECT_EQ(got.cx, wanted.cx);
      EXPECT_EQ(got.cy, height + (row.margins && height ? kMargin.top + kMargin.bottom : 0));
    }
    member->Destroy();
  }
}

// The topic's description wraps at the width the area asks of the banner, less the description's own side margins.
TEST_F(OperateMemberSizeTest, TheTopicsDescriptionTakesTheWidthTheAreaAsks) {
  ComPtr<ISkribItemCtrl> member = MakeOperateMember(kKindTopic);
  ASSERT_EQ(member->OnCreate(QueryAs<ILWElement>(area.get()).get(), nullptr), S_OK);
  lw::GetSelfFrame(member.get())->SetHidden(FALSE);
  ComPtr<ILWStatic> info;
  ASSERT_TRUE(lw::FindChildAs(lw::GetSelfFrame(member.get()), u"TopicInfo", &info));
  info->SetText(
      u"Everything said this week about the reading on Friday, the talks after it and the books on the table");
  RECT margin{};
  QueryAs<ILWFrame>(info.get())->GetMargin(&margin);
  ASSERT_GT(margin.left + margin.right, 0) << "a fixture that tells the margins apart";
  for (LONG width : {400, 250}) {
    QueryAs<ILWFrame>(area.get())->SetSize(width, 200);
    SIZE shown{};
    QueryAs<ILWFrame>(info.get())->GetSize(&shown);
    EXPECT_EQ(shown.cx, width - margin.left - margin.right);
  }
  member->Destroy();
}

// Each query is answered at its own width: the description takes two lines in a narrow banner and one in a wide
// one, whichever width was asked first.
TEST_F(OperateMemberSizeTest, TheTopicAnswersEachWidthItIsAskedAt) {
  auto made = [&] {
    ComPtr<ISkribItemCtrl> member = MakeOperateMember(kKindTopic);
    EXPECT_EQ(member->OnCreate(QueryAs<ILWElement>(area.get()).get(), nullptr), S_OK);
    ComPtr<ILWStatic> info;
    EXPECT_TRUE(lw::FindChildAs(lw::GetSelfFrame(member.get()), u"TopicInfo", &info));
    if (info) info->SetText(u"The reading on Friday and the talks after it");
    return member;
  };
  auto height_at = [](ISkribItemCtrl* member, LONG width) {
    SIZE got{};
    EXPECT_EQ(QueryAs<ILWCalcSize>(member)->CalcSize(width, lw::kNoLimit, &got), S_OK);
    return got.cy;
  };
  constexpr LONG kWide = 400, kNarrow = 150;
  ComPtr<ISkribItemCtrl> wide = made(), narrow = made(), asked = made();
  const LONG wide_height = height_at(wide.get(), kWide), narrow_height = height_at(narrow.get(), kNarrow);
  ASSERT_GT(narrow_height, wide_height) << "a fixture whose description wraps more when narrow";
  EXPECT_EQ(height_at(asked.get(), kWide), wide_height);
  EXPECT_EQ(height_at(asked.get(), kNarrow), narrow_height);
  EXPECT_EQ(height_at(asked.get(), kWide), wide_height);
  for (auto* member : {wide.get(), narrow.get(), asked.get()}) member->Destroy();
}

}  // namespace
