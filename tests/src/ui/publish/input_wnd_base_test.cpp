// The publishing body and its outer object: made alone by its class id the body
// answers its own defaults and shows only what they allow; inside an outer object,
// and inside every publishing window, each question goes to the outer one.

#include <gtest/gtest.h>

#include <functional>

#include "core/module/object_map.h"
#include "data/api/data_center.h"
#include "platform/com/class_factory.h"
#include "platform/com/live_objects.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/forward.h"
#include "platform/lw/api/menu.h"
#include "platform/services/control_bits.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"

namespace {

// Neither TRUE nor FALSE, so a test can tell a question that wrote FALSE from one that left the
// caller's variable alone.
constexpr BOOL kUntouched = 7;
inline constexpr Key<BYTE> kResult{u"cResult"};

// Builds the record that OnCreate takes. The caller picks the index, which the tests read back
// through GetIndex; the position is the same for every window made this way.
ComPtr<IMVData> Record(DWORD index) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(InputWndKey::kIndex, index);
  record->Set(InputWndKey::kLeft, 40);
  record->Set(InputWndKey::kTop, 40);
  return record;
}

// A control that has no ILWFrame, or whose IsEnabled call fails, counts as not enabled, so a true
// result means that the control exists and said so itself.
bool Enabled(IUnknown* control) {
  BOOL enabled = FALSE;
  auto frame = QueryAs<ILWFrame>(control);
  return frame && SUCCEEDED(frame->IsEnabled(&enabled)) && enabled;
}

std::u16string Text(const CMVBSTR& text) { return text.Str(); }

class InputWndBaseTest : public ::testing::Test {
 protected:
  // The world is a member, so every test gets a new one, built before SetUp runs and destroyed
  // after the test body has finished.
  void SetUp() override { ui::EnsureApp(); }
  support::TestWorld world;
};

