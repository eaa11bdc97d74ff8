// Head controls and their registry: shared pictures, batched requests to the
// custom-head manager, arriving heads and the control's input, in a real window.

#include "ui/base/api/head_ctrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "social/api/custom_head_mgr.h"
#include "social/api/relation_mgr.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "zimo/core/host_core.h"

namespace {

// Checks how head controls share pictures through a registry. Controls register under a uin and a
// size, the registry asks the custom-head manager for the picture, and an arriving file or a
// change of relations repaints the controls registered for that user. CFakeHeadMgr takes the
// manager's place as a host service and only notes each request as an Asked entry; no picture
// comes by itself, so the tests fire the arrival events. Drawing is read back from a canvas, and
// the last test puts a real control in a window to check its layers, clicks and requests.
struct Asked {
  std::u16string op;
  std::vector<DWORD> uins;
  BYTE sizes;
  friend bool operator==(const Asked&, const Asked&) = default;
};

std::vector<DWORD> Uins(IMVArray* a) {
  std::vector<DWORD> out;
  // The array may be null, which gives an empty list; hence the check inside the loop condition.
  for (DWORD i = 0; a && i < a->GetCount(); ++i) {
    DWORD uin = 0;
    a->GetAt(i, &uin);
    out.push_back(uin);
  }
  return out;
}

// Stands in for the custom-head manager and notes what it was asked.
class CFakeHeadMgr final : public Service<ISkribCustomHeadMgr> {
 public:
  // Each request is noted under its own short name and succeeds at once, so a test sees which kind
  // the registry chose, for whom and for which sizes.
  HRESULT FetchListCustomHead(IMVArray* uins, BYTE sizes) override { return Note(u"fetch", Uins(uins), sizes); }
  HRESULT UpdateCustomHead(DWORD uin, BYTE sizes) override { return Note(u"update", {uin}, sizes); }
  HRESULT UpdateListCustomHead(IMVArray* uins, BYTE sizes, IMVData*) override {
    return Note(u"update-list", Uins(uins), sizes);
  }
  HRESULT ForceUpdateCustomHead(DWORD uin, BYTE sizes) override { return Note(u"force", {uin}, sizes); }
  HRESULT ForceUpdateListCustomHead(IMVArray* uins, BYTE sizes) override {
    return Note(u"force-list", Uins(uins), sizes);
  }
  HRESULT UploadCustomHead(BSTR, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT CancelUploadCustomHead() override { return E_NOTIMPL; }
  std::vector<Asked> asked;

 private:
  HRESULT Note(const char16_t* op, std::vector<DWORD> uins, BYTE sizes) {
    asked.push_back({op, std::move(uins), sizes});
    return S_OK;
  }
};

// A control that counts its repaints.
class CPaintCount final : public lw::CLWControlImpl<ILWControl> {
 public:
  // Counts and then passes the call on, so the control still behaves like an ordinary one.
  HRESULT Invalidate(BOOL erase) override {
    ++paints;
    return Base::Invalidate(erase);
  }
  using Base = lw::CLWControlImpl<ILWControl>;
  int paints = 0;
};

// A control that leaves the registry from its own repaint, as a recycled row may.
class CLeavingControl final : public lw::CLWControlImpl<ILWControl> {
 public:
  using Base = lw::CLWControlImpl<ILWControl>;
  HRESULT Invalidate(BOOL erase) override {
    if (leave_on_paint && registry) {
      // Cleared before unregistering, so the control leaves once only, even if that call leads to
      // another repaint.
      leave_on_paint = false;
      registry->UnregisterHeadCtrl(uin, size, static_cast<ILWControl*>(this));
    }
    return Base::Invalidate(erase);
  }
  ComPtr<ISkribHeadCtrlUpdateMgr> registry;
  DWORD uin = 0, size = 0;
  bool leave_on_paint = false;
};

// Markup attributes held in memory, so a control can be set up without a skin file. The first
// entry of a name wins, and a missing name gives S_FALSE with the output untouched.
class CAttributes final : public com::Object<ILWMetadata> {
 public:
  std::vector<std::pair<std::u16string, std::u16string>> attrs;
  HRESULT GetNodeName(std::u16string* out) override {
    *out = u"SkribHeadCtrl";
    return S_OK;
  }
  HRESULT GetAttribute(std::u16string_view name, std::u16string* out) override {
    for (auto& [k, v] : attrs) {
      if (k == name) {
        *out = v;
        return S_OK;
      }
    }
    return S_FALSE;
  }
  DWORD GetAttributeCount() override { return static_cast<DWORD>(attrs.size()); }
  HRESULT GetAttributeAt(DWORD i, std::u16string* name, std::u16string* value) override {
    // Valid indexes run from 0 to the count minus 1; beyond that nothing is written.
    if (i >= attrs.size()) return E_INVALIDARG;
    *name = attrs[i].first;
    *value = attrs[i].second;
    return S_OK;
  }
  HRESULT GetSource(std::u16string* out) override {
    *out = u"test";
    return S_OK;
  }
};

class HeadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    heads_ = com::Make<CFakeHeadMgr>();
    // The fake is in place before the registry is fetched, so no request can reach another
    // manager.
    world_.host().core()->AddHostService(ISkribCustomHeadMgr::kIid, [h = heads_] {
      return ComPtr<IUnknown>(static_cast<ISkribCustomHeadMgr*>(h.get()));
    });
    registry_ = GetHeadCtrlUpdateMgr();
    ASSERT_TRUE(registry_);
  }
  // Keeps a reference in controls_, because tests pass the bare pointer of a temporary to the
  // registry and the control has to outlive that statement.
  ComPtr<CPaintCount> Control() {
    auto c = com::Make<CPaintCount>();
    controls_.push_back(c);
    return c;
  }
  ILWControl* Ctrl(CPaintCount* c) { return static_cast<ILWControl*>(c); }
  // Plays the manager's part when a download is done: tells the listeners that this user's head of
  // this size lies at the path. The string object lives until the call returns.
  static void ArriveFile(DWORD uin, BYTE size, const std::u16string& path) {
    CMVBSTR file(path);
    Fire(&ISkribCustomHeadEvt::OnFetchCustomHeadEvt, uin, size, file.get());
  }
  // A small picture of one colour in the world's folder.
  std::u16string WritePicture(const char* name, QColor color) {
    // The picture is one solid colour, so any point inside a drawn head tells which file was used.
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(color);
    const QString path = QString::fromStdString((world_.profile() / name).string());
    EXPECT_TRUE(img.save(path, "PNG"));
    return path.toStdU16String();
  }

