// The microblog on the host's mini card, through the real host, plug-in and server:
// resting on a buddy's row opens his card with the banner line, his newest message
// and counts; the praise link praises the message, and when the server wants the
// user to verify first, the verification window asks and the praise goes again.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "core/api/singleton.h"
#include "host/api/tip_info_ctrl.h"
#include "platform/com/object.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/element.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/window.h"
#include "platform/services/account_store.h"
#include "server/demo/demo_pictures.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/services/cs_link.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/windows/buddy_flags.h"
#include "zimo/windows/contact_card.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/mini_card.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kAlice = 10001;
constexpr DWORD kBen = 10002;

// Each test seeds the server through Start, opens Ben's card with OpenBensCard and then works on
// the card's window. The world does not start the host by itself, which leaves room for the
// seeding.
class MiniCardTest : public ::testing::Test {
 protected:
  // Everything goes into the server's database before the host starts, so the host's first refresh
  // of its buddies already finds it. An empty nick keeps the account's own name, and a picture is
  // attached only on request.
  void Start(const QString& text, const QString& nick = {}, bool picture = false) {
    ui::EnsureApp();
    auto& db = world.server().db();
    server::Statement buddy = db.Prepare("INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (?1, ?2)");
    buddy.Bind(1, kAlice).Bind(2, kBen);
    ASSERT_TRUE(buddy.Run());
    if (!nick.isEmpty()) {
      server::Statement rename = db.Prepare("UPDATE accounts SET nick = ?1 WHERE uin = ?2");
      rename.Bind(1, nick).Bind(2, kBen);
      ASSERT_TRUE(rename.Run());
    }
    // The fixed time is what a test later expects as the card's time stamp. An id of 0 would mean
    // that the message was not stored.
    msg_id = server::AddMessage(db, {.sender_uin = kBen, .time = 1800000000, .text = text});
    ASSERT_NE(msg_id, 0u);
    if (picture) {
      ASSERT_TRUE(
          server::AttachDemoLandscape(db, *world.server().pictures(), msg_id, kBen, server::DemoScene::kRiver, 1));
    }
    world.StartHost();
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    // The host's refresh has brought Ben's newest message when his flag shows.
    ASSERT_TRUE(world.RunUntil([&] { return !panel->buddy_flags()->PicturesOf(kBen).empty(); }));
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // Rests the pointer on Ben's row until his card is open.
  ILWWindow* OpenBensCard() {
    // The row is looked up by this name even in the test that gives Ben's account another nick.
    auto row = ui::FindByText(panel->window(), u"Ben Cole");
    if (!row || !ui::Rest(row.get())) return nullptr;
    ui::Idle();
    zimo::MiniCard* card = panel->mini_card();
    // A card that is open for somebody else counts as a failure. The window returned belongs to
    // the card, so a test that opens the card again takes the pointer anew.
    return card && card->IsOpen() && card->uin() == kBen ? card->window() : nullptr;
  }
  // Counts Alice's praises in the server's own table, which shows what was stored whatever the
  // link says. A count that cannot be read gives -1, which matches neither 0 nor 1.
  int Praises() {
    server::Statement count = world.server().db().Prepare("SELECT COUNT(*) FROM praises WHERE uin = ?1");
    count.Bind(1, kAlice);
    return count.Step() ? static_cast<int>(count.ColumnInt(0)) : -1;
  }

  support::TestWorld world{{.start = false, .refresh_buddy_newest = true}};
  std::unique_ptr<zimo::MainWindow> panel;
  uint64_t msg_id = 0;
};

TEST_F(MiniCardTest, TheCardShowsTheMessageAndCountsAndAPraiseAfterVerificationGoesAgain) {
  Start(QStringLiteral("On air at nine tonight"));
  // Made before the card opens, because the banner and the icon report while it opens.
  auto reports = com::Make<support::CReportLog>();
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(ui::ShownText(ui::Find(card, u"BannerText").get()), u"Ben Cole on the microblog");
  EXPECT_TRUE(ui::IsShown(ui::Find(card, u"CardIcon").get())) << "Ben has a microblog";
  auto summary = ui::Find(card, u"SkribInfoSummary");
  ASSERT_TRUE(summary);
  EXPECT_TRUE(ui::IsShown(summary.get()));
  EXPECT_EQ(ui::ShownText(summary.get()), u"On air at nine tonight");
  auto broadcasts = ui::Find(card, u"SkribTipBroadcastNum");
  // The counts may come later than the message, so the test waits for the first of them before it
  // reads the others.
  ASSERT_TRUE(world.RunUntil([&] { return !ui::ShownText(broadcasts.get()).empty(); }));
  EXPECT_FALSE(ui::ShownText(ui::Find(card, u"SkribTipListnerNum").get()).empty());
  EXPECT_FALSE(ui::ShownText(ui::Find(card, u"SkribTipTime").get()).empty());
  EXPECT_EQ(reports->Count(u"0x80024c5"), 1) << "the banner's report";
  EXPECT_EQ(reports->Count(u"0x80024ce"), 1) << "the icon's report";
  auto praise = ui::Find(card, u"PraiseMsgLink");
  EXPECT_EQ(ui::ShownText(praise.get()), u"Praise");
  // As high as its parts: the foot follows the block, and the card ends with its foot.
  world.Settle();
  ui::Idle();
  RECT window{}, block{}, foot_line{}, foot{};
  card->GetWindowRect(&window);
  QueryAs<ILWFrame>(ui::Find(card, u"SkribTipCtrlPanel").get())->GetRect(&block);
  QueryAs<ILWFrame>(ui::Find(card, u"CardFootLine").get())->GetRect(&foot_line);
  QueryAs<ILWFrame>(ui::Find(card, u"CardFoot").get())->GetRect(&foot);
  // Together with the next check this allows a gap of 0 or 1 between the block and the foot's
  // line: a block ending at 180 needs the line at 180 or 181. The second check keeps the line from
  // overlapping the block.
  EXPECT_LE(foot_line.top - block.bottom, 1) << "no blank band under the counts";
  EXPECT_GE(foot_line.top, block.bottom);
  EXPECT_EQ(window.bottom, foot.bottom);
  ui::Screenshot(card, "mini_card_block");

  // The server wants Alice to verify: the window asks, and the confirmed praise goes again.
  ASSERT_TRUE(server::RequireVerification(world.server().db(), kAlice, QByteArray("yes")));
  bool asked = false;
  // Set up before the click, so it is ready whenever the window comes. It returns false until a
  // message box is there, then answers it once and ends. The flag proves that the question was
  // really asked.
  ui::LaterUntil([&] {
    if (!ui::TopWindow(ISkribMessageBoxEx::kIid)) return false;
    asked = true;
    ui::AnswerDialog(u"Yes");
    return true;
  });
  ASSERT_TRUE(ui::Click(praise.get()));
  ASSERT_TRUE(world.RunUntil([&] { return ui::ShownText(praise.get()) == u"You praised this"; }));
  EXPECT_TRUE(asked);
  // The first request was turned down for want of verification and the second went after the
  // answer, so there are two requests and two reports but a single stored praise.
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x11b4), 2);
  EXPECT_EQ(Praises(), 1);
  EXPECT_EQ(reports->Count(u"0X80039B3"), 2);

  // Again: the praise is taken back.
  ASSERT_TRUE(ui::Click(praise.get()));
  ASSERT_TRUE(world.RunUntil([&] { return ui::ShownText(praise.get()) == u"Praise"; }));
  // Taking a praise back is a command of its own, so its count starts from nothing and is not
  // mixed with the two above.
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0x11b3), 1);
  EXPECT_EQ(Praises(), 0);
  EXPECT_EQ(reports->Count(u"0X80039B4"), 1);
}