// The first half calls the body's methods without creating a window, the second half creates one
// and checks that its buttons follow the same defaults.
TEST_F(InputWndBaseTest, TheBodyMadeAloneByItsClassIdAnswersItsDefaultsAndShowsNothingTheyHide) {
  ComPtr<ISkribInputWnd> body = world.Create<ISkribInputWnd>(CLSID_SkribInputWndBase);
  ASSERT_TRUE(body);

  // The window's questions: the first ten are left to a window and keep the caller's value.
  using Question = HRESULT (ISkribInputWnd::*)(BOOL*);
  // Each row pairs a question with the result code and the value expected in the caller's
  // variable. E_NOTIMPL rows expect 7 back, which proves that nothing was written.
  const struct {
    const char* name;
    Question question;
    HRESULT hr;
    BOOL answer;
  } questions[] = {
      {"CanSend", &ISkribInputWnd::CanSend, E_NOTIMPL, kUntouched},
      {"IsPictureEnabled", &ISkribInputWnd::IsPictureEnabled, E_NOTIMPL, kUntouched},
      {"IsTopicEnabled", &ISkribInputWnd::IsTopicEnabled, E_NOTIMPL, kUntouched},
      {"IsFeedbackEnabled", &ISkribInputWnd::IsFeedbackEnabled, E_NOTIMPL, kUntouched},
      {"IsAtEnabled", &ISkribInputWnd::IsAtEnabled, E_NOTIMPL, kUntouched},
      {"IsFaceEnabled", &ISkribInputWnd::IsFaceEnabled, E_NOTIMPL, kUntouched},
      {"IsCounterHidden", &ISkribInputWnd::IsCounterHidden, E_NOTIMPL, kUntouched},
      {"HandleSendSuccess", &ISkribInputWnd::HandleSendSuccess, E_NOTIMPL, kUntouched},
      {"IsMusicEnabled", &ISkribInputWnd::IsMusicEnabled, S_OK, FALSE},
      {"HasClearButton", &ISkribInputWnd::HasClearButton, S_OK, FALSE},
      {"IsImageCutLineShown", &ISkribInputWnd::IsImageCutLineShown, S_OK, TRUE},
      {"IsVideoEnabled", &ISkribInputWnd::IsVideoEnabled, S_OK, FALSE},
  };
  for (const auto& q : questions) {
    SCOPED_TRACE(q.name);
    // Set anew for every row; a value left over from the row before could otherwise pass for an
    // answer.
    BOOL answer = kUntouched;
    EXPECT_EQ((body.get()->*q.question)(&answer), q.hr);
    EXPECT_EQ(answer, q.answer);
  }
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  EXPECT_EQ(body->FillPublishRecord(request.get()), E_NOTIMPL);
  EXPECT_EQ(body->OnAttachmentsChanged(TRUE, FALSE, 0), E_NOTIMPL);

  CMVBSTR text, other;
  // The first argument is the send mode: 1 gives the tip for Enter, 0 the tip for Ctrl+Enter.
  ASSERT_EQ(body->GetSendTip(1, &text), S_OK);
  EXPECT_EQ(Text(text), u"Press Enter to send");
  ASSERT_EQ(body->GetSendTip(0, &text), S_OK);
  EXPECT_EQ(Text(text), u"Press Ctrl+Enter to send");
  EXPECT_EQ(body->GetSendTip(0, nullptr), E_INVALIDARG);
  ComPtr<IMVData> reply = Util::Data::CreateMVData();
  // The reply's result code picks the text: 4 has a sentence of its own, while 77 further down has
  // none and falls back to the general failure text.
  reply->Set(kResult, BYTE{4});
  ASSERT_EQ(body->GetSendFailureText(3, reply.get(), &text), S_OK);
  EXPECT_EQ(Text(text), u"The message holds words that may not be published.");
  reply->Set(kResult, BYTE{77});
  ASSERT_EQ(body->GetSendFailureText(3, reply.get(), &text), S_OK);
  EXPECT_EQ(Text(text), u"The message could not be sent.");
  EXPECT_EQ(body->GetSendFailureText(0, nullptr, nullptr), E_INVALIDARG);
  // The order of the two outputs matters: the Enter text comes first, the Ctrl+Enter text second.
  // Both pointers are required, as the refused call with a null second one shows.
  ASSERT_EQ(body->GetSendModeTexts(&text, &other), S_OK);
  EXPECT_EQ(Text(text), u"Send with Enter");
  EXPECT_EQ(Text(other), u"Send with Ctrl+Enter");
  EXPECT_EQ(body->GetSendModeTexts(&text, nullptr), E_INVALIDARG);

  // As a window: every button a window must ask for stays hidden, and nothing can be sent.
  ASSERT_EQ(body->OnCreate(nullptr, Record(5).get()), S_OK);
  ASSERT_EQ(body->ShowInputWindow(), S_OK);
  ui::Idle();
  for (const char16_t* name :
       {u"InputImage", u"CutImage", u"Face", u"AtUser", u"InputTopic", u"FeedBack", u"Music", u"InputVideo"}) {
    // The trace wants a narrow string. The names are plain ASCII, so copying them unit by unit
    // into chars loses nothing.
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    EXPECT_FALSE(ui::IsShown(ui::Find(body.get(), name).get()));
  }
  // The cut line has a question of its own that defaults to TRUE, so it shows even though the
  // CutImage button beside it stays hidden.
  EXPECT_TRUE(ui::IsShown(ui::Find(body.get(), u"ImageCutLine").get()));
  // Text is typed first so that an empty edit cannot be the reason for the disabled send button;
  // what remains is CanSend, which answers E_NOTIMPL here.
  ASSERT_TRUE(ui::Type(ui::Find(body.get(), u"InputMsgEdit").get(), QStringLiteral("hello")));
  EXPECT_FALSE(Enabled(ui::Find(body.get(), u"SendMsg").get())) << "no window says it may be sent";

  DWORD index = 0;
  EXPECT_EQ(body->GetIndex(&index), S_OK);
  EXPECT_EQ(index, 5u);
  DWORD length = 0;
  EXPECT_EQ(body->GetContentLength(&length), S_OK);
  EXPECT_GT(length, 0u);
  BYTE content = 0;
  EXPECT_EQ(body->GetContentType(&content), S_OK);
  EXPECT_EQ(content, 0x01);
  int remaining = 0;
  EXPECT_EQ(body->GetRemainingCount(&remaining), S_OK);
  // Worked out from the length just reported rather than from the five typed letters, so the check
  // holds however half units are rounded: a length of 3 would leave 137.
  EXPECT_EQ(remaining, 140 - static_cast<int>(length));
  ComPtr<ILWControl> control;
  // The name asked for here is SendMsgBtn, while the layout calls the same control SendMsg. Both
  // sides are compared as ILWControl pointers, since different interfaces of one object may have
  // different addresses.
  EXPECT_EQ(body->GetControlByName(CMVBSTR(u"SendMsgBtn"), control.Put()), S_OK);
  EXPECT_EQ(control.get(), QueryAs<ILWControl>(ui::Find(body.get(), u"SendMsg").get()).get());
  // A part that is known but not there yet and a name nobody knows both give S_OK with a null
  // pointer. Callers have to test the pointer, not just the result code.
  EXPECT_EQ(body->GetControlByName(CMVBSTR(u"ImagePreviewContainer"), control.Put()), S_OK);
  EXPECT_FALSE(control) << "no picture yet";
  EXPECT_EQ(body->GetControlByName(CMVBSTR(u"NoSuchPart"), control.Put()), S_OK);
  EXPECT_FALSE(control);
  EXPECT_EQ(body->GetControlByName(CMVBSTR(u""), control.Put()), E_INVALIDARG);
  body->CloseWindow(FALSE);
}

