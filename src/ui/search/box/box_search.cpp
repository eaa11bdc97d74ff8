// The search a page's own box starts.

#include "ui/search/api/box_search.h"

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_request.h"
#include "platform/lw/api/wrapper.h"
#include "ui/search/api/smart_items.h"

namespace {

// Shows a page's search box when the user's permissions allow it and opens the result page for
// what is entered there. Attach finds the box, sets its prompt, listens for searches and adds the
// drop-down; a search then runs through OnSearch to SubmitBoxSearch, which builds the request. The
// permissions decide three things that have to agree: whether the box is offered, which kinds its
// prompt names and which type a search gets by default.
constexpr char16_t kEmptyReport[] = u"9E42E3C4-53E6-49b4-9FE3-F36641985590";
constexpr char16_t kOpenedReport[] = u"646F2098-9FB3-453B-9D8F-A89ABC0FF311";
constexpr SearchEntrance kFromDropDown{u"txt.client_smart.b", 357};

// Cuts blanks at the ends only: "  ab c " gives a = 2 and b = 6, hence "ab c". For text of blanks
// alone, a meets b and the result is empty.
std::u16string Trim(std::u16string_view s) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; };
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// The first permitted type in this order is used: with only topics and tags allowed, it is kTopic.
// With none allowed it still returns kBroadcast.
ESearchType DefaultType() {
  if (SKPermission::API::IsEnableFullContextSearch()) return ESearchType::kBroadcast;
  if (SKPermission::API::IsEnableUserSearch()) return ESearchType::kPeople;
  if (SKPermission::API::IsEnableTopicSearch()) return ESearchType::kTopic;
  if (SKPermission::API::IsEnableTagSearch()) return ESearchType::kTag;
  return ESearchType::kBroadcast;
}

}  // namespace

bool IsBoxSearchOffered() {
  return SKPermission::API::IsEnableSearch() &&
         (SKPermission::API::IsEnableFullContextSearch() || SKPermission::API::IsEnableUserSearch() ||
          SKPermission::API::IsEnableTagSearch() || SKPermission::API::IsEnableTopicSearch());
}

std::u16string BuildSearchPrompt() {
  const bool full = SKPermission::API::IsEnableFullContextSearch(), user = SKPermission::API::IsEnableUserSearch(),
             topic = SKPermission::API::IsEnableTopicSearch(), tag = SKPermission::API::IsEnableTagSearch();
  if (!full && !user && !topic && !tag) return {};
  std::u16string kinds;
  // Puts the slash before every part but the first, so leaving a kind out never leaves a stray
  // one. With only users and tags allowed, the prefix is followed by name/account/tag.
  auto add = [&](bool on, const char16_t* id) {
    if (!on) return;
    if (!kinds.empty()) kinds += u"/";
    kinds += LoadPluginString(id);
  };
  add(full, u"Skrib_Search_ByFullContext_Prompt");
  add(user, u"Skrib_Search_ByName_Prompt");
  add(user, u"Skrib_Search_ByAccount_Prompt");
  add(topic, u"Skrib_Search_ByTopic_Prompt");
  add(tag, u"Skrib_Search_ByTag_Prompt");
  return LoadPluginString(u"Skrib_Search_PrexSearch") + kinds;
}

void SubmitBoxSearch(ILWSearchBox* box, IMVData* choice, BoxSearchReports reports) {
  if (!box) return;
  const bool report = reports == BoxSearchReports::kSent;
  std::u16string raw;
  box->GetText(&raw);
  const std::u16string text = Trim(raw);
  // Empty text is reported but does not end the search; only a missing request does.
  if (text.empty() && report) FireReport(kEmptyReport);
  ComPtr<IMVData> request = MakeSearchRequest(text, DefaultType());
  if (!request) return;
  if (choice) {
    SetSearchEntrance(request.get(), kFromDropDown);
    INT type = 0;
    // A choice without a type, or with type 0, keeps the default type set above.
    if (choice->Get(SmartItemKey::kSearchType, &type) && type != 0) request->Set(SearchRequestKey::kType, type);
  } else {
    SetSearchEntrance(request.get(), kEntranceHomeBox);
  }
  SKPage::API::OpenSearchResultPage(request.get());
  if (report) FireReport(kOpenedReport);
}

bool CPageSearchBox::Attach(ILWFrame* page) {
  // Drops an earlier page first, so Attach may be called again without connecting the events
  // twice.
  Detach();
  if (!page || !IsBoxSearchOffered()) return false;
  ComPtr<ILWFrame> container;
  if (!lw::FindChildAs(page, u"SearchPanelContainer", &container) || !lw::FindChildAs(page, u"SkribSearchCtrl", &box_))
    return false;
  page_ = page;
  container->SetHidden(FALSE);
  box_->SetPromptText(BuildSearchPrompt());
  events_.Connect(box_.get(), kSearchBoxSearch, &CPageSearchBox::OnSearch);
  auto drop = Util::Core::CreateObject<ISkribSmartListNewMgr>();
  // The drop-down is optional: if any step fails, drop_ stays null and the box still searches, so
  // Attach returns true all the same.
  if (drop && SUCCEEDED(drop->OnCreate(nullptr, nullptr)) && SUCCEEDED(drop->Attach(box_.get()))) drop_ = drop;
  return true;
}

void CPageSearchBox::Detach() {
  // Disconnected first, so that closing the drop-down cannot start another search through
  // OnSearch.
  events_.DisconnectAll();
  if (drop_) drop_->CloseWindow(FALSE);
  drop_.Reset();
  box_.Reset();
  page_ = nullptr;
}

// A search asked for in the box, or chosen in its drop-down ("enumSearchType").
void CPageSearchBox::OnSearch(IMVData* choice) {
  // Starts as FALSE, so without a page, or on one that is hidden, nothing is searched.
  BOOL visible = FALSE;
  if (page_) page_->IsVisible(&visible);
  if (visible && box_) SubmitBoxSearch(box_.get(), choice, BoxSearchReports::kSent);
}
