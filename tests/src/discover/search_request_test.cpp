// The search request record: the source and entrance pair it is sent with and
// the kinds of search.

#include "discover/api/search_request.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchRequest, TheSourceAndTheEntranceTravelAsOnePair) {
  struct Case {
    const char16_t* source;  // null: absent
    int entrance;            // -1: absent
    std::u16string sent_source;
    WORD sent_entrance;
  } cases[] = {
      {nullptr, 400, u"txt.client_pingtai.a", 367},
      {u"", 355, u"txt.client_pingtai.a", 367},
      {u"txt.client_lista.a", -1, u"txt.client_lista.a", 0},
      {u"reci.client_yunying.a ", 353, u"reci.client_yunying.a ", 353},
  };
  for (const Case& c : cases) {
    auto request = MakeSearchRequest(u"rain", ESearchType::kBroadcast);
    if (c.source) request->Set(SearchRequestKey::kReportSource, std::u16string(c.source));
    if (c.entrance >= 0) request->Set(SearchRequestKey::kEntranceId, static_cast<WORD>(c.entrance));
    SentEntrance sent = ReadSearchEntrance(request.get());
    EXPECT_EQ(sent.source, c.sent_source);
    EXPECT_EQ(sent.id, c.sent_entrance) << (c.source ? "with a source" : "without a source");
  }
  EXPECT_EQ(ReadSearchEntrance(nullptr).id, 367);
}

TEST(SearchRequest, OnlyTheFourKindsAreSearches) {
  for (INT type : {0, 5, -1}) {
    EXPECT_FALSE(IsValidSearchType(type)) << type;
    EXPECT_FALSE(IsSearchTypeEnabled(type)) << type;
  }
  for (ESearchType type : {ESearchType::kPeople, ESearchType::kTopic, ESearchType::kBroadcast, ESearchType::kTag}) {
    EXPECT_TRUE(IsValidSearchType(static_cast<INT>(type)));
    EXPECT_NE(SearchTabTitle(type), nullptr);
  }
}

}  // namespace
