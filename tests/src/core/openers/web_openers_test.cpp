// The web pages that the client opens: each address is the bundle's template,
// signed for the user, handed to the desktop as one argument, and counted.

#include "core/openers/api/web_openers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

#include "core/api/settings.h"
#include "core/openers/api/web_jumps.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "platform/os/sys_info.h"
#include "platform/services/login_key_service.h"
#include "platform/taskline/manual_clock.h"
#include "src/core/openers/web_fixture.h"

namespace {

using namespace openers_test;

// The report id that several openers send for a jump to a web page; the tables below place it
// before or after a page's own id, in the order in which the two are heard.
constexpr char16_t kWebJump[] = u"5D69B7AC-2CF3-4E31-A978-64935E56B874";

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Follows one jump from the call to the server's answer. LastPage() is compared without the
// signing parameters, while the raw address in opened_urls() still carries uin, t and sign, so the
// test reads those from the raw one.
TEST_F(WebTest, AWebJumpOpensTheSignedTemplate) {
  // The server takes a sign made on its own time, give or take a minute; the world's clock starts at its own day.
  world_.clock().SetWallTimeMs(QDateTime::currentMSecsSinceEpoch());
  // The caller passes a uin, but the page is addressed by account name: kAnn becomes "ann" in the
  // path, and the second argument becomes the "from" parameter.
  SKWeb::API::JumpUserMsgUrl(kAnn, u"im.test");
  // Asserted, not just expected, because the next line takes element 0.
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const auto& opened = world_.opened_urls()[0];
  EXPECT_EQ(opened.modify_level, 0u);
  EXPECT_EQ(opened.tag, u"0");
  EXPECT_EQ(LastPage(), Root() + u"/web/u/ann?from=im.test");

  // The signature is the session's web key over the user and the time; the key itself is not in the address.
  const QUrlQuery query(QUrl(Q(opened.url)));
  EXPECT_EQ(query.queryItemValue("uin"), QString::number(world_.host().options().uin));
  MVBuffer key;
  ASSERT_EQ(world_.Service<IMVLoginKeyService>()->GetKeyBuffer(kLoginKeyWeb, &key), S_OK);
  const QByteArray key_bytes(reinterpret_cast<const char*>(key.data()), static_cast<qsizetype>(key.size()));
  // The signed text is the two parameters joined by a colon, as in "10001:<t>". Taking both from
  // the address itself means that the check holds whatever the clock says.
  const QByteArray message = query.queryItemValue("uin").toLatin1() + ':' + query.queryItemValue("t").toLatin1();
  // Both sides are lowercase hex: the 32 bytes of HMAC-SHA256 give 64 digits. A change of case or
  // of the joined text breaks the comparison.
  EXPECT_EQ(query.queryItemValue("sign").toLatin1(),
            QMessageAuthenticationCode::hash(message, key_bytes, QCryptographicHash::Sha256).toHex());
  // Latin-1 maps each key byte to one character, so the search also works for keys that are not
  // readable text.
  EXPECT_FALSE(Q(opened.url).contains(QString::fromLatin1(key_bytes)));

  // The address leads to the stand-in server's page for the user.
  QNetworkAccessManager http;
  // Declared after the manager and so destroyed before it; the reply is the manager's child, and
  // the reverse order would delete it twice.
  std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(QUrl(Q(opened.url)))));
  // The reply arrives through the event loop, which RunUntil keeps turning. The assertion stops
  // the test here on a timeout, before a partial body is read.
  ASSERT_TRUE(world_.RunUntil([&] { return reply->isFinished(); }));
  const QByteArray page = reply->readAll();
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  EXPECT_TRUE(page.contains("u/ann")) << page.toStdString();
  EXPECT_TRUE(page.contains("Signed in as 10001")) << page.toStdString();

  // A uin without account still jumps, with an empty account.
  SKWeb::API::JumpUserMsgUrl(kNobody, u"im.test");
  EXPECT_EQ(LastPage(), Root() + u"/web/u/?from=im.test");
}

