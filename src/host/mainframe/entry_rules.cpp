/*
 * Answers the questions that the host's menu entries ask before they appear: which contact the
 * context names, whether the page is on, and whether a limit or a contact flag forbids an entry.
 * The checks are independent and keep no state here, so callers combine them as each menu needs.
 * MakeEntry comes last and builds the record that is handed back to the host.
 */
#include "host/mainframe/entry_rules.h"

#include "core/api/core.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "host/api/newest_texts.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "ui/base/api/layout_loading.h"

namespace host {

namespace {

/// The host feature that says whether the microblog's page is in the main panel.
constexpr DWORD kFeatureMicroblogPage = 66;
constexpr BYTE kLimitReason1 = 1;
constexpr DWORD kVasNoMicroblogEntries = 58;

inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTexture{u"texture"};

}  // namespace

bool ReadContextUin(IMVData* context, DWORD* uin) {
  DWORD read = 0;
  // *uin is written only on success, so the caller's initial value survives a false return.
  if (!context || !context->Get(kContextUin, &read) || read == 0) return false;
  *uin = read == SkribNewest::kSelfPlaceholder ? Util::Contact::GetSelfUin() : read;
  return true;
}

bool MicroblogPageShown() {
  // Preset to 1, so a missing service leaves the page shown.
  DWORD on = 1;
  if (auto features = Util::Core::GetService<IHostValueService>()) features->QueryValue(kFeatureMicroblogPage, 0, &on);
  return on != 0;
}

bool LimitedForReason1() {
  Cs0xf760::ELIMIT_REASON reason{};
  SKPermission::API::IsLimitUserRight(&reason, nullptr, 0);
  return static_cast<BYTE>(reason) == kLimitReason1;
}

bool HostHidesEntriesOf(DWORD uin) {
  return Util::Contact::IsVASFlagValid(uin, kVasNoMicroblogEntries) || Util::Contact::IsLiveServiceUser(uin);
}

ComPtr<IMVData> MakeEntry(const CMVStringW& text) {
  ComPtr<IMVData> entry = Util::Data::CreateMVData();
  entry->Set(kText, std::u16string(text));
  entry->Set(kTexture, GetResPathPrefix() + u"Skrib\\SKTitleIcon\\SkribIcon16.png");
  return entry;
}

}  // namespace host
