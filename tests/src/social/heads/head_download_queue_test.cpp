// The head downloads against a downloader that the test completes by hand: two at
// a time in uin and size order, a key queued again with another address, and
// answers that must leave nothing in the head folders.

#include <fstream>
#include <map>

#include "head_fixture.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/downloader.h"
#include "server/handlers/head_pictures.h"
#include "social/api/custom_head_files.h"

namespace social_test {
namespace {

constexpr WORD kProfiles = 0x164;
constexpr WORD kFetch = 0xf803;

// Stands in for the host's downloader and never downloads by itself. It notes what was created and
// started, and a test ends each task with Complete, which makes the order of events exact.
class CHandDownloader final : public com::Object<IMVDownloader> {
 public:
  HRESULT CreateTask(BSTR url, DWORD, DWORD, DWORD* task) override {
    *task = next_++;
    urls[*task] = std::u16string(url, SysStringLen(url));
    return S_OK;
  }
  HRESULT GetTaskValue(DWORD, BSTR, BSTR* value) override {
    *value = SysAllocString(errorno.c_str());
    return S_OK;
  }
  HRESULT SetSink(IMVDownloadSink* sink) override {
    sink_ = sink;
    return S_OK;
  }
  HRESULT StartTask(DWORD task) override {
    started.push_back(task);
    return S_OK;
  }
  HRESULT CancelTask(DWORD) override { return S_OK; }

  /// Ends `task` with a file of `bytes` (error 0) or with `error`.
  void Complete(DWORD task, const std::vector<BYTE>& bytes, DWORD error = 0) {
    // Each task ends in a file of its own, so task 3 writes dl3. The single character is a digit
    // for tasks 1 to 9.
    const std::u16string path = u"GlobalSysTemp:dl" + std::u16string(1, char16_t(u'0' + task));
    // The stream is closed at the end of this block, so the whole file is on disk before the sink
    // is told about it.
    if (error == 0) {
      const std::filesystem::path file(FS::ConvertToPureFile(path.c_str()));
      std::filesystem::create_directories(file.parent_path());
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    BOOL handled = FALSE;
    CMVBSTR url(urls[task]), file(error == 0 ? path : u"");
    // The temporary pointer keeps the sink alive during the call, even if the sink is replaced
    // from inside it. New downloads may be started before this returns.
    ComPtr<IMVDownloadSink>(sink_)->OnDownloadComplete(task, url, file, error, &handled);
    last_path = path;
  }

  std::map<DWORD, std::u16string> urls;
  std::vector<DWORD> started;
  std::u16string errorno = u"0";
  std::u16string last_path;

 private:
  DWORD next_ = 1;
  ComPtr<IMVDownloadSink> sink_;
};

class HeadDownloadQueueTest : public SocialTest {
 protected:
  // The setup function runs inside the base constructor, when the members of this class do not
  // exist yet. The downloader is therefore kept in a static until the member can take it over.
  static inline ComPtr<CHandDownloader> downloader_;
  HeadDownloadQueueTest()
      : SocialTest([](zimo::CHostCore& core) {
          downloader_ = com::Make<CHandDownloader>();
          // The factory holds a reference of its own and hands out the same object each time, so
          // the manager and the test share one downloader.
          core.AddHostClass(IMVDownloader::kIid,
                            [d = downloader_](REFIID iid, void** out) { return d->QueryInterface(iid, out); });
        }),
        downloader(downloader_) {}
  // The static would otherwise carry this test's downloader, and the sink it holds, beyond the
  // test.
  ~HeadDownloadQueueTest() override { downloader_.Reset(); }

  ComPtr<CHandDownloader> downloader;
  ComPtr<ISkribCustomHeadMgr> mgr = world.Service<ISkribCustomHeadMgr>();
  ComPtr<CHeadHeard> heard = com::Make<CHeadHeard>();

