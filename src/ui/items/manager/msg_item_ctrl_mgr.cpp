/*
 * Keeps one row control per message id, fills it from message records and returns it to a pool
 * when its message leaves. Records come in through Load, which compares them with the rows already
 * there, measures the new ones and trims the oldest past the limit. Scroll and resize events lead
 * to a pass that builds rows near the view at once and posts the release of far ones. Store and
 * user events reach the rows through the id map, mostly inside one held layout. A host has to be
 * set before the first load, because the view is only hooked up from there.
 */
#include "ui/items/manager/msg_item_ctrl_mgr.h"

#include <algorithm>
#include <cstdlib>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "platform/lw/api/listeners.h"
#include "platform/services/msg_data_fetch.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/gaps/row_helpers.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/items/row/msg_item_ctrl.h"
#include "ui/shell/api/frames.h"
#include "ui/shell/api/page_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";
constexpr Key<INT> kPageType{u"PAGE_TYPE"};
constexpr char16_t kGapAddedReport[] = u"161BE4ED-1FE5-4057-8694-E636FE814B11";
// The largest DWORD is the start value of the search for the oldest time, so a smaller time
// replaces it. If it is still there after a load, no row was made.
constexpr DWORD kNoTime = 0xFFFFFFFF;
// In view heights: rows farther than the second from what the view shows let go of their elements, rows within
// the first build them again, so that a row is whole before it scrolls in.
constexpr LONG kBuildReach = 1;
constexpr LONG kKeepReach = 3;

}  // namespace

CMsgItemCtrlMgr::CMsgItemCtrlMgr() : page_(Util::Data::CreateMVData()) {
  favors_ = Listen<ISkribFavorMsgEvt>(this);
  users_ = Listen<ISkribUserInfoEvt>(this);
  msgs_ = Listen<ISkribMsgMgrEvt>(this);
}

// The posted task and the view events go first, since both call back into this object. The rows
// then drop their data, as other holders may keep the controls alive longer than the manager.
CMsgItemCtrlMgr::~CMsgItemCtrlMgr() {
  tasks_.Reset();
  view_events_.DisconnectAll();
  for (auto& [id, item] : items_) item->DetachItemData(nullptr);
}

DWORD CMsgItemCtrlMgr::TimeOf(ISkribMsgItemCtrl* item) { return ItemSortKey(item); }

// Zero stands for no id: a null item and a row without data both give it.
UINT64 CMsgItemCtrlMgr::IdOf(ISkribMsgItemCtrl* item) {
  ComPtr<ISkribMsgItemData> data;
  UINT64 id = 0;
  if (item && SUCCEEDED(item->GetMsgItemData(data.Put())) && data) data->GetMsgId(&id);
  return id;
}

// Everything tied to the former host is dropped before the new one is stored. The posted flag has
// to fall together with the erased task, or KeepNearRows would take a release as pending and post
// no other. The new view is hooked up by the next Load.
HRESULT CMsgItemCtrlMgr::SetItemHost(ISkribItemMgrSite* host) {
  tasks_.ErasePosted();
  release_posted_ = false;
  looked_ = false;
  view_events_.DisconnectAll();
  view_.Reset();
  host_ = host;
  return S_OK;
}

// Does nothing once a view is held, so each Load may call it. The view is stored only after the
// steps that can fail, so a page that has no view yet is tried again at the next load.
void CMsgItemCtrlMgr::WatchView() {
  if (view_ || !host_) return;
  ComPtr<ILWScrollView> view;
  ComPtr<ILWPanel> list;
  ComPtr<IUnknown> outer, list_outer;
  if (FAILED(host_->GetScrollView(view.Put())) || !view || FAILED(view->GetOuter(outer.Put())) || !outer ||
      FAILED(view_events_.Attach(view.get())))
    return;
  view_ = view;
  // A page that wraps its view, as the timelines do, sends the view's moves as its own: the events come from the
  // outermost object.
  view_events_.Connect(outer.get(), FrameEvent::kPositionChanged, &CMsgItemCtrlMgr::OnViewChanged);
  view_events_.Connect(outer.get(), FrameEvent::kSizeChanged, &CMsgItemCtrlMgr::OnViewChanged);
  if (SUCCEEDED(host_->GetItemContainer(list.Put())) && list && SUCCEEDED(list->GetOuter(list_outer.Put())) &&
      list_outer)
    view_events_.Connect(list_outer.get(), FrameEvent::kSizeChanged, &CMsgItemCtrlMgr::OnListResized);
}

