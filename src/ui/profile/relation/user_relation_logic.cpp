/*
 * Drives the follow, unfollow, unblock, chat and special-follow controls shown for one user.
 * Attach binds the named child controls, stores the user and the scene, and lets UpdateButtons
 * choose what is visible from the block, idol and fan state. Clicks send requests through
 * services: follow and unfollow replies go on to the owner as a record, while special-follow
 * replies change the flag and the picture here. Changes of user information come in through a
 * relay and run UpdateButtons again. Detach, which the destructor also runs, releases the
 * controls, ends the listening and cancels follow requests still in flight.
 */
#include "ui/profile/api/user_relation_logic.h"

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "core/skchat/api/sk_chat.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/request_keys.h"
#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/special_follow_jobs.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/api/data_report.h"

namespace {

constexpr GUID kFollowClickEvent = "34B7DDDB-28CA-4D6B-99BF-6B86AA2780E4"_guid;
constexpr GUID kUnfollowClickEvent = "39AA4F22-5CAF-49C2-BFE4-CAD06AA4BA45"_guid;
constexpr char16_t kChatShownReport[] = u"0x8002218";
constexpr char16_t kChatClickReport[] = u"0x8002219";
constexpr char16_t kSpecialAddReport[] = u"0X80039B1";
constexpr char16_t kSpecialRemoveReport[] = u"0X80039B2";
// The fields of the base block, the detail panels and the relation flags together.
constexpr DWORD kCardFields = 0x239dfa;
// OnCreateSpecialGroupReply takes this result like 0: the group is there already, so the add can
// go ahead.
constexpr BYTE kGroupExists = 106;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kCallbackEvent{u"sCallBackEvent"};

// Returns nullptr for a scene without a code of its own, such as kUserCard or kBlockListItem;
// AddIdol then sends no scene report.
const char16_t* FollowReport(RelationScene scene) {
  switch (scene) {
    case RelationScene::kHeadTip:
      return u"0x80022de";
    case RelationScene::kGuestHeader:
      return u"0x8002216";
    case RelationScene::kUserInfoCard:
      return u"0x80022e1";
    case RelationScene::kContactCard:
      return u"0x80022cc";
    case RelationScene::kRecommendCard:
      return u"0x800233a";
    default:
      return nullptr;
  }
}

// The scenes differ from those of FollowReport: kRecommendCard has a follow code but falls to
// nullptr here.
const char16_t* UnfollowReport(RelationScene scene) {
  switch (scene) {
    case RelationScene::kHeadTip:
      return u"0x80022df";
    case RelationScene::kGuestHeader:
      return u"0x8002217";
    case RelationScene::kUserInfoCard:
      return u"0x80022e2";
    case RelationScene::kContactCard:
      return u"0x80022cd";
    default:
      return nullptr;
  }
}

// Null is accepted because controls can be unbound: special_button is looked up for the contact
// card only, and Detach resets them all. The frame takes a hidden flag, so the sense is turned
// round.
void Show(ILWFrame* control, bool show) {
  if (control) control->SetHidden(show ? FALSE : TRUE);
}

// Tells the logic of user-information changes while it listens.
class CUserInfoRelay final : public com::Object<ISkribUserInfoEvt> {
 public:
  explicit CUserInfoRelay(std::function<void(const UserInfoChangeMap&)> fn) : fn_(std::move(fn)) {}
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    // Calls a copy, so that a Reset made from inside the callback empties fn_ without destroying
    // the function that is still running.
    if (auto fn = fn_) fn(changes);
    return S_OK;
  }
  // After this, a notification that still reaches the relay does nothing. The stored function
  // holds a raw State pointer, so this must happen before the State is gone.
  void Reset() { fn_ = nullptr; }

 private:
  std::function<void(const UserInfoChangeMap&)> fn_;
};

}  // namespace

