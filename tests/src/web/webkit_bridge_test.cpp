// The script bridge under real pages: page script calls the named functions, and
// the client's answers, relays and uploads reach page script. Each page reports
// what it saw through the bridge's own developer log call.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>

#include "core/api/events.h"
#include "core/api/settings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/window.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/os/sys_info.h"
#include "platform/services/chat_session.h"
#include "platform/services/login_key_service.h"
#include "platform/services/push_notify_evt.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "support/callback_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "web/api/webkit_bridge.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"
#include "zimo/services/web_page_push.h"

namespace {

// A bound in milliseconds for a wait that fails; a wait that succeeds returns as soon as its
// condition holds, so a large value costs a passing test nothing.
constexpr int kWaitMs = 30000;

// Adds nothing to the bridge, so what the tests see is the behaviour of the base class itself.
class PageBridge final : public CSkribWebKitBridge {};

// Answers a dialog once it is open: the page's call opens it a little later, inside its own loop.
void AnswerWhenOpen(std::function<bool()> answer, int tries = 400) {
  // The timer fires in whichever event loop is running, the dialog's own included, so this must be
  // armed before the page is pressed. Each failed try arms the next with one fewer left: 400 tries
  // 25 ms apart give up after about ten seconds, without a report of their own.
  QTimer::singleShot(25, [answer, tries] {
    if (!answer() && tries > 0) AnswerWhenOpen(answer, tries - 1);
  });
}

// One web view in its own window, with a bridge.
struct View {
  ComPtr<ILWWindow> window;
  ComPtr<ILWWebKit> web;
  // Held by pointer so that the destructor can end the bridge before the window closes.
  std::unique_ptr<PageBridge> bridge = std::make_unique<PageBridge>();

  // The window is 300 high, so tops of 20 and 340 give two views that don't overlap (20 to 320,
  // 340 to 640). The bridge is attached and prepared here, before the first navigation, so that
  // page script finds its functions from the start.
  explicit View(int top) {
    window = Util::LW::Create<ILWWindow>();
    window->Create(nullptr, RECT{20, top, 420, top + 300}, kWindowNormal);
    web = Util::LW::Create<ILWWebKit>();
    QueryAs<ILWFrame>(web.get())->SetAnchor(u"FILL");
    window->AddChild(QueryAs<ILWElement>(web.get()).get());
    window->ShowWindow(kShowNormal);
    bridge->SetWebKit(web.get());
    bridge->PrepareWebKit();
  }
  ~View() {
    // The bridge goes first, while the web view it was given and the window around it still exist.
    bridge.reset();
    window->CloseWindow(FALSE);
  }
  void Open(const std::u16string& url) {
    // The start address is set before the navigation begins. A test that calls web->Navigate
    // directly leaves this address at the earlier page, which is how a view comes to show another
    // site than the one it was opened for.
    bridge->SetStartAddress(url);
    web->Navigate(url);
  }
  // The page presses one of its buttons (its own script, as a click would).
  void Press(std::u16string_view function) { web->InvokeScriptFunction(function, 0, nullptr); }
};

class WebKitBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Host version 2.28 is what page script reads as 228. The setting outlives the test, so
    // TearDown puts 20.28 back.
    Version::SetHostVersion(2, 28);
    // The handler looks the page up at each request, so a test may fill pages_ after SetUp. Only
    // the path is matched: "relay?first" and "relay?second" both serve "relay". An unknown name
    // gets a 404.
    http_.route("/<arg>", [this](const QString& page) {
      auto it = pages_.find(page);
      return it == pages_.end() ? QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound)
                                : QHttpServerResponse("text/html", it->second);
    });
    // With no port given the system picks a free one, and 0 means that listening failed. The
    // second address must take the same port, so that the two sites differ in nothing but their
    // host.
    port_ = http_.listen(QHostAddress::LocalHost);
    ASSERT_NE(port_, 0);
    // Another site on the same machine: a second loopback address.
    ASSERT_EQ(http_.listen(QHostAddress(QStringLiteral("127.0.0.2")), port_), port_);
  }
  void TearDown() override { Version::SetHostVersion(20, 28); }

  std::u16string Url(const char* host, const char* page) const {
    return QStringLiteral("http://%1:%2/%3")
        .arg(QString::fromUtf8(host))
        .arg(port_)
        .arg(QString::fromUtf8(page))
        .toStdU16String();
  }
  // Runs the world and the engine until `done` or the bound.
  bool Wait(const std::function<bool()>& done) {
    // The condition is tested before the clock, so one that already holds succeeds at once. Each
    // round lets the world do its work, then gives the engine up to 20 ms; the bound is checked
    // between rounds only.
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > kWaitMs) return false;
      world.Settle();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  // The reports of page script: lw.LogDev(text, "<file>") lines, in order.
  std::vector<QString> Reports(const QString& file) const {
    std::vector<QString> out;
    const QString log = QString::fromStdString(world.LogText());
    // The comma after the name keeps one file name from matching a longer one that starts with it.
    // The head may stand anywhere in a line, and what follows it is the report, so a report has to
    // fit on one line of the log.
    const QString head = QStringLiteral("<JSFileName>:%1, <Log>:").arg(file);
    for (const QString& line : log.split(u'\n')) {
      const qsizetype at = line.indexOf(head);
      if (at >= 0) out.push_back(line.mid(at + head.size()));
    }
    return out;
  }
  bool Reported(const QString& file, size_t count = 1) {
    // The count covers the whole log since the test began, not what is new: a test that has seen
    // one report must ask for 2 to wait for the next.
    return Wait([&] { return Reports(file).size() >= count; });
  }
  QJsonObject Report(const QString& file, size_t index = 0) const {
    // Wait with Reported first, as at() throws for a report that isn't there. Text that is no JSON
    // object gives an empty one, whose fields read as 0 or "".
    return QJsonDocument::fromJson(Reports(file).at(index).toUtf8()).object();
  }

  support::TestWorld world;
  QHttpServer http_;
  quint16 port_ = 0;
  std::map<QString, QByteArray> pages_;
};

