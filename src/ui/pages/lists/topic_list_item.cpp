// One followed topic of the my-topics page: its name as a link to its page, its
// followers and messages, and a button that follows or unfollows it.

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/common_text.h"
#include "data/api/account_query.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "ui/base/api/layout_loading.h"
#include "ui/pages/api/my_topic_page.h"
#include "ui/pages/lists/topic_texts.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribTopic.xml|TopicItem";
constexpr char16_t kLogTag[] = u"Skrib|TopicItem";
constexpr char16_t kFollowedClass[] = u"com.mirevo.skrib:SkribTopicUnFollowBtn";
constexpr char16_t kUnfollowedClass[] = u"com.mirevo.skrib:SkribTopicFollowBtn";
constexpr char16_t kEllipsis[] = u"...";
constexpr LONG kNameGap = 12;
constexpr DWORD kTipMs = 5000;
// The level sent along with a follow request, chosen in OnFollowClick by whether the user's own
// account is famous.
constexpr BYTE kFamousLevel = 1, kOtherLevel = 2;

}  // namespace

// The size query goes to the inner control.
class CTopicListItem final : public lw::CLWControlImpl<ITopicListItem, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_TopicListItem;

  // Returns S_OK even when a child is missing from the layout. The clicks and the size handler are
  // then not connected, so the row stays passive, while the two reply handlers are bound in either
  // case.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // The chain stops at the first child it can't find and leaves the later pointers null, which
    // is why the methods that Init calls check theirs before use.
    if (lw::FindChildAs(self, u"Container", &container_) && lw::FindChildAs(self, u"TopicName", &name_text_) &&
        lw::FindChildAs(self, u"TopicName2", &measure_) && lw::FindChildAs(self, u"TopicInfo", &info_text_) &&
        lw::FindChildAs(self, u"FollowBtn", &follow_)) {
      events_.Connect(follow_.get(), ControlEvent::kClick, &CTopicListItem::OnFollowClick);
      events_.Connect(name_text_.get(), ControlEvent::kStaticClick, &CTopicListItem::OnNameClick);
      sizes_.Attach(self);
      sizes_.AddMsgHandler(self, FrameEvent::kSizeChanged, &CTopicListItem::OnSize);
    }
    collect_->SetHandler(&CTopicListItem::OnCollectReply);
    remove_->SetHandler(&CTopicListItem::OnUncollectReply);
    return S_OK;
  }
  // The event and reply sinks all call back into this object, so they are let go before the inner
  // control is destroyed.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    sizes_.DetachAll();
    collect_.Reset();
    remove_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // A double click ends at the row: what lies above a topic row does not act on it.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kDoubleClick && handled) {
      *handled = TRUE;
      if (result) *result = 0;
      return S_OK;
    }
    return lw::CLWControlImpl<ITopicListItem, lw::FwdCalcSize>::OnEvent(sender, event, handled, result);
  }

  HRESULT Init(UINT64 topic_id, LPCWSTR name, DWORD fans, DWORD msgs, BOOL followed) override {
    SKLOG(3, kLogTag, u"Init: ddwTopicId = %I64d,bsTopicName = \"%s\",dwFans = %d,dwMsgs = %d",
          static_cast<INT64>(topic_id), name ? name : u"", static_cast<int>(fans), static_cast<int>(msgs));
    topic_id_ = topic_id;
    name_ = CMVStringW(name ? name : u"");
    // A name made of blanks alone ends up empty here, and OnNameClick then opens nothing.
    name_.Trim(u" \r\n\t");
    if (name_text_) name_text_->SetText(SKCommon::API::TranslateString(name_));
    fans_ = fans;
    msgs_ = msgs;
    ShowInfo();
    followed_ = followed != FALSE;
    ShowFollowed();
    // Comes last because it measures against the follow button and replaces the full name set
    // above with one that fits.
    FitTopicName();
    return S_OK;
  }

 private:
  void ShowInfo() {
    if (!info_text_) return;
    info_text_->SetText(pages::FormatTopicInfo(fans_, msgs_));
  }
  void ShowFollowed() {
    // The class goes by what a click will do, not by the current state: a followed topic wears the
    // unfollow class.
    if (follow_) QueryAs<ILWElement>(follow_.get())->SetClass(followed_ ? kFollowedClass : kUnfollowedClass);
  }

  // As many leading characters of the name as fit before the button, then "...".
  void FitTopicName() {
    if (!name_text_ || !follow_ || !measure_) return;
    RECT name_rect{}, button_rect{};
    name_text_->GetRect(&name_rect);
    follow_->GetRect(&button_rect);
    // With the name starting at 10 and the button at 200, the room is 200 - 10 - 12 = 178. The
    // name's own right edge plays no part.
    const LONG room = button_rect.left - name_rect.left - kNameGap;
    if (room < 1) {
      name_text_->SetText(u"");
      return;
    }
    // Starts from the full name each time, not from the text on screen, so a row that grows wider
    // gets back the characters it lost.
    std::u16string text(SKCommon::API::TranslateString(name_));
    if (Width(text) <= room) {
      name_text_->SetText(text);
      return;
    }
    // Drops one character per round and measures again with the dots: "Weather" is tried as
    // "Weathe...", then "Weath...". The first that fits is therefore the longest that fits.
    while (!text.empty()) {
      text.pop_back();
      if (Width(text + kEllipsis) <= room) {
        name_text_->SetText(text + kEllipsis);
        return;
      }
    }
  }
  // The width the text wants in the name's font; the measuring static stays hidden, so its own size says nothing.
  LONG Width(const std::u16string& text) {
    // Each call overwrites the measuring static's text, so a result holds for the latest text
    // only.
    measure_->SetText(text);
    SIZE size{};
    auto calc = QueryAs<ILWCalcSize>(measure_.get());
    // A failed measurement gives 0, which counts as fitting in FitTopicName, so the text is then
    // shown uncut.
    if (!calc || FAILED(calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size))) return 0;
    return size.cx;
  }

  LRESULT OnSize(LWEvent*, BOOL*) {
    FitTopicName();
    return 0;
  }

  void OnNameClick(IMVData*) {
    if (name_.empty()) return;
    CMVStringW name = name_;
    // The page gets the whole trimmed name, not the shortened text that the row may be showing.
    SKPage::API::OpenTopicMsgPage(name.data(), nullptr);
    FireReport(u"5F381433-0A58-4052-AB0F-46A800E3BF14");
  }

  // Connected only when OnCreate has found every child, so follow_ is used here without a check.
  // followed_ picks the request but does not change here; it changes when a successful reply comes
  // in.
  void OnFollowClick(IMVData*) {
    ComPtr<ISkribTopicMgr> topics;
    if (!GetTopicMgr(topics.Put()) || !topics) return;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(topic_id_);
    const DWORD self = Util::Contact::GetSelfUin();
    HRESULT hr = S_OK;
    if (followed_) {
      FireReport(u"31F66825-2EB3-4cda-8EDC-60D2E21E78FC");
      hr = topics->RemoveCollectedTopic(self, ids.get(), remove_.get());
    } else {
      FireReport(u"0FF6CEDA-9CDE-4787-A46B-A3153D0BFF1D");
      // Stays 0 if the query does not fill it in, and the request then goes out with kOtherLevel.
      int famous = 0;
      UtilSkrib::Account::QueryAccountIsFamous(self, &famous);
      hr = topics->CollectTopic(self, famous ? kFamousLevel : kOtherLevel, ids.get(), collect_.get());
    }
    // A request that fails at once gets no wait: the tip shows and the button stays usable.
    // Otherwise the button is disabled until a reply handler enables it, so a second click can't
    // send another request while followed_ is still out of date.
    if (FAILED(hr)) {
      ShowTopicTip(0);
    } else {
      follow_->Enable(FALSE);
    }
  }

  HRESULT OnCollectReply(LONG result, UINT_PTR, IMVData* reply) {
    // Enabled before the result is looked at, so that the user can try again after a failure too.
    follow_->Enable(TRUE);
    if (result == CALLBACK_RESULT_SUCCEED) {
      followed_ = true;
      // The count is adjusted here without asking for it again: 41 followers become 42, and
      // ShowInfo writes the new text.
      ++fans_;
      ShowFollowed();
      ShowInfo();
      Raise(kTopicRowFollowed);
    } else {
      // Code 1 stands for a full follow list and picks its own tip. Other failures, and a reply
      // without data, get the general one.
      ShowTopicTip(reply && reply->Value(Key<BYTE>{u"cResult"}) == kCollectFull ? 1 : 0);
    }
    return S_OK;
  }
  HRESULT OnUncollectReply(LONG result, UINT_PTR, IMVData*) {
    follow_->Enable(TRUE);
    if (result == CALLBACK_RESULT_SUCCEED) {
      followed_ = false;
      // Zero stays zero, as the unsigned count would otherwise wrap to its largest value. From ten
      // million on it is left alone too, since no exact count is shown there. So 5 becomes 4,
      // while 0 and 10000000 stay.
      if (fans_ > 0 && fans_ < pages::kTenMillion) --fans_;
      ShowFollowed();
      ShowInfo();
      Raise(kTopicRowUnfollowed);
    } else {
      ShowTopicTip(0);
    }
    return S_OK;
  }
  // The record carries just the topic id, by which a listener can tell the rows apart.
  void Raise(DWORD id) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(Key<UINT64>{u"u64TopicId"}, topic_id_);
    RaiseEvent(id, record.get());
  }

  void ShowTopicTip(DWORD code) {
    if (!follow_) return;
    SIZE size{};
    follow_->GetSize(&size);
    const char16_t* id = code != 0 ? u"Skrib_TopicOverCollect" : u"Skrib_TopicOperationFailPromot";
    // The point is relative to the button: at 60 wide and 24 high it is (30, 24), the middle of
    // the lower edge.
    BubbleTipMgr2::PopupBubbleTip(QueryAs<ILWFrame>(follow_.get()).get(), LoadPluginString(id), u"TOPLEFT",
                                  POINT{size.cx / 2, size.cy}, u"sysres:Misc\\Bluebar\\BlueBar006.png", kTipMs);
  }

  UINT64 topic_id_ = 0;
  // The full name, trimmed; the text in name_text_ may be a shortened form of it.
  CMVStringW name_;
  DWORD fans_ = 0, msgs_ = 0;
  bool followed_ = false;
  ComPtr<ILWFrame> container_;
  ComPtr<ILWStatic> name_text_, measure_, info_text_;
  ComPtr<ILWButton> follow_;
  CControlEventSink<CTopicListItem> events_{this};
  CControlMsgSink<CTopicListItem> sizes_{this};
  // Following and unfollowing have a holder each, so a reply reaches its own handler without
  // having to say which request it answers.
  CCallbackSinkHolder<CallbackKeySink<CTopicListItem>> collect_{this}, remove_{this};
};

SKRIB_OBJECT_ENTRY(CTopicListItem);