// Holds the controls, the reply sinks and the state of the requests. The sinks and the event
// connections are built with a pointer to this object, so it must stay at one address; the owning
// class keeps it on the heap.
struct CUserRelationLogic::State {
  explicit State(CUserRelationLogic* self) : self(self) {
    follow_sink->SetHandler(&State::OnAddIdolResult);
    unfollow_sink->SetHandler(&State::OnDeleteIdolResult);
    verify_sink->SetHandler(&State::OnVerifySpecialFollowReply);
    group_sink->SetHandler(&State::OnCreateSpecialGroupReply);
    HookSpecialReplies();
  }
  ~State() {
    // Covers a State destroyed while the relay is still set: somebody else may hold a reference to
    // the relay and call it later.
    if (relay) relay->Reset();
  }

  CUserRelationLogic* self;
  CControlEventSink<State> events{this};
  // Zero means that no user is attached; OnUserInfoChanged then ignores every change.
  DWORD uin = 0;
  // True once BindStandard has found and connected its controls. Until Detach clears it, another
  // Attach changes the user, the scene and the container but keeps the controls and the owner.
  bool bound = false;
  ComPtr<ILWFrame> container;
  ComPtr<ILWButton> add_idol;
  // Not zero while a follow request is in flight. It blocks a second request and is what Detach
  // cancels by; unfollow_cookie does the same for unfollowing.
  DWORD follow_cookie = 0;
  ComPtr<ILWStatic> follows_me;
  ComPtr<ILWButton> delete_block;
  ComPtr<ILWStatic> cancel_idol;
  ComPtr<ILWRichStatic> idol_state;
  DWORD unfollow_cookie = 0;
  ComPtr<ILWButton> temp_chat;
  bool chat_exposure = true;  // the next showing of the chat button is reported
  Subscription listening;
  ComPtr<CUserInfoRelay> relay;
  RelationScene scene = RelationScene::kUserCard;
  ComPtr<IMVCallbackKey> owner;
  CCallbackSinkHolder<CallbackKeySink<State>> follow_sink{this};
  CCallbackSinkHolder<CallbackKeySink<State>> unfollow_sink{this};

  // The special-follow toggle of the contact card.
  bool special = false;
  ComPtr<ILWImageStatic> special_button;
  ComPtr<ISkribSpecialFriendJob> special_job = Util::Core::CreateObject<ISkribSpecialFriendJob>();
  ComPtr<ISkribRelationCheckJob> check_job = Util::Core::CreateObject<ISkribRelationCheckJob>();
  ComPtr<ISkribCreateSpecialGroupJob> group_job = Util::Core::CreateObject<ISkribCreateSpecialGroupJob>();
  CCallbackSinkHolder<CallbackKeySink<State>> add_special_sink{this};
  CCallbackSinkHolder<CallbackKeySink<State>> remove_special_sink{this};
  CCallbackSinkHolder<CallbackKeySink<State>> verify_sink{this};
  CCallbackSinkHolder<CallbackKeySink<State>> group_sink{this};
  DWORD special_request_uin = 0;  // whom the add or remove in flight was made for

  // Called by the constructor and again for each contact card, because Detach clears these two
  // handlers and a later Attach needs them back.
  void HookSpecialReplies() {
    add_special_sink->SetHandler(&State::OnAddSpecialFollowReply);
    remove_special_sink->SetHandler(&State::OnDeleteSpecialFollowReply);
  }

  template <class I>
  bool Find(std::u16string_view name, ComPtr<I>* out) {
    return lw::FindChildAs(container.get(), name, out);
  }

