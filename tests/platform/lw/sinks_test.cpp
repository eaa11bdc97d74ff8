// Event sinks keyed by (element, event id), and member delegates.

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/member_delegate.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// Checks which member function of an owner runs when an element raises an event, and what binding,
// replacing and deleting delegates does to their slots. An owner carries three kinds of sink, and
// its handlers add a word to one shared list, so a test can read who ran and in what order. The
// two handlers that return a value give 1 and 2, which tells them apart through Send as well,
// where 0 stands for no handler. The sinks keep the owner's address, so an owner has to stay in
// place while they are connected.
struct Owner {
  void OnA(IMVData*) { calls.push_back("a"); }
  void OnB(IMVData*) { calls.push_back("b"); }
  void OnAny(DWORD id, ILWElement*, IMVData*) { calls.push_back("any" + std::to_string(id)); }
  LRESULT OnEnter(LWEvent*, BOOL*) {
    calls.push_back("enter");
    return 1;
  }
  LRESULT OnEnterFrom(ILWElement*, LWEvent*, BOOL*) {
    calls.push_back("enter-from");
    return 2;
  }
  std::vector<std::string> calls;
  CControlEventSink<Owner> events{this};
  CControlMsgSink<Owner> msgs{this};
  CFrameEventSink<Owner> frames{this};
};

// Sends the event through the element's node and hands back the handler's result. Only the id is
// set; the other fields keep their defaults.
LRESULT Send(ILWElement* to, FrameEvent id) {
  LWEvent e;
  e.id = id;
  return lw::Node::From(to)->SendEvent(e);
}

TEST_F(LwTest, ControlEventSinkKeepsOneHandlerAPairAndForgetsADestroyedControl) {
  Owner o;
  auto button = Util::LW::Create<ILWButton>();
  auto other = Util::LW::Create<ILWButton>();
  ASSERT_TRUE(o.events.Connect(button.get(), ControlEvent::kClick, &Owner::OnA));
  ASSERT_TRUE(o.events.Connect(button.get(), ControlEvent::kClick, &Owner::OnB));      // replaces OnA
  // The call succeeds although its handler stays silent for this pair: "any" with the click's id
  // is absent from the calls expected below.
  ASSERT_TRUE(o.events.ConnectEx(button.get(), ControlEvent::kClick, &Owner::OnAny));  // Connect wins
  ASSERT_TRUE(o.events.ConnectEx(button.get(), ControlEvent::kToggle, &Owner::OnAny));
  ASSERT_TRUE(o.events.Connect(other.get(), ControlEvent::kClick, &Owner::OnA));
  // Any interface of the control finds the handler.
  QueryAs<ILWControlEvents>(button.get())->RaiseEvent(ToId(ControlEvent::kClick), nullptr);
  button->SetForm(kFormToggle);
  button->Click();  // toggle 289, then click
  // The first "b" comes from the raised event. The one Click in toggle form gives the other two:
  // the toggle reaches OnAny, the click OnB.
  EXPECT_EQ(o.calls, (std::vector<std::string>{"b", "any289", "b"}));
  o.calls.clear();
  // The ComPtr still holds the object after Destroy, so the event can be raised on it once more.
  // The sink has dropped this button's handlers, while the other button's handler for the same
  // event id stays.
  button->Destroy();
  QueryAs<ILWControlEvents>(button.get())->RaiseEvent(ToId(ControlEvent::kClick), nullptr);
  other->Click();
  EXPECT_EQ(o.calls, (std::vector<std::string>{"a"}));
  o.events.DisconnectAll();
  other->Click();
  EXPECT_EQ(o.calls.size(), 1u);
  EXPECT_FALSE(o.events.Connect(nullptr, ControlEvent::kClick, &Owner::OnA));
}

TEST_F(LwTest, DestroyingOneAttachedElementDetachesTheMessageSinkFromAll) {
  Owner o;
  std::vector<ComPtr<ILWFrame>> els;
  for (int i = 0; i < 3; ++i) {
    els.push_back(Util::LW::Create<ILWFrame>());
    ASSERT_EQ(o.msgs.Attach(els.back().get()), S_OK);
    o.msgs.AddMsgHandler(els.back().get(), FrameEvent::kMouseEnter, &Owner::OnEnter);
  }
  // A second event id on the same element keeps its own handler, so els[1] answers both enter and
  // leave.
  o.msgs.AddMsgHandlerEx(els[1].get(), FrameEvent::kMouseLeave, &Owner::OnEnterFrom);
  EXPECT_EQ(Send(els[2].get(), FrameEvent::kMouseEnter), 1);
  EXPECT_EQ(Send(els[1].get(), FrameEvent::kMouseLeave), 2);
  EXPECT_EQ(Send(els[1].get(), FrameEvent::kMouseMove), 0);  // nothing for that id
  // Only the first element is destroyed. The other two live on, yet their events now return 0,
  // because the sink has let go of all three.
  els[0]->Destroy();
  o.calls.clear();
  EXPECT_EQ(Send(els[2].get(), FrameEvent::kMouseEnter), 0);
  EXPECT_EQ(Send(els[1].get(), FrameEvent::kMouseLeave), 0);
  EXPECT_TRUE(o.calls.empty());
}

