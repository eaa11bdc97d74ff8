/*
 * Answers questions about a message by its id and passes actions on to the services that do them.
 * Content queries start at StoredMsg and read the record by key or through CSKMsgInfoRead; count
 * queries go to the store from Counts. Window and favourite functions fetch their service anew for
 * each call and hold no state. The log functions come in pairs: the record overload takes out the
 * array and hands it to the array overload, which collects the entries with Records and writes one
 * line each.
 */
#include "core/msg/api/msg_api.h"

#include <algorithm>
#include <vector>

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/contact.h"
#include "platform/services/msg_count_store.h"
#include "platform/services/msg_operation_service.h"
#include "timeline/api/favor_msg_mgr.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/input_mgr.h"

namespace {

namespace K = MsgInfoKey;

constexpr GUID kAddFavorEvent = "144315D6-DCB7-4224-A80E-F31E4BD4A092"_guid;
constexpr GUID kRemoveFavorEvent = "8424218C-D57A-4557-B00B-B7FE4F86569B"_guid;
constexpr UINT kExclamationOk = 0x30;
constexpr char16_t kLogTag[] = u"SKMsg";
constexpr char16_t kPrivateTag[] = u"Skrib|Private";
constexpr char16_t kIdAndTimeList[] = u"arrMsgIdAndTime";
constexpr char16_t kMsgList[] = u"arrMsgList";

// Types whose counts belong to a root message. A comment is left out: it quotes another message,
// so IsQuotingType adds it, but QueryRelativeMsgCount counts it under its own id.
bool HasRootType(BYTE type) {
  return type == kMsgTypeRebroadcast || type == kMsgTypeRootReply || type == kMsgTypeRootQuote;
}
bool IsQuotingType(BYTE type) { return HasRootType(type) || type == kMsgTypeComment; }

// The stored record without counting a holder.
ComPtr<IMVData> StoredMsg(UINT64 id) {
  ComPtr<IMVData> record;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, record.Put())) return nullptr;
  return record;
}

ComPtr<IMsgCountStore> Counts() { return Util::Core::GetSingleton<IMsgCountStore>(); }

// 1 when the input manager is there and opens the window.
int OpenInput(HRESULT (ISkribInputMgr::*open)(UINT64, LPCWSTR), UINT64 id, LPCWSTR text) {
  // Any manager method with this signature can be passed in; a missing manager and a failed call
  // both give 0.
  ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>();
  return input && SUCCEEDED(((*input).*open)(id, text)) ? 1 : 0;
}

void ShowBuddyError(const char16_t* text_id) {
  Util::Skrib::MessageBoxExW(nullptr, LoadPluginString(text_id).c_str(),
                             LoadPluginString(u"Skrib_AddZimoBuddy_MsgBoxErrorTitle").c_str(), kExclamationOk, nullptr,
                             nullptr);
}

// The records of `list`, newest first when asked.
std::vector<ComPtr<IMVData>> Records(IMVArray* list, int sort) {
  std::vector<ComPtr<IMVData>> out;
  for (DWORD i = 0, n = list->GetCount(); i < n; ++i) {
    ComPtr<IMVData> record;
    // Null entries are dropped, so the result may be shorter than the list; the log functions
    // report this shorter count.
    if (list->GetAt(i, &record) && record) out.push_back(record);
  }
  if (sort) {
    // A stable sort keeps messages of equal time in list order: times 5, 9, 5 come out as 9, first
    // 5, second 5.
    std::stable_sort(out.begin(), out.end(), [](const ComPtr<IMVData>& a, const ComPtr<IMVData>& b) {
      return a->Value(K::kTime) > b->Value(K::kTime);
    });
  }
  return out;
}

bool LogEmptyList(IMVArray* list) {
  // A null list counts as empty, which lets the record overloads pass nullptr just to log the
  // notice.
  if (list && list->GetCount() != 0) return false;
  SKLOG(3, kLogTag, u"没有发现Skrib消息 ID 数据");
  return true;
}

}  // namespace