// Takes the other way to a signed address: AdjustUrl gets a plain page with no query and must add
// everything the server needs to know the user. The address is fetched directly, so no page is
// opened on the desktop.
TEST_F(WebTest, AnAdjustedAddressSignsInOnTheServersPage) {
  // The decoration the host adds to the service's own pages is the sign the server checks, as the templates' is.
  world_.clock().SetWallTimeMs(QDateTime::currentMSecsSinceEpoch());
  const std::u16string adjusted = Util::URL::AdjustUrl(Root() + u"/web/u/ann", Util::URL::kModifyAll, u"SkribMusic");
  QNetworkAccessManager http;
  std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(QUrl(Q(adjusted)))));
  ASSERT_TRUE(world_.RunUntil([&] { return reply->isFinished(); }));
  const QByteArray page = reply->readAll();
  EXPECT_TRUE(page.contains("Signed in as 10001")) << Q(adjusted).toStdString() << "\n" << page.toStdString();
}

// Covers the page whose query is filled from a message record. Without a record, id or account the
// parameters are still all present, as empty text or 0, so the address keeps the same shape. The
// version appears as one number: 5 and 3 give 503, which is 5 * 100 + 3.
TEST_F(WebTest, TheServerPageCarriesTheMessageParametersAndTheHostVersion) {
  Version::SetHostVersion(5, 3);
  SKWeb::API::JumpCGIUrl(u"im.cgi", nullptr, nullptr, nullptr);
  EXPECT_EQ(LastPage(),
            Root() + u"/web/cgi/?account=&from=im.cgi&msg=0&type=0&sub=0&t1=0&t2=0&t3=0&t4=0&t5=0&t6=0&ver=503");
  ComPtr<IMVData> params = Util::Data::CreateMVData();
  // This is 2^63 + 5, so it must be written as unsigned: 9223372036854775813. Printed as a signed
  // 64-bit number it would be negative.
  params->SetAs(u"u64MsgID", UINT64{0x8000000000000005});
  // A BYTE has to come out as the digit 2, not as the character with that code.
  params->SetAs(u"cType", BYTE{2});
  // Above 2147483647, the largest signed 32-bit value, so this one too shows that the number stays
  // unsigned on its way into the address.
  params->SetAs(u"dwT6", DWORD{4000000000u});
  std::u16string id = u"vote", account = u"ann";
  SKWeb::API::JumpCGIUrl(u"im.cgi", id.data(), account.data(), params.get());
  EXPECT_EQ(LastPage(), Root() +
                            u"/web/cgi/vote?account=ann&from=im.cgi&msg=9223372036854775813&type=2&sub=0&t1=0&"
                            u"t2=0&t3=0&t4=0&t5=0&t6=4000000000&ver=503");
  // The version is set through a static call and outlasts the fixture, so 20.28 is put in place
  // for whatever runs next. The checks above are EXPECTs, which means this line is reached even
  // when one of them fails.
  Version::SetHostVersion(20, 28);
}

