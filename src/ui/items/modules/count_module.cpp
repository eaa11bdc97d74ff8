/*
 * Shows a line with a message's total count on the left and its read count on the right, and a
 * favourite mark in the row's corner. Update fetches the counts, sets the texts and asks for a new
 * layout when the line appears, vanishes or turns blank; Layout and Paint then work from the
 * stored state. Both numbers share one module id, so HitTest records in hovered_part_ which one is
 * meant, and the click, cursor and tooltip methods depend on that.
 */
#include "ui/items/modules/count_module.h"

#include <algorithm>

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/common_text.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/listeners.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/parts.h"
#include "ui/items/modules/usage_records.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {
constexpr COLORREF kTotalColor = 0xFF4A7C96;
constexpr COLORREF kTotalHotColor = 0xFF0A8CD0;
constexpr COLORREF kReadColor = 0xFF999999;
constexpr LONG kEmptyHeight = 17;
constexpr SIZE kFavorSize{16, 15};
constexpr DWORD kLineFlags = kTextSingleLine | kTextNoPrefix;
constexpr char16_t kWidestTotal[] = u"99999999+";
constexpr char16_t kLineFont[] = u"small";

RECT FirstNonEmpty(std::initializer_list<RECT> rects) {
  for (const RECT& r : rects) {
    if (r.right > r.left && r.bottom > r.top) return r;
  }
  return RECT{};
}
}  // namespace

// Uses the same font and flags that SetCountText and Update give the elements. If they differed,
// the measured widths would no longer fit the drawn text.
SIZE CMsgCountModuleImpl::MeasureText(std::u16string_view text) {
  return CShareResourceMgr::GetInstance().MeasureLine(kLineFont, kLineFlags, text);
}

SIZE CMsgCountModuleImpl::Measure(ILWStatic* text) {
  std::u16string shown;
  if (text) text->GetText(&shown);
  return text ? MeasureText(shown) : SIZE{};
}

HRESULT CMsgCountModuleImpl::SetCountText(const std::u16string& text) {
  // Must be read before Make, which fills total_. It tells a new element, which needs flags and
  // font, from one that may already show this text; the latter case returns S_FALSE.
  const bool made = static_cast<bool>(total_);
  if (!total_.Make(ItemFrame(), lw::kind::kStatic, u"CountLine")) return E_FAIL;
  if (!made) {
    total_.get()->SetTextFlags(kLineFlags);
    total_.get()->SetFont(kLineFont);
  }
  std::u16string shown;
  total_.get()->GetText(&shown);
  if (made && shown == text) return S_FALSE;
  total_.get()->SetText(text);
  return S_OK;
}

// If no line exists yet, one is made with the widest text. If that fails, the call still returns
// S_OK and leaves the caller's size untouched.
HRESULT CMsgCountModuleImpl::CalcSize(int, int, SIZE* out) {
  if (!out) return E_INVALIDARG;
  // Only measured: a line that shows a total keeps showing it.
  if (!total_ && FAILED(SetCountText(kWidestTotal))) return S_OK;
  *out = MeasureText(kWidestTotal);
  return S_OK;
}

HRESULT CMsgCountModuleImpl::GetSize(SIZE* out) {
  if (!out) return E_INVALIDARG;
  // Without an element the size is not written, so callers start from a zeroed SIZE, as HitTest
  // and Paint do.
  if (total_) *out = Measure(total_.get());
  return S_OK;
}

HRESULT CMsgCountModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) {
    total_.Show(rect_, false);
    read_.Show(read_rect_, false);
  }
  return S_OK;
}

// Only resets the state for the new record; counts and texts arrive with Update.
HRESULT CMsgCountModuleImpl::Init(IMVData*) {
  DWORD flags = 0;
  if (auto data = ItemData()) data->GetFlags(&flags);
  no_origin_ = (flags & EDataFlag_NoOrigin) != 0;
  hidden_ = false;
  return S_OK;
}

// hidden_ is kept apart from the visible flag so that the next Update that shows the line knows it
// has to ask for a layout. Pass true to request one for the hiding itself.
void CMsgCountModuleImpl::Hide(bool relayout) {
  SetVisible(FALSE);
  rect_ = RECT{};
  hidden_ = true;
  if (relayout) {
    if (auto item = Item()) item->UpdateItem(kUpdateLayout);
  }
}

// Picks the quoted message's record when there is one, else the item's own. The result is null
// without item data, so callers have to check it.
ComPtr<IMVData> CMsgCountModuleImpl::CountedRecord() const {
  auto data = ItemData();
  if (!data) return {};
  ComPtr<IMVData> record;
  ComPtr<ISkribMsgItemData> origin;
  if (!no_origin_ && SUCCEEDED(data->GetOriginData(origin.Put())) && origin) {
    origin->GetMsgRecord(record.Put());
  } else {
    data->GetMsgRecord(record.Put());
  }
  return record;
}

