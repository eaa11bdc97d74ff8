#include "ui/shell/api/page_update.h"

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/lw/api/element.h"

namespace ui {

namespace {

struct Step {
  const PageUpdateStep* owner;
  ESKPAGE_TYPE type;
  PageUpdateWhen when;
  PageUpdateFn run;
};

std::vector<Step>& Steps() {
  static std::vector<Step> steps;
  return steps;
}

}  // namespace

PageUpdateStep::PageUpdateStep(ESKPAGE_TYPE type, PageUpdateWhen when, PageUpdateFn run) {
  Steps().push_back({this, type, when, std::move(run)});
}

PageUpdateStep::~PageUpdateStep() {
  std::erase_if(Steps(), [this](const Step& s) { return s.owner == this; });
}

void RunPageUpdateSteps(ESKPAGE_TYPE type, PageUpdateWhen when, ILWElement* page, const PageUpdate& update) {
  // A step may close the page or register another step; it works on what was there at the start.
  ComPtr<ILWElement> hold(page);
  const std::vector<Step> steps = Steps();
  for (const Step& s : steps) {
    if (s.type == type && s.when == when && s.run) s.run(page, update);
  }
}

}  // namespace ui
