/*
 * Shows a strip of text and links built from a record of typed elements, and remembers for which
 * data types the user has closed it. The control starts hidden; ShowElements fills the rich text,
 * unhides the control and raises the shown event, and the close button hides it again, raises the
 * hidden event and marks its type closed. The closed marks sit in a file-level bit mask behind the
 * BusinessAreaClosed functions, so they outlive a single control and other code can ask for them
 * before it loads data.
 */
#include "ui/base/api/business_area_ctrl.h"

#include <string>
#include <vector>

#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/business_address.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|BusinessDataShow";
constexpr char16_t kLogTag[] = u"Skrib|Business";
constexpr char16_t kLinkReport[] = u"0x8001905";
constexpr char16_t kShownReport[] = u"0x8001904";
// Outside kFirstType to kLastType, so a control whose type was never set marks nothing when it is
// closed.
constexpr WORD kNoType = 0xFFFF;
constexpr WORD kFirstType = 1;
constexpr WORD kLastType = 18;

// Element kinds that ShowElements reads from a record; an element of another kind is skipped.
enum ElementType : WORD { kRun = 1, kTextColor = 3, kLinkColor = 4, kFallbackUrl = 6 };

inline constexpr Key<ComPtr<IMVArray>> kElements{u"arrElement"};
inline constexpr Key<WORD> kElementType{u"wType"};
inline constexpr Key<std::u16string> kRunText{u"strMsgContent"};
inline constexpr Key<std::u16string> kRunUrl{u"strUrlContent"};
inline constexpr Key<DWORD> kTextColorKey{u"dwMsgColor"};
inline constexpr Key<DWORD> kLinkColorKey{u"dwUrlColor"};
inline constexpr Key<std::u16string> kFallbackKey{u"wstrDefaultUrl"};
inline constexpr Key<WORD> kDataTypeKey{u"wDataType"};

// One bit per type, at position type - 1: type 1 is 0x1 and type 18 is 0x20000. A type above 32
// would not fit in the DWORD.
DWORD g_closed_types = 0;

// The server's colours run blue, green, red from the high byte down; the framework's are ARGB.
COLORREF ToArgb(DWORD c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

}  // namespace

namespace BusinessAreaClosed {
// An out-of-range type is ignored; the range test also keeps the shift count within 0 to 17.
void MarkClosed(WORD type) {
  if (type >= kFirstType && type <= kLastType) g_closed_types |= 1u << (type - 1);
}
bool IsClosed(WORD type) { return type >= kFirstType && type <= kLastType && (g_closed_types & (1u << (type - 1))); }
void ForgetAll() { g_closed_types = 0; }
}  // namespace BusinessAreaClosed