LRESULT CMsgItemCtrlMgr::OnListResized(LWEvent* event, BOOL* handled) {
  if (event) list_width_ = event->x;
  return OnViewChanged(event, handled);
}

// A list that is not laid out has no width worth reading, so the last known one is given; it is 0
// until a layout or a resize event has supplied one.
LONG CMsgItemCtrlMgr::ListWidth(ILWPanel* list) {
  if (list && lw::IsLaidOut(list)) {
    SIZE size{};
    list->GetSize(&size);
    list_width_ = size.cx;
  }
  return list_width_;
}

LRESULT CMsgItemCtrlMgr::OnViewChanged(LWEvent* event, BOOL*) {
  // Rows are built a view height ahead of what shows: a move of less than half a view since they were last looked
  // at brings none into view that is not whole, so a wheel step does not walk the whole list.
  if (event && event->id == FrameEvent::kPositionChanged && !MovedHalfAView()) return 0;
  KeepNearRows();
  return 0;
}

// Sorts the rows by their distance from the view. The result holds its own references, so a caller
// may change rows without walking the id map. It is empty while there is no view or the view has
// no height, and then nothing is built or released.
std::vector<std::pair<ComPtr<ISkribReleasableRow>, CMsgItemCtrlMgr::Reach>> CMsgItemCtrlMgr::RowReaches() {
  std::vector<std::pair<ComPtr<ISkribReleasableRow>, Reach>> out;
  RECT view{};
  SIZE shown{};
  if (!view_ || FAILED(view_->GetRect(&view)) || FAILED(view_->GetViewSize(&shown)) || shown.cy <= 0) return out;
  const LONG bottom = view.top + shown.cy;
  out.reserve(items_.size());
  for (auto& [id, item] : items_) {
    auto row = QueryAs<ISkribReleasableRow>(item.get());
    RECT r{};
    if (!row || FAILED(item->GetRect(&r))) continue;
    // The gap between the row and the nearer edge of the view, 0 where they overlap. With a view
    // 600 high, a row 500 away is near, one 1200 away is in the middle and one 1900 away is far.
    // Middle rows are left as they are, so a small scroll back and forth does not build and
    // release the same row again and again.
    const LONG distance = r.bottom < view.top ? view.top - r.bottom : r.top > bottom ? r.top - bottom : 0;
    out.emplace_back(row, distance <= kBuildReach * shown.cy ? Reach::kNear
                          : distance > kKeepReach * shown.cy ? Reach::kFar
                                                             : Reach::kMiddle);
  }
  return out;
}

// Answers true whenever the last look or the present position is unknown, so that doubt leads to a
// fresh look. With a view 600 high, a move of 299 gives 598 and is not enough, while 300 gives 600
// and is.
bool CMsgItemCtrlMgr::MovedHalfAView() {
  POINT at{};
  SIZE shown{};
  if (!looked_ || !view_ || FAILED(view_->GetScrollPos(&at)) || FAILED(view_->GetViewSize(&shown))) return true;
  return std::abs(at.y - looked_at_) * 2 >= shown.cy;
}

void CMsgItemCtrlMgr::KeepNearRows() {
  if (keeping_) return;
  keeping_ = true;
  POINT at{};
  // The position is noted before any row is built, as later moves are measured from it. Without a
  // view the flag stays false and the next event looks again.
  looked_ = view_ && SUCCEEDED(view_->GetScrollPos(&at));
  looked_at_ = at.y;
  bool far = false;
  const auto reaches = RowReaches();
  // A row built again takes its message's height now, which may have grown while it was let go: the rows are built
  // in one layout, which keeps the row at the top of the view in place.
  const bool builds = std::any_of(reaches.begin(), reaches.end(),
                                  [](const auto& r) { return r.second == Reach::kNear && r.first->Released(); });
  ComPtr<ILWPanel> list;
  if (builds && host_ && SUCCEEDED(host_->GetItemContainer(list.Put())) && list) {
    // This must come before BeginUpdate: afterwards the list would count as held because of this
    // very pass, and the top row would not be kept in place.
    if (!ListHeld()) KeepTopRowInPlace();
    list->BeginUpdate();
  }
  for (auto& [row, reach] : reaches) {
    if (reach == Reach::kNear) row->SetNearView(TRUE);
    if (reach == Reach::kFar && !row->Released()) far = true;
  }
  if (list) list->EndUpdate();
  keeping_ = false;
  // One posted task serves all far rows, so a second is not queued while one waits. The flag is
  // set only if the post succeeded; after a failure the next look tries again.
  if (far && !release_posted_ && SUCCEEDED(tasks_.Post(0))) release_posted_ = true;
}

