// Addresses of the operations area: local places open pages with their records,
// web addresses open signed, and everything that cannot be served opens the fallback.

#include "ui/base/api/business_address.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/control_bits.h"
#include "support/broadcast_recorder.h"
#include "support/test_world.h"
#include "ui/profile/api/invite_win.h"
#include "zimo/core/host_core.h"

namespace {

// Opens addresses through CBusinessAddressParser and checks where each one ends up: in a page
// event heard by CPages, in a text at the input recorder, in the invitation window or in a web
// address. Open clears the list of opened web addresses first, so OpenedFallback judges the latest
// call alone, while page events pile up over a test. The last test calls the parser's two reading
// helpers directly and needs no world.
struct Opened {
  DWORD page;
  UINT64 key;
  ComPtr<IMVData> init;
};

class CPages final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData* init) override {
    seen.push_back({page, key, init});
    return S_OK;
  }
  std::vector<Opened> seen;

 private:
  // Declared after `seen`, so the list already exists when the subscription starts.
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

// The invitation window, which the host provides: it counts how often it was opened.
class CInviteWin final : public lw::CLWWindowImpl<ISkribInviteWin> {
 public:
  HRESULT SetHolder(InviteWinSlot*) override { return S_OK; }
  HRESULT Open(ILWFrame*, DWORD, IMVData*) override {
    ++opened;
    return S_OK;
  }
  HRESULT SetData(IMVData*) override { return S_OK; }
  // Static because the factory makes a new window for each request; the count has to outlive them,
  // and SetUp sets it back to 0.
  static inline int opened = 0;
};

class BusinessAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = com::Make<support::CBroadcastRecorder>();
    world_.host().core()->AddHostService(
        ISkribInputMgr::kIid, [i = input_] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(i.get())); });
    pages_ = com::Make<CPages>();
    bits_ = world_.Service<IHostControlBits>();
    // Gives each test the same starting bits. Bit 148 is the one a test clears later to switch
    // search off.
    for (DWORD bit : {148u, 118u, 146u}) bits_->SetBit(bit, TRUE);
    bits_->SetBit(129, FALSE);
    CInviteWin::opened = 0;
    world_.host().core()->AddHostClass(ISkribInviteWin::kIid, [](REFIID iid, void** out) {
      // The temporary pointer is gone after this statement; the reference that QueryInterface puts
      // into `out` keeps the window alive.
      return com::Make<CInviteWin>()->QueryInterface(iid, out);
    });
  }
  int Open(const std::u16string& address, const std::u16string& fallback = u"http://fallback.example/x") {
    world_.ClearOpenedUrls();
    return parser_.OpenBusinessAddress(address, fallback);
  }
  bool OpenedFallback() {
    // Exactly one address may have been opened, so a fallback opened in addition to the right
    // address does not pass.
    return world_.opened_urls().size() == 1 &&
           world_.opened_urls()[0].url.find(u"fallback.example") != std::u16string::npos;
  }

  support::TestWorld world_;
  ComPtr<support::CBroadcastRecorder> input_;
  ComPtr<CPages> pages_;
  ComPtr<IHostControlBits> bits_;
  const CBusinessAddressParser& parser_ = CBusinessAddressParser::Get();
};

TEST_F(BusinessAddressTest, LocalAddressesOpenTheirPagesWithTheirRecords) {
  EXPECT_EQ(Open(u"local://6/1?id=12345"), 1);
  ASSERT_EQ(pages_->seen.size(), 1u);
  EXPECT_EQ(pages_->seen[0].page, 4u);
  // The id serves twice, as the key of the page event and as dwUin in its record.
  EXPECT_EQ(pages_->seen[0].key, 12345u);
  EXPECT_EQ(pages_->seen[0].init->Value(Key<DWORD>(u"dwUin")), 12345u);

  // The topics search for the GBK text of the escaped bytes.
  EXPECT_EQ(Open(u"local://4/3?key=%C4%E3%BA%C3"), 1);
  ASSERT_EQ(pages_->seen.size(), 2u);
  EXPECT_EQ(pages_->seen[1].page, 20u);
  EXPECT_EQ(pages_->seen[1].init->Value(Key<INT>(u"enumSearchType")), 2);
  // Two bytes make one character: C4 E3 is U+4F60 and BA C3 is U+597D.
  EXPECT_EQ(pages_->seen[1].init->Value(Key<std::u16string>(u"strSearchText")), u"\u4F60\u597D");

  EXPECT_EQ(Open(u"local://2/1?city=X+Y"), 1);
  ASSERT_EQ(pages_->seen.size(), 3u);
  EXPECT_EQ(pages_->seen[2].init->Value(Key<BYTE>(u"cPageType")), 1);
  EXPECT_EQ(pages_->seen[2].init->Value(Key<std::u16string>(u"strCity")), u"X Y");
  // The default "?" would show up if the field were missing, so this proves that strCountry is set
  // and empty although the address names no country.
  EXPECT_EQ(pages_->seen[2].init->Value(Key<std::u16string>(u"strCountry"), std::u16string(u"?")), u"");

  EXPECT_EQ(Open(u"local://8/1?topicname=abc"), 1);
  EXPECT_EQ(input_->texts, std::vector<std::u16string>{u"#abc#"});
  EXPECT_TRUE(world_.opened_urls().empty());
}

