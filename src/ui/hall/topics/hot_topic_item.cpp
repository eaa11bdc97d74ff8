// One hot topic: its name, cut to the room before its count, and its count; a
// click opens the topic, or a search for its words.

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/common_text.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_request.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/hot_topic_page.h"

namespace {

// Shows one topic row and keeps its name in two forms: the trimmed text, used to open the topic,
// and the translated text, used for display. SetTopic may be called again to refresh the row, and
// it fits the name each time because a new count can change the room left. Fitting starts from the
// whole display name, so a row that grows gets back what was cut. The type given to SetTopic
// decides what a click does.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribHotTopic.xml|HotTopicItem";
constexpr LONG kNameGap = 12;
constexpr BYTE kOpensTopic = 0, kOpensSearch = 1;
constexpr char16_t kTopicReport[] = u"659558DE-4DE4-4B6D-A407-5749206E310A";
constexpr char16_t kSearchReport[] = u"E9525FDC-FED8-4D8B-8DDA-CAEEE5290993";
constexpr char16_t kEllipsis[] = u"...";

// Strips spaces, tabs and line breaks from both ends and leaves inner ones alone: " a b\n" gives
// "a b". A text of blanks only gives an empty string, as the two ends meet.
std::u16string Trimmed(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t'; };
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

}  // namespace

class CHotTopicListItem final : public lw::CLWControlImpl<ISkribHotTopicItem> {
 public:
  static constexpr CLSID kClsid = CLSID_HotTopicListItem;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"Container", &container_) || !lw::FindChildAs(self, u"TopicName", &name_) ||
        !lw::FindChildAs(self, u"TopicName2", &measure_) || !lw::FindChildAs(self, u"TopicInfo", &info_))
      return E_FAIL;
    events_.Connect(name_.get(), ControlEvent::kClick, &CHotTopicListItem::OnOpen);
    return S_OK;
  }

  // The text controls are checked before use, so the values are kept even if the row has no layout
  // yet.
  HRESULT SetTopic(UINT64 id, std::u16string_view name, std::u16string_view words, DWORD msgs, BYTE type) override {
    id_ = id;
    words_ = std::u16string(words);
    type_ = type;
    msgs_ = msgs;
    name_text_ = Trimmed(name);
    shown_ = SKCommon::API::TranslateString(CMVStringW(name_text_));
    if (name_) name_->SetText(shown_);
    CFmtString fmt;
    fmt.PropertyDWord(u"MSGS", msgs);
    if (info_) info_->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_HotTopicItem_Info")));
    FitTopicName();
    return S_OK;
  }

  // The row's own resize fits the name again; a click anywhere on the row opens the topic.
  HRESULT OnEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    // Both sides are compared as ILWElement pointers, because pointers to different interfaces of
    // one object can differ. Events from other elements go straight to the base class.
    const bool own = sender && sender == QueryAs<ILWElement>(Identity()).get();
    if (e && own && e->id == FrameEvent::kSizeChanged) FitTopicName();
    if (e && own && e->id == FrameEvent::kClick) OnOpen(nullptr);
    return Base::OnEvent(sender, e, handled, result);
  }

 private:
  using Base = lw::CLWControlImpl<ISkribHotTopicItem>;

  // Measures in the separate control, so trial texts never appear in the visible name. If no size
  // can be had the width is 0, which counts as fitting.
  LONG WidthOf(const std::u16string& text) {
    measure_->SetText(text);
    SIZE size{};
    if (auto calc = QueryAs<ILWCalcSize>(measure_.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
    return size.cx;
  }

  void FitTopicName() {
    if (!name_ || !info_ || !measure_) return;
    RECT name{}, info{};
    QueryAs<ILWFrame>(name_.get())->GetWindowPos(&name);
    QueryAs<ILWFrame>(info_.get())->GetWindowPos(&info);
    // The room runs from the name's left edge to the count's, less the gap: with edges at 10 and
    // 150 it is 150 - 10 - 12 = 128.
    const LONG room = info.left - name.left - kNameGap;
    if (room < 1) {
      name_->SetText(u"");
      return;
    }
    if (WidthOf(shown_) <= room) {
      name_->SetText(shown_);
      return;
    }
    // Cut from the end, one unit at a time, until the name and its dots fit.
    for (std::size_t n = shown_.size(); n-- > 0;) {
      // The first try already drops one unit: "abcdef" is tried as "abcde...", then "abcd...", and
      // at n = 0 as the dots alone.
      const std::u16string cut = shown_.substr(0, n) + kEllipsis;
      if (WidthOf(cut) <= room) {
        name_->SetText(cut);
        return;
      }
    }
  }

  // Serves both the name's click event and a click on the row itself. A topic row with an empty
  // name does nothing.
  void OnOpen(IMVData*) {
    if (type_ == kOpensTopic && !name_text_.empty()) {
      // The untranslated name is opened, not shown_, and as a copy because the call takes a
      // writable pointer.
      std::u16string topic = name_text_;
      SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
      FireReport(kTopicReport);
      return;
    }
    // The permission covers searching only; a row that opens its topic has returned before this
    // check.
    if (!SKPermission::API::IsEnableFullContextSearch()) return;
    if (type_ == kOpensSearch && !name_text_.empty() && !words_.empty()) {
      ComPtr<IMVData> request = MakeSearchRequest(words_, ESearchType::kBroadcast);
      if (!request) return;
      SetSearchEntrance(request.get(), kEntranceHotTopic);
      SKPage::API::OpenSearchResultPage(request.get());
      FireReport(kSearchReport);
    }
  }

  ComPtr<ILWFrame> container_;
  ComPtr<ILWStatic> name_, measure_, info_;
  UINT64 id_ = 0;
  std::u16string words_, name_text_;
  CMVStringW shown_;
  BYTE type_ = 0;
  DWORD msgs_ = 0;
  CControlEventSink<CHotTopicListItem> events_{this};
};

SKRIB_OBJECT_ENTRY(CHotTopicListItem);
