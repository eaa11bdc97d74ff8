// A user's head as the exports hand it out: the cached file once it is there, the
// default picture while it is not, and the manager asked to fetch it.

#include "core/heads/api/custom_head.h"

#include "core/api/singleton.h"
#include "core/heads/api/default_head.h"
#include "platform/os/file_ops.h"
#include "platform/services/account_store.h"
#include "server/handlers/head_pictures.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/custom_head_files.h"
#include "src/social/heads/head_fixture.h"

namespace social_test {
namespace {

// No record is saved for this user until a test does so, and the tests count further users up from
// it.
constexpr DWORD kUser = 30101;
// The size whose default picture is head40x40.png.
constexpr BYTE kSmall = 0x02;

class CustomHeadExportTest : public SocialTest {
 protected:
  // Puts the picture on the world's server and returns the URL it is served under. The URL depends
  // on the server's port, so the record and the later file lookup must both use this returned
  // string.
  std::u16string GivePicture(DWORD uin) {
    const std::vector<BYTE> png = PngBytes();
    const QByteArray data(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    EXPECT_TRUE(server::StoreHeadPicture(world.server().db(), uin, data, QStringLiteral("image/png")));
    return server::HeadUrl(world.server().http_port(), uin).toStdU16String();
  }
  // A null url saves a record without the URL field; a pointer to an empty string saves the field
  // with nothing in it. The query tells them apart: 0 for the first, 1 for the second.
  void KeepHeadRecord(DWORD uin, const std::u16string* url) {
    auto store = Util::Core::GetSingleton<IHostAccountStore>();
    ASSERT_TRUE(store);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (url) record->Set(ContactKey::kHeadUrl, *url);
    store->SaveRecord(uin, kHeadRecord, record.get());
  }
  ComPtr<CHeadHeard> heard = com::Make<CHeadHeard>();
};

TEST_F(CustomHeadExportTest, AMissingHeadIsFetchedWhileTheDefaultStandsInThenTheFileIsHandedOut) {
  AddAccounts(kUser, 1);
  const std::u16string url = GivePicture(kUser);
  KeepHeadRecord(kUser, &url);
  // A marker value, so that a query answering 0 is seen to leave the path alone rather than clear
  // it.
  CMVStringW path(u"untouched");
  EXPECT_EQ(SKCommon::API::QueryCustomHead(kUser, kSmall, path), 0) << "not downloaded yet";
  EXPECT_EQ(path, u"untouched");
  EXPECT_EQ(SKCommon::API::GetCustomHead(kUser, kSmall, path), 1);
  EXPECT_EQ(path, SKCommon::API::GetDefaultHeadImage(kSmall));
  // The picture arrives after the call has returned, so wait for an update and let the remaining
  // work finish before looking for the file.
  ASSERT_TRUE(world.RunUntil([&] { return !heard->updates.empty(); }));
  world.Settle();

  // Found by URL and size without the exports, which gives their answers something independent to
  // match.
  const std::u16string file = FindCustomHeadFile(url, kSmall);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(SKCommon::API::QueryCustomHead(kUser, kSmall, path), 1);
  EXPECT_EQ(path, file);
  EXPECT_EQ(SKCommon::API::GetCustomHead(kUser, kSmall, path), 1);
  EXPECT_EQ(path, file);
  CMVStringW chat;
  EXPECT_EQ(Skrib::SKChatExport::QueryCustomHead(kUser, kSmall, chat), 1);
  EXPECT_EQ(chat, file);
  EXPECT_NE(world.LogText().find("头像文件为"), std::string::npos);
}

TEST_F(CustomHeadExportTest, UsersWithoutAHeadGetTheDefaultAndTheChatExportKeepsTheQueryAnswer) {
  AddAccounts(kUser, 3);
  const std::u16string empty;
  KeepHeadRecord(kUser + 1, nullptr);  // a record without a URL
  KeepHeadRecord(kUser + 2, &empty);   // an empty URL
  struct Case {
    DWORD uin;
    // An answer of 1 does not promise a picture: for kUser + 2 the path stays empty.
    int query;
  } cases[] = {{kUser, 0}, {kUser + 1, 0}, {kUser + 2, 1}};
  for (const Case& c : cases) {
    CMVStringW path;
    EXPECT_EQ(SKCommon::API::QueryCustomHead(c.uin, 0x08, path), c.query) << c.uin;
    EXPECT_EQ(path, u"") << c.uin;
    CMVStringW chat;
    // The chat export fills in the default yet returns the query's answer, so kUser gives 0
    // together with a filled path.
    EXPECT_EQ(Skrib::SKChatExport::QueryCustomHead(c.uin, 0x08, chat), c.query) << c.uin;
    EXPECT_EQ(chat, SKCommon::API::GetDefaultHeadImage(0x08)) << c.uin;
    CMVStringW got;
    EXPECT_EQ(SKCommon::API::GetCustomHead(c.uin, 0x08, got), 1) << c.uin;
    EXPECT_EQ(got, SKCommon::API::GetDefaultHeadImage(0x08)) << c.uin;
  }
  // User 0 gets no default: the answer is 0 and the caller's path is kept.
  CMVStringW none(u"kept");
  EXPECT_EQ(SKCommon::API::GetCustomHead(0, 0x08, none), 0);
  EXPECT_EQ(none, u"kept");
}

}  // namespace
}  // namespace social_test