  support::TestWorld world_;
  ComPtr<CFakeHeadMgr> heads_;
  ComPtr<ISkribHeadCtrlUpdateMgr> registry_;
  // Declared last and so released first, before the registry pointer, the fake manager and the
  // world.
  std::vector<ComPtr<CPaintCount>> controls_;
};

TEST_F(HeadTest, ABatchSendsFortyUsersAtOnceAndTheRestWhenItEnds) {
  BeginHeadBatch();
  BeginHeadBatch();  // no nesting
  std::vector<DWORD> first;
  // 41 users, one more than a batch holds: the 40th sends the first request while the batch is
  // still open, and the 41st has to wait for its end.
  for (DWORD uin = 20001; uin <= 20041; ++uin) {
    ASSERT_EQ(registry_->RegisterHeadCtrl(uin, 2, Ctrl(Control().get()), nullptr), S_OK);
    if (uin <= 20040) first.push_back(uin);
    if (uin == 20040) {
      ASSERT_EQ(heads_->asked.size(), 1u);
      EXPECT_EQ(heads_->asked[0], (Asked{u"update-list", first, 2}));
    }
  }
  EXPECT_EQ(heads_->asked.size(), 1u);
  EndHeadBatch();
  ASSERT_EQ(heads_->asked.size(), 2u);
  EXPECT_EQ(heads_->asked[1], (Asked{u"update-list", {20041}, 2}));
  // The second begin opened no second level, so the first end closed the batch and this one has
  // nothing left to send.
  EndHeadBatch();
  EXPECT_EQ(heads_->asked.size(), 2u);

  // Outside a batch each kind asks at once; a forced one always for 40, 50 and 100 pixels.
  heads_->asked.clear();
  auto forced = Util::Data::CreateMVData();
  // Here the options are present but do not force anything, which leads to a fetch; without
  // options the registry asks for an update.
  forced->SetAs(kHeadForceUpdate, true);
  auto plain = Util::Data::CreateMVData();
  plain->SetAs(kHeadQuitSave, false);
  registry_->RegisterHeadCtrl(30001, 2, Ctrl(Control().get()), nullptr);
  registry_->RegisterHeadCtrl(30002, 1, Ctrl(Control().get()), forced.get());
  registry_->RegisterHeadCtrl(30003, 4, Ctrl(Control().get()), plain.get());
  // 14 is 2 + 4 + 8, the three sizes of a forced request, whatever size the control registered
  // with (here 1). The other two pass on their own size.
  EXPECT_EQ(heads_->asked,
            (std::vector<Asked>{{u"update", {30001}, 2}, {u"force", {30002}, 14}, {u"fetch", {30003}, 4}}));

  // A user of 0 or a missing control is refused, in registering and, for the user, in
  // unregistering.
  EXPECT_EQ(registry_->RegisterHeadCtrl(0, 2, Ctrl(Control().get()), nullptr), E_INVALIDARG);
  EXPECT_EQ(registry_->RegisterHeadCtrl(1, 2, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(registry_->UnregisterHeadCtrl(0, 2, Ctrl(Control().get())), E_INVALIDARG);
}

TEST_F(HeadTest, PicturesAreSharedRepaintOnChangeAndGoWithTheirLastHead) {
  auto a = Control();
  auto a2 = Control();
  auto b = Control();
  registry_->RegisterHeadCtrl(40001, 2, Ctrl(a.get()), nullptr);
  registry_->RegisterHeadCtrl(40001, 2, Ctrl(a.get()), nullptr);  // twice: one entry, asked again
  registry_->RegisterHeadCtrl(40001, 2, Ctrl(a2.get()), nullptr);
  registry_->RegisterHeadCtrl(40002, 2, Ctrl(b.get()), nullptr);
  // Four registrations, four requests: outside a batch a repeated one asks again although it adds
  // no entry.
  EXPECT_EQ(heads_->asked.size(), 4u);
  auto source = QueryAs<ISkribHeadDrawer>(registry_.get());
  ASSERT_TRUE(source);
  auto canvas = Util::LW::Create<ILWCanvas>();
  canvas->Create(40, 40);
  EXPECT_EQ(source->DrawHead(40001, 2, canvas.get(), RECT{0, 0, 40, 40}), S_OK);
  // DrawHead knows only heads that a control has registered; for others it fails rather than
  // drawing the default.
  EXPECT_EQ(source->DrawHead(40009, 2, canvas.get(), RECT{0, 0, 40, 40}), E_FAIL) << "nobody showed it";
  EXPECT_EQ(source->DrawHead(40001, 2, nullptr, RECT{}), E_INVALIDARG);
  EXPECT_EQ(source->DrawHeadTop(2, canvas.get(), RECT{0, 0, 40, 40}), S_OK);
  EXPECT_EQ(source->DrawViewSrcFlag(8, canvas.get(), RECT{0, 0, 16, 16}, TRUE), S_OK);

  // An arriving file repaints the controls of that head only, and once.
  const int a_before = a->paints, a2_before = a2->paints, b_before = b->paints;
  const std::u16string file = WritePicture("head_a.png", Qt::darkCyan);
  ArriveFile(40001, 2, file);
  // The same path again is no change, so the counts below rise by one and not by two.
  ArriveFile(40001, 2, file);
  EXPECT_EQ(a->paints, a_before + 1);
  EXPECT_EQ(a2->paints, a2_before + 1);
  EXPECT_EQ(b->paints, b_before);

  // The two others share the default picture; one going keeps the other's.
  auto c = Control();
  registry_->RegisterHeadCtrl(40003, 2, Ctrl(c.get()), nullptr);
  // 40002 loses its only control and with it its entry, while 40003 still needs the default
  // picture both were using.
  registry_->UnregisterHeadCtrl(40002, 2, Ctrl(b.get()));
  EXPECT_EQ(source->DrawHead(40003, 2, canvas.get(), RECT{0, 0, 40, 40}), S_OK);
  EXPECT_EQ(source->DrawHead(40002, 2, canvas.get(), RECT{0, 0, 40, 40}), E_FAIL);
  EXPECT_TRUE(world_.LogText().find("开始清理失败") != std::string::npos);

  // A change of relations repaints every size of those users' heads; uin 0 is skipped.
  auto large = Control();
  // The same user at a second size, a separate entry that the relation event has to find as well.
  registry_->RegisterHeadCtrl(40001, 8, Ctrl(large.get()), nullptr);
  const int small_before = a->paints, large_before = large->paints, c_before = c->paints;
  auto followed = Util::Data::CreateMVArray();
  // Uin 0 comes first, so skipping it must not end the walk through the list.
  followed->Append(DWORD{0});
  followed->Append(DWORD{40001});
  Fire(&ISkribRelationEvt::OnIdolsAdded, static_cast<IUnknown*>(followed.get()));
  EXPECT_EQ(a->paints, small_before + 1);
  EXPECT_EQ(large->paints, large_before + 1);
  EXPECT_EQ(c->paints, c_before);

  // A control that unregisters while it repaints leaves the others of the user their repaint.
  auto leaving = com::Make<CLeavingControl>();
  leaving->registry = registry_;
  leaving->uin = 40001;
  leaving->size = 1;
  registry_->RegisterHeadCtrl(40001, 1, static_cast<ILWControl*>(leaving.get()), nullptr);
  // Switched on only after registering, so that a repaint during registration does not use it up.
  leaving->leave_on_paint = true;
  const int small_again = a->paints, large_again = large->paints;
  // The control of size 1 unregisters while the registry is going through this user's controls, so
  // that walk has to survive a list that changes under it.
  Fire(&ISkribRelationEvt::OnIdolsRemoved, static_cast<IUnknown*>(followed.get()));
  // The cleared flag proves that the repaint reached the leaving control and that it really left.
  EXPECT_FALSE(leaving->leave_on_paint);
  EXPECT_EQ(a->paints, small_again + 1);
  EXPECT_EQ(large->paints, large_again + 1);

  // A file that holds no picture draws the default one of its size.
  const std::u16string broken = (world_.profile() / "broken.png").u16string();
  ArriveFile(40003, 2, broken);
  EXPECT_EQ(source->DrawHead(40003, 2, canvas.get(), RECT{0, 0, 40, 40}), S_OK);
}

// A row shows a head small and a card or a page the same head large; a new picture from the server (a new
// file) takes the place of the old one at every size.
TEST_F(HeadTest, AHeadIsDrawnInItsColoursSmallAndLargeAndANewPictureShowsAtEverySize) {
  auto row = Control();
  registry_->RegisterHeadCtrl(40021, 2, Ctrl(row.get()), nullptr);
  auto source = QueryAs<ISkribHeadDrawer>(registry_.get());
  ASSERT_TRUE(source);
  // The colour in the middle of the head drawn into a square of `side`.
  const auto drawn = [&](LONG side) {
    auto canvas = Util::LW::Create<ILWCanvas>();
    canvas->Create(side, side);
    EXPECT_EQ(source->DrawHead(40021, 2, canvas.get(), RECT{0, 0, side, side}), S_OK);
    ComPtr<ILWImage> texture;
    canvas->ToTexture(texture.Put());
    const std::u16string saved = (world_.profile() / "drawn.png").u16string();
    EXPECT_EQ(texture ? texture->SaveToFile(saved) : E_FAIL, S_OK);
    const QImage shot(QString::fromStdU16String(saved));
    return shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
  };
  ArriveFile(40021, 2, WritePicture("head_old.png", Qt::darkCyan));
  // One registered head and one 100 pixel file serve all sides, shrunk to 36 and 50, as it is at
  // 100 and enlarged to 180.
  for (LONG side : {36, 50, 100, 180}) EXPECT_EQ(drawn(side), QColor(Qt::darkCyan)) << side;
  const int before = row->paints;
  // A different file name, so it counts as a change and repaints once; the old picture must not
  // linger at any side.
  ArriveFile(40021, 2, WritePicture("head_new.png", Qt::darkMagenta));
  EXPECT_EQ(row->paints, before + 1);
  for (LONG side : {36, 50, 100, 180}) EXPECT_EQ(drawn(side), QColor(Qt::darkMagenta)) << side;
}

TEST_F(HeadTest, TheControlShowsTheDefaultHeadUntilTheFileArrivesAndAnswersTheMouse) {
  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{60, 60, 260, 200}, kWindowNormal), S_OK);
  ComPtr<ISkribHeadCtrl> head;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribHeadCtrl, ISkribHeadCtrl::kIid, head.PutVoid()), S_OK);
  auto attrs = com::Make<CAttributes>();
  // Padding needs four numbers: "3,3,3" is dropped and the border stays at 1, while "4,4,4,4" is
  // taken.
  attrs->attrs = {{u"showViewSrcFlag", u"true"}, {u"broderPadding", u"3,3,3"}, {u"headPadding", u"4,4,4,4"}};
  EXPECT_EQ(head->SetMetadata(attrs.get()), S_OK);
  EXPECT_EQ(head->SetMetadata(nullptr), S_FALSE);
  RECT pad{};
  head->GetBorderPadding(&pad);
  EXPECT_EQ(pad.left, 1) << "three numbers are no insets";
  head->GetHeadPadding(&pad);
  EXPECT_EQ(pad.left, 4);
  ASSERT_EQ(head->OnCreate(window.get(), nullptr), S_OK);
  window->AddChild(head.get());
  head->SetWindowPos(20, 20, 120, 120);
  window->ShowWindow(kShowNormal);

  // Size 0 is accepted but registers no head, so the manager is not asked.
  EXPECT_EQ(head->SetInfo(50001, 0), S_OK);
  EXPECT_TRUE(heads_->asked.empty());
  head->SetInfo(50001, 8);
  head->SetInfo(50001, 8);  // the same pair asks nothing more
  ASSERT_EQ(heads_->asked.size(), 1u);
  auto shown = [&] {
    std::u16string image;
    DWORD n = 0;
    head->GetChildCount(&n);
    ComPtr<ILWElement> layer;
    // Child 1 is the head's own picture; child 0 is the light behind it, as the layer list below
    // shows.
    head->GetChildAt(1, layer.Put());
    if (auto pic = QueryAs<ILWImageStatic>(layer.get())) pic->GetImage(&image);
    return image;
  };
  EXPECT_NE(shown().find(u"head100x100.png"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_head_default").isEmpty());
  // The layers bottom to top, by the file name of their picture; a layer that never
  // showed is not there at all.
  auto layers = [&] {
    std::vector<std::u16string> names;
    DWORD n = 0;
    head->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> layer;
      std::u16string image;
      head->GetChildAt(i, layer.Put());
      if (auto pic = QueryAs<ILWImageStatic>(layer.get())) pic->GetImage(&image);
      // Keeps what follows the last slash of either kind. Without one, find_last_of gives npos,
      // adding 1 wraps to 0 and the whole string is kept, so a layer without a picture gives an
      // empty name.
      names.push_back(image.substr(image.find_last_of(u"\\/") + 1));
    }
    return names;
  };
  EXPECT_EQ(layers(), (std::vector<std::u16string>{u"HeadLight.png", u"head100x100.png", u"HeadTop.png.gft",
                                                   u"ViewHeadNormal.png"}));

  const std::u16string file = WritePicture("head_b.png", QColor(0xE0, 0x7A, 0x2F));
  ArriveFile(50001, 8, file);
  // The arrived file replaces the default in the same layer, so the order of the layers stays as
  // it was.
  EXPECT_EQ(shown(), file);

  // Clicks: the owner hears where; the view-source icon fires its report instead.
  std::vector<DWORD> events;
  // The callback writes to the local `events` by reference, which is why the relay is reset before
  // the test ends.
  auto relay = lw::MakeControlEventRelay([&](DWORD id, ILWElement*, IMVData*) {
    events.push_back(id);
    return S_OK;
  });
  QueryAs<ILWControlEvents>(head.get())->AdviseEvent(kHeadClickEvent, relay.get());
  QueryAs<ILWControlEvents>(head.get())->AdviseEvent(kHeadRightClickEvent, relay.get());
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Hover(head.get(), QPoint(30, 30)));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_head_arrived_hover").isEmpty());
  EXPECT_EQ(layers(), (std::vector<std::u16string>{u"HeadLight.png", u"head_b.png", u"HeadTop.png.gft",
                                                   u"ViewHeadNormal.png", u"HeadMouseOver.gft"}))
      << "the glaze goes on top when the pointer first comes";
  ASSERT_TRUE(ui::Click(head.get(), QPoint(30, 30)));
  ASSERT_TRUE(ui::RightClick(head.get()));
  // This point hits the view-source icon, so the owner hears nothing: three clicks give two events
  // and one report.
  ASSERT_TRUE(ui::Click(head.get(), QPoint(90, 88)));  // inside the icon's box
  EXPECT_EQ(events, (std::vector<DWORD>{kHeadClickEvent, kHeadRightClickEvent}));
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"2C8B8E5F-FD7F-4F64-9B3D-58B4E8A677B2"});
  // One request came from SetInfo and one from the click on the icon; the clicks on the head
  // itself ask for nothing.
  ASSERT_EQ(heads_->asked.size(), 2u) << "the viewer asks for the full-size head";
  EXPECT_EQ(heads_->asked[1].uins, std::vector<DWORD>{50001});
  std::u16string tip;
  head->GetToolTip(&tip);
  EXPECT_FALSE(tip.empty());

  // Refresh registers anew: the head is set and asked for again.
  head->Refresh();
  ASSERT_EQ(heads_->asked.size(), 3u);
  EXPECT_EQ(heads_->asked[2], (Asked{u"update", {50001}, 8}));

  lw::ResetRelay(relay.get());
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