TEST_F(MiniCardTest, ASummaryClickOpensTheMessageAndTheCardClosesWhenThePointerHasLeft) {
  Start(QStringLiteral("On air at nine tonight"));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  // The stamp is the time Start gave the message; it turns to 0 once the message has been seen, as
  // the end of this test checks.
  EXPECT_EQ(panel->mini_card()->time_stamp(), 1800000000u) << "news for the card";
  // Emptied first, so whatever is found afterwards comes from this click.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(card, u"SkribInfoSummary").get()));
  ui::Idle();
  ASSERT_FALSE(world.opened_urls().empty());
  // The id is written as decimal digits and widened to the address's character type: an id of 42
  // is looked for as "42" anywhere in the address.
  const std::string digits = std::to_string(msg_id);
  EXPECT_NE(world.opened_urls().back().url.find(std::u16string(digits.begin(), digits.end())), std::u16string::npos);
  // Has the flag worked out again, so that the check reads the state after the click and not the
  // pictures from before it.
  panel->buddy_flags()->Refresh(kBen, u"default");
  EXPECT_TRUE(panel->buddy_flags()->PicturesOf(kBen).empty()) << "the click counts for the buddy list too";

  // The card stays while the pointer is on the row or on the card, so both have to be left before
  // the delay can close it.
  ASSERT_TRUE(ui::Leave(card));
  panel->mini_card()->RowLeft();
  world.Advance(std::chrono::milliseconds(zimo::MiniCard::kCloseDelayMs));
  ui::Idle();
  EXPECT_FALSE(panel->mini_card()->IsOpen());

  // Seen on the card: opened again, the banner is there but tells no news.
  card = OpenBensCard();
  ASSERT_TRUE(card);
  EXPECT_TRUE(ui::IsShown(ui::Find(card, u"BannerText").get()));
  EXPECT_EQ(panel->mini_card()->time_stamp(), 0u);
}