  // Each control must exist, and the clickable ones must connect; the first miss ends the binding.
  // Controls found before it stay connected, so the caller has to disconnect them on failure.
  bool BindStandard() {
    if (!Find(u"AddIdol", &add_idol) || !events.Connect(add_idol.get(), ControlEvent::kClick, &State::OnAddIdolClick))
      return false;
    if (!Find(u"WhetherFllowMe", &follows_me)) return false;
    if (!Find(u"DeleteBlock", &delete_block) ||
        !events.Connect(delete_block.get(), ControlEvent::kClick, &State::OnDeleteBlockClick))
      return false;
    // The child named DeleteIdol is the picture and text of the state and gets no click handler;
    // the click that unfollows belongs to CancelIdol below.
    if (!Find(u"DeleteIdol", &idol_state)) return false;
    if (!Find(u"CancelIdol", &cancel_idol) ||
        !events.Connect(cancel_idol.get(), ControlEvent::kClick, &State::OnCancelIdolClick))
      return false;
    if (!Find(u"OpenSkribTempChat", &temp_chat) ||
        !events.Connect(temp_chat.get(), ControlEvent::kClick, &State::OnTempChatClick))
      return false;
    return true;
  }

  // Builds the content anew as a picture node followed by a text node. Without the Clear, each
  // refresh would append two more nodes. A null or empty text name gives a text node with an empty
  // string.
  void ShowIdolState(std::u16string_view image, const char16_t* text) {
    if (!idol_state) return;
    idol_state->Clear();
    if (auto node = Util::Data::CreateMVData()) {
      node->SetAs(lw::node::kTexture, GetResPathPrefix() + std::u16string(image));
      idol_state->AppendNode(u"image", node.get());
    }
    if (auto node = Util::Data::CreateMVData()) {
      node->SetAs(lw::node::kContent, std::u16string(text && *text ? LoadPluginString(text) : CMVStringW()));
      idol_state->AppendNode(u"text", node.get());
    }
  }

  void HideChat() {
    Show(temp_chat.get(), false);
    // Arms the report again: the chat button counts as newly shown the next time it appears, but
    // not on refreshes while it stays visible.
    chat_exposure = true;
  }

  // Shows the toggle as the action that a click would perform: a user who is special gets the
  // delete picture and tooltip, another one the add pair. Does nothing where no toggle was bound.
  void ShowSpecialLook() {
    if (!special_button) return;
    special_button->SetHidden(FALSE);
    special_button->SetImage(GetResPathPrefix() + (special ? u"Skrib\\image\\DeleteSpecialFollow.png"
                                                           : u"Skrib\\image\\AddSepcialFollow.png"));
    special_button->SetToolTip(
        LoadPluginString(special ? u"Skrib_DeleteFromSpecailFollow_tooltip" : u"Skrib_AddToSpecailFollow_tooltip"));
  }