// An outer object of the test's own around a body made by the class id: the framework's
// operations and the body's own go to the body, the questions are answered here.
class CTestOuter final : public com::Object<lw::Forward<ISkribInputWnd>> {
 public:
  // Aggregates the body into this object. It must succeed before any forwarded call is made,
  // because the forwarding methods below use body_ without checking it.
  HRESULT Contain() {
    ComPtr<IClassFactory> factory;
    HRESULT hr = core::module::GetClassObject(CLSID_SkribInputWndBase, IClassFactory::kIid, factory.PutVoid());
    if (FAILED(hr)) return hr;
    // COM lets an aggregating caller ask for IUnknown only. The pointer that comes back is the
    // body's own inner unknown, which counts on the body and not on this object.
    hr = factory->CreateInstance(Identity(), IUnknown::kIid, inner_.PutVoid());
    if (FAILED(hr)) return hr;
    // Kept without a reference: the query counted on this object.
    ComPtr<ISkribInputWnd> body;
    inner_->QueryInterface(ISkribInputWnd::kIid, body.PutVoid());
    // The raw pointer stays good after the local ComPtr lets go, because inner_ keeps the body
    // alive. A counted pointer would be a reference of this object on itself, and it would never
    // be released.
    body_ = body.get();
    // The base class passes the framework's operations on through this pointer, so it has to be
    // set before the window is created.
    fwd_ = body_;
    // Tells the body whom to ask from now on. If the query above gave no interface, the caller
    // gets E_NOINTERFACE instead.
    return body_ ? body_->SetOuter(Identity()) : E_NOINTERFACE;
  }

  // Counts the questions answered by this object. Calls that are merely passed on to the body
  // leave it alone, so a value above zero shows that the body really asked.
  int asked = 0;

  // Says yes without looking at the text, which is why the send button is enabled in the test
  // although nothing was typed.
  HRESULT CanSend(BOOL* out) override { return Yes(out); }
  HRESULT IsPictureEnabled(BOOL* out) override { return Yes(out); }
  HRESULT IsTopicEnabled(BOOL* out) override { return Yes(out); }
  HRESULT IsFeedbackEnabled(BOOL*) override { return No(); }
  HRESULT IsAtEnabled(BOOL*) override { return No(); }
  HRESULT IsFaceEnabled(BOOL* out) override { return Yes(out); }
  HRESULT FillPublishRecord(IMVData*) override { return No(); }
  HRESULT IsCounterHidden(BOOL*) override { return No(); }
  HRESULT OnAttachmentsChanged(BOOL, BOOL, DWORD) override { return No(); }
  HRESULT HandleSendSuccess(BOOL*) override { return No(); }
  HRESULT IsMusicEnabled(BOOL* out) override { return Yes(out); }
  HRESULT HasClearButton(BOOL*) override { return No(); }
  // The body alone would answer TRUE here. The test expects the line hidden, so a body that fell
  // back on its own default instead of asking outside would be caught.
  HRESULT IsImageCutLineShown(BOOL*) override { return No(); }
  HRESULT IsVideoEnabled(BOOL*) override { return No(); }
  // Detach gives the string away to the caller, who then has to free it; the temporary CMVBSTR no
  // longer owns it when it is destroyed.
  HRESULT GetSendTip(DWORD, BSTR* out) override {
    ++asked;
    *out = CMVBSTR(u"the outer's tip").Detach();
    return S_OK;
  }
  HRESULT GetSendFailureText(BYTE, IMVData*, BSTR*) override { return No(); }
  HRESULT GetSendModeTexts(BSTR*, BSTR*) override { return No(); }

