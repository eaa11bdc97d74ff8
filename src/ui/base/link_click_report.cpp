/*
 * Fills a link click report from the stored message, the user's own account and the page type.
 */
#include "ui/base/api/link_click_report.h"

#include "core/api/page_type.h"
#include "core/text/api/string_helpers.h"
#include "data/api/account_query.h"
#include "data/api/msg_query.h"
#include "platform/services/contact.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr Key<INT> kPageType{u"PAGE_TYPE"};

}  // namespace

bool ReadLinkClickReport(UINT64 msg_id, DWORD sender, IMVData* page, LinkClickReport* out) {
  if (!out || msg_id == 0 || sender == 0) return false;
  ComPtr<IMVData> stored;
  // The first write to the report comes after this check, so a false result leaves it unchanged.
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(msg_id, 0, stored.Put()) || !stored) return false;
  out->msg_id = msg_id;
  out->pub_from = stored->Value(MsgInfoKey::kPubFrom);
  UtilSkrib::Account::QueryAccountId(Util::Contact::GetSelfUin(), out->account);
  // Stays 0 without a page, and the name is then looked up for type 0.
  INT page_type = 0;
  if (page) page->Get(kPageType, &page_type);
  Util::Skrib::GetReportPageName(out->page_name, static_cast<ESKPAGE_TYPE>(page_type));
  return true;
}