  // Works out the visibility of the controls from the current relations. The cases are tested in
  // order: blocked or self first, then the guest header, then the other scenes, and each returns
  // by itself. It can be repeated at any time, since it sends no request.
  BOOL UpdateButtons() {
    const DWORD self_uin = Util::Contact::GetSelfUin();
    // When the logged-in user is not registered, idol and fan both come out false below, so the
    // user is shown as not followed whatever the lists say.
    const bool registered = SKUser::API::IsRegSkrib(self_uin) != 0;
    if (SKUser::API::IsMyBlock(uin) || uin == self_uin) {
      Show(add_idol.get(), false);
      Show(follows_me.get(), false);
      // Unblocking is offered in these two scenes only, and never for oneself.
      if ((scene == RelationScene::kGuestHeader || scene == RelationScene::kBlockListItem) && uin != self_uin)
        Show(delete_block.get(), true);
      Show(idol_state.get(), false);
      Show(cancel_idol.get(), false);
      HideChat();
      Show(special_button.get(), false);
      return TRUE;
    }
    Show(delete_block.get(), false);
    bool idol = registered && SKUser::API::IsMyIdol(uin);
    bool fan = registered && SKUser::API::IsMyFans(uin, nullptr);
    // The header tells four relations apart. Followed both ways shows the MyIdol1 picture and the
    // chat button; followed one way shows MyIdol0 without chat; a mere fan gets the follow button
    // plus the follows-me text; a stranger gets the follow button alone.
    if (scene == RelationScene::kGuestHeader) {
      if (idol && fan) {
        Show(add_idol.get(), false);
        Show(follows_me.get(), false);
        ShowIdolState(u"\\Skrib\\MyIdol1.png", u"IDS_PREFIX1_DELETEIDOL");
        Show(idol_state.get(), true);
        Show(cancel_idol.get(), true);
        Show(temp_chat.get(), true);
        // Reports one showing, not one refresh. Three updates in a row for a mutual follow send
        // one report; after HideChat has run, the next showing is reported again.
        if (chat_exposure) {
          FireReport(kChatShownReport);
          chat_exposure = false;
        }
      } else if (idol) {
        Show(add_idol.get(), false);
        Show(follows_me.get(), false);
        ShowIdolState(u"\\Skrib\\MyIdol0.png", u"IDS_PREFIX0_DELETEIDOL");
        HideChat();
        Show(idol_state.get(), true);
        Show(cancel_idol.get(), true);
      } else if (fan) {
        Show(add_idol.get(), true);
        Show(follows_me.get(), true);
        Show(idol_state.get(), false);
        Show(cancel_idol.get(), false);
        HideChat();
      } else {
        Show(add_idol.get(), true);
        Show(follows_me.get(), false);
        Show(idol_state.get(), false);
        Show(cancel_idol.get(), false);
        HideChat();
        Show(special_button.get(), false);
      }
      return TRUE;
    }
    // Outside the guest header neither the chat button nor the follows-me text is used, whatever
    // the relation.
    HideChat();
    Show(follows_me.get(), false);
    if (!idol) {
      Show(add_idol.get(), true);
      Show(idol_state.get(), false);
      Show(cancel_idol.get(), false);
      Show(special_button.get(), false);
      return TRUE;
    }
    Show(add_idol.get(), false);
    // The recommend card shows only a finished mark, and returns before the unfollow link is made
    // visible.
    if (scene == RelationScene::kRecommendCard) {
      ShowIdolState(u"\\Skrib\\AttentionFinish.png", nullptr);
      Show(idol_state.get(), true);
      return TRUE;
    }
    // These scenes pass no text with the picture; the difference between a one-way and a mutual
    // follow is told by the tooltip instead.
    ShowIdolState(fan ? u"\\Skrib\\MyIdol1.png" : u"\\Skrib\\MyIdol0.png", nullptr);
    if (idol_state)
      idol_state->SetToolTip(
          LoadPluginString(fan ? u"IDS_PREFIX1_DELETEIDOLTOOLTIPS" : u"IDS_PREFIX0_DELETEIDOLTOOLTIPS"));
    Show(cancel_idol.get(), true);
    Show(idol_state.get(), true);
    // The contact card replaces the state picture and the unfollow link, both shown just above, by
    // the special-follow toggle.
    if (scene == RelationScene::kContactCard) {
      SKLOG(3, u"Skrib|TipInfo", u"%s", CMVStringW(u"Specail friend!"));
      Show(idol_state.get(), false);
      Show(cancel_idol.get(), false);
      ShowSpecialLook();
    }
    return TRUE;
  }

  // Shared by the click handler and the public AddIdol. A registered user sends a follow request
  // whose reply comes to OnAddIdolResult; an unregistered one is taken to a web page, and no
  // cookie is set.
  void AddIdol() {
    if (follow_cookie) return;
    FireGuidEvent(kFollowClickEvent, 0, 1);
    if (SKUser::API::IsRegSkrib(0)) {
      if (auto relations = Util::Core::GetService<IUserRelationService>())
        if (FAILED(relations->Follow(uin, follow_sink.get(), &follow_cookie))) follow_cookie = 0;
    } else {
      Skrib::URL::OpenGuestWebPage(uin, u"im.MiniCard.t");
    }
    // Reports the click, not its outcome: it is sent whether the request went out, failed at once
    // or a web page was opened.
    if (const char16_t* report = FollowReport(scene)) FireReport(report);
    shell::SendRBDataReport(0x80032b3, u"4005", 9, 14, 0, 0, 0, 0, 1);
  }

