/*
 * Checks how Util::Convert::ConvertXMLStrToMVData turns XML text into an IMVData record. The first
 * test walks a good document down through its nested arrays; the second feeds bad ones into a
 * record that already holds a field. Both look at the record through GetAs and GetCount, so they
 * pin the field names and shapes that readers of such records depend on.
 */
#include "platform/corekit/xml_convert.h"

#include <gtest/gtest.h>

#include "platform/corekit/mv_data.h"

namespace {

ComPtr<IMVData> Item(IMVData* rec, const char16_t* name, DWORD index) {
  ComPtr<IMVArray> list;
  ComPtr<IMVData> item;
  // A missing field or an index that yields nothing leaves item null, so callers can test the
  // result.
  if (rec->GetAs(name, &list)) list->GetAt(index, &item);
  return item;
}

TEST(XmlConvert, ChildrenBecomeArraysAndAttributesStrings) {
  auto rec = Util::Data::CreateMVData();
  const char16_t* xml =
      u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      u"<cfg version=\"9\">root text"
      u"  <InputWndConfig><res name=\"TopicCount\" Count=\"5\"/><res name=\"x\" Count=\"&lt;7&gt;\"/></InputWndConfig>"
      u"  <UpdateFreq time=\"300\"/>"
      u"  <Note lang=\"zh\"> \u4E2D\u6587 </Note>"
      u"</cfg>";
  ASSERT_EQ(Util::Convert::ConvertXMLStrToMVData(xml, rec.get()), S_OK);
  // The record is the root, without its name.
  EXPECT_FALSE(rec->HasField(u"cfg"));
  std::u16string v;
  EXPECT_TRUE(rec->GetAs(u"version", &v) && v == u"9");
  EXPECT_TRUE(rec->GetAs(u"#text", &v) && v == u"root text");
  // Two fields from the root itself, version and #text, plus one array per child name:
  // InputWndConfig, UpdateFreq and Note.
  EXPECT_EQ(rec->GetCount(), 5u);

  auto section = Item(rec.get(), u"InputWndConfig", 0);
  ASSERT_TRUE(section);
  ComPtr<IMVArray> res;
  ASSERT_TRUE(section->GetAs(u"res", &res));
  EXPECT_EQ(res->GetCount(), 2u);
  auto second = Item(section.get(), u"res", 1);
  EXPECT_TRUE(second->GetAs(u"Count", &v) && v == u"<7>");

  auto freq = Item(rec.get(), u"UpdateFreq", 0);  // a single element is still an array
  ASSERT_TRUE(freq);
  EXPECT_TRUE(freq->GetAs(u"time", &v) && v == u"300");
  auto note = Item(rec.get(), u"Note", 0);
  EXPECT_TRUE(note->GetAs(u"#text", &v) && v == u"\u4E2D\u6587");
}

TEST(XmlConvert, RefusesBrokenOrTooDeepDocumentsAndKeepsTheRecord) {
  auto rec = Util::Data::CreateMVData();
  rec->SetAs(u"kept", INT{1});
  std::u16string deep;
  // The quoted "/>" does not close the tag, so these elements really nest 1000 deep. The text is
  // well-formed, which leaves its depth as the reason to refuse it.
  for (int i = 0; i < 1000; ++i) deep += u"<a x=\"/>\">";
  for (int i = 0; i < 1000; ++i) deep += u"</a>";
  for (std::u16string bad : {std::u16string(u"<a><b></a>"), std::u16string(u""), std::u16string(u"text only"),
                             std::u16string(u"<a x='1' x='2'/>"), deep}) {
    EXPECT_EQ(Util::Convert::ConvertXMLStrToMVData(bad, rec.get()), E_FAIL) << bad.size();
  }
  EXPECT_EQ(rec->GetCount(), 1u);
  EXPECT_EQ(Util::Convert::ConvertXMLStrToMVData(u"<a/>", nullptr), E_INVALIDARG);
  EXPECT_EQ(Util::Convert::ConvertXMLStrToMVData(u"<a/>", rec.get()), S_OK);
}

}  // namespace
