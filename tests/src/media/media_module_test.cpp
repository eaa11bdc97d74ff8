#include "media/api/media_module.h"

#include <gtest/gtest.h>

#include "media/api/icon_ctrls.h"
#include "media/api/music_items.h"
#include "media/api/thumbnail_ctrl.h"
#include "media/api/video_thumbnail_ctrl.h"
#include "platform/corekit/mv_log.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/text.h"
#include "platform/services/picture_viewer.h"
#include "src/media/media_fixture.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"

namespace {

using items_test::List;
using items_test::ListSite;
using items_test::Msg;

constexpr DWORD kOther = 10888;

// Rows whose item data asks for the compact form of the media.
class CompactFactory final : public com::Object<ISkribMsgItemFactory> {
 public:
  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    ComPtr<ISkribMsgItemData> data;
    HRESULT hr = CreateMsgItemData(record, EDataFlag_Style2000, data.Put());
    if (SUCCEEDED(hr)) *out = data.Detach();
    return hr;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }
};

class MediaModuleTest : public ::testing::Test {
 protected:
  void Open(LONG width) {
    if (mgr_) Close();
    site_ = com::Make<ListSite>();
    site_->Open(world_, width, 560);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
  }
  void Close() {
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }
  void TearDown() override {
    if (mgr_) Close();
  }
  // A message with `pictures` pictures of 300 x 200 and, optionally, a video.
  ComPtr<IMVData> MediaMsg(UINT64 id, DWORD time, int pictures, bool video) {
    ComPtr<IMVData> msg = Msg(id, time, kOther, u"Ann", {{kRunPlain, u"look at this"}});
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    for (int i = 0; i < pictures; ++i) {
      ComPtr<IMVData> pic = Util::Data::CreateMVData();
      pic->SetAs(u"strPicUrl", urls_.at(i));
      pic->SetAs(u"dwImgWidth", DWORD{300});
      pic->SetAs(u"dwImgHigh", DWORD{200});
      list->Append(pic);
    }
    BYTE content = pictures ? kContentPictures : 0;
    if (pictures) msg->SetAs(u"arrPicUrl", list);
    if (video) {
      ComPtr<IMVData> v = Util::Data::CreateMVData();
      v->SetAs(u"strMiniPicUrl", urls_.at(0));
      v->SetAs(u"strPlayerUrl", std::u16string(u"http://video.example/p"));
      v->SetAs(u"strRealUrl", std::u16string(u"http://video.example/v.mp4"));
      v->SetAs(u"strTitle", std::u16string(u"clip"));
      ComPtr<IMVArray> videos = Util::Data::CreateMVArray();
      videos->Append(v);
      msg->SetAs(u"arrVideoUrl", videos);
      content |= kContentVideo;
    }
    msg->Set(MsgInfoKey::kContentType, content);
    return msg;
  }
  static void AddSong(IMVData* msg, const char16_t* singer) {
    ComPtr<IMVData> music = Util::Data::CreateMVData();
    music->Set(MusicRecord::kId, DWORD{5});
    music->Set(MusicRecord::kSourceId, DWORD{1});
    music->Set(MusicRecord::kUrl, std::u16string(u"http://m.example/a.mp3"));
    music->Set(MusicRecord::kName, std::u16string(u"Evening Hymn"));
    music->Set(MusicRecord::kAuthor, std::u16string(singer));
    ComPtr<IMVArray> musics = Util::Data::CreateMVArray();
    musics->Append(music);
    msg->SetAs(u"arrMusicUrl", musics);
    msg->Set(MsgInfoKey::kContentType, BYTE(msg->Value(MsgInfoKey::kContentType) | kContentMusic));
  }
  ComPtr<ISkribMsgItemCtrl> Load(ComPtr<IMVData> msg) {
    int above = 0;
    std::set<UINT64> ids;
    EXPECT_EQ(mgr_->UpdateItems(kUpdatingTop, List({msg}).get(), 0, 99, &above, &ids), S_OK);
    site_->Sort();
    ui::Idle();
    return items_test::RowAt<ISkribMsgItemCtrl>(*site_, msg->Value(MsgInfoKey::kTime));
  }
  static RECT ModuleRect(IUnknown* row, DWORD id) {
    ComPtr<IMsgItemModule> module;
    RECT r{};
    if (SUCCEEDED(QueryAs<IMsgItemModuleOwner>(row)->QueryModule(id, module.Put())) && module) module->GetRect(&r);
    return r;
  }
  // A row 320 wide whose message holds one song by `singer`, and the song's line.
  ComPtr<ISkribMsgItemCtrl> SongRow(const char16_t* singer, ComPtr<ISkribMusicItemCtrl>* line) {
    Open(320);
    ComPtr<IMVData> msg = MediaMsg(1, 100, 0, false);
    AddSong(msg.get(), singer);
    ComPtr<ISkribMsgItemCtrl> row = Load(msg);
    if (row) *line = QueryAs<ISkribMusicItemCtrl>(ui::Find(row.get(), u"MediaMusic").get());
    return row;
  }
  static RECT Pos(IUnknown* row, const char16_t* name) {
    RECT r{};
    if (auto e = ui::Find(row, name)) QueryAs<ILWFrame>(e.get())->GetWindowPos(&r);
    return r;
  }

