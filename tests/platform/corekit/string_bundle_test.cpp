/*
 * Checks how string files become keyed texts, how records that refer to those texts are resolved,
 * and how named properties are filled into a template. Bundle tests write small files, load them
 * by file or by folder, then look texts up as "Section:Key". The bundle and the log watcher are
 * shared by the process, so the fixture clears both around its tests and uses the watcher to
 * record lookups that found nothing. The template test stands apart and needs no fixture.
 */
#include "platform/corekit/string_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_log.h"

namespace {

// Gives each test an empty bundle and its own directory, and gathers the missing-string lines
// logged meanwhile in missing_.
class StringBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("bundle_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    MVStringBundle::Clear();
    // The watcher is given this object as its context, so TearDown has to unset it before the
    // fixture is destroyed.
    Util::Log::SetWatcher(&Watch, this);
  }
  void TearDown() override {
    Util::Log::SetWatcher(nullptr, nullptr);
    MVStringBundle::Clear();
    std::filesystem::remove_all(dir_);
  }
  // Binary mode keeps the byte order mark, the CRLF and the invalid UTF-8 exactly as the test
  // spells them. The path comes back in the wide form the loader takes.
  std::u16string Write(const std::string& name, const std::string& content) {
    std::ofstream(dir_ / name, std::ios::binary) << content;
    return Util::Convert::Utf8ToWS((dir_ / name).string());
  }
  // Static because the log takes a plain function and a context pointer. Lines with other tags are
  // dropped, so unrelated logging cannot upset the counts.
  static void Watch(void* self, const MVLogRecord&, std::u16string_view tag, std::u16string_view text) {
    auto* t = static_cast<StringBundleTest*>(self);
    if (tag == Util::Log::kTagMissing) t->missing_.emplace_back(text);
  }

  std::filesystem::path dir_;
  std::vector<std::u16string> missing_;
};

TEST_F(StringBundleTest, ReadsSectionsEscapesAndSkipsBadLines) {
  std::u16string path = Write("a.strings",
                              "\xEF\xBB\xBF# comment\n"
                              "[Skrib]\r\n"
                              "Skrib_Praise = Like\n"
                              "Skrib_Two =  first\\nsecond\\s\n"
                              "Skrib_Url = http://x/?a=$UIN$#top\n"
                              "no equals sign\n"
                              "Bad = \\q\n"
                              "Skrib_Cut = ends in\\\n"
                              "Skrib_Esc = a\\\\b\\tc\\\\\n"
                              "Skrib_Latin1 = caf\xE9\n"
                              "Skrib_Zh = \xE4\xB8\xAD\n"
                              "[]\n"
                              "Plain = plain\n"
                              "Skrib_Praise = ignored here: other section\n");
  // Seven lines load: Praise, Two, Url, Esc and Zh under Skrib, then Plain and a second
  // Skrib_Praise under no section. The line without an equals sign, the unknown escape, the lone
  // backslash at the end and the invalid UTF-8 are skipped without stopping the load.
  EXPECT_EQ(MVStringBundle::LoadFile(path), 7);
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Praise")), u"Like");
  // Blanks around a value are trimmed, so \s is how a text keeps a space at its end.
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Two")), u"first\nsecond ");
  // Only the first equals sign splits the line, and a # inside a value does not start a comment.
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Url")), u"http://x/?a=$UIN$#top");
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Zh")), u"\u4E2D");
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Plain")), u"plain");
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Esc")), u"a\\b\tc\\");
  for (const char16_t* bad : {u"Skrib:Bad", u"Skrib:Skrib_Cut", u"Skrib:Skrib_Latin1"})
    EXPECT_FALSE(MVStringBundle::HasString(bad));
  // HasString asks without reporting, so the absent keys above left no missing-string line.
  EXPECT_TRUE(missing_.empty());

  // Another file with a key given already: the first text stays.
  Write("b.strings", "[Skrib]\nSkrib_Praise = Other\nSkrib_New = New\n");
  Write("ignored.txt", "[Skrib]\nSkrib_Ignored = x\n");
  // The folder holds a.strings as well, but its keys are known already and Skrib_Praise is not
  // replaced, so only Skrib_New counts. The .txt file is passed over.
  EXPECT_EQ(MVStringBundle::LoadFolder(Util::Convert::Utf8ToWS(dir_.string())), 1 + 0);
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(u"Skrib:Skrib_Praise")), u"Like");
  EXPECT_TRUE(MVStringBundle::HasString(u"Skrib:Skrib_New"));
  EXPECT_FALSE(MVStringBundle::HasString(u"Skrib:Skrib_Ignored"));
  EXPECT_EQ(MVStringBundle::LoadFile(u"/nonexistent.strings"), -1);
}

