/*
 * Implements the picture buttons, the source line and the read count that sit in a bar under a
 * message. CBarButtonModule carries the id, tooltip and cursor handling, and each concrete button
 * adds its pictures and click action. The two text parts fill their text from Init and inherit the
 * remaining behaviour from CTextPartModule. Buttons look up the message id at click time, while
 * the read count keeps the id it found in Init for later updates.
 */
#include "ui/items/modules/bar_buttons.h"

#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/text/api/common_text.h"
#include "core/text/api/string_helpers.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_printf.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "ui/base/api/link_click_report.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/usage_records.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr SIZE kButtonSize{53, 24};
constexpr COLORREF kSourceColor = 0xFF999999;
constexpr COLORREF kSourceHotColor = 0xFF0C5E9C;
constexpr COLORREF kReadCountColor = 0xFF999999;
constexpr size_t kLeastLinkLength = 5;
constexpr Key<std::u16string> kSourceText{u"cstrMsgSourceDescribe"};
constexpr Key<std::u16string> kSourceUrl{u"cstrMsgSourceUrl"};

}  // namespace

// Only the pointer to the tooltip's string name is stored, so it must outlive the button. The
// constructors below pass literals, which do.
CBarButtonModule::CBarButtonModule(DWORD id, DWORD normal, DWORD hot, DWORD pressed, const char16_t* tooltip)
    : CImagePartModule(kButtonSize, normal, hot, pressed), id_(id), tooltip_(tooltip) {}

// Gives 0 when the row has no item data.
UINT64 CBarButtonModule::MsgId() const {
  UINT64 id = 0;
  if (auto data = ItemData()) data->GetMsgId(&id);
  return id;
}

HRESULT CBarButtonModule::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  *text = LoadPluginString(tooltip_);
  return S_OK;
}

HRESULT CBarButtonModule::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  SetHandCursor();
  return S_OK;
}

COptionBtnModuleImpl::COptionBtnModuleImpl()
    : CBarButtonModule(kModOption, ShareRes::kOptionIcon, ShareRes::kOptionIconHot, ShareRes::kOptionIconPressed,
                       u"Skrib_OptionIcon_Tooltip") {}

HRESULT COptionBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  MsgItemMenu::ShowMsgOptionMenu(owner_, MsgId(), rect_);
  FireReport(u"0x8002202");
  SendItemUsage(ItemUsage::kOption);
  return S_OK;
}

CRebroadcastBtnModuleImpl::CRebroadcastBtnModuleImpl()
    : CBarButtonModule(kModRebroadcast, ShareRes::kReboardNormal, ShareRes::kReboardHot, ShareRes::kReboardHot,
                       u"SkribItem_RT") {}

// The mouse state is ignored, so the picture depends on the hovered id alone and pressing the
// button changes nothing.
DWORD CRebroadcastBtnModuleImpl::ImageFor(DWORD, DWORD hovered_id) {
  return hovered_id == kModRebroadcast ? ShareRes::kReboardHot : ShareRes::kReboardNormal;
}

HRESULT CRebroadcastBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  SKMsg::API::OpenInputWnd_RebroadMsg(MsgId());
  // The report code depends on the module's flags: rows with the Style4000 flag are counted apart
  // from the others.
  FireReport((flags_ & EDataFlag_Style4000) ? u"0x8002412" : u"0x80021fe");
  SendItemUsage(ItemUsage::kRebroadcast);
  return S_OK;
}

CCommentBtnModuleImpl::CCommentBtnModuleImpl()
    : CBarButtonModule(kModComment, ShareRes::kCommentNormal, ShareRes::kCommentHot, ShareRes::kCommentHot,
                       u"SkribItem_Comment") {}

DWORD CCommentBtnModuleImpl::ImageFor(DWORD, DWORD hovered_id) {
  return hovered_id == kModComment ? ShareRes::kCommentHot : ShareRes::kCommentNormal;
}

HRESULT CCommentBtnModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  if (!handled) return S_OK;
  Handle(handled);
  SKMsg::API::OpenInputWnd_CommentMsg(MsgId(), 0, nullptr);
  FireReport((flags_ & EDataFlag_Style4000) ? u"0x8002413" : u"0x80021ff");
  SendItemUsage(ItemUsage::kComment);
  return S_OK;
}

// Init does not touch visibility, so the flag is set once here.
CSourceModuleImpl::CSourceModuleImpl() : CTextPartModule(Look{u"small", kSourceColor, kSourceHotColor}) {
  flags_ |= kModuleVisible;
}

// Without a description the line reads as unknown and is no link, even if the record has an
// address. With a description the text is prefix plus description, and the address length decides
// whether it is a link. Any success code of SetText is returned as S_OK.
HRESULT CSourceModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  std::u16string description = record->Value(kSourceText);
  std::u16string address = record->Value(kSourceUrl);
  std::u16string text;
  if (description.empty()) {
    has_link_ = false;
    text = LoadPluginString(u"SkribItem_Unknown");
  } else {
    text = LoadPluginString(u"SkribItem_From") + description;
    has_link_ = address.size() >= kLeastLinkLength;
  }
  // A reused row must not keep the tip of its earlier message.
  tooltip_ = has_link_ ? text : std::u16string();
  return FAILED(SetText(text)) ? E_FAIL : S_OK;
}

HRESULT CSourceModuleImpl::HitTest(int x, int y, DWORD* id) {
  if (!id) return E_INVALIDARG;
  RECT hit = rect_;
  // The rectangle can be far wider than the text, so the hit area is cut to the measured width. A
  // rectangle from 10 to 300 with 80 pixels of text reacts from 10 to 90; longer text still ends
  // at the rectangle's edge.
  hit.right = std::min(hit.right, hit.left + Measure().cx);
  *id = visible() && Inside(hit, x, y) ? DWORD{kModSource} : 0u;
  return S_OK;
}

