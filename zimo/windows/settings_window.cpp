/*
 * Fills a window laid out in XTML with rows of three kinds and, on apply, carries the state of
 * their switches back to whoever supplied them. Open makes the rows from extension items and host
 * services before it creates the native window, then registers Told, through which an entry can
 * have its value read again. Apply walks the row vectors that Open filled; Close unregisters, cuts
 * the click relays, empties the vectors and lets the window go. The state all sits in Impl, which
 * SettingsWindow owns.
 */
#include "zimo/windows/settings_window.h"

#include <functional>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/chat_settings.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_appearance.h"
#include "platform/services/host_state_evt.h"
#include "platform/services/main_panel.h"
#include "platform/services/mv_core.h"
#include "platform/services/window_effects.h"
#include "zimo/core/host_core.h"

namespace zimo {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\Settings.xml|SettingsWindow";
constexpr char16_t kTabRow[] = u"sysxtml:Zimo\\Settings.xml|TabRow";
constexpr char16_t kSettingRow[] = u"sysxtml:Zimo\\Settings.xml|SettingRow";
constexpr LONG kScreenX = 420, kScreenY = 120;
constexpr DWORD kApplyCode = 1;
constexpr BYTE kGivenNameMode = 0, kNicknameMode = 1;

// The first two keys are read from what an entry says of itself in GetData; the third carries the
// user's choice back in OnCommand.
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<BOOL> kCheck{u"check"};
inline constexpr Key<BOOL> kSaveValue{u"bSaveValue"};

// Failure only shortens the list: without a core, a point or an array it is empty, and an entry
// that yields no item is passed over while the rest still appear.
std::vector<ComPtr<IHostExtensionItem>> ItemsOf(IMVCore* core, REFGUID point) {
  std::vector<ComPtr<IHostExtensionItem>> out;
  ComPtr<IHostExtensionPoint> ext;
  ComPtr<IMVArray> entries;
  if (!core || FAILED(core->GetExtensionPoint(point, ext.Put())) || !ext) return out;
  if (FAILED(ext->GetExtensions(nullptr, u"Settings", entries.Put())) || !entries) return out;
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    const MVValue* v = entries->At(i);
    auto entry = v ? QueryAs<IHostExtensionEntry>(v->object.get()) : nullptr;
    ComPtr<IHostExtensionItem> item;
    if (entry && SUCCEEDED(entry->GetExtensionObject(IHostExtensionItem::kIid, item.PutVoid())) && item) {
      out.push_back(item);
    }
  }
  return out;
}

}  // namespace

class SettingsWindow::Impl {
 public:
  Impl(IMVCore* core, std::function<void()> applied)
      : core_(core), applied_(std::move(applied)), told_(com::Make<Told>(this)) {}
  ~Impl() {
    Close();
    // Told is reference counted and may outlive this object in someone else's hands, so its raw
    // pointer back is cleared here.
    told_->Detach();
  }

  bool Open() {
    if (window_) return true;
    window_ = Util::LW::Create<ILWWindow>();
    ILWElement* target = window_.get();
    // The window made above goes in as the target of the layout, whereas Row passes null and
    // adopts the element it gets.
    if (!window_ || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) {
      window_.Reset();
      return false;
    }
    ILWFrame* self = window_.get();
    ComPtr<ILWPanel> tabs, host, contacts, settings;
    ComPtr<ILWButton> apply, close;
    if (!lw::FindChildAs(self, u"TabList", &tabs) || !lw::FindChildAs(self, u"HostList", &host) ||
        !lw::FindChildAs(self, u"ContactList", &contacts) || !lw::FindChildAs(self, u"SettingList", &settings) ||
        !lw::FindChildAs(self, u"ApplyBtn", &apply) || !lw::FindChildAs(self, u"CloseBtn", &close)) {
      window_.Reset();
      return false;
    }
    for (const auto& item : ItemsOf(core_.get(), kTabListPoint)) AddTabRow(tabs.get(), item.get());
    for (const auto& item : ItemsOf(core_.get(), kSettingCenterPoint)) AddSettingRow(settings.get(), item.get());
    AddHostRows(host.get());
    AddContactRows(contacts.get());
    Listen(apply.get(), [this] { Apply(); });
    Listen(close.get(), [this] { Close(); });
    SIZE size{};
    window_->GetSize(&size);
    // The size is turned into a right and bottom edge: 300 by 200 gives the rectangle 420, 120,
    // 720, 320.
    if (FAILED(window_->Create(nullptr, RECT{kScreenX, kScreenY, kScreenX + size.cx, kScreenY + size.cy},
                               kWindowNormal))) {
      window_.Reset();
      return false;
    }
    window_->SetTitle(u"Settings");
    // An entry that learns its value later tells the setting center so.
    if (core_)
      core_->RegisterExtension(kSettingCenterPoint, GUID_NULL, 0, static_cast<IHostExtensionNotify*>(told_.get()));
    window_->ShowWindow(kShowNormal);
    return true;
  }

