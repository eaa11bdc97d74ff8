// Drops from other programs, the window notices (press, activation, coming to
// the front, a resting pointer) and undoing a failed creation.

#include <gtest/gtest.h>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

inline constexpr Key<ComPtr<IMVArray>> kFiles{u"arFiles"};

constexpr char kStage[] = R"(<layouts>
  <Control name="Stage" background="@surface" padding="10,10,10,10">
    <Panel name="Column" anchor="TOPLEFT,RIGHT" flow="column" spacing="8">
      <RichEdit name="Compose" class="RichEdit" anchor="TOPLEFT,RIGHT" height="60"/>
      <Panel name="Tray" anchor="TOPLEFT,RIGHT" height="40" background="@surfaceAlt">
        <Button name="Pick" class="Button" text="Pick" width="60" height="28" margin="6,6,0,0"/>
      </Panel>
      <Panel name="Bare" anchor="TOPLEFT,RIGHT" height="30"/>
    </Panel>
  </Control>
  <Control name="HalfRow" anchor="TOPLEFT,RIGHT" height="24">
    <Static name="Note" text="half built"/>
  </Control>
</layouts>)";

// Records the events an owner hears, in order.
struct Owner {
  HRESULT OnTray(LWEvent* e, BOOL* handled) {
    if (e->id == FrameEvent::kDrop) {
      LWDropData data;
      if (Util::LW::ExtractDropData(e, &data) == S_OK) {
        dropped_kind = data.kind;
        for (const auto& f : data.files) dropped.push_back(f);
        *handled = TRUE;
      }
    }
    return S_OK;
  }
  void OnFiles(IMVData* rec) {
    ComPtr<IMVArray> list = rec ? rec->Value(kFiles) : nullptr;
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      std::u16string f;
      if (list->GetAt(i, &f)) files.push_back(f);
    }
  }
  std::vector<std::u16string> dropped, files;
  DWORD dropped_kind = 0;
  CFrameEventSink<Owner> frames{this};
  CControlEventSink<Owner> events{this};
};

class DropTest : public lwtest::LwTest {
 protected:
  ComPtr<ILWElement> Stage() {
    ILWElement* made = nullptr;
    EXPECT_EQ(Util::LW::RawCreateLWElementByXtml(Layout("stage.xml", kStage, "Stage"), &made, nullptr, {}, 0), S_OK);
    return ComPtr<ILWElement>::Adopt(made);
  }
};

