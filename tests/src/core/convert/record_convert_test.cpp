#include "core/convert/api/record_convert.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>

#include "platform/corekit/convert.h"
#include "platform/corekit/mv_msg_pack.h"
#include "platform/os/file_roots.h"
#include "support/test_world.h"

namespace {

using Skrib::JsonConvert::ConvertMVArrayToJson;
using Skrib::JsonConvert::ConvertMVDataToJson;
using Skrib::XmlConvert::SkribConvertMVDataToXML;

Json::Value ReadJson(const CMVStringW& text) {
  std::string utf8 = Util::Convert::Utf8FromWS(text);
  Json::Value value;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  EXPECT_TRUE(reader->parse(utf8.data(), utf8.data() + utf8.size(), &value, &errors)) << errors;
  return value;
}

ComPtr<IMVData> Record() { return Util::Data::CreateMVData(); }

TEST(JsonConvert, FlagsAreNumbersAndKeysAscend) {
  ComPtr<IMVData> r = Record();
  r->SetAs(u"strNick", std::u16string(u"Ann"));
  r->SetAs(u"bFamous", true);
  CMVStringW json;
  ASSERT_EQ(ConvertMVDataToJson(r.get(), json), S_OK);
  EXPECT_EQ(json, u"{\"bFamous\":1,\"strNick\":\"Ann\"}");
  Json::Value back = ReadJson(json);
  EXPECT_TRUE(back["bFamous"].isInt());
  EXPECT_FALSE(back["bFamous"].isBool());
}

TEST(JsonConvert, EveryTypeReadsBack) {
  ComPtr<IMVData> inner = Record();
  inner->SetAs(u"n", INT{-7});
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  list->Append(DWORD{1});
  list->Append(inner);
  ComPtr<IMVData> r = Record();
  r->SetAs(u"c", BYTE{200});
  r->SetAs(u"s", static_cast<signed char>(-3));
  r->SetAs(u"w", WORD{65535});
  r->SetAs(u"h", SHORT{-300});
  r->SetAs(u"d", DWORD{4294967295u});
  r->SetAs(u"i", INT{-2});
  r->SetAs(u"ll", INT64{-5000000000});
  r->SetAs(u"id", UINT64{(1ull << 63) + 1});
  r->SetAs(u"buf", MVBuffer{'a', 'b', 0, 'c'});
  r->SetAs(u"文字", std::u16string(u"中文 \"q\""));
  r->SetAs(u"rec", inner);
  r->SetAs(u"empty", Record());
  r->SetAs(u"arr", list);
  CMVStringW json;
  ASSERT_EQ(ConvertMVDataToJson(r.get(), json), S_OK);
  EXPECT_EQ(json.find(u' ', 0), json.find(u"中文 ") + 2);  // the one blank is the string's own
  Json::Value v = ReadJson(json);
  EXPECT_EQ(v["c"].asUInt(), 200u);
  EXPECT_EQ(v["s"].asInt(), -3);
  EXPECT_EQ(v["w"].asUInt(), 65535u);
  EXPECT_EQ(v["h"].asInt(), -300);
  EXPECT_EQ(v["d"].asInt64(), 4294967295ll);
  EXPECT_EQ(v["i"].asInt(), -2);
  EXPECT_EQ(v["ll"].asInt64(), -5000000000ll);
  EXPECT_EQ(v["id"].asInt64(), static_cast<Json::Int64>((1ull << 63) + 1));
  EXPECT_LT(v["id"].asInt64(), 0);
  EXPECT_EQ(v["buf"].asString(), "ab");
  EXPECT_EQ(v["文字"].asString(), "中文 \"q\"");
  EXPECT_EQ(v["rec"]["n"].asInt(), -7);
  EXPECT_TRUE(v["empty"].isNull());
  ASSERT_TRUE(v["arr"].isArray());
  EXPECT_EQ(v["arr"][0].asInt(), 1);
  EXPECT_EQ(v["arr"][1]["n"].asInt(), -7);
}

TEST(JsonConvert, ArraysAndFailures) {
  ComPtr<IMVArray> strings = Util::Data::CreateMVArray();
  strings->Append(std::u16string(u"a"));
  CMVStringW json(u"untouched");
  EXPECT_EQ(ConvertMVArrayToJson(strings.get(), json), E_FAIL);
  EXPECT_EQ(json, u"untouched");

  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (INT n : {1, 2}) {
    ComPtr<IMVData> r = Record();
    r->SetAs(u"n", n);
    records->Append(r);
  }
  ASSERT_EQ(ConvertMVArrayToJson(records.get(), json), S_OK);
  EXPECT_EQ(json, u"[{\"n\":1},{\"n\":2}]");

  // A nested array that fails keeps its first element and the record goes on.
  ComPtr<IMVArray> mixed = Util::Data::CreateMVArray();
  mixed->Append(DWORD{5});
  mixed->Append(std::u16string(u"x"));
  mixed->Append(DWORD{6});
  ComPtr<IMVData> r = Record();
  r->SetAs(u"a", mixed);
  r->SetAs(u"z", INT{1});
  ASSERT_EQ(ConvertMVDataToJson(r.get(), json), S_OK);
  EXPECT_EQ(json, u"{\"a\":[5],\"z\":1}");

  // An array holds no objects.
  ComPtr<IMVArray> objects = Util::Data::CreateMVArray();
  MVValue object;
  object.type = MVT_UNKNOWN;
  object.iid = IMVMsgPack::kIid;
  object.object = Util::Msg::CreateTextMsgPack(MVText(u"x"));
  objects->AppendValue(object);
  EXPECT_EQ(ConvertMVArrayToJson(objects.get(), json), E_FAIL);
  EXPECT_EQ(ConvertMVDataToJson(nullptr, json), E_FAIL);
  EXPECT_EQ(ConvertMVDataToJsonHr(nullptr, &json), E_FAIL);
  ComPtr<IMVData> empty = Record();
  EXPECT_EQ(ConvertMVDataToJsonHr(empty.get(), nullptr), E_FAIL);
  ASSERT_EQ(ConvertMVDataToJsonHr(empty.get(), &json), S_OK);
  EXPECT_EQ(json, u"{}");
}

// A message's content pack is its text, and an object with no JSON form (here a
// record held as an interface) is left out: neither cuts the fields after it.
TEST(JsonConvert, AMessageKeepsItsContentAndTheFieldsAfterIt) {
  ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
  for (const char16_t* part : {u"雨 #rain# ", u"@amy"}) {
    ComPtr<IMVMsgElement> element;
    ASSERT_EQ(pack->AddElement(kMsgElementText, element.Put()), S_OK);
    element.As<IMVMsgTextElement>()->SetText(part);
  }
  ComPtr<IMVData> msg = Record();
  msg->SetAs(u"ddwTweetID", UINT64{901});
  msg->SetObject<IMVMsgPack>(u"iMsgPack", pack.get());
  msg->SetObject<IMVData>(u"pSource", Record().get());
  msg->SetAs(u"dwSenderUin", DWORD{10002});
  msg->SetAs(u"arrPicUrl", Util::Data::CreateMVArray());
  ComPtr<IMVData> push = Record();
  push->SetAs(u"msg", msg);
  push->SetAs(u"zLast", INT{1});
  CMVStringW json;
  ASSERT_EQ(ConvertMVDataToJson(push.get(), json), S_OK);
  EXPECT_EQ(json,
            u"{\"msg\":{\"arrPicUrl\":[],\"ddwTweetID\":901,\"dwSenderUin\":10002,"
            u"\"iMsgPack\":\"雨 #rain# @amy\"},\"zLast\":1}");
  ASSERT_EQ(ConvertMVDataToJson(msg.get(), json), S_OK);
  EXPECT_EQ(ReadJson(json)["iMsgPack"].asString(), "雨 #rain# @amy");
}

// Files are host paths; the plain file system is the root "OSRoot:", as the host maps it.
class XmlConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { FS::SetRootFolder(u"OSRoot:", u"/"); }
  std::u16string Path(const char* name) const { return u"OSRoot:" + (folder_.path() / name).u16string(); }
  bool Exists(const char* name) const { return std::filesystem::exists(folder_.path() / name); }