// The distances are measured anew, because the view may have moved between the post and this call;
// a row that has come closer since then keeps its elements.
void CMsgItemCtrlMgr::ReleaseFarRows() {
  release_posted_ = false;
  for (auto& [row, reach] : RowReaches()) {
    if (reach == Reach::kFar) row->SetNearView(FALSE);
  }
}

HRESULT CMsgItemCtrlMgr::SetItemFactory(ISkribMsgItemFactory* factory) {
  factory_ = factory;
  return S_OK;
}

// Takes the row of an id out of use and keeps the control for a later message. The row leaves the
// map before its data is detached, so calls made meanwhile no longer find it, and the local
// reference keeps it alive. An id without a row leaves out_data untouched; otherwise the caller
// takes over the reference to the detached data.
void CMsgItemCtrlMgr::Unbind(UINT64 id, ISkribItemData** out_data, bool release) {
  auto it = items_.find(id);
  if (it == items_.end()) return;
  ComPtr<ISkribMsgItemCtrl> item = it->second;
  items_.erase(it);
  ComPtr<ISkribItemData> data;
  item->DetachItemData(data.Put());
  pool_.push_back(item);
  item->SetHidden(TRUE);
  // The message is given back through the data just detached, since the row no longer has it.
  // RemoveItem skips this and leaves the message reference taken in Load standing.
  if (release) {
    SKLOG(3, kLogTag, u"ID = [%I64u]: the message page has finished with it", id);
    if (auto msg = QueryAs<ISkribMsgItemData>(data.get())) msg->ReleaseMsg();
  }
  if (out_data) *out_data = data.Detach();
}