TEST_F(MiniCardTest, ThePointerGoingFromTheRowOntoTheCardKeepsItAndLeavingItClosesIt) {
  Start(QStringLiteral("On air at nine tonight"));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  // Leaving the row starts the closing, and reaching the card within the delay has to call it off.
  // Twice the delay is waited, so a closing that was merely late would show too.
  panel->mini_card()->RowLeft();
  ASSERT_TRUE(ui::Hover(ui::Find(card, u"BannerText").get()));
  world.Advance(std::chrono::milliseconds(2 * zimo::MiniCard::kCloseDelayMs));
  ui::Idle();
  ASSERT_TRUE(panel->mini_card()->IsOpen()) << "the pointer is on the card";

  ASSERT_TRUE(ui::Leave(card));
  world.Advance(std::chrono::milliseconds(zimo::MiniCard::kCloseDelayMs));
  ui::Idle();
  EXPECT_FALSE(panel->mini_card()->IsOpen());
}

TEST_F(MiniCardTest, AMessageAndNickOfMarkupAndControlCharactersShowAsPlainText) {
  // Tags, an ampersand that is already escaped, two control characters and 2000 letters in one
  // text; the nick gets the same treatment.
  const QString nasty = QStringLiteral("<b>x</b>&amp;\x01\x07") + QString(2000, QChar('w'));
  Start(nasty, QStringLiteral("<i>Ben</i>\x02") + QString(2000, QChar('n')));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  const std::u16string summary = ui::ShownText(ui::Find(card, u"SkribInfoSummary").get());
  // A search from the end that may only match at position 0 is a test for how the text starts. The
  // escaped ampersand has to stay as its five characters, so nothing decoded it on the way.
  EXPECT_EQ(summary.rfind(u"<b>x</b>&amp;", 0), 0u) << "markup stays text";
  // The control character is dropped from what is shown rather than drawn.
  EXPECT_EQ(summary.find(u'\x07'), std::u16string::npos);
  const std::u16string banner = ui::ShownText(ui::Find(card, u"BannerText").get());
  EXPECT_EQ(banner.rfind(u"<i>Ben</i>", 0), 0u);
  ui::Screenshot(card, "mini_card_bad_input");
}