  // Replaces an existing profile row, so calling it again for the same uin gives that user a new
  // head URL.
  void GiveHeadUrl(DWORD uin, const QString& url) {
    AddAccounts(uin, 1);
    ExecText("INSERT OR REPLACE INTO profiles (uin, head_url) VALUES (?1, ?2)", uin, url);
  }
  // Counts all tasks started since the test began, not just the new ones.
  bool Asked(int n) {
    return world.RunUntil([&] { return downloader->started.size() >= static_cast<std::size_t>(n); });
  }
};

TEST_F(HeadDownloadQueueTest, TwoRunAtATimeAndEachCompletionStartsTheNextSmallestKey) {
  for (DWORD uin : {40003u, 40001u, 40002u}) GiveHeadUrl(uin, QStringLiteral("http://h/head/%1").arg(uin));
  // Size set 0x06 is 0x02 and 0x04, so three users make six heads. The uins are given out of order
  // to show that the queue sorts them.
  ASSERT_EQ(mgr->UpdateListCustomHead(UinList({40003, 40001, 40002}).get(), 0x06, nullptr), S_OK);
  ASSERT_TRUE(Asked(2));
  world.Settle();
  ASSERT_EQ(downloader->started.size(), 2u) << "six heads wait, two run";
  EXPECT_EQ(downloader->urls[downloader->started[0]], u"http://h/head/40001/40");
  // The same user's next size comes before the next user: the queue goes by uin first and then by
  // size.
  EXPECT_EQ(downloader->urls[downloader->started[1]], u"http://h/head/40001/50");
  // Completing a task frees its place, and the next download starts before this call returns, so
  // no waiting is needed below.
  downloader->Complete(downloader->started[0], PngBytes());
  ASSERT_EQ(downloader->started.size(), 3u);
  EXPECT_EQ(downloader->urls[downloader->started[2]], u"http://h/head/40002/40");
  ASSERT_EQ(heard->updates.size(), 1u);
  EXPECT_EQ(heard->updates[0].uin, 40001u);
  EXPECT_TRUE(FS::IsFileExist(FindCustomHeadFile(u"http://h/head/40001", 0x02).c_str()));
  EXPECT_FALSE(FS::IsFileExist(downloader->last_path.c_str())) << "the downloaded file goes";
  // A failed download still tells the listeners, so that they stop waiting.
  downloader->Complete(downloader->started[1], {}, 7);
  EXPECT_EQ(heard->updates.size(), 2u);
  EXPECT_EQ(downloader->started.size(), 4u);
}

TEST_F(HeadDownloadQueueTest, AKeyQueuedAgainWithAnotherUrlDropsTheOldPictureAndFetchesTheNewOne) {
  GiveHeadUrl(40001, QStringLiteral("http://h/old/40001"));
  ASSERT_EQ(mgr->ForceUpdateCustomHead(40001, 0x02), S_OK);
  ASSERT_TRUE(Asked(1));
  // The first download is still running with the old address when the profile changes, so the same
  // uin and size are queued a second time.
  GiveHeadUrl(40001, QStringLiteral("http://h/new/40001"));
  ASSERT_EQ(mgr->ForceUpdateCustomHead(40001, 0x02), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Sent(kProfiles, kFetch) == 2; }));
  world.Settle();
  // The old download ends well, but its address is no longer the wanted one. The picture is
  // dropped without a notice, and only then does the new download start.
  downloader->Complete(downloader->started[0], PngBytes());
  EXPECT_TRUE(heard->updates.empty()) << "the old picture is no head of the new URL";
  EXPECT_EQ(FindCustomHeadFile(u"http://h/new/40001", 0x02), u"");
  EXPECT_FALSE(FS::IsFileExist(downloader->last_path.c_str()));
  ASSERT_EQ(downloader->started.size(), 2u);
  EXPECT_EQ(downloader->urls[downloader->started[1]], u"http://h/new/40001/40");
  downloader->Complete(downloader->started[1], PngBytes());
  EXPECT_EQ(heard->updates.size(), 1u);
  EXPECT_NE(FindCustomHeadFile(u"http://h/new/40001", 0x02), u"");
}

// Both cases deliver a proper picture, so only the name in the first and the server's error value
// in the second can be the reason that nothing is stored.
TEST_F(HeadDownloadQueueTest, NamesLeavingTheFolderAndEmptyServerAnswersStoreNothing) {
  struct Case {
    const char* url;
    const char16_t* errorno;
  };
  DWORD uin = 40001;
  for (const Case& c : {Case{"http://h/../../escape", u"0"}, Case{"http://h/fine", u"-11113"}}) {
    GiveHeadUrl(uin, QString::fromUtf8(c.url));
    downloader->errorno = c.errorno;
    ASSERT_EQ(mgr->ForceUpdateCustomHead(uin, 0x02), S_OK);
    // Counted after the call, as the list runs on over both cases. This relies on the download
    // starting later and not inside ForceUpdateCustomHead.
    const std::size_t n = downloader->started.size() + 1;
    ASSERT_TRUE(Asked(static_cast<int>(n)));
    downloader->Complete(downloader->started.back(), PngBytes());
    EXPECT_TRUE(heard->updates.empty()) << c.url;
    EXPECT_FALSE(FS::IsFileExist(downloader->last_path.c_str())) << c.url;
    // A fresh user for each case, so nothing held for the earlier one can play a part.
    ++uin;
  }
  // With the size added, the first address would give the name ../../escape2. Its possible target
  // is checked by the host's path and by the real one on disk.
  EXPECT_FALSE(FS::IsFileExist(u"UserDataRoot:escape2"));
  EXPECT_FALSE(std::filesystem::exists(world.profile() / "users" / "escape2"));
}

}  // namespace
}  // namespace social_test
