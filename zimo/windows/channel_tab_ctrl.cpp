// A row of channel tabs that wraps when narrow, and a button that folds it away.

#include "zimo/windows/channel_tab_ctrl.h"

#include <vector>

#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/channel_tab_ctrl.h"

namespace zimo {
namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\ChannelTab.xml|ChannelTabCtrl";
constexpr char16_t kTabStyle[] = u"ChannelTab";
constexpr char16_t kFoldText[] = u"Hide channels";
constexpr char16_t kUnfoldText[] = u"Show channels";
constexpr char16_t kListenAllText[] = u"Follow all";

// A click on a tab does not change the pushed state here; the handlers only raise events for the
// owner. The fold state and the tab list live in this object, and SetItems replaces the list as a
// whole.
class ChannelTabCtrl final : public lw::CLWControlImpl<IChannelTabCtrl> {
 public:
  // The handlers are bound to this object, so the connections are cut before the members they use
  // go away.
  ~ChannelTabCtrl() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"ChannelTabs", &row_) || !lw::FindChildAs(SelfFrame(), u"FoldButton", &fold_))
      return E_FAIL;
    fold_->SetText(kFoldText);
    events_.Connect(fold_.get(), ControlEvent::kClick, &ChannelTabCtrl::OnFold);
    // The button is optional in the layout. Without it listen_all_ stays null, creation still
    // succeeds, and the two methods that control it return E_FAIL.
    if (lw::FindChildAs(SelfFrame(), u"ListenAllButton", &listen_all_)) {
      listen_all_->SetText(kListenAllText);
      events_.Connect(listen_all_.get(), ControlEvent::kClick, &ChannelTabCtrl::OnListenAll);
    }
    return S_OK;
  }

  HRESULT SetItems(IMVArray* texts, DWORD selected) override {
    if (!texts) return E_INVALIDARG;
    if (!row_) return E_FAIL;
    // The old tabs leave the row first, so a second call replaces them instead of adding to them.
    for (auto& tab : tabs_) QueryAs<ILWElement>(tab.get())->Destroy();
    tabs_.clear();
    for (DWORD i = 0; i < texts->GetCount(); ++i) {
      std::u16string text;
      texts->GetAt(i, &text);
      auto tab = Util::LW::Create<ILWTabButton>();
      if (!tab) continue;
      row_->AddChild(QueryAs<ILWElement>(tab.get()).get());
      tab->SetClass(kTabStyle);
      tab->SetText(text);
      // Names count from one: index 0 gives ChannelTab1 and index 2 gives ChannelTab3.
      QueryAs<ILWElement>(tab.get())->SetName(u"ChannelTab" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
      // An index past the last text leaves no tab pushed.
      if (i == selected) tab->SetPushed(TRUE);
      // ConnectEx hands the handler the sender, which OnTabClick needs to read the text of the
      // clicked tab.
      events_.ConnectEx(tab.get(), ControlEvent::kClick, &ChannelTabCtrl::OnTabClick);
      tabs_.push_back(tab);
    }
    row_->UpdateLayout();
    return S_OK;
  }

  HRESULT SetListenAllHidden(BOOL hidden) override {
    if (!listen_all_) return E_FAIL;
    listen_all_->SetHidden(hidden);
    SelfFrame()->UpdateLayout();
    return S_OK;
  }
  HRESULT EnableListenAll(BOOL enable) override { return listen_all_ ? listen_all_->Enable(enable) : E_FAIL; }

  // With no tab pushed the result is S_OK and an empty text, so a caller has to test the text and
  // not only the code.
  HRESULT GetSelectedText(std::u16string* out) override {
    if (!out) return E_POINTER;
    out->clear();
    for (auto& tab : tabs_) {
      BOOL on = FALSE;
      if (SUCCEEDED(tab->GetPushed(&on)) && on) return tab->GetText(out);
    }
    return S_OK;
  }

 private:
  void OnTabClick(DWORD, ILWElement* sender, IMVData*) {
    auto tab = QueryAs<ILWButton>(sender);
    if (!tab) return;
    std::u16string text;
    tab->GetText(&text);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kChannelTabContent, text);
    RaiseEvent(kChannelTabChosen, record.get());
  }

  void OnListenAll(IMVData*) { RaiseEvent(kChannelTabListenAll, nullptr); }

  // The flag flips before anything reads it, so the button text and the event tell the new state.
  // The first click hides the row, shows "Show channels" and reports TRUE.
  void OnFold(IMVData*) {
    folded_ = !folded_;
    row_->SetHidden(folded_ ? TRUE : FALSE);
    fold_->SetText(folded_ ? kUnfoldText : kFoldText);
    SelfFrame()->UpdateParentLayout();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kChannelTabHidden, folded_ ? TRUE : FALSE);
    RaiseEvent(kChannelTabFolded, record.get());
  }

  ComPtr<ILWFrame> row_;
  ComPtr<ILWButton> fold_, listen_all_;
  std::vector<ComPtr<ILWTabButton>> tabs_;
  bool folded_ = false;
  CControlEventSink<ChannelTabCtrl> events_{this};
};

}  // namespace

// QueryInterface takes the caller's reference; the temporary one ends with the statement, so an
// unsupported iid frees the object at once.
HRESULT CreateChannelTabCtrl(REFIID iid, void** out) { return com::Make<ChannelTabCtrl>()->QueryInterface(iid, out); }

}  // namespace zimo