TEST_F(DropTest, DroppedFilesReachTheElementUnderThePointerAndEditsRaiseThem) {
  auto stage = Stage();
  auto win = Window(stage.get(), 320, 200);
  Owner owner;
  auto tray = ui::Find(stage.get(), u"Tray");
  auto compose = ui::Find(stage.get(), u"Compose");
  owner.frames.Attach(tray.get());
  owner.frames.Connect(tray.get(), FrameEvent::kDrop, &Owner::OnTray);
  owner.events.Connect(compose.get(), ControlEvent::kFilesDropped, &Owner::OnFiles);

  // Onto the tray beside its button: the tray hears it with the data, in the order dragged.
  const QStringList files{QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/a.jpg")};
  EXPECT_TRUE(ui::Drop(tray.get(), files, {}, QPoint(200, 20)));
  EXPECT_EQ(owner.dropped_kind, static_cast<DWORD>(kDropFileList));
  EXPECT_EQ(owner.dropped, (std::vector<std::u16string>{u"/tmp/b.png", u"/tmp/a.jpg"}));

  // Onto the edit: it raises the files to its owner; text goes in where it fell.
  EXPECT_TRUE(ui::Drop(compose.get(), files));
  EXPECT_EQ(owner.files, (std::vector<std::u16string>{u"/tmp/b.png", u"/tmp/a.jpg"}));
  EXPECT_TRUE(ui::Drop(compose.get(), {}, QStringLiteral("dropped words")));
  EXPECT_EQ(ui::ShownText(compose.get()), u"dropped words");

  // Nobody takes a drop on a bare panel, and the data is only read from a drop.
  EXPECT_FALSE(ui::Drop(ui::Find(stage.get(), u"Bare").get(), files));
  LWEvent click;
  click.id = FrameEvent::kClick;
  LWDropData data;
  EXPECT_EQ(Util::LW::ExtractDropData(&click, &data), E_INVALIDARG);
  win->CloseWindow(FALSE);
}

// Another program's drag reaches a window through its drop target, at screen points.
TEST_F(DropTest, AWindowsDropTargetTakesWhatTheElementUnderThePointerTakes) {
  auto stage = Stage();
  auto win = Window(stage.get(), 320, 200);
  Owner owner;
  auto compose = ui::Find(stage.get(), u"Compose");
  auto bare = ui::Find(stage.get(), u"Bare");
  owner.events.Connect(compose.get(), ControlEvent::kFilesDropped, &Owner::OnFiles);
  auto target = QueryAs<IDropTarget>(win.get());
  ASSERT_TRUE(target);
  auto at = [&](ILWElement* e) {
    const QPoint p = Widget(win.get())->mapToGlobal(lw::Node::From(e)->WindowOrigin() + QPoint(20, 10));
    return POINT{p.x(), p.y()};
  };
  const LWDropData files{kDropFileList, {u"/tmp/a.png"}, {}};
  const LWDropData nothing;
  DWORD effect = 7;

  EXPECT_EQ(target->DragEnter(&nothing, 0, at(compose.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE) << "a drag that carries nothing";
  EXPECT_EQ(target->DragEnter(&files, 0, at(compose.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target->DragOver(kModShift, at(bare.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target->DragOver(0, POINT{-4000, -4000}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE) << "outside the window";
  // Left without a drop: nothing is dragged any more, and nobody heard of it.
  EXPECT_EQ(target->DragLeave(), S_OK);
  EXPECT_EQ(target->DragOver(0, at(compose.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(owner.files.empty());

  EXPECT_EQ(target->Drop(&files, 0, at(compose.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(owner.files, std::vector<std::u16string>{u"/tmp/a.png"});
  EXPECT_EQ(target->Drop(&files, 0, at(bare.get()), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE) << "nobody takes a drop on a bare panel";
  EXPECT_EQ(target->DragEnter(&files, 0, at(compose.get()), nullptr), E_POINTER);
  win->CloseWindow(FALSE);
}

// Hears, on the window, the notices of the window and of its elements.
class Notices final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement*, LWEvent* e, BOOL*, LRESULT*) override {
    for (FrameEvent id : {FrameEvent::kRefresh, FrameEvent::kLeftDown, FrameEvent::kTakeFocus,
                          FrameEvent::kWindowToFront, FrameEvent::kPointerRest}) {
      if (e->id == id) seen.push_back(id);
    }
    return S_OK;
  }
  std::vector<FrameEvent> seen;
};

TEST_F(DropTest, PressesActivationAndARestingPointerAreTold) {
  auto stage = Stage();
  auto win = Window(stage.get(), 320, 200);
  auto pick = ui::Find(stage.get(), u"Pick");
  auto owner = com::Make<Notices>();
  QueryAs<ILWListenerHost>(win.get())->AddListener(owner.get());
  // Activation tells the root once the window is the active one.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(Widget(win.get()), &activate);
  ASSERT_FALSE(owner->seen.empty());
  EXPECT_EQ(owner->seen.back(), FrameEvent::kTakeFocus);

  // A press: the element is told before its press; a window that is not the
  // active one is first asked to come to the front.
  owner->seen.clear();
  ASSERT_TRUE(ui::Click(pick.get()));
  const bool active = Widget(win.get())->isActiveWindow();
  std::vector<FrameEvent> want{FrameEvent::kRefresh, FrameEvent::kLeftDown};
  if (!active) want.insert(want.begin(), FrameEvent::kWindowToFront);
  EXPECT_EQ(owner->seen, want);

  owner->seen.clear();
  ASSERT_TRUE(ui::Rest(pick.get()));
  EXPECT_EQ(owner->seen, std::vector<FrameEvent>{FrameEvent::kPointerRest});
  QueryAs<ILWListenerHost>(win.get())->RemoveListener(owner.get());
  win->CloseWindow(FALSE);
}

// A row whose creation fails part-way, after it has built some of its layout.
class CHalfRow final : public lw::CLWControlImpl<ILWControl> {
 public:
  explicit CHalfRow(std::u16string layout) : layout_(std::move(layout)) {}
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(layout_, parent))) return E_FAIL;
    return E_FAIL;  // a required child is missing
  }

 private:
  std::u16string layout_;
};

class Gone final : public com::Object<ILWDestroyListener> {
 public:
  HRESULT OnDestroy(ILWElement*) override {
    ++told;
    return S_OK;
  }
  int told = 0;
};

struct Destroyed {
  void OnGone(IMVData*) { ++raised; }
  int raised = 0;
  CControlEventSink<Destroyed> events{this};
};

TEST_F(DropTest, CancelCreateUndoesAFailedCreationWithoutADestroyedEvent) {
  auto stage = Stage();
  auto column = QueryAs<ILWFrame>(ui::Find(stage.get(), u"Column").get());
  DWORD before = 0;
  column->GetChildCount(&before);
  auto row = com::Make<CHalfRow>(Ref("stage.xml", "HalfRow"));
  auto gone = com::Make<Gone>();
  Destroyed ear;
  row->AddDestroyListener(gone.get());
  ear.events.Connect(static_cast<ILWControl*>(row.get()), ControlEvent::kDestroyed, &Destroyed::OnGone);
  ASSERT_EQ(row->OnCreate(column.get(), nullptr), E_FAIL);
  DWORD during = 0;
  column->GetChildCount(&during);
  EXPECT_EQ(during, before + 1);  // the failed row stands in the column

  EXPECT_EQ(row->CancelCreate(), S_OK);
  DWORD after = 0;
  column->GetChildCount(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(gone->told, 1);
  EXPECT_EQ(ear.raised, 0);
  // Twice is harmless, and a destroyed element cannot be cancelled into anything.
  EXPECT_EQ(row->CancelCreate(), S_OK);
  EXPECT_EQ(gone->told, 1);
}

}  // namespace