  HRESULT PopupAt(LONG x, LONG y) override { return body_->PopupAt(x, y); }
  HRESULT SetAutoHide(BOOL on) override { return body_->SetAutoHide(on); }
  HRESULT GetScreenRect(RECT* out) override { return body_->GetScreenRect(out); }
  HRESULT GetIndex(DWORD* out) override { return body_->GetIndex(out); }
  HRESULT GetControlByName(BSTR name, ILWControl** out) override { return body_->GetControlByName(name, out); }
  HRESULT CreateFrdPanel(ILWElement** out) override { return body_->CreateFrdPanel(out); }
  HRESULT CreatePrivateMsgPanel(ILWElement** out) override { return body_->CreatePrivateMsgPanel(out); }
  HRESULT CreateImagePreviewContainer(ILWElement** out) override { return body_->CreateImagePreviewContainer(out); }
  HRESULT CreateVideoPreviewContainer(ILWElement** out) override { return body_->CreateVideoPreviewContainer(out); }
  HRESULT GetPreferredSize(LONG w, LONG h, SIZE* size) override { return body_->GetPreferredSize(w, h, size); }
  HRESULT ShowInputWindow() override { return body_->ShowInputWindow(); }
  HRESULT GetContentLength(DWORD* out) override { return body_->GetContentLength(out); }
  HRESULT GetContentType(BYTE* out) override { return body_->GetContentType(out); }
  HRESULT UpdateCounter() override { return body_->UpdateCounter(); }
  HRESULT AddPictures(IMVArray* paths) override { return body_->AddPictures(paths); }
  HRESULT GetRemainingCount(int* out) override { return body_->GetRemainingCount(out); }
  HRESULT ClearContent() override { return body_->ClearContent(); }

 protected:
  // The side interfaces (events, listeners) are the body's.
  bool QueryExtra(REFIID iid, void** out) override {
    // Reached for interfaces this object does not answer itself. The inner unknown is asked, since
    // asking through body_ would lead back to this object and round in a circle.
    if (!inner_ || FAILED(inner_->QueryInterface(iid, out)) || !*out) return false;
    // Gives back the reference that the query has just added, so the pointer goes out uncounted
    // and the caller of QueryExtra has to count it.
    static_cast<IUnknown*>(*out)->Release();
    return true;
  }
  // Counted once more while the body goes, which may count on its outer object on the way.
  void OnFinalRelease() override {
    // Without this extra count, an AddRef and Release pair made by the departing body would take
    // the count from zero to one and back to zero, and start the final release a second time.
    AddRef();
    // Must come before inner_ is reset: body_ points into the object that inner_ keeps alive, and
    // the body should no longer turn to an outer object that is going away.
    if (body_) body_->SetOuter(nullptr);
    inner_.Reset();
  }

 private:
  HRESULT Yes(BOOL* out) {
    ++asked;
    *out = TRUE;
    return S_OK;
  }
  // Takes no output pointer at all, so the caller's variable is sure to keep its value.
  HRESULT No() {
    ++asked;
    return E_NOTIMPL;
  }

  // The owning reference to the body, held through its inner unknown. body_ below is valid for as
  // long as this one is set.
  ComPtr<IUnknown> inner_;
  ISkribInputWnd* body_ = nullptr;
};

// The outer object mixes yes, no answer and a tip of its own, so the visible buttons tell whose
// answers the body used.
TEST_F(InputWndBaseTest, TheBodyInsideAnOuterObjectOfItsOwnAsksThatOuterObjectItsQuestions) {
  auto outer = com::Make<CTestOuter>();
  ASSERT_EQ(outer->Contain(), S_OK);
  ComPtr<ISkribInputWnd> window = QueryAs<ISkribInputWnd>(outer->Identity());
  // Proves that the query found this object's own interface and not the body's, which QueryExtra
  // could also have supplied.
  ASSERT_EQ(window.get(), static_cast<ISkribInputWnd*>(outer.get())) << "the outer object answers the interface";
  ASSERT_EQ(window->OnCreate(nullptr, Record(9).get()), S_OK);
  ASSERT_EQ(window->ShowInputWindow(), S_OK);
  ui::Idle();
  EXPECT_GT(outer->asked, 0);
  for (const char16_t* name : {u"InputImage", u"CutImage", u"InputTopic", u"Face", u"Music"}) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    EXPECT_TRUE(ui::IsShown(ui::Find(window.get(), name).get()));
  }
  // These four got E_NOTIMPL from the outer object, and the body treats a question without an
  // answer as a no.
  for (const char16_t* name : {u"AtUser", u"FeedBack", u"InputVideo", u"ImageCutLine"}) {
    SCOPED_TRACE(std::string(name, name + std::char_traits<char16_t>::length(name)));
    EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), name).get()));
  }
  ComPtr<ILWElement> send = ui::Find(window.get(), u"SendMsg");
  EXPECT_TRUE(Enabled(send.get())) << "the outer object lets an empty message go";
  std::u16string tip;
  QueryAs<ILWFrame>(send.get())->GetToolTip(&tip);
  EXPECT_EQ(tip, u"the outer's tip");
  DWORD index = 0;
  EXPECT_EQ(window->GetIndex(&index), S_OK);
  EXPECT_EQ(index, 9u);
  // The outer object names no send modes: the drop-down opens no menu.
  bool menu_shown = false;
  // Queued before the click, because a menu that runs its own event loop would hold the click
  // until it closes. If one did open, Escape lets the test go on and fail properly.
  ui::Later([&] {
    if (auto menu = ui::TopWindow(ILWMenu::kIid)) {
      menu_shown = true;
      ui::Key(menu.get(), Qt::Key_Escape);
    }
  });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DropMenuButton").get()));
  // Gives the queued step its turn before menu_shown is read; the step also writes to that local
  // by reference.
  ui::Idle();
  EXPECT_FALSE(menu_shown);
  window->CloseWindow(FALSE);
  ui::Idle();
}

