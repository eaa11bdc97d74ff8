/*
 * Checks the functions that turn picture URLs into cache names and sized URLs, which are pure
 * string work, and those that read facts from picture files, which need a test world for their
 * folders. The file class underneath is tested with them, as its return values follow C stream
 * habits in some calls and not in others.
 */
#include "media/api/image_names.h"

#include <gtest/gtest.h>

#include "media/api/cx_host_file.h"
#include "platform/imaging/cx_image.h"
#include "src/media/media_fixture.h"
#include "support/test_world.h"

namespace {

struct NameCase {
  const char16_t* url;
  const char16_t* name;
};

// Names come out in lower case, so URLs that differ just in case share a cache entry. A URL
// without a path uses its host as the name.
TEST(ImageNamesTest, CacheNamesKeepThePathBelowTheHost) {
  const NameCase cases[] = {
      {u"http://cdn.example/x/y/240", u"x/y/240"},
      {u"HTTP://Cdn.Example/MblogPic/AB/2000", u"mblogpic/ab/2000"},
      {u"http://nohostpath", u"nohostpath"},
      {u"http://cdn/x/y/", u"x/y"},
      // The edge characters go one after the other in their order, so a "/" uncovered by a later one stays.
      {u"http://cdn/x/y?>", u"x/y?"},
      {u"http://x.cn/a/>", u"a/"},
      {u"http://cdn/\\/a\\/", u"a\\"},
      {u"http://cdn/a*b/c", u"a*b/c"},
      // The scheme is stripped as a set of letters: the "s" of https stays, so the host does too.
      {u"https://host/x/y/240", u"host/x/y/240"},
      // No name climbs out of the cache folder.
      {u"http://cdn/../../etc/passwd", u"__/__/etc/passwd"},
      {u"http://cdn/a/..\\..\\b/0", u"a/__\\__\\b/0"},
      {u"http://cdn/a/../b/..", u"a/__/b/__"},
      {u"http://cdn/a/..b/c../...", u"a/..b/c../..."},
  };
  for (const NameCase& c : cases) EXPECT_EQ(MakeImageCacheName(c.url), CMVStringW(c.name));
}

TEST(ImageNamesTest, SizedUrlsAndTheirSplit) {
  const struct {
    BYTE size;
    const char16_t* sized;
  } sizes[] = {{0, u"u/p/240"}, {1, u"u/p/2000"}, {2, u"u/p/0"}, {3, u"u/p"}, {4, u"u/p/120"}, {9, u"u/p/0"}};
  // Size 3 leaves the URL as it is, and an unknown size such as 9 gets the same ending as size 2.
  for (const auto& s : sizes) EXPECT_EQ(MakeSizedImageUrl(u"u/p", s.size), CMVStringW(s.sized));

  CMVStringW url;
  // 7 is no size that the split can give, so finding it again after the failed split shows that
  // the output was left alone.
  BYTE size = 7;
  EXPECT_TRUE(SplitSizedImageUrl(u"http://cdn/p/2000", &url, &size));
  EXPECT_EQ(url, CMVStringW(u"http://cdn/p"));
  EXPECT_EQ(size, 1);
  size = 7;
  // The last segment is cut off even when it is no known size, so the url output is filled
  // although the answer is FALSE.
  EXPECT_FALSE(SplitSizedImageUrl(u"http://cdn/p/77", &url, &size));
  EXPECT_EQ(url, CMVStringW(u"http://cdn/p"));
  EXPECT_EQ(size, 7);
  // A known size still answers FALSE when there is nowhere to store it.
  EXPECT_FALSE(SplitSizedImageUrl(u"http://cdn/p/240", &url, nullptr));
}

TEST(ImageNamesTest, FileFactsOfPictures) {
  support::TestWorld world;
  media_test::WriteHostFile(u"UserDataRoot:a.png", media_test::MakePicture(30, 20, kCxFormatPng));
  media_test::WriteHostFile(u"UserDataRoot:b.txt", {'n', 'o'});
  EXPECT_EQ(FormatImageSizeText(u"UserDataRoot:a.png"), CMVStringW(u"30 * 20"));
  EXPECT_EQ(FormatImageSizeText(u"UserDataRoot:b.txt"), CMVStringW());
  EXPECT_EQ(GetFileHashText(u"UserDataRoot:b.txt").size(), 32u);
  EXPECT_EQ(GetFileHashText(u"UserDataRoot:none"), CMVStringW());

  CxHostFile file(u"UserDataRoot:b.txt", CxHostFile::kRead);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 2);
  char two[2];
  // Reading answers items: one item of 2 bytes counts as 1 and uses up the file, so GetC then
  // gives -1.
  EXPECT_EQ(file.Read(two, 2, 1), 1u);
  EXPECT_EQ(file.GetC(), -1);
  EXPECT_EQ(file.Read(two, 0, 4), 0u);
  CxHostFile writer(u"UserDataRoot:c.bin", CxHostFile::kWrite);
  // Writing answers bytes, not items.
  EXPECT_EQ(writer.Write("abcdef", 3, 2), 6u);
  EXPECT_TRUE(writer.PutC('g'));
  // Closing comes before the file is read back, so that all 7 bytes, 6 and then 1, are on disk; a
  // closed file has size -1.
  writer.Close();
  EXPECT_EQ(media_test::ReadHostFile(u"UserDataRoot:c.bin").size(), 7u);
  EXPECT_EQ(writer.Size(), -1);
}

}  // namespace
