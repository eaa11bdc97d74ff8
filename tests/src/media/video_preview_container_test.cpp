/*
 * Tests the row of video previews and the holder of a message's video. The row lays its units out
 * by the width it is given, hands out ids that stay with a unit while its index shifts, and raises
 * events for clicks and removals, which the fixture collects in raised. A unit begins with a
 * default picture and swaps it when the download arrives, so those checks run the world first. The
 * holder takes a single video and reports through a callback when it becomes full or empty.
 */
#include "media/api/video_preview_container.h"

#include <gtest/gtest.h>

#include "media/api/picture_container.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "src/media/media_fixture.h"
#include "src/media/preview_row_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

using media_test::CCallbackRecorder;
using media_test::MakePicture;
using media_test::PublishPicture;

class VideoPreviewTest : public media_test::PreviewRowTest<ISkribVideoPreviewContainer> {
 protected:
  void SetUp() override {
    MakeRow(CLSID_SkribVideoPreviewContainer, {kVideoPreviewClick, kVideoPreviewRightClick, kVideoPreviewRemoved});
  }
  // Builds a record as the row expects it. The title also ends both addresses, so records with
  // different titles differ in those too. An empty picture is allowed.
  static ComPtr<IMVData> Parsed(const std::u16string& title, const std::u16string& picture) {
    ComPtr<IMVData> video = Util::Data::CreateMVData();
    video->Set(ParsedVideoKey::kTitle, title);
    video->Set(ParsedVideoKey::kPlayerUrl, u"http://video.example/play/" + title);
    video->Set(ParsedVideoKey::kRealUrl, u"http://video.example/real/" + title);
    video->Set(ParsedVideoKey::kMiniPicUrl, picture);
    return video;
  }
  /// The unit of `id`, or with `by_position` the one at that position of the tree.
  ComPtr<ISkribVideoPreviewUnit> UnitAt(DWORD index, bool by_position = true) {
    ComPtr<ILWElement> found;
    DWORD seen = 0;
    // Walks the tree depth first and stops at the first match; the result is null if there is
    // none. It does not look inside a unit.
    std::function<void(ILWElement*)> walk = [&](ILWElement* e) {
      auto frame = QueryAs<ILWFrame>(e);
      if (!frame || found) return;
      if (auto unit = QueryAs<ISkribVideoPreviewUnit>(e)) {
        DWORD id = 0;
        unit->GetId(&id);
        // The counter advances in position mode only. With ids 1, 2 and 3 in the row, position 0
        // finds id 1, while id 3 is found at position 2.
        if (by_position ? seen++ == index : id == index) found = e;
        return;
      }
      DWORD n = 0;
      frame->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> child;
        if (SUCCEEDED(frame->GetChildAt(i, child.Put()))) walk(child.get());
      }
    };
    walk(QueryAs<ILWElement>(row.get()).get());
    return QueryAs<ISkribVideoPreviewUnit>(found.get());
  }
  SIZE Size() {
    SIZE size{};
    row->GetSize(&size);
    return size;
  }
};

