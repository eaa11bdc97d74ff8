// The square's web page: the service's square in a web-kit control over the
// square's search box.

#include "web/api/square_page.h"

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/search_box.h"
#include "ui/search/api/box_search.h"
#include "ui/search/api/smart_list_new_mgr.h"
#include "web/ex_web_page.h"

namespace {

constexpr ESKPAGE_TYPE ESKPAGE_INTEREST_PERSON{28};
constexpr BOOL kAddPage = TRUE;

const char16_t* const kNames[] = {u"BroadCast",   u"ReBroad",       u"Comment",     u"OpenImage",    u"OpenVideo",
                                  u"OpenLive",    u"OpenGuess",     u"OpenMsgPage", u"GetIMVersion", u"GetUserInfo",
                                  u"ShowHeadTip", u"OpenGuestPage", u"OpenTopic",   u"OpenInterest", u"LogDev"};
constexpr DWORD kOpenInterest = webpage::kSharedNameCount, kLogDev = webpage::kSharedNameCount + 1;
static_assert(sizeof(kNames) / sizeof(kNames[0]) == kLogDev + 1);

constexpr webpage::ExPageKind kSquarePage{
    .layout = u"\\Skrib\\SkribSquarePageEx.xml|SquarePageCtrlEx",
    .webkit_name = u"SkribSquareWebkitCtrl",
    .address_key = u"SkribSquareWebkitUrl",
    .call_tag = u"Skrib|SquareEx",
    .account_tag = u"Skrib|SquarePageCtrlEx",
    .names = kNames,
    .name_count = kLogDev + 1,
    .no_parent = E_INVALIDARG,
    .served_offline = true,
    .reports = false,
    .logs_arguments = false,
};

}  // namespace

class SquarePageCtrlEx final : public webpage::CSkribExWebPage<ISquarePageCtrlEx> {
 public:
  static constexpr CLSID kClsid = "556F7E39-A707-4287-9EDE-6853BFD4EBBF"_guid;

  SquarePageCtrlEx() : CSkribExWebPage(kSquarePage) {}

 protected:
  ~SquarePageCtrlEx() override = default;

  void OnLayoutLoaded() override { InitSquareSearchPanel(); }

  void OnDestroy() override {
    events_.DisconnectAll();
    search_.Reset();
    if (drop_) drop_->Destroy();
    drop_.Reset();
  }

  HRESULT RunOwn(DWORD index, const webbridge::ScriptArgs& args, VARIANT*) override {
    if (index == kOpenInterest) {
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      if (record)
        Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_INTEREST_PERSON, Skrib::PageCreator::GetDefaultPageKey(),
             kAddPage, record.get());
      return S_OK;
    }
    if (index == kLogDev) {
      if (!CountOk(index, 2, args)) return E_FAIL;
      std::u16string text, tag;
      if (!args.Text(0, &text) || !args.Text(1, &tag)) return S_OK;
      SKLOG(kLogLevel, tag.c_str(), u"%s", text.c_str());
    }
    return S_OK;
  }

 private:
  // The search box below the page, with its drop-down, while searching is offered.
  void InitSquareSearchPanel() {
    if (!IsBoxSearchOffered()) return;
    ComPtr<ILWFrame> panel;
    if (!lw::FindChildAs(SelfFrame(), u"SearchPanelContainer", &panel) ||
        !lw::FindChildAs(SelfFrame(), u"SkribSearchCtrl", &search_))
      return;
    panel->SetHidden(FALSE);
    search_->SetPromptText(BuildSearchPrompt());
    events_.Connect(search_.get(), kSearchBoxSearch, &SquarePageCtrlEx::SquareSearchSubmit);
    auto drop = Util::Core::CreateObject<ISkribSmartListNewMgr>();
    if (drop && SUCCEEDED(drop->OnCreate(nullptr, nullptr)) && SUCCEEDED(drop->Attach(search_.get()))) drop_ = drop;
  }

  void SquareSearchSubmit(IMVData* choice) {
    BOOL visible = FALSE;
    IsVisible(&visible);
    if (!visible || !search_) return;
    SubmitBoxSearch(search_.get(), choice, BoxSearchReports::kNone);
  }

  ComPtr<ILWSearchBox> search_;
  ComPtr<ISkribSmartListNewMgr> drop_;
  CControlEventSink<SquarePageCtrlEx> events_{this};
};

SKRIB_OBJECT_ENTRY(SquarePageCtrlEx);
SKRIB_OBJECT_ALIAS(SquarePageCtrlEx, ISquarePageCtrlEx::kIid);
