// The hot-events page of the microblog tab: a web page of the service whose script
// acts on messages, pictures, videos, live events and accounts through the script
// message service, and shows a user's head tip.

#include "web/api/hot_events_page.h"

#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "web/ex_web_page.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|HotEventsPageEx";
// Refreshes closer together than this reload nothing.
constexpr DWORD kRefreshGapSeconds = 10;
constexpr DWORD kInitialLoadTime = 10;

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

}  // namespace

class CSkribHotEventsPageCtrlEx final : public webpage::CSkribExWebPage<ISkribHotEventsPageCtrlEx> {
 public:
  static constexpr CLSID kClsid = "F3B25DBE-A7EA-4709-B4B1-65EE77430AB8"_guid;

  CSkribHotEventsPageCtrlEx() : CSkribExWebPage(kHotEventsPage) {}

  HRESULT RefreshHotEventsPage(DWORD) override {
    const auto now = static_cast<DWORD>(GetRegulatedTime());
    if (now - last_load_ < kRefreshGapSeconds) {
      SKLOG(kLogLevel, kTag, u"refreshed %lu s after the last load: nothing to do",
            static_cast<unsigned long>(now - last_load_));
      return S_OK;
    }
    last_load_ = now;
    Navigate();
    return S_OK;
  }

 protected:
  ~CSkribHotEventsPageCtrlEx() override = default;

 private:
  DWORD last_load_ = kInitialLoadTime;
};

SKRIB_OBJECT_ALIAS(CSkribHotEventsPageCtrlEx, ISkribHotEventsPageCtrlEx::kIid);
