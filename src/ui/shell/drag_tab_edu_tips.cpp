/*
 * Shows a tip window with an icon, a text, a close button and a clickable drag text. OnCreate
 * loads the layout, finds the three child controls, connects the clicks and then fills the
 * content. Closing goes through the window's own frame, while the drag text asks the main panel's
 * tab managers to act on this plugin's tab. The click connections last until Destroy.
 */
#include "ui/shell/api/drag_tab_edu_tips.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/main_panel.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|DragTabEduTips";
constexpr char16_t kIcon[] = u"Skrib\\YellowBarIcon1.png";
constexpr COLORREF kOpaqueBlack = 0xFF000000;

}  // namespace

class CSkribDragTabEduTips final : public com::Containable<lw::CLWWindowImpl<ISkribDragTabEduTips>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribDragTabEduTips;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // The only step whose failure fails OnCreate; whatever is missing later still leaves a window
    // that counts as created.
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    ComPtr<ILWButton> close;
    ComPtr<ILWRichStatic> content;
    ComPtr<ILWStatic> drag;
    // A layout without one of them gives the bare window, without handlers.
    if (!lw::FindChildAs(self, u"CloseBtn", &close) || !lw::FindChildAs(self, u"ContentSta", &content) ||
        !lw::FindChildAs(self, u"DragSta", &drag)) {
      return S_OK;
    }
    events_.Connect(close.get(), ControlEvent::kClick, &CSkribDragTabEduTips::OnCloseClick);
    events_.Connect(drag.get(), ControlEvent::kStaticClick, &CSkribDragTabEduTips::OnDragTextClick);
    ComPtr<IMVData> icon = Util::Data::CreateMVData();
    // The clicks are already connected here, so without the icon data the window can still be
    // closed, but it has neither image nor text.
    if (!icon) return S_OK;
    icon->SetAs(lw::node::kLabel, std::u16string(u"Icon"));
    icon->SetAs(lw::node::kTexture, GetResPathPrefix() + kIcon);
    // Nodes are appended in reading order, so the image has to go in before the text to stand in
    // front of it.
    content->AppendNode(u"image", icon.get());
    content->AppendText(std::u16string(LoadPluginString(u"Skrib_DragTab_Tips")), kOpaqueBlack, u"normal", u"arrow");
    content->EnableNodeEvents(TRUE);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Handlers go before the base class tears the window down, so no click can call into a control
    // that is already destroyed.
    events_.DisconnectAll();
    return Base::Destroy();
  }

 private:
  using Base = lw::CLWWindowImpl<ISkribDragTabEduTips>;

  void OnCloseClick(IMVData*) {
    LRESULT result = 0;
    CloseFrame(&result);
  }
  // The tip stays: the host decides when it goes.
  void OnDragTextClick(IMVData*) {
    const CMVBSTR tab(com::GuidToString(MainPanelPage::ID::guidSkrib));
    // Each registered tab manager gets the request, with the tab named by its GUID in string form.
    for (const ComPtr<IMainPanelTabMgr>& tabs : CollectExtensions<IMainPanelTabMgr>()) tabs->FirstTabButton(tab);
  }

  CControlEventSink<CSkribDragTabEduTips> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribDragTabEduTips);
