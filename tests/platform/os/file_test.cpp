/*
 * Checks the file layer, where a path may start with a named root such as UserDataRoot: and mix
 * slashes and backslashes. The HostFiles fixture points two roots into a new temporary folder for
 * each test; the tests work through FS calls and read the result back the same way or look at the
 * host folder itself. A file opened for replacing shows its new content only once closed or
 * released, so the order of closing and reading matters. The last test handles path text alone.
 */
#include "platform/os/mv_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/os/file_ops.h"
#include "platform/os/file_roots.h"

namespace {

// QString gives its UTF-16 units as another type of the same width, hence the cast; the size is
// passed, so the copy does not rest on an end mark.
std::u16string W(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size()); }

class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    user_ = dir_.filePath("user");
    // Lies beside the user folder, so that a parent step from UserDataRoot would reach it if such
    // steps were let through.
    temp_ = dir_.filePath("temp");
    // A root's name is taken with its colon, as here, or without, as on the next call.
    ASSERT_TRUE(FS::SetRootFolder(u"UserDataRoot:", W(user_).c_str()));
    ASSERT_TRUE(FS::SetRootFolder(u"GlobalSysTemp", W(temp_).c_str()));
  }

  static ComPtr<IMVFile> Open(const char16_t* path, DWORD mode, HRESULT expect = S_OK) {
    ComPtr<IMVFile> f;
    EXPECT_EQ(FS::CreateFileW(path, mode, f.Put()), expect) << std::hex << mode;
    return f;
  }
  // The default mode replaces what the file held and makes missing folders; mode 2 writes over the
  // old content from its start. Close is called rather than left to the release so that its result
  // is checked.
  static void Write(const char16_t* path, const std::string& text, DWORD mode = 0x9001) {
    auto f = Open(path, mode);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Write(text.data(), static_cast<DWORD>(text.size()), nullptr), S_OK);
    EXPECT_EQ(f->Close(), S_OK);
  }
  static std::string Read(const char16_t* path) {
    ComPtr<IMVFile> f;
    if (FAILED(FS::CreateFileW(path, 0, f.Put()))) return "<none>";
    std::vector<BYTE> all;
    EXPECT_EQ(f->ReadAll(&all), S_OK);
    return std::string(all.begin(), all.end());
  }
  // Files left in the tree, to catch private copies that outlive their writer.
  QStringList Files() const {
    // Sorted below, since the iterator promises no order; paths are relative, as the temporary
    // folder's name differs from run to run.
    QStringList found;
    QDirIterator it(dir_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << QDir(dir_.path()).relativeFilePath(it.next());
    found.sort();
    return found;
  }

  QTemporaryDir dir_;
  QString user_;
  QString temp_;
};

TEST_F(HostFiles, EverySeparatorWorksAndWritingMakesTheFolders) {
  Write(u"UserDataRoot:a\\b//c/d.txt", "hello");
  EXPECT_EQ(Read(u"UserDataRoot:\\a/b\\\\c\\d.txt"), "hello");
  EXPECT_EQ(FS::ConvertToPureFile(u"UserDataRoot:a//b\\c/d.txt"), W(user_ + "/a/b/c/d.txt"));
  EXPECT_TRUE(FS::IsFileExist(u"UserDataRoot:a/b/c/d.txt"));
  EXPECT_FALSE(FS::IsFileExist(u"UserDataRoot:a/b"));  // a folder is no file
  EXPECT_TRUE(FS::IsDirectoryExist(u"UserDataRoot:a/b"));
  EXPECT_EQ(Files(), QStringList{"user/a/b/c/d.txt"});
}

TEST_F(HostFiles, APathCannotLeaveItsRoot) {
  Write(u"GlobalSysTemp:secret.txt", "secret");
  // The first two would resolve to the secret file written above, which does exist, so they fail
  // by refusal and not by absence. The others are a bare parent step, a second root name and a
  // drive letter inside the path, and a root with no folder.
  const char16_t* refused[] = {
      u"UserDataRoot:..\\temp\\secret.txt",
      u"UserDataRoot:a/../../temp/secret.txt",
      u"UserDataRoot:..",
      u"UserDataRoot:a/GlobalSysTemp:secret.txt",
      u"UserDataRoot:C:\\temp\\secret.txt",
      u"GlobalDataMisc:secret.txt",  // root not set
  };
  for (const char16_t* path : refused) {
    SCOPED_TRACE(QString::fromUtf16(path).toStdString());
    EXPECT_EQ(FS::ConvertToPureFile(path), u"");
    EXPECT_FALSE(FS::IsFileExist(path));
    ComPtr<IMVFile> f;
    EXPECT_EQ(FS::CreateFileW(path, 0x9001, f.Put()), E_INVALIDARG);
    // The path is tried as target and then as source; the checks after the loop show that the
    // secret was neither moved, copied nor deleted.
    EXPECT_FALSE(FS::CopyFileW(u"GlobalSysTemp:secret.txt", path, FALSE));
    EXPECT_FALSE(FS::CopyFileW(path, u"UserDataRoot:copy.txt", FALSE));
    EXPECT_FALSE(FS::RenameFile(u"GlobalSysTemp:secret.txt", path));
    EXPECT_FALSE(FS::DeleteFileW(path));
  }
  EXPECT_EQ(Read(u"GlobalSysTemp:secret.txt"), "secret");
  EXPECT_FALSE(FS::IsFileExist(u"UserDataRoot:copy.txt"));
}