TEST_F(VideoPreviewTest, MessageUnitsWrapIntoLinesOfTheOwnersWidthAndKeepTheirIds) {
  // An unknown container type is refused, and the row can still be given a valid one afterwards.
  EXPECT_EQ(row->SetContainerType(3), E_FAIL);
  ASSERT_EQ(row->SetContainerType(EPREVIEWUNIT_MSG), S_OK);
  const SIZE before = Size();
  for (auto title : {u"one", u"two", u"three"}) EXPECT_EQ(row->AddVideoInfo(Parsed(title, u"").get()), S_OK);
  EXPECT_EQ(Size().cx, before.cx);  // no room given yet: the size stays
  EXPECT_EQ(row->AddVideoInfo(nullptr), E_FAIL);
  auto unit = UnitAt(0);
  ASSERT_TRUE(unit);
  SIZE unit_size{};
  unit->GetSize(&unit_size);
  EXPECT_EQ(unit_size.cx, 84);
  EXPECT_EQ(unit_size.cy, 64);
  RECT margin{};
  unit->GetMargin(&margin);
  // The room one unit takes in a line: its 84 plus both side margins.
  const LONG cell = 84 + margin.left + margin.right;
  row->SetContainerRect(0, 0, 200 + margin.left, 100);
  // Two cells fit into the width and a third does not, so three units make two lines. The row
  // becomes as wide as its full line, not as wide as the room it was given.
  EXPECT_EQ(Size().cx, 2 * cell);
  EXPECT_EQ(Size().cy, 2 * (64 + margin.top + margin.bottom));
  // The same width with another height stores nothing.
  row->SetContainerRect(0, 0, 200 + margin.left, 300);
  EXPECT_EQ(Size().cx, 2 * cell);

  DWORD next = 0;
  EXPECT_EQ(row->GetNextUnitId(nullptr), E_INVALIDARG);
  row->GetNextUnitId(&next);
  // The three units got ids 0, 1 and 2.
  EXPECT_EQ(next, 3u);
  ASSERT_EQ(row->RemoveUnitAt(0), S_OK);
  EXPECT_EQ(row->RemoveUnitAt(5), E_FAIL);
  // One event for the one unit removed; the refused index 5 raised nothing.
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].id, kVideoPreviewRemoved);
  EXPECT_EQ(Size().cy, 2 * (64 + margin.top + margin.bottom));  // removing does not shrink
  row->AddVideo(CMVBSTR(u"four"), CMVBSTR(u"Skribres:\\Skrib\\video\\PreviewDefault53X40.png"), CMVBSTR(u""),
                CMVBSTR(u""), CMVBSTR(u""));
  // A title alone is not enough to add a video.
  EXPECT_EQ(row->AddVideo(CMVBSTR(u"none"), CMVBSTR(u""), CMVBSTR(u""), CMVBSTR(u""), CMVBSTR(u"")), E_FAIL);
  EXPECT_TRUE(UnitAt(3, false));  // ids are never reused

  EXPECT_EQ(row->SetViewVideoTip(FALSE), E_FAIL);
  EXPECT_EQ(row->SetViewVideoTip(TRUE), S_OK);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_video_preview_rows").isEmpty());

  // A click names the unit by its present index.
  raised.clear();
  ASSERT_TRUE(ui::Click(UnitAt(2, false).get()));
  ASSERT_TRUE(ui::RightClick(UnitAt(1, false).get()));
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0].id, kVideoPreviewClick);
  // Removing the first unit left ids 1, 2 and 3 at indexes 0, 1 and 2. Id 2, titled three,
  // therefore reports index 1, and id 1 reports index 0.
  EXPECT_EQ(raised[0].record->Value(kUnitIndex), 1u);
  EXPECT_EQ(raised[0].record->Value(VideoUnitKey::kTitle), u"three");
  EXPECT_EQ(raised[1].id, kVideoPreviewRightClick);
  EXPECT_EQ(raised[1].record->Value(kUnitIndex), 0u);
  row->RemoveAllUnits();
  // Starts as TRUE, so the call itself must write FALSE for the check to pass.
  BOOL has = TRUE;
  row->HasUnits(&has);
  EXPECT_FALSE(has);
  EXPECT_EQ(raised.size(), 2u);  // removing all raises nothing
  EXPECT_EQ(row->SetViewVideoTip(FALSE), E_FAIL);
}

