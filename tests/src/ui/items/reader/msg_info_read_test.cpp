/*
 * Builds message records in memory, wraps each in a CSKMsgInfoRead and checks what the reader
 * makes of it: ids, plain text, text pieces, media addresses, copy text and rich-edit XML. Message
 * and AddPictures write the keys the reader looks up, and ReadRichEdit parses the XML back, so
 * those checks compare elements instead of raw markup. A reader works on the same record the test
 * holds, so a later Set on that record shows in the next call of the same reader.
 */
#include "ui/items/reader/api/msg_info_read.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "src/core/text/text_env.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

namespace K = MsgInfoKey;

// Expected copy text ends in this address plus the tweet id in decimal, "…/msg/42" for the default
// id of Message.
constexpr char16_t kAddress[] = u"http://127.0.0.1/skrib/msg/";
constexpr char16_t kUserDeleted[] = u"This message was deleted by its author.";
constexpr char16_t kSystemRemoved[] = u"This message was removed.";

// One entry of a record's text list. An empty id or nick leaves its key out of the entry, as -1
// does for the type, so absent keys can be tested too. The type is an int because a BYTE could not
// hold -1.
struct Run {
  int type;  // -1: no type
  std::u16string text, id, nick;
};

ComPtr<IMVData> Message(BYTE type, std::u16string id, std::u16string nick, std::vector<Run> runs, UINT64 tweet = 42) {
  ComPtr<IMVData> m = Util::Data::CreateMVData();
  m->Set(K::kType, type);
  m->Set(K::kTweetId, tweet);
  m->Set(K::kId, id);
  m->Set(K::kNick, nick);
  ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
  for (const Run& r : runs) {
    ComPtr<IMVData> e = Util::Data::CreateMVData();
    if (r.type >= 0) e->Set(K::kTextType, static_cast<BYTE>(r.type));
    e->Set(K::kText, r.text);
    if (!r.id.empty()) e->Set(K::kId, r.id);
    if (!r.nick.empty()) e->Set(K::kNick, r.nick);
    arr->Append(e);
  }
  // The list is set even when there are no runs: such a record has an empty text list, not a
  // missing one.
  m->Set(K::kTextInfo, arr);
  return m;
}

void AddPictures(IMVData* m, std::vector<std::pair<std::u16string, DWORD>> pictures) {
  // The bit is or-ed in so that other content bits already on the record stay.
  m->Set(K::kContentType, static_cast<BYTE>(m->Value(K::kContentType) | kContentPictures));
  ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
  for (const auto& [url, width] : pictures) {
    ComPtr<IMVData> e = Util::Data::CreateMVData();
    e->Set(K::kPicUrl, url);
    e->Set(K::kImageWidth, width);
    arr->Append(e);
  }
  // Set replaces an earlier list, so a second call does not add to the pictures of the first.
  m->Set(K::kPicUrls, arr);
}

class ReaderTest : public ::testing::Test {
 protected:
  skrib_test::TextEnv env_;
};

TEST_F(ReaderTest, WithoutARecordEverythingIsDefault) {
  CSKMsgInfoRead none;
  EXPECT_EQ(none.GetTweetID(), 0u);
  EXPECT_EQ(none.GetType(), 0);
  EXPECT_FALSE(none.IsFamous());
  // The preset values here tell an output left alone from one that was emptied: GetId leaves
  // "kept", while GetAtId writes an "@" with no id behind it.
  CMVBSTR id(u"kept");
  none.GetId(id);
  EXPECT_EQ(id.Str(), u"kept");
  none.GetAtId(id);
  EXPECT_EQ(id.Str(), u"@");
  CMVStringW text(u"kept");
  EXPECT_FALSE(none.GetPlainText(text, 1, TRUE));
  EXPECT_FALSE(none.GetCopyText(text));
  EXPECT_FALSE(none.GetRichEditXml(text));
  EXPECT_EQ(text, u"kept");
  // Starts at 7 to prove that a failing GetImageWidth still writes 0.
  DWORD width = 7;
  EXPECT_FALSE(none.GetImageWidth(&width));
  EXPECT_EQ(width, 0u);
}

