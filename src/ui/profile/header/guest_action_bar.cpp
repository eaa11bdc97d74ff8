/*
 * Connects the message, reply and menu controls of a guest's header to their actions for one user.
 * Attach finds each control by name, hooks its click, binds the relation buttons and only then
 * stores the uin that the click handlers read. It ends by asking for the list names; a successful
 * answer sets the flag that the menu is opened with. Detach clears the uin and lets go of the
 * container, the controls and the relation buttons.
 */
#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/msg/api/msg_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "social/api/lists/list_logic_helper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/profile/header/header_parts.h"
#include "ui/publish/api/input_mgr.h"

struct CGuestActionBarLogic::State {
  // The handler is bound here so that the sink is ready before Attach hands it to the list helper.
  State() { lists_sink->SetHandler(&State::OnMyListsLoaded); }

  CControlEventSink<State> events{this};
  DWORD uin = 0;
  ComPtr<IUnknown> container;
  CUserRelationLogic relation;
  ComPtr<ILWStatic> private_msg, reply;
  ComPtr<ILWButton> menu;
  BOOL lists_loaded = FALSE;
  CCallbackSinkHolder<CallbackKeySink<State>> lists_sink{this};

  HRESULT OnMyListsLoaded(LONG result, UINT_PTR, IMVData*) {
    // A failed answer leaves the flag as it was, so the menu gets FALSE until one answer has
    // succeeded.
    if (result == CALLBACK_RESULT_SUCCEED) lists_loaded = TRUE;
    return S_OK;
  }
  void OnWritePrivateMsgClick(IMVData*) {
    FireReport(u"0x800221a");
    SKMsg::API::OpenInputWnd_PrivateMsg(uin, nullptr);
  }
  void OnWriteReplyClick(IMVData*) {
    FireReport(u"0x800221b");
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->EmptyReply(uin);
  }
  void OnMenuBtnClick(IMVData*) {
    FireReport(u"0x800221c");
    MsgItemMenu::ShowGuestUserMenuBelow(menu.As<ILWFrame>().get(), uin, lists_loaded);
  }
};

CGuestActionBarLogic::CGuestActionBarLogic() : s_(std::make_unique<State>()) {}
CGuestActionBarLogic::~CGuestActionBarLogic() = default;

BOOL CGuestActionBarLogic::Attach(DWORD uin, IUnknown* container) {
  if (!container) return FALSE;
  ILWFrame* root = lw::GetSelfFrame(container);
  State& s = *s_;
  // The order inside the chain matters: each Connect uses the pointer that the FindChildAs before
  // it has just filled, and the first failure ends the chain.
  if (!lw::FindChildAs(root, u"WritePrivateMsg", &s.private_msg) ||
      !s.events.Connect(s.private_msg.get(), ControlEvent::kClick, &State::OnWritePrivateMsgClick) ||
      !lw::FindChildAs(root, u"WriteReplyMsg", &s.reply) ||
      !s.events.Connect(s.reply.get(), ControlEvent::kClick, &State::OnWriteReplyClick) ||
      !lw::FindChildAs(root, u"MenuBtn", &s.menu) ||
      !s.events.Connect(s.menu.get(), ControlEvent::kClick, &State::OnMenuBtnClick))
    return FALSE;
  if (!s.relation.Attach(uin, RelationScene::kGuestHeader, container, nullptr)) return FALSE;
  s.uin = uin;
  s.container = container;
  if (auto lists = GetListLogicHelper()) lists->UpdateMyListNames(s.lists_sink.get());
  return TRUE;
}

void CGuestActionBarLogic::Detach() {
  State& s = *s_;
  s.uin = 0;
  s.container.Reset();
  s.private_msg.Reset();
  s.reply.Reset();
  s.menu.Reset();
  s.relation.Detach();
}