  void OnAddIdolClick(IMVData*) { AddIdol(); }

  void OnCancelIdolClick(IMVData*) {
    // One unfollow at a time; the cookie is cleared by the reply, by a failed call or by Detach.
    if (unfollow_cookie) return;
    FireGuidEvent(kUnfollowClickEvent, 0, 1);
    if (SKUser::API::IsRegSkrib(0)) {
      if (auto relations = Util::Core::GetService<IUserRelationService>())
        if (FAILED(relations->Unfollow(uin, unfollow_sink.get(), &unfollow_cookie))) unfollow_cookie = 0;
    } else {
      Skrib::URL::OpenRegWebPage(u"im.Skrib.AddIdol");
    }
    if (const char16_t* report = UnfollowReport(scene)) FireReport(report);
  }

  void OnDeleteBlockClick(IMVData*) {
    // No sink and no cookie are given, so no reply comes back here and Detach has nothing to
    // cancel. The buttons change when UpdateButtons next runs.
    if (auto relations = Util::Core::GetService<IUserRelationService>()) relations->Unblock(uin, nullptr, nullptr);
  }

  void OnTempChatClick(IMVData*) {
    FireReport(kChatClickReport);
    SKCommon::API::OpenSKChatFrame(uin);
  }

  // Hands the owner a record with the user and the kind of request, next to the plain result. The
  // result is passed on unjudged, so the owner has to tell success from failure. Without an owner
  // the reply ends here.
  HRESULT TellOwner(LONG result, DWORD event) {
    if (!owner) return S_OK;
    auto record = Util::Data::CreateMVData();
    record->Set(kUin, uin);
    record->Set(kCallbackEvent, event);
    // The callback may call Detach, which resets owner; this second reference keeps the object
    // alive until its call returns.
    ComPtr<IMVCallbackKey> hold = owner;
    hold->OnCallback(result, 0, record.get());
    return S_OK;
  }
  HRESULT OnAddIdolResult(LONG result, UINT_PTR, IMVData*) {
    // Cleared before the owner is told, so that the owner can start a new follow from its callback
    // and Detach does not cancel a request that has ended.
    follow_cookie = 0;
    return TellOwner(result, kRelationFollowDone);
  }
  HRESULT OnDeleteIdolResult(LONG result, UINT_PTR, IMVData*) {
    unfollow_cookie = 0;
    return TellOwner(result, kRelationUnfollowDone);
  }

  void OnUserInfoChanged(const UserInfoChangeMap& changes) {
    // A change map can name many users; only an entry for the attached one matters.
    if (!uin || !changes.count(uin)) return;
    UpdateButtons();
    if (container) container->Invalidate(FALSE);
  }

