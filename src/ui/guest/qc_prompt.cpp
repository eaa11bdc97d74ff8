// The line under the search bar that offers the server's correction of the searched
// words; a click on the correction searches with it.

#include <string>

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "ui/base/api/item_data.h"
#include "ui/base/api/layout_loading.h"
#include "ui/guest/api/guest_page.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\GuestPage.xml|QcPrompt";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr char16_t kLabel[] = u"Correction";
inline constexpr Key<std::u16string> kWords{u"strSearchWords"};

}  // namespace

// Shows one line made of a prefix, the corrected words as a clickable node, and a suffix.
// SetCorrection fills it and keeps the words, and a click sends the kept words out in
// kGuestSearchEvent.
class CQcPrompt final : public CSkribItemCtrlImpl<ISkribQcPrompt, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = ISkribQcPrompt::kIid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!parent) return E_INVALIDARG;
    ComPtr<ISimpleItemData> order;
    if (FAILED(CreateSimpleItemData(order.Put())) || !order) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"QcText", &text_)) return E_FAIL;
    // Connected once for the control's life: SetCorrection replaces the content of text_, not the
    // control, so later corrections need no new connection.
    events_.Connect(text_.get(), ControlEvent::kNodeClick, &CQcPrompt::OnLinkClick);
    order->SetSortValue(kQcPromptSortKey);
    return SetItemData(order.get());
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // The words are the server's echo of what the user typed: plain text, never markup.
  HRESULT SetCorrection(LPCWSTR words) override {
    // Null counts as empty. The words are kept even when the call then fails because OnCreate has
    // not found the text control.
    words_ = words ? words : u"";
    if (!text_) return E_FAIL;
    // The calls below append, so without this a second correction would follow the first on the
    // same line.
    text_->Clear();
    text_->AppendText(std::u16string(LoadPluginString(u"Skrib_GuestPage_QcPrefix")), 0, u"", u"arrow");
    text_->AppendClassNode(kLinkStyle, words_, kLabel);
    text_->AppendText(std::u16string(LoadPluginString(u"Skrib_GuestPage_QcSuffix")), 0, u"", u"arrow");
    return S_OK;
  }

 private:
  void OnLinkClick(IMVData*) {
    // The event's own record is not read; the words come from words_. No search type is set, since
    // CGuestSearchBar::SearchCorrected reads only the words and adds the kind itself.
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kWords, words_);
    RaiseEvent(kGuestSearchEvent, record.get());
  }

  ComPtr<ILWRichStatic> text_;
  std::u16string words_;
  CControlEventSink<CQcPrompt> events_{this};
};
SKRIB_OBJECT_ENTRY(CQcPrompt);