// Addresses that are not short ones are returned unchanged. So is a short one when
// ReadLinkClickReport cannot fill the report, so a click still has something to open.
std::u16string CSourceModuleImpl::ClickUrl(const std::u16string& address) {
  if (!Util::Skrib::IsShortUrl(CMVStringW(address))) return address;
  auto data = ItemData();
  UINT64 id = 0;
  DWORD sender = 0;
  if (data) {
    data->GetMsgId(&id);
    data->GetSenderUin(&sender);
  }
  ComPtr<IMVData> page;
  if (auto item = Item()) item->GetPageData(page.Put());
  LinkClickReport report;
  if (!ReadLinkClickReport(id, sender, page.get(), &report)) return address;
  // An address that already has a query is continued: one ending in "?b=1" goes on with "&t=", one
  // without a question mark starts with "?t=".
  const char16_t* separator = address.find(u'?') != std::u16string::npos ? u"&t=" : u"?t=";
  // The fixed pieces are passed as arguments too. The nine specifiers must keep matching the nine
  // arguments in order and type, with %I64u for the 64-bit message id and %lu for pub_from.
  return MVFormat(u"%s%s%I64u%s%lu%s%s%s%s", address.c_str(), separator, report.msg_id,
                  u"&area=source&clickfrom=1&msgfrom=", report.pub_from, u"&clickscene=", report.page_name.c_str(),
                  u"&u=", report.account.c_str());
}

// The address is read from the record again, since Init keeps only the link flag and the tip. If
// data or record is missing the address is empty and nothing opens, but the click is still
// reported.
HRESULT CSourceModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  ComPtr<IMVData> record;
  if (auto data = ItemData()) data->GetMsgRecord(record.Put());
  std::u16string address = record ? record->Value(kSourceUrl) : std::u16string();
  SKLOG(3, u"Skrib|Source", u"Url:%s", address.c_str());
  if (address.size() > kLeastLinkLength) Util::URL::OpenUrlInIM(ClickUrl(address).c_str(), 0, u"");
  FireReport(u"0x8002200");
  return S_OK;
}

HRESULT CSourceModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  *text = tooltip_;
  return S_OK;
}

// The rows' shared "Normal" font is the body font.
CReadCountModuleImpl::CReadCountModuleImpl() : CTextPartModule(Look{u"body", kReadCountColor, 0}) {
  flags_ |= kModuleVisible;
}

// The text must be set before Measure, as the left edge follows from the new width. With the right
// edge at 200 and a text 46 wide, left becomes 154, so a longer number grows to the left. A result
// other than S_OK leaves the rectangle as it was.
void CReadCountModuleImpl::ShowCount() {
  CFmtString fmt;
  fmt.PropertyStr(u"COUNT", SKCommon::API::FormatNumToString(count_));
  if (SetText(fmt.DoFormat(LoadPluginString(u"SkribItem_ReadCount"))) == S_OK) {
    rect_.left = rect_.right - Measure().cx;
  }
}

// Takes the id of the quoted message if the item has one, else the item's own. The id is cleared
// first, so that a row without data does not keep the id of an earlier message.
HRESULT CReadCountModuleImpl::Init(IMVData* record) {
  if (!record) return S_OK;
  auto data = ItemData();
  ComPtr<ISkribMsgItemData> origin;
  id_ = 0;
  if (data && SUCCEEDED(data->GetOriginData(origin.Put())) && origin) {
    origin->GetMsgId(&id_);
  } else if (data) {
    data->GetMsgId(&id_);
  }
  gone_ = false;
  // Only read: the row's own reference is taken by its list.
  ComPtr<IMVData> stored;
  // A stored record with a non-zero status marks the message as gone. Paint then hides the number
  // and GetTooltip gives no text.
  if (UtilSkrib::Msg::QueryMsgUnAddRef(id_, 0, stored.Put()) && stored && stored->Value(MsgInfoKey::kStatus) != 0) {
    gone_ = true;
  }
  count_ = 0;
  // The count was set to 0 beforehand, so a query that writes nothing leaves the module hidden.
  SKMsg::API::QueryReadCount(id_, &count_);
  SetVisible(count_ > 0);
  SKLOG(3, u"Skrib|ReadCount", u"UpdateCount:%lu", count_);
  ShowCount();
  return S_OK;
}

HRESULT CReadCountModuleImpl::Update(DWORD) {
  // When the query reports failure, the text and the layout stay as they are. Otherwise the layout
  // is requested after ShowCount, since a new number can change the width.
  if (!SKMsg::API::QueryReadCount(id_, &count_)) return S_OK;
  SKLOG(3, u"Skrib|ReadCount", u"Update:%lu", count_);
  ShowCount();
  if (auto item = Item()) item->UpdateItem(kUpdateLayout);
  return S_OK;
}

// Text and position were prepared by ShowCount, so painting just switches the element on or off.
HRESULT CReadCountModuleImpl::Paint(DWORD mouse_state, DWORD hovered_id, ILWCanvas* canvas) {
  static_.Show(rect_, visible() && !gone_ && !text_.empty());
  return S_OK;
}

HRESULT CReadCountModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  SKLOG(3, u"Skrib|ReadCount", u"ReadCountTips:%lu", count_);
  if (!text) return E_INVALIDARG;
  // Succeeds without writing to the caller's string.
  if (gone_) return S_OK;
  CFmtString fmt;
  fmt.PropertyDWord(u"COUNT", count_, u"%lu");
  *text = fmt.DoFormat(LoadPluginString(u"Skrib_ReadCntTips"));
  return S_OK;
}
