// The web-kit control against a real page on a loopback server: script calls
// answered synchronously with VARIANTs both ways, the caller's origin, cookies,
// calls into page script, events, and the view following its element.

#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>
#include <QWidget>
#include <functional>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/webkit.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// Waits on the real engine: it runs in processes of its own.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

struct Call {
  std::u16string name;
  std::vector<CMVVariant> args;
  std::u16string caller;
};

// Records every call; answers "Echo" with its first argument as the page passed it and "Fail" with E_ACCESSDENIED.
class Recorder final : public com::Object<ILWWebKitHandler> {
 public:
  explicit Recorder(ILWWebKit* web) : web_(web) {}
  HRESULT Invoke(std::u16string_view name, DISPPARAMS* params, VARIANT* result) override {
    Call c{std::u16string(name), {}, {}};
    for (UINT i = 0; i < params->cArgs; ++i) {
      CMVVariant v;
      VariantCopy(&v, &params->rgvarg[i]);
      c.args.push_back(v);
    }
    web_->GetCallerAddress(&c.caller);
    calls.push_back(c);
    if (name == u"Fail") return static_cast<HRESULT>(0x80070005u);
    if (name == u"Echo" && result && params->cArgs) VariantCopy(result, &params->rgvarg[params->cArgs - 1]);
    if (name == u"Length" && result && params->cArgs && params->rgvarg[0].vt == VT_BSTR) {
      result->vt = VT_UI4;
      result->ulVal = static_cast<ULONG>(std::u16string_view(params->rgvarg[0].bstrVal).size());
    }
    return S_OK;
  }
  std::vector<Call> calls;

 private:
  ILWWebKit* web_;
};

std::u16string Text(const VARIANT& v) { return v.vt == VT_BSTR && v.bstrVal ? std::u16string(v.bstrVal) : u"?"; }

class WebKitTest : public LwTest {
 protected:
  void SetUp() override {
    LwTest::SetUp();
    http_.route("/<arg>", [this](const QString& page, const QHttpServerRequest& request) {
      cookies_ = request.value("Cookie");
      auto it = pages_.find(page);
      return it == pages_.end() ? QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound)
                                : QHttpServerResponse("text/html", it->second);
    });
    port_ = http_.listen(QHostAddress::LocalHost);
    ASSERT_NE(port_, 0);
  }
  std::u16string Url(const char* page) const {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(QString::fromUtf8(page)).toStdU16String();
  }
  // A shown window holding one web-kit control of the layout attributes `attrs`.
  ComPtr<ILWWebKit> Make(const char* attrs = "") {
    std::string xml = std::string("<layouts><Panel name=\"Root\"><WebKit name=\"Web\" anchor=\"FILL\" ") + attrs +
                      "/></Panel></layouts>";
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("Web.xml", xml, "Root"), root_.Put(), nullptr, u"Skrib", 0),
              S_OK);
    window_ = Window(root_.get(), 400, 300);
    ComPtr<ILWElement> web;
    root_->FindChild(u"Web", web.Put());
    return QueryAs<ILWWebKit>(web.get());
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    window_.Reset();
    root_.Reset();
    LwTest::TearDown();
  }

  QHttpServer http_;
  quint16 port_ = 0;
  std::map<QString, QByteArray> pages_;
  QByteArray cookies_;
  ComPtr<ILWElement> root_;
  ComPtr<ILWWindow> window_;
};

const char16_t* const kNames[] = {u"Echo", u"Fail", u"Length", u"Done"};

TEST_F(WebKitTest, ScriptCallsWaitForTheHandlerAndCarryValuesBothWays) {
  pages_["calls"] = R"(<script>
    var r = [];
    r.push(lw.Echo("text", 7, true, null));      // the first argument comes back
    r.push(lw.hr);
    r.push(lw.call("echo", 4000000000));          // names ignore case; above the signed range
    r.push(lw.Fail());
    r.push(lw.hr);
    r.push(lw.call("Missing"));                   // not registered: the handler never hears it
    r.push(lw.hr);
    r.push(lw.Length("x".repeat(1 << 20)));       // a megabyte of text arrives whole
    lw.Done(JSON.stringify(r), {a: 1}, 1.5);
  </script>)";
  ComPtr<ILWWebKit> web = Make();
  ASSERT_TRUE(web) << "the web-kit kind is not registered";
  auto handler = com::Make<Recorder>(web.get());
  ASSERT_EQ(web->RegisterScriptNames(kNames, 4, lw::webkit::kNamesAllFrames), S_OK);
  ASSERT_EQ(web->SetScriptHandler(handler.get()), S_OK);
  ASSERT_EQ(web->Navigate(Url("calls")), S_OK);
  ASSERT_TRUE(WaitFor([&] { return !handler->calls.empty() && handler->calls.back().name == u"Done"; }))
      << handler->calls.size() << " calls";

  const Call& echo = handler->calls[0];
  ASSERT_EQ(echo.args.size(), 4u);  // the last script argument first
  EXPECT_EQ(echo.args[0].vt, VT_EMPTY);
  EXPECT_EQ(echo.args[1].vt, VT_BOOL);
  EXPECT_EQ(echo.args[2].vt, VT_I4);
  EXPECT_EQ(echo.args[2].lVal, 7);
  EXPECT_EQ(Text(echo.args[3]), u"text");
  EXPECT_EQ(echo.caller, QStringLiteral("http://127.0.0.1:%1").arg(port_).toStdU16String());
  EXPECT_EQ(handler->calls[1].args[0].vt, VT_UI4);
  EXPECT_EQ(handler->calls[1].name, u"echo");

  const Call& done = handler->calls.back();
  ASSERT_EQ(done.args.size(), 3u);
  EXPECT_EQ(Text(done.args[0]), u"1.5");  // fractions and objects come as their text
  EXPECT_EQ(Text(done.args[1]), u"{\"a\":1}");
  EXPECT_EQ(Text(done.args[2]), u"[\"text\",0,null,null,-2147024891,null,-2147352570,1048576]");
  std::u16string caller;
  EXPECT_EQ(web->GetCallerAddress(&caller), E_UNEXPECTED);  // only during a call
}