// Through the input manager: the broadcast window's answer decides its body's picture buttons.
TEST_F(InputWndBaseTest, ABroadcastWindowsPictureRightDecidesItsBodysPictureButtons) {
  auto inputs = world.Service<ISkribInputMgr>();
  ASSERT_TRUE(inputs);
  for (const BOOL allowed : {FALSE, TRUE}) {
    SCOPED_TRACE(allowed ? "pictures allowed" : "pictures refused");
    // Set before the window opens, so that the answer and the layout are both made with the value
    // of this round.
    world.Service<IHostControlBits>()->SetBit(116, allowed);
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    // Broadcast returns no window, so the test picks it up as the topmost one that has the
    // interface. The clearing at the end of each round keeps the next lookup from finding the old
    // window.
    ComPtr<ISkribInputWnd> window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    BOOL answer = kUntouched;
    EXPECT_EQ(window->IsPictureEnabled(&answer), S_OK);
    EXPECT_EQ(answer, allowed);
    // BOOL is an integer type; the comparison turns it into the bool that IsShown returns.
    EXPECT_EQ(ui::IsShown(ui::Find(window.get(), u"InputImage").get()), allowed != FALSE);
    EXPECT_EQ(ui::IsShown(ui::Find(window.get(), u"CutImage").get()), allowed != FALSE);
    inputs->ClearAllInputWin();
    ui::Idle();
  }
}