TEST_F(ReaderTest, RelatedIdFollowsTheType) {
  struct {
    BYTE type;
    UINT64 want;
  } cases[] = {{4, 11}, {2, 22}, {7, 22}, {13, 22}, {1, 0}, {3, 0}, {5, 0}};
  for (const auto& c : cases) {
    ComPtr<IMVData> m = Message(c.type, u"a", u"A", {});
    // Both ids are set in each case, so only the type can decide the answer: 4 gives the parent's
    // 11, 2, 7 and 13 give the root's 22, and the other types tried give 0.
    m->Set(K::kParentId, UINT64{11});
    m->Set(K::kRootId, UINT64{22});
    EXPECT_EQ(CSKMsgInfoRead(m.get()).GetRelativeMsgID(), c.want) << int(c.type);
  }
}

TEST_F(ReaderTest, QuotedStatusReplacesTheText) {
  struct {
    BYTE status;
    // The type the caller asks for, not the record's own, which is 1 throughout. Status 3 replaces
    // the text when read as 2 but not when read as 1.
    int type;
    std::u16string want;
  } cases[] = {
      {3, 2, kUserDeleted}, {3, 1, u"text"}, {1, 4, kSystemRemoved}, {4, 13, kSystemRemoved}, {2, 2, u"text"},
  };
  for (const auto& c : cases) {
    ComPtr<IMVData> m = Message(1, u"a", u"A", {{0, u"text"}});
    m->Set(K::kStatus, c.status);
    CMVStringW text;
    ASSERT_TRUE(CSKMsgInfoRead(m.get()).GetPlainText(text, c.type, TRUE));
    EXPECT_EQ(text, c.want) << int(c.status) << " read as " << c.type;
    std::vector<MsgTextPiece> pieces;
    // The pieces must agree with the plain text: a replaced message comes as one piece holding the
    // notice.
    CSKMsgInfoRead(m.get()).GetTextPieces(pieces, c.type, TRUE);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, c.want);
  }
}

TEST_F(ReaderTest, MentionsInTextsAndPieces) {
  ComPtr<IMVData> m = Message(
      1, u"a", u"A",
      {{0, u"hi "}, {2, u"bob", u"bob", u"Bobby"}, {1, u"http://x.y"}, {4, u"/smile"}, {3, u"#t#"}, {-1, u"!"}});
  CSKMsgInfoRead msg(m.get());
  CMVStringW text;
  msg.GetPlainText(text, 1, FALSE);
  EXPECT_EQ(text, u"hi @bobhttp://x.y/smile#t#!");
  msg.GetPlainText(text, 1, TRUE);
  EXPECT_EQ(text, u"hi Bobby(@bob)http://x.y/smile#t#!");

  std::vector<MsgTextPiece> pieces;
  // With FALSE a mention becomes " Bobby " here, the nick between blanks, whereas GetPlainText
  // gives "@bob" for the same flag.
  msg.GetTextPieces(pieces, 1, FALSE);
  std::vector<std::pair<DWORD, std::u16string>> got;
  for (const MsgTextPiece& p : pieces) got.emplace_back(p.kind, p.text);
  // Links and faces keep their kinds 1 and 4. The mention, the topic and the run without a type
  // all come as kind 0, and neighbours of kind 0 are not merged, so six runs give six pieces.
  EXPECT_EQ(got, (std::vector<std::pair<DWORD, std::u16string>>{
                     {0, u"hi "}, {0, u" Bobby "}, {1, u"http://x.y"}, {4, u"/smile"}, {0, u"#t#"}, {0, u"!"}}));
  msg.GetTextPieces(pieces, 1, TRUE);
  ASSERT_EQ(pieces.size(), 12u);  // appended, not replaced
  // The second call's pieces start at index 6 with "hi ", which puts the mention at 7.
  EXPECT_EQ(pieces[7].text, u"Bobby(@bob)");
}