// What the page asks for the login keys and the version, reported as one record.
constexpr char kKeysPage[] = R"(<script>
  var r = {
    version: lw.GetIMVersion(),
    uin: lw.GetClientUin(),
    skey: lw.GetClientSkey() === undefined ? "none" : "given",
    key: lw.GetClientKey() === undefined ? "none" : "given",
    info: lw.GetUserInfo() === undefined ? "none" : lw.GetUserInfo(),
  };
  lw.LogDev(JSON.stringify(r), "keys");
</script>)";

TEST_F(WebKitBridgeTest, LoginKeysGoOnlyToTheServiceSitesAndTheRefusalIsLoggedOnce) {
  pages_["keys"] = kKeysPage;
  View own(20);
  own.Open(Url("127.0.0.1", "keys"));
  ASSERT_TRUE(Reported("keys"));
  QJsonObject r = Report("keys");
  EXPECT_EQ(r["version"].toInt(), 228);
  EXPECT_EQ(r["uin"].toString(), "10001");
  // The page reports only that it got this key, never its text; otherwise the search of the log at
  // the end would find the page's own report.
  EXPECT_EQ(r["skey"].toString(), "given");
  EXPECT_EQ(r["key"].toString(), "given");
  // The anchors allow nothing before or after the two fields, and the key must be exactly 64
  // upper-case hex digits.
  EXPECT_TRUE(QRegularExpression("^uin=10001&client_key=[0-9A-F]{64}$").match(r["info"].toString()).hasMatch())
      << r["info"].toString().toStdString();

  // A page of another site in the same view (the script navigates there) gets none of them.
  own.web->Navigate(Url("127.0.0.2", "keys"));
  // The same page is served by both sites and reports under the same name, so the second site's
  // answer is report number 2, at index 1.
  ASSERT_TRUE(Reported("keys", 2));
  r = Report("keys", 1);
  EXPECT_EQ(r["version"].toInt(), 228) << "what is no key stays open";
  EXPECT_EQ(r["uin"].toString(), "10001");
  EXPECT_EQ(r["skey"].toString(), "none");
  EXPECT_EQ(r["key"].toString(), "none");
  EXPECT_EQ(r["info"].toString(), "none");
  const std::string log = world.LogText();
  const std::string refusal = "login keys refused to a page of another site";
  ASSERT_NE(log.find(refusal), std::string::npos);
  // The page asked for three things it was refused, so a line for each refusal would show up in
  // this second search, which starts one character past the first hit.
  EXPECT_EQ(log.find(refusal, log.find(refusal) + 1), std::string::npos) << "the refusal is logged once";

  // No key of the session ever reaches the log.
  auto keys = world.Service<IMVLoginKeyService>();
  MVBuffer skey;
  ASSERT_EQ(keys->GetKeyBuffer(kLoginKeyWeb, &skey), S_OK);
  // An empty key can't pass here by accident: searching for an empty text finds it at position 0,
  // not npos.
  EXPECT_EQ(log.find(std::string(skey.begin(), skey.end())), std::string::npos);
}