TEST_F(MiniCardTest, APraiseTheServerCallsRepeatedMarksTheLinkAndAReasonlessRefusalLeavesIt) {
  Start(QStringLiteral("On air at nine tonight"));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  auto praise = ui::Find(card, u"PraiseMsgLink");
  // Result 1 to a praise is taken to mean that the message was praised before, so the link changes
  // although the server stored nothing.
  world.server().controls().Add({0x165, 0x11b4, server::ControlAction::kRefuse, 1});
  ASSERT_TRUE(ui::Click(praise.get()));
  ASSERT_TRUE(world.RunUntil([&] { return ui::ShownText(praise.get()) == u"You praised this"; }));
  EXPECT_EQ(Praises(), 0) << "the server refused it";

  // The link now offers to take the praise back, which is the other command. Result 2 without a
  // reason has to leave the link as it is.
  world.server().controls().Add({0x165, 0x11b3, server::ControlAction::kRefuse, 2});
  ASSERT_TRUE(ui::Click(praise.get()));
  // The text is expected not to change, so it cannot be waited for. The test waits for the request
  // to be counted instead, then settles so that the refusal has arrived before the link is read.
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(0x165, 0x11b3) == 1; }));
  world.Settle();
  EXPECT_EQ(ui::ShownText(praise.get()), u"You praised this") << "a refusal changes nothing";
}

// The data report of a completed click: 3 on the user's own card, 4 on another's.
constexpr char kOthersCardReport[] = "report 134232499 4005 4 5 2 0 0 0 1";
// Differs from the line above in one field only, which lets a test look for one report and rule
// out the other.
constexpr char kOwnCardReport[] = "report 134232499 4005 3 5 2 0 0 0 1";

TEST_F(MiniCardTest, FacesShowAsPicturesAndThePicturesThumbnailOpensTheMessage) {
  // The third argument attaches the picture whose thumbnail is clicked below; the empty nick
  // leaves Ben's name alone.
  Start(QStringLiteral("Five stars /laugh at the pier"), {}, true);
  auto reports = com::Make<support::CReportLog>();
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  const std::u16string summary = ui::ShownText(ui::Find(card, u"SkribInfoSummary").get());
  // The face's code of six characters becomes the single object replacement character, which
  // stands for the picture in the text; the words around it stay.
  EXPECT_EQ(summary, u"Five stars \uFFFC at the pier") << "the face as its picture";
  auto album = ui::Find(card, u"AlbumShow");
  ASSERT_TRUE(album);
  // The thumbnail shows later than the card itself, so it is waited for.
  ASSERT_TRUE(world.RunUntil([&] { return ui::IsShown(album.get()); })) << "the picture's thumbnail";
  ui::Screenshot(card, "mini_card_face_and_thumbnail");
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(album.get()));
  ui::Idle();
  ASSERT_FALSE(world.opened_urls().empty());
  const std::string digits = std::to_string(msg_id);
  const std::u16string& url = world.opened_urls().back().url;
  EXPECT_NE(url.find(std::u16string(digits.begin(), digits.end())), std::u16string::npos);
  // The address carries the place it was opened from as well as the message's id.
  EXPECT_NE(url.find(u"im.minicard.last"), std::u16string::npos) << std::string(url.begin(), url.end());
  EXPECT_EQ(reports->Count(u"0x80030ed"), 1);
  EXPECT_NE(world.LogText().find(kOthersCardReport), std::string::npos);
}

TEST_F(MiniCardTest, ACountsClickOnOnesOwnCardReportsItAsTheOwn) {
  Start(QStringLiteral("On air at nine tonight"));
  // Resting on Ben's row is used to get the mini card made; it is then closed without a click and
  // opened again for Alice herself.
  ASSERT_TRUE(OpenBensCard());
  zimo::MiniCard* card = panel->mini_card();
  card->RowLeft();
  world.Advance(std::chrono::milliseconds(zimo::MiniCard::kCloseDelayMs));
  // Opened directly at a point, with an empty third text, instead of by resting on a row.
  ASSERT_TRUE(card->Open(kAlice, u"Alice Hart", u"", POINT{400, 200}));
  ui::Idle();
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(card->window(), u"SkribTipBroadcastNum").get()));
  ui::Idle();
  ASSERT_FALSE(world.opened_urls().empty()) << "her own page";
  const std::string log = world.LogText();
  EXPECT_NE(log.find(kOwnCardReport), std::string::npos);
  // Ben's card was open earlier but nothing on it was clicked, so the report for another's card
  // must not be in the log.
  EXPECT_EQ(log.find(kOthersCardReport), std::string::npos);
}

