// Gap, loading and fail-prompt rows in a real list, clicked as a person would.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "src/ui/items/list_site.h"
#include "ui/items/api/fail_prompt.h"

namespace {

using items_test::ListSite;
using items_test::ReportEar;
using items_test::RowAt;

// The report id a click on a gap's normal text has to produce; the one below belongs to the retry
// link shown after a failure.
constexpr char16_t kDefaultReport[] = u"11948A2B-AE07-4C97-AAD9-32514EEA9178";
constexpr char16_t kRetryReport[] = u"ACB9817E-B5C2-47F8-A868-A83611A9AC91";

// The fixture gives each test its own window, 360 wide and of the default height of 480. world_ is
// declared before site_, so site_ is destroyed first, while the world that its managers were
// created in still stands.
class GapRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { site_->Open(world_, 360); }
  void TearDown() override { site_->Close(); }

  std::u16string Text(IUnknown* row) { return ui::ShownText(ui::Find(row, u"TextCtrl").get()); }
  bool TextShown(IUnknown* row) { return ui::IsShown(ui::Find(row, u"TextCtrl").get()); }
  std::u16string Background(IUnknown* row) {
    std::u16string image;
    QueryAs<ILWFrame>(row)->GetBackgroundImage(&image);
    return image;
  }
  // Compares the end of the image path alone, so the folder in front of the file name doesn't
  // matter.
  bool Grey(IUnknown* row) { return Background(row).ends_with(u"FaultItemBGGray.gft"); }

  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
};

TEST_F(GapRowsTest, TheClickedGapLoadsTheOthersTurnGreyAFailureOffersRetry) {
  // The ear subscribes as it is constructed, so it has to exist before the first click or that
  // report goes unheard.
  auto ear = com::Make<ReportEar>();
  // The pairs are (gap id, sort value). Gap 2 sits in the middle with 200, so the click on it has
  // a neighbour on either side to turn grey.
  for (auto [id, sort] : {std::pair<UINT64, DWORD>{1, 300}, {2, 200}, {3, 100}}) {
    ASSERT_EQ(site_->faults->AddFault(id, sort), S_OK);
  }
  site_->Sort();
  // Larger sort values stand higher: 300 is the top row and 100 the lowest.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{300, 200, 100}));
  auto first = RowAt<IFaultItemCtrl>(*site_, 300);
  auto second = RowAt<IFaultItemCtrl>(*site_, 200);
  auto third = RowAt<IFaultItemCtrl>(*site_, 100);
  ASSERT_TRUE(first && second && third);
  SIZE size{};
  QueryAs<ILWFrame>(second.get())->GetSize(&size);
  EXPECT_EQ(size.cy, kGapRowHeight);
  EXPECT_EQ(Text(second.get()), u"Show the messages in between");

  ASSERT_TRUE(ui::Click(ui::Find(second.get(), u"TextCtrl").get()));
  // The click reached ListSite::OnGapClick, which kept the pair and then called GrayOthers(2).
  // That call is why rows 1 and 3 are expected to be grey below while row 2 is not.
  ASSERT_EQ(site_->gap_clicks.size(), 1u);
  EXPECT_EQ(site_->gap_clicks[0], (std::pair<std::u16string, UINT64>{u"strDefaultLabel", 2}));
  EXPECT_EQ(ear->heard, (std::vector<std::u16string>{kDefaultReport}));
  EXPECT_TRUE(Grey(first.get()) && Grey(third.get()));
  EXPECT_FALSE(Grey(second.get()));
  EXPECT_FALSE(TextShown(first.get()));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_gaps_grey").isEmpty());

  // The page's request went out: the gap's row gives way to a loading row at its place.
  ASSERT_EQ(site_->faults->StartLoading(2), S_OK);
  site_->Sort();
  // The loading row takes over the gap's sort value, 200. RowAt tells the two rows apart by the
  // interface asked for.
  auto loading = RowAt<ILoadingItemCtrl>(*site_, 200);
  ASSERT_TRUE(loading);
  ComPtr<ISkribItemData> data;
  loading->GetItemData(data.Put());
  DWORD kind = 0;
  data->GetKind(&kind);
  EXPECT_EQ(kind, kGapLoadingItemKind);
  EXPECT_FALSE(ui::IsShown(second.get()));
  // The value 200 appears once because ShownKeys skips hidden children: the gap's own row is
  // hidden, and the loading row stands for it.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{300, 200, 100}));
  EXPECT_EQ(site_->loading->IsEmpty(), 0u);

  // It failed: every gap back to normal, the clicked one offers a retry.
  site_->loading->ShowGapLoading(FALSE, 200);
  // Gaps are addressed by id here, 2, whereas the loading row just above was hidden by its sort
  // value, 200.
  ASSERT_EQ(site_->faults->ShowFailed(2), S_OK);
  EXPECT_FALSE(Grey(first.get()) || Grey(third.get()));
  EXPECT_TRUE(ui::IsShown(second.get()));
  EXPECT_EQ(Text(second.get()), u"You are offline. Try again");
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_gap_failed").isEmpty());
  // The retry link sits after the offline text.
  auto text = ui::Find(second.get(), u"TextCtrl");
  SIZE text_size{};
  QueryAs<ILWFrame>(text.get())->GetSize(&text_size);
  // Aims 8 pixels in from the right edge at half height, where the link ends the line: a text 150
  // wide and 20 high is clicked at (142, 10). The strRetryLabel recorded below shows that the link
  // was hit and not the plain words before it.
  ASSERT_TRUE(ui::Click(text.get(), QPoint(text_size.cx - 8, text_size.cy / 2)));
  ASSERT_EQ(site_->gap_clicks.size(), 2u);
  EXPECT_EQ(site_->gap_clicks[1], (std::pair<std::u16string, UINT64>{u"strRetryLabel", 2}));
  EXPECT_EQ(ear->heard.back(), kRetryReport);

  // No gap has the id 9, so these three calls must fail instead of making a row.
  EXPECT_EQ(site_->faults->StartLoading(9), E_FAIL);
  EXPECT_EQ(site_->faults->UpdateFault(9, 5), E_FAIL);
  EXPECT_EQ(site_->faults->ShowFailed(9), E_FAIL);
}

