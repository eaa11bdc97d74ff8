// Custom heads end to end: head URLs once per login, downloads from the server's
// file port into the two folders, and what a bad download leaves behind.

#include <algorithm>

#include "head_fixture.h"
#include "platform/os/file_ops.h"
#include "server/handlers/head_pictures.h"
#include "social/api/custom_head_files.h"

namespace social_test {
namespace {

constexpr WORD kProfiles = 0x164;
constexpr WORD kFetch = 0xf803;
constexpr DWORD kUser = 30001;
// The sizes are single bits that can be combined: 0x02, 0x04 and 0x08 together make 0x0E.
constexpr BYTE kThreeSizes = 0x0E;

class CustomHeadTest : public SocialTest {
 protected:
  ComPtr<ISkribCustomHeadMgr> mgr = world.Service<ISkribCustomHeadMgr>();
  ComPtr<CHeadHeard> heard = com::Make<CHeadHeard>();

  // Stores the bytes under the given type without looking at them, so a test can offer something
  // that is no picture under a picture's type. Returns the address at which the server offers the
  // head.
  QString GivePicture(DWORD uin, const std::vector<BYTE>& bytes, const QString& type = QStringLiteral("image/png")) {
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    EXPECT_TRUE(server::StoreHeadPicture(world.server().db(), uin, data, type));
    return server::HeadUrl(world.server().http_port(), uin);
  }
  // Waits for at least n updates. A test that wants exactly n has to let the world settle and then
  // check the count.
  bool Updates(std::size_t n) {
    return world.RunUntil([&] { return heard->updates.size() >= n; });
  }
};

TEST_F(CustomHeadTest, ThreeSizesAreDownloadedIntoThePersistentFolderAndARepeatIsServedFromTheStore) {
  AddAccounts(kUser, 1);
  const QString url = GivePicture(kUser, PngBytes());
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->UpdateListCustomHead(UinList({kUser}).get(), kThreeSizes, nullptr), S_OK);
  ASSERT_TRUE(Updates(3));
  // Lets a surplus fourth notice arrive, so that the exact count below means something.
  world.Settle();
  ASSERT_EQ(heard->updates.size(), 3u);
  std::vector<BYTE> sizes;
  for (const auto& e : heard->updates) sizes.push_back(e.size);
  std::sort(sizes.begin(), sizes.end());  // two run at once: they may end in either order
  EXPECT_EQ(sizes, (std::vector<BYTE>{0x02, 0x04, 0x08}));
  const std::u16string head = url.toStdU16String();
  for (BYTE size : {BYTE{0x02}, BYTE{0x04}, BYTE{0x08}}) {
    const std::u16string file = FindCustomHeadFile(head, size);
    EXPECT_EQ(file, GetCustomHeadFolder(FALSE) + BuildCustomHeadFileName(head, size));
    EXPECT_TRUE(FS::IsFileExist(file.c_str()));
  }
  // The three sizes share one look-up of the head URL.
  EXPECT_EQ(Sent(kProfiles, kFetch), 1);

  heard->updates.clear();
  // S_FALSE says that nothing had to be fetched. The listeners are still told once for each size,
  // inside the call.
  EXPECT_EQ(mgr->UpdateListCustomHead(UinList({kUser}).get(), kThreeSizes, nullptr), S_FALSE);
  EXPECT_EQ(heard->updates.size(), 3u) << "the files are there: told at once";
  world.Settle();
  EXPECT_EQ(Sent(kProfiles, kFetch), 1) << "one URL request per user and login";
  // A forced update ignores the rule of one URL request per login, so a second request goes out
  // although the file is there.
  EXPECT_EQ(mgr->ForceUpdateCustomHead(kUser, 0x02), S_OK);
  EXPECT_TRUE(world.RunUntil([&] { return Sent(kProfiles, kFetch) == 2; }));
}

TEST_F(CustomHeadTest, ALookUpWithoutStoringGoesToTheTemporaryFolderAndAUserWithoutHeadIsToldEmpty) {
  AddAccounts(kUser, 2);
  const QString url = GivePicture(kUser, PngBytes());
  // The first user is listed twice but is looked up and told once, which is why two results are
  // expected for three uins.
  ASSERT_EQ(mgr->FetchListCustomHead(UinList({kUser, kUser + 1, kUser}).get(), 0x02), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return heard->fetches.size() >= 2; }));
  world.Settle();
  ASSERT_EQ(heard->fetches.size(), 2u);
  // The two kinds of call report separately: a look-up without storing must not look like an
  // update to the listeners.
  EXPECT_TRUE(heard->updates.empty());
  for (const auto& e : heard->fetches) {
    // The two results may come in either order, so each is recognised by its uin.
    if (e.uin == kUser) {
      EXPECT_EQ(e.path, GetCustomHeadFolder(TRUE) + BuildCustomHeadFileName(url.toStdU16String(), 0x02));
      EXPECT_TRUE(FS::IsFileExist(e.path.c_str()));
    } else {
      EXPECT_EQ(e.path, u"") << "no head URL";
    }
  }
  // An empty list is nothing to do, a list with only uin 0 is a failure, and no list at all is an
  // invalid argument.
  EXPECT_EQ(mgr->FetchListCustomHead(Util::Data::CreateMVArray().get(), 0x02), S_FALSE);
  EXPECT_EQ(mgr->UpdateListCustomHead(UinList({0}).get(), 0x02, nullptr), E_FAIL);
  EXPECT_EQ(mgr->UpdateListCustomHead(nullptr, 0x02, nullptr), E_INVALIDARG);
}

