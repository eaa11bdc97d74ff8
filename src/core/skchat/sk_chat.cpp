#include "core/skchat/api/sk_chat.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "platform/services/contact_lists.h"
#include "platform/services/host_panel.h"

namespace {

constexpr char16_t kPreventAspect[] = u"IsPreventSKChatBuddy";
constexpr char16_t kTipAspect[] = u"ShowSkribChatTip";
constexpr char16_t kChatReport[] = u"0x8001f0d";
constexpr int kAutoHideReason = 1;
constexpr DWORD kCloseByCode = 1;
constexpr UINT kOkCancelWarning = kMbOkCancel | kMbIconWarning;
constexpr UINT kOkWarning = kMbOk | kMbIconWarning;
constexpr DWORD kTipWidth = 400, kTipHeight = 150;
constexpr DWORD kCheckBottomLeft = 1;

inline constexpr Key<DWORD> kToUin{u"dwToUin"};
inline constexpr Key<BYTE> kServiceType{u"cServiceType"};
inline constexpr Key<bool> kFromFriendSocial{u"bFromFriendSocial"};
inline constexpr Key<DWORD> kBottomLeftType{u"bottomLeftType"};
inline constexpr Key<std::u16string> kCheckText{u"checkButtonText"};
inline constexpr Key<MVBuffer> kSmallSize{u"smallSize"};
inline constexpr Key<bool> kCheckResult{u"bCheckButtonRetVal"};

// The auto-hide lock of the host's panel, held while a box is up.
class AutoHideLock {
 public:
  AutoHideLock() { Util::Misc::LockAutoHide(kAutoHideReason); }
  ~AutoHideLock() { Util::Misc::UnlockAutoHide(kAutoHideReason); }
  AutoHideLock(const AutoHideLock&) = delete;
  AutoHideLock& operator=(const AutoHideLock&) = delete;
};

void PutLittleEndian(MVBuffer& out, DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

// The open chat window of `uin`, when there is one.
ComPtr<IChatFrame> FindChatFrame(DWORD uin) {
  auto frames = Util::Core::GetService<IChatFrameService>();
  auto key = Util::Core::CreateObject<IChatSessionKey>();
  ComPtr<IChatFrame> frame;
  if (!frames || !key || FAILED(key->SetContactUin(uin))) return nullptr;
  if (FAILED(frames->FindChatFrame(key.get(), frame.Put()))) return nullptr;
  return frame;
}

bool IsSKChatFrame(IChatFrame* frame) {
  ComPtr<IRBChatFrameType> type;
  return frame && SUCCEEDED(frame->GetFrameType(type.Put())) && SKCommon::API::IsSKChatFrameType(type.get());
}

// Asks to lift the user's block of microblog chats with `uin`; true when lifted.
bool LiftBlock(DWORD uin) {
  int answer = 0;
  {
    AutoHideLock lock;
    answer = Util::Skrib::MessageBoxW(nullptr, LoadPluginString(u"SKChat_BToolbar_UndoPreventPopTip"),
                                      LoadPluginString(u"SKChat_OKOrCanceWndTitle"), kOkCancelWarning);
  }
  if (answer != kIdOk) return false;
  SKUser::API::SetAspectBool(uin, kPreventAspect, 0);
  AutoHideLock lock;  // the listeners run under the lock too
  FireNamed(u"UpdateSKChatPreventFlag", &ISkribChatPreventEvt::UpdateSKChatPreventFlag, uin);
  return true;
}

// The confirmation before a chat with a non-friend; true to go on.
bool ConfirmNonFriend(DWORD uin) {
  if (GetRoamingValue(AdvConfig::EntryId::SkipSkribChatTip, 0) != 0) return true;
  if (!SKUser::API::GetAspectBool(uin, kTipAspect, 1)) return true;
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  if (!init) return false;
  init->Set(kBottomLeftType, kCheckBottomLeft);
  init->Set(kCheckText, std::u16string(LoadPluginString(u"SKChat_OKOrCanceWndCheckBox")));
  MVBuffer size;
  PutLittleEndian(size, kTipWidth);
  PutLittleEndian(size, kTipHeight);
  init->Set(kSmallSize, size);
  IMVData* out = nullptr;
  int answer = 0;
  {
    AutoHideLock lock;
    const CMVStringW text = LoadPluginString(u"SKChat_OKOrCanceWndText");
    const CMVStringW caption = LoadPluginString(u"SKChat_OKOrCanceWndTitle");
    answer = Util::Skrib::MessageBoxExW(nullptr, text.c_str(), caption.c_str(), kOkCancelWarning, init.get(), &out);
  }
  ComPtr<IMVData> result = ComPtr<IMVData>::Adopt(out);
  if (answer != kIdOk) return false;
  SKUser::API::SetAspectBool(uin, kTipAspect, 0);
  bool never_again = false;
  if (result) result->Get(kCheckResult, &never_again);
  SetRoamingValue(AdvConfig::EntryId::SkipSkribChatTip, never_again ? 1 : 0);
  return true;
}

void OpenMicroblogChat(DWORD uin) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(kFromFriendSocial, false);
  record->Set(kServiceType, kSKChatServiceType);
  FireReport(kChatReport);
  Util::ChatSession::OpenContactChatSession(uin, record.get());
}

}  // namespace