TEST_F(WebKitBridgeTest, BadInputFromPageScriptGetsItsErrorAndChangesNothing) {
  // hr() hands the name and its arguments on through lw.call, then reads lw.hr at once, before the
  // next call can replace it. The long text is 1048576 nines.
  pages_["bad"] = R"(<script>
    function hr(name) {
      lw.call.apply(null, Array.prototype.slice.call(arguments));
      return name + "=" + lw.hr;
    }
    var big = "9".repeat(1 << 20);
    var r = [
      hr("OpenImage"),                        // no arguments
      hr("OpenImage", 1, 2, 3),               // numbers where texts belong
      hr("OpenImage", big, "0", "1"),         // a megabyte where a page index belongs
      hr("OpenVideo", "a", "b"),
      hr("OpenLive", 1, "b", "c"),
      hr("OpenGuess", "t", "http://x/", 5),
      hr("LogDev", 1, "f"),
      hr("OpenMusic", "a"),
      hr("GetSvrCtrlBit", 5),
      hr("ClearLocalCount", 14),
      hr("SendCrossWebkitCall", 5),
      hr("ReBroad", 12345),
      hr("Comment", big),
      hr("OpenTopic"),
      hr("NoSuchName"),
    ];
    lw.LogDev(JSON.stringify(r), "bad");
  </script>)";
  // Stored before the page opens, so that a page index wrongly accepted from OpenImage would
  // overwrite it. The check at the end reads with a default of 0, so a lost value fails as well as
  // a changed one.
  SKCommon::API::SetTempDWord(u"strCurrentPage", 77);
  View view(20);
  view.Open(Url("127.0.0.1", "bad"));
  ASSERT_TRUE(Reported("bad"));
  const QJsonArray got = QJsonDocument::fromJson(Reports("bad").front().toUtf8()).array();
  // One entry for each call, in the page's order. -2147467259 is E_FAIL (0x80004005), -2147352570
  // is DISP_E_UNKNOWNNAME (0x80020006), and 0 is S_OK: those calls report success, so the checks
  // below look at their effects instead.
  const char* const expected[] = {
      "OpenImage=-2147467259",
      "OpenImage=-2147467259",
      "OpenImage=-2147467259",
      "OpenVideo=-2147467259",
      "OpenLive=-2147467259",
      "OpenGuess=-2147467259",
      "LogDev=-2147467259",
      "OpenMusic=-2147467259",
      "GetSvrCtrlBit=-2147467259",
      "ClearLocalCount=0",
      "SendCrossWebkitCall=0",
      "ReBroad=0",
      "Comment=0",
      "OpenTopic=-2147467259",
      "NoSuchName=-2147352570",
  };
  // Checked first, so that the loop never reads past the answers and a missing one is not
  // overlooked.
  ASSERT_EQ(got.size(), static_cast<qsizetype>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[static_cast<qsizetype>(i)].toString(), expected[i]);
  EXPECT_EQ(SKCommon::API::GetTempDWord(u"strCurrentPage", 0), 77u) << "a bad page index is not stored";
  EXPECT_EQ(ui::TopWindow(ILWWindow::kIid).get(), view.window.get()) << "no window opened";
  EXPECT_EQ(world.LogText().find("fetch of message"), std::string::npos) << "no message was fetched";
}