HRESULT CMsgItemCtrlMgr::RemoveItem(UINT64 id, ISkribItemData** out_data) {
  Unbind(id, out_data, false);
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::ReleaseItem(UINT64 id, ISkribItemData** out_data) {
  Unbind(id, out_data, true);
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::RemoveAllItems() {
  while (!items_.empty()) Unbind(items_.begin()->first, nullptr, false);
  // Single removals leave their sender entries behind, and OnUserInfoChanged passes over ids that
  // have no row. Only here is the whole index emptied.
  senders_.clear();
  return S_OK;
}

// The messages must be given back while the rows still hold their data. The removal that follows
// does not release, so no message is given back twice.
HRESULT CMsgItemCtrlMgr::ReleaseAllItems() {
  ReleaseAllMsgRefs();
  return RemoveAllItems();
}

HRESULT CMsgItemCtrlMgr::SetItemLimit(DWORD limit) {
  limit_ = limit;
  return S_OK;
}

// The limit itself counts as full: with a limit of 200, 199 rows leave room and 200 do not.
HRESULT CMsgItemCtrlMgr::CanAddItems(BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = items_.size() < limit_ ? TRUE : FALSE;
  return S_OK;
}

// A factory can decline a record with E_NOTIMPL, which leads to the plain row data just as having
// no factory does. Any other failure, or success without data, gives an empty result and the
// caller makes no row.
ComPtr<ISkribItemData> CMsgItemCtrlMgr::MakeItemData(IMVData* record) {
  ComPtr<ISkribItemData> data;
  HRESULT hr = factory_ ? factory_->CreateItemData(record, data.Put()) : E_NOTIMPL;
  if (hr == E_NOTIMPL) {
    ComPtr<ISkribMsgItemData> made;
    if (FAILED(CreateMsgItemData(record, 0, made.Put()))) return {};
    data = ComPtr<ISkribItemData>(made.get());
  } else if (FAILED(hr) || !data) {
    return {};
  }
  if (mode_ & kAddIdolMode) {
    if (auto msg = QueryAs<ISkribMsgItemData>(data.get())) msg->ModifyFlags(0, EDataFlag_AddIdol);
  }
  return data;
}

// Gives the row for a record, or nothing if the id already has one. The data is made first, so a
// record that yields none costs neither a pooled row nor a new control. A control is then sought
// in the pool, from the factory, and last as a plain row.
ComPtr<ISkribMsgItemCtrl> CMsgItemCtrlMgr::CreateItem(ILWPanel* list, UINT64 id, IMVData* record) {
  if (!record || !list || items_.count(id)) return {};
  ComPtr<ISkribItemData> data = MakeItemData(record);
  if (!data) return {};
  ComPtr<ISkribMsgItemCtrl> item;
  // A pooled row was only hidden and never taken out of the list, so it needs no placing and no
  // second AttachGapItem, only new data.
  if (!pool_.empty()) {
    item = pool_.back();
    pool_.pop_back();
    item->SetHidden(FALSE);
    item->SetItemData(data.get());
    items_[id] = item;
    return item;
  }
  if (factory_) {
    ComPtr<IUnknown> control;
    const HRESULT hr = factory_->CreateItemCtrl(list, record, control.Put());
    // Only E_NOTIMPL falls through to the plain row below. Another error, or a control without the
    // row interface, ends the attempt.
    if (FAILED(hr) && hr != E_NOTIMPL) return {};
    if (SUCCEEDED(hr)) {
      item = QueryAs<ISkribMsgItemCtrl>(control.get());
      if (!item) return {};
      item->SetItemData(data.get());
      item->SetHidden(FALSE);
    }
  }
  if (!item) {
    auto made = com::Make<CMsgItemCtrl>();
    if (FAILED(made->OnCreate(list, nullptr))) {
      made->Destroy();
      return {};
    }
    PutInto(list, made.get());
    DWORD type = 0;
    if (host_) host_->GetMsgPageType(&type);
    // One page data object is shared by the plain rows made here, and the page type is written
    // again for each, so it follows the present host.
    page_->Set(kPageType, static_cast<INT>(type));
    made->SetPageData(page_.get());
    made->SetItemData(data.get());
    made->SetHidden(FALSE);
    item = ComPtr<ISkribMsgItemCtrl>(made.get());
  }
  items_[id] = item;
  if (host_) host_->AttachGapItem(item.get());
  return item;
}

// Makes rows for the records that have none and adds up the height that comes above the old rows,
// which lets the page hold its scroll position. The sums are added to height_above, so the caller
// sets its start value. It fails only for a null or empty array; records that are all present
// already still count as success.
HRESULT CMsgItemCtrlMgr::Load(IMVArray* records, int* height_above, std::set<UINT64>* newer_ids, DWORD* min_time) {
  *min_time = kNoTime;
  if (!records || records->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", u"no messages to load");
    return E_FAIL;
  }
  CShareResourceMgr::GetInstance().RefreshNowTime();
  WatchView();
  std::vector<ComPtr<ISkribMsgItemCtrl>> snapshot;
  // The rows from before this load are kept as a list of their own: new rows are compared with its
  // two ends, and only its members can be trimmed. Sorting also sets top_id_ to the newest old
  // row, which stands unless a newer one arrives.
  GetSortedItems(&snapshot);
  DWORD top_time = snapshot.empty() ? kNoTime : TimeOf(snapshot.front().get());
  DWORD bottom_time = snapshot.empty() ? 0 : TimeOf(snapshot.back().get());
  ComPtr<ILWPanel> list;
  if (host_) host_->GetItemContainer(list.Put());
  const LONG width = ListWidth(list.get());
  bool below_bottom = false, created = false;
  DWORD newest = 0;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    UINT64 id = CSKMsgInfoRead(record.get()).GetTweetID();
    if (items_.count(id)) continue;
    ComPtr<ISkribMsgItemCtrl> item = CreateItem(list.get(), id, record.get());
    if (!item) continue;
    created = true;
    ComPtr<ISkribMsgItemData> data;
    item->GetMsgItemData(data.Put());
    if (mode_ & kAddIdolMode) senders_.emplace(CSKMsgInfoRead(record.get()).GetSenderUin(), id);
    // Takes the message reference that ReleaseItem or ReleaseAllMsgRefs later gives back.
    if (data) data->AddMsgRef();
    // A list never laid out gives its rows their width when it first shows; till then they count no height.
    SIZE size{};
    if (auto calc = QueryAs<ILWCalcSize>(item.get()); calc && width > 0) calc->CalcSize(width, -1, &size);
    DWORD t = TimeOf(item.get());
    // With old rows from time 50 to 100, a new row at 120 lies above and adds its height, one at
    // 30 lies below, and one at 70 does neither. In an empty list no row counts as above, as there
    // is no position to hold, and top_id_ stays 0.
    if (snapshot.empty() || t > top_time) {
      if (!snapshot.empty()) {
        if (height_above) *height_above += size.cy;
        if (newer_ids) newer_ids->insert(id);
        // Among the rows above, the greatest time wins, whatever the order of the records; of
        // equal times the later record is taken.
        if (t >= newest) {
          newest = t;
          top_id_ = id;
        }
      }
    } else if (t < bottom_time) {
      below_bottom = true;
    }
    *min_time = std::min(*min_time, t);
  }
  BOOL room = TRUE;
  CanAddItems(&room);
  // Loading older messages does not trim, since the rows to go would be the ones next to those
  // just asked for. Otherwise 90 rows plus 20 new ones under a limit of 100 make 110, and the 10
  // oldest go. Without room the size is at least the limit, so the subtraction cannot wrap, and
  // the cap by the snapshot spares the new rows.
  if (!below_bottom && !room) {
    // The oldest rows go, and give their messages back to the store.
    size_t over = std::min(items_.size() - limit_, snapshot.size());
    for (size_t i = 0; i < over; ++i) ReleaseItem(IdOf(snapshot[snapshot.size() - 1 - i].get()), nullptr);
  }
  if (created) RefreshItems();
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::LoadMsgs(IMVArray* records, int* height_above, IMVData*) {
  std::set<UINT64> newer;
  DWORD min_time = kNoTime;
  return Load(records, height_above, &newer, &min_time);
}

// Loads the records and then adjusts the gap row to them. A failed load is not reported to the
// caller; it only decides what becomes of the gap.
HRESULT CMsgItemCtrlMgr::UpdateItems(DWORD updating_type, IMVArray* records, DWORD gap_id, DWORD gap_operation,
                                     int* height_above, std::set<UINT64>* newer_ids) {
  DWORD min_time = kNoTime;
  HRESULT loaded = Load(records, height_above, newer_ids, &min_time);
  ComPtr<IFaultItemCtrlMgr> gaps;
  if (!host_ || FAILED(host_->GetFaultItemCtrlMgr(gaps.Put())) || !gaps) return S_OK;
  UINT64 gap = gap_id;
  switch (gap_operation) {
    case kGapKeep:
      if (updating_type != kUpdatingGap) break;
      // Nothing came to fill the gap, so it goes. Otherwise it moves to one below the oldest new
      // row: 999 if that row has time 1000. If every record already had a row there is no such
      // time, and the gap stays where it is.
      if (FAILED(loaded)) {
        gaps->RemoveFault(gap, nullptr);
      } else if (min_time != kNoTime) {
        gaps->UpdateFault(gap, min_time - 1);
      }
      gaps->ResetLooks();
      break;
    case kGapAdd:
      if (min_time != kNoTime && SUCCEEDED(gaps->AddFault(gap, min_time - 1))) {
        if (height_above) *height_above += kGapRowHeight;
        FireReport(kGapAddedReport);
      }
      break;
    case kGapRemove:
      // Only S_OK itself counts as a removed gap, not other success codes. The height is lowered
      // only if it exceeds one gap row, so it stays above zero.
      if (gaps->RemoveFault(gap, nullptr) == S_OK && height_above && *height_above > kGapRowHeight) {
        *height_above -= kGapRowHeight;
      }
      gaps->ResetLooks();
      break;
    default:
      break;
  }
  return S_OK;
}

void CMsgItemCtrlMgr::RepaintList() {
  ComPtr<ILWPanel> list;
  BOOL shown = FALSE;
  if (host_ && SUCCEEDED(host_->GetItemContainer(list.Put())) && list && SUCCEEDED(list->IsVisible(&shown)) && shown) {
    list->Invalidate(FALSE);
  }
}

// Runs `change` with the list's layout held until it returns: the list is laid out once,
// after the last row, where each part a row moved would lay out the whole list.
template <typename Change>
void CMsgItemCtrlMgr::InOneLayout(Change&& change) {
  ComPtr<ILWPanel> list;
  if (host_) host_->GetItemContainer(list.Put());
  if (list) list->BeginUpdate();
  change();
  if (list) list->EndUpdate();
}

// While the list's layout is held by whoever changes it (a page putting new rows above), the rows stand where they
// stood before that change, and that change places the view itself when the layout comes.
bool CMsgItemCtrlMgr::ListHeld() {
  ComPtr<ILWPanel> list;
  BOOL held = FALSE;
  return host_ && SUCCEEDED(host_->GetItemContainer(list.Put())) && list && SUCCEEDED(list->IsInUpdate(&held)) && held;
}

// Picks the highest visible row whose bottom lies below the top edge of the view. With that edge
// at 500, a row from 300 to 480 is passed over and one from 480 to 620 is chosen, although it is
// partly cut off. It has to run before the heights change, because it reads the present
// rectangles.
void CMsgItemCtrlMgr::KeepTopRowInPlace() {
  ComPtr<ILWScrollView> view;
  RECT shown{};
  if (!host_ || FAILED(host_->GetScrollView(view.Put())) || !view || FAILED(view->GetRect(&shown))) return;
  ComPtr<ISkribMsgItemCtrl> top;
  LONG top_at = 0;
  for (auto& [id, item] : items_) {
    RECT r{};
    BOOL visible = FALSE;
    if (FAILED(item->GetRect(&r)) || r.bottom <= shown.top || (top && r.top >= top_at) ||
        FAILED(item->IsVisible(&visible)) || !visible)
      continue;
    top = item;
    top_at = r.top;
  }
  if (auto element = QueryAs<ILWElement>(top.get())) view->KeepInPlace(element.get());
}

// Every row places its parts again.
HRESULT CMsgItemCtrlMgr::RefreshItems() {
  InOneLayout([&] {
    for (auto& [id, item] : items_) item->UpdateItem(kUpdateTime);
  });
  RepaintList();
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::EnableUserInfoRefresh() {
  mode_ |= kUserInfoRefresh;
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::EnableAddIdolMode() {
  mode_ |= kAddIdolMode;
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::GetItemCount(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<DWORD>(items_.size());
  return S_OK;
}

// Gives the messages back but leaves the rows bound and on screen.
HRESULT CMsgItemCtrlMgr::ReleaseAllMsgRefs() {
  for (auto& [id, item] : items_) {
    ComPtr<ISkribMsgItemData> data;
    if (SUCCEEDED(item->GetMsgItemData(data.Put())) && data) data->ReleaseMsg();
  }
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::CollectMsgTimes(std::map<DWORD, UINT64>* io) {
  if (!io) return E_INVALIDARG;
  // The map is ordered by time, so the cut keeps its lowest times: 101 entries shrink to the first
  // 70, while 100 stay whole. Rows are added after the cut, so the result may be larger again.
  // Rows of equal time share one entry, and the higher id, visited later, takes it.
  if (io->size() > kTimesLimit) io->erase(std::next(io->begin(), kTimesKept), io->end());
  for (auto& [id, item] : items_) {
    ComPtr<ISkribMsgItemData> data;
    DWORD time = 0;
    if (SUCCEEDED(item->GetMsgItemData(data.Put())) && data && SUCCEEDED(data->GetTime(&time))) (*io)[time] = id;
  }
  return S_OK;
}

// Fails if the id has no row or there is no view. While the scroll bar is hidden the view is not
// moved, and the call still succeeds.
HRESULT CMsgItemCtrlMgr::ScrollToMsg(UINT64 id) {
  auto it = items_.find(id);
  ComPtr<ILWScrollView> view;
  if (it == items_.end() || !host_ || FAILED(host_->GetScrollView(view.Put())) || !view) return E_FAIL;
  ComPtr<ILWScrollBar> bar;
  BOOL shown = FALSE;
  if (SUCCEEDED(view->GetScrollBar(kScrollVertical, bar.Put())) && bar && SUCCEEDED(bar->IsVisible(&shown)) && shown) {
    RECT r{};
    it->second->GetWindowPos(&r);
    view->SetScrollPos(0, r.top);
  }
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::CollectShownIds(IMVArray* records, std::set<UINT64>* out) {
  if (!records || !out) return E_INVALIDARG;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    UINT64 id = CSKMsgInfoRead(record.get()).GetTweetID();
    if (items_.count(id)) out->insert(id);
  }
  return S_OK;
}

// A miss also returns S_OK, so callers tell it by the index of -1; out is not written then. The
// right and bottom edges do not belong to a row: where two rows meet at y = 100, that point hits
// the lower one.
HRESULT CMsgItemCtrlMgr::ItemFromPoint(int x, int y, ISkribMsgItemCtrl** out, int* index) {
  if (index) *index = -1;
  std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
  GetSortedItems(&sorted);
  for (size_t i = 0; i < sorted.size(); ++i) {
    RECT r{};
    sorted[i]->GetRect(&r);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      if (index) *index = static_cast<int>(i);
      if (out) sorted[i].CopyTo(out);
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::GetSortedItems(std::vector<ComPtr<ISkribMsgItemCtrl>>* out) {
  if (!out) return E_INVALIDARG;
  out->clear();
  for (auto& [id, item] : items_) out->push_back(item);
  // Newest first. The map supplies the rows by rising id and the sort is stable, so rows of equal
  // time keep that order from call to call.
  std::stable_sort(out->begin(), out->end(),
                   [](const auto& a, const auto& b) { return TimeOf(a.get()) > TimeOf(b.get()); });
  top_id_ = out->empty() ? 0 : IdOf(out->front().get());
  return S_OK;
}

// Only the page the tab shows now, in a frame that shows, has rows in view.
bool CMsgItemCtrlMgr::ShownNow(ISkribMsgPageCallback* page) {
  auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
  ComPtr<ISkribContainerFrame> container;
  if (!frames || FAILED(frames->GetContainerFrame(container.Put())) || !container) return false;
  BOOL visible = FALSE;
  if (FAILED(container->IsVisible(&visible)) || !visible) return false;
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  SkribPageKey current;
  DWORD type = 0;
  if (!pages || FAILED(pages->GetCurPageKey(&current)) || FAILED(page->GetPageType(&type))) return false;
  return static_cast<DWORD>(current.type) == type;
}

// Where the page, a row or the view cannot be had, the answer stays TRUE; a page that is not the
// one showing gives FALSE.
HRESULT CMsgItemCtrlMgr::IsNewestInView(BOOL* out) {
  if (!out) return E_INVALIDARG;
  *out = TRUE;
  ComPtr<ISkribMsgPageCallback> page;
  if (!host_ || FAILED(host_->GetMsgPage(page.Put())) || !page) return S_OK;
  if (!ShownNow(page.get())) {
    *out = FALSE;
    return S_OK;
  }
  ComPtr<ISkribMsgItemCtrl> item;
  // The remembered id may be 0 or belong to a row since removed. Sorting finds the newest row
  // again and stores its id for the next call.
  if (auto it = items_.find(top_id_); it != items_.end()) {
    item = it->second;
  } else {
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    GetSortedItems(&sorted);
    if (sorted.empty()) return S_OK;
    item = sorted.front();
  }
  ComPtr<ILWScrollView> view;
  if (FAILED(host_->GetScrollView(view.Put())) || !view) return S_OK;
  // The newest row counts as in view only if its top edge is not above that of the view, so
  // scrolling down by a single unit already gives FALSE.
  RECT page_rect{}, item_rect{};
  view->GetRect(&page_rect);
  item->GetRect(&item_rect);
  *out = page_rect.top <= item_rect.top ? TRUE : FALSE;
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::UpdateFavors(IMVArray* msg_ids) {
  if (!msg_ids) return S_OK;
  bool touched = false;
  for (DWORD i = 0; i < msg_ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (!msg_ids->GetAt(i, &id)) continue;
    if (auto it = items_.find(id); it != items_.end()) {
      it->second->UpdateItem(kUpdateFavor);
      touched = true;
    }
  }
  if (touched) RepaintList();
  return S_OK;
}

void CMsgItemCtrlMgr::ShowGoneQuotes(const std::set<UINT64>& quoted, std::vector<UINT64>* standing) {
  bool touched = false;
  // Works on a copy of the map, so a change to items_ during SetItemData cannot invalidate the
  // loop.
  auto rows = items_;
  for (auto& [id, item] : rows) {
    ComPtr<ISkribMsgItemData> data, origin;
    UINT64 root = 0;
    if (FAILED(item->GetMsgItemData(data.Put())) || !data || FAILED(data->GetOriginData(origin.Put())) || !origin ||
        FAILED(origin->GetMsgId(&root)) || !quoted.count(root)) {
      continue;
    }
    ComPtr<IMVData> record, stored;
    if (FAILED(data->GetMsgRecord(record.Put())) || !record ||
        !UtilSkrib::Msg::QueryMsgUnAddRef(root, 0, stored.Put()) || !stored) {
      continue;
    }
    if (!IsGoneMsgStatus(stored->Value(MsgInfoKey::kStatus))) {
      // Several rows may quote the same message; the search keeps its id from being listed twice.
      if (standing && std::find(standing->begin(), standing->end(), root) == standing->end()) standing->push_back(root);
      continue;
    }
    // The row is built again over the stored quoted record, which a refresh marked; the one the row holds may be a
    // copy read back from the message file.
    record->Set(MsgInfoKey::kOriginMsg, stored);
    if (ComPtr<ISkribItemData> fresh = MakeItemData(record.get())) {
      item->SetItemData(fresh.get());
      touched = true;
    }
  }
  if (touched) RepaintList();
}

// A message that left a page may have been deleted by its author: what quotes it asks how it stands now, and shows
// it deleted once the host's refresh says so.
HRESULT CMsgItemCtrlMgr::OnDeleteMsg(int, IMVArray* ids) {
  if (!ids) return E_INVALIDARG;
  std::set<UINT64> gone;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (ids->GetAt(i, &id) && id) gone.insert(id);
  }
  std::vector<UINT64> standing;
  ShowGoneQuotes(gone, &standing);
  ComPtr<IHostMsgDataFetch> fetch = Util::Core::GetService<IHostMsgDataFetch>();
  // Only quoted messages that the store still holds as standing are asked about. Those already
  // known as gone were shown so by the call above, and ids that no row quotes need no request.
  if (standing.empty() || !fetch) return S_OK;
  ComPtr<IMVArray> ask = Util::Data::CreateMVArray();
  for (UINT64 id : standing) ask->Append(id);
  fetch->RefreshMsgs(ask.get(), nullptr);
  return S_OK;
}

// A quoting row counts its quoted message: it follows the quoted id's counts, and
// its own id's praise. A count line that comes or goes moves the rows below it.
HRESULT CMsgItemCtrlMgr::OnUpdateMsgs(const std::set<UINT64>& ids) {
  auto rows = items_;
  // The capture is evaluated before InOneLayout begins its own update, so it tells whether someone
  // else already held the list. No list of standing ids is passed below, so an update starts no
  // further refresh.
  InOneLayout([&, kept = ListHeld()]() mutable {
    ShowGoneQuotes(ids, nullptr);
    for (auto& [id, item] : rows) {
      UINT64 root = id;
      ComPtr<ISkribMsgItemData> data, origin;
      if (SUCCEEDED(item->GetMsgItemData(data.Put())) && data && SUCCEEDED(data->GetOriginData(origin.Put())) &&
          origin) {
        origin->GetMsgId(&root);
      }
      // If row 7 quotes message 3, an update of 3 renews counts and praise, and an update of 7
      // renews the praise alone. In a row without a quote, root is its own id, so only the first
      // case can apply.
      const bool counts = ids.count(root) != 0, praise = root != id && ids.count(id);
      // A count line that comes or grows above the view moves nothing that shows.
      if ((counts || praise) && !std::exchange(kept, true)) KeepTopRowInPlace();
      if (counts) item->UpdateItem(kUpdateCount | kUpdatePraise);
      if (praise) item->UpdateItem(kUpdatePraise);
    }
  });
  return S_OK;
}

HRESULT CMsgItemCtrlMgr::OnUserInfoChanged(const UserInfoChangeMap& changes) {
  if (mode_ & kAddIdolMode) {
    // A follow or a block changes what the senders' follow buttons offer.
    bool touched = false;
    for (auto& [uin, bits] : changes) {
      if (!(bits & (UserInfoMask::kIsIdol | UserInfoMask::kIsBlocked))) continue;
      // One sender may have many rows, so each id filed under the account is visited; ids whose
      // row has gone and rows without the button are skipped.
      auto [from, to] = senders_.equal_range(uin);
      for (auto it = from; it != to; ++it) {
        auto item = items_.find(it->second);
        ComPtr<IMsgItemModule> button;
        if (item == items_.end() ||
            FAILED(QueryAs<IMsgItemModuleOwner>(item->second.get())->QueryModule(kModAddIdol, button.Put())) || !button)
          continue;
        button->Update(kUpdateAddIdol);
        touched = true;
      }
    }
    if (touched) RepaintList();
  }
  // The two modes are independent: a page may have the follow buttons without wanting its rows
  // told of other user changes.
  if (!(mode_ & kUserInfoRefresh)) return S_OK;
  InOneLayout([&] {
    for (auto& [id, item] : items_) {
      for (auto& [uin, bits] : changes) item->OnUserInfoChanged(uin);
    }
  });
  return S_OK;
}

// Account records the host kept later than the rows were made: their nicks are read anew.
HRESULT CMsgItemCtrlMgr::OnAccountInfoChanged(const AccountInfoMap& accounts) {
  if (!(mode_ & kUserInfoRefresh)) return S_OK;
  auto rows = items_;
  InOneLayout([&] {
    for (auto& [id, item] : rows) {
      for (auto& [uin, record] : accounts) item->OnUserInfoChanged(uin);
    }
  });
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CMsgItemCtrlMgr);
