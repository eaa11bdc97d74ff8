/*
 * Fills a rich static with the text of the shown message and acts on the links inside it. Init
 * creates the control once, connects its node events and lets the message data fill it; Layout
 * then sets it below the title, and Paint places it. A link's label decides everything that
 * follows: an address, a topic, plain text, or otherwise a mention. The same label picks the page
 * to open, the usage record and the report, while entering and leaving matter for addresses alone.
 */
#include "ui/items/modules/msg_text_module.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/string_helpers.h"
#include "data/api/msg_query.h"
#include "platform/corekit/mv_printf.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "ui/base/api/link_click_report.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/modules/usage_records.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "web/api/js_msg_service.h"

namespace {

constexpr char16_t kUrlLabel[] = u"URL";
constexpr char16_t kTopicLabel[] = u"Talk";
constexpr char16_t kTextLabel[] = u"Text";
constexpr LONG kBelowTitle = 6;

// The report ids of one kind of link: `own` when the shown message is the user's, `other` when it
// is not.
struct ReportPair {
  const char16_t* own;
  const char16_t* other;
};
constexpr ReportPair kUrlReports{u"6E4BCFE1-15C6-4A5E-9968-27B7CFD9B341", u"A73C8BED-F33F-4D14-B12A-8EB33A5D59F7"};
constexpr ReportPair kTopicReports{u"8A8979C3-AD30-4D51-BCFF-CDEF884ADA56", u"51CDC003-5161-460A-8EFF-3AACBB0566F2"};
constexpr ReportPair kSelfMentionReports{u"2E3B1065-DE26-42BB-9918-4ACAAC1F6FD8",
                                         u"43332538-FADA-45E3-98B3-4A262CD5882D"};
constexpr ReportPair kMentionReports{u"4EED2E38-E125-46A6-8A69-D22F3B0468BB", u"B182DB16-3C8E-4563-B3D8-2CEBED39B261"};

}  // namespace

HRESULT CMsgTextModuleImpl::SetVisible(BOOL visible) {
  CMsgItemModuleImpl::SetVisible(visible);
  if (!visible) text_.Show(rect_, false);
  return S_OK;
}

HRESULT CMsgTextModuleImpl::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  // Drops every flag but the origin one, which still has to tell whose text to show. The visible
  // bit goes too, so SetVisible must follow Init.
  flags_ &= kModuleOrigin;
  // The control and its connections are made only once; a later Init refills the same control, so
  // a click is not answered twice.
  if (!text_) {
    if (!text_.Make(ItemFrame(), ILWRichStatic::kIid, ModulePartName(GetModuleId()))) return E_FAIL;
    events_.Connect(text_.get(), ControlEvent::kNodeClick, &CMsgTextModuleImpl::OnLinkClick);
    events_.Connect(text_.get(), ControlEvent::kNodeEnter, &CMsgTextModuleImpl::OnLinkEnter);
    events_.Connect(text_.get(), ControlEvent::kNodeLeave, &CMsgTextModuleImpl::OnLinkLeave);
  }
  // The record is only checked for null; the text comes from the shown data, quoted or not.
  auto data = ShownData();
  if (!data) return E_FAIL;
  return data->FillRichStatic(text_.get());
}

HRESULT CMsgTextModuleImpl::Layout(RECT* io) {
  if (!io) return E_INVALIDARG;
  if (!visible() || !text_) {
    rect_ = RECT{};
    return S_OK;
  }
  // The title must be laid out first, as it gives both the width and the top. A title of 50,7 to
  // 350,25 and a text height of 40 give 50,31 to 350,71.
  RECT title = ModuleRect(origin() ? kModOriginTitle : kModTitle);
  LONG width = title.right - title.left;
  LONG height = 0;
  text_.get()->GetHeightForWidth(width, &height);
  // Empty text, or a title without width, takes no room and leaves io as it was.
  if (height <= 0 || width <= 0) {
    rect_ = RECT{};
    return S_OK;
  }
  rect_ = RECT{title.left, title.bottom + kBelowTitle, title.right, title.bottom + kBelowTitle + height};
  io->bottom = std::max(io->bottom, rect_.bottom);
  return S_OK;
}

HRESULT CMsgTextModuleImpl::Paint(DWORD, DWORD, ILWCanvas*) {
  text_.Show(rect_, visible());
  return S_OK;
}

