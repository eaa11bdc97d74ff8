/*
 * Writes manifests into temp folders, loads them and checks the parsed fields or, for faulty text,
 * the error. Entries from several files end up in one Manifest, in the order of the file names.
 */
#include "zimo/core/manifest.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_plugin.h"

namespace {

TEST(Manifest, ReadsEveryFileInNameOrder) {
  fake::TempDir dir;
  fake::WriteManifest(dir.path());
  zimo::Manifest m;
  std::string error;
  ASSERT_TRUE(zimo::LoadManifest((dir.path() / "skrib.manifest").string(), &m, &error)) << error;
  EXPECT_EQ(m.name, u"Skrib");
  EXPECT_EQ(m.library, "libfake.so");
  EXPECT_EQ(m.entry, fake::kEntry);
  ASSERT_EQ(m.services.size(), 3u);
  EXPECT_EQ(m.services[0].id, fake::kSidA);
  EXPECT_TRUE(m.services[1].exit_last);
  EXPECT_EQ(m.services[2].clsid, fake::kServiceB);  // from the second file
  ASSERT_EQ(m.extensions.size(), 1u);
  EXPECT_EQ(m.extensions[0].provider, fake::kProvider);
}

TEST(Manifest, AManagerNamesTheKindOfWindowThatMakesIt) {
  fake::TempDir dir;
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // LoadManifest reads it.
  std::ofstream(dir.path() / "a.json") << R"({"name": "Skrib", "library": "libskrib.so",
      "entry": "E19839A4-F6C6-460F-B5BA-4B82F5AA8631", "managers": [
      {"class": "B22057B6-3DFD-4718-A069-66347D488A23", "frame": "main"},
      {"class": "401DCD72-379A-485E-B67E-27A224CDD268", "frame": "group"},
      {"class": "17AF45B5-4215-4D62-9599-BD37F02C900C"}]})";
  zimo::Manifest m;
  std::string error;
  ASSERT_TRUE(zimo::LoadManifest(dir.path().string(), &m, &error)) << error;
  ASSERT_EQ(m.managers.size(), 3u);
  EXPECT_EQ(m.managers[0].frame, zimo::HostFrame::kMain);
  EXPECT_EQ(m.managers[1].frame, zimo::HostFrame::kGroup);
  EXPECT_EQ(m.managers[2].frame, zimo::HostFrame::kAny) << "no frame: every window asks it";
}

TEST(Manifest, RefusesFaultyFilesNamingThem) {
  // The three required fields, valid, so that a case using them fails for its own fault and not
  // for a missing field.
  constexpr char kHead[] =
      R"("name": "Skrib", "library": "libskrib.so", "entry": "E19839A4-F6C6-460F-B5BA-4B82F5AA8631")";
  struct Case {
    const char* text;
    const char* error_part;
  } cases[] = {
      {"{", "a.json"},
      {"[]", "not an object"},
      {R"({"name": "Skrib"})", "needs"},
      {R"({"name": "Skrib", "library": "../evil.so", "entry": "E19839A4-F6C6-460F-B5BA-4B82F5AA8631"})", "file name"},
      {R"({"name": "Skrib", "library": "libskrib.so", "entry": "not-a-guid"})", "\"entry\""},
      {R"({HEAD, "services": [{"id": "1FE2FA4F-3C50-4040-AD92-7BFC54115EC3"}]})", "\"class\""},
      {R"({HEAD, "services": [{"id": "1FE2FA4F-3C50-4040-AD92-7BFC54115EC3", "class": "9935FBB2-3D43-43B6-B3E0-A64717D8EDD5", "exit": "first"}]})",
       "\"exit\""},
      {R"({HEAD, "managers": [{"class": "B22057B6-3DFD-4718-A069-66347D488A23", "frame": "chat"}]})", "\"frame\""},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the faulty a.json the only file there.
    fake::TempDir dir;
    std::string text = c.text;
    // Turns {HEAD, "services": ...} into {"name": "Skrib", ..., "services": ...}. Cases without
    // the word stay as they are; the npos check is needed because replace() throws on a position
    // past the end.
    if (auto pos = text.find("HEAD"); pos != std::string::npos) text.replace(pos, 4, kHead);
    std::ofstream(dir.path() / "a.json") << text;
    zimo::Manifest m;
    std::string error;
    EXPECT_FALSE(zimo::LoadManifest(dir.path().string(), &m, &error)) << text;
    // Only a part of the message is compared, enough to tell which fault was reported.
    EXPECT_NE(error.find(c.error_part), std::string::npos) << text << " -> " << error;
  }
}

}  // namespace