class CBusinessAreaCtrl final : public lw::CLWControlImpl<ISkribBusinessAreaCtrl, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribBusinessAreaCtrl, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_BusinessAreaCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // Stays hidden until ShowElements has something to show, so an area without data takes part in
    // no visible layout.
    SetHidden(TRUE);
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrameOf(Identity());
    if (!lw::FindChildControl(self, u"BtnClose", &close_) || !lw::FindChildControl(self, u"RichStaticShow", &text_) ||
        !lw::FindChildControl(self, u"ShowPanel", &panel_)) {
      return E_FAIL;
    }
    events_.Connect(text_.get(), ControlEvent::kNodeClick, &CBusinessAreaCtrl::OnLinkClick);
    events_.Connect(close_.get(), ControlEvent::kClick, &CBusinessAreaCtrl::OnClose);
    events_.Connect(text_.get(), ControlEvent::kNodeLeave, &CBusinessAreaCtrl::OnRestoreTip);
    return S_OK;
  }

  // Reads the type from the layout's dataType attribute; an empty, malformed or out-of-range value
  // leaves type_ as it was.
  HRESULT SetMetadata(ILWMetadata* metadata) override {
    Base::SetMetadata(metadata);
    if (!metadata) return S_FALSE;
    std::u16string v;
    if (metadata->GetAttribute(u"dataType", &v) == S_OK && !v.empty()) {
      DWORD n = 0;
      // "12" gives 12, while a non-digit lifts n above 0xFFFF: "1a" ends at 0x10000 and is dropped
      // by the test below.
      for (char16_t c : v) n = c >= u'0' && c <= u'9' ? n * 10 + (c - u'0') : 0x10000;
      if (n <= 0xFFFF) SetDataType(static_cast<WORD>(n));
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    // Handlers are bound to this object, so they are cut off before the base tears the control
    // down.
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kMouseMove && text_) text_->SetToolTip(tip_);
    HRESULT hr = Base::OnEvent(sender, event, handled, result);
    // Reports only when the control's own frame turns visible (x not 0), not when a child's
    // visibility changes. Each such change reports again, so this is not a once-per-record count.
    if (event && event->id == FrameEvent::kVisibilityChanged && event->x != 0 &&
        sender == QueryAs<ILWElement>(SelfFrameOf(Identity())).get()) {
      FireReport(kShownReport);
      SKLOG(3, kLogTag, u"DataType=[%lu] visble show", static_cast<DWORD>(type_));
    }
    return hr;
  }

  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(panel_.get());
    if (!measure || !out) return E_FAIL;
    measure->CalcSize(width, height, out);
    // The panel's vertical margins count only when there is content: a height of 20 with margins
    // of 4 and 4 gives 28, but an empty panel stays at 0 and leaves no gap.
    if (out->cy) {
      RECT m{};
      panel_->GetMargin(&m);
      out->cy += m.top + m.bottom;
    }
    return S_OK;
  }

  HRESULT GetDataType(WORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = type_;
    return S_OK;
  }
  HRESULT SetDataType(WORD type) override {
    if (type < kFirstType || type > kLastType) return E_INVALIDARG;
    type_ = type;
    return S_OK;
  }
  // Stays 1 once ShowElements has succeeded, even after the close button hides the area.
  HRESULT HasBeenShown(DWORD* out) override {
    if (!out) return E_FAIL;
    *out = shown_;
    return S_OK;
  }

  // Works in two passes: the first gathers runs, colours and the fallback address, the second
  // appends the nodes. Colour elements may therefore follow the runs they apply to, and when a
  // kind of colour occurs twice the last one wins.
  HRESULT ShowElements(IMVData* record) override {
    ComPtr<IMVArray> elements = record ? record->Value(kElements) : ComPtr<IMVArray>();
    if (!elements || elements->GetCount() == 0 || !text_) return E_FAIL;
    std::vector<ComPtr<IMVData>> runs;
    DWORD text_color = 0, link_color = 0;
    std::u16string tip;
    for (DWORD i = 0; i < elements->GetCount(); ++i) {
      ComPtr<IMVData> e;
      if (!elements->GetAt(i, &e) || !e) continue;
      switch (e->Value(kElementType, WORD{0})) {
        case kRun:
          runs.push_back(e);
          // The tooltip is the whole text in element order: runs "Big " and "sale" give "Big
          // sale".
          tip += e->Value(kRunText);
          break;
        case kTextColor:
          text_color = e->Value(kTextColorKey, DWORD{0});
          break;
        case kLinkColor:
          link_color = e->Value(kLinkColorKey, DWORD{0});
          break;
        case kFallbackUrl:
          // Kept in a member because OnLinkClick needs it later; a record without this element
          // leaves the earlier address in place.
          fallback_ = e->Value(kFallbackKey);
          break;
        default:
          break;
      }
    }
    // A text colour of 0x00102030 becomes 0xFF302010 and is written "#FF302010". With no colour
    // element the default 0 gives opaque black, "#FF000000".
    text_->SetAttribute(u"color", Hex(ToArgb(text_color)));
    tip_ = tip;
    text_->SetToolTip(tip_);
    SetToolTip(tip_);
    panel_->SetToolTip(tip_);
    // By this point the colour and tooltips have already changed, but visibility has not, and no
    // shown event is raised.
    if (runs.empty()) return E_FAIL;
    for (const auto& run : runs) {
      const std::u16string content = run->Value(kRunText);
      if (content.empty()) continue;
      const std::u16string url = run->Value(kRunUrl);
      ComPtr<IMVData> node = Util::Data::CreateMVData();
      node->SetAs(u"colorize", true);
      node->SetAs(lw::node::kContent, content);
      node->SetAs(lw::node::kToolTip, tip_);
      if (url.empty()) {
        node->SetAs(lw::node::kColor, static_cast<DWORD>(ToArgb(text_color)));
        node->SetAs(lw::node::kCursor, std::u16string(u"arrow"));
        // The empty label marks plain text: OnLinkClick returns early on it, so a click there
        // opens and reports nothing.
        node->SetAs(lw::node::kLabel, std::u16string());
        text_->AppendNode(u"text", node.get());
      } else {
        // All three states get the same colour, so a link does not change colour under the mouse
        // or while pressed.
        for (const char16_t* key : {lw::node::kNormalColor, lw::node::kHighlightColor, u"pushedColor"}) {
          node->SetAs(key, static_cast<DWORD>(ToArgb(link_color)));
        }
        node->SetAs(lw::node::kCursor, std::u16string(u"hand"));
        // The address travels in the label, which is where OnLinkClick reads it back.
        node->SetAs(lw::node::kLabel, url);
        text_->AppendNode(u"link", node.get());
      }
    }
    // Unhidden only after the nodes are in, so that the layout passes below measure the finished
    // text; the container is then asked to make room for it.
    SetHidden(FALSE);
    UpdateLayout();
    RelayoutContainer();
    ComPtr<IMVData> shown = Util::Data::CreateMVData();
    shown->Set(kBusinessAreaShown, TRUE);
    RaiseEvent(kBusinessAreaShownEvent, shown.get());
    shown_ = 1;
    return S_OK;
  }

 private:
  // Writes eight digits from the highest nibble down, alpha first, keeping leading zeros.
  static std::u16string Hex(COLORREF argb) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string s = u"#";
    for (int shift = 28; shift >= 0; shift -= 4) s += kDigits[(argb >> shift) & 0xF];
    return s;
  }

  // The nearest container above lays its rows out again.
  void RelayoutContainer() {
    // Climbs the parent frames and stops at the first one that is a container; if there is none,
    // the walk ends at the top and nothing is laid out.
    ComPtr<ILWFrame> at;
    if (ILWFrame* self = SelfFrameOf(Identity())) self->GetParent(at.Put());
    while (at) {
      if (auto container = QueryAs<ILWContainer>(at.get())) {
        container->UpdateContainer();
        return;
      }
      ComPtr<ILWFrame> up;
      at->GetParent(up.Put());
      at = up;
    }
  }

  void OnLinkClick(IMVData* record) {
    std::u16string label;
    if (!record || !record->GetAs(lw::node_event::kLabel, &label) || label.empty()) return;
    if (!IsSelfOffline()) {
      CBusinessAddressParser::Get().OpenBusinessAddress(label, fallback_);
    }
    // The click is reported offline too, although no address is opened then.
    FireReport(kLinkReport);
  }
  void OnRestoreTip(IMVData*) {
    if (text_) text_->SetToolTip(tip_);
  }
  void OnClose(IMVData*) {
    HideArea();
    BusinessAreaClosed::MarkClosed(type_);
  }
  // The record carries the type, so a listener can tell which area was closed without asking the
  // control.
  void HideArea() {
    SetHidden(TRUE);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kDataTypeKey, type_);
    RaiseEvent(kBusinessAreaHiddenEvent, record.get());
  }

  ComPtr<ILWButton> close_;
  ComPtr<ILWRichStatic> text_;
  ComPtr<ILWPanel> panel_;
  std::u16string tip_;
  std::u16string fallback_;
  WORD type_ = kNoType;
  CControlEventSink<CBusinessAreaCtrl> events_{this};
  DWORD shown_ = 0;
};

SKRIB_OBJECT_ENTRY(CBusinessAreaCtrl);
SKRIB_LW_CLASS(CBusinessAreaCtrl, u"SkribBusinessAreaCtrl");
