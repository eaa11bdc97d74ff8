// The operations member that promotes one topic: its name, its description and,
// once the server tells it, the number of its messages; a click opens its page.

#include <algorithm>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/common_text.h"
#include "discover/api/topic_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/text.h"
#include "ui/pages/home_items/operate_member.h"

namespace operate {

class CMVTopicItemCtrl final : public CMemberBase<> {
 public:
  static constexpr CLSID kClsid = "FEA489EA-24A8-47FA-BA8A-83E8739BEC9D"_guid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadMember(u"TopicBanerItem", parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"Container", &container_) || !lw::FindChildAs(self, u"TitlePanel", &title_) ||
        !lw::FindChildAs(self, u"TopicName", &name_) || !lw::FindChildAs(self, u"TopicName2", &count_) ||
        !lw::FindChildAs(self, u"TopicInfo", &info_)) {
      return S_OK;
    }
    SizeBy(container_.get(), Margins::kLeftOut);
    events_.Connect(close_.get(), ControlEvent::kClick, &CMVTopicItemCtrl::OnClose);
    events_.Connect(name_.get(), ControlEvent::kStaticClick, &CMVTopicItemCtrl::OnTitleClick);
    events_.Connect(info_.get(), ControlEvent::kStaticClick, &CMVTopicItemCtrl::OnInfoClick);
    events_.Connect(count_.get(), ControlEvent::kStaticClick, &CMVTopicItemCtrl::OnCountClick);
    reply_->SetHandler(&CMVTopicItemCtrl::OnFetchTopicInfo);
    return S_OK;
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    reply_.Reset();
    return CMemberBase::Destroy();
  }

  HRESULT SetData(IMVData* topic) override {
    if (!topic) return S_OK;
    const UINT64 id = topic->Value(Key<UINT64>{u"ddwTopicId"});
    SKLOG(3, u"Skrib|SetData", u"话题ID，topic id  = %I64u ", id);
    const CMVStringW name(topic->Value(Key<std::u16string>{u"strTopicName"}));
    const CMVStringW description =
        SKCommon::API::TranslateString(CMVStringW(topic->Value(Key<std::u16string>{u"strTopicDescription"})));
    if (name_) name_->SetText(SKCommon::API::TranslateString(name));
    if (info_) {
      info_->SetText(description);
      QueryAs<ILWFrame>(info_.get())->SetToolTip(description);
    }
    topic_text_ = u"#" + std::u16string(name) + u"#";
    ComPtr<ISkribTopicMgr> topics;
    if (!GetTopicMgr(topics.Put()) || !topics) return S_OK;
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(id);
    DWORD cookie = 0;
    if (FAILED(
            topics->FetchInfoOfTopic(ids.get(), reply_.get(), &cookie, topic->GetObject<IMVData>(u"pDataScene").get())))
      return S_OK;
    RaiseReady(kKindTopic);
    return S_OK;
  }

  // The description wraps at the width asked for, less its own side margins, before the banner is measured:
  // its height stays its text's at that width.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    RECT margin{};
    if (info_ && width != lw::kNoLimit) {
      auto frame = QueryAs<ILWFrame>(info_.get());
      frame->GetMargin(&margin);
      const LONG wraps_at = std::max<LONG>(0, width - margin.left - margin.right);
      // Measured hidden too: the area measures its member before it shows it.
      if (lw::LaidOutSize(frame.get()).cx != wraps_at) frame->SetSize(wraps_at, lw::kNoLimit);
    }
    return CMemberBase::CalcSize(width, height, out);
  }

  // A double click anywhere in the banner opens the topic as its title does; the
  // close button and the texts act on their own click.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kDoubleClick && !OwnClickPart(sender)) OnTitleClick(nullptr);
    return CMemberBase::OnEvent(sender, event, handled, result);
  }

 private:
  bool OwnClickPart(ILWElement* sender) {
    ComPtr<ILWElement> who = QueryAs<ILWElement>(sender);
    for (IUnknown* part : {static_cast<IUnknown*>(close_.get()), static_cast<IUnknown*>(name_.get()),
                           static_cast<IUnknown*>(info_.get()), static_cast<IUnknown*>(count_.get())}) {
      if (part && who && QueryAs<ILWElement>(part).get() == who.get()) return true;
    }
    return false;
  }

  HRESULT OnFetchTopicInfo(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED || !reply) return S_OK;
    ComPtr<IMVArray> infos = reply->GetObject<IMVArray>(u"arrTopicInfo");
    ComPtr<IMVData> info;
    if (!infos || infos->GetCount() == 0 || !infos->GetAt(0, &info) || !info) return S_OK;
    const DWORD count = info->Value(TopicKey::kMessages);
    SKLOG(3, u"Skrib|OnFetchTopicInfo", u"取回来的数目是，uin = %lu ", count);
    CFmtString fmt;
    fmt.PropertyDWord(u"MSGS", count);
    if (count_) count_->SetText(u"(" + std::u16string(fmt.DoFormat(u"$MSGS$")) + u")");
    return S_OK;
  }

  void Open(const char16_t* report) {
    if (topic_text_.empty()) return;
    std::u16string text = topic_text_;
    SKPage::API::OpenTopicMsgPage(text.data(), nullptr);
    if (report) FireReport(report);
  }
  void OnTitleClick(IMVData*) { Open(u"0x8002392"); }
  void OnInfoClick(IMVData*) { Open(u"0x8002393"); }
  void OnCountClick(IMVData*) { Open(nullptr); }
  void OnClose(IMVData* click) { Close(nullptr, click); }

  std::u16string topic_text_;
  ComPtr<ILWFrame> container_, title_;
  ComPtr<ILWStatic> name_, count_, info_;
  CControlEventSink<CMVTopicItemCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CMVTopicItemCtrl>> reply_{this};
};

ComPtr<ISkribItemCtrl> MakeTopicBanner() { return ComPtr<ISkribItemCtrl>(com::Make<CMVTopicItemCtrl>().get()); }

SKRIB_OBJECT_ENTRY(CMVTopicItemCtrl);

}  // namespace operate