  support::TempFolder folder_;
};

TEST_F(XmlConvertTest, WritesAttributesAndChildrenThatReadBack) {
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  for (const char16_t* url : {u"http://a/1?x=1&y=2", u"http://a/2"}) {
    ComPtr<IMVData> p = Record();
    p->SetAs(u"strUrl", std::u16string(url));
    pictures->Append(p);
  }
  ComPtr<IMVData> r = Record();
  r->SetAs(u"dwUin", DWORD{4294967295u});
  r->SetAs(u"nDelta", INT{-4});
  r->SetAs(u"ddwId", UINT64{18446744073709551615ull});
  r->SetAs(u"llOffset", INT64{-9});
  r->SetAs(u"bOn", true);
  r->SetAs(u"strNick", std::u16string(u"<Ann & \"Bo\"> 中"));
  r->SetAs(u"bufNote", MVBuffer{0xE4, 0xB8, 0xAD});
  r->SetAs(u"Pic", pictures);
  ASSERT_TRUE(SkribConvertMVDataToXML(u"Config", r.get(), Path("out.xml").c_str()));

  TiXmlDocument doc;
  ASSERT_TRUE(doc.LoadFile((folder_.path() / "out.xml").string().c_str(), TIXML_ENCODING_UTF8)) << doc.ErrorDesc();
  TiXmlElement* root = doc.RootElement();
  ASSERT_TRUE(root);
  EXPECT_STREQ(root->Value(), "Config");
  EXPECT_STREQ(root->Attribute("dwUin"), "4294967295");
  EXPECT_STREQ(root->Attribute("nDelta"), "-4");
  EXPECT_STREQ(root->Attribute("ddwId"), "18446744073709551615");
  EXPECT_STREQ(root->Attribute("llOffset"), "-9");
  EXPECT_STREQ(root->Attribute("bOn"), "1");
  EXPECT_STREQ(root->Attribute("strNick"), "<Ann & \"Bo\"> 中");
  EXPECT_STREQ(root->Attribute("bufNote"), "中");
  std::vector<std::string> urls;
  for (TiXmlElement* e = root->FirstChildElement("Pic"); e; e = e->NextSiblingElement("Pic")) {
    urls.push_back(e->Attribute("strUrl"));
  }
  EXPECT_EQ(urls, (std::vector<std::string>{"http://a/1?x=1&y=2", "http://a/2"}));
}