TEST_F(GapRowsTest, RowsAreRecycledAndAGapAddedTwiceKeepsOneRow) {
  ASSERT_EQ(site_->faults->AddFault(1, 50), S_OK);
  ASSERT_EQ(site_->faults->AddFault(2, 40), S_OK);
  ASSERT_EQ(site_->attached.size(), 2u);
  ASSERT_EQ(site_->faults->RemoveAll(), S_OK);
  EXPECT_TRUE(site_->ShownKeys().empty());
  ASSERT_EQ(site_->faults->AddFault(3, 30), S_OK);
  // The last recycled row comes back; no new control is made.
  EXPECT_EQ(site_->attached.back(), site_->attached[1]);
  DWORD children = 0;
  site_->container->GetChildCount(&children);
  // One shown row and one recycled row make 2: recycled rows stay in the container as hidden
  // children.
  EXPECT_EQ(children, 2u);

  // The same gap again: the earlier row goes back to the pool instead of staying on screen.
  ASSERT_EQ(site_->faults->AddFault(3, 20), S_OK);
  site_->Sort();
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{20}));
  ASSERT_EQ(site_->faults->UpdateFault(3, 25), S_OK);
  // No Sort is needed before this check: the key is read from the row's data, and a single row has
  // no order to restore.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{25}));

  // The removed gap's data is handed out to the caller and still answers for its id and size after
  // the row has gone.
  ComPtr<ISkribItemData> out;
  ASSERT_EQ(site_->faults->RemoveFault(3, out.Put()), S_OK);
  ASSERT_TRUE(out);
  auto fault = QueryAs<IFaultItemData>(out.get());
  UINT64 id = 0;
  fault->GetFaultId(&id);
  EXPECT_EQ(id, 3u);
  // The width starts at an arbitrary 77 to show that CalcSize leaves it alone and fills in the
  // height.
  SIZE size{77, 0};
  fault->CalcSize(0, 0, &size);
  EXPECT_EQ(size.cx, 77);
  EXPECT_EQ(size.cy, kGapRowHeight);
  // Removing a gap that is already gone succeeds, and the out pointer may be null. StartLoading,
  // UpdateFault and ShowFailed differ: they fail on an unknown id.
  EXPECT_EQ(site_->faults->RemoveFault(3, nullptr), S_OK);
}

TEST_F(GapRowsTest, LoadingRowsStandAtTheTopTheBottomAndAGap) {
  ASSERT_EQ(site_->loading->ShowTopLoading(TRUE, TRUE), S_OK);
  ASSERT_EQ(site_->loading->ShowBottomLoading(TRUE), S_OK);
  site_->Sort();
  // The bottom row was added last and also sorts last, so the top value has to be the larger of
  // the two.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{kTopLoadingSortValue, kBottomLoadingSortValue}));
  auto top = RowAt<ILoadingItemCtrl>(*site_, kTopLoadingSortValue);
  auto bottom = RowAt<ILoadingItemCtrl>(*site_, kBottomLoadingSortValue);
  ASSERT_TRUE(top && bottom);
  EXPECT_TRUE(ui::IsShown(ui::Find(top.get(), u"LoadWording").get()));
  EXPECT_EQ(ui::ShownText(ui::Find(top.get(), u"LoadWording").get()), u"Loading…");
  EXPECT_FALSE(ui::IsShown(ui::Find(bottom.get(), u"LoadWording").get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(top.get(), u"LoadingCtrl").get()));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_loading_rows").isEmpty());

  // Hiding keeps the row in use; only RemoveAll recycles.
  ASSERT_EQ(site_->loading->ShowTopLoading(FALSE, FALSE), S_OK);
  EXPECT_FALSE(ui::IsShown(top.get()));
  // IsEmpty tells whether rows are in use, not whether they show, so a hidden row still gives 0.
  EXPECT_EQ(site_->loading->IsEmpty(), 0u);
  ASSERT_EQ(site_->loading->RemoveAll(), S_OK);
  EXPECT_EQ(site_->loading->IsEmpty(), 1u);
  EXPECT_TRUE(site_->ShownKeys().empty());
}