TEST_F(WebKitBridgeTest, PushesReachServerPushAndACrossCallOnlyTheOtherPages) {
  pages_["relay"] = R"(<script>
    function ServerPush(json) { lw.LogDev(json, "push"); }
    function RecvCrossWebkitCall(json) { lw.LogDev(location.search + " " + json, "cross"); }
    lw.LogDev("ready", "ready");
  </script>)";
  // Both views load the same page; the query string, reported through location.search, tells which
  // of them received a call.
  View first(20), second(340);
  first.Open(Url("127.0.0.1", "relay?first"));
  second.Open(Url("127.0.0.1", "relay?second"));
  // Both pages must have run their script first, or a push could arrive before ServerPush is
  // defined.
  ASSERT_TRUE(Reported("ready", 2));

  ComPtr<IMVData> push = Util::Data::CreateMVData();
  push->Set(Key<DWORD>{u"dwKind"}, DWORD{7});
  // The quotes inside the text show that it is escaped on its way into JSON and comes back
  // unchanged.
  push->Set(Key<std::u16string>{u"strText"}, std::u16string(u"hello \"web\""));
  Fire(&ISkribPushNotifyEvt::OnServerPush, push.get());
  // One Fire has to give two reports, one from each view.
  ASSERT_TRUE(Reported("push", 2));
  const QJsonObject got = Report("push");
  EXPECT_EQ(got["dwKind"].toInt(), 7);
  EXPECT_EQ(got["strText"].toString(), "hello \"web\"");

  // The whole call travels as a single text argument to the page's eval, so the bridge sees it
  // come from the first page.
  CMVBSTR call(u"lw.SendCrossWebkitCall('{\"a\":1}')");
  BSTR raw[] = {call};
  // The first page's own script sends the call.
  first.web->InvokeScriptFunction(u"eval", 1, raw);
  ASSERT_TRUE(Reported("cross"));
  // One report is already in. This extra turn gives a wrong second delivery, back to the sender,
  // time to show up before the count is taken.
  world.Settle();
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  const auto crosses = Reports("cross");
  ASSERT_EQ(crosses.size(), 1u);
  EXPECT_EQ(crosses[0], "?second {\"a\":1}");
}

TEST_F(WebKitBridgeTest, APictureFromTheDialogIsJudgedThenUploadedAndACancelledCaptureUnlocks) {
  QTemporaryDir dir;
  const QString big = dir.filePath("big.png");
  {
    // The inner block closes the file, so all its bytes are on disk before the dialog hands over
    // its path.
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QImage(8, 8, QImage::Format_RGB32).save(&f, "PNG");
    f.write(QByteArray(6 * 1024 * 1024, '\0'));  // 6 MB that still start as a picture
  }
  const QString small = dir.filePath("small.png");
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(small, "PNG"));

  // pick() and capture() click the real buttons, so the bridge calls run inside click handlers.
  // "picked" and "captured" are logged only after the bridge call has returned, along with its
  // result.
  pages_["upload"] = R"PAGE(<body style="margin:0">
    <button id="pick" style="position:absolute;left:0;top:0;width:120px;height:40px"
            onclick="lw.LogDev(String(lw.LocalUploadImage()) + ' ' + lw.hr, 'picked')">Upload</button>
    <button id="capture" style="position:absolute;left:0;top:60px;width:120px;height:40px"
            onclick="lw.ScreenCapture(); lw.LogDev(String(lw.hr), 'captured')">Capture</button>
    <script>
      function pick() { document.getElementById("pick").click(); }
      function capture() { document.getElementById("capture").click(); }
      function StartUploadImage(judge, type, path) { lw.LogDev([judge, type, path].join("|"), "start"); }
      function EndUploadImage(type, code, path, url) { lw.LogDev([type, code, path, url].join("|"), "end"); }
      lw.LogDev("ready", "ready");
    </script></body>)PAGE";
  View view(20);
  view.Open(Url("127.0.0.1", "upload"));
  ASSERT_TRUE(Reported("ready"));

  // Armed before the press, because the dialog waits in a loop of its own and the test can't step
  // in from outside.
  AnswerWhenOpen([big] { return ui::AnswerFileDialog(big); });
  view.Press(u"pick");
  ASSERT_TRUE(Reported("start"));
  // The fields are judge, type and path: the oversized picture is judged 3, the small one further
  // down 1.
  EXPECT_EQ(Reports("start")[0], QStringLiteral("3|1|") + big);
  ASSERT_TRUE(Reported("picked"));
  // String() turns the missing return value into "undefined"; the number is E_FAIL.
  EXPECT_EQ(Reports("picked")[0], "undefined -2147467259") << "a rejected file fails the call";
  // The lock must be gone after a rejected file too, or the panel could no longer hide itself.
  EXPECT_FALSE(Util::Misc::IsAutoHideLocked());

  AnswerWhenOpen([small] { return ui::AnswerFileDialog(small); });
  view.Press(u"pick");
  ASSERT_TRUE(Reported("start", 2));
  EXPECT_EQ(Reports("start")[1], QStringLiteral("1|1|") + small);
  ASSERT_TRUE(Reported("end"));
  const QStringList end = Reports("end")[0].split(u'|');
  // Type, code, path and address; the size is asserted because the checks below index up to 3.
  ASSERT_EQ(end.size(), 4);
  // This differs from the 1 that StartUploadImage was given as its type for the same picture.
  EXPECT_EQ(end[0], "2") << "the record's type";
  EXPECT_EQ(end[2], small);
  EXPECT_TRUE(end[3].startsWith("http://127.0.0.1:")) << end.join(u'|').toStdString();

  // The user gives up the capture: the call fails, and the panel may hide itself again.
  AnswerWhenOpen([] { return ui::AnswerDialog(u"Cancel"); });
  view.Press(u"capture");
  ASSERT_TRUE(Reported("captured"));
  EXPECT_EQ(Reports("captured")[0], "-2147467259");
  EXPECT_FALSE(Util::Misc::IsAutoHideLocked());
  // Still the two from the picks above, so the cancelled capture never reached StartUploadImage.
  EXPECT_EQ(Reports("start").size(), 2u) << "nothing was saved or uploaded";
}

