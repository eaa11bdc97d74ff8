#include "ui/shell/tip_table.h"

#include "core/api/events.h"
#include "platform/com/guid.h"
#include "platform/corekit/mv_data.h"
#include "ui/shell/tip_keys.h"

namespace shell {

CTipTable::CTipTable() = default;
CTipTable::~CTipTable() { events_.DisconnectAll(); }

ComPtr<ISkribTipControl> CTipTable::GetOrCreateTip(ILWElement* parent, const char16_t* type) {
  const std::u16string key = type ? std::u16string(type) : com::GuidToString(com::NewGuid());
  ComPtr<ISkribTipControl> tip;
  if (auto found = tips_.find(key); found != tips_.end()) {
    tip = found->second;
  } else {
    tip = MakeTipControl();
    if (!tip || FAILED(tip->OnCreate(parent, nullptr))) return nullptr;
    tips_[key] = tip;
    events_.Connect(tip.get(), kTipClosedEvent, &CTipTable::OnTipClosed);
  }
  QueryAs<ILWFrame>(tip.get())->SetOrderValue(kTipOrder);
  return tip;
}

void CTipTable::CloseTipByType(std::u16string_view type) {
  if (auto found = tips_.find(std::u16string(type)); found != tips_.end()) found->second->HideTip();
}

void CTipTable::OnTipClosed(IMVData* record) {
  if (!record) return;
  ComPtr<ISkribTipControl> closed = record->GetObject<ISkribTipControl>(kTipCtrlKey);
  bool by_click = false, by_link = false;
  record->GetAs(kClickCloseKey, &by_click);
  record->GetAs(kClickLinkKey, &by_link);
  for (auto it = tips_.begin(); it != tips_.end(); ++it) {
    if (it->second.get() != closed.get()) continue;
    const CMVBSTR type(it->first);
    const BOOL more = tips_.size() >= 2 ? TRUE : FALSE;
    ComPtr<ISkribTipControl> keep = it->second;
    if (by_link) Fire(&ISkribTipStateEvt::OnClickLink, type.get());
    Fire(&ISkribTipStateEvt::OnClose, type.get(), BOOL{by_click ? TRUE : FALSE}, more);
    tips_.erase(std::u16string(type.View()));
    return;
  }
}

}  // namespace shell