// A count's page needs the buddy's account: one the host does not hold is asked for first, and when it cannot be
// had (the server gone, refusing or silent) no page opens, least of all the user's own, and a tip on the link says so.
TEST_F(MiniCardTest, ACountsClickWhoseAccountCannotBeHadOpensNoPageAndTellsSo) {
  Start(QStringLiteral("On air at nine tonight"));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  auto broadcasts = ui::Find(card, u"SkribTipBroadcastNum");
  // A count that shows is a link that can be clicked, so the failures below concern the account
  // and not a card that is still filling.
  ASSERT_TRUE(world.RunUntil([&] { return !ui::ShownText(broadcasts.get()).empty(); }));
  auto accounts = Util::Core::GetSingleton<IHostAccountStore>();
  ASSERT_TRUE(accounts);
  // Removes the host's record of Ben's account and asks for it again. Success means that the query
  // fails, so the next click really has to fetch the account.
  auto forget_ben = [&] {
    accounts->RemoveRecord(kBen, kAccountRecord);
    ComPtr<IMVData> held;
    return FAILED(accounts->QueryRecord(kBen, kAccountRecord, held.Put()));
  };
  // Checks the words as well as the window, since another popup tip would not do.
  auto tip_shows = [] {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), u"The page could not be opened. Please try again later.");
  };
  // One way of losing the account: how to bring it about, how to undo it, and the name of its
  // screenshot. The undoing lets each round begin with a server that answers.
  struct Failure {
    const char* what;
    const char* picture;
    std::function<void()> make, mend;
    // Zero for failures that are told at once, so advancing by it adds no wait for them.
    std::chrono::milliseconds unanswered{0};  // how long the host waits for an answer that never comes
  };
  const Failure failures[] = {
      {"the server gone", "mini_card_page_server_gone", [&] { world.StopServer(); },
       [&] {
         // Starting the server is not enough: the host has to link up with it again, or the next
         // round would meet this failure instead of its own.
         world.StartServer();
         world.Advance(3000ms);  // the host's link comes back
       }},
      {"the accounts refused", "mini_card_page_refused",
       [&] {
         world.server().controls().Add({zimo::kHostUserCommand, zimo::kAccountsSub, server::ControlAction::kRefuse, 1});
       },
       [&] { world.server().controls().Clear(); }},
      {"the accounts unanswered", "mini_card_page_unanswered",
       [&] {
         // The request is swallowed without a reply, so only the host's own time limit can end the
         // wait; that limit is the last value of this entry.
         world.server().controls().Add({zimo::kHostUserCommand, zimo::kAccountsSub, server::ControlAction::kSilent});
       },
       [&] { world.server().controls().Clear(); }, zimo::kCsCmdTimeout},
  };
  // The card asked for Ben's profile, which brings his account along: it comes first.
  ASSERT_TRUE(world.RunUntil([&] {
    // Until the profile is held, its answer could still arrive after the account was removed and
    // put it back, and the click would then have nothing to ask for.
    ComPtr<IMVData> profile;
    return SUCCEEDED(accounts->QueryRecord(kBen, kUserInfoRecord, profile.Put()));
  }));
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    // Comes before the failure is set up and is repeated in each round, so no round can live on an
    // account held from an earlier one.
    ASSERT_TRUE(forget_ben());
    failure.make();
    world.ClearOpenedUrls();
    ASSERT_TRUE(ui::Click(broadcasts.get()));
    // For the silent server this lets the whole time limit pass; for the other two no time goes by
    // here.
    world.Advance(failure.unanswered);
    EXPECT_TRUE(world.opened_urls().empty()) << "nothing opens while the answer is awaited";
    // Up to 30 steps of 100 ms, three seconds in all, ending as soon as the tip is there.
    for (int i = 0; i < 30 && !tip_shows(); ++i) world.Advance(100ms);
    ASSERT_TRUE(tip_shows()) << "no tip within 3 s";
    RECT link{}, tip{};
    QueryAs<ILWFrame>(broadcasts.get())->GetRect(&link);
    QueryAs<ILWWindow>(ui::TopWindow(ILWPopupTip::kIid).get())->GetWindowRect(&tip);
    EXPECT_EQ(tip.top, link.bottom) << "the tip hangs from the link";
    // The middle of the link has to lie strictly between the tip's sides: a link from 100 to 140
    // needs a tip that begins before 120 and ends after it.
    EXPECT_TRUE(tip.left < (link.left + link.right) / 2 && (link.left + link.right) / 2 < tip.right);
    // The address in the message is read only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(world.opened_urls().empty())
        << std::string(world.opened_urls()[0].url.begin(), world.opened_urls()[0].url.end());
    EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), failure.picture).isEmpty());
    // Hidden before the next round, which would otherwise take this tip for its own.
    BubbleTipMgr2::HideBubbleTip();
    failure.mend();
  }
  // The server answers again: the same click opens Ben's page.
  ASSERT_TRUE(forget_ben());
  // The account is removed once more, so the page can open only after the account has been fetched
  // from the server that answers again.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(broadcasts.get()));
  ASSERT_TRUE(world.RunUntil([&] { return !world.opened_urls().empty(); }));
  // The question mark closes the account's name, so a longer name that starts the same would not
  // pass.
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/u/ben_cole?"), std::u16string::npos);
}

