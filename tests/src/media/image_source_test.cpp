/*
 * Tests the source that supplies the viewer with ids of older picture messages. A request is
 * answered from a buffer when it holds enough; otherwise the source fetches a page from the server
 * and calls back later. The fixture seeds the server's database with twenty messages, and the
 * tests count the 0x1204 commands to tell a buffered answer from a fetched one. Later tests put
 * the viewer on top of the source, and the last one checks the bytes of the request blocks without
 * a server.
 */
#include "media/api/image_source_mgr.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include "data/api/data_center.h"
#include "media/api/image_helper.h"
#include "media/source/cs_0x1204.h"
#include "platform/com/object.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/window.h"
#include "platform/services/picture_viewer.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// The seeded messages have the ids 9000 to 9019, and a higher id means a later time.
constexpr UINT64 kFirstId = 9000;
constexpr DWORD kPictureContent = 0x04;

// Records the answers of the source. has_record keeps a null record apart from a record with an
// empty list, since both leave ids empty.
class CSourceAnswers final : public com::Object<ISKImageSourceCallback> {
 public:
  HRESULT OnImageSource(LONG result, IMVData* record) override {
    std::vector<UINT64> ids;
    ComPtr<IMVArray> array = record ? record->Value(kSourceMsgIds) : nullptr;
    // A missing record gives a null array, and the test on it ends the loop before GetCount is
    // called.
    for (DWORD i = 0; array && i < array->GetCount(); ++i) {
      UINT64 id = 0;
      array->GetAt(i, &id);
      ids.push_back(id);
    }
    calls.push_back({result, record != nullptr, ids});
    return S_OK;
  }
  struct Call {
    LONG result;
    bool has_record;
    std::vector<UINT64> ids;
  };
  std::vector<Call> calls;
};

// The picture of a message as the server keeps it: its URL, then its details.
QByteArray PictureItem(DWORD width, DWORD height) {
  QByteArray item;
  const QByteArray url = "http://127.0.0.1/mblogpic/abc";
  // Numbers go out with the high byte first: 1000 as four bytes is 0, 0, 3, 232.
  auto u16 = [&](int v) { item.append(char(v >> 8)).append(char(v & 0xFF)); };
  auto u32 = [&](DWORD v) { u16(int(v >> 16)), u16(int(v & 0xFFFF)); };
  u16(url.size());
  item.append(url);
  // The length of the details in bytes: six numbers of 4 bytes and two of 2 make 28. It must
  // change together with the fields below.
  u16(28);
  for (DWORD v : {DWORD{1000}, width, height, DWORD{72}, DWORD{72}, DWORD{0}}) u32(v);
  u16(0), u16(0);
  return item;
}

class ImageSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = world.Create<ISKImageSourceMgr>(CLSID_SKImageSourceMgr);
    ASSERT_TRUE(source);
    server::Database& db = world.server().db();
    // Twenty of the user's messages with a picture, one a minute; one is 12000 high, one is gone.
    for (int i = 0; i < 20; ++i) {
      const UINT64 id = kFirstId + i;
      server::Statement msg = db.Prepare(
          "INSERT INTO messages (id, sender_uin, time, type, content_type, text) VALUES (?1, ?2, ?3, 1, ?4, 'p')");
      // The time grows by 60 with each message, so the order by time and the order by id agree.
      msg.Bind(1, static_cast<int64_t>(id)).Bind(2, zimo::kDefaultUin).Bind(3, 1000 + 60 * i).Bind(4, kPictureContent);
      ASSERT_TRUE(msg.Run());
      server::Statement media =
          db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, 20005, 0, ?2)");
      // Message 9015 gets the height of 12000 that makes it unusable to the source; the others are
      // 400 by 300.
      media.Bind(1, static_cast<int64_t>(id)).Bind(2, PictureItem(400, i == 15 ? 12000 : 300));
      ASSERT_TRUE(media.Run());
    }
  }

  // Both ends are offsets from kFirstId and both are included: Ids(18, 17) gives 9018 and 9017.
  std::vector<UINT64> Ids(int from, int to) {  // newest first
    std::vector<UINT64> out;
    for (int i = from; i >= to; --i) out.push_back(kFirstId + i);
    return out;
  }

  support::TestWorld world;
  ComPtr<ISKImageSourceMgr> source;
  ComPtr<CSourceAnswers> answers = com::Make<CSourceAnswers>();
};

