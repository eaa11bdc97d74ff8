/*
 * Fills, measures and handles the mouse for the parts of a message's title line: nick, time, type
 * label and badges. Text parts take their string from the shown record, the item data or an
 * account lookup and pass it to SetText; their CalcSize measures a sample instead of the current
 * text. Click handlers mark the event handled first, then use the module id and flags to choose
 * the page, and some also send a report. The time part keeps a short-lived answer about the user
 * that its tooltip and hover state share.
 */
#include "ui/items/modules/title_parts.h"

#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/time_text.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/modules/usage_records.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {
constexpr COLORREF kNickColor = 0xFF0C5E9C;
constexpr COLORREF kTimeColor = 0xFFADADAD;
constexpr COLORREF kLabelColor = 0xFF868D97;
constexpr char16_t kOwnNickReport[] = u"67E60D67-E1D5-4750-B15C-1CBD06DE3F2C";
constexpr char16_t kNickReport[] = u"580BA7AF-7204-469B-8332-63FD2ECEE9CF";
constexpr char16_t kWebNickReport[] = u"0BA3E66B-6721-4C82-92E1-E00639CA33EE";
constexpr char16_t kWebPageReport[] = u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96";
constexpr char16_t kDetailReport[] = u"0x8002201";
constexpr char16_t kMobileReport[] = u"26ABF9EA-F4CC-4e2f-B85C-CA40E41471BD";

// Message types that get a label. A type not listed here leaves the label without text.
enum MsgType : DWORD { kReply = 4, kOwnReply = 5, kComment = 7, kPraise = 13 };
}  // namespace

CNickModuleImpl::CNickModuleImpl() : CTextPartModule(Look{u"bodyBold", kNickColor, 0}) {}

// The account lookup has precedence over the nick stored in the record. Without item data the
// lookup runs for sender 0. Whatever error SetText gives, the caller sees E_FAIL.
HRESULT CNickModuleImpl::ReadNick() {
  auto data = ShownData();
  ComPtr<IMVData> record = ShownRecord();
  DWORD sender = 0;
  if (data) data->GetSenderUin(&sender);
  CMVStringW nick;
  UtilSkrib::Account::QueryAccountNick(sender, nick);
  if (nick.empty() && record) nick = record->Value(MsgInfoKey::kNick);
  // A nick in the origin part drops the constructor's bold font. Setting it on each read is
  // harmless.
  if (origin()) look_.font = u"body";
  return FAILED(SetText(nick)) ? E_FAIL : S_OK;
}

HRESULT CNickModuleImpl::Init(IMVData*) { return ReadNick(); }

// The 1 equals S_FALSE, a success code: the mask had no nick bit and nothing was read.
HRESULT CNickModuleImpl::Update(DWORD mask) { return (mask & kUpdateNick) ? ReadNick() : 1; }

HRESULT CNickModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  auto data = ShownData();
  if (!data) return S_OK;
  DWORD sender = 0, flags = 0;
  data->GetSenderUin(&sender);
  data->GetFlags(&flags);
  // With web links on, the page is found by the record's id and not by the sender number. The
  // click is reported even without a record, the page only when OpenWebGuestPage succeeds.
  if (flags_ & kModuleWebLinks) {
    FireReport(kWebNickReport);
    ComPtr<IMVData> record = ShownRecord();
    if (record && OpenWebGuestPage(record->Value(MsgInfoKey::kId), u"im.Skrib.AdPage")) FireReport(kWebPageReport);
    return S_OK;
  }
  SKPage::API::OpenGuestPage(sender);
  FireReport((flags & EDataFlag_MyMsg) ? kOwnNickReport : kNickReport);
  return S_OK;
}

HRESULT CNickModuleImpl::CalcSize(int, int, SIZE* out) {
  return MeasureSample([] { return std::u16string(LoadPluginString(u"Skrib_SetText_Chinese")); }, out);
}

// Swallowed without action, so a double click opens nothing beyond what OnClick opens.
HRESULT CNickModuleImpl::OnDblClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  return S_OK;
}

HRESULT CNickModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  ComPtr<IMVData> record = ShownRecord();
  // Without a record the caller's text stays as it was and the call still succeeds.
  if (!record) return S_OK;
  CMVBSTR combined;
  FormatAccountAndNick(CMVStringW(record->Value(MsgInfoKey::kId)), CMVStringW(record->Value(MsgInfoKey::kNick)),
                       combined);
  *text = combined.Str();
  return S_OK;
}

HRESULT CNickModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  SetHandCursor();
  return S_OK;
}

CDetailModuleImpl::CDetailModuleImpl() : CTextPartModule(Look{u"small", kTimeColor, 0, u"smallUnderline"}) {
  // Set here because Init only changes the text and never makes the part visible.
  flags_ |= kModuleVisible;
}