  // Special follow.
  void StartSpecialCheck() {
    auto uins = Util::Data::CreateMVArray();
    // The array holds this one user, which is why the reply handler looks at the first result
    // only.
    uins->Append(uin);
    SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(u"verify specail----->out start"));
    SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(u"verify specail----->start"));
    DWORD cookie = 0;
    if (check_job) check_job->CheckRelations(uins.get(), verify_sink.get(), &cookie, nullptr);
  }

  // A special user is removed directly. An add takes two steps: first the group is created, and
  // the add itself is sent from OnCreateSpecialGroupReply. Users who are not followed cannot be
  // made special, so the click is ignored for them.
  void OnSpecialFollowClick(IMVData*) {
    if (!SKUser::API::IsMyIdol(uin)) return;
    DWORD cookie = 0;
    if (special) {
      RemoveSpecial();
    } else if (group_job) {
      group_job->SendCreateSpecailGroup(group_sink.get(), &cookie);
    }
  }

  void RemoveSpecial() {
    DWORD cookie = 0;
    // Remembered before the request goes out, so that OnSpecialReply can tell whether the card has
    // moved to another user since.
    special_request_uin = uin;
    if (special_job) special_job->RemoveSpecialFriend(uin, remove_special_sink.get(), &cookie);
    FireReport(kSpecialRemoveReport);
  }

  // Looks for the special group among the group ids of the first result. It only ever turns the
  // flag on: a list without the group leaves it as it was, and Attach has already cleared it for a
  // new user. A failed check is ignored, while a malformed reply returns E_FAIL.
  HRESULT OnVerifySpecialFollowReply(LONG result, UINT_PTR, IMVData* reply) {
    SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(u"verify specail----->back"));
    if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
    ComPtr<IMVArray> results;
    ComPtr<IMVData> first;
    if (!reply || !reply->Get(SpecialFollowKey::kResultData, &results) || !results || !results->GetAt(0, &first) ||
        !first)
      return E_FAIL;
    ComPtr<IMVArray> groups;
    if (!first->Get(SpecialFollowKey::kGroupIds, &groups) || !groups) return E_FAIL;
    DWORD n = groups->GetCount();
    for (DWORD i = 0; i < n; ++i) {
      WORD group = 0;
      // An id that cannot be read is skipped like one of another group.
      if (!groups->GetAt(i, &group) || group != kSpecialFollowGroup) continue;
      SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(u"verify specail-----> is my specail"));
      special = true;
      ShowSpecialLook();
      SKLOG(3, u"Skrib|TipInfo", u"%s", CMVStringW(u"Verify Specail friend!"));
      break;
    }
    return S_OK;
  }

  HRESULT OnCreateSpecialGroupReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return E_FAIL;
    // A reply without a result field reads as 0 and so counts as success.
    BYTE code = reply->Value(CmdKey::kResult, BYTE{0});
    if (code != 0 && code != kGroupExists) {
      SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(u"Create specail Group error!"));
      return S_OK;
    }
    if (special) {
      RemoveSpecial();
    } else {
      DWORD cookie = 0;
      special_request_uin = uin;
      // The flag is not set yet; OnSpecialReply does that once the add has succeeded, so the
      // picture never runs ahead of the answer.
      if (special_job) special_job->AddSpecialFriend(uin, add_special_sink.get(), &cookie);
      FireReport(kSpecialAddReport);
    }
    return S_OK;
  }

  // Common end of add and remove; added is the value the flag takes on success. With a result
  // other than 0 the flag and the picture stay as they were.
  HRESULT OnSpecialReply(IMVData* reply, bool added) {
    if (!reply) {
      SKLOG(3, u"Skrib|Specail", u"%s", CMVStringW(added ? u"Add specail error" : u"delete specail error"));
      return E_FAIL;
    }
    // An answer for the user shown before is no news about this one.
    if (special_request_uin != uin) return S_OK;
    if (reply->Value(CmdKey::kResult, BYTE{0}) != 0) return S_OK;
    special = added;
    ShowSpecialLook();
    SKLOG(3, u"Skrib|TipInfo", u"%s", CMVStringW(added ? u"Add Specail friend!" : u"Delete Specail friend!"));
    return S_OK;
  }
  HRESULT OnAddSpecialFollowReply(LONG, UINT_PTR, IMVData* reply) { return OnSpecialReply(reply, true); }
  HRESULT OnDeleteSpecialFollowReply(LONG, UINT_PTR, IMVData* reply) { return OnSpecialReply(reply, false); }
};

CUserRelationLogic::CUserRelationLogic() : s_(std::make_unique<State>(this)) {}

// Runs before s_ is destroyed, so requests and listening end while the State they point to still
// exists.
CUserRelationLogic::~CUserRelationLogic() { Detach(); }

