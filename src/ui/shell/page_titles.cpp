#include "ui/shell/page_titles.h"

#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/text/api/string_helpers.h"
#include "data/api/account_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_mgr.h"
#include "ui/shell/api/page_types.h"

namespace shell {
namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kTopicName{u"TopicName"};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The name of a list whose fields came already (a row of a lists page showed it); the
// list's information tab sets the title again once its fields arrive.
CMVStringW ListName(UINT64 list_id) {
  ComPtr<ISkribListMgr> lists = GetListMgr();
  ComPtr<ISkribList> list;
  CMVBSTR name;
  if (!lists || FAILED(lists->GetList(list_id, FALSE, list.Put())) || !list || FAILED(list->GetListName(&name)) ||
      !name.get())
    return {};
  return CollapseLineBreaks(CMVStringW(std::u16string(name.get(), SysStringLen(name.get()))));
}

}  // namespace

CMVStringW NickOf(DWORD uin) {
  CMVStringW nick;
  if (!UtilSkrib::Account::QueryAccountNick(uin, nick)) return {};
  return nick;
}

CMVStringW NickInTitle(ESKPAGE_TYPE type, IMVData* init) {
  DWORD uin = 0;
  if ((type != ESKPAGE_IDOL && type != ESKPAGE_FANS && type != ESKPAGE_LISTARRAY) || !init || !init->Get(kUin, &uin) ||
      uin == Util::Contact::GetSelfUin()) {
    return {};
  }
  return NickOf(uin);
}

std::u16string FitTitle(std::u16string_view title, std::u16string_view part, LONG room,
                        const std::function<LONG(std::u16string_view)>& width) {
  const size_t at = part.empty() ? std::u16string_view::npos : title.find(part);
  if (at == std::u16string_view::npos || part.size() < 2 || width(title) <= room) return std::u16string(title);
  auto cut = [&](size_t keep) {
    // A character outside the basic plane is kept or dropped whole; the blank before the ellipsis goes.
    if (keep > 0 && keep < part.size() && IsHighSurrogate(part[keep - 1])) --keep;
    std::u16string_view kept = part.substr(0, keep);
    while (!kept.empty() && kept.back() == u' ') kept.remove_suffix(1);
    return std::u16string(title.substr(0, at)) + std::u16string(kept) + u"\u2026" +
           std::u16string(title.substr(at + part.size()));
  };
  // The longest cut nick that fits; with none, the shortest, which the title's own ellipsis then ends.
  size_t fits = 1, over = part.size();
  while (fits + 1 < over) {
    const size_t mid = (fits + over) / 2;
    (width(cut(mid)) <= room ? fits : over) = mid;
  }
  return cut(fits);
}

CMVStringW PageTitle(ESKPAGE_TYPE type, UINT64 key, IMVData* init) {
  if (type == ESKPAGE_GUEST || type == ESKPAGE_MYPAGE) return NickOf(static_cast<DWORD>(key));
  if (type == ESKPAGE_TOPICMSG) {
    std::u16string name;
    if (init) init->Get(kTopicName, &name);
    // Each run of breaks and blanks is one blank; the one at the end goes, the one at the start stays.
    CMVStringW shown = CollapseLineBreaks(CMVStringW(name));
    if (!shown.empty() && (name[0] == u' ' || name[0] == u'\r' || name[0] == u'\n')) shown = u" " + shown;
    return u"#" + shown + u"#";
  }
  if (type == ESKPAGE_IDOL || type == ESKPAGE_FANS) {
    CMVBSTR title;
    MakeRelationListPageTitle(title, init);
    return CMVStringW(title.View());
  }
  if (type == ESKPAGE_LISTARRAY) {
    DWORD uin = 0;
    if (init) init->Get(kUin, &uin);
    CFmtString fmt;
    fmt.PropertyStr(u"NICK", uin == Util::Contact::GetSelfUin() ? LoadPluginString(u"Skrib_Me") : NickOf(uin));
    return fmt.DoFormat(LoadPluginString(u"Skrib_ListArrayPage_Title"));
  }
  if (type == ESKPAGE_LISTINFO) return ListName(key);
  return {};
}

}  // namespace shell
