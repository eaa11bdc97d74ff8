/*
 * Drives the registry-style calls on top of KeyStore: keys are created, read, listed and deleted
 * through handles, then written to a file and loaded again. The store is shared by the whole
 * process, so the fixture resets it around each test. The file tests go through UseFile, change
 * keys, Flush, Reset and UseFile again, which shows what really reached the disk.
 */
#include "platform/services/key_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class KeyStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyStore::UseFile(u"");
    KeyStore::Reset();
  }
  // Runs even when an ASSERT leaves the test early, so the next test does not inherit its keys or
  // its file.
  void TearDown() override {
    KeyStore::UseFile(u"");
    KeyStore::Reset();
  }

  // Gives a value as text, with separate marks for a missing key and a missing value, so one
  // comparison can tell the two apart.
  static std::u16string Text(LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CLASSES_ROOT, path, &key) != ERROR_SUCCESS) return u"<no key>";
    // The status of the query is not looked at: the mark survives because a failed read leaves the
    // output alone.
    std::u16string out = u"<no value>";
    RegQueryStringW(key, name, &out);
    RegCloseKey(key);
    return out;
  }
};

TEST_F(KeyStoreTest, CreatesPathsAndReadsValuesIgnoringCase) {
  HKEY key = nullptr;
  // One call makes the whole path, including the two parents that did not exist yet.
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{ABC}\\InprocServer32", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetStringW(key, nullptr, u"libskrib.so"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetStringW(key, u"ThreadingModel", u"free"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetDWordW(key, u"Count", 7), ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_EQ(Text(u"clsid\\{abc}\\inprocserver32", u""), u"libskrib.so");
  EXPECT_EQ(Text(u"CLSID\\{ABC}\\InprocServer32", u"threadingmodel"), u"free");
  // A value of the other type reads as absent and leaves the output alone.
  EXPECT_EQ(Text(u"CLSID\\{ABC}\\InprocServer32", u"Count"), u"<no value>");
  EXPECT_EQ(Text(u"CLSID\\{ABD}", u""), u"<no key>");

  ASSERT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, u"CLSID", &key), ERROR_SUCCESS);
  std::u16string name;
  EXPECT_EQ(RegEnumKeyW(key, 0, &name), ERROR_SUCCESS);
  // Lookups ignore case, but listing returns the name as it was spelled on creation.
  EXPECT_EQ(name, u"{ABC}");
  EXPECT_EQ(RegEnumKeyW(key, 1, &name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(key);

  // After C++ escaping the path holds two backslashes in a row, so the part between them is empty
  // and the path is refused.
  EXPECT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"a\\\\b", &key), ERROR_INVALID_PARAMETER);
}

TEST_F(KeyStoreTest, DeleteTreeRemovesEverythingBelowAndStaleHandlesFail) {
  HKEY deep = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{ABC}\\Programmable", &deep), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{ABC}"), ERROR_SUCCESS);
  // The handle was open when its key went away. It can no longer write, but it still has to be
  // closed, and that works exactly once: the second close below is an invalid handle.
  EXPECT_EQ(RegSetStringW(deep, nullptr, u"x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(deep), ERROR_SUCCESS);
  EXPECT_EQ(Text(u"CLSID\\{ABC}", u""), u"<no key>");
  EXPECT_EQ(Text(u"CLSID", u""), u"<no value>");  // the parent stays
  EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{ABC}"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(deep), ERROR_INVALID_HANDLE);
}

TEST_F(KeyStoreTest, FileSurvivesAndADamagedOneIsSetAside) {
  namespace fs = std::filesystem;
  fs::path dir =
      fs::temp_directory_path() / ("keys-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The directory name can repeat between runs, so leftovers of an earlier one are removed first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "keys.json";
  std::u16string path = file.u16string();
  // The file does not exist yet, and that counts as success, unlike a file that cannot be parsed.
  ASSERT_TRUE(KeyStore::UseFile(path));
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"Skrib.Entry", &key), ERROR_SUCCESS);
  RegSetStringW(key, nullptr, u"Entry Object");
  RegCloseKey(key);
  // The file must be written before the Reset below empties the store in memory.
  KeyStore::Flush();

  KeyStore::Reset();
  ASSERT_TRUE(KeyStore::UseFile(path));
  EXPECT_EQ(Text(u"skrib.entry", u""), u"Entry Object");

  // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
  // before the store opens it.
  std::ofstream(file, std::ios::trunc) << "{\"classes\": {\"name\": 3";
  KeyStore::Reset();
  EXPECT_FALSE(KeyStore::UseFile(path));
  EXPECT_TRUE(fs::exists(dir / "keys.json.damaged"));
  EXPECT_EQ(Text(u"Skrib.Entry", u""), u"<no key>");
  fs::remove_all(dir);
}

// A file damaged again is set aside beside the first one, which stays as it was.
TEST_F(KeyStoreTest, EachDamagedFileIsKept) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("keys-aside-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "keys.json";
  // The two texts differ, so the checks below can tell which damaged file ended up under which
  // name.
  const char* damage[] = {"{\"classes\": {\"name\": 3", "not keys at all"};
  for (const char* text : damage) {
    std::ofstream(file, std::ios::trunc) << text;
    KeyStore::Reset();
    EXPECT_FALSE(KeyStore::UseFile(file.u16string()));
  }
  const auto read = [](const fs::path& name) {
    std::ifstream f(name);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  EXPECT_EQ(read(dir / "keys.json.damaged"), damage[0]);
  // The first copy gets the plain suffix and the next one a number starting at 2.
  EXPECT_EQ(read(dir / "keys.json.damaged2"), damage[1]);
  KeyStore::Reset();
  fs::remove_all(dir);
}

}  // namespace