// A layout node's attributes, as the framework hands them to the element it makes.
class CNodeAttributes final : public com::Object<ILWMetadata> {
 public:
  explicit CNodeAttributes(std::vector<std::pair<std::u16string, std::u16string>> attributes)
      : attributes_(std::move(attributes)) {}
  HRESULT GetNodeName(std::u16string* out) override { return *out = u"SkribTipInfo", S_OK; }
  // Looks through the pairs in order, and the first with the name wins. A missing name gives
  // S_FALSE and leaves the output untouched; S_FALSE counts as success to SUCCEEDED, so a caller
  // has to compare with S_OK to know that a value was found.
  HRESULT GetAttribute(std::u16string_view name, std::u16string* out) override {
    for (const auto& [key, value] : attributes_)
      if (key == name) return *out = value, S_OK;
    return S_FALSE;
  }
  DWORD GetAttributeCount() override { return static_cast<DWORD>(attributes_.size()); }
  // An index past the end is refused before either output is written.
  HRESULT GetAttributeAt(DWORD index, std::u16string* name, std::u16string* value) override {
    if (index >= attributes_.size()) return E_INVALIDARG;
    *name = attributes_[index].first;
    *value = attributes_[index].second;
    return S_OK;
  }
  HRESULT GetSource(std::u16string* out) override { return *out = u"test|SkribTipInfo", S_OK; }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> attributes_;
};