TEST_F(ReaderTest, PicturesMusicAndVideo) {
  ComPtr<IMVData> m = Message(1, u"a", u"A", {});
  CSKMsgInfoRead msg(m.get());
  CMVStringW text(u"old");
  // Without pictures the old text is cleared, unlike the text getters of a reader with no record,
  // which leave it.
  EXPECT_FALSE(msg.GetPicUrlText(text));
  EXPECT_EQ(text, u"");

  AddPictures(m.get(), {{u"A", 0}, {u"B", 640}});
  EXPECT_TRUE(msg.GetPicUrlText(text));
  // Each address gets "/2000" behind it, and a blank parts one from the next.
  EXPECT_EQ(text, u"A/2000 B/2000");
  DWORD width = 0;
  EXPECT_TRUE(msg.GetImageWidth(&width));
  // The entries say 0 and 640, yet the answer is 100, so neither stored width is handed through
  // here.
  EXPECT_EQ(width, 100u);
  ComPtr<IMVArray> urls;
  EXPECT_TRUE(msg.GetPicUrls(urls.Put()));
  ASSERT_EQ(urls->GetCount(), 2u);
  // An entry that is no record is passed over; a record without an address gives an empty one.
  ComPtr<IMVArray> odd = Util::Data::CreateMVArray();
  odd->Append(std::u16string(u"not a record"));
  odd->Append(Util::Data::CreateMVData());
  m->Set(K::kPicUrls, odd);
  EXPECT_TRUE(msg.GetPicUrls(urls.Put()));
  ASSERT_EQ(urls->GetCount(), 1u);
  // Preset so that an empty result must have been written by GetAt.
  std::u16string first = u"x";
  urls->GetAt(0, &first);
  EXPECT_EQ(first, u"");
  AddPictures(m.get(), {{u"A", 0}, {u"B", 640}});

  ComPtr<IMVArray> music = Util::Data::CreateMVArray();
  ComPtr<IMVData> song = Util::Data::CreateMVData();
  song->Set(K::kMusicUrl, std::u16string(u"http://m/1"));
  music->Append(song);
  m->Set(K::kMusicUrls, music);
  CMVStringW url;
  EXPECT_FALSE(msg.GetMusicUrl(url));  // no music bit
  m->Set(K::kContentType, static_cast<BYTE>(kContentPictures | kContentMusic));
  EXPECT_TRUE(msg.GetMusicUrl(url));
  EXPECT_EQ(url, u"http://m/1");
  // The record holds this same array, so appending here changes what the reader sees. An address
  // is given for one entry but not for two.
  music->Append(song);
  EXPECT_FALSE(msg.GetMusicUrl(url));  // two entries

  ComPtr<IMVArray> videos;
  m->Set(K::kVideoUrls, Util::Data::CreateMVArray());
  EXPECT_FALSE(msg.GetVideoUrls(videos.Put()));
  // The content bit decides, not the list: the same empty video list fails without the bit and
  // succeeds with it.
  m->Set(K::kContentType, static_cast<BYTE>(kContentVideo));
  EXPECT_TRUE(msg.GetVideoUrls(videos.Put()));
}

TEST_F(ReaderTest, CopyTextOfEachKind) {
  ComPtr<IMVData> origin = Message(1, u"root", u"Root", {{0, u"first words"}});
  AddPictures(origin.get(), {{u"P", 0}});
  struct {
    const char* what;
    BYTE type;
    std::u16string own;
    bool with_origin;
    // Leaves out the address, which the loop adds. For the rebroadcast the parts are "Me(@me)
    // agree ", "|| Root(@root) ", "first words " and "P/2000 ". Own text of blanks only drops the
    // sender's head, but empty own text keeps it. A missing origin still leaves "|| (@)  ".
    std::u16string want;
  } cases[] = {
      {"original", 1, u"hello", false, u"Me(@me) hello "},
      {"talk", 3, u"hello", false, u"Me(@me) hello "},
      {"rebroadcast", 2, u"agree", true, u"Me(@me) agree || Root(@root) first words P/2000 "},
      {"only blanks of its own", 2, u" \r\n", true, u"|| Root(@root) first words P/2000 "},
      {"nothing of its own", 2, u"", true, u"Me(@me)  || Root(@root) first words P/2000 "},
      {"origin missing", 4, u"reply", false, u"Me(@me) reply || (@)  "},
      {"unknown type", 9, u"x", false, u" "},
  };
  for (const auto& c : cases) {
    ComPtr<IMVData> m = Message(c.type, u"me", u"Me", {{0, c.own}}, 42);
    if (c.with_origin) m->Set(K::kOriginMsg, origin);
    CMVStringW text;
    ASSERT_TRUE(CSKMsgInfoRead(m.get()).GetCopyText(text));
    EXPECT_EQ(text, c.want + kAddress + u"42") << c.what;
  }
}