HRESULT CMsgCountModuleImpl::Update(DWORD) {
  if (flags_ & EDataFlag_TotalAggregateMode) {
    Hide(false);
    return S_OK;
  }
  auto data = ItemData();
  ComPtr<IMVData> own;
  if (data) data->GetMsgRecord(own.Put());
  // Two states matter here: the item's own status, tested after the query, and that of the counted
  // message, tested before it. A missing record counts as status 0.
  BYTE status = own ? own->Value(MsgInfoKey::kStatus) : BYTE{0};
  ComPtr<IMVData> counted = CountedRecord();
  if (!no_origin_ && counted && counted->Value(MsgInfoKey::kStatus) != 0) {
    // The quoted message is gone: no counts of it.
    Hide(true);
    return S_OK;
  }
  UINT64 id = counted ? counted->Value(MsgInfoKey::kTweetId) : UINT64{0};
  DWORD first = 0, second = 0;
  read_count_ = 0;
  SKMsg::API::QueryAllCount(id, &first, &second, &read_count_);
  DWORD total = first + second;
  if (status != 0) {
    Hide(false);
    return S_OK;
  }
  // A hidden line had an empty rectangle, so showing it again needs a new layout even if the
  // numbers did not change.
  bool relayout = hidden_;
  hidden_ = false;
  no_count_ = total == 0;
  SetVisible(TRUE);
  CFmtString fmt;
  // A total equal to kMostShown is still printed exactly. From one more on, the number stays at
  // kMostShown and the other string is used.
  if (total <= kMostShown) {
    fmt.PropertyDWord(u"COUNT", total, u"%lu");
  } else {
    fmt.PropertyDWord(u"COUNT", kMostShown, u"%lu");
  }
  std::u16string text =
      fmt.DoFormat(LoadPluginString(total <= kMostShown ? u"SkribItem_Count" : u"SkribItem_CountMore"));
  if (flags_ & EDataFlag_SimpleMode) {
    // Treating the total as absent also turns off its hit area, click and hand cursor, while the
    // read count stays.
    no_count_ = true;
  } else {
    SetCountText(text);
  }
  if (!read_.Make(ItemFrame(), lw::kind::kStatic, u"CountLineRead")) return E_FAIL;
  CFmtString reads;
  reads.PropertyStr(u"COUNT", SKCommon::API::FormatNumToString(read_count_));
  read_.get()->SetTextFlags(kLineFlags);
  read_.get()->SetFont(kLineFont);
  read_.get()->SetTextColor(kReadColor);
  read_.get()->SetText(reads.DoFormat(LoadPluginString(u"SkribItem_ReadCount")));
  // Repeats the right alignment of Layout, since an update that requests no layout can still
  // change the width. With the right edge at 500 and a text 60 wide, left becomes 440.
  read_rect_.left = read_rect_.right - Measure(read_.get()).cx;
  // Blank means neither number is to be shown. Layout then gives the line no room, so a change in
  // either direction moves what lies below; going from 3 reads to 4 does not.
  const bool blank = no_count_ && read_count_ == 0;
  relayout = relayout || blank != blank_;
  blank_ = blank;
  if (relayout) {
    if (auto item = Item()) item->UpdateItem(kUpdateLayout);
  }
  return S_OK;
}

HRESULT CMsgCountModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  // The empty rectangle matters to others: the bottom bar and the quote frame test it and fall
  // back to other modules when there is no count line.
  if (!visible() || hidden_ || blank_) {
    rect_ = RECT{};
    read_rect_ = RECT{};
    return S_OK;
  }
  RECT ref =
      no_origin_
          ? FirstNonEmpty({ModuleRect(kModMedia), ModuleRect(kModText), ModuleRect(kModTitle)})
          : FirstNonEmpty({ModuleRect(kModOriginMedia), ModuleRect(kModOriginText), ModuleRect(kModOriginTitle)});
  // Without a total element, or when its text measures no height, the line is 17 pixels high, so a
  // read count alone still gets room.
  LONG height = total_ ? Measure(total_.get()).cy : kEmptyHeight;
  if (height <= 0) height = kEmptyHeight;
  rect_ = RECT{ref.left, ref.bottom + kBelow, ref.right, ref.bottom + kBelow + height};
  if (!Empty(rect_)) io->bottom = std::max(io->bottom, rect_.bottom);
  read_rect_ = rect_;
  if (read_) read_rect_.left = read_rect_.right - Measure(read_.get()).cx;
  return S_OK;
}