TEST_F(XmlConvertTest, RefusesWhatItCannotWrite) {
  ComPtr<IMVData> nested = Record();
  nested->SetAs(u"inner", Record());
  ComPtr<IMVArray> numbers = Util::Data::CreateMVArray();
  numbers->Append(DWORD{1});
  ComPtr<IMVData> not_records = Record();
  not_records->SetAs(u"uins", numbers);
  ComPtr<IMVData> bad_key = Record();
  bad_key->SetAs(u"a key", DWORD{1});
  ComPtr<IMVData> fine = Record();
  fine->SetAs(u"n", DWORD{1});
  struct {
    const char* what;
    const char16_t* root;
    IMVData* record;
  } cases[] = {
      {"nested record", u"Root", nested.get()},
      {"array of numbers", u"Root", not_records.get()},
      {"key with a blank", u"Root", bad_key.get()},
      {"root with a blank", u"Ro ot", fine.get()},
      {"root that is two elements", u"a/><b", fine.get()},
      {"null record", u"Root", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(SkribConvertMVDataToXML(c.root, c.record, Path("refused.xml").c_str())) << c.what;
    EXPECT_FALSE(Exists("refused.xml")) << c.what;
  }
}

// A file that cannot be written is reported, not taken for written.
TEST_F(XmlConvertTest, AFailedSaveIsFalse) {
  std::filesystem::create_directories(folder_.path() / "taken.xml");
  ComPtr<IMVData> r = Record();
  r->SetAs(u"n", DWORD{1});
  EXPECT_FALSE(SkribConvertMVDataToXML(u"Root", r.get(), Path("taken.xml").c_str()));
  EXPECT_TRUE(SkribConvertMVDataToXML(u"Root", r.get(), Path("sub/ok.xml").c_str()));
  std::ifstream in(folder_.path() / "sub" / "ok.xml");
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
}

}  // namespace