TEST_F(GapRowsTest, TheAnimationShowsTheNextFrameEvery100Ms) {
  ASSERT_EQ(site_->loading->ShowTopLoading(TRUE, FALSE), S_OK);
  auto top = RowAt<ILoadingItemCtrl>(*site_, kTopLoadingSortValue);
  ASSERT_TRUE(top);
  auto animation = QueryAs<IMVLoadingCtrl>(ui::Find(top.get(), u"LoadingCtrl").get());
  ASSERT_TRUE(animation);
  int count = 0;
  animation->GetFileCount(&count);
  EXPECT_EQ(count, 3);
  SIZE size{};
  ASSERT_EQ(QueryAs<ILWCalcSize>(animation.get())->CalcSize(-1, -1, &size), S_OK);
  EXPECT_EQ(size.cx, 16);

  // Each 100 ms shows the next frame, 1 to 3 and round again.
  RECT at{}, win{};
  // Both rectangles share one origin, so subtracting the window's corner turns the animation's
  // place into a place within the screenshot: left 180 in a window at 10 is cut from x = 170.
  QueryAs<ILWFrame>(animation.get())->GetRect(&at);
  site_->window->GetRect(&win);
  std::vector<QImage> frames;
  // Four shots for three frames, the last to see the round start again. The shot comes before the
  // clock moves, so they stand at 0, 100, 200 and 300 ms, and the one at 300 must equal the first.
  for (int i = 0; i < 4; ++i) {
    ui::Idle();
    QImage shot(ui::Screenshot(site_->window.get(), QString("items_loading_frame%1").arg(i + 1)));
    frames.push_back(shot.copy(at.left - win.left, at.top - win.top, at.right - at.left, at.bottom - at.top));
    world_.Advance(std::chrono::milliseconds(100));
  }
  EXPECT_NE(frames[0], frames[1]);
  EXPECT_NE(frames[1], frames[2]);
  EXPECT_NE(frames[0], frames[2]);
  EXPECT_EQ(frames[0], frames[3]);

  // No frames and no count: nothing to measure.
  animation->SetFileCount(-4);
  // A negative count is taken as 0, and the CalcSize call that gave a width of 16 above now fails.
  animation->GetFileCount(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(QueryAs<ILWCalcSize>(animation.get())->CalcSize(-1, -1, &size), E_FAIL);
}

TEST_F(GapRowsTest, TheFailPromptShowsOfflineOrNoResultAndRetriesFromItsLink) {
  ComPtr<IFailPromptCtrl> prompt;
  ASSERT_EQ(Util::LW::CreateObject(kFailPromptCtrlClsid, IFailPromptCtrl::kIid, prompt.PutVoid()), S_OK);
  ASSERT_EQ(prompt->OnCreate(site_->container.get(), nullptr), S_OK);
  ComPtr<ILWFrame> parent;
  prompt->GetParent(parent.Put());
  // Adds the prompt to the container just when OnCreate has not given it a parent, so it is never
  // added twice.
  if (!parent) site_->container->AddChild(prompt.get());
  EXPECT_EQ(ItemSortKey(prompt.get()), kFailPromptSortValue);
  ComPtr<ISkribItemData> data;
  prompt->GetItemData(data.Put());
  DWORD kind = 0;
  data->GetKind(&kind);
  EXPECT_EQ(kind, kFailPromptKind);

  auto text = QueryAs<ILWRichStatic>(ui::Find(prompt.get(), u"PromptStatic").get());
  ASSERT_TRUE(text);
  // Puts in a link by hand, so there is content to keep when a type without wording of its own is
  // set next.
  text->AppendClassNode(u"com.mirevo.skrib:SkribRSLinkTextHandNode", u"Retry", u"FailPromptRetry");
  // Another type keeps what was there, its retry link too.
  prompt->SetPromptType(1);
  EXPECT_EQ(ui::ShownText(text.get()), u"Retry");
  int retries = 0;
  struct Ear {
    int* retries;
    void OnRetry(IMVData*) { ++*retries; }
  } ear{&retries};
  // The sink holds a pointer to ear, so it is declared after it and destroyed before it.
  CControlEventSink<Ear> sink(&ear);
  sink.Connect(prompt.get(), kFailPromptRetryEvent, &Ear::OnRetry);
  ASSERT_TRUE(ui::Click(text.get()));
  EXPECT_EQ(retries, 1);

  prompt->SetPromptType(kPromptOffline);
  EXPECT_EQ(ui::ShownText(text.get()), u"You are offline. Try again") << "with its retry link";
  prompt->SetPromptType(kPromptNoSearchResult);
  EXPECT_EQ(ui::ShownText(text.get()), u"No messages found.");
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_fail_prompt").isEmpty());
  ASSERT_TRUE(ui::Click(text.get()));
  // The text for no results carries no link, so the click leaves the count at 1.
  EXPECT_EQ(retries, 1);
  prompt->Destroy();
}

}  // namespace
