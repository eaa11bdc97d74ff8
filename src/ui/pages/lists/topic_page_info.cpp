// The head of a topic's page: "#topic#", its followers and message total, and
// the follow, unfollow and broadcast buttons.

#include <cwctype>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/contact.h"
#include "ui/base/api/layout_loading.h"
#include "ui/pages/api/topic_page.h"
#include "ui/pages/lists/topic_texts.h"
#include "ui/publish/api/input_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|SkribTalkInfo";
constexpr DWORD kHeadKind = 13;
// The largest DWORD, so no other item can have a higher sort value.
constexpr DWORD kHeadSortValue = 0xFFFFFFFF;
constexpr DWORD kTipMs = 5000;
enum TipKind { kTipFull = 1, kTipFailed = 2 };

constexpr char16_t kFollowNormal[] = u"skrib\\topic\\topic_listen_normal.png";
constexpr char16_t kFollowHighlight[] = u"skrib\\topic\\topic_listen_highlight.png";

}  // namespace

// The head fills itself in steps. OnCreate asks for the topic by name; OnTopicInfo takes the id
// and the counts from the answer and asks whether the user follows that id; OnFollowState then
// shows the matching button. The follow and unfollow requests use the id found on the way.
class CMVTopicPageInfoCtrl final : public CSkribItemCtrlImpl<ISkribTopicPageInfoCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_TopicPageInfoCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // Without a record there is no topic to show, so nothing is loaded and the call still
    // succeeds.
    if (!init) return S_OK;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Each child is looked up on its own and may be missing; the code that uses it checks for
    // that.
    lw::FindChildAs(self, u"TalkTitlePanel", &title_);
    lw::FindChildAs(self, u"TalkContent", &topic_text_);
    lw::FindChildAs(self, u"FollowNum", &follower_text_);
    lw::FindChildAs(self, u"FollowBtn", &follow_);
    lw::FindChildAs(self, u"CancelFollowBtn", &unfollow_);
    lw::FindChildAs(self, u"BroadBtn", &broadcast_);
    // The topic text reports clicks on its plain area and on its text nodes as separate events;
    // both start a broadcast, as the button does.
    if (topic_text_) events_.Connect(topic_text_.get(), ControlEvent::kStaticClick, &CMVTopicPageInfoCtrl::OnBroadcast);
    if (topic_text_) events_.Connect(topic_text_.get(), ControlEvent::kNodeClick, &CMVTopicPageInfoCtrl::OnBroadcast);
    if (broadcast_) events_.Connect(broadcast_.get(), ControlEvent::kClick, &CMVTopicPageInfoCtrl::OnBroadcast);
    if (unfollow_) events_.Connect(unfollow_.get(), ControlEvent::kClick, &CMVTopicPageInfoCtrl::OnUnfollow);
    if (follow_) {
      events_.Connect(follow_.get(), ControlEvent::kClick, &CMVTopicPageInfoCtrl::OnFollow);
      // The mouse entering and leaving are frame messages, not control events, so they need a sink
      // of their own.
      follow_msgs_.Attach(follow_.get());
      follow_msgs_.AddMsgHandler(follow_.get(), FrameEvent::kMouseEnter, &CMVTopicPageInfoCtrl::OnFollowEnter);
      follow_msgs_.AddMsgHandler(follow_.get(), FrameEvent::kMouseLeave, &CMVTopicPageInfoCtrl::OnFollowLeave);
    }
    // The handlers have to be in place before ApplyTopic, which sends the first request with
    // info_.
    info_->SetHandler(&CMVTopicPageInfoCtrl::OnTopicInfo);
    state_->SetHandler(&CMVTopicPageInfoCtrl::OnFollowState);
    follow_reply_->SetHandler(&CMVTopicPageInfoCtrl::OnFollowReply);
    unfollow_reply_->SetHandler(&CMVTopicPageInfoCtrl::OnUnfollowReply);
    ApplyTopic(init);
    ComPtr<ISimpleItemData> data;
    if (SUCCEEDED(CreateSimpleItemData(data.Put())) && data) {
      data->SetKind(kHeadKind);
      data->SetSortValue(kHeadSortValue);
      SetItemData(data.get());
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    follow_msgs_.DetachAll();
    info_.Reset();
    state_.Reset();
    follow_reply_.Reset();
    unfollow_reply_.Reset();
    return CSkribItemCtrlImpl::Destroy();
  }

  HRESULT DecreaseMsgCount(DWORD n) override {
    if (n == 0) return E_INVALIDARG;
    // Compared first because the counts are unsigned: 10 less 2 gives 8, but 3 less 5 gives 0
    // instead of wrapping.
    messages_ = messages_ < n ? 0 : messages_ - n;
    UpdateFollowerText();
    return S_OK;
  }

 private:
  LRESULT OnFollowEnter(LWEvent*, BOOL*) { return SetFollowImage(kFollowHighlight); }
  LRESULT OnFollowLeave(LWEvent*, BOOL*) { return SetFollowImage(kFollowNormal); }
  LRESULT SetFollowImage(const char16_t* image) {
    // follow_ is set whenever this runs, since the mouse handlers are attached only if the button
    // was found.
    follow_->SetImage(kLookNormal, GetResPathPrefix() + image);
    return 0;
  }

  static ComPtr<ITopicMsgUpdateLogicMgr> Logic() { return Util::Core::GetService<ITopicMsgUpdateLogicMgr>(); }

  void ApplyTopic(IMVData* record) {
    const std::u16string name = record->Value(Key<std::u16string>{u"TopicName"});
    if (name.empty()) return;
    // The name is kept as it came, for requests, comparison and broadcasts. Only the shown text
    // has its blanks collapsed: "big  news" with two spaces appears as "#big news#".
    name_ = name;
    if (topic_text_) {
      topic_text_->Clear();
      topic_text_->AppendText(u"#" + pages::CollapseBlanks(name) + u"#", 0, {}, u"hand");
    }
    if (auto logic = Logic()) logic->FetchTopicInfoByText(CMVBSTR(name_).get(), info_.get());
    // Shows the counts held so far, zero on a new head, until OnTopicInfo brings the real ones.
    UpdateFollowerText();
  }

  void UpdateFollowerText() {
    if (!follower_text_) return;
    follower_text_->Clear();
    follower_text_->AppendText(pages::FormatTopicInfo(followers_, messages_), 0, {}, {});
    // The new text may have another width, so the parts are laid out again.
    UpdateLayout();
  }

  // Goes by the list in the reply and not by the result code. Without a list the head keeps what
  // it shows.
  HRESULT OnTopicInfo(LONG, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> infos = reply ? reply->GetObject<IMVArray>(u"arrTopicInfo") : nullptr;
    if (!infos) return S_OK;
    for (DWORD i = 0; i < infos->GetCount(); ++i) {
      ComPtr<IMVData> info;
      if (!infos->GetAt(i, &info) || !info) continue;
      // The reply may list other topics as well, so the entry is found by its text, without regard
      // to case. The first match is taken and ends the loop.
      if (!pages::SameTopic(info->Value(TopicKey::kText), name_)) continue;
      // Has to be set before the follow state is requested below, as that request is made by id.
      topic_id_ = info->Value(TopicKey::kTopicId);
      followers_ = info->Value(TopicKey::kFollowers);
      messages_ = info->Value(TopicKey::kMessages);
      UpdateFollowerText();
      ComPtr<ISkribTopicMgr> topics;
      if (GetTopicMgr(topics.Put()) && topics)
        topics->FetchWeatherCollectedTopic(Util::Contact::GetSelfUin(), topic_id_, state_.get());
      return S_OK;
    }
    return S_OK;
  }

  HRESULT OnFollowState(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return S_OK;
    ShowFollowed(reply->Value(TopicKey::kFlag) != 0);
    // Comes after ShowFollowed, which sets the followed_ that picks the report.
    FireReport(followed_ ? u"EF3A3C0B-754E-4556-917A-5D50D27344D6" : u"F4C7B552-E1ED-4184-BDFB-D7AD1F0D2F54");
    return S_OK;
  }

  // Shows one of the two buttons at a time: unfollow for a followed topic, follow for any other.
  void ShowFollowed(bool followed) {
    followed_ = followed;
    if (follow_) follow_->SetHidden(followed ? TRUE : FALSE);
    if (unfollow_) unfollow_->SetHidden(followed ? FALSE : TRUE);
  }

  void OnBroadcast(IMVData*) {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) {
      // A topic is written between two number signs, so the input starts with it already in place.
      const std::u16string text = u"#" + name_ + u"#";
      input->Broadcast(text.c_str(), nullptr, nullptr);
    }
    FireReport(u"0x800243c");
  }
  void OnFollow(IMVData*) {
    if (auto logic = Logic()) logic->CollectTopicForSelf(topic_id_, follow_reply_.get());
    FireReport(u"0x800243b");
  }
  void OnUnfollow(IMVData*) {
    if (auto logic = Logic()) logic->RemoveCollectedTopicForSelf(topic_id_, unfollow_reply_.get());
    FireReport(u"207D1351-DCA0-4806-B7D8-5E8AF1F3A312");
  }

  // The buttons and the count change only on success. A failure that carries data is told apart by
  // its cResult: a full follow list has its own tip, a refusal gets the general one. Other
  // results, or a failure without data, get the general tip directly.
  HRESULT OnFollowReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result == CALLBACK_RESULT_SUCCEED) {
      ShowFollowed(true);
      ++followers_;
      UpdateFollowerText();
      return S_OK;
    }
    if (result == CALLBACK_RESULT_FAILED && reply) {
      const BYTE why = reply->Value(Key<BYTE>{u"cResult"});
      if (why == kCollectFull) ShowTip(kTipFull, true);
      if (why == kCollectRefused) ShowTip(kTipFailed, true);
      return E_FAIL;
    }
    ShowTip(kTipFailed, true);
    return E_FAIL;
  }
  HRESULT OnUnfollowReply(LONG result, UINT_PTR, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      ShowTip(kTipFailed, false);
      return E_FAIL;
    }
    ShowFollowed(false);
    // Neither wraps below zero nor touches a count of ten million or more, which is not shown
    // exactly: 1 becomes 0, and 0 stays 0.
    if (followers_ > 0 && followers_ < pages::kTenMillion) --followers_;
    UpdateFollowerText();
    return S_OK;
  }

  // Points at the middle of the lower edge of the follow (or unfollow) button.
  void ShowTip(TipKind kind, bool at_follow) {
    if (!follow_ || !unfollow_) return;
    // A failed request leaves the buttons as they were, so the tip belongs at the one that sent
    // it.
    ComPtr<ILWButton> anchor = at_follow ? follow_ : unfollow_;
    RECT rect{};
    anchor->GetRect(&rect);
    // For a button from 100 to 180 across and 20 to 50 down this is (140, 50). Less the button's
    // left and top, the tip gets (40, 30), which is relative to the button.
    const POINT point{(rect.left + rect.right) / 2, rect.bottom};
    const char16_t* id = kind == kTipFull ? u"Skrib_TopicOverCollect" : u"Skrib_TopicOperationFailPromot";
    BubbleTipMgr2::PopupBubbleTip(QueryAs<ILWFrame>(anchor.get()).get(), LoadPluginString(id), u"TOPLEFT",
                                  POINT{point.x - rect.left, point.y - rect.top},
                                  u"sysres:Misc\\Bluebar\\BlueBar006.png", kTipMs);
  }

  std::u16string name_;
  DWORD followers_ = 0, messages_ = 0;
  // Zero until OnTopicInfo has found the topic in a reply.
  UINT64 topic_id_ = 0;
  bool followed_ = false;
  ComPtr<ILWFrame> title_;
  ComPtr<ILWRichStatic> topic_text_, follower_text_;
  ComPtr<ILWButton> follow_, unfollow_, broadcast_;
  CControlMsgSink<CMVTopicPageInfoCtrl> follow_msgs_{this};
  CControlEventSink<CMVTopicPageInfoCtrl> events_{this};
  // Each kind of request has its own holder, so its reply arrives at the one handler that knows
  // how to read it.
  CCallbackSinkHolder<CallbackKeySink<CMVTopicPageInfoCtrl>> info_{this}, state_{this}, follow_reply_{this},
      unfollow_reply_{this};
};

SKRIB_OBJECT_ENTRY(CMVTopicPageInfoCtrl);