TEST_F(HostFiles, RootsAreKnownByNameAndPlainPathsStayPlain) {
  EXPECT_TRUE(FS::IsFileSystemFile(u"OSRoot:/tmp/x"));
  EXPECT_TRUE(FS::IsFileSystemFile(u"userdataimage:x"));
  EXPECT_FALSE(FS::IsFileSystemFile(u"/tmp/x"));
  EXPECT_FALSE(FS::IsFileSystemFile(u"Elsewhere:x"));
  EXPECT_FALSE(FS::IsFileSystemFile(nullptr));
  EXPECT_EQ(FS::ConvertToPureFile(u"/tmp/x"), u"/tmp/x");
  EXPECT_EQ(FS::ConvertToPureFile(u"OSRoot:/tmp\\x"), u"/tmp/x");
  // CombineQNC drops the slash at the seam and gives OSRoot:tmp/x, yet the result is absolute,
  // since OSRoot stands for the top of the host's tree.
  EXPECT_EQ(FS::ConvertToPureFile(FS::CombineQNC(u"OSRoot:", u"/tmp/x").c_str()), u"/tmp/x");
  EXPECT_FALSE(FS::SetRootFolder(u"Elsewhere:", u"/tmp"));
  EXPECT_FALSE(FS::SetRootFolder(u"GlobalSysRoot:", u"relative/folder"));
}

TEST_F(HostFiles, UserImagesLiveUnderTheUserRootUnlessSetApart) {
  // With no folder of its own yet, UserDataImage falls back to Image under the user root. In the
  // second part only the path is converted, so pic.png need not exist.
  Write(u"UserDataImage:Skrib\\pic.png", "png");
  EXPECT_EQ(Read(u"UserDataRoot:Image/Skrib/pic.png"), "png");
  ASSERT_TRUE(FS::SetRootFolder(u"UserDataImage:", W(dir_.filePath("images")).c_str()));
  EXPECT_EQ(FS::ConvertToPureFile(u"UserDataImage:pic.png"), W(dir_.filePath("images/pic.png")));
}

TEST_F(HostFiles, ModesDecideWhatMayBeOpenedAndWhatIsKept) {
  // E_FAIL tells that the mode was fine but the file could not be opened; E_INVALIDARG that the
  // mode itself is refused.
  Open(u"UserDataRoot:missing.dat", 0, E_FAIL);
  Open(u"UserDataRoot:missing.dat", 0x20, E_FAIL);
  Open(u"UserDataRoot:missing.dat", 2, E_FAIL);
  Open(u"UserDataRoot:x.dat", 0x4, E_INVALIDARG);
  Open(u"UserDataRoot:x.dat", 0x1000, E_INVALIDARG);  // create without write access
  Open(u"UserDataRoot:x.dat", 0x40001, E_INVALIDARG);
  Open(u"UserDataRoot:", 0, E_FAIL);  // the root folder itself

  // 0x1002 makes a missing file, even when nothing is written.
  Open(u"UserDataRoot:store\\msg.dat", 0x1002)->Close();
  EXPECT_EQ(Read(u"UserDataRoot:store/msg.dat"), "");

  Write(u"UserDataRoot:store/msg.dat", "0123456789");
  {
    // Read and write keep the content: append at the end.
    auto f = Open(u"UserDataRoot:store/msg.dat", 0x1002);
    // Appending goes by a seek to the end, which is at 10, the length of the digits. Leaving the
    // block releases the file before it is read back.
    UINT64 pos = 0;
    EXPECT_EQ(f->Seek(0, kSeekEnd, &pos), S_OK);
    EXPECT_EQ(pos, 10u);
    f->Write("ab", 2, nullptr);
  }
  EXPECT_EQ(Read(u"UserDataRoot:store/msg.dat"), "0123456789ab");
  // Overwrites three bytes, 012, and keeps the nine after them; 0x9001 below keeps nothing.
  Write(u"UserDataRoot:store/msg.dat", "new", 2);
  EXPECT_EQ(Read(u"UserDataRoot:store/msg.dat"), "new3456789ab");
  Write(u"UserDataRoot:store/msg.dat", "fresh", 0x9001);
  EXPECT_EQ(Read(u"UserDataRoot:store/msg.dat"), "fresh");

  auto reader = Open(u"UserDataRoot:store/msg.dat", 0x20);
  EXPECT_EQ(reader->Write("x", 1, nullptr), E_ACCESSDENIED);
  EXPECT_EQ(reader->SetLength(0), E_ACCESSDENIED);
}