// Can be called again for another user without a Detach between. The order matters: controls are
// bound before UpdateButtons shows or hides them, and the user and scene are stored first because
// UpdateButtons reads both. Returns FALSE without a frame or when a needed control is missing.
BOOL CUserRelationLogic::Attach(DWORD uin, RelationScene scene, IUnknown* container, IMVCallbackKey* owner) {
  ComPtr<ILWFrame> frame(lw::GetSelfFrame(container));
  if (!container || !frame) return FALSE;
  State& s = *s_;
  // Another user: what was known of the last one's special follow is no news of this one.
  if (uin != s.uin) s.special = false;
  s.uin = uin;
  s.scene = scene;
  s.container = frame;
  if (!s.bound) {
    if (!s.BindStandard()) {
      // Drops the connections made before the miss. bound stays false, so the next Attach starts
      // the binding from the beginning.
      s.events.DisconnectAll();
      return FALSE;
    }
    s.owner = owner;
    s.bound = true;
  }
  if (scene == RelationScene::kContactCard) {
    if (!s.Find(u"AddDeleteSpecailFollow", &s.special_button) ||
        !s.events.Connect(s.special_button.get(), ControlEvent::kClick, &State::OnSpecialFollowClick))
      return FALSE;
    s.HookSpecialReplies();
    // The check is skipped for oneself. For others its reply comes later; until then the toggle
    // shows what the flag holds, which is false for a newly attached user.
    if (uin != Util::Contact::GetSelfUin()) s.StartSpecialCheck();
  }
  s.UpdateButtons();
  if (scene == RelationScene::kContactCard || scene == RelationScene::kBlockListItem) {
    if (s.cancel_idol) {
      s.cancel_idol->SetClass(u"com.mirevo.skrib:SkribLinkStatic");
      s.cancel_idol->SetToolTip(LoadPluginString(u"SkribBlog_NotFocus"));
    }
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->FetchUserProfile(0, uin, kCardFields, nullptr, nullptr, 0);
  }
  // The relay outlives changes of the user, so it is made once per Detach. It captures the State
  // rather than a user number and therefore follows whoever is attached at the time of the change.
  if (!s.listening) {
    s.relay =
        com::Make<CUserInfoRelay>([state = s_.get()](const UserInfoChangeMap& c) { state->OnUserInfoChanged(c); });
    s.listening = Subscription(ISkribUserInfoEvt::kIid, static_cast<ISkribUserInfoEvt*>(s.relay.get()));
  }
  return TRUE;
}

// Undoes Attach and may run twice, as it does when the owner detaches before destruction: the
// second run finds empty pointers, no subscription and zero cookies.
void CUserRelationLogic::Detach() {
  State& s = *s_;
  s.uin = 0;
  s.container.Reset();
  s.add_idol.Reset();
  s.follows_me.Reset();
  s.delete_block.Reset();
  s.idol_state.Reset();
  s.cancel_idol.Reset();
  s.temp_chat.Reset();
  s.bound = false;
  s.owner.Reset();
  s.special_button.Reset();
  // The add and remove calls keep no cookie, so they cannot be cancelled as the follow requests
  // are below; their replies are cut off here instead.
  s.add_special_sink->SetHandler(nullptr);
  s.remove_special_sink->SetHandler(nullptr);
  if (s.listening) {
    s.listening.End();
    s.relay->Reset();
    s.relay.Reset();
  }
  s.events.DisconnectAll();
  if (s.follow_cookie || s.unfollow_cookie) {
    if (auto relations = Util::Core::GetService<IUserRelationService>()) {
      // Sets the cookie to zero as it is handed over. Left set, it would make AddIdol refuse the
      // first click after the next Attach.
      if (s.follow_cookie) relations->CancelRequest(std::exchange(s.follow_cookie, 0));
      if (s.unfollow_cookie) relations->CancelRequest(std::exchange(s.unfollow_cookie, 0));
    }
  }
}

BOOL CUserRelationLogic::UpdateRelationMenuButtons() { return s_->UpdateButtons(); }

void CUserRelationLogic::AddIdol() { s_->AddIdol(); }

DWORD CUserRelationLogic::uin() const { return s_->uin; }

// Tells what is known so far: FALSE can also mean that the check has not been answered yet.
BOOL CUserRelationLogic::IsSpecialFollow() const { return s_->special ? TRUE : FALSE; }