// Reads the XML back and lists its elements: the text of a text element, "face N"
// for a face.
std::vector<std::string> ReadRichEdit(const CMVStringW& xml) {
  TiXmlDocument doc;
  std::string utf8;
  for (char16_t c : xml) utf8 += static_cast<char>(c);  // the tests write ASCII only
  doc.Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
  EXPECT_FALSE(doc.Error()) << doc.ErrorDesc() << "\n" << utf8;
  std::vector<std::string> out;
  TiXmlElement* root = doc.RootElement();
  // A parse error above does not end the function, so there may be no root to walk.
  if (!root) return out;
  EXPECT_STREQ(root->Value(), "ZimoRichEditFormat");
  for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (std::string(e->Value()) == "Info") continue;
    EXPECT_STREQ(e->Value(), "EditElement");
    if (std::string(e->Attribute("type")) == "2") {
      out.push_back(std::string("face ") + e->Attribute("sysfaceindex"));
      continue;
    }
    std::string text;
    // The text of one element may be spread over several text nodes, as when a "]]>" is split
    // between two CDATA sections, so they are joined. Nodes of other kinds add nothing.
    for (TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling()) {
      if (n->ToText()) text += n->Value();
    }
    out.push_back(text);
  }
  return out;
}

TEST_F(ReaderTest, RichEditXml) {
  // "/wink" is a known face and comes back as number 2; "/nosuch" is not, so its code stays as
  // text.
  ComPtr<IMVData> m = Message(1, u"me", u"Me", {{0, u"look "}, {4, u"/wink"}, {4, u"/nosuch"}});
  AddPictures(m.get(), {{u"P", 0}});
  CMVStringW xml;
  EXPECT_TRUE(CSKMsgInfoRead(m.get()).GetRichEditXml(xml));
  EXPECT_EQ(ReadRichEdit(xml), (std::vector<std::string>{"Me(@me) ", "look ", "face 2", "/nosuch", " P/2000",
                                                         " http://127.0.0.1/skrib/msg/42"}));

  ComPtr<IMVData> plain = Message(2, u"me", u"Me", {{0, u"agree"}});
  plain->Set(K::kOriginMsg, Message(1, u"root", u"Root", {{0, u"first"}}));
  EXPECT_FALSE(CSKMsgInfoRead(plain.get()).GetRichEditXml(xml));  // built, but holds no face
  EXPECT_EQ(ReadRichEdit(xml), (std::vector<std::string>{"Me(@me) ", "agree", " ", "|| Root(@root) ", "first",
                                                         " http://127.0.0.1/skrib/msg/42"}));
}

TEST_F(ReaderTest, RichEditTextCannotLeaveItsSection) {
  // "]]>" ends a CDATA section. If it went through as it stands, the markup behind it would be
  // parsed as real elements and the list read back would differ. The face at the end is needed
  // because GetRichEditXml returns TRUE only when the XML holds one.
  ComPtr<IMVData> m =
      Message(1, u"me", u"M]]><x/>", {{0, u"a]]><EditElement type=\"2\" sysfaceindex=\"1\"/>b]]>"}, {4, u"/smile"}});
  CMVStringW xml;
  ASSERT_TRUE(CSKMsgInfoRead(m.get()).GetRichEditXml(xml));
  EXPECT_EQ(ReadRichEdit(xml),
            (std::vector<std::string>{"M]]><x/>(@me) ", "a]]><EditElement type=\"2\" sysfaceindex=\"1\"/>b]]>",
                                      "face 0", " http://127.0.0.1/skrib/msg/42"}));
}

TEST_F(ReaderTest, FacesNeedTheFaceService) {
  // Takes over from the fixture's env_ until the end of this test. The "/smile" that gives "face
  // 0" in the test before now stays text, and with no face the call returns FALSE although the XML
  // is built.
  skrib_test::TextEnv without_faces(false);
  ComPtr<IMVData> m = Message(1, u"me", u"Me", {{4, u"/smile"}});
  CMVStringW xml;
  EXPECT_FALSE(CSKMsgInfoRead(m.get()).GetRichEditXml(xml));
  EXPECT_EQ(ReadRichEdit(xml), (std::vector<std::string>{"Me(@me) ", "/smile", " http://127.0.0.1/skrib/msg/42"}));
}

}  // namespace