  support::TestWorld world_;
  ComPtr<ListSite> site_;
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
  std::vector<std::u16string> urls_;
};

TEST_F(MediaModuleTest, APictureAndAVideoShareALineWhenThereIsRoom) {
  for (int i = 0; i < 3; ++i)
    urls_.push_back(
        media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg, 0x224466 * (i + 1))));
  // How much narrower than the list the text runs.
  Open(400);
  const RECT text = ModuleRect(Load(MediaMsg(1, 100, 1, true)).get(), kModText);
  const LONG inset = 400 - (text.right - text.left);
  for (LONG block : {300, 246}) {
    Open(block + inset);
    auto row = Load(MediaMsg(2, 200, 1, true));
    ASSERT_TRUE(row);
    const RECT t = ModuleRect(row.get(), kModText);
    ASSERT_EQ(t.right - t.left, block);
    const RECT pic = Pos(row.get(), u"MediaPicture"), video = Pos(row.get(), u"MediaVideo");
    EXPECT_EQ(pic.right - pic.left, 124);
    EXPECT_EQ(pic.bottom - pic.top, 84);
    EXPECT_EQ(video.right - video.left, kVideoThumbWidth);
    EXPECT_EQ(video.bottom - video.top, kVideoThumbHeight);
    if (block == 300) {
      EXPECT_EQ(video.top, t.bottom + kMediaGap);
      EXPECT_EQ(pic.top, video.top + 8);  // both stand on the line's bottom
      EXPECT_EQ(video.left, pic.right + 1);
      EXPECT_EQ(ModuleRect(row.get(), kModMedia).bottom, t.bottom + 92 + kMediaGap);
      EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_block_one_line").isEmpty());
    } else {
      EXPECT_EQ(pic.top, t.bottom + kMediaGap);
      EXPECT_EQ(video.top, pic.bottom + kMediaGap);
      EXPECT_EQ(video.left, pic.left);
      EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_block_stacked").isEmpty());
    }
  }
}

// The song's line comes the gap under the pictures' line, and the block ends with it: nothing is added under the
// last line.
TEST_F(MediaModuleTest, ABlockWithAPictureAVideoAndASongEndsWithTheSongsLine) {
  urls_.push_back(media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg, 0x224466)));
  Open(400);
  ComPtr<IMVData> msg = MediaMsg(1, 100, 1, true);
  AddSong(msg.get(), u"Anne");
  auto row = Load(msg);
  ASSERT_TRUE(row);
  const RECT text = ModuleRect(row.get(), kModText), media = ModuleRect(row.get(), kModMedia);
  const RECT video = Pos(row.get(), u"MediaVideo"), song = Pos(row.get(), u"MediaMusic");
  ASSERT_EQ(video.top, text.bottom + kMediaGap) << "the picture and the video share a line";
  EXPECT_EQ(song.top, video.bottom + kMediaGap);
  EXPECT_EQ(song.bottom - song.top, 20);
  EXPECT_EQ(media.top, text.bottom);
  EXPECT_EQ(media.bottom, song.bottom);
  EXPECT_EQ(media.bottom - media.top, kMediaGap + 92 + kMediaGap + 20);
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_block_with_song").isEmpty());
}