// Each kind of window answers the yes-or-no questions as its kind sets them, whether or not its
// layout holds the button the answer is for.
TEST_F(InputWndBaseTest, EveryWindowKindAnswersItsOwnQuestions) {
  constexpr UINT64 kMsgId = 5301, kPrivateId = 5302;
  constexpr DWORD kBob = 20002;
  ASSERT_TRUE(
      world.server().db().Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')"));
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // Pictures are allowed for the whole test, so a 0 in the first place of an answer string comes
  // from the kind of window and not from this bit.
  world.Service<IHostControlBits>()->SetBit(116, TRUE);
  auto inputs = world.Service<ISkribInputMgr>();
  ASSERT_TRUE(inputs);

  using Question = HRESULT (ISkribInputWnd::*)(BOOL*);
  // The order here fixes the order of the digits in the answer strings below; a question added in
  // one place needs a digit in every row.
  const Question questions[] = {
      &ISkribInputWnd::IsPictureEnabled, &ISkribInputWnd::IsTopicEnabled,      &ISkribInputWnd::IsFeedbackEnabled,
      &ISkribInputWnd::IsAtEnabled,      &ISkribInputWnd::IsFaceEnabled,       &ISkribInputWnd::IsMusicEnabled,
      &ISkribInputWnd::HasClearButton,   &ISkribInputWnd::IsImageCutLineShown, &ISkribInputWnd::IsVideoEnabled,
  };
  // Pictures, topic, feedback, mentions, faces, music, clear button, cut line, video.
  const struct {
    // One digit stands for one question. For the broadcast window, 110111011 means no feedback and
    // no clear button but yes to the other seven; the private windows, with 000010000, allow faces
    // and nothing else.
    const char* kind;
    std::function<HRESULT()> open;
    const char* answers;
  } kinds[] = {
      {"broadcast", [&] { return inputs->Broadcast(nullptr, nullptr, nullptr); }, "110111011"},
      {"empty reply", [&] { return inputs->EmptyReply(kBob); }, "010110010"},
      {"rebroadcast", [&] { return inputs->ReBroadcast(kMsgId); }, "010110110"},
      {"rebroadcast of a fixed text", [&] { return inputs->ReBroadcastWithContent(kMsgId, u"as it is"); }, "000100110"},
      {"reply", [&] { return inputs->Reply(kMsgId); }, "010110010"},
      {"comment", [&] { return inputs->Comment(kMsgId, FALSE, nullptr); }, "010110110"},
      {"private answer", [&] { return inputs->PrivateWnd(kPrivateId, nullptr); }, "000010000"},
      {"private message", [&] { return inputs->PrivateReply(kBob); }, "000010000"},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    // A window lets go of its message when it closes: the store is filled for each.
    center->SetData(kStoreMsg, kMsgId, items_test::Msg(kMsgId, 100, 20001, u"Amy", {{kRunPlain, u"look"}}).get());
    center->SetData(kStoreMsg, kPrivateId,
                    items_test::Msg(kPrivateId, 300, kBob, u"Bob", {{kRunPlain, u"psst"}}, 3).get());
    ASSERT_EQ(k.open(), S_OK);
    // Some kinds may open their window later than the call returns, so the test runs the world
    // until one is there.
    ASSERT_TRUE(world.RunUntil([] { return static_cast<bool>(ui::TopWindow(ISkribInputWnd::kIid)); }));
    ComPtr<ISkribInputWnd> window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    std::string got;
    for (Question q : questions) {
      // The result code is left out of account: a question that is refused without writing keeps
      // FALSE and counts as 0, the same as a plain no.
      BOOL answer = FALSE;
      (window.get()->*q)(&answer);
      got += answer ? '1' : '0';
    }
    EXPECT_EQ(got, k.answers);
    inputs->ClearAllInputWin();
    ui::Idle();
  }
}

// An outer object that is no window: the body inside it cannot become one, and its release
// leaves nothing of the body behind.
class CBareOuter final : public com::Object<IProvideClassInfo> {
 public:
  // The test wants nothing but the interface pointer, to see whose object answers a query made on
  // the body.
  HRESULT GetClassInfo(ITypeInfo**) override { return E_NOTIMPL; }
  ComPtr<IUnknown> inner;
};

TEST_F(InputWndBaseTest, ABodyInsideAnOuterObjectThatIsNoWindowRefusesItsCreationAndGoesWithIt) {
  // Stands outside the block below so that tracking is still on after every object made inside it
  // has gone.
  com::ScopedObjectTracking tracking;
  {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(core::module::GetClassObject(CLSID_SkribInputWndBase, IClassFactory::kIid, factory.PutVoid()), S_OK);
    auto outer = com::Make<CBareOuter>();
    // Aggregates as CTestOuter does but makes no SetOuter call, and this outer object does not
    // offer ISkribInputWnd.
    ASSERT_EQ(factory->CreateInstance(outer->Identity(), IUnknown::kIid, outer->inner.PutVoid()), S_OK);
    ComPtr<ISkribInputWnd> body;
    // This pointer counts on the outer object. Locals go in reverse order, so info and body let go
    // before outer does, and outer then takes its inner reference along.
    ASSERT_EQ(outer->inner->QueryInterface(ISkribInputWnd::kIid, body.PutVoid()), S_OK);
    ComPtr<IProvideClassInfo> info;
    // A COM object has one identity: a query on the aggregated body goes to the outer object,
    // which finds IProvideClassInfo although the body itself is asked.
    EXPECT_EQ(body->QueryInterface(IProvideClassInfo::kIid, info.PutVoid()), S_OK) << "asked of the outer object";
    EXPECT_EQ(info.get(), static_cast<IProvideClassInfo*>(outer.get()));
    EXPECT_EQ(body->OnCreate(nullptr, Record(3).get()), E_FAIL);
  }
  ui::Idle();
  const std::string alive = com::LiveObjectSummary();
  // Looks for class names within the summary text, so other objects that are still alive do not
  // disturb the check. The edit and the buttons count as parts of the body.
  for (const char* part : {"CSkribInputWndBase", "CSkribMsgEdit", "ButtonNode"}) {
    EXPECT_EQ(alive.find(part), std::string::npos) << part << " in " << alive;
  }
}

}  // namespace