TEST_F(LwTest, FrameEventSinkKeysByIdAndWholePointerAndHearsChildren) {
  Owner o;
  auto parent = Util::LW::Create<ILWFrame>();
  auto a = Util::LW::Create<ILWFrame>();
  auto b = Util::LW::Create<ILWFrame>();
  parent->AddChild(a.get());
  parent->AddChild(b.get());
  // The sink is attached to the parent alone, and the handlers are keyed by the child that sends.
  // The parent's own event therefore finds no handler and gives 0.
  ASSERT_EQ(o.frames.Attach(parent.get()), S_OK);
  o.frames.Connect(a.get(), FrameEvent::kMouseEnter, &Owner::OnEnter);
  o.frames.ConnectWithSender(a.get(), FrameEvent::kMouseEnter, &Owner::OnEnterFrom);  // Connect's wins
  o.frames.ConnectWithSender(b.get(), FrameEvent::kMouseEnter, &Owner::OnEnterFrom);
  EXPECT_EQ(Send(a.get(), FrameEvent::kMouseEnter), 1);
  EXPECT_EQ(Send(b.get(), FrameEvent::kMouseEnter), 2);
  EXPECT_EQ(Send(parent.get(), FrameEvent::kMouseEnter), 0);
  EXPECT_EQ(o.frames.Attach(nullptr), E_FAIL);
  o.frames.DisconnectAll();
  EXPECT_EQ(Send(a.get(), FrameEvent::kMouseEnter), 0);
}

TEST_F(LwTest, AFrameEventSinkHearsAnElementNestedAtAnyDepthBelowIt) {
  // The depths 31, 32 and 33 lie around 32, and 50 lies well past it, so a lookup that gave up
  // after some fixed number of levels in that range would fail here.
  for (int depth : {1, 31, 32, 33, 50}) {
    SCOPED_TRACE(depth);
    Owner o;
    auto top = Util::LW::Create<ILWFrame>();
    ComPtr<ILWFrame> deepest = top;
    for (int i = 0; i < depth; ++i) {
      auto child = Util::LW::Create<ILWFrame>();
      child->SetSize(10, 10);  // what a layout measures at each level
      deepest->AddChild(child.get());
      // Moving down one level a round leaves this pointer on the element exactly `depth` levels
      // below the top.
      deepest = child;
    }
    ASSERT_EQ(o.frames.Attach(top.get()), S_OK);
    o.frames.Connect(deepest.get(), FrameEvent::kMouseEnter, &Owner::OnEnter);
    EXPECT_EQ(Send(deepest.get(), FrameEvent::kMouseEnter), 1);
    EXPECT_EQ(o.calls, std::vector<std::string>{"enter"});
    o.frames.DisconnectAll();
    top->Destroy();
  }
}

TEST(LwMemberDelegate, ReplacingFreesTheOldOneAndDeletingEmptiesTheSlots) {
  struct Target {
    int Twice(int x) { return 2 * x; }
    int Thrice(int x) { return 3 * x; }
  } t;
  lw::DelegateSlot<int, int> a, b, c;
  // An empty slot calls nothing and gives back the second argument, here -1.
  EXPECT_EQ(lw::InvokeSlot(a, -1, 5), -1);
  lw::BindMemberDelegate(a, &t, &Target::Twice);
  // Twice would give 10 for 5 and Thrice gives 15, so the result below shows that the second
  // binding took the slot over.
  lw::BindMemberDelegate(a, &t, &Target::Thrice);
  EXPECT_EQ(lw::InvokeSlot(a, -1, 5), 15);
  lw::BindMemberDelegate(c, &t, &Target::Twice);
  // Slot b was never bound, and a is deleted again further down: deleting accepts an empty slot
  // and leaves it empty.
  lw::DeleteMemberDelegates(a, b, c);
  EXPECT_FALSE(a || b || c);
  lw::DeleteMemberDelegate(a);
  EXPECT_EQ(lw::InvokeSlot(c, -1, 5), -1);
}

}  // namespace