std::u16string CMsgTextModuleImpl::BuildClickUrl(const std::u16string& address) {
  auto data = ShownData();
  UINT64 id = 0;
  DWORD sender = 0;
  if (data) {
    data->GetMsgId(&id);
    data->GetSenderUin(&sender);
  }
  ComPtr<IMVData> page;
  if (auto item = Item()) item->GetPageData(page.Put());
  LinkClickReport report;
  // Without the data for the report the address is opened as it is, with no tracking fields.
  if (!ReadLinkClickReport(id, sender, page.get(), &report)) return address;
  // The arguments must match the format one by one in order and size: msg_id is the 64-bit one,
  // and pub_from goes in twice.
  return MVFormat(u"%s%s%s%s%lu%s%s%I64u%s%lu%s%s", address.c_str(), u"?type=1&from=19&u=", report.account.c_str(),
                  u"&s=", report.pub_from, u"&f=3", u"&t=", report.msg_id, u"&area=msgtext&clickfrom=1&msgfrom=",
                  report.pub_from, u"&clickscene=", report.page_name.c_str());
}

std::u16string CMsgTextModuleImpl::MentionAccount(const std::u16string& label) {
  // "nick(@account)" is cut after the "@" to "account)" and then loses the bracket. A label
  // without "@" is kept whole but for closing brackets at its end.
  const size_t at = label.find(u'@');
  std::u16string account = at == std::u16string::npos ? label : label.substr(at + 1);
  while (!account.empty() && account.back() == u')') account.pop_back();
  return account;
}

void CMsgTextModuleImpl::OnLinkClick(IMVData* event) {
  if (!event) return;
  std::u16string label, text;
  event->GetAs(lw::node_event::kLabel, &label);
  event->GetAs(lw::node_event::kText, &text);
  // Stays 0 for anything but a mention whose uin the data knows; the report at the end depends on
  // it.
  DWORD uin = 0;
  if (label == kUrlLabel) {
    std::u16string url = BuildClickUrl(text);
    Util::URL::OpenUrlInIM(url.c_str(), 15, u"0");
    SendItemUsage(ItemUsage::kUrlLink);
  } else if (label == kTopicLabel) {
    std::u16string topic = text;
    SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
    SendItemUsage(ItemUsage::kTopicLink);
  } else if (label != kTextLabel) {
    if (auto data = ShownData()) data->GetMentionUin(label, &uin);
    if (uin) {
      SKPage::API::OpenGuestPage(uin);
    } else if (auto web = Util::Core::GetService<ISkribJSMsgService>()) {
      // A mention the data knows no uin for is found by its account id: "nick(@account)".
      web->OpenGuestPageByAccount(MentionAccount(label).c_str());
    }
    SendItemUsage(ItemUsage::kMentionLink);
  }
  // A mention opened by account id still has uin 0 here, so it adds a usage record but sends no
  // report.
  ReportLinkClick(label, uin);
}

// The tip tells where a short address leads while the pointer rests on it.
void CMsgTextModuleImpl::OnLinkEnter(IMVData* event) {
  std::u16string label, text;
  if (!event || !event->GetAs(lw::node_event::kLabel, &label) || label != kUrlLabel) return;
  event->GetAs(lw::node_event::kText, &text);
  UINT64 id = 0;
  // The tip is tied to the row's own message, even when the link sits in the quoted text.
  if (auto data = ItemData()) data->GetMsgId(&id);
  RECT r{};
  if (text_) text_.get()->GetRect(&r);
  CShortUrlTipMgr* tips = CShortUrlTipMgr::GetInstance();
  tips->SetHoverLink(id, &r);
  tips->SendShortUrlQuery(text);
}

void CMsgTextModuleImpl::OnLinkLeave(IMVData* event) {
  std::u16string label;
  // The same label test as on entering, so leaving a topic or a mention does not touch the tip.
  if (event && event->GetAs(lw::node_event::kLabel, &label) && label == kUrlLabel) {
    CShortUrlTipMgr::GetInstance()->HideTip();
  }
}

void CMsgTextModuleImpl::ReportLinkClick(const std::u16string& label, DWORD mention_uin) {
  if (label == kTextLabel) return;
  const ReportPair* pair = nullptr;
  if (label == kUrlLabel) {
    pair = &kUrlReports;
  } else if (label == kTopicLabel) {
    pair = &kTopicReports;
  } else if (mention_uin) {
    // Mentions of the user are counted apart from mentions of others.
    pair = mention_uin == Util::Contact::GetSelfUin() ? &kSelfMentionReports : &kMentionReports;
  }
  if (!pair) return;
  DWORD flags = 0;
  // Ownership is that of the shown message: in a quoted text, the quoted message's sender counts,
  // not the row's.
  if (auto data = ShownData()) data->GetFlags(&flags);
  FireReport((flags & EDataFlag_MyMsg) ? pair->own : pair->other);
}