  // The extensions hear of the change of settings, the rows are applied, and they hear that it was applied.
  void Apply() {
    // With a core of another class the cast gives null; the two events are then skipped, but the
    // rows and the callback still run.
    auto* host = dynamic_cast<CHostCore*>(core_.get());
    if (host)
      host->extensions().Fire<IHostStateEvt>(
          [](IHostStateEvt* sink) { sink->OnStateChanged(kHostStateSettings, 0, 0); });
    // No values go along, because the switch in a tab row is the entry's own control and the host
    // never reads it.
    for (auto& row : tab_rows_) row.item->OnCommand(0, static_cast<int>(kApplyCode), 0, nullptr);
    // An entry may notify Told from inside OnCommand, which rereads all these rows. A later row
    // the user has changed keeps that choice, since its switch differs from what its entry last
    // said.
    for (auto& row : setting_rows_) {
      ComPtr<IMVData> values = Util::Data::CreateMVData();
      BOOL checked = FALSE;
      row.check->GetCheck(&checked);
      values->Set(kSaveValue, checked ? TRUE : FALSE);
      row.item->OnCommand(0, static_cast<int>(kApplyCode), 0, values.get());
    }
    for (auto& row : host_rows_) {
      BOOL checked = FALSE;
      row.check->GetCheck(&checked);
      row.apply(checked);
    }
    // Runs after the last row is applied, so the callback can rely on each entry having been given
    // its choice, and before the extensions hear OnStateApplied.
    if (applied_) applied_();
    if (host)
      host->extensions().Fire<IHostStateEvt>(
          [](IHostStateEvt* sink) { sink->OnStateApplied(kHostStateSettings, 0, 0); });
  }

  void Close() {
    // Also reached from the destructor, so it must cope with a window that was never opened or is
    // already closed.
    if (core_) core_->UnregisterExtension(kSettingCenterPoint, static_cast<IHostExtensionNotify*>(told_.get()));
    // The relays call lambdas that hold a raw pointer to this object, so they are reset and not
    // merely released.
    for (auto& r : relays_) lw::ResetRelay(r.get());
    relays_.clear();
    tab_rows_.clear();
    setting_rows_.clear();
    host_rows_.clear();
    if (window_) {
      BOOL closed = TRUE;
      // A window that was closed by other means is not closed a second time; just the reference is
      // dropped.
      if (SUCCEEDED(window_->IsClosed(&closed)) && !closed) window_->CloseWindow(TRUE);
      window_.Reset();
    }
  }

  // Public because SettingsWindow reads it directly in IsOpen and window().
  ComPtr<ILWWindow> window_;

 private:
  struct TabRow {
    ComPtr<IHostExtensionItem> item;
  };
  struct SettingRow {
    ComPtr<IHostExtensionItem> item;
    ComPtr<ILWCheckButton> check;
    BOOL described = FALSE;  // what the entry last said; the user's own change differs from it
  };

