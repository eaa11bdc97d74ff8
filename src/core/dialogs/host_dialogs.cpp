/*
 * Shows two host dialogs through objects that the core creates. When none can be made, the
 * invitation outcome is dropped silently, and the abuse report counts as not confirmed without any
 * event being fired.
 */
#include "core/dialogs/api/host_dialogs.h"

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "platform/services/host_dialogs.h"

namespace {

constexpr DWORD kReserved = 1;
constexpr char16_t kConfirmedReport[] = u"EA97B586-B156-4DF2-A713-8C61FD6F42B1";
constexpr char16_t kDeclinedReport[] = u"FC74F17A-976D-4144-AAE1-2478FA190241";

}  // namespace

namespace Util::Skrib {

void ShowInviteResDlg(ILWFrame* owner, BYTE result, SkribSelectBuddyWin::SkribSelectBuddyWinType type) {
  // All three conditions must hold to stay silent, so a non-zero result is shown even when the
  // flag is set.
  if (result == 0 && type == 0 && SKCommon::API::GetSettingBool(u"cInviteResultTipFlag", 0)) return;
  if (auto dialog = Util::Core::CreateObject<IInviteResultDialog>()) {
    dialog->ShowInviteResult(owner, kReserved, result, type);
  }
}

}  // namespace Util::Skrib

int ShowImpeachDialog(ILWFrame* owner, DWORD option) {
  auto dialog = Util::Core::CreateObject<IImpeachDialog>();
  if (!dialog) return 0;
  // The owner and option must be in place before the dialog runs, as RunImpeachDialog takes
  // neither.
  dialog->InitImpeachDialog(owner, kReserved, option);
  if (dialog->RunImpeachDialog()) {
    FireReport(kConfirmedReport);
    return 1;
  }
  FireReport(kDeclinedReport);
  return 0;
}