TEST_F(BusinessAddressTest, TheInviteAddressOpensTheInvitationWindowWhileInvitingIsAllowed) {
  constexpr DWORD kBitInvite = 132;
  bits_->SetBit(kBitInvite, TRUE);
  EXPECT_EQ(Open(u"local://9/1"), 1);
  EXPECT_EQ(CInviteWin::opened, 1);
  EXPECT_TRUE(world_.opened_urls().empty());
  bits_->SetBit(kBitInvite, FALSE);
  // The result is 1 for the fallback as well, so only the opened address tells the two outcomes
  // apart.
  EXPECT_EQ(Open(u"local://9/1"), 1);
  EXPECT_TRUE(OpenedFallback());
  EXPECT_EQ(CInviteWin::opened, 1);
}

TEST_F(BusinessAddressTest, WhatCannotBeServedOpensTheFallback) {
  // The addresses fail for different reasons: a foreign scheme, an unknown place, a missing part,
  // a switched-off page, or capitals in the scheme, which is matched by case.
  const std::u16string cases[] = {
      u"https://secure.example/a",  // one letter more than the web scheme
      u"local://3/9",
      u"local:",
      u"local://6/1",  // no id
      u"local://2/1",  // no place
      u"local://5/4",  // the reminder settings are switched off
      u"LOCAL://1/1",
      u"ftp://x/y",
  };
  for (const auto& address : cases) {
    EXPECT_EQ(Open(address), 1) << QString::fromStdU16String(address).toStdString();
    EXPECT_TRUE(OpenedFallback()) << QString::fromStdU16String(address).toStdString();
  }
  EXPECT_TRUE(pages_->seen.empty());

  // Search switched off closes its pages too.
  bits_->SetBit(148, FALSE);
  Open(u"local://4/3?key=abc");
  EXPECT_TRUE(OpenedFallback());

  // A web address opens itself, signed; an empty fallback is the default business page.
  Open(u"http://www.example/page");
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_EQ(world_.opened_urls()[0].url, u"http://www.example/page");
  // A fallback of blanks counts as empty.
  Open(u"nowhere", u"  ");
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"/web/business?uin="), std::u16string::npos);

  // A settings page goes to the host's settings, never to the web.
  EXPECT_EQ(Open(u"local://5/1"), 1);
  EXPECT_TRUE(world_.opened_urls().empty());
}

TEST(BusinessAddressParts, PathNumbersAndQueriesAreReadAsTheyStand) {
  // Starts at 9 so that the 0 expected after the failed read must have been written by the call.
  BYTE n = 9;
  // The second path part is " 259x": the blank before the number and the letter after it are
  // passed over, and 259 - 256 leaves 3 in a BYTE.
  EXPECT_TRUE(CBusinessAddressParser::ReadPathNumber(u"local://4/ 259x/", 2, &n));
  EXPECT_EQ(n, 3) << "the low 8 bits";
  EXPECT_FALSE(CBusinessAddressParser::ReadPathNumber(u"local://4", 2, &n));
  EXPECT_EQ(n, 0);
  std::map<std::u16string, std::u16string> q;
  // The later `a` wins over a=1. In it %41 becomes "A", while %4 lacks a digit and stays as it is.
  // The blanks around the value of `b` go, and its plus becomes a space.
  EXPECT_TRUE(CBusinessAddressParser::ParseAddressQuery(u"local://7/1?a=1&noeq&a=%41%4&b= x+y ", &q));
  EXPECT_EQ(q[u"a"], u"A%4");
  EXPECT_EQ(q[u"b"], u"x y");
  EXPECT_EQ(q.count(u"noeq"), 0u);
  // Without a question mark there is no query to read, and the call says so.
  EXPECT_FALSE(CBusinessAddressParser::ParseAddressQuery(u"local://7/1", &q));
}

}  // namespace