// Runs each opener that takes a uin through the same checks: the page, the level and tag passed
// along with it, the reports in order, and the return value. The second half repeats three of them
// with a uin that has no account, where no page may open and no report may be sent.
TEST_F(WebTest, OpenersByUinNeedAnAccountAndReportInTheirOrder) {
  struct Case {
    const char* name;
    std::function<int()> open;
    std::u16string page;  // after the root
    DWORD level;
    std::u16string tag;
    // Compared as a whole, so an extra report, a missing one or a swapped pair fails the case.
    std::vector<std::u16string> reports;
  };
  const Case cases[] = {
      {"idols",
       [] { return Skrib::URL::OpenIdolPage(kAnn); },
       u"/web/u/ann/following",
       15,
       u"SkribHeCare",
       {u"34771889-004D-48F7-9835-599D1ED85DC5", kWebJump}},
      {"fans",
       [] { return Skrib::URL::OpenFansPage(kAnn); },
       u"/web/u/ann/followers?from=$FROM$",
       15,
       u"SkribCareHe",
       {u"7404FB7B-CB0C-4881-A3F3-07E7E8DE0FBD", kWebJump}},
      {"report user",
       [] { return Skrib::URL::OpenReportUserWebPage(kAnn); },
       u"/web/report/user/ann",
       15,
       u"SkribJubao",
       {kWebJump}},
      {"guest",
       [] { return Skrib::URL::OpenGuestWebPage(kAnn, u"im.card"); },
       u"/web/u/ann?from=im.card",
       15,
       u"Skrib_GuestPage",
       {u"A4AE8C1E-2234-49E8-AE91-3E9006CE4457"}},
  };
  // The fixture's lists grow with every call. Clearing all three first makes element 0 and the
  // report list belong to this case alone.
  for (const Case& c : cases) {
    world_.ClearOpenedUrls();
    ear_->heard.clear();
    ear_->opened_before.clear();
    const int opened = c.open();
    ASSERT_EQ(world_.opened_urls().size(), 1u) << c.name;
    EXPECT_EQ(LastPage(), Root() + c.page) << c.name;
    EXPECT_EQ(world_.opened_urls()[0].modify_level, c.level) << c.name;
    EXPECT_EQ(world_.opened_urls()[0].tag, c.tag) << c.name;
    EXPECT_EQ(ear_->heard, c.reports) << c.name;
    // The return value does not tell whether a page opened for every opener: "report user" opens
    // its page like the others and still returns 0.
    EXPECT_EQ(opened, std::string(c.name) == "report user" ? 0 : 1) << c.name;
  }
  // The guest page, the last case, is counted before it opens; the log names it without the signature.
  EXPECT_EQ(ear_->opened_before, std::vector<std::size_t>{0});
  const std::string log = world_.LogText();
  // The sign is taken from the address that was really opened, so the log is searched for the very
  // text that must not be there.
  const std::string sign = QUrlQuery(QUrl(Q(world_.opened_urls()[0].url))).queryItemValue("sign").toStdString();
  // An empty text is found at position 0 of any string, so with an empty sign the last check on
  // the log line would fail for the wrong reason.
  ASSERT_FALSE(sign.empty());
  const auto line = log.find("[Skrib|OpenGuestPage]");
  ASSERT_NE(line, std::string::npos);
  // Cuts the log from the marker to the end of its line. If no line break follows, find() gives
  // npos, the length becomes larger than the rest, and substr() stops at the end of the log.
  const std::string text = log.substr(line, log.find('\n', line) - line);
  EXPECT_NE(text.find("/web/u/ann?from=im.card"), std::string::npos);
  EXPECT_EQ(text.find(sign), std::string::npos);

  world_.ClearOpenedUrls();
  ear_->heard.clear();
  EXPECT_EQ(Skrib::URL::OpenIdolPage(kNobody), 0);
  EXPECT_EQ(Skrib::URL::OpenGuestWebPage(kNobody, u"x"), 0);
  // The result is not checked here, because this opener returns 0 after a successful opening as
  // well; the empty list of opened pages below is what shows the refusal.
  Skrib::URL::OpenReportUserWebPage(kNobody);
  EXPECT_TRUE(world_.opened_urls().empty());
  EXPECT_TRUE(ear_->heard.empty());
}