namespace SKCommon::API {

int IsSKChatFrameType(IRBChatFrameType* type) {
  if (!type) return 0;
  GUID id{};
  type->GetTypeId(&id);
  return id == kSKChatFrameType ? 1 : 0;
}

int IsSKChatSessionExist(DWORD uin) {
  ComPtr<IMVData> description = Util::Data::CreateMVData();
  auto sessions = Util::Core::GetService<IChatSessionService>();
  if (!description || !sessions) return 0;
  description->Set(kToUin, uin);
  ComPtr<IChatSession> session;
  ComPtr<IMVData> info;
  if (FAILED(sessions->FindSession(description.get(), session.Put())) || !session) return 0;
  if (FAILED(session->GetInfo(info.Put())) || !info) return 0;
  BYTE service = 0;
  return info->Get(kServiceType, &service) && service == kSKChatServiceType ? 1 : 0;
}

int IsSKChatFrameOpen(DWORD uin) { return IsSKChatFrame(FindChatFrame(uin).get()) ? 1 : 0; }

void CloseSKChatFrame(DWORD uin) {
  ComPtr<IChatFrame> frame = FindChatFrame(uin);
  if (IsSKChatFrame(frame.get())) frame->Close(kCloseByCode);
}

void OpenSKChatFrame(DWORD uin) {
  if (!Util::ChatSession::IsContactChatSessionOpen(uin)) {
    if (Util::Contact::IsBuddy(uin)) {
      if (!Util::Contact::IsInBlackList(uin)) {
        ComPtr<IRBChatFrameType> type;
        if (SUCCEEDED(Util::ChatSession::CreateContactChatFrameType(uin, type.Put(), nullptr)) && type) {
          Util::RBChatSession::OpenChatSession(type.get(), nullptr);
        }
        return;
      }
    } else {
      const bool blocked = SKUser::API::GetAspectBool(uin, kPreventAspect, 0) || Util::Contact::IsPrevented(uin);
      if (blocked && !LiftBlock(uin)) return;
      if (!ConfirmNonFriend(uin)) return;
    }
  }
  OpenMicroblogChat(uin);
}

int OpenSKChatFrameForRencentContanct(DWORD uin) {
  const int fan = SKUser::API::IsMyFans(uin, nullptr), idol = SKUser::API::IsMyIdol(uin),
            block = SKUser::API::IsMyBlock(uin);
  SKLOG(3, u"Skrib|Recent", u"fan=%d, idol=%d, block=%d uin=%u", fan, idol, block, uin);
  if (fan && idol && !block) {
    OpenSKChatFrame(uin);
    return 1;
  }
  auto panel = Util::Core::GetService<IHostPanelService>();
  ComPtr<ILWFrame> owner;
  if (panel && SUCCEEDED(panel->GetFrame(owner.Put())) && owner) {
    AutoHideLock lock;
    Util::Skrib::MessageBoxW(owner.get(), LoadPluginString(u"SKChatCannotSendMSGWndText"),
                             LoadPluginString(u"SKChatCannotSendMSGWndTitle"), kOkWarning);
  }
  return 0;
}

}  // namespace SKCommon::API
