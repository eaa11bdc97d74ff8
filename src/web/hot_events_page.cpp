// The hot-events page of the microblog tab: a web page of the service whose script
// acts on messages, pictures, videos, live events and accounts through the script
// message service, and shows a user's head tip. Two forms of it: the one the tab
// opens, and a first form made by its class id alone.

#include "web/api/hot_events_page.h"

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/lw/api/event_sinks.h"
#include "web/ex_web_page.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|HotEventsPageEx";
constexpr char16_t kFirstTag[] = u"Skrib|HotEvents";
// Refreshes closer together than this reload nothing.
constexpr DWORD kRefreshGapSeconds = 10;
constexpr DWORD kInitialLoadTime = 10;
// The first form's reports: its page finished loading; it was loaded again.
constexpr char16_t kLoadedReport[] = u"0x8002368";
constexpr char16_t kReloadReport[] = u"0x8002369";

constexpr webpage::ExPageKind kHotEventsPage{
    .layout = u"\\Skrib\\HotEventsPageEx.xml|HotEventsPageCtrl",
    .webkit_name = u"SkribHotEventsMainWebkitCtrl",
    .address_key = u"SkribHotEventUrl",
    .call_tag = kTag,
    .account_tag = kTag,
    .names = webpage::kSharedNames,
    .name_count = webpage::kSharedNameCount,
    .no_parent = E_FAIL,
    .served_offline = false,
    .reports = true,
    .logs_arguments = true,
};

// The first form: its own layout, control and log tag; the arguments come in script
// order, every call checks its count and a name outside the page's is not served.
constexpr webpage::ExPageKind FirstForm(webpage::ExPageKind kind) {
  kind.layout = u"\\Skrib\\HotEventsPage.xml|HotEventsPageCtrl";
  kind.webkit_name = u"SkribHotEventsMainWebKitCtrl";
  kind.call_tag = kFirstTag;
  kind.account_tag = kFirstTag;
  kind.args_in_order = true;
  kind.strict_counts = true;
  kind.unknown_name = E_NOTIMPL;
  kind.report_before_call = true;
  kind.logs_account_request = true;
  return kind;
}
constexpr webpage::ExPageKind kFirstHotEventsPage = FirstForm(kHotEventsPage);

// What both forms do on a refresh: load again, at most once in ten seconds.
template <class Own>
class CHotEventsPage : public webpage::CSkribExWebPage<Own> {
 public:
  explicit CHotEventsPage(const webpage::ExPageKind& kind) : webpage::CSkribExWebPage<Own>(kind) {}

  HRESULT RefreshHotEventsPage(DWORD) override {
    const auto now = static_cast<DWORD>(GetRegulatedTime());
    if (now - last_load_ < kRefreshGapSeconds) {
      SKLOG(this->kLogLevel, this->kind().call_tag, u"refreshed %lu s after the last load: nothing to do",
            static_cast<unsigned long>(now - last_load_));
      return S_OK;
    }
    last_load_ = now;
    Reload();
    return S_OK;
  }

 protected:
  ~CHotEventsPage() override = default;
  virtual void Reload() { this->Navigate(); }

 private:
  DWORD last_load_ = kInitialLoadTime;
};

}  // namespace

class CSkribHotEventsPageCtrlEx final : public CHotEventsPage<ISkribHotEventsPageCtrlEx> {
 public:
  static constexpr CLSID kClsid = "F3B25DBE-A7EA-4709-B4B1-65EE77430AB8"_guid;

  CSkribHotEventsPageCtrlEx() : CHotEventsPage(kHotEventsPage) {}

 protected:
  ~CSkribHotEventsPageCtrlEx() override = default;
};

class CSkribHotEventsPageCtrl final : public CHotEventsPage<ISkribHotEventsPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribHotEventsPageCtrl;

  CSkribHotEventsPageCtrl() : CHotEventsPage(kFirstHotEventsPage) {}

 protected:
  ~CSkribHotEventsPageCtrl() override = default;

  void Reload() override {
    FireReport(kReloadReport);
    Navigate();
  }

 private:
  void OnWebKitReady() override {
    events_.Connect(webkit(), lw::webkit::kEvtLoadFinished, &CSkribHotEventsPageCtrl::OnHotEventsWebKitNotify);
    events_.Connect(webkit(), lw::webkit::kEvtPageLost, &CSkribHotEventsPageCtrl::ReloadHotEventsPage);
  }
  void OnDestroy() override { events_.DisconnectAll(); }
  // The address as loaded, but for the signed key.
  void OnNavigated(const CFmtString& props) override {
    CFmtString shown = props;
    shown.PropertyStr(u"KEY", u"");
    SKLOG(kLogLevel, kFirstTag, u"HotEventsUrl:%s", webbridge::BundleAddress(kind().address_key, &shown).c_str());
  }

  void OnHotEventsWebKitNotify(IMVData*) { FireReport(kLoadedReport); }
  // The control lost its page: loaded again, which is no refresh.
  void ReloadHotEventsPage(IMVData*) { Reload(); }

  CControlEventSink<CSkribHotEventsPageCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribHotEventsPageCtrlEx);
SKRIB_OBJECT_ALIAS(CSkribHotEventsPageCtrlEx, ISkribHotEventsPageCtrlEx::kIid);
SKRIB_OBJECT_ENTRY(CSkribHotEventsPageCtrl);