TEST_F(CustomHeadTest, ADownloadThatIsNoPictureStoresNothingAndTellsNobody) {
  AddAccounts(kUser, 1);
  // GivePicture labels these bytes image/png by default, so the declared type gives no hint that
  // they are no picture.
  const std::vector<BYTE> text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
  const QString url = GivePicture(kUser, text);
  ASSERT_EQ(mgr->UpdateListCustomHead(UinList({kUser}).get(), 0x02, nullptr), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Sent(kProfiles, kFetch) == 1; }));
  // No notice will come that could be waited for. Once the URL has been asked, twenty steps of 50
  // ms give the download one second to end.
  for (int i = 0; i < 20; ++i) world.Advance(std::chrono::milliseconds(50));
  EXPECT_TRUE(heard->updates.empty());
  EXPECT_EQ(FindCustomHeadFile(url.toStdU16String(), 0x02), u"");
}

TEST_F(CustomHeadTest, NinetyFiveUsersArePagedFortyFortyFifteen) {
  AddAccounts(kUser, 95);
  ASSERT_EQ(mgr->UpdateListCustomHead(Uins(kUser, 95).get(), 0x02, nullptr), S_OK);
  // Users without a picture are told as well, so 95 updates arrive although no head was stored
  // here.
  ASSERT_TRUE(Updates(95));
  std::vector<std::size_t> pages;
  for (const ComPtr<IMVData>& r : Requests(kProfiles, kFetch)) {
    ComPtr<IMVArray> uins;
    r->Get(Key<ComPtr<IMVArray>>{u"arrUin"}, &uins);
    pages.push_back(uins->GetCount());
  }
  EXPECT_EQ(pages, (std::vector<std::size_t>{40, 40, 15}));
}

TEST(CustomHeadFilesTest, NamesComeFromTheUrlsPathAndNoNameLeavesTheFolders) {
  EXPECT_EQ(BuildCustomHeadFileName(u"HTTP://A/b/C", 8), u"b/c8");
  // The characters h, t, p, colon and slash are dropped one by one from the front, so the h of
  // host goes too. Changing this would orphan the files already stored.
  EXPECT_EQ(BuildCustomHeadFileName(u"http://host", 2), u"ost2") << "stored names rely on the whole set going";
  EXPECT_EQ(BuildCustomHeadFileName(u"pth://x/y/", 32), u"y/32") << "every leading scheme character goes";
  EXPECT_EQ(MakeCustomHeadDownloadUrl(u"http://a/b", 0x10), u"http://a/b/0");
  // 0x03 has two bits set. An address exists for one size at a time, so the result is empty.
  EXPECT_EQ(MakeCustomHeadDownloadUrl(u"http://a/b", 0x03), u"");
  EXPECT_FALSE(IsUsableHeadFileName(u"../../x2"));
  EXPECT_FALSE(IsUsableHeadFileName(u"a\\..\\b2"));
  // Only a path part that is exactly two dots is refused. A part that merely begins with them is
  // an ordinary name, and the line above shows that backslashes separate parts too.
  EXPECT_TRUE(IsUsableHeadFileName(u"a/..b/c2"));
  EXPECT_EQ(FindCustomHeadFile(u"", 2), u"");
}

}  // namespace
}  // namespace social_test