  /// Hears an entry of the setting center tell that its value changed.
  class Told final : public com::Object<IHostExtensionNotify> {
   public:
    explicit Told(Impl* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT OnNotify(REFGUID, REFGUID, LPCWSTR, IMVData*) override {
      if (owner_) owner_->DescribeSettingsAgain();
      return S_OK;
    }

   private:
    Impl* owner_;
  };
  // A switch of the host's own, after the extensions' ones.
  struct HostRow {
    ComPtr<ILWCheckButton> check;
    // Holds its own reference to the service it sets, so the service lives as long as the row.
    // Apply calls it whether or not the user touched the switch.
    std::function<void(BOOL)> apply;
  };

  // Makes one row under the list. Adopt takes over the reference the raw pointer came with, and
  // the result is null when creation fails or the made element is no frame.
  ComPtr<ILWFrame> Row(const char16_t* layout, ILWPanel* list) {
    ILWElement* made = nullptr;
    if (FAILED(Util::LW::RawCreateLWElementByXtml(layout, &made, QueryAs<ILWElement>(list).get(), {}, 0))) return {};
    return QueryAs<ILWFrame>(ComPtr<ILWElement>::Adopt(made).get());
  }

  // An entry describes itself and makes its own switch; the host places both.
  void AddTabRow(ILWPanel* list, IHostExtensionItem* item) {
    ComPtr<IMVData> info;
    // Asked before the row is made, so an entry that cannot describe itself leaves no blank row
    // behind.
    if (FAILED(item->GetData(0, nullptr, nullptr, info.Put())) || !info) return;
    ComPtr<ILWFrame> row = Row(kTabRow, list);
    if (!row) return;
    ComPtr<ILWImageStatic> icon;
    ComPtr<ILWStatic> text;
    ComPtr<ILWFrame> place;
    lw::FindChildAs(row.get(), u"TabIcon", &icon);
    lw::FindChildAs(row.get(), u"TabText", &text);
    lw::FindChildAs(row.get(), u"TabSwitch", &place);
    if (icon) icon->SetImage(info->Value(Key<std::u16string>{u"bsIconTexture"}, std::u16string()));
    if (text) text->SetText(info->Value(kText, std::u16string()));
    ComPtr<IUnknown> control;
    if (place && SUCCEEDED(item->GetControl(0, 0, nullptr, place.get(), control.Put())) && control) {
      auto element = QueryAs<ILWElement>(control.get());
      ComPtr<ILWFrame> parent;
      QueryAs<ILWFrame>(control.get())->GetParent(parent.Put());
      // The entry was given the place and may have put its control there already; only a control
      // without a parent is added, so none is inserted twice.
      if (element && !parent) place->AddChild(element.get());
    }
    tab_rows_.push_back({item});
  }

  void AddSettingRow(ILWPanel* list, IHostExtensionItem* item) {
    ComPtr<IMVData> info;
    if (FAILED(item->GetData(0, nullptr, nullptr, info.Put())) || !info) return;
    ComPtr<ILWFrame> row = Row(kSettingRow, list);
    ComPtr<ILWCheckButton> check;
    if (!row || !lw::FindChildAs(row.get(), u"SettingCheck", &check)) return;
    check->SetText(info->Value(kText, std::u16string()));
    // An entry that gives no check value starts unticked. The value is stored as described too, so
    // at first the row counts as unchanged by the user.
    const BOOL checked = info->Value(kCheck, FALSE) ? TRUE : FALSE;
    check->SetCheck(checked);
    setting_rows_.push_back({item, check, checked});
  }

  // Each entry is asked again; a switch the user has not changed yet shows what its entry says now.
  void DescribeSettingsAgain() {
    for (SettingRow& row : setting_rows_) {
      ComPtr<IMVData> info;
      BOOL now = FALSE, shown = FALSE;
      if (FAILED(row.item->GetData(0, nullptr, nullptr, info.Put())) || !info || !info->Get(kCheck, &now)) continue;
      now = now ? TRUE : FALSE;
      row.check->GetCheck(&shown);
      // Equal values mean the user has not moved the switch. If the entry said FALSE and the user
      // ticked it, shown is TRUE and the tick stays whatever the entry says now. Should it now say
      // TRUE, described becomes TRUE, the two agree again, and a later FALSE will untick the
      // switch.
      if ((shown != FALSE) == (row.described != FALSE)) row.check->SetCheck(now);
      row.described = now;
    }
  }

