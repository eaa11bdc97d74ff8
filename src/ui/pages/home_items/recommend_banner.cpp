// The operations member that recommends two users to follow, each on a card of its
// own; following one puts another user in its place, and a button asks for two
// other users. The users come from the plug-in's recommendation manager.

#include <array>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/openers/api/page_openers.h"
#include "net/api/reply_callback.h"
#include "platform/com/object.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "social/api/user_recommand_mgr.h"
#include "ui/items/api/loading_item.h"
#include "ui/pages/api/recommend_item.h"
#include "ui/pages/home_items/operate_member.h"
#include "ui/profile/api/user_recommend.h"

namespace operate {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|RecommendItemCtrl";
constexpr char16_t kDefaultLayout[] = u"\\Skrib\\Controls.xml|OperateRecommendCtrl";
constexpr char16_t kLoadingFrames[] = u"\\Skrib\\loading\\0$index$.png";
constexpr int kLoadingFrameCount = 8;
constexpr DWORD kOperationMode = 0x10000;
constexpr DWORD kFirstRequest = 2, kReplaceRequest = 1;
constexpr size_t kCards = 2;

inline constexpr Key<std::u16string> kLayoutPath{u"XMLPATH"};
inline constexpr Key<DWORD> kUin{u"dwUin"};

// The usage reports, in the operations area and elsewhere.
struct ModeReport {
  const char16_t* operation;
  const char16_t* other;
};
constexpr ModeReport kFollowedReport{u"0x8002397", u"0x8002409"};
constexpr ModeReport kChangeReport{u"0x8002398", u"0x8002408"};

// Hands a reply of the recommendation manager to one member function.
class CReplyRelay final : public com::Object<ISkribReplyCallback> {
 public:
  explicit CReplyRelay(std::function<void(LONG, IMVData*)> handler) : handler_(std::move(handler)) {}
  void Reset() { handler_ = nullptr; }
  HRESULT OnReply(LONG result, IMVData* reply) override {
    if (auto handler = handler_) handler(result, reply);
    return S_OK;
  }

 private:
  std::function<void(LONG, IMVData*)> handler_;
};

}  // namespace