TEST_F(HostFiles, ReadSeekAndSetLength) {
  Write(u"UserDataRoot:f.bin", "abcdef");
  auto f = Open(u"UserDataRoot:f.bin", 2);
  char buf[8] = {};
  DWORD got = 0;
  // Reading three from 2 ends at 5, and one back is 4, so a request for eight gets the two bytes
  // left and still S_OK. S_FALSE comes once nothing is left.
  EXPECT_EQ(f->Seek(2, kSeekBegin, nullptr), S_OK);
  EXPECT_EQ(f->Read(buf, 3, &got), S_OK);
  EXPECT_EQ(std::string(buf, got), "cde");
  EXPECT_EQ(f->Seek(-1, kSeekCurrent, nullptr), S_OK);
  EXPECT_EQ(f->Read(buf, 8, &got), S_OK);
  EXPECT_EQ(std::string(buf, got), "ef");
  EXPECT_EQ(f->Read(buf, 8, &got), S_FALSE);
  EXPECT_EQ(got, 0u);
  // The file has six bytes, so this would land at -1.
  EXPECT_EQ(f->Seek(-7, kSeekEnd, nullptr), E_INVALIDARG);
  EXPECT_EQ(f->Seek(0, 9, nullptr), E_INVALIDARG);

  // Cuts to abc, then fills up to five with two zero bytes; the last check passes a length because
  // its literal holds zeros.
  EXPECT_EQ(f->SetLength(3), S_OK);
  EXPECT_EQ(f->SetLength(5), S_OK);  // grows with zeros
  UINT64 len = 0;
  EXPECT_EQ(f->GetLength(&len), S_OK);
  EXPECT_EQ(len, 5u);
  EXPECT_EQ(f->Close(), S_OK);
  EXPECT_EQ(f->Close(), E_UNEXPECTED);
  EXPECT_EQ(f->Read(buf, 1, &got), E_UNEXPECTED);
  EXPECT_EQ(Read(u"UserDataRoot:f.bin"), std::string("abc\0\0", 5));
}

TEST_F(HostFiles, AWriterReplacesTheFileInOneStepAndLeavesNoCopyBehind) {
  Write(u"UserDataRoot:settings.db", "old");
  auto writer = Open(u"UserDataRoot:settings.db", 0x9001);
  writer->Write("new content", 11, nullptr);
  EXPECT_EQ(Read(u"UserDataRoot:settings.db"), "old");  // readers see the old file meanwhile
  writer.Reset();                                       // releasing closes too
  EXPECT_EQ(Read(u"UserDataRoot:settings.db"), "new content");
  EXPECT_EQ(Files(), QStringList{"user/settings.db"});
}

TEST_F(HostFiles, CopyReplacesAndMakesFoldersUnlessAskedToFail) {
  Write(u"GlobalSysTemp:a.tmp", "downloaded");
  Write(u"UserDataRoot:heads/old.png", "old");
  EXPECT_TRUE(FS::CopyFileW(u"GlobalSysTemp:a.tmp", u"UserDataRoot:heads\\new\\b/c.png", FALSE));
  EXPECT_EQ(Read(u"UserDataRoot:heads/new/b/c.png"), "downloaded");
  // TRUE asks the copy to fail when the target exists; the same copy with FALSE replaces it below.
  EXPECT_FALSE(FS::CopyFileW(u"GlobalSysTemp:a.tmp", u"UserDataRoot:heads/old.png", TRUE));
  EXPECT_EQ(Read(u"UserDataRoot:heads/old.png"), "old");
  EXPECT_TRUE(FS::CopyFileW(u"GlobalSysTemp:a.tmp", u"UserDataRoot:heads/old.png", FALSE));
  EXPECT_EQ(Read(u"UserDataRoot:heads/old.png"), "downloaded");
  EXPECT_FALSE(FS::CopyFileW(u"GlobalSysTemp:none.tmp", u"UserDataRoot:x.png", FALSE));
  EXPECT_FALSE(FS::CopyFileW(u"UserDataRoot:heads", u"UserDataRoot:x.png", FALSE));  // a folder
  EXPECT_FALSE(FS::CopyFileW(u"GlobalSysTemp:a.tmp", u"UserDataRoot:heads", FALSE));
  EXPECT_TRUE(FS::IsFileExist(u"GlobalSysTemp:a.tmp"));
}

