#include "ui/base/api/user_card_menu.h"

#include <utility>

#include "core/api/core.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/user_api.h"
#include "platform/services/relation_service.h"
#include "ui/publish/api/input_mgr.h"

CUserCardBlocker::CUserCardBlocker() { sink_->SetHandler(&CUserCardBlocker::OnResult); }

void CUserCardBlocker::Toggle(DWORD uin) {
  auto relations = Util::Core::GetService<IHostRelationService>();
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
  if (auto relations = Util::Core::GetService<IHostRelationService>()) relations->CancelRequest(cookie_);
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
