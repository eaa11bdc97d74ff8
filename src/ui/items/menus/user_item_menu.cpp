// The right-click menu of user cards.

#include <string>

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/menu_temp_parent.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/publish/api/input_mgr.h"

namespace MsgItemMenu {
namespace {

constexpr Key<std::u16string> kName{u"name"};

// Carries out one command for the given user. The names must match those that ShowUserItemMenu
// adds below. An unknown name does nothing, and neither does a block or follow command when the
// relation service is not available.
void Run(const std::u16string& command, DWORD uin) {
  auto relations = Util::Core::GetService<IHostRelationService>();
  if (command == u"EmptyReply") {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->EmptyReply(uin);
  } else if (command == u"AddZimoBuddy") {
    SKMsg::API::AddBuddyPrivateMsg(uin);
  } else if (command == u"SkribChat") {
    SKCommon::API::OpenSKChatFrame(uin);
  } else if (command == u"PrivateMsg") {
    SKMsg::API::OpenInputWnd_PrivateMsg(uin, nullptr);
  } else if (command == u"BlockUser" && relations) {
    // The block state is asked for again here, so the action follows the state at the time of the
    // choice, not the check mark drawn earlier.
    SKUser::API::IsMyBlock(uin) ? relations->Unblock(uin, nullptr, nullptr) : relations->Block(uin, nullptr, nullptr);
  } else if (command == u"AddIdol" && relations) {
    relations->Follow(uin, nullptr, nullptr);
  } else if (command == u"CancelIdol" && relations) {
    relations->Unfollow(uin, nullptr, nullptr);
  }
}

}  // namespace

void ShowUserItemMenu(IUnknown* owner, DWORD uin, int x, int y, BYTE) {
  if (!uin) return;
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  auto add = [&](const char16_t* name, const char16_t* text, BOOL check = FALSE) {
    CreateSkribMenuItemEx(menu.get(), name, LoadPluginString(text).c_str(), check, nullptr);
  };
  const bool blocked = SKUser::API::IsMyBlock(uin) != 0;
  add(u"EmptyReply", u"SkribItem_Reply");
  // The user's own card keeps Reply as its only entry.
  if (uin != Util::Contact::GetSelfUin()) {
    const bool idol = SKUser::API::IsMyIdol(uin) != 0;
    const bool fan = SKUser::API::IsMyFans(uin, nullptr) != 0;
    // For example, a followed fan who is not blocked and no buddy gets both this entry and the
    // chat; a buddy gets the chat alone.
    if (fan && !blocked && !Util::Contact::IsBuddy(uin)) add(u"AddZimoBuddy", u"SkribItem_AddZimoBuddy");
    if (idol && fan && !blocked) add(u"SkribChat", u"SKChat_SkribTempChat");
    add(u"PrivateMsg", u"Skrib_SendPrivateLetter");
    add(u"BlockUser", u"Skrib_BlockUser_MenuName", blocked ? TRUE : FALSE);
    // A blocked user is offered neither following nor unfollowing.
    if (!blocked) idol ? add(u"CancelIdol", u"SkribBlog_NotFocus") : add(u"AddIdol", u"SkribItem_Follow");
  }
  // The user id is copied into the lambda, so each menu acts on its own user and shares no state
  // with another. The name comes from the event record alone, so a command without one is refused.
  auto commands = lw::MakeControlEventRelay([uin](DWORD id, ILWElement*, IMVData* record) -> HRESULT {
    if (id != ToId(ControlEvent::kMenuCommand) || !record) return E_INVALIDARG;
    std::u16string name;
    record->Get(kName, &name);
    Run(name, uin);
    return S_OK;
  });
  menu->SetCommandSink(commands.get(), ToId(ControlEvent::kMenuCommand));
  // Holds a reference to the owner while the popup is open.
  ComPtr<IUnknown> hold(owner);
  Util::Misc::TrackPopupMenuForAppbar(menu.get(), owner ? lw::GetSelfFrame(owner) : nullptr, x, y, 1);
  // Has to wait until the popup call returns, as the chosen command arrives through this relay.
  lw::ResetRelay(commands.get());
}

}  // namespace MsgItemMenu