// Drives one function through several page types and checks both which page opens and when it is
// counted. The order differs by type: type 3 reports before its page opens, types 1, 8 and 13
// after it, and type 27 opens a page without any report.
TEST_F(WebTest, TheMorePagesFollowTheirPageType) {
  struct Case {
    DWORD page;
    std::u16string address;  // empty: nothing opens
    std::vector<std::u16string> reports;
    // One entry for each report, in step with the list above. For type 8, {1, 1} means that both
    // reports came after the single page had opened.
    std::vector<std::size_t> opened_before;
  };
  // Types 2 and 5 have an empty address: the call must return without opening or reporting
  // anything. The account of kAnn shows up only in the address of type 8.
  const Case cases[] = {
      {1, u"/web/u/me/home?from=im.Skrib.home.more", {kWebJump}, {1}},
      {3, u"/web/mentions?from=im.Skrib.at.more", {kWebJump}, {0}},
      {8, u"/web/hall?account=ann", {kWebJump, u"944F9413-D834-411D-8F00-52BE2DEFD1CB"}, {1, 1}},
      {13, u"/web/hot", {u"978DAD99-96C7-4740-98B9-B4386F989B02"}, {1}},
      {27, u"/web/channels?from=im.Skrib.guangchang", {}, {}},
      {2, u"", {}, {}},
      {5, u"", {}, {}},
  };
  for (const Case& c : cases) {
    world_.ClearOpenedUrls();
    ear_->heard.clear();
    ear_->opened_before.clear();
    Skrib::URL::OpenMoreWebPage(static_cast<ESKPAGE_TYPE>(c.page), kAnn);
    EXPECT_EQ(world_.opened_urls().size(), c.address.empty() ? 0u : 1u) << c.page;
    if (!c.address.empty()) {
      EXPECT_EQ(LastPage(), Root() + c.address) << c.page;
    }
    EXPECT_EQ(ear_->heard, c.reports) << c.page;
    EXPECT_EQ(ear_->opened_before, c.opened_before) << c.page;
  }
  world_.ClearOpenedUrls();
  Skrib::URL::OpenMoreWebPage(static_cast<ESKPAGE_TYPE>(4), kNobody);  // the guest page needs an account
  EXPECT_TRUE(world_.opened_urls().empty());
}