namespace SKMsg::API {

int QueryReboardAndCommentMsgCount(UINT64 id, DWORD* rebroadcasts, DWORD* comments) {
  ComPtr<IMsgCountStore> counts = Counts();
  return counts && SUCCEEDED(counts->GetTransferAndCommentCount(id, rebroadcasts, comments)) ? 1 : 0;
}

int QueryReadCount(UINT64 id, DWORD* count) {
  ComPtr<IMsgCountStore> counts = Counts();
  return counts && SUCCEEDED(counts->GetReadCount(id, count)) ? 1 : 0;
}

int QueryAllCount(UINT64 id, DWORD* rebroadcasts, DWORD* comments, DWORD* reads) {
  ComPtr<IMsgCountStore> counts = Counts();
  return counts && SUCCEEDED(counts->GetAllCount(id, rebroadcasts, comments, reads)) ? 1 : 0;
}

int QueryPraiseCount(UINT64 id, DWORD* count) {
  ComPtr<IMsgCountStore> counts = Counts();
  return counts && SUCCEEDED(counts->GetPraiseCount(id, count)) ? 1 : 0;
}

int QueryRelativeMsgCount(UINT64 id, DWORD* count) {
  if (!count) return 0;
  ComPtr<IMVData> msg = StoredMsg(id);
  if (!msg) return 0;
  // A rebroadcast 20 of root 10 is counted as 10, while a comment 20 is counted as 20.
  UINT64 counted = HasRootType(msg->Value(K::kType)) ? msg->Value(K::kRootId) : id;
  // Summed from locals so that `*count` is written only after the store has answered.
  DWORD rebroadcasts = 0, comments = 0;
  if (!QueryReboardAndCommentMsgCount(counted, &rebroadcasts, &comments)) return 0;
  *count = rebroadcasts + comments;
  return 1;
}

int QueryMsgStatus(UINT64 id, BYTE& status) {
  ComPtr<IMVData> msg = StoredMsg(id);
  if (!msg) return 0;
  msg->Get(K::kStatus, &status);
  // Finding the record is what makes the result 1; the outcome of Get is not part of it.
  return 1;
}

int QueryMsgImageUrl(UINT64 id, CMVStringW& url) {
  ComPtr<IMVData> msg = StoredMsg(id);
  if (!msg) return 0;
  ComPtr<IMVArray> pictures = msg->Value(K::kPicUrls);
  ComPtr<IMVData> first;
  std::u16string text;
  // `text` takes the value first, so `url` changes only when a first picture with a URL exists.
  if (pictures && pictures->GetAt(0, &first) && first && first->Get(K::kPicUrl, &text)) url = text;
  return 1;
}

int QueryMsgRelativeMsgID(UINT64 id, UINT64& related) {
  ComPtr<IMVData> msg = StoredMsg(id);
  if (!msg) return 0;
  CSKMsgInfoRead reader(msg.get());
  // Needs the wider type test, not HasRootType, or a comment would give its own id in place of the
  // message it comments on.
  related = IsQuotingType(reader.GetType()) ? reader.GetRelativeMsgID() : reader.GetTweetID();
  return 1;
}

int QueryMsgContent(UINT64 id, CMVStringW& text) {
  ComPtr<IMVData> msg = StoredMsg(id);
  if (!msg) return 0;
  CSKMsgInfoRead reader(msg.get());
  BYTE type = reader.GetType();
  // Types other than 1 and the quoting ones add no text, yet the result is still 1.
  if (type == 1) {
    reader.GetPlainText(text, 1, TRUE);
  } else if (IsQuotingType(type)) {
    reader.GetPlainText(text, type, TRUE);
    ComPtr<IMVData> origin;
    // When the quoted message cannot be had, the text ends after the message's own part, without
    // the bundle texts.
    if (reader.GetOriginMsgInfo(origin.Put())) {
      CSKMsgInfoRead quoted(origin.get());
      CFmtString fmt;
      fmt.PropertyStr(u"Account", origin->Value(K::kId));
      fmt.PropertyStr(u"Nick", origin->Value(K::kNick));
      CMVStringW origin_text;
      quoted.GetPlainText(origin_text, 1, TRUE);
      // The left text is a template that is given the quoted author's account and nick; the right
      // one is added as it stands.
      text += fmt.DoFormat(LoadPluginString(u"Skrib_TransMsgOriginalLeft"));
      text += origin_text;
      text += LoadPluginString(u"Skrib_TransMsgOriginalRight");
    }
  }
  return 1;
}

void OpenInputWnd_PrivateMsg(DWORD uin, LPCWSTR text) {
  ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>();
  if (!input) return;
  // A null text picks a different manager method instead of being passed on.
  if (text) {
    input->PrivateReplyWithText(uin, text);
  } else {
    input->PrivateReply(uin);
  }
}

void OpenInputWnd_PrivateWndByAccountId(LPCWSTR account) {
  SKLOG(3, kPrivateTag, u"OpenInputWnd_PrivateWndByAccountId account = %s", account);
  if (ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>()) input->PrivateReplyAccount(account);
}

void OpenInputWnd_PrivateWnd(UINT64 id, LPCWSTR text) { OpenInput(&ISkribInputMgr::PrivateWnd, id, text); }

int OpenInputWnd_RebroadMsg(UINT64 id) {
  ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>();
  return input && SUCCEEDED(input->ReBroadcast(id)) ? 1 : 0;
}

int OpenInputWnd_CommentMsg(UINT64 id, int window_type, LPCWSTR text) {
  ComPtr<ISkribInputMgr> input = Util::Core::GetService<ISkribInputMgr>();
  return input && SUCCEEDED(input->Comment(id, window_type, text)) ? 1 : 0;
}

int IsFavorMsg(UINT64 id) {
  ComPtr<ISkribFavorMsgMgr> favors = Util::Core::GetService<ISkribFavorMsgMgr>();
  BOOL favor = FALSE;
  return favors && SUCCEEDED(favors->IsFavorMsg(id, &favor)) && favor ? 1 : 0;
}

void AddFavorMsg(UINT64 id, IMVCallbackKey* callback) {
  // The event goes out before the service is looked up, so it is sent even when the service is
  // missing.
  FireGuidEvent(kAddFavorEvent, 0, 1);
  if (auto ops = Util::Core::GetService<IHostMsgOperationService>()) ops->AddFavorMsg(id, callback);
}

void RemoveFavorMsg(UINT64 id, IMVCallbackKey* callback) {
  FireGuidEvent(kRemoveFavorEvent, 0, 1);
  if (auto ops = Util::Core::GetService<IHostMsgOperationService>()) ops->RemoveFavorMsg(id, callback);
}

int AddBuddyPrivateMsg(DWORD uin) {
  // The follower test comes first, so a buddy who does not follow the user gets the first error
  // text, not the second.
  if (!SKUser::API::IsMyFans(uin, nullptr)) {
    ShowBuddyError(u"Skrib_AddZimoBuddy_MsgBoxErrorTip1");
  } else if (!Util::Contact::IsBuddy(uin)) {
    CFmtString fmt;
    fmt.PropertyDWord(u"ZimoUIN", Util::Contact::GetSelfUin(), u"%lu");
    CMVStringW text = fmt.DoFormat(LoadPluginString(u"Skrib_AddZimoBuddyMsg"));
    // `text` has to outlive this call, since just its pointer is passed.
    OpenInputWnd_PrivateMsg(uin, text.c_str());
  } else {
    ShowBuddyError(u"Skrib_AddZimoBuddy_MsgBoxErrorTip2");
  }
  return 0;
}

int LogMsgIdAndTimeArray(IMVArray* ids, int sort) {
  // A null list returns silently, whereas LogEmptyList would log the notice for it; an empty one
  // is logged.
  if (!ids) return 0;
  if (LogEmptyList(ids)) return 0;
  std::vector<ComPtr<IMVData>> records = Records(ids, sort);
  for (const ComPtr<IMVData>& r : records) {
    SKLOG(3, kLogTag, u"ID = %I64u, Time = %lu", static_cast<unsigned long long>(r->Value(K::kTweetId)),
          r->Value(K::kTime));
  }
  SKLOG(3, kLogTag, u"Skrib消息 ID 总数为 %lu", static_cast<DWORD>(records.size()));
  return 1;
}

int LogMsgIdAndTimeArray(IMVData* record, int sort) {
  if (!record) return 0;
  ComPtr<IMVArray> ids;
  if (!record->GetAs(kIdAndTimeList, &ids) || !ids) {
    LogEmptyList(nullptr);
    return 0;
  }
  return LogMsgIdAndTimeArray(ids.get(), sort);
}

int LogMsgDataArray(IMVArray* messages, int sort) {
  if (!messages) return 0;
  if (LogEmptyList(messages)) return 0;
  std::vector<ComPtr<IMVData>> records = Records(messages, sort);
  for (const ComPtr<IMVData>& r : records) {
    CMVStringW text;
    CSKMsgInfoRead(r.get()).GetPlainText(text, 1, TRUE);
    SKLOG(3, kLogTag, u"ID = %I64u, %s:%s", static_cast<unsigned long long>(r->Value(K::kTweetId)),
          r->Value(K::kNick).c_str(), text.c_str());
  }
  SKLOG(3, kLogTag, u"Skrib消息总数为 %lu", static_cast<DWORD>(records.size()));
  return 1;
}

int LogMsgDataArray(IMVData* record, int sort) {
  if (!record) return 0;
  ComPtr<IMVArray> messages;
  // A missing list is logged like an empty one, unlike the null record above.
  if (!record->GetAs(kMsgList, &messages) || !messages) {
    LogEmptyList(nullptr);
    return 0;
  }
  return LogMsgDataArray(messages.get(), sort);
}

}  // namespace SKMsg::API