#ifndef NDEBUG
// A song that starts playing while its page is hidden shows its singer once the page shows, and the line reads no
// size the hidden page never gave it.
TEST_F(MediaModuleTest, ASongThatPlaysWhileItsPageIsHiddenShowsItsSingerOnceItShows) {
  ComPtr<ISkribMusicItemCtrl> line;
  ComPtr<ISkribMsgItemCtrl> row = SongRow(u"Choir", &line);
  ASSERT_TRUE(row && line);
  site_->view->SetHidden(TRUE);
  ui::Idle();
  static int hidden_reads = 0;
  hidden_reads = 0;
  Util::Log::SetWatcher(
      [](void*, const MVLogRecord&, std::u16string_view tag, std::u16string_view) {
        if (tag == Util::Log::kTagHiddenSize) ++hidden_reads;
      },
      nullptr);
  line->SetPlayState(SkribMusic::EPlaying);
  Util::Log::SetWatcher(nullptr, nullptr);
  EXPECT_EQ(hidden_reads, 0);
  site_->view->SetHidden(FALSE);
  ui::Idle();
  auto singer = ui::Find(row.get(), u"MusicAthor");
  ASSERT_TRUE(ui::IsShown(singer.get()));
  const RECT shown = Pos(row.get(), u"MusicAthor");
  EXPECT_GT(shown.right - shown.left, 0) << "the singer beside the name";
}
#endif

// A song's line keeps to the row: a singer longer than the room left beside the name ends in an ellipsis at the
// row's edge rather than cut off there.
TEST_F(MediaModuleTest, ASongsSingerLongerThanTheRowEndsInAnEllipsisAtTheRowsEdge) {
  ComPtr<ISkribMusicItemCtrl> line;
  ComPtr<ISkribMsgItemCtrl> row = SongRow(u"The St. Anne Choir and the Chamber Orchestra of the Old Town", &line);
  ASSERT_TRUE(row && line);
  line->SetPlayState(SkribMusic::EPlaying);  // a playing song shows its singer
  ui::Idle();
  auto singer = ui::Find(row.get(), u"MusicAthor");
  ASSERT_TRUE(ui::IsShown(singer.get()));
  const RECT at = Pos(row.get(), u"MediaMusic"), shown = Pos(row.get(), u"MusicAthor");
  EXPECT_LE(at.left + shown.right, ModuleRect(row.get(), kModText).right) << "within the row's text column";
  SIZE whole{};
  QueryAs<ILWCalcSize>(line.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &whole);
  ASSERT_GT(whole.cx, at.right - at.left) << "the name and singer need more room than the row has";
  EXPECT_GT(shown.right - shown.left, 0) << "the singer takes what the name leaves";
  DWORD flags = 0;
  QueryAs<ILWStatic>(singer.get())->GetTextFlags(&flags);
  EXPECT_TRUE(flags & kTextEndEllipsis) << "so its end gives way to an ellipsis";
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_music_singer").isEmpty());
}

