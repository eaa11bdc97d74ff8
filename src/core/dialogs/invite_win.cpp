#include "ui/profile/api/invite_win.h"
#include "core/api/core.h"
#include "core/dialogs/api/host_dialogs.h"
#include "platform/lw/api/frame.h"
#include "platform/taskline/dead_queue.h"

namespace {

constexpr DWORD kOrdinaryPicker = 0;
constexpr DWORD kOpenFillsSlot = 0;
constexpr DWORD kCleanupPriority = 102;

// The one invitation window that this opener made, while it is open.
InviteWinSlot& Slot() {
  static InviteWinSlot slot;
  return slot;
}

}  // namespace

namespace SKCommon::API {

void ShowInviteWin(ILWFrame* parent, SkribSelectBuddyWin::SkribSelectBuddyWinType type, IMVData* data) {
  if (static_cast<DWORD>(type) != kOrdinaryPicker) return;
  InviteWinSlot& slot = Slot();
  if (slot.window) {
    slot.window->Show(kShowRestore);
    return;
  }
  ComPtr<ISkribInviteWin> window = Util::Core::CreateObject<ISkribInviteWin>();
  if (!window) return;
  window->SetHolder(&slot);
  window->Open(parent, kOpenFillsSlot, data);
  // The slot lets go of the window when the plug-in stops, whatever became of it.
  if (slot.window)
    Util::Misc::AddToDeadQueue(
        [] {
          Slot().window.Reset();
          Slot().second.Reset();
        },
        kCleanupPriority);
}

}  // namespace SKCommon::API