// Fills registered_ on the first call and reuses it until Hot clears it. Linked is tested first,
// so the user lookup is not made in aggregate mode.
bool CDetailModuleImpl::LooksLinked() const {
  if (!Linked()) return false;
  if (!registered_) registered_ = SKUser::API::IsRegSkrib(0) != 0;
  return *registered_;
}

HRESULT CDetailModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  // An origin message with a non-zero status shows no time. The tip is cleared too, because Update
  // runs Init again and an earlier record may have left one.
  if (origin() && record->Value(MsgInfoKey::kStatus) != 0) {
    tooltip_.clear();
    return SetText(u"");
  }
  CMVBSTR when;
  FormatMsgTimeText(record->Value(MsgInfoKey::kTime), when, CShareResourceMgr::GetInstance().GetNowTime());
  tooltip_ = LoadPluginString(u"SkribItem_Detail");
  return SetText(when.View());
}

HRESULT CDetailModuleImpl::CalcSize(int, int, SIZE* out) {
  return MeasureSample(
      [] {
        // The clock is read once, so the sample time and the time it is compared with are equal.
        const DWORD now = CShareResourceMgr::GetInstance().GetNowTime();
        CMVBSTR when;
        FormatMsgTimeText(now, when, now);
        return std::u16string(when.View());
      },
      out);
}

HRESULT CDetailModuleImpl::Update(DWORD mask) {
  if (!(mask & kUpdateTime)) return 1;
  ComPtr<IMVData> record = ShownRecord();
  return Init(record.get());
}

bool CDetailModuleImpl::Hot(DWORD, DWORD hovered_id) {
  // The pointer is on another part, so the cached answer is dropped and the next hover asks
  // afresh.
  if (hovered_id != GetModuleId()) {
    registered_.reset();
    return false;
  }
  return LooksLinked();
}

HRESULT CDetailModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  // Tests Linked and not LooksLinked: the page also opens for a user to whom the time does not
  // look like a link.
  if (!Linked()) return S_OK;
  ComPtr<IMVData> record = ShownRecord();
  if (record) SKPage::API::OpenTotalAggregatePage(record.get());
  FireReport(kDetailReport);
  return S_OK;
}

HRESULT CDetailModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  if (LooksLinked()) *text = tooltip_;
  return S_OK;
}

CMsgTypeLabelModuleImpl::CMsgTypeLabelModuleImpl() : CTextPartModule(Look{u"small", kLabelColor, 0}) {}

HRESULT CMsgTypeLabelModuleImpl::Init(IMVData*) {
  auto data = ItemData();
  DWORD type = 0;
  if (data) data->GetType(&type);
  const char16_t* key = nullptr;
  if (type == kReply || type == kOwnReply) key = u"Skrib_Item_Replied";
  if (type == kComment) key = u"Skrib_Item_Commented";
  if (type == kPraise) key = u"Skrib_Item_Praised";
  // For example, type 5 has the reply key by now, while type 0, also the value without item data,
  // has none and ends here with the label untouched.
  if (!key) return S_OK;
  if (SUCCEEDED(SetText(LoadPluginString(key)))) SetVisible(TRUE);
  return S_OK;
}

HRESULT CMsgTypeLabelModuleImpl::CalcSize(int, int, SIZE* out) {
  return MeasureSample([] { return std::u16string(LoadPluginString(u"Skrib_Item_Replied")); }, out);
}

// The tooltip pointer is kept, not copied, and is used as a string key at each GetTooltip, so it
// must outlive the badge, as a string literal does.
CBadgeModuleImpl::CBadgeModuleImpl(DWORD id, DWORD image, const char16_t* tooltip)
    : CImagePartModule(id == kModMobile ? SIZE{14, 14} : SIZE{15, 14}, image, image, image),
      id_(id),
      tooltip_(tooltip) {}

HRESULT CBadgeModuleImpl::GetTooltip(DWORD, std::u16string* text) {
  if (!text) return E_INVALIDARG;
  *text = LoadPluginString(tooltip_);
  return S_OK;
}

HRESULT CBadgeModuleImpl::OnClick(DWORD, int, int, BOOL* handled) {
  Handle(handled);
  // A famous badge with web links fails this test and matches no later id, so its click is handled
  // but has no effect.
  if (id_ == kModFamous && !(flags_ & kModuleWebLinks)) {
    SKWeb::API::JumpFamousUrl();
  } else if (id_ == kModStar) {
    OpenStarPage();
  } else if (id_ == kModMember) {
    OpenMemberPage();
  } else if (id_ == kModMobile) {
    FireReport(kMobileReport);
    SendItemUsage(ItemUsage::kMobileBadge);
    Skrib::URL::OpenMobileWebPage();
  }
  return S_OK;
}

HRESULT CBadgeModuleImpl::OnSetCursor(DWORD, BOOL* handled) {
  Handle(handled);
  // A famous badge that leads to the web opens nothing here.
  if (id_ != kModFamous || !(flags_ & kModuleWebLinks)) SetHandCursor();
  return S_OK;
}