TEST_F(HostFiles, RenameMovesReplacesAndMakesFolders) {
  Write(u"GlobalSysTemp:cache\\x.tmp", "picture");
  Write(u"UserDataRoot:Image/x.jpg", "stale");
  EXPECT_TRUE(FS::RenameFile(u"GlobalSysTemp:cache/x.tmp", u"UserDataRoot:Image/x.jpg"));
  EXPECT_FALSE(FS::IsFileExist(u"GlobalSysTemp:cache/x.tmp"));
  EXPECT_EQ(Read(u"UserDataRoot:Image/x.jpg"), "picture");
  EXPECT_TRUE(FS::RenameFile(u"UserDataRoot:Image/x.jpg", u"UserDataRoot:deeper/still/x.jpg"));
  EXPECT_EQ(Read(u"UserDataRoot:deeper/still/x.jpg"), "picture");
  // The rename before moved this source away, so there is nothing left to move.
  EXPECT_FALSE(FS::RenameFile(u"UserDataRoot:Image/x.jpg", u"UserDataRoot:y.jpg"));
}

TEST_F(HostFiles, DeleteAndMakeFolder) {
  EXPECT_TRUE(FS::CreateDirectoryW(u"GlobalSysTemp:Skrib\\SkribImage\\"));
  EXPECT_TRUE(FS::IsDirectoryExist(u"GlobalSysTemp:Skrib/SkribImage"));
  EXPECT_TRUE(FS::CreateDirectoryW(u"GlobalSysTemp:Skrib"));  // there already
  EXPECT_FALSE(FS::DeleteFileW(u"GlobalSysTemp:Skrib"));      // folders stay
  Write(u"GlobalSysTemp:Skrib/f", "x");
  EXPECT_FALSE(FS::CreateDirectoryW(u"GlobalSysTemp:Skrib/f"));  // a file is in the way
  EXPECT_TRUE(FS::DeleteFileW(u"GlobalSysTemp:Skrib/f"));
  EXPECT_FALSE(FS::DeleteFileW(u"GlobalSysTemp:Skrib/f"));
}

TEST_F(HostFiles, HashIsTheMd5OfTheContent) {
  Write(u"UserDataRoot:abc.txt", "abc");
  // This is the well-known MD5 of abc, 16 bytes as 32 hex digits. A missing file and a folder both
  // give an empty string.
  EXPECT_EQ(Util::FS::GetFileHashHex(u"UserDataRoot:abc.txt"), u"900150983cd24fb0d6963f7d28e17f72");
  std::vector<BYTE> hash;
  EXPECT_TRUE(Util::FS::GetFileHash(u"UserDataRoot:abc.txt", &hash));
  EXPECT_EQ(hash.size(), 16u);
  EXPECT_EQ(Util::FS::GetFileHashHex(u"UserDataRoot:none.txt"), u"");
  EXPECT_EQ(Util::FS::GetFileHashHex(u"UserDataRoot:"), u"");
}

TEST(HostPathText, JoinsAndSplitsNames) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* joined;
  };
  // One separator stays at the seam, whichever side brings it. None is needed after a root's
  // colon, so a leading slash is dropped there, and an empty side leaves the other as it is.
  const Case joins[] = {
      {u"GlobalSysTemp:Skrib\\", u"SkribImage\\", u"GlobalSysTemp:Skrib\\SkribImage\\"},
      {u"UserDataRoot:", u"Image\\Skrib", u"UserDataRoot:Image\\Skrib"},
      {u"UserDataRoot:Image", u"\\Skrib", u"UserDataRoot:Image\\Skrib"},
      {u"OSRoot:", u"/home/a.png", u"OSRoot:home/a.png"},
      {u"", u"a", u"a"},
      {u"a/", u"", u"a/"},
  };
  for (const Case& c : joins) EXPECT_EQ(FS::CombineQNC(c.folder, c.name), c.joined);

  EXPECT_EQ(Util::FS::GetFileName(u"UserDataImage:Skrib\\mblogpic/0f3a/2000.jpg"), u"2000.jpg");
  EXPECT_EQ(Util::FS::GetFileName(u"UserDataRoot:msg.dat"), u"msg.dat");
  EXPECT_EQ(Util::FS::GetFileSuffix(u"OSRoot:/a.b/c.PNG"), u"PNG");
  // The dot belongs to a folder, not to the name, so there is no suffix.
  EXPECT_EQ(Util::FS::GetFileSuffix(u"OSRoot:/a.b/c"), u"");
  // The separator or the root's colon stays on, so a name can be joined straight to the result.
  EXPECT_EQ(Util::FS::GetParentFolder(u"OSRoot:/a/b.png"), u"OSRoot:/a/");
  EXPECT_EQ(Util::FS::GetParentFolder(u"UserDataRoot:b.png"), u"UserDataRoot:");
  EXPECT_EQ(Util::FS::GetFileName(nullptr), u"");
}

}  // namespace