// The total is tested first and wins where the areas overlap. A miss sets the id to 0 but leaves
// hovered_part_ at its last value, so that field has meaning only together with a hit.
HRESULT CMsgCountModuleImpl::HitTest(int x, int y, DWORD* id) {
  if (!id) return E_INVALIDARG;
  *id = 0;
  if (hidden_ || blank_ || !visible()) return S_OK;
  SIZE total{};
  GetSize(&total);
  RECT total_area{rect_.left, rect_.top, rect_.left + total.cx, rect_.bottom};
  if (!no_count_ && Inside(total_area, x, y)) {
    *id = kModCount;
    hovered_part_ = 0;
  } else if (read_count_ && Inside(read_rect_, x, y)) {
    *id = kModCount;
    hovered_part_ = 1;
  }
  return S_OK;
}

HRESULT CMsgCountModuleImpl::Paint(DWORD, DWORD hovered_id, ILWCanvas*) {
  bool shown = visible() && !hidden_;
  SIZE total{};
  GetSize(&total);
  // Limits the total to its text width, so it does not cover the whole line, and to the line's
  // right edge.
  RECT total_rect{rect_.left, rect_.top, std::min(rect_.right, rect_.left + total.cx), rect_.bottom};
  total_.Show(total_rect, shown && !no_count_);
  read_.Show(read_rect_, shown && read_count_ != 0);
  if (total_ && shown && !no_count_) {
    total_.get()->SetTextColor(hovered_id == kModCount && hovered_part_ == 0 ? kTotalHotColor : kTotalColor);
  }
  return S_OK;
}

HRESULT CMsgCountModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  // The read count opens nothing, yet the click has already been marked as handled.
  if (no_count_ || hovered_part_ == 1) return S_OK;
  ComPtr<IMVData> record = CountedRecord();
  SKPage::API::OpenTotalAggregatePage(record.get());
  FireReport(u"0x8002204");
  SendItemUsage(ItemUsage::kCountLine);
  return S_OK;
}

HRESULT CMsgCountModuleImpl::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

HRESULT CMsgCountModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  // A hidden line, or the total part when there is no total, succeeds without writing any text.
  if (hidden_) return S_OK;
  if (hovered_part_ == 1) {
    CFmtString fmt;
    fmt.PropertyDWord(u"COUNT", read_count_, u"%lu");
    *text = fmt.DoFormat(LoadPluginString(u"Skrib_ReadCntTips"));
  } else if (!no_count_) {
    *text = LoadPluginString(u"Skrib_SingleMsgTotalAggregate");
  }
  return S_OK;
}

HRESULT CMsgCountModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  // Leaves the handled flag alone, so the hand appears over the total but not over the read count.
  if (no_count_ || hovered_part_ == 1) return S_OK;
  Handle(handled);
  SetHandCursor();
  return S_OK;
}

HRESULT CFavorTipModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) mark_.Show(rect_, false);
  return S_OK;
}

// Returns S_FALSE for masks that do not concern the mark. Otherwise it moves the mark to the top
// right of the row's client area without needing a layout pass.
HRESULT CFavorTipModuleImpl::Update(DWORD mask) {
  if (!(mask & kUpdateFavor)) return S_FALSE;
  RECT frame{};
  if (ILWFrame* row = ItemFrame()) row->GetClientRect(&frame);
  rect_ = RECT{frame.right - kFavorSize.cx, frame.top, frame.right, frame.top + kFavorSize.cy};
  return S_OK;
}

HRESULT CFavorTipModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  // A row area with right edge 400 and top 0 puts the mark at x 384 to 400 and y 0 to 15. The area
  // is not enlarged, so the mark takes no room from other modules.
  rect_ = visible() ? RECT{io->right - kFavorSize.cx, io->top, io->right, io->top + kFavorSize.cy} : RECT{};
  return S_OK;
}

HRESULT CFavorTipModuleImpl::Paint(DWORD, DWORD, ILWCanvas*) {
  if (!mark_.Make(ItemFrame(), lw::kind::kImageStatic, u"FavorMark")) return S_OK;
  // The picture is set only for a visible mark; the Show call below still runs for a hidden one
  // and switches it off.
  if (visible()) mark_.get()->SetImage(CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kFavorIcon));
  mark_.Show(rect_, visible());
  return S_OK;
}

HRESULT CFavorTipModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  *text = LoadPluginString(u"Skrib_FavorPage_HasAddFavor");
  return S_OK;
}

HRESULT CFavorTipModuleImpl::CalcSize(int, int, SIZE* out) {
  if (!out) return E_INVALIDARG;
  *out = kFavorSize;
  return S_OK;
}