TEST_F(StringBundleTest, AMissingStringGivesItsKeyAndIsLoggedOnce) {
  const char16_t* first = MVStringBundle::LoadStringW(u"Skrib:Nowhere");
  EXPECT_EQ(std::u16string(first), u"Skrib:Nowhere");
  // This compares pointers, not text: a repeated miss returns the same stored string, and the log
  // line is not written again.
  EXPECT_EQ(MVStringBundle::LoadStringW(u"Skrib:Nowhere"), first);
  ASSERT_EQ(missing_.size(), 1u);
  EXPECT_NE(missing_[0].find(u"Skrib:Nowhere"), std::u16string::npos);
  EXPECT_EQ(std::u16string(MVStringBundle::LoadStringW(nullptr)), u"");
}

TEST_F(StringBundleTest, RecordValuesThatReferToTheBundleAreResolved) {
  Write("c.strings", "[Skrib]\nSkrib_Name = Skrib\nSkrib_Ref = @str:Skrib:Skrib_Name\n");
  MVStringBundle::LoadFolder(Util::Convert::Utf8ToWS(dir_.string()));
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"name", std::u16string(u"@str:Skrib:Skrib_Name"));
  // An at sign alone is no reference; without the "@str:" prefix the value stays as it is.
  rec->SetAs(u"plain", std::u16string(u"@strange"));
  rec->SetAs(u"twice", std::u16string(u"@str:Skrib:Skrib_Ref"));  // resolved once, never again
  auto inner = Util::Data::CreateMVData();
  inner->SetAs(u"title", std::u16string(u"@str:Skrib:Skrib_Name"));
  auto list = Util::Data::CreateMVArray();
  list->Append(std::u16string(u"@str:Skrib:Skrib_Name"));
  list->Append(inner);
  rec->SetAs(u"arr", list);
  // The walk goes into arrays and the records inside them and changes them in place, which is why
  // list and inner show the new text below.
  ASSERT_EQ(Util::Convert::ConvertMVDataStringBundle(rec.get()), S_OK);

  std::u16string v;
  EXPECT_TRUE(rec->GetAs(u"name", &v) && v == u"Skrib");
  EXPECT_TRUE(rec->GetAs(u"plain", &v) && v == u"@strange");
  EXPECT_TRUE(rec->GetAs(u"twice", &v) && v == u"@str:Skrib:Skrib_Name");
  EXPECT_TRUE(list->GetAt(0, &v) && v == u"Skrib");
  EXPECT_TRUE(inner->GetAs(u"title", &v) && v == u"Skrib");
  EXPECT_EQ(Util::Convert::ConvertMVDataStringBundle(nullptr), E_INVALIDARG);
}

TEST(FmtString, FillsNamedPropertiesInOnePass) {
  CFmtString fmt;
  fmt.PropertyStr(u"NICK", u"$TOTAL$ <b>");  // outside text: never expanded again
  fmt.PropertyDWord(u"TOTAL", 4000000000u);
  fmt.PropertyDWord(u"HEX", 255, u"%04X");
  fmt.PropertyDWord(u"BAD", 7, u"%s");  // not a number format: plain decimal
  fmt.PropertyLong(u"index", -3);
  fmt.PropertyUInt64(u"ID", UINT64{1} << 40);

  // Names are matched by case, and unknown ones stay as written. A double dollar gives one dollar,
  // so "$$TOTAL$" becomes "$TOTAL$" with nothing filled in; in "$NICK$$TOTAL$" the first of the
  // middle pair closes NICK, so both are filled.
  struct Case {
    const char16_t* templ;
    const char16_t* want;
  } cases[] = {
      {u"$NICK$ has $TOTAL$", u"$TOTAL$ <b> has 4000000000"},
      {u"$HEX$/$BAD$/$index$/$ID$", u"00FF/7/-3/1099511627776"},
      {u"$nick$ $UNKNOWN$ $$5 $ $", u"$nick$ $UNKNOWN$ $5 $ $"},
      {u"$$TOTAL$", u"$TOTAL$"},
      {u"a$TOTAL", u"a$TOTAL"},
      {u"$NICK$$TOTAL$", u"$TOTAL$ <b>4000000000"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt.DoFormat(c.templ), c.want) << std::u16string(c.templ).size();

  fmt.PropertyStr(u"NICK", u"again");  // set again and re-format
  EXPECT_EQ(fmt.DoFormat(u"$NICK$"), u"again");
  // A removed property counts as unknown again, so its placeholder is left in the text.
  fmt.RemoveProperty(u"NICK");
  EXPECT_EQ(fmt.DoFormat(u"$NICK$"), u"$NICK$");
}

}  // namespace