TEST_F(MiniCardTest, ABlockALayoutPlacesShowsTheBuddyItsNodeNames) {
  Start(QStringLiteral("On air at nine tonight"));
  ComPtr<ISkribTipInfoCtrl> block = world.Create<ISkribTipInfoCtrl>();
  ASSERT_TRUE(block);
  // A block without a node is no error: it answers S_FALSE, and can still be given its attributes
  // afterwards.
  EXPECT_EQ(block->SetMetadata(nullptr), S_FALSE);
  ASSERT_EQ(
      block->SetMetadata(
          com::Make<CNodeAttributes>(std::vector<std::pair<std::u16string, std::u16string>>{{u"uin", u"10002"}}).get()),
      S_OK);
  // A plain window stands in for the layout's. The block gets its attributes before it is created
  // in the window, so it already knows its buddy when it builds its parts.
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_TRUE(window && SUCCEEDED(window->Create(nullptr, RECT{100, 100, 420, 300}, kWindowNormal)));
  ASSERT_EQ(block->OnCreate(window.get(), nullptr), S_OK);
  window->ShowWindow(kShowNormal);
  // Read without waiting: Start returned only after the host held Ben's newest message.
  EXPECT_EQ(ui::ShownText(ui::Find(window.get(), u"SkribInfoSummary").get()), u"On air at nine tonight")
      << "Ben's newest message, by the node's uin";
  // The test made this window itself, so no panel closes it in TearDown.
  window->CloseWindow(FALSE);
}

TEST_F(MiniCardTest, TheNameOpensThePersonalCardWhoseIconOpensHisPageAndReports) {
  Start(QStringLiteral("On air at nine tonight"));
  // Made before the name is clicked, since opening the personal card is what sends the report.
  auto reports = com::Make<support::CReportLog>();
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  ASSERT_TRUE(ui::Click(ui::Find(card, u"CardName").get()));
  ui::Idle();
  zimo::ContactCard* profile = panel->contact_card();
  ASSERT_TRUE(profile && profile->IsOpen());
  EXPECT_TRUE(ui::IsShown(ui::Find(profile->window(), u"ProfileNewest").get())) << "Ben has a newest message";
  auto icon = ui::Find(profile->window(), u"ProfileIcon");
  ASSERT_TRUE(ui::IsShown(icon.get()));
  EXPECT_EQ(reports->Count(u"457D8D05-FD2A-46d3-AE94-21DAE8CD8429"), 1) << "another's personal card";
  ui::Screenshot(profile->window(), "contact_card");
  // Cleared right before the icon is clicked, so the address checked below can only be the icon's.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(icon.get()));
  ui::Idle();
  ASSERT_FALSE(world.opened_urls().empty());
  EXPECT_NE(world.opened_urls().back().url.find(u"from=im.perinfo.icon"), std::u16string::npos);
}

// A null element, or a control that cannot tell, counts as not focused.
bool HasFocus(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// The personal card takes the keys: Escape closes it; Tab reaches Close and rings it, and Enter presses it.
TEST_F(MiniCardTest, ThePersonalCardClosesWithEscapeAndTabAndEnterPressItsClose) {
  Start(QStringLiteral("On air at nine tonight"));
  ILWWindow* card = OpenBensCard();
  ASSERT_TRUE(card);
  ASSERT_TRUE(ui::Click(ui::Find(card, u"CardName").get()));
  ui::Idle();
  zimo::ContactCard* profile = panel->contact_card();
  ASSERT_TRUE(profile && profile->IsOpen());
  ASSERT_TRUE(ui::Key(profile->window(), Qt::Key_Escape));
  ui::Idle();
  EXPECT_FALSE(profile->IsOpen()) << "Escape closes the card";

  // The same card object is opened again, this time directly and not through the mini card; its
  // window and its Close are then looked up anew.
  ASSERT_TRUE(profile->Open(kBen, u"Ben Cole", u"Radio nights"));
  ILWWindow* window = profile->window();
  auto close = ui::Find(window, u"ProfileClose");
  ASSERT_TRUE(close);
  // Presses Tab until Close has the focus, so the test does not depend on how many stops come
  // before it. Five presses are the limit, which keeps a card that never gets there from looping
  // for ever.
  for (int tabs = 0; !HasFocus(close.get()) && tabs < 5; ++tabs) ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  ASSERT_TRUE(HasFocus(close.get())) << "Tab reaches Close";
  ui::Screenshot(window, "contact_card_close_focused");
  // The key goes with its character, a carriage return, and the press is meant for Close because
  // it has the focus.
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, {}, "\r"));
  ui::Idle();
  EXPECT_FALSE(profile->IsOpen()) << "Enter presses Close";
}

}  // namespace