TEST_F(ImageSourceTest, OneRequestFillsTheBufferAndUnusableMessagesAreLeftOut) {
  world.server().db().Exec("DELETE FROM messages WHERE id = 9017");
  EXPECT_EQ(source->GetNextMsg(10, nullptr, 0), E_FAIL);
  // S_FALSE promises an answer later through the callback, whereas S_OK means that the callback
  // has already run when the call returns.
  EXPECT_EQ(source->GetNextMsg(10, answers.get(), kFirstId + 19), S_FALSE);
  ASSERT_TRUE(world.RunUntil([&] { return !answers->calls.empty(); }));
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x1204), 1);
  ASSERT_EQ(answers->calls.size(), 1u);
  EXPECT_EQ(answers->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // 15 ids older than the one shown: 9018 down to 9004, without the gone one and the tall one.
  std::vector<UINT64> want = {9018, 9016, 9014, 9013, 9012, 9011, 9010, 9009, 9008, 9007};
  EXPECT_EQ(answers->calls[0].ids, want);

  // What is left is enough for three, without asking the server again.
  EXPECT_EQ(source->GetNextMsg(3, answers.get(), 9007), S_OK);
  EXPECT_EQ(answers->calls.back().ids, (std::vector<UINT64>{9006, 9005, 9004}));
  world.Settle();
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x1204), 1);
}

TEST_F(ImageSourceTest, APageThatCameBeforeAnyCallerWaitsInTheBuffer) {
  // Names the message to start from and its time, 1000 + 60 * 19, because DoTask has no caller
  // that could supply them.
  source->SetMsgTime(kFirstId + 19, 1000 + 60 * 19);
  EXPECT_EQ(source->DoTask(TRUE), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(0x165, 0x1204) == 1; }));
  world.Settle();
  world.Advance(std::chrono::milliseconds(100));
  // The page has arrived, but nobody asked for ids yet, so nothing is delivered.
  EXPECT_TRUE(answers->calls.empty());
  EXPECT_EQ(source->GetNextMsg(2, answers.get(), kFirstId + 19), S_OK);
  ASSERT_EQ(answers->calls.size(), 1u);
  EXPECT_EQ(answers->calls[0].ids, Ids(18, 17));
}

TEST_F(ImageSourceTest, AnEmptyBufferAnswersTwice) {
  // Makes the server refuse the page request, so the source ends up with nothing to hand out.
  world.server().controls().Add({0x165, 0x1204, server::ControlAction::kRefuse, 1, 1});
  EXPECT_EQ(source->GetNextMsg(5, answers.get(), kFirstId), S_FALSE);
  ASSERT_TRUE(world.RunUntil([&] { return answers->calls.size() >= 2; }));
  // One request is answered two times here: first a failure without a record, then a success with
  // no ids. A caller must cope with both and not treat the first as the end.
  EXPECT_EQ(answers->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(answers->calls[0].has_record);
  EXPECT_EQ(answers->calls[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(answers->calls[1].ids.empty());
}

// The viewer turned to another message while the ids around the first were still on their way.
TEST_F(ImageSourceTest, AfterAClearTheIdsAroundTheMessageShownBeforeAreNotDelivered) {
  EXPECT_EQ(source->GetNextMsg(3, answers.get(), kFirstId + 19), S_FALSE);
  // Drops the waiting caller and the buffer while the first page is still under way. The same
  // callback object is used for both requests, so a late delivery of the first page would show up
  // as a second call.
  EXPECT_EQ(source->ClearMsgPool(), S_OK);
  EXPECT_EQ(source->SetMsgTime(kFirstId + 10, 0), S_OK);
  EXPECT_EQ(source->GetNextMsg(3, answers.get(), kFirstId + 10), S_FALSE);
  ASSERT_TRUE(world.RunUntil([&] { return !answers->calls.empty(); }));
  world.Settle();
  ASSERT_EQ(answers->calls.size(), 1u);
  EXPECT_EQ(answers->calls[0].ids, Ids(9, 7));
  // The dropped request had already gone out, so the server counts both.
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x1204), 2);
  // Without a new request the dropped page asks nothing more.
  EXPECT_EQ(source->GetNextMsg(20, answers.get(), kFirstId + 7), S_FALSE);
  EXPECT_EQ(source->ClearMsgPool(), S_OK);
  world.Settle();
  EXPECT_EQ(answers->calls.size(), 1u);
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x1204), 3);
}