TEST_F(WebKitBridgeTest, AServerPushForWebPagesReachesServerPushAsJson) {
  pages_["relay"] = R"(<script>
    function ServerPush(json) { lw.LogDev(json, "push"); }
    lw.LogDev("ready", "ready");
  </script>)";
  View view(20);
  view.Open(Url("127.0.0.1", "relay"));
  ASSERT_TRUE(Reported("ready"));
  // A two-byte length, high byte first, then the text: "[1, 2]" becomes 00 06 and its six bytes.
  auto body = [](const QByteArray& json) {
    QByteArray b;
    b.append(static_cast<char>(json.size() >> 8)).append(static_cast<char>(json.size() & 0xFF)).append(json);
    return b;
  };
  // Not an object, then one that does not read: both are dropped.
  ASSERT_GT(world.server().commands().Push(zimo::kDefaultUin, zimo::kPushWebPage, body("[1, 2]")), 0);
  // The length says 5, but the cut to four bytes leaves only two of the text, so the body ends
  // before its JSON does.
  ASSERT_GT(world.server().commands().Push(zimo::kDefaultUin, zimo::kPushWebPage, body("{\"a\":").left(4)), 0);
  ASSERT_GT(
      world.server().commands().Push(zimo::kDefaultUin, zimo::kPushWebPage,
                                     body(R"({"kind": 3, "text": "new \u00e9vent", "list": [1, -2], "on": true})")),
      0);
  ASSERT_TRUE(Reported("push"));
  const QJsonObject got = Report("push");
  EXPECT_EQ(got["kind"].toInt(), 3);
  // In the raw string above, the escape stays six characters for the JSON reader to decode; here
  // the compiler has already turned it into the letter.
  EXPECT_EQ(got["text"].toString(), QStringLiteral("new \u00e9vent"));
  EXPECT_EQ(got["list"].toArray(), (QJsonArray{1, -2}));
  // The good push was sent last, so a single report means that neither of the two before it got
  // through.
  EXPECT_EQ(Reports("push").size(), 1u) << "what does not read reaches no page";

  // A message as the server sent it, handed on in a push, reaches page script whole: its
  // content and every field beside it, the fields after the content too.
  const UINT64 id =
      server::AddMessage(world.server().db(), {.sender_uin = 10002, .time = 1000, .text = "雨 #rain# 今天"});
  ASSERT_NE(id, 0u);
  // A request is an array of records, each with the id of a message and a time, here 0.
  ComPtr<IMVData> wanted = Util::Data::CreateMVData();
  wanted->Set(Key<UINT64>{u"ddwTweetID"}, id);
  wanted->Set(Key<DWORD>{u"dwTime"}, DWORD{0});
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(wanted);
  CMsgListUpdatingLogic fetcher;
  auto answers = com::Make<support::CCallbackLog>();
  ComPtr<IMVData> held;
  // The messages are not taken from this call but from the callback, so the fetcher and the log of
  // answers have to live through the wait.
  ASSERT_EQ(fetcher.UpdateMsgList(ids.get(), answers.get(), held.Put(), nullptr), S_FALSE);
  ASSERT_TRUE(Wait([&] { return !answers->calls.empty(); }));
  ComPtr<IMVArray> list;
  ComPtr<IMVData> msg;
  ASSERT_TRUE(answers->calls[0].data->Get(Key<ComPtr<IMVArray>>{u"arrMsgList"}, &list) && list);
  ASSERT_TRUE(list->GetAt(0, &msg) && msg);
  ASSERT_TRUE(msg->HasField(u"iMsgPack"));

  ComPtr<IMVData> push = Util::Data::CreateMVData();
  push->Set(Key<ComPtr<IMVData>>{u"msg"}, msg);
  push->Set(Key<DWORD>{u"wKind"}, DWORD{1});
  Fire(&ISkribPushNotifyEvt::OnServerPush, push.get());
  // The count includes the report of the first push, so the message is at index 1.
  ASSERT_TRUE(Reported("push", 2));
  const QJsonObject got_msg = Report("push", 1);
  EXPECT_EQ(got_msg["wKind"].toInt(), 1);
  const QJsonObject message = got_msg["msg"].toObject();
  EXPECT_EQ(message["iMsgPack"].toString(), QStringLiteral("雨 #rain# 今天"));
  // Read as a 64-bit integer, since toInt() would give 0 for an id that doesn't fit an int.
  EXPECT_EQ(message["ddwTweetID"].toInteger(), static_cast<qint64>(id));
  EXPECT_EQ(message["dwSenderUin"].toInt(), 10002);
  // Equal counts show that no field was dropped or added, which the checks of single fields can't.
  EXPECT_EQ(message.size(), static_cast<qsizetype>(msg->GetCount())) << Reports("push")[1].toStdString();
}