  void AddHostRows(ILWPanel* list) {
    ComPtr<IHostWindowEffects> effects;
    BOOL on = FALSE;
    // A row appears only if the service exists and can tell its present value, so a switch never
    // starts from a guess.
    if (SUCCEEDED(core_->QueryService(IHostWindowEffects::kIid, effects.PutVoid())) && effects &&
        SUCCEEDED(effects->AreAnimationsOn(&on))) {
      AddHostRow(list, u"Animate windows as they open and close", on,
                 [effects](BOOL v) { effects->SetAnimationsOn(v); });
    }
    ComPtr<IHostAppearance> look;
    BOOL plain = FALSE;
    if (SUCCEEDED(core_->QueryService(IHostAppearance::kIid, look.PutVoid())) && look &&
        SUCCEEDED(look->IsPlainLook(&plain))) {
      AddHostRow(list, u"Plain look: white panels behind what you type", plain,
                 [look](BOOL v) { look->SetPlainLook(v); });
    }
  }
  void AddContactRows(ILWPanel* list) {
    ComPtr<IHostChatSettings> chat;
    BYTE mode = 0;
    if (SUCCEEDED(core_->QueryService(IHostChatSettings::kIid, chat.PutVoid())) && chat &&
        SUCCEEDED(chat->GetContactNameMode(&mode))) {
      // Only mode 1 shows as ticked. Any other mode shows unticked, and Apply then writes 0 for
      // it.
      AddHostRow(list, u"Name contacts by their nicknames", mode == kNicknameMode,
                 [chat](BOOL v) { chat->SetContactNameMode(v ? kNicknameMode : kGivenNameMode); });
    }
  }
  void AddHostRow(ILWPanel* list, const char16_t* text, BOOL checked, std::function<void(BOOL)> apply) {
    ComPtr<ILWFrame> row = Row(kSettingRow, list);
    ComPtr<ILWCheckButton> check;
    if (!row || !lw::FindChildAs(row.get(), u"SettingCheck", &check)) return;
    check->SetText(text);
    check->SetCheck(checked);
    host_rows_.push_back({check, std::move(apply)});
  }

  // Ties a click on the control to fn and keeps the relay in relays_ so that Close can cut it. A
  // control without events is left alone.
  void Listen(IUnknown* control, std::function<void()> fn) {
    auto events = QueryAs<ILWControlEvents>(control);
    if (!events) return;
    auto relay = lw::MakeControlEventRelay([fn = std::move(fn)](DWORD, ILWElement*, IMVData*) {
      fn();
      return S_OK;
    });
    events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
    relays_.push_back(relay);
  }

  ComPtr<IMVCore> core_;
  std::function<void()> applied_;
  ComPtr<Told> told_;
  std::vector<TabRow> tab_rows_;
  std::vector<SettingRow> setting_rows_;
  std::vector<HostRow> host_rows_;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
};

SettingsWindow::SettingsWindow(IMVCore* core, std::function<void()> applied)
    : impl_(std::make_unique<Impl>(core, std::move(applied))) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
SettingsWindow::~SettingsWindow() = default;
bool SettingsWindow::Open() { return impl_->Open(); }
void SettingsWindow::Apply() { impl_->Apply(); }
void SettingsWindow::Close() { impl_->Close(); }
// A window that was closed but is still held counts as not open, and so does one that cannot
// answer.
bool SettingsWindow::IsOpen() const {
  BOOL closed = TRUE;
  return impl_->window_ && SUCCEEDED(impl_->window_->IsClosed(&closed)) && !closed;
}
ILWWindow* SettingsWindow::window() const { return impl_->window_.get(); }

}  // namespace zimo