TEST_F(WebKitTest, InOrderControlsHandArgumentsInScriptOrder) {
  pages_["order"] = "<script>lw.Done('a', 'b', 'c');</script>";
  ComPtr<ILWWebKit> web = Make("scriptargs=\"inorder\"");
  auto handler = com::Make<Recorder>(web.get());
  web->RegisterScriptNames(kNames, 4, lw::webkit::kNamesAllFrames);
  web->SetScriptHandler(handler.get());
  web->Navigate(Url("order"));
  ASSERT_TRUE(WaitFor([&] { return !handler->calls.empty(); }));
  ASSERT_EQ(handler->calls[0].args.size(), 3u);
  EXPECT_EQ(Text(handler->calls[0].args[0]), u"a");
  EXPECT_EQ(Text(handler->calls[0].args[2]), u"c");
}

struct LoadWatch {
  HRESULT OnLoad(IMVData* rec) {
    std::u16string url;
    rec->Get(Key<std::u16string>{lw::webkit_event::kUrl}, &url);
    loads.push_back(url);
    return S_OK;
  }
  std::vector<std::u16string> loads;
};

TEST_F(WebKitTest, CookiesGoWithTheNextPageAndPageFunctionsGetTexts) {
  pages_["cookies"] = R"(<script>
    function Hello(a, b) { lw.Done(a + "|" + b + "|" + arguments.length); }
  </script>)";
  ComPtr<ILWWebKit> web = Make();
  auto handler = com::Make<Recorder>(web.get());
  web->RegisterScriptNames(kNames, 4, lw::webkit::kNamesAllFrames);
  web->SetScriptHandler(handler.get());
  EXPECT_EQ(web->InvokeScriptFunction(u"Hello", 0, nullptr), E_FAIL);  // nothing shown yet
  EXPECT_EQ(web->SetCookie(Url("cookies"), u"uin", u"o10001", u"127.0.0.1", u"/"), S_OK);
  EXPECT_EQ(web->SetCookie(Url("cookies"), u"skey", u"", u"127.0.0.1", u"/"), S_OK);
  EXPECT_EQ(web->SetCookie(u"not an address", u"x", u"y", u"", u""), E_INVALIDARG);

  LoadWatch watch;
  CControlEventSink<LoadWatch> sink{&watch};
  sink.Connect(web.get(), lw::webkit::kEvtLoadFinished, &LoadWatch::OnLoad);
  web->Navigate(Url("cookies"));
  ASSERT_TRUE(WaitFor([&] { return !watch.loads.empty(); }));
  EXPECT_EQ(watch.loads[0], Url("cookies"));
  EXPECT_TRUE(cookies_.contains("uin=o10001")) << cookies_.toStdString();
  EXPECT_TRUE(cookies_.contains("skey=")) << cookies_.toStdString();

  CMVBSTR args[] = {CMVBSTR(u"it's \"quoted\"</script>"), CMVBSTR(u"two")};
  BSTR raw[] = {args[0], args[1]};
  CMVVariant unwanted;
  EXPECT_EQ(web->CallScriptFunction(u"Hello", 2, raw, &unwanted), E_INVALIDARG);
  EXPECT_EQ(web->CallScriptFunction(u"Hello", 2, raw, nullptr), S_OK);
  ASSERT_TRUE(WaitFor([&] { return !handler->calls.empty(); }));
  EXPECT_EQ(Text(handler->calls[0].args[0]), u"it's \"quoted\"</script>|two|2");
  EXPECT_EQ(web->InvokeScriptFunction(u"NoSuchFunction", 0, nullptr), S_OK);  // queued; the page ignores it
}

TEST_F(WebKitTest, TheViewFollowsItsElementAndHidesWithIt) {
  pages_["blank"] = "<body style='background:#3060c0'></body>";
  ComPtr<ILWWebKit> web = Make();
  web->Navigate(Url("blank"));
  QWidget* win = Widget(window_.get());
  auto view = [&]() -> QWidget* {
    for (QWidget* child : win->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->inherits("QWebEngineView")) return child;
    return nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return view() && view()->isVisible(); }));
  EXPECT_EQ(view()->geometry(), QRect(0, 0, 400, 300));
  QueryAs<ILWFrame>(root_.get())->SetHidden(TRUE);  // an ancestor hides
  EXPECT_TRUE(WaitFor([&] { return !view()->isVisible(); }));
  QueryAs<ILWFrame>(root_.get())->SetHidden(FALSE);
  EXPECT_TRUE(WaitFor([&] { return view()->isVisible(); }));
  QueryAs<ILWElement>(web.get())->Destroy();
  EXPECT_TRUE(WaitFor([&] { return view() == nullptr; }));
}

}  // namespace