TEST_F(WebKitBridgeTest, AHeadTipAskedByThePageShowsUnderItsHeadOnTheScreenAndFarNumbersStopAtTheEdge) {
  // Head tips need a host of 20.28 or later; an older one is asked to end.
  Version::SetHostVersion(20, 28);
  pages_["tip"] = R"(<script>
    // Address, window height, body right, window width, body left, head bottom, head right, head top, head left.
    function tip(n) {
      var a = n.split(",");
      lw.ShowHeadTips("about:blank#card", a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      lw.LogDev(String(lw.hr), "tip");
    }
    lw.LogDev("ready", "ready");
  </script>)";
  View view(20);
  view.Open(Url("127.0.0.1", "tip"));
  ASSERT_TRUE(Reported("ready"));
  RECT page{};
  // The corner of this rectangle turns page coordinates into screen coordinates in the checks
  // below.
  QueryAs<ILWFrame>(view.web.get())->GetRect(&page);
  // Runs the page's tip() with the numbers as one comma-separated text and waits for its report;
  // count is the total so far, so it grows by one with each request.
  auto ask = [&](const char16_t* numbers, size_t count) {
    const std::u16string code = std::u16string(u"tip('") + numbers + u"')";
    CMVBSTR call(code);
    BSTR raw[] = {call};
    view.web->InvokeScriptFunction(u"eval", 1, raw);
    return Reported("tip", count);
  };

  // The pointer rests on the head at (10, 10)-(60, 60) of the page; the body runs from 5 to 390.
  Util::LW::SetCursorPos(POINT{page.left + 30, page.top + 30});
  // Height 150, body right 390, width 200, body left 5, head bottom 60, head right 60, head top
  // 10, head left 10. The tip belongs at the head's left and bottom, so at (page.left + 10,
  // page.top + 60), 200 wide and 150 high.
  ASSERT_TRUE(ask(u"150,390,200,5,60,60,10,10", 1));
  EXPECT_EQ(Reports("tip")[0], "0");
  ComPtr<ILWWindow> shown;
  // The window may appear after the call has returned, so the test waits for it and keeps it for
  // the measurements.
  ASSERT_TRUE(Wait([&] { return (shown = zimo::ShownTipsWindow(*world.host().core())) != nullptr; }));
  RECT at{};
  shown->GetWindowRect(&at);
  EXPECT_EQ(at.left, page.left + 10);
  EXPECT_EQ(at.top, page.top + 60) << "under the head, where the page's view sits on the screen";
  EXPECT_EQ(at.right - at.left, 200);
  EXPECT_EQ(at.bottom - at.top, 150);

  // Numbers from the far end of the range: the sums stop at the largest value instead of turning round.
  ASSERT_GT(page.left, 0);
  ASSERT_GT(page.top, 0);
  ASSERT_TRUE(ask(u"150,2147483647,200,2147483647,2147483647,2147483647,2147483647,2147483647", 2));
  EXPECT_EQ(Reports("tip")[1], "0");
  // The log gives the rectangles as they stand after the offset was added, which is where a sum
  // that wrapped would show as a negative number.
  const std::string log = world.LogText();
  EXPECT_NE(log.find("after modification Head Rectangle: l=2147483647, t=2147483647, r=2147483647, b=2147483647"),
            std::string::npos);
  EXPECT_NE(log.find("after modification Message Body: l=2147483647, r=2147483647"), std::string::npos);
}

}  // namespace
