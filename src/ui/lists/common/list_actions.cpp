/*
 * Wraps the list manager, the profile queries and the window services in small calls that keep no
 * state and look the service up each time. Reads turn a missing object or a failed call into 0 or
 * an empty string, so callers need no error path. Requests return only whether they could be sent,
 * and their outcome goes to the sink that was passed in.
 */
#include "ui/lists/common/list_actions.h"

#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "platform/com/bstr.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_mgr.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "ui/publish/api/input_mgr.h"

namespace lists_ui {

namespace {

// 0x31 joins MB_OKCANCEL, 0x01, with MB_ICONEXCLAMATION, 0x30, and the answer 1 is IDOK.
constexpr UINT kOkCancelExclamation = 0x31;
constexpr int kAnswerOk = 1;
constexpr BYTE kFemale = 2;
inline constexpr Key<BYTE> kGender{u"cGender"};

// Copies by the stored length, so a null character inside the text does not cut it short. A null
// string becomes an empty one.
CMVStringW Take(CMVBSTR& b) {
  return b.get() ? CMVStringW(std::u16string(b.get(), SysStringLen(b.get()))) : CMVStringW();
}

// Follow and unfollow take an array of ids, so a single id is wrapped. The result can be null,
// which both callers test.
ComPtr<IMVArray> OneListId(UINT64 list_id) {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  if (ids) ids->Append(list_id);
  return ids;
}

}  // namespace

ComPtr<ISkribList> FindList(UINT64 list_id, BOOL create) {
  ComPtr<ISkribList> list;
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  // The id 0 stands for no list and never reaches the manager, whatever `create` says.
  if (!mgr || list_id == 0 || FAILED(mgr->GetList(list_id, create, list.Put()))) return nullptr;
  return list;
}

// A failed read looks the same as a status of 0, so a caller that must tell them apart has to
// check the object itself.
DWORD StatusOf(ISkribList* list) {
  DWORD status = 0;
  if (!list || FAILED(list->GetStatus(&status))) return 0;
  return status;
}

DWORD CreatorOf(ISkribList* list) {
  DWORD creator = 0;
  if (!list || FAILED(list->GetCreateUin(&creator))) return 0;
  return creator;
}

CMVStringW NameOf(ISkribList* list) {
  CMVBSTR b;
  if (!list || FAILED(list->GetListName(&b))) return {};
  return Take(b);
}

CMVStringW DescOf(ISkribList* list) {
  CMVBSTR b;
  if (!list || FAILED(list->GetListDesc(&b))) return {};
  return Take(b);
}

CMVStringW TagsOf(ISkribList* list) {
  CMVBSTR b;
  if (!list || FAILED(list->GetListTag(&b))) return {};
  return Take(b);
}

bool Confirm(ILWFrame* owner, const char16_t* title_key, const char16_t* text_key) {
  // The box takes the text before the title, the reverse of this function's parameters. Any answer
  // but OK, such as closing the box, counts as a no.
  return Util::Skrib::MessageBoxW(owner, LoadPluginString(text_key), LoadPluginString(title_key),
                                  kOkCancelExclamation) == kAnswerOk;
}

HRESULT RequestDelete(UINT64 list_id, ISkribReplyCallback* sink) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  return mgr ? mgr->DeleteList(list_id, sink) : E_FAIL;
}

HRESULT RequestFollow(UINT64 list_id, ISkribReplyCallback* sink) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<IMVArray> ids = OneListId(list_id);
  return mgr && ids ? mgr->FollowList(ids.get(), sink) : E_FAIL;
}

HRESULT RequestUnFollow(UINT64 list_id, ISkribReplyCallback* sink) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<IMVArray> ids = OneListId(list_id);
  return mgr && ids ? mgr->UnFollowList(ids.get(), sink) : E_FAIL;
}

HRESULT RequestLeave(ISkribList* list, ISkribReplyCallback* sink) {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!list || !uins) return E_FAIL;
  // The braces make the element a DWORD, the type ArrayHoldsUin reads back from such arrays.
  uins->Append(DWORD{Util::Contact::GetSelfUin()});
  return list->DelUsers(uins.get(), sink);
}

void OpenEditWindow(UINT64 list_id) {
  if (ComPtr<ISkribListWndMgr> windows = GetListWnd()) windows->OpenEditListWnd(list_id);
}

void OpenBroadcast(const CMVStringW& text) { SkribInputMgr::Broadcast(text.c_str(), nullptr, nullptr); }

ListShareSymbols InfoTabShareSymbols() {
  return {LoadPluginString(u"Skrib_LQuotation_Symbol"), LoadPluginString(u"Skrib_RQuotation_Symbol"),
          LoadPluginString(u"Skrib_DH_Symbol")};
}

ListShareSymbols PageShareSymbols() {
  return {LoadPluginString(u"SKSymbol_LeftQuotes"), LoadPluginString(u"SKSymbol_RightQuotes"),
          LoadPluginString(u"SKSymbol_Comma")};
}

// The official account check comes after the gender is read and overrides it. A profile without a
// gender gives an empty string, so texts built on this can lack the pronoun. Gender 2 gives "She"
// and every other value "He".
CMVStringW UserPronoun(DWORD uin) {
  ComPtr<IMVData> profile;
  if (!SKUser::API::QueryUserInfo(uin, profile.Put()) || !profile) return LoadPluginString(u"Skrib_He");
  BYTE gender = 0xFF;
  if (!profile->Get(kGender, &gender)) return {};
  int official = 0;
  UtilSkrib::Account::QueryAccountIsCRM(uin, &official);
  if (official) return LoadPluginString(u"Skrib_TA");
  return LoadPluginString(gender == kFemale ? u"Skrib_She" : u"Skrib_He");
}

bool ArrayHoldsUin(IMVArray* uins, DWORD uin) {
  if (!uins) return false;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD v = 0;
    // An element that cannot be read as a DWORD is skipped and does not end the search.
    if (uins->GetAt(i, &v) && v == uin) return true;
  }
  return false;
}

// Kept apart from ArrayHoldsUin because the elements are read as 64-bit values.
bool ArrayHoldsListId(IMVArray* ids, UINT64 id) {
  if (!ids) return false;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 v = 0;
    if (ids->GetAt(i, &v) && v == id) return true;
  }
  return false;
}

}  // namespace lists_ui
