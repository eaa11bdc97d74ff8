// The full-size head in the host's picture viewer: refreshed first when asked,
// opened from a copy named after its content, the default when there is none.

#include "core/heads/api/src_head_viewer.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/api/core.h"
#include "core/api/singleton.h"
#include "core/heads/api/custom_head.h"
#include "core/heads/api/default_head.h"
#include "platform/lw/api/skin.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"
#include "platform/services/account_store.h"
#include "platform/services/picture_viewer.h"
#include "server/handlers/head_pictures.h"
#include "social/api/contact_info_mgr.h"
#include "social/api/custom_head_files.h"
#include "src/social/heads/head_fixture.h"
#include "support/ui/driver.h"

namespace social_test {
namespace {

constexpr DWORD kUser = 30201;

// Makes files without read permission unreadable for this process even when it
// runs as root, by taking the permission-override capabilities out of its
// effective set for a while.
class ScopedNoFileOverride {
 public:
  ScopedNoFileOverride() {
    if (Caps(SYS_capget)) {
      saved_ = data_[0].effective;
      data_[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      Caps(SYS_capset);
    }
  }
  ~ScopedNoFileOverride() {
    data_[0].effective = saved_;
    Caps(SYS_capset);
  }

 private:
  bool Caps(long call) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(call, &header, data_) == 0;
  }
  __user_cap_data_struct data_[2]{};
  __u32 saved_ = 0;
};

class SrcHeadViewerTest : public SocialTest {
 protected:
  void GivePicture(DWORD uin) {
    const std::vector<BYTE> png = PngBytes();
    const QByteArray data(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
    ASSERT_TRUE(server::StoreHeadPicture(world.server().db(), uin, data, QStringLiteral("image/png")));
  }
  // What the viewer shows now; empty while it shows nothing.
  std::u16string Shown() {
    auto viewer = world.Service<IHostPictureViewer>();
    ComPtr<IHostPictureViewerWindow> window;
    if (!viewer || FAILED(viewer->GetWindow(window.Put())) || !window) return {};
    CMVBSTR path;
    UINT64 msg = 0;
    DWORD index = 0;
    window->GetShown(&path, &msg, &index);
    return path.get() ? std::u16string(path.get()) : std::u16string();
  }
  void CloseViewer() {
    auto viewer = world.Service<IHostPictureViewer>();
    ComPtr<IHostPictureViewerWindow> window;
    if (viewer && SUCCEEDED(viewer->GetWindow(window.Put())) && window) window->Close();
    world.Settle();
  }
  // The content of a host path or a plain one; a file that cannot be read has none.
  static std::string Bytes(const std::u16string& file) {
    std::ifstream in(std::filesystem::path(FS::ConvertToPureFile(file.c_str())), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << std::filesystem::path(file).string();
    return bytes;
  }
  ComPtr<CHeadHeard> heard = com::Make<CHeadHeard>();
};

TEST_F(SrcHeadViewerTest, AForcedRequestWaitsForTheFullHeadAndOpensACopyNamedAfterItsContent) {
  AddAccounts(kUser, 2);
  GivePicture(kUser);
  GivePicture(kUser + 1);
  // Two requests in a row: the first is abandoned, only the second user's head opens.
  SrcHeadViewer::Show(kUser + 1, TRUE);
  Skrib::SKChatExport::ViewSrcHead(kUser, TRUE);
  EXPECT_EQ(Shown(), u"") << "nothing opens before the head has come";
  ASSERT_TRUE(world.RunUntil([&] { return !Shown().empty(); }));
  world.Settle();
  const std::u16string shown = Shown();
  CMVStringW original;
  ASSERT_EQ(SKCommon::API::QueryCustomHead(kUser, HeadSize::kOriginal, original), 1);
  EXPECT_EQ(shown.substr(shown.size() - 4), u".jpg");
  EXPECT_NE(shown.find(u"SkribHead"), std::u16string::npos);
  EXPECT_EQ(Bytes(shown), Bytes(original));
  const auto opened = std::filesystem::path(FS::ConvertToPureFile(shown.c_str()));
  EXPECT_EQ(opened.stem().u16string(), Util::FS::GetFileHashHex(original.c_str()));
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWWindow::kIid).get(), "head_viewer").isEmpty());

  // The full head is on disk now; a forced request still waits for the refresh,
  // and the same picture reuses its copy.
  CloseViewer();
  heard->updates.clear();
  SrcHeadViewer::Show(kUser, TRUE);
  EXPECT_EQ(Shown(), u"");
  ASSERT_TRUE(world.RunUntil([&] { return !Shown().empty(); }));
  EXPECT_EQ(Shown(), shown);
  const auto folder = opened.parent_path();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(SrcHeadViewerTest, AnUnforcedRequestForAUserWithoutHeadOpensTheDefaultAtOnce) {
  AddAccounts(kUser, 1);
  Skrib::SKChatExport::ViewSrcHead(kUser, FALSE);
  world.Settle();  // nothing to wait for: no request goes out
  EXPECT_EQ(Sent(0x164, 0xf803), 0);
  const std::u16string shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.substr(shown.size() - 4), u".jpg");
  std::u16string picture;
  ASSERT_TRUE(Util::LW::ResolveSkinFile(SKCommon::API::GetDefaultHeadImage(HeadSize::k100), &picture));
  EXPECT_EQ(Bytes(shown), Bytes(picture));
}

TEST_F(SrcHeadViewerTest, AHeadWhoseContentCannotBeReadOpensNoOtherPicture) {
  AddAccounts(kUser, 1);
  GivePicture(kUser);
  SrcHeadViewer::Show(kUser, TRUE);
  ASSERT_TRUE(world.RunUntil([&] { return !Shown().empty(); }));
  const auto folder = std::filesystem::path(FS::ConvertToPureFile(Shown().c_str())).parent_path();
  CloseViewer();
  // A nameless copy left behind by some other picture must never stand in.
  std::ofstream(folder / ".jpg") << "another user's head";
  CMVStringW original;
  ASSERT_EQ(SKCommon::API::QueryCustomHead(kUser, HeadSize::kOriginal, original), 1);
  const auto file = std::filesystem::path(FS::ConvertToPureFile(original.c_str()));
  std::filesystem::permissions(file, std::filesystem::perms::none);
  {
    ScopedNoFileOverride unreadable;
    ASSERT_FALSE(std::ifstream(file).good()) << "the head must be unreadable for this test";
    EXPECT_TRUE(Util::FS::GetFileHashHex(original.c_str()).empty());
    SrcHeadViewer::Show(kUser, FALSE);
    world.Settle();
    EXPECT_EQ(Shown(), u"");
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace social_test
