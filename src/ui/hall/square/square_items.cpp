// The square's recommended topic rows and the room at the foot of its column.

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "net/api/topics/cs_topics.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/square_page.h"

namespace {

// Creates the two light items that the square page puts in its column, each loading its own layout
// under the parent it is given. The topic row is created empty and takes its content later through
// SetData, which also keeps the topic's words for the click handler. The filler only loads its
// layout and holds no data.
constexpr char16_t kTopicLayout[] = u"\\Skrib\\Controls.xml|SquareTopicItem";
constexpr char16_t kFillerLayout[] = u"\\Skrib\\Controls.xml|SquareFillerItem";

}  // namespace

class CSquareTopicItem final : public CSkribItemCtrlImpl<ISkribItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SquareTopicItem;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kTopicLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"TopicText", &text_) || !lw::FindChildAs(SelfFrame(), u"TopicCount", &count_))
      return E_FAIL;
    events_.Connect(text_.get(), ControlEvent::kClick, &CSquareTopicItem::OnOpen);
    return S_OK;
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    return CSkribItemCtrlImpl::Destroy();
  }

  // The topic record: its words, introduction, id and message count.
  HRESULT SetData(IMVData* topic) override {
    // A null record, or a call before OnCreate has found the text control, leaves the row
    // unchanged and still reports success.
    if (!topic || !text_) return S_OK;
    words_ = topic->Value(CsTopic::kKeyWords);
    // The signs are for display only: for "music" the row shows "#music#", while words_ keeps
    // "music", which is what OnOpen passes on.
    text_->SetText(u"#" + words_ + u"#");
    text_->SetToolTip(topic->Value(CsTopic::kIntroduction));
    CFmtString fmt;
    fmt.PropertyDWord(u"MSGS", topic->Value(CsTopic::kMessages));
    count_->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_SquareTopic_Count")));
    return S_OK;
  }

 private:
  void OnOpen(IMVData*) {
    if (words_.empty()) return;
    // data() hands out a writable pointer, so the call gets a copy and words_ stays intact for the
    // next click.
    std::u16string topic = words_;
    SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
  }

  ComPtr<ILWStatic> text_, count_;
  std::u16string words_;
  CControlEventSink<CSquareTopicItem> events_{this};
};

class CSquareFillerItem final : public lw::CLWControlImpl<ILWControl> {
 public:
  static constexpr CLSID kClsid = CLSID_SquareFillerItem;
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    return LoadLayout(GetXtmlPathPrefix() + kFillerLayout, parent);
  }
};

SKRIB_OBJECT_ENTRY(CSquareTopicItem);
SKRIB_OBJECT_ENTRY(CSquareFillerItem);
