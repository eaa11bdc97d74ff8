// The card that recommends one user, with the reason the server gave: a host contact,
// people the user knows, or a named user who follows the recommended one.

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/openers/api/web_jumps.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_buddy_info.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/profile/api/user_recommend.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/shell/api/data_report.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\Controls.xml|UserRecommendCtrl";
constexpr char16_t kTag[] = u"Skrib|UserRecommend";
constexpr char16_t kNickStyle[] = u"com.mirevo.skrib:LinkTextNodeRecommend";
constexpr DWORD kHeadSizeType = 2;
constexpr WORD kReasonHostContact = 1;
constexpr DWORD kGenderField = 0x8;
constexpr DWORD kReportId = 0x80032b3;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<WORD> kReason{u"wReason"};
inline constexpr Key<ComPtr<IMVArray>> kReasons{u"arrReason"};
inline constexpr Key<DWORD> kReasonType{u"dwReasonType"};
inline constexpr Key<WORD> kNum{u"wNum"};
inline constexpr Key<ComPtr<IMVArray>> kReasonUins{u"arrReasonUin"};
inline constexpr Key<DWORD> kCallbackEvent{u"sCallBackEvent"};

std::u16string Text(const char16_t* key) { return std::u16string(LoadPluginString(key)); }

}  // namespace