TEST_F(MediaModuleTest, AQuotedMessageThatWasDeletedOrRemovedShowsItsNoteWithoutItsPicturesOrVideo) {
  urls_.push_back(media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg, 0x336699)));
  Open(400);
  struct Case {
    BYTE status;
    bool media;
  };
  DWORD time = 100;
  for (const Case c : {Case{0, true}, Case{2, true}, Case{1, false}, Case{3, false}, Case{4, false}}) {
    ComPtr<IMVData> origin = MediaMsg(time, time, 1, true);
    origin->Set(MsgInfoKey::kStatus, c.status);
    auto row = Load(items_test::Rebroadcast(time + 1, time + 1, 20002, u"Rex", {{kRunPlain, u"see"}}, origin.get()));
    ASSERT_TRUE(row) << int(c.status);
    EXPECT_EQ(ui::IsShown(ui::Find(row.get(), u"MediaPicture").get()), c.media) << int(c.status);
    EXPECT_EQ(ui::IsShown(ui::Find(row.get(), u"MediaVideo").get()), c.media) << int(c.status);
    const RECT media = ModuleRect(row.get(), kModOriginMedia);
    EXPECT_EQ(media.bottom > media.top, c.media) << int(c.status);
    if (c.status == 3) {
      EXPECT_FALSE(ui::Screenshot(site_->window.get(), "media_deleted_quote").isEmpty());
    }
    ASSERT_EQ(mgr_->RemoveItem(time + 1, nullptr), S_OK);
    time += 10;
  }
}

TEST_F(MediaModuleTest, TheButtonsStepThroughThePictures) {
  for (int i = 0; i < 3; ++i)
    urls_.push_back(
        media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg, 0x113355 * (i + 1))));
  Open(360);
  auto row = Load(MediaMsg(3, 300, 3, false));
  auto picture = ui::Find(row.get(), u"MediaPicture").As<ISKThumbnailCtrl>();
  ASSERT_TRUE(picture);
  auto left = ui::Find(picture.get(), u"left_button").As<ILWButton>();
  auto right = ui::Find(picture.get(), u"right_button").As<ILWButton>();
  auto enabled = [](ILWButton* b) {
    BOOL on = FALSE;
    b->IsEnabled(&on);
    return on != FALSE;
  };
  EXPECT_FALSE(enabled(left.get()));
  EXPECT_TRUE(enabled(right.get()));
  for (int step = 1; step <= 2; ++step) {
    ASSERT_TRUE(ui::Hover(picture.get()));
    ASSERT_TRUE(ui::Click(right.get()));
    CMVBSTR url;
    picture->GetImageUrl(&url);
    EXPECT_EQ(url.Str(), urls_[step]);
  }
  EXPECT_FALSE(enabled(right.get()));
  EXPECT_TRUE(enabled(left.get()));
  ASSERT_TRUE(ui::Click(left.get()));
  ASSERT_TRUE(ui::Click(left.get()));
  EXPECT_FALSE(enabled(left.get()));
}