TEST_F(ImageSourceTest, TheViewerPagesThroughTheMessagesAround) {
  ui::EnsureApp();
  ShowImageViewerByMsgId(kFirstId + 19, 0);
  auto window = ui::TopWindow(ILWWindow::kIid);
  ASSERT_TRUE(window);
  auto next = ui::Find(window.get(), u"Older").As<ILWButton>();
  // The button becomes usable once the ids around the message have arrived, so clicking it earlier
  // would do nothing for the test.
  ASSERT_TRUE(world.RunUntil([&] {
    BOOL enabled = FALSE;
    next->IsEnabled(&enabled);
    return enabled != FALSE;
  }));
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x1204), 1);
  // Asks the viewer service for its window on every call, so it reports the current message;
  // without a window it gives 0.
  auto shown = [&] {
    ComPtr<IHostPictureViewerWindow> viewer;
    UINT64 id = 0;
    world.Service<IHostPictureViewer>()->GetWindow(viewer.Put());
    if (viewer) viewer->GetShown(nullptr, &id, nullptr);
    return id;
  };
  ASSERT_TRUE(ui::Click(next.get()));
  EXPECT_EQ(shown(), kFirstId + 18);
  ASSERT_TRUE(ui::Click(next.get()));
  EXPECT_EQ(shown(), kFirstId + 17);
  // Going back to the newer message lands on 9018 again, so paging keeps the ids it has passed.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Newer").get()));
  EXPECT_EQ(shown(), kFirstId + 18);
  // Whose picture, and which of the message's pictures; no message number.
  const std::u16string caption = ui::ShownText(ui::Find(window.get(), u"Caption").get());
  EXPECT_TRUE(caption.ends_with(u": picture 1 of 1")) << QString::fromStdU16String(caption).toStdString();
  EXPECT_EQ(caption.find(u"9018"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_viewer_paging").isEmpty());
}

// A large picture that cannot be had shows the picture that says so, as the plug-in's own windows do, and nothing
// of it can be edited.
TEST_F(ImageSourceTest, TheViewerShowsTheMessagesPictureOnceItsLargeSizeIsDownloadedOrSaysItCannotBeViewed) {
  ui::EnsureApp();
  const std::u16string served =
      media_test::PublishPicture(world, media_test::MakePicture(640, 480, kCxFormatJpg, 0x884422));
  const struct {
    UINT64 msg_id;
    std::u16string url;
    bool had;
    const char* screenshot;
  } pictures_of[] = {
      {kFirstId + 19, served, true, "media_viewer_message_picture"},
      {kFirstId + 18, media_test::FileServer(world) + u"/mblogpic/dddddddddddddddddddddddddddddddd", false,
       "media_viewer_message_cannot_view"},
  };
  auto center = world.Service<IMVDataCenterMgr>();
  ASSERT_TRUE(center);
  auto viewer = world.Service<IHostPictureViewer>();
  for (const auto& c : pictures_of) {
    SCOPED_TRACE(c.screenshot);
    // The message as the plug-in keeps it.
    ComPtr<IMVData> msg = Util::Data::CreateMVData();
    msg->SetAs(u"ddwTweetID", c.msg_id);
    ComPtr<IMVData> picture = Util::Data::CreateMVData();
    picture->SetAs(u"strPicUrl", c.url);
    ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
    pictures->Append(picture);
    msg->SetAs(u"arrPicUrl", pictures);
    // The message must be in the store before the viewer opens, because the viewer is given just
    // the message id and finds the picture's URL through it.
    ASSERT_EQ(center->SetData(kStoreMsg, c.msg_id, msg.get()), S_OK);

    ShowImageViewerByMsgId(c.msg_id, 0);
    ComPtr<IHostPictureViewerWindow> window;
    ASSERT_EQ(viewer->GetWindow(window.Put()), S_OK);
    auto shown = [&] {
      CMVBSTR path;
      window->GetShown(&path, nullptr, nullptr);
      return path.Str();
    };
    EXPECT_TRUE(shown().empty()) << "not cached yet";
    // The path stays empty during the download, and a failed download fills it too, with the stock
    // picture, so this wait ends in both cases.
    ASSERT_TRUE(world.RunUntil([&] { return !shown().empty(); }));
    ComPtr<ILWWindow> shown_in = ui::WindowWith(u"Caption");
    ASSERT_TRUE(shown_in);
    BOOL editable = FALSE;
    QueryAs<ILWFrame>(ui::Find(shown_in.get(), u"Edit").get())->IsEnabled(&editable);
    EXPECT_EQ(editable != FALSE, c.had);
    if (c.had) {
      // One request for the 2000 size, so the viewer fetched the large picture and fetched it
      // once.
      EXPECT_EQ(media_test::PictureGets(world, c.url, u"2000"), 1);
      // A plain file that the window reads itself.
      EXPECT_EQ(QImageReader(QString::fromStdU16String(shown())).size(), QSize(640, 480));
    } else {
      EXPECT_TRUE(shown().ends_with(u"unlook.png")) << QString::fromStdU16String(shown()).toStdString();
    }
    EXPECT_FALSE(ui::Screenshot(shown_in.get(), c.screenshot).isEmpty());
    // Closes the viewer so that the next entry starts with a window that shows no path yet.
    window->Close();
  }
}

TEST(ImageSourceWireTest, ScenarioAndHistoryBlocks) {
  const MVBuffer hall = Cs0x1204::ScenarioBlock(4, 0x01020304);
  // Bytes 4 and 5 hold the length of what follows: 14, made of the bytes 1 and 4, the four bytes
  // of the number and eight zeros.
  EXPECT_EQ(hall, (MVBuffer{0, 1, 0, 4, 0, 14, 1, 4, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
  const MVBuffer home = Cs0x1204::ScenarioBlock(1, 77);
  // Six bytes of head and 16 of content. The comparison below covers the first 14 bytes and leaves
  // the last eight unchecked.
  ASSERT_EQ(home.size(), 6u + 16u);
  EXPECT_EQ(MVBuffer(home.begin(), home.begin() + 14), (MVBuffer{0, 1, 0, 1, 0, 16, 0, 0, 0, 4, 0, 0, 0, 3}));
  ComPtr<IMVArray> history = Util::Data::CreateMVArray();
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(Cs0x1204::kTweetId, UINT64{0x0102030405060708});
  entry->Set(Cs0x1204::kTime, DWORD{0x0A0B0C0D});
  history->Append(entry);
  // The block starts with the number of entries in two bytes; an entry is the id in eight bytes
  // and the time in four, high byte first.
  EXPECT_EQ(Cs0x1204::HistoryBlock(history.get()), (MVBuffer{0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}));
}

}  // namespace