class CMVRecommendItemCtrl final : public CMemberBase<> {
 public:
  static constexpr CLSID kClsid = CLSID_MVRecommendItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* options) override {
    std::u16string layout;
    if (!options || !options->Get(kLayoutPath, &layout)) {
      layout = GetXtmlPathPrefix() + kDefaultLayout;
      mode_ = kOperationMode;
    }
    if (FAILED(LoadLayout(layout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"UserRecommend0", &cards_[0]) ||
        !lw::FindChildAs(self, u"UserRecommend1", &cards_[1]) ||
        !lw::FindChildAs(self, u"UserRecommendChange", &change_) || !lw::FindChildAs(self, u"MainPanel", &panel_) ||
        !lw::FindChildAs(self, u"BtnClose", &close_) || !lw::FindChildAs(self, u"NoFindStatic", &none_)) {
      return E_FAIL;
    }
    SizeBy(panel_.get(), Margins::kCounted);
    // Shown or hidden at first as its layout says: the operations area shows it once it has users.
    for (auto& card : cards_) {
      events_.Connect(card.get(), kRecommendNickClicked, &CMVRecommendItemCtrl::OnNickClick);
      events_.Connect(card.get(), kRecommendHeadClicked, &CMVRecommendItemCtrl::OnHeadClick);
      events_.Connect(card.get(), kRecommendFollowed, &CMVRecommendItemCtrl::OnFollowed);
      events_.Connect(card.get(), kRecommendUnfollowed, &CMVRecommendItemCtrl::OnUnfollowed);
    }
    events_.Connect(change_.get(), ControlEvent::kClick, &CMVRecommendItemCtrl::OnChange);
    events_.Connect(close_.get(), ControlEvent::kClick, &CMVRecommendItemCtrl::OnClose);
    change_->SetHidden(FALSE);
    ShowLoading(true);
    return S_OK;
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    first_reply_->Reset();
    replace_reply_->Reset();
    if (loading_) loading_->Destroy();
    loading_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT SetData(IMVData*) override {
    RequestUsers();
    return S_OK;
  }

 private:
  void RequestUsers() {
    if (!refresh_needed_) return;
    for (auto& card : cards_) card->SetHidden(TRUE);
    ComPtr<ISkribUserRecommandMgr> mgr = GetUserRecommandMgr();
    if (!mgr) {
      none_->SetHidden(FALSE);
      return;
    }
    refresh_needed_ = false;
    // An answer made from what the manager holds comes inside the call.
    if (mgr->GetRecommandUser(kFirstRequest, users_.get(), first_reply_.get()) == S_FALSE) ShowLoading(true);
  }

  void OnFirstReply(LONG result, IMVData* reply) {
    refresh_needed_ = true;
    ShowLoading(false);
    if (result != CALLBACK_RESULT_SUCCEED) {
      none_->SetHidden(FALSE);
      return;
    }
    users_ = reply ? reply->Value(RecommendKey::kUsers) : nullptr;
    if (!users_ || users_->GetCount() == 0) {
      none_->SetHidden(FALSE);
      return;
    }
    none_->SetHidden(TRUE);
    RaiseReady(kKindRecommend);
    for (DWORD i = 0; i < kCards && i < users_->GetCount(); ++i) {
      ComPtr<IMVData> user;
      if (users_->GetAt(i, &user) && user) ShowCard(i, user.get());
    }
    Relayout();
  }

  void OnFollowed(IMVData* record) {
    FireReport(mode_ == kOperationMode ? kFollowedReport.operation : kFollowedReport.other);
    const DWORD uin = record ? record->Value(kUin) : 0;
    for (size_t i = 0; i < kCards; ++i) {
      if (cards_[i]->GetUin() != uin) continue;
      replace_index_ = i;
      cards_[i]->SetHidden(TRUE);
    }
    ShowLoading(false);
    ComPtr<ISkribUserRecommandMgr> mgr = GetUserRecommandMgr();
    if (mgr && mgr->GetRecommandUser(kReplaceRequest, users_.get(), replace_reply_.get()) == S_FALSE &&
        AllCardsHidden()) {
      ShowLoading(true);
    }
  }

  void OnReplaceReply(LONG result, IMVData* reply) {
    ShowLoading(false);
    refresh_needed_ = true;
    ComPtr<IMVArray> list = result == CALLBACK_RESULT_SUCCEED && reply ? reply->Value(RecommendKey::kUsers) : nullptr;
    ComPtr<IMVData> user;
    // Of several users the second one takes the freed card.
    if (list && list->GetCount() > 0 && list->GetAt(list->GetCount() > 1 ? 1 : 0, &user) && user) {
      if (!users_) users_ = Util::Data::CreateMVArray();
      if (replace_index_ < users_->GetCount()) {
        users_->SetValueAt(static_cast<DWORD>(replace_index_), mv::Pack(user));
      } else {
        users_->Append(user);
      }
      ShowCard(replace_index_, user.get());
    }
    if (AllCardsHidden()) none_->SetHidden(FALSE);
    Relayout();
  }

  void OnChange(IMVData*) {
    FireReport(mode_ == kOperationMode ? kChangeReport.operation : kChangeReport.other);
    if (Util::Contact::IsOnline(Util::Contact::GetSelfUin())) RequestUsers();
  }
  void OnNickClick(IMVData* record) { OpenUser(record, u"0x8002396"); }
  void OnHeadClick(IMVData* record) { OpenUser(record, u"0x8002395"); }
  void OnUnfollowed(IMVData*) { FireReport(u"0x8002395"); }
  void OnClose(IMVData* click) { Close(nullptr, click); }

  void OpenUser(IMVData* record, const char16_t* report) {
    const DWORD uin = record ? record->Value(kUin) : 0;
    SKPage::API::OpenGuestPage(uin);
    FireReport(report);
  }

  void ShowCard(size_t index, IMVData* user) {
    cards_[index]->SetRecommendData(user);
    cards_[index]->SetHidden(FALSE);
  }

  bool AllCardsHidden() {
    for (auto& card : cards_) {
      BOOL hidden = TRUE;
      if (SUCCEEDED(card->GetHidden(&hidden)) && !hidden) return false;
    }
    return true;
  }

  void ShowLoading(bool show) {
    if (show && !loading_) {
      ComPtr<IMVLoadingCtrl> loading;
      ComPtr<ILWElement> self = QueryAs<ILWElement>(Identity());
      if (SUCCEEDED(Util::LW::CreateObject(kMVLoadingCtrlClsid, IMVLoadingCtrl::kIid, loading.PutVoid())) && loading &&
          SUCCEEDED(loading->OnCreate(self.get(), nullptr))) {
        ComPtr<ILWFrame> up;
        if (FAILED(loading->GetParent(up.Put())) || !up) SelfFrame()->AddChild(loading.get());
        loading->SetFileFormat(GetResPathPrefix() + kLoadingFrames);
        loading->SetFileCount(kLoadingFrameCount);
        loading->SetAutoWidth(TRUE);
        loading->SetAutoHeight(TRUE);
        loading->SetAnchor(u"CENTER");
        loading_ = loading;
      }
    }
    if (loading_) loading_->SetHidden(show ? FALSE : TRUE);
    Relayout();
  }

  void Relayout() {
    UpdateLayout();
    UpdateParentLayout();
  }

  std::array<ComPtr<ISkribUserRecommendCtrl>, kCards> cards_;
  ComPtr<ILWButton> change_;
  ComPtr<ILWFrame> panel_;
  ComPtr<ILWStatic> none_;
  ComPtr<IMVLoadingCtrl> loading_;
  ComPtr<IMVArray> users_;
  size_t replace_index_ = 0;
  bool refresh_needed_ = true;
  DWORD mode_ = 0;
  CControlEventSink<CMVRecommendItemCtrl> events_{this};
  ComPtr<CReplyRelay> first_reply_ =
      com::Make<CReplyRelay>([this](LONG result, IMVData* reply) { OnFirstReply(result, reply); });
  ComPtr<CReplyRelay> replace_reply_ =
      com::Make<CReplyRelay>([this](LONG result, IMVData* reply) { OnReplaceReply(result, reply); });
};

ComPtr<ISkribItemCtrl> MakeRecommendBanner() { return ComPtr<ISkribItemCtrl>(com::Make<CMVRecommendItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVRecommendItemCtrl);

}  // namespace operate