TEST_F(VideoPreviewTest, AUnitShowsTheDownloadedPictureWithAPlayIconAndItsCloseButtonAnimates) {
  const std::u16string picture = PublishPicture(world, MakePicture(80, 60, kCxFormatJpg, 0xCC6633));
  ASSERT_EQ(row->SetContainerType(EPREVIEWUNIT_UPLOAD), S_OK);
  row->SetContainerRect(0, 0, 380, 60);
  row->AddVideoInfo(Parsed(u"clip", picture).get());
  // Nothing serves this picture, so this unit is the one that has to keep its default.
  row->AddVideoInfo(Parsed(u"broken", u"http://127.0.0.1:1/none.jpg").get());
  auto unit = UnitAt(0);
  ASSERT_TRUE(unit);
  // The default picture shows until the download comes (a turn of the loop may already bring it from the local
  // server); then the picture and the icon.
  CMVBSTR path;
  unit->GetMiniPicPath(&path);
  EXPECT_NE(std::u16string(path.Str()).find(u"PreviewDefault53X40"), std::u16string::npos);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  auto play = ui::Find(unit.get(), u"PlayIcon");
  // Asks for the path again on every turn, into a fresh string, until it no longer names the
  // default picture.
  ASSERT_TRUE(world.RunUntil([&] {
    CMVBSTR now;
    unit->GetMiniPicPath(&now);
    return std::u16string(now.Str()).find(u"PreviewDefault") == std::u16string::npos;
  }));
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(play.get()));
  unit->HidePlayIcon(TRUE);
  EXPECT_FALSE(ui::IsShown(play.get()));
  unit->HidePlayIcon(FALSE);
  // The play icon also gives way while a download is shown, even though it was just allowed again.
  unit->ShowDownloading(TRUE);
  EXPECT_FALSE(ui::IsShown(play.get()));
  unit->ShowDownloading(FALSE);
  ComPtr<IMVData> video;
  ASSERT_EQ(unit->GetVideoInfo(video.Put()), S_OK);
  EXPECT_EQ(video->Value(ParsedVideoKey::kTitle), u"clip");

  // Entering the close button plays its five pictures, 50 ms apart; leaving shows the first.
  auto close = ui::Find(unit.get(), u"DeleteIcon");
  // The close button appears when the pointer is over the unit, so the unit must be hovered before
  // the button can be.
  ASSERT_TRUE(ui::Hover(unit.get()));
  EXPECT_TRUE(ui::IsShown(close.get()));
  ASSERT_TRUE(ui::Hover(close.get()));
  // Going from the first picture to the fifth takes 4 steps of 50 ms, 200 ms in all. After 400 ms
  // the play is over and has stopped on the last picture.
  world.Advance(std::chrono::milliseconds(400));
  std::u16string image;
  QueryAs<ILWImageStatic>(close.get())->GetImage(&image);
  EXPECT_TRUE(image.ends_with(u"image_close_5.png")) << std::string(image.begin(), image.end());
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_video_preview_upload").isEmpty());
  ASSERT_TRUE(ui::Click(close.get()));
  ASSERT_FALSE(raised.empty());
  EXPECT_EQ(raised.back().id, kVideoPreviewRemoved);
  // The removal event still carries the data of the unit that is gone.
  EXPECT_EQ(raised.back().record->Value(VideoUnitKey::kMiniPicUrl), picture);
  DWORD count = 0;
  row->GetUnitCount(&count);
  EXPECT_EQ(count, 1u);
  // The broken picture keeps the default.
  world.RunUntil([] { return false; });
  CMVBSTR kept;
  // Position 0 is now the unit with the broken picture, because the first one was removed.
  UnitAt(0)->GetMiniPicPath(&kept);
  EXPECT_NE(std::u16string(kept.Str()).find(u"PreviewDefault53X40"), std::u16string::npos);

  unit.Reset();
  // A unit accepts null, which empties it, so GetVideoInfo then fails. AddVideoInfo on the row
  // refuses null instead.
  EXPECT_EQ(UnitAt(0)->SetVideoInfo(nullptr), S_OK);
  ComPtr<IMVData> none;
  EXPECT_EQ(UnitAt(0)->GetVideoInfo(none.Put()), E_FAIL);
}

TEST(VideoAttachmentsTest, AnInputWindowTakesOneVideoAndHandsItBackForTheMessage) {
  support::TestWorld world;
  ui::EnsureApp();
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 460, 260}, kWindowNormal), S_OK);
  ComPtr<ISkribVideoAttachments> videos;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribVideoAttachments, ISkribVideoAttachments::kIid, videos.PutVoid()), S_OK);
  // Called by hand here, with the plain window as parent, before anything is added.
  ASSERT_EQ(videos->OnCreate(window.get(), nullptr), S_OK);
  auto told = com::Make<CCallbackRecorder>();
  videos->SetCallback(told.get());
  ComPtr<IMVData> clip = Util::Data::CreateMVData();
  clip->Set(ParsedVideoKey::kTitle, std::u16string(u"clip"));
  EXPECT_EQ(videos->AddVideo(clip.get()), S_OK);
  // One video fills the holder, so the second is refused, even though it is the same object.
  EXPECT_EQ(videos->AddVideo(clip.get()), E_FAIL);
  BOOL full = FALSE;
  videos->IsFull(&full);
  EXPECT_TRUE(full);
  ComPtr<IMVArray> list;
  ASSERT_EQ(videos->GetVideos(list.Put()), S_OK);
  ASSERT_EQ(list->GetCount(), 1u);
  ComPtr<IMVData> first;
  list->GetAt(0, &first);
  // The record comes back as the same object, not a copy.
  EXPECT_EQ(first.get(), clip.get());
  videos->Clear();
  // Adding the first video reports full and Clear reports empty. The refused second video and the
  // reading of the list report nothing.
  ASSERT_EQ(told->calls.size(), 2u);
  EXPECT_EQ(told->calls[0].data->Value(kPicCountResult), kPicCountFull);
  EXPECT_EQ(told->calls[1].data->Value(kPicCountResult), kPicCountEmpty);
  window->CloseWindow(FALSE);
}

}  // namespace
