/*
 * Works through the conditions for the tip in order: the run's latch and the count of showings,
 * then the page and the tab, then whether the caller wants it shown now. handled_ ends the offers
 * for this run and is set by a showing or by a page or tab that does not qualify. The count lives
 * in a setting, and kManualUpdateTipsVisible tells other code that the tip is up.
 */
#include "ui/shell/manual_update_tip_holder.h"

#include "core/api/core.h"
#include "core/api/settings.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr DWORD kMostShowings = 3;
constexpr char16_t kExperienceSetting[] = u"dwManualUpdateExperience";
constexpr ESKPAGE_TYPE kHallAreaPage{11};

}  // namespace

CManualUpdateTipHolder::~CManualUpdateTipHolder() {
  if (tip_) tip_->CloseWindow(FALSE);
}

BOOL CManualUpdateTipHolder::IsManualUpdateExperienceLow() const {
  if (handled_) return FALSE;
  // After two showings the setting is 2 and the tip may come once more; at 3 it may not.
  return SKCommon::API::GetSettingDWord(kExperienceSetting, 0) < kMostShowings ? TRUE : FALSE;
}

BOOL CManualUpdateTipHolder::CanShowManualUpdateTips() {
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  if (!pages) return FALSE;
  SkribPageKey current;
  pages->GetCurPageKey(&current);
  const bool refreshable = current.type == ESKPAGE_HOME || current.type == ESKPAGE_ATME ||
                           current.type == kHallAreaPage || current.type == ESKPAGE_MSGHALL_HOTMSG;
  return refreshable && SKCommon::API::GetTempBool(u"bZimoMainFrameVisible", FALSE) &&
                 SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE)
             ? TRUE
             : FALSE;
}

BOOL CManualUpdateTipHolder::ShowManualUpdateTips(BOOL show, int x, int y) {
  if (!IsManualUpdateExperienceLow()) return TRUE;
  if (!CanShowManualUpdateTips()) {
    handled_ = true;  // not offered again in this run
    return TRUE;
  }
  // A call with show FALSE only asks: FALSE means the tip could still be offered, and nothing is
  // counted.
  if (!show) return FALSE;
  const DWORD seen = SKCommon::API::GetSettingDWord(kExperienceSetting, 0);
  if (seen < kMostShowings) SKCommon::API::SetSettingDWord(kExperienceSetting, seen + 1);
  if (!tip_) {
    ComPtr<ISkribManualUpdateTips> made;
    if (!CreateObjectByIid(ISkribManualUpdateTips::kIid, ISkribManualUpdateTips::kIid, made.PutVoid()) || !made ||
        FAILED(made->OnCreate(nullptr, nullptr))) {
      return FALSE;
    }
    tip_ = made;
  }
  SKCommon::API::SetTempBool(kManualUpdateTipsVisible, TRUE);
  tip_->ShowAt(x, y);
  handled_ = true;
  return TRUE;
}

void CManualUpdateTipHolder::HideManualUpdateTips(BOOL close) {
  // handled_ can be set without a tip having been made, so both are tested.
  if (!handled_ || !tip_) return;
  if (close) {
    tip_->CloseWindow(FALSE);
  } else {
    tip_->HideAnimated(0, 0);
  }
  SKCommon::API::SetTempBool(kManualUpdateTipsVisible, FALSE);
}
