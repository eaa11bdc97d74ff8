#include "ui/base/api/user_card_menu.h"

#include <utility>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/menu_temp_parent.h"
#include "ui/publish/api/input_mgr.h"

namespace {

constexpr char16_t kOwnReplyReport[] = u"39F2FD22-EBC9-4B89-8D5E-A992BB6376D7";
constexpr char16_t kViewHeadReport[] = u"01B3EDCB-D984-4E67-A028-0F959C7F5BA6";
// The buddy and chat entries report each showing, and their own choice.
constexpr char16_t kBuddyShownReport[] = u"0x8001ca9";
constexpr char16_t kBuddyReport[] = u"0x8001caa";
constexpr char16_t kChatShownReport[] = u"0x8001f0b";
constexpr char16_t kChatReport[] = u"0x8001f0c";

void AddEntry(ILWMenu* menu, const char16_t* name, const char16_t* text, const char16_t* report, BOOL checked = FALSE) {
  CreateSkribMenuItemEx(menu, name, LoadPluginString(text).c_str(), checked, report);
}

}  // namespace

CUserCardBlocker::CUserCardBlocker() { sink_->SetHandler(&CUserCardBlocker::OnResult); }

void CUserCardBlocker::Toggle(DWORD uin) {
  auto relations = Util::Core::GetService<IUserRelationService>();
  if (!relations) return;
  if (SKUser::API::IsMyBlock(uin)) {
    relations->Unblock(uin, nullptr, nullptr);
    return;
  }
  if (cookie_) relations->CancelRequest(std::exchange(cookie_, 0));
  if (FAILED(relations->Block(uin, sink_.get(), &cookie_))) cookie_ = 0;
}

void CUserCardBlocker::Cancel() {
  if (!cookie_) return;
  if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->CancelRequest(cookie_);
  cookie_ = 0;
}

HRESULT CUserCardBlocker::OnResult(LONG, UINT_PTR, IMVData*) {
  cookie_ = 0;
  return S_OK;
}

bool OpenFromUserCardMenu(std::u16string_view name, DWORD uin) {
  if (name == u"EmptyReply") {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->EmptyReply(uin);
  } else if (name == u"GuestPage") {
    SKPage::API::OpenGuestPage(uin);
  } else if (name == u"PrivateMsg") {
    SKMsg::API::OpenInputWnd_PrivateMsg(uin, nullptr);
  } else if (name == u"ViewSrcHead") {
    SrcHeadViewer::Show(uin, TRUE);
  } else if (name == u"ViewUserInfo") {
    SKUser::API::OpenUserInfoPage(uin);
  } else if (name == u"AddZimoBuddy") {
    SKMsg::API::AddBuddyPrivateMsg(uin);
  } else if (name == u"SkribChat") {
    SKCommon::API::OpenSKChatFrame(uin);
  } else {
    return false;
  }
  return true;
}

void ShowUserCardMenu(DWORD uin, const char16_t* add_list_report, ILWControlEventListener* sink, ILWWindow* owner,
                      LONG x, LONG y) {
  auto menu = Util::LW::Create<ILWMenu>();
  if (!menu) return;
  if (uin == Util::Contact::GetSelfUin()) {
    AddEntry(menu.get(), u"EmptyReply", u"SkribItem_Reply", kOwnReplyReport);
  } else {
    const bool idol = SKUser::API::IsMyIdol(uin) != 0;
    const bool fan = SKUser::API::IsMyFans(uin, nullptr) != 0;
    const bool blocked = SKUser::API::IsMyBlock(uin) != 0;
    AddEntry(menu.get(), u"EmptyReply", u"SkribItem_Reply", u"");
    if (fan && !blocked && !Util::Contact::IsBuddy(uin)) {
      FireReport(kBuddyShownReport);
      AddEntry(menu.get(), u"AddZimoBuddy", u"SkribItem_AddZimoBuddy", kBuddyReport);
    }
    if (idol && fan && !blocked) {
      FireReport(kChatShownReport);
      AddEntry(menu.get(), u"SkribChat", u"SKChat_SkribTempChat", kChatReport);
    }
    AddEntry(menu.get(), u"PrivateMsg", u"Skrib_SendPrivateLetter", u"");
    AddEntry(menu.get(), u"ADDList", u"Skrib_GuestMenu_AddList", add_list_report);
    AddEntry(menu.get(), u"BlockUser", u"Skrib_BlockUser_MenuName", u"", blocked ? TRUE : FALSE);
    AddEntry(menu.get(), u"GuestPage", u"SkribBlog_GotoHomePage", u"");
  }
  AddEntry(menu.get(), u"ViewSrcHead", u"Skrib_Head_ViewSrcHead", kViewHeadReport);
  AddEntry(menu.get(), u"ViewUserInfo", u"SkribItem_UserInfo", u"");
  menu->SetCommandSink(sink, ToId(ControlEvent::kMenuCommand));
  ComPtr<IMenuTempParent> parent;
  if (CreateMenuTempParent(parent.Put())) parent->SetOwnerWindow(owner);
  Util::Misc::TrackPopupMenuForAppbar(menu.get(), parent.get(), x, y, 1);
}