TEST_F(MediaModuleTest, TheCompactFormShowsOneIconAPictureInLinesAndAClickOpensTheLargePictureOnceItIsThere) {
  for (int i = 0; i < 3; ++i)
    urls_.push_back(
        media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg, 0x335577 * (i + 1))));
  Open(300);
  mgr_->SetItemFactory(com::Make<CompactFactory>().get());
  auto row = Load(MediaMsg(4, 400, 3, true));
  ASSERT_TRUE(row);
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"MediaPicture").get())) << "no thumbnail in the compact form";
  // Every icon of the row, in the order of the layout.
  std::vector<RECT> pictures, videos;
  ComPtr<ILWFrame> frame = QueryAs<ILWFrame>(row.get());
  DWORD n = 0;
  frame->GetChildCount(&n);
  std::vector<ComPtr<ISkribImageIconCtrl>> icons;
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> child;
    frame->GetChildAt(i, child.Put());
    RECT r{};
    if (auto icon = child.As<ISkribImageIconCtrl>(); icon && ui::IsShown(icon.get())) {
      icon->GetWindowPos(&r);
      pictures.push_back(r);
      icons.push_back(icon);
    } else if (auto video = child.As<ISkribVideoIconCtrl>(); video && ui::IsShown(video.get())) {
      video->GetWindowPos(&r);
      videos.push_back(r);
    }
  }
  ASSERT_EQ(pictures.size(), 3u);
  ASSERT_EQ(videos.size(), 1u);
  const RECT text = ModuleRect(row.get(), kModText);
  EXPECT_EQ(pictures[0].left, text.left);
  EXPECT_EQ(pictures[0].top, text.bottom + kMediaGap);
  // Lines from the left edge, 2 pixels between icons and 6 between lines; a video a pixel lower.
  std::vector<RECT> all = pictures;
  all.push_back(videos[0]);
  for (size_t i = 1; i < all.size(); ++i) {
    const RECT& before = all[i - 1];
    const RECT& r = all[i];
    const LONG shift = i == all.size() - 1 ? 1 : 0;
    if (r.left == text.left) {
      EXPECT_GE(r.top - shift, before.bottom + kMediaGap - 1) << i;
    } else {
      EXPECT_EQ(r.left, before.right + 2) << i;
      EXPECT_LE(r.right, text.right) << i;
    }
  }
  LONG lowest = 0;
  for (const RECT& r : all) lowest = std::max(lowest, r.bottom);
  EXPECT_EQ(ModuleRect(row.get(), kModMedia).bottom, lowest);
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "media_block_icons").isEmpty());

  // The large picture is not there yet: the icon waits, and the viewer stays closed.
  auto viewer = world_.Service<IHostPictureViewer>();
  ASSERT_TRUE(viewer);
  auto open_file = [&] {
    ComPtr<IHostPictureViewerWindow> window;
    CMVBSTR path;
    return SUCCEEDED(viewer->GetWindow(window.Put())) && window && SUCCEEDED(window->GetShown(&path, nullptr, nullptr))
               ? path.Str()
               : std::u16string();
  };
  auto loading = ui::Find(icons[1].get(), u"IconLoading");
  ASSERT_TRUE(ui::Click(ui::Find(icons[1].get(), u"IconImage").get()));
  EXPECT_TRUE(ui::IsShown(loading.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ui::IsShown(loading.get()); }));
  EXPECT_TRUE(open_file().empty());
  EXPECT_EQ(media_test::PictureGets(world_, urls_[1], u"2000"), 1);
  // The second click opens it from the cache.
  ASSERT_TRUE(ui::Click(ui::Find(icons[1].get(), u"IconImage").get()));
  EXPECT_FALSE(open_file().empty());
  EXPECT_EQ(media_test::PictureGets(world_, urls_[1], u"2000"), 1);
}

TEST_F(MediaModuleTest, ResttingOnACompactVideoIconPreviewsItsPictureUntilThePointerLeavesIt) {
  urls_.push_back(media_test::PublishPicture(world_, media_test::MakePicture(160, 120, kCxFormatJpg, 0x2266AA)));
  Open(300);
  mgr_->SetItemFactory(com::Make<CompactFactory>().get());
  auto row = Load(MediaMsg(6, 600, 0, true));
  ASSERT_TRUE(row);
  auto icon = ui::Find(row.get(), u"MediaVideoIcon");
  ASSERT_TRUE(ui::IsShown(icon.get()));
  EXPECT_FALSE(ui::WindowWith(u"VideoPreviewPicture"));
  ASSERT_TRUE(ui::Hover(ui::Find(icon.get(), u"IconImage").get()));
  ComPtr<ILWWindow> preview = ui::WindowWith(u"VideoPreviewPicture");
  ASSERT_TRUE(preview);
  RECT at{}, under{};
  preview->GetWindowRect(&at);
  QueryAs<ILWFrame>(icon.get())->GetRect(&under);
  EXPECT_EQ(at.left, under.left);
  EXPECT_GT(at.top, under.bottom - 1) << "under the icon";
  // The picture is fetched once and shown when it is there.
  auto picture = ui::Find(preview.get(), u"VideoPreviewPicture").As<ILWImageStatic>();
  ASSERT_TRUE(picture);
  ASSERT_TRUE(world_.RunUntil([&] {
    std::u16string image;
    picture->GetImage(&image);
    return !image.empty();
  }));
  EXPECT_EQ(media_test::PictureGets(world_, urls_[0], u""), 1);
  EXPECT_FALSE(ui::Screenshot(preview.get(), "media_video_icon_preview").isEmpty());

  ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
  world_.Advance(std::chrono::milliseconds(400));
  EXPECT_FALSE(ui::WindowWith(u"VideoPreviewPicture"));
}

}  // namespace
