#pragma once
// What a page does with new data when it is opened again while it exists. Each page
// brings its own step, beside its class, and the page manager runs the steps of the
// page's type in the order of the table in the page manager's update:
//
//   SKRIB_PAGE_UPDATE_STEP(private_msg_refresh, ESKPAGE_PRIVATEMSG, PageUpdateWhen::kAlways,
//                          [](ILWElement* page, const PageUpdate& update) {
//                            if (update.add && update.init && update.init->Value(kRefresh))
//                              QueryAs<ISkribPrivateMsgPage>(page)->Refresh();
//                          });
//
// UI thread only.

#include <functional>

#include "core/api/page_type.h"
#include "platform/com/types.h"

struct IMVData;
struct ILWElement;

/// When a step runs: for the page whether it is the current one or not, or only
/// for a page that is not the current one.
enum class PageUpdateWhen { kAlways, kNotCurrent };

/// The new data of an update.
struct PageUpdate {
  IMVData* init = nullptr;  // may be null
  BOOL add = FALSE;
};

using PageUpdateFn = std::function<void(ILWElement* page, const PageUpdate& update)>;

namespace ui {

/// One page type's step, registered for as long as the object lives.
class PageUpdateStep {
 public:
  PageUpdateStep(ESKPAGE_TYPE type, PageUpdateWhen when, PageUpdateFn run);
  ~PageUpdateStep();
  PageUpdateStep(const PageUpdateStep&) = delete;
  PageUpdateStep& operator=(const PageUpdateStep&) = delete;
};

/// Runs the steps of `type` registered for `when`, in the order of registration.
void RunPageUpdateSteps(ESKPAGE_TYPE type, PageUpdateWhen when, ILWElement* page, const PageUpdate& update);

}  // namespace ui

#define SKRIB_PAGE_UPDATE_STEP(NAME, TYPE, WHEN, FN) \
  static const ::ui::PageUpdateStep skrib_page_update_##NAME(TYPE, WHEN, FN)
