#include "ui/shell/page_titles.h"

#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/contact.h"
#include "ui/shell/api/page_types.h"

namespace shell {
namespace {

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kRelationListType{u"cRelationListType"};
inline constexpr Key<std::u16string> kTopicName{u"TopicName"};

}  // namespace

CMVStringW NickOf(DWORD uin) {
  ComPtr<IMVData> account;
  if (!SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) return {};
  return CSKAccountInfoRead(account.get()).GetNick();
}

CMVStringW RelationListTitle(IMVData* init) {
  DWORD uin = 0;
  BYTE kind = 0;
  if (!init || !init->Get(kUin, &uin) || !init->Get(kRelationListType, &kind)) return {};
  const bool idols = kind == 0;
  if (uin == Util::Contact::GetSelfUin()) {
    return LoadPluginString(idols ? u"SkribTabMenu_MyFocusPepls" : u"SkribTabMenu_FocusMe");
  }
  CFmtString fmt;
  fmt.PropertyStr(u"NAME", NickOf(uin));
  return fmt.DoFormat(LoadPluginString(idols ? u"Skrib_RelationList_IdolList" : u"Skrib_RelationList_FansList"));
}

CMVStringW PageTitle(ESKPAGE_TYPE type, UINT64 key, IMVData* init) {
  if (type == ESKPAGE_GUEST || type == ESKPAGE_MYPAGE) return NickOf(static_cast<DWORD>(key));
  if (type == ESKPAGE_TOPICMSG) {
    std::u16string name;
    if (init) init->Get(kTopicName, &name);
    return u"#" + CollapseLineBreaks(CMVStringW(name)) + u"#";
  }
  if (type == ESKPAGE_IDOL || type == ESKPAGE_FANS)
    return init && init->HasField(kUin.name) ? RelationListTitle(init) : CMVStringW();
  if (type == ESKPAGE_LISTARRAY) {
    DWORD uin = 0;
    if (init) init->Get(kUin, &uin);
    CFmtString fmt;
    fmt.PropertyStr(u"NICK", uin == Util::Contact::GetSelfUin() ? LoadPluginString(u"Skrib_Me") : NickOf(uin));
    return fmt.DoFormat(LoadPluginString(u"Skrib_ListArrayPage_Title"));
  }
  // A named list's name comes from the list manager, which arrives with the named lists.
  return {};
}

}  // namespace shell