// The enclosing # marks are dropped first and the rest is percent-encoded three times over. A
// space goes from %20 to %2520 to %252520, and the & from %26 to %2526 to %252526. One round more
// or less gives a different address.
TEST_F(WebTest, ATopicGoesWithoutItsMarksEncodedThreeTimes) {
  Skrib::URL::OpenTopicWebPage(u"#tea & cake#");
  EXPECT_EQ(LastPage(), Root() + u"/web/topic/tea%252520%252526%252520cake?from=im.Skrib.topic");
  EXPECT_EQ(world_.opened_urls().back().tag, u"0");
  EXPECT_EQ(ear_->heard, std::vector<std::u16string>{kWebJump});
  EXPECT_EQ(ear_->opened_before, std::vector<std::size_t>{1});  // counted after it opened

  // All 64 bits set is 18446744073709551615 as an unsigned number; a signed conversion on the way
  // would turn it into -1.
  Skrib::URL::OpenReportMsgWebPage(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(LastPage(), Root() + u"/web/report/message/18446744073709551615");
}

// A table of plain jumps, one page for each, with the level and tag that the opening call must
// pass on. Levels and tags vary from row to row, so a new jump needs its own values and cannot
// copy its neighbour's.
TEST_F(WebTest, EveryJumpOpensItsOwnPage) {
  // The lambdas marked [&] use this string when they run in the loop below, so it has to stay
  // alive until the loop is done. It is a named string because data() hands out a pointer into it.
  std::u16string ann = u"ann";
  struct Case {
    const char* name;
    std::function<void()> jump;
    std::u16string page;
    DWORD level;
    std::u16string tag;
  };
  // The two "fans" rows reach the same page, once by account name and once by uin. The "inbox"
  // call takes the source first and the account second, the other way round from the "fans" call.
  // "find people" and "education" are given "x", which does not appear in their addresses.
  const Case cases[] = {
      {"my home", [] { SKWeb::API::JumpMyHomeUrl(u"f"); }, u"/web/u/me/home?from=f", 0, u"0"},
      {"mentions", [] { SKWeb::API::JumpAtMeMsgUrl(u"f"); }, u"/web/u/me/mentions?from=f", 0, u"0"},
      {"fans", [&] { SKWeb::API::JumpUserFansUrl(ann.data(), u"f"); }, u"/web/u/ann/followers?from=f", 0, u"0"},
      {"fans by uin", [] { SKWeb::API::JumpUserFansUrl(kAnn, u"f"); }, u"/web/u/ann/followers?from=f", 0, u"0"},
      {"notices", [] { SKWeb::API::JumpSysNoticeUrl(u"f"); }, u"/web/notices?from=f", 0, u"0"},
      {"friends", [] { SKWeb::API::JumpZimoFriendsMsgUrl(u"f"); }, u"/web/friends?from=f", 0, u"0"},
      {"register", [] { SKWeb::API::JumpRegUrl(u"f"); }, u"/web/welcome?from=f", 0, u"0"},
      {"inbox", [&] { SKWeb::API::JumpMyPrivateMsgRecvUrl(u"f", ann.data()); }, u"/web/u/ann/inbox?from=f", 0, u"0"},
      {"sk home", [] { SKWeb::API::JumpUserSKHomePageUrl(kAnn, u"f"); }, u"/web/u/ann/home?from=f", 0, u""},
      {"message", [] { SKWeb::API::JumpSigMsgUrl(123456789012ull, u"f"); }, u"/web/message/123456789012?from=f", 0,
       u""},
      {"topics", [] { SKWeb::API::JumpTopicUrl(u"f"); }, u"/web/topics?from=f", 0, u""},
      {"shop", [] { SKWeb::API::JumpMicroShopUrl(u"f"); }, u"/web/shop?from=f", 0, u"0"},
      {"star", [] { OpenStarPage(); }, u"/web/star?from=im.skribstar", 15, u"0"},
      {"member", [] { OpenMemberPage(); }, u"/web/member?from=im.skrib.vip", 15, u"0"},
      {"register web", [] { Skrib::URL::OpenRegWebPage(u"f"); }, u"/web/register?from=f", 15, u"SkribReg"},
      {"invite", [] { Skrib::URL::OpenInviteWebPage(u"f"); }, u"/web/invite?from=f", 0, u""},
      {"mobile", [] { Skrib::URL::OpenMobileWebPage(); }, u"/web/mobile", 0, u""},
      {"find people", [] { Skrib::URL::OpenFindPeopleWebPage(u"x"); }, u"/web/find-people", 0, u"0"},
      {"education", [] { Skrib::URL::OpenSetEduWebPage(u"x"); }, u"/web/settings/education", 0, u"0"},
  };
  for (const Case& c : cases) {
    world_.ClearOpenedUrls();
    c.jump();
    ASSERT_EQ(world_.opened_urls().size(), 1u) << c.name;
    EXPECT_EQ(LastPage(), Root() + c.page) << c.name;
    EXPECT_EQ(world_.opened_urls()[0].modify_level, c.level) << c.name;
    EXPECT_EQ(world_.opened_urls()[0].tag, c.tag) << c.name;
  }
  // The Get functions return the signed address and leave the opening to the caller. A find()
  // result of 0 means that the address starts with this text; the rest is not compared because it
  // depends on the time.
  EXPECT_EQ(SKWeb::API::GetAtMeMsgUrl(u"f").find(Root() + u"/web/u/me/mentions?from=f&uin="), 0u);
  EXPECT_EQ(SKWeb::API::GetSysNoticeUrl(u"f").find(Root() + u"/web/notices?from=f&uin="), 0u);
  world_.ClearOpenedUrls();
  // Differs from JumpUserMsgUrl, which opens a page with an empty account for the same uin.
  SKWeb::API::JumpUserSKHomePageUrl(kNobody, u"f");  // no account record: nothing
  EXPECT_TRUE(world_.opened_urls().empty());
}

// Compares the raw address in full rather than through LastPage(), so any added parameter would
// show. The argument "ignored" must not turn up in it either.
TEST_F(WebTest, UnsignedPagesCarryNoSignature) {
  SKWeb::API::JumpMyAppUrl(u"ignored");
  EXPECT_EQ(world_.opened_urls().back().url, Root() + u"/web/apps/discover");
  // The stored count selects the page: while it is unset the jump leads to the discover page, and
  // with 3 it leads to the user's apps.
  SKCommon::API::SetSettingDWord(u"dwAppCount", 3);
  SKWeb::API::JumpMyAppUrl(u"ignored");
  EXPECT_EQ(world_.opened_urls().back().url, Root() + u"/web/apps");
  SKWeb::API::JumpFamousUrl();
  EXPECT_EQ(world_.opened_urls().back().url, Root() + u"/web/certificate");
  // The list was never cleared in this test, so a single entry proves that of the three jumps just
  // one sent a report.
  EXPECT_EQ(ear_->heard, std::vector<std::u16string>{u"53520117-7606-47AE-B597-37C1059B0B75"});
}

// An address has to be http or https and name a host to be opened. The refused ones cover other
// schemes, a scheme with no host, text that looks like a command-line option, and empty text; each
// must return false and leave the list of opened pages empty.
TEST_F(WebTest, OnlyWebPagesReachTheDesktop) {
  for (const char16_t* address :
       {u"file:///etc/passwd", u"javascript:alert(1)", u"ftp://host/x", u"http://", u"--help", u""}) {
    EXPECT_FALSE(Util::URL::OpenUrlInIM(address, 0, u"0")) << Q(address).toStdString();
  }
  EXPECT_FALSE(Util::URL::OpenUrlInIM(nullptr, 0, u"0"));
  EXPECT_TRUE(world_.opened_urls().empty());
  // The space and the semicolon test that the address is neither split nor encoded on its way to
  // the desktop.
  EXPECT_TRUE(Util::URL::OpenUrlInIM(u"https://example.org/a b?q=1;rm -rf", 0, u"0"));
  EXPECT_EQ(world_.opened_urls().back().url, u"https://example.org/a b?q=1;rm -rf");  // one argument, as it stands
}

// The copy needs a frame: a null one returns 0. With a real window, created and shown first, the
// text is read back from the clipboard, including characters outside ASCII.
TEST_F(WebTest, TextGoesToTheClipboardOnlyFromAWindow) {
  EXPECT_EQ(CopyTextToClipboard(nullptr, u"lost"), 0);
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 100, 80}, kWindowNormal), S_OK);
  window->ShowWindow(kShowNormal);
  ASSERT_EQ(CopyTextToClipboard(QueryAs<ILWFrame>(window.get()).get(), u"copied 文字"), 1);
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_EQ(text, u"copied 文字");
  // The same id is heard twice after one refused and one successful call.
  EXPECT_EQ(ear_->heard, (std::vector<std::u16string>{u"DAA43A04-3904-4EE7-A098-1D028BB5DA1D",
                                                      u"DAA43A04-3904-4EE7-A098-1D028BB5DA1D"}));
  window->CloseWindow(FALSE);
}

