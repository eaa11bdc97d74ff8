// The search bar of a user's page: the page's message search in a row of its own,
// and the search again with the words of a chosen correction.

#include <string>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "ui/base/api/item_data.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/page_msg_search_ctrl.h"
#include "ui/guest/api/guest_page.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\GuestPage.xml|GuestSearchBar";
constexpr char16_t kAllKind[] = u"AllMsg";
inline constexpr Key<std::u16string> kWords{u"strSearchWords"};
inline constexpr Key<std::u16string> kKind{u"strSearchType"};

}  // namespace

// Wraps the shared message search control in a panel of its own. Searches the user makes there
// pass through OnSearch, which notes their kind and raises kGuestSearchEvent; a correction comes
// in through SearchCorrected, which raises the same event with the noted kind.
class CGuestSearchBar final : public CSkribItemCtrlImpl<ISkribGuestSearchBar, lw::FwdCalcSize, ISkribSearchCorrection> {
 public:
  static constexpr CLSID kClsid = ISkribGuestSearchBar::kIid;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_INVALIDARG;
    // Made before the layout, so a failure here returns with nothing loaded.
    ComPtr<ISimpleItemData> order;
    if (FAILED(CreateSimpleItemData(order.Put())) || !order) return E_FAIL;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ComPtr<ILWPanel> panel;
    if (!lw::FindChildAs(SelfFrame(), u"SearchBarPanel", &panel)) return E_FAIL;
    // Open at once: on a user's page the search is one of the page's own parts.
    ComPtr<IMVData> bar_init = Util::Data::CreateMVData();
    for (const char16_t* key : {u"dwUin", u"dwPageType"}) Util::Data::CopyMVDataField(bar_init.get(), key, init, key);
    bar_init->SetAs(u"bExpand", BOOL{TRUE});
    ComPtr<ISkribPageMsgSearchCtrl> search;
    if (FAILED(CreateObjectByIid(CLSID_PageMsgSearchCtrl, ISkribPageMsgSearchCtrl::kIid, search.PutVoid())) ||
        !search || FAILED(search->OnCreate(panel.As<ILWElement>().get(), bar_init.get()))) {
      return E_FAIL;
    }
    const CMVStringW hint = LoadPluginString(u"Skrib_Search_FindMsgOfGuest");
    search->SetSearch(u"", hint.c_str(), kAllKind);
    events_.Connect(search.get(), kPageMsgSearchEvent, &CGuestSearchBar::OnSearch);
    // Stored only once it is created, given its hint and connected, so the other methods find
    // either no control or a finished one.
    search_ = search;
    order->SetSortValue(kGuestSearchBarSortKey);
    return SetItemData(order.get());
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    search_.Reset();
    return Base::Destroy();
  }

  // The bar has no size of its own: it answers with that of the search control, and with E_FAIL
  // before OnCreate stored one or after Destroy.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    auto measure = QueryAs<ILWCalcSize>(search_.get());
    return measure ? measure->CalcSize(width, height, out) : E_FAIL;
  }

  // Only the words are read from the record. With the words "music" and no search made before, the
  // event carries strSearchWords "music" and strSearchType "AllMsg". Missing or empty words are
  // refused before anything changes.
  HRESULT SearchCorrected(DWORD, IMVData* record) override {
    std::u16string words;
    if (!record || !record->Get(kWords, &words) || words.empty()) return E_INVALIDARG;
    if (search_) search_->SetSearchWords(words.c_str());
    ComPtr<IMVData> search = Util::Data::CreateMVData();
    search->Set(kWords, words);
    search->Set(kKind, kind_);
    if (search_)
      search_->SetSearch(words.c_str(), LoadPluginString(u"Skrib_Search_FindMsgOfGuest").c_str(), kind_.c_str());
    // Raised from here and not through OnSearch, so kind_ stays as it was for the next correction.
    return RaiseEvent(kGuestSearchEvent, search.get());
  }

 private:
  void OnSearch(IMVData* record) {
    // A record without a kind sets kind_ back to kAllKind instead of keeping the last one; a null
    // record leaves kind_ alone but is still passed on.
    if (record) kind_ = record->Value(kKind, std::u16string(kAllKind));
    RaiseEvent(kGuestSearchEvent, record);
  }

  ComPtr<ISkribPageMsgSearchCtrl> search_;
  std::u16string kind_ = kAllKind;
  CControlEventSink<CGuestSearchBar> events_{this};
};
SKRIB_OBJECT_ENTRY(CGuestSearchBar);