// SetRecommendData stores the record and LoadUser draws what is already known. What is missing is
// requested, and the answers come back on two paths: OnAccountInfoChanged for accounts and
// OnUserInfoCallback for the gender fetch. Both lead again to RefreshView, or to FormatReason and
// ShowReason, so these methods must cope with partial data and with being run many times for one
// user.
class CSkribUserRecommendCtrl final
    : public com::Containable<lw::CLWControlImpl<ISkribUserRecommendCtrl, lw::FwdCalcSize, ISkribUserInfoEvt>> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribUserRecommendCtrl;
  using Base = lw::CLWControlImpl<ISkribUserRecommendCtrl, lw::FwdCalcSize, ISkribUserInfoEvt>;

  CSkribUserRecommendCtrl() {
    records_sink_->SetHandler(&CSkribUserRecommendCtrl::OnUserInfoCallback);
    relation_sink_->SetHandler(&CSkribUserRecommendCtrl::OnRelationCallback);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // All seven children must be in the layout, or creation fails. The null tests on them
    // elsewhere still matter, because Destroy resets these pointers.
    if (!lw::FindChildAs(self, u"NickName", &nick_) || !lw::FindChildAs(self, u"FamousCertificate", &famous_) ||
        !lw::FindChildAs(self, u"HeadImageCtrl", &head_) || !lw::FindChildAs(self, u"RecommendReasonSta", &reason_) ||
        !lw::FindChildAs(self, u"NickPanel", &nick_panel_) || !lw::FindChildAs(self, u"ImgStaticStar", &star_) ||
        !lw::FindChildAs(self, u"ImgStaticMember", &member_))
      return E_FAIL;
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CSkribUserRecommendCtrl::OnNickLinkClick);
    events_.Connect(famous_.get(), ControlEvent::kClick, &CSkribUserRecommendCtrl::OnFamousClick);
    events_.Connect(head_.get(), kHeadClickEvent, &CSkribUserRecommendCtrl::OnHeadImageClick);
    events_.Connect(star_.get(), ControlEvent::kClick, &CSkribUserRecommendCtrl::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kClick, &CSkribUserRecommendCtrl::OnMemberClick);
    // Subscribed last, so a notification finds the children and their click handlers in place.
    listening_ = Listen<ISkribUserInfoEvt>(this);
    return S_OK;
  }

  HRESULT Destroy() override {
    nick_.Reset();
    famous_.Reset();
    head_.Reset();
    reason_.Reset();
    nick_panel_.Reset();
    star_.Reset();
    member_.Reset();
    recommend_.Reset();
    account_.Reset();
    records_sink_.Reset();
    // Detached before relation_sink_ is reset, because Attach handed the relation logic that sink.
    relation_.Detach();
    events_.DisconnectAll();
    relation_sink_.Reset();
    listening_.End();
    return Base::Destroy();
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    // The size is fixed, whatever space is offered.
    if (!out) return E_POINTER;
    *out = SIZE{kRecommendCardWidth, kRecommendCardHeight};
    return S_OK;
  }

  HRESULT SetRecommendData(IMVData* recommend) override {
    if (!recommend) return E_INVALIDARG;
    // Requests are cancelled by uin and sink, so this must run while uin_ and reason_uin_ still
    // hold the values of the previous card.
    if (auto records = Util::Core::GetService<IUserRecordService>()) {
      if (uin_) records->CancelUserProfile(uin_, records_sink_.get());
      if (reason_uin_) records->CancelUserProfile(reason_uin_, records_sink_.get());
    }
    // LoadUser attaches only for a uin other than 0, and this test mirrors that.
    if (uin_) relation_.Detach();
    recommend_ = recommend;
    recommend->Get(kUin, &uin_);
    SKLOG(3, kTag, u"塞入的Uin:%lu", uin_);
    // For uin 0 nothing is attached or requested, and S_FALSE tells the owner so.
    if (!uin_) return S_FALSE;
    LoadUser();
    return S_OK;
  }
  DWORD GetUin() override { return uin_; }
  HRESULT FollowUser() override {
    // S_OK says only that the request was passed on. The outcome reaches the owner as
    // kRecommendFollowed, raised in OnRelationCallback.
    relation_.AddIdol();
    return S_OK;
  }

  // ISkribUserInfoEvt
  HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override {
    // The named user's account gives the reason its nick.
    if (reason_uin_ && accounts.count(reason_uin_)) {
      // Repeats the call with the stored count and uin, since the account that was missing can now
      // be found.
      FormatReason(3, reason_count_, reason_uin_);
      ShowReason();
    }
    // The block above does not return, because one notification can carry the named user's account
    // and the card user's own.
    if (!uin_ || !accounts.count(uin_)) return S_OK;
    account_.Reset();
    SKUser::API::QueryAccountInfo(uin_, account_.Put());
    RefreshView();
    return S_OK;
  }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap&) override { return S_OK; }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

 private:
  void LoadUser() {
    if (head_) head_->SetInfo(uin_, kHeadSizeType);
    relation_.Attach(uin_, RelationScene::kRecommendCard, Identity(), relation_sink_.get());
    account_.Reset();
    // Each flag allows one request per user; clearing them lets the new card ask again. Setting
    // reason_uin_ to 0 stops a late answer about the previous named user from matching.
    reason_requested_ = false;
    gender_requested_ = false;
    reason_uin_ = 0;
    SKUser::API::QueryAccountInfo(uin_, account_.Put());
    // With the account at hand the card is drawn at once; the reason may still send requests of
    // its own from FormatReason.
    if (account_) {
      RefreshView();
      return;
    }
    UpdateUserInfo(uin_);
    // Blanks the card while the account is on its way, so the previous user's nick, reason and
    // badges do not stay beside the new head.
    if (nick_) nick_->Clear();
    if (reason_) reason_->SetText(u"");
    for (auto* badge : {famous_.get(), star_.get(), member_.get()})
      if (badge) badge->SetHidden(TRUE);
  }

  // The user's fields and account; the account comes as the account notification.
  void UpdateUserInfo(DWORD uin) {
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return;
    // S_OK is logged as unexpected at this point. The account request below goes out whatever the
    // fetch returns.
    if (FetchGender(records.get(), uin) == S_OK)
      SKLOG(3, kTag, u"CSkribUserRecommendCtrl::UpdateUserInfo不应该这里还需要发包");
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(uin);
    records->UpdateAccountInfo(uins.get(), nullptr, nullptr, 0);
  }
  HRESULT FetchGender(IUserRecordService* records, DWORD uin) {
    // The mask limits the fetch to the gender, and the answer comes to OnUserInfoCallback through
    // records_sink_.
    return records->FetchUserProfile(0, uin, kGenderField, records_sink_.get(), nullptr, 0);
  }

  void RefreshView() {
    if (!account_) return;
    CSKAccountInfoRead read(account_.get());
    const std::u16string account(read.GetAccount()), nick(read.GetNick());
    if (nick_ && famous_ && star_ && member_) {
      // AppendNode adds to what is there, so without this each refresh would add the nick once
      // more.
      nick_->Clear();
      // Nick Ann with account ann1 gives "Ann(@ann1)", used as the tooltip of both the nick and
      // the head.
      const std::u16string tip = nick + u"(@" + account + u")";
      ComPtr<IMVData> node = Util::Data::CreateMVData();
      node->SetAs(lw::node::kLabel, std::u16string(u"NickName"));
      node->SetAs(lw::node::kToolTip, tip);
      node->SetAs(lw::node::kContent, nick);
      node->SetAs(lw::node::kConfig, std::u16string(kNickStyle));
      node->SetAs(lw::node::kUnderline, FALSE);
      nick_->AppendNode(u"link", node.get());
      if (auto head = QueryAs<ILWFrame>(head_.get())) head->SetToolTip(tip);
      int famous = 0, star = 0, member = 0;
      UtilSkrib::Account::QueryAccountIsFamous(uin_, &famous);
      UtilSkrib::Account::QueryAccountIsStar(uin_, &star);
      UtilSkrib::Account::QueryAccountIsMember(uin_, &member);
      // At most one badge shows: famous goes before member, and member before star. A user who is
      // both member and star gets the member badge alone.
      const bool is_member = member && !famous, is_star = star && !famous && !member;
      famous_->SetHidden(famous ? FALSE : TRUE);
      star_->SetHidden(is_star ? FALSE : TRUE);
      member_->SetHidden(is_member ? FALSE : TRUE);
      ILWFrame* badge = famous      ? famous_.As<ILWFrame>().get()
                        : is_star   ? star_.As<ILWFrame>().get()
                        : is_member ? member_.As<ILWFrame>().get()
                                    : nullptr;
      // The owner fills the card before it shows it: sizes are those the layout will give.
      LONG room = nick_panel_ ? lw::LaidOutSize(nick_panel_.get()).cx : 0;
      // The nick gets what the badge leaves of the panel: a panel of 200 and a badge of 16 with
      // margins 4 and 0 leave 180.
      if (badge) {
        RECT m{};
        badge->GetMargin(&m);
        room -= m.left + m.right + lw::LaidOutSize(badge).cx;
      }
      // Switched back on at each refresh, since an earlier long nick may have left a fixed width,
      // and the natural width has to be measured. With 180 of room, a nick of 150 keeps its own
      // width and one of 230 is cut to 180.
      nick_->SetAutoWidth(TRUE);
      const SIZE size = lw::LaidOutSize(nick_.get());
      if (size.cx > room) {
        nick_->SetAutoWidth(FALSE);
        // Room can fall below zero when the badge is wider than the panel; the width then becomes
        // 0.
        nick_->SetSize(room > 0 ? room : 0, size.cy);
      }
    }
    // BuildReason only prepares reason_text_; ShowReason puts it in the control, so it has to
    // follow.
    BuildReason();
    ShowReason();
    SelfFrame()->Invalidate(FALSE);
  }

  void ShowReason() {
    if (!reason_) return;
    reason_->SetText(reason_text_);
    reason_->SetToolTip(reason_text_);
  }

  void BuildReason() {
    if (!recommend_) return;
    const WORD reason = recommend_->Value(kReason, WORD{0});
    // The default text is set first, so every early return below, and every FormatReason that
    // lacks data, leaves something to show.
    reason_text_ = Text(u"Skrib_Recommend_Default");
    if (reason == kReasonHostContact) {
      std::u16string name;
      ComPtr<IMVData> contact, names;
      auto buddies = Util::Core::GetService<IHostBuddyInfoService>();
      // The nick record decides whether there is a name at all. The real name is preferred, and
      // the nickname fills in where it is empty.
      if (buddies && SUCCEEDED(buddies->GetBuddyRecord(uin_, kBuddyRecordNick, contact.Put())) && contact) {
        if (SUCCEEDED(buddies->GetBuddyRecord(uin_, kBuddyRecordNames, names.Put())) && names)
          names->Get(kBuddyRealname, &name);
        if (name.empty()) contact->Get(kBuddyNickname, &name);
      }
      CFmtString fmt;
      fmt.PropertyStr(u"NICK", name);
      reason_text_ = std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_Recommend_ZimoBuddy")));
      return;
    }
    ComPtr<IMVArray> reasons;
    ComPtr<IMVData> first;
    // Only the first reason in the list is used; without one the default text stands.
    if (!recommend_->Get(kReasons, &reasons) || !reasons || reasons->GetCount() == 0 || !reasons->GetAt(0, &first) ||
        !first)
      return;
    const DWORD type = first->Value(kReasonType, DWORD{0});
    const WORD count = first->Value(kNum, WORD{0});
    // Types three apart share a wording: 1 and 4, 2 and 5, 3 and 6. Any other type keeps the
    // default.
    if (type == 1 || type == 4) {
      FormatReason(1, count, 0);
    } else if (type == 2 || type == 5) {
      FormatReason(2, count, 0);
    } else if (type == 3 || type == 6) {
      ComPtr<IMVArray> uins;
      DWORD named = 0;
      // This wording needs a person to name, so a missing or empty uin list keeps the default. Of
      // several uins the first is named.
      if (first->Get(kReasonUins, &uins) && uins && uins->GetCount() > 0 && uins->GetAt(0, &named))
        FormatReason(3, count, named);
    }
  }

  // The value of which picks the wording; named matters only for 3. Where data is missing, the
  // method requests it and leaves reason_text_ alone, and the callbacks run it again when the
  // answer arrives.
  void FormatReason(int which, WORD count, DWORD named) {
    ComPtr<IMVData> info;
    if (!SKUser::API::QueryUserInfo(uin_, info.Put()) || !info) {
      // A user handed out with the account alone: the reason names him or her once the gender is known.
      auto records = Util::Core::GetService<IUserRecordService>();
      if (!gender_requested_ && records) {
        // Set before the fetch so that repeated refreshes do not each send a request.
        gender_requested_ = true;
        FetchGender(records.get(), uin_);
      }
      // The reason_uin_ field is not set yet on this path. The gender answer carries uin_, so it
      // returns through RefreshView and BuildReason, which work out the arguments again.
      return;
    }
    const bool official = account_ && CSKAccountInfoRead(account_.get()).IsCRM();
    const BYTE gender = CSKUserInfoRead(info.get()).GetGender();
    CFmtString fmt;
    CMVStringW number;
    // Widened to DWORD because %lu reads an unsigned long.
    number.Format(u"%lu", static_cast<DWORD>(count));
    fmt.PropertyStr(u"COUNT", number);
    // An account for which IsCRM holds gets the Skrib_TA word whatever its gender. Otherwise 2
    // selects Skrib_She and every other value Skrib_He.
    fmt.PropertyStr(u"GENDER", LoadPluginString(official ? u"Skrib_TA" : gender == 2 ? u"Skrib_She" : u"Skrib_He"));
    if (which == 1) reason_text_ = std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_Recommend_Reason1")));
    if (which == 2) reason_text_ = std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_Recommend_Reason2")));
    if (which == 3) {
      // Stored before the account is looked up, because both callbacks compare against reason_uin_
      // to know that this reason has to be formatted again.
      reason_count_ = count;
      reason_uin_ = named;
      ComPtr<IMVData> named_account;
      if (SKUser::API::QueryAccountInfo(named, named_account.Put()) && named_account) {
        fmt.PropertyStr(u"NICK", CSKAccountInfoRead(named_account.get()).GetNick());
        reason_text_ = std::u16string(fmt.DoFormat(LoadPluginString(u"Skrib_Recommend_Reason3")));
      } else if (!reason_requested_) {
        // One request for the named user per card. Until the answer comes, the text set earlier
        // stays, which on the first pass is the default.
        reason_requested_ = true;
        UpdateUserInfo(named);
      }
    }
    if (reason_text_.empty()) reason_text_ = Text(u"Skrib_Recommend_Default");
    SelfFrame()->Invalidate(FALSE);
  }

  HRESULT OnUserInfoCallback(LONG result, UINT_PTR, IMVData* data) {
    if (!data) return E_INVALIDARG;
    if (result != CALLBACK_RESULT_SUCCEED) return E_FAIL;
    const DWORD uin = data->Value(kUin, DWORD{0});
    // The test for a uin other than 0 is needed because reason_uin_ is 0 when nobody is named, and
    // a record without a uin would otherwise match it.
    if (uin && uin == reason_uin_) {
      FormatReason(3, reason_count_, reason_uin_);
      ShowReason();
      return S_OK;
    }
    if (uin && uin == uin_) {
      account_.Reset();
      SKUser::API::QueryAccountInfo(uin_, account_.Put());
      // The gender can arrive before the account. Nothing is drawn then, and OnAccountInfoChanged
      // does it later.
      if (!account_) return S_FALSE;
      RefreshView();
      return S_OK;
    }
    // The answer concerns neither user of the present card, for example one asked for by an
    // earlier card.
    return E_FAIL;
  }

  HRESULT OnRelationCallback(LONG, UINT_PTR, IMVData* data) {
    // Null data gives event 0; the result code plays no part in the choice of event.
    const DWORD event = data ? data->Value(kCallbackEvent, DWORD{0}) : 0;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    // The uin is taken from the callback and not from uin_, so the owner hears which user the
    // change was about.
    record->Set(kUin, data ? data->Value(kUin, DWORD{0}) : 0);
    if (event == kRelationUnfollowDone) RaiseEvent(kRecommendUnfollowed, record.get());
    if (event == kRelationFollowDone) RaiseEvent(kRecommendFollowed, record.get());
    return S_OK;
  }

  // Click events carry the card's uin, so an owner with several cards can tell which one was
  // clicked.
  void Raise(DWORD id) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUin, uin_);
    RaiseEvent(id, record.get());
  }
  void OnHeadImageClick(IMVData*) { Raise(kRecommendHeadClicked); }
  void OnNickLinkClick(IMVData*) {
    Raise(kRecommendNickClicked);
    // The fourth argument tells the clicks apart: 1 for the nick, 2 for the famous badge.
    shell::SendRBDataReport(kReportId, u"4005", 9, 1, 0, 0, 0, 0, 1);
  }
  void OnFamousClick(IMVData*) {
    // Opens the page directly; unlike a click on the head or nick, this raises no event to the
    // owner.
    SKWeb::API::JumpFamousUrl();
    shell::SendRBDataReport(kReportId, u"4005", 9, 2, 0, 0, 0, 0, 1);
  }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }

  DWORD uin_ = 0;
  BOOL reason_requested_ = FALSE;
  bool gender_requested_ = false;
  // The count and uin of the last reason of kind 3, kept so that it can be formatted again; a uin
  // of 0 means nobody is named.
  WORD reason_count_ = 0;
  DWORD reason_uin_ = 0;
  std::u16string reason_text_;
  // The account_ pointer is null until the user's account is known, and RefreshView does nothing
  // while it is.
  ComPtr<IMVData> recommend_, account_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWRichStatic> nick_;
  ComPtr<ILWImageStatic> famous_, star_, member_;
  ComPtr<ILWStatic> reason_;
  ComPtr<ILWPanel> nick_panel_;
  CControlEventSink<CSkribUserRecommendCtrl> events_{this};
  CUserRelationLogic relation_;
  CCallbackSinkHolder<CallbackKeySink<CSkribUserRecommendCtrl>> records_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribUserRecommendCtrl>> relation_sink_{this};
  // Declared last, so it is destroyed first and the subscription does not outlive the members its
  // handlers use.
  Subscription listening_;
};
SKRIB_OBJECT_ENTRY(CSkribUserRecommendCtrl);
SKRIB_LW_CLASS(CSkribUserRecommendCtrl, u"SkribUserRecommendCtrl");