// Needs no fixture, since the function works on the text alone. A pair goes together with its
// content, a single tag goes alone, and a CR LF directly before a tag goes with it. In "<a
// href=\"x\">link</a> and <img src=\"y\"/>!" the pair takes "link" with it, the image tag goes,
// and " and !" is left with its leading space.
TEST(RemoveHtmlTagTest, TagsGoWithWhatPairsHoldAndTheLineBreakBeforeThem) {
  struct Case {
    std::u16string in, out;
  };
  const Case cases[] = {
      {u"a<br/>b", u"ab"},
      {u"x\r\n<br/>y<br/>z", u"xyz"},                   // every copy, with or without a line break before it
      {u"before\r\n<b>bold</b>after", u"beforeafter"},  // the pair, its content and the CR LF
      {u"keep<b>open and the rest", u"keep"},           // never closed: the text ends before it
      {u"<p> </p>", u""},                               // only blanks left: empty
      {u" plain text ", u" plain text "},               // not trimmed otherwise
      {u"a</i>b", u"ab"},                               // a stray closing tag
      {u"1 < 2 and 3 > 2", u"1 < 2 and 3 > 2"},         // no tag at all
      {u"<a href=\"x\">link</a> and <img src=\"y\"/>!", u" and !"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    // RemoveHtmlTag changes its argument in place, so it works on a copy and the input stays
    // intact for the failure message.
    CMVStringW text = c.in;
    SKWeb::API::RemoveHtmlTag(text);
    EXPECT_EQ(text, c.out) << Q(c.in).toStdString();
  }
}

}  // namespace
