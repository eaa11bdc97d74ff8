/*
 * Sends four kinds of topic question and turns the replies into records for the waiting callers.
 * Each question goes out under a cookie with its callback kept under the same number; OnRecvReply
 * reads sub-command and cookie from the original request, not from the reply, and picks the
 * handler. Information by id may take several passes under one cookie, with collected_ gathering
 * the items between them. FinishTopicQuery ends a cookie for answers, failed further passes and
 * time-outs alike.
 */
#include "discover/topics/topic_query_job.h"

#include "core/api/log.h"
#include "discover/api/topic_mgr.h"
#include "discover/topics/topic_codec.h"
#include "net/api/request_keys.h"

namespace topics {

namespace {

constexpr BYTE kByText = 1;
constexpr BYTE kById = 2;
constexpr BYTE kPartly = 2;
constexpr std::size_t kListReserveBytes = 16;

// Field names of the request and reply records where they differ from the names callers use: the
// text and page buffer are copied from one key to the other on the way.
constexpr Key<std::u16string> kWireText{u"stTextInput"};
constexpr Key<MVBuffer> kWirePageInfo{u"sPageInfoBuf"};
constexpr Key<ComPtr<IMVArray>> kIds{u"arrHtid"};
constexpr Key<ComPtr<IMVArray>> kTexts{u"arrHtText"};
constexpr Key<ComPtr<IMVArray>> kHtInfo{u"arrHtInfo"};
constexpr Key<std::u16string> kSText{u"sHtText"};
constexpr Key<DWORD> kReserved{u"dwReserved"};
constexpr Key<DWORD> kQueryType{u"dwQueryType"};
constexpr Key<DWORD> kTopBegin{u"dwTopBegin"};
constexpr Key<MVBuffer> kBufReserved{u"bufReserved"};
constexpr Key<std::u16string> kExt{u"wstrExt"};

// Used for information and ids by text, where 2 counts as success beside 0. OnTweetIds does not
// use it and accepts 0 alone.
bool Succeeded(BYTE result) { return result == 0 || result == kPartly; }

// Takes out the first id equal to `id`; FALSE when there is none.
bool RemoveTopicIdFromArray(IMVArray* ids, UINT64 id) {
  for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
    UINT64 v = 0;
    if (ids->GetAt(i, &v) && v == id) {
      // Stops at the first match, so an id listed twice loses one entry for each answered item.
      ids->RemoveAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

// Only the field that belongs to the sub type is read from the caller's record; the other goes out
// empty or 0. A sub type other than 1 or 2 is refused before anything is sent.
HRESULT TopicQueryJob::QueryTopicTweetIds(IMVData* in, IMVCallbackKey* callback, DWORD* cookie) {
  if (!in) return E_INVALIDARG;
  const BYTE finger = in->Value(TopicKey::kFingerType), sub_type = in->Value(TopicKey::kSubType);
  std::u16string text;
  UINT64 topic = 0;
  if (sub_type == kByText) {
    in->Get(TopicKey::kTextInput, &text);
  } else if (sub_type == kById) {
    in->Get(TopicKey::kTopicId, &topic);
  } else {
    return E_INVALIDARG;
  }
  ComPtr<IMVData> request = NewRequest(TopicSub::kTweetIds);
  if (!request) return E_FAIL;
  request->Set(TopicKey::kFingerType, finger);
  request->Set(TopicKey::kSubType, sub_type);
  request->Set(TopicKey::kPageFlag, in->Value(TopicKey::kPageFlag, BYTE{1}));
  request->Set(kWireText, text);
  request->Set(TopicKey::kTopicId, topic);
  request->Set(kWirePageInfo, in->Value(TopicKey::kPageInfo));
  request->Set(TopicKey::kWantedIds, in->Value(TopicKey::kWantedIds));
  // The number is only looked at here and taken after a successful send. With 7 next, a failed
  // send leaves 7 for the following question; a good one files the callback under 7 and moves on
  // to 8.
  const DWORD c = NextCookie();
  request->Set(CmdKey::kCookie, c);
  if (FAILED(Send(request.get(), u"SendData Fail", u"SendData OK"))) return E_FAIL;
  Keep(TakeCookie(), callback, cookie);
  return S_OK;
}

HRESULT TopicQueryJob::QueryTopicList(DWORD begin, WORD count, IMVCallbackKey* callback, DWORD* cookie) {
  // The cookie is used up whether the request goes or not.
  const DWORD c = TakeCookie();
  ComPtr<IMVData> request = NewRequest(TopicSub::kList);
  if (!request) return E_FAIL;
  request->Set(kQueryType, DWORD{0});
  request->Set(kTopBegin, begin);
  request->Set(TopicKey::kReqNum, count);
  request->Set(kBufReserved, MVBuffer(kListReserveBytes, 0));
  request->Set(kExt, std::u16string());
  request->Set(CmdKey::kCookie, c);
  if (FAILED(Send(request.get()))) return E_FAIL;
  Keep(c, callback, cookie);
  return S_OK;
}

// The cookie comes from the caller because it differs by pass: a fresh one for the first, the same
// one again for further passes, so that the waiting callback is still found under it.
HRESULT TopicQueryJob::SendInfo(IMVArray* ids, DWORD cookie, IMVData* scene) {
  ComPtr<IMVData> request = NewRequest(TopicSub::kInfo, scene);
  if (!request) return E_FAIL;
  request->Set(kIds, ComPtr<IMVArray>(ids));
  request->Set(kReserved, DWORD{0});
  request->Set(CmdKey::kCookie, cookie);
  return Send(request.get(), u"InternalFetchInfoOfTopic::SendData Fail");
}

HRESULT TopicQueryJob::FetchInfoOfTopic(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  if (!ids) return E_INVALIDARG;
  // The passes take answered ids out of the array they send: the caller's stays whole.
  ComPtr<IMVArray> copy;
  if (FAILED(ids->Clone(copy.Put())) || !copy) return E_FAIL;
  // `scene` goes along with this first pass only; OnInfo sends the further ones without it.
  if (FAILED(SendInfo(copy.get(), NextCookie(), scene))) return E_FAIL;
  Keep(TakeCookie(), callback, cookie);
  return S_OK;
}

HRESULT TopicQueryJob::QueryTopicIdsByText(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie) {
  // An empty list is refused here, so no request goes out without a text.
  if (!texts || texts->GetCount() == 0) return E_INVALIDARG;
  ComPtr<IMVData> request = NewRequest(TopicSub::kIdsByText);
  if (!request) return E_FAIL;
  request->Set(kTexts, ComPtr<IMVArray>(texts));
  request->Set(kReserved, DWORD{0});
  request->Set(CmdKey::kCookie, NextCookie());
  if (FAILED(Send(request.get(), u"SendData Fail", u"SendData OK"))) return E_FAIL;
  Keep(TakeCookie(), callback, cookie);
  return S_OK;
}

// Each ending must come through here, or the items collected for the cookie would stay in the map.
// The entry is erased before the callbacks run, so a record that needs its array must be filled
// beforehand. For questions that collect nothing the erase finds nothing.
void TopicQueryJob::FinishTopicQuery(LONG result, DWORD cookie, IMVData* data) {
  collected_.erase(cookie);
  Finish(result, cookie, data);
}

HRESULT TopicQueryJob::OnRecvReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  if (sub != TopicSub::kTweetIds && sub != TopicSub::kInfo && sub != TopicSub::kIdsByText && sub != TopicSub::kList)
    return E_FAIL;
  DWORD cookie = 0;
  if (!request->Get(CmdKey::kCookie, &cookie)) return E_FAIL;
  // No reply record still ends the cookie, so the callers hear a failure instead of waiting on.
  if (!reply) {
    FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return E_FAIL;
  }
  // Serves the log lines only; the handlers read the result again. A reply without one counts as
  // 1, which is a refusal.
  const DWORD result = reply->Value(CmdKey::kResult, BYTE{1});
  switch (sub) {
    case TopicSub::kTweetIds:
      SKLOG(3, kCmdTag,
            u"CS CmdNo=0x165, SubCmd=0xf741(查询话题对应的tweetid列表), OnRecvReply.dwCookie=%lu,cResult=%lu", cookie,
            result);
      return OnTweetIds(reply, cookie);
    case TopicSub::kInfo:
      SKLOG(3, kCmdTag, u"CS CmdNo=0x165, SubCmd=0xf743(查询话题相关属性), OnRecvReply.dwCookie=%lu,cResult=%lu",
            cookie, result);
      return OnInfo(reply, request, cookie);
    case TopicSub::kIdsByText:
      SKLOG(3, kCmdTag,
            u"CS CmdNo=0x165, SubCmd=根据话题文本查询话题id(wSubCmd=0xf744), OnRecvReply.dwCookie=%lu,cResult=%lu",
            cookie, result);
      return OnIdsByText(reply, cookie);
    default:
      // The list goes to its caller as it came; the caller reads "cResult".
      FinishTopicQuery(CALLBACK_RESULT_SUCCEED, cookie, reply);
      return S_OK;
  }
}

HRESULT TopicQueryJob::OnTweetIds(IMVData* reply, DWORD cookie) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) {
    FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return E_FAIL;
  }
  // End flag, topic id and page buffer are passed on after a refusal too; the message total and
  // the ids only after a success.
  record->CopyField(reply, TopicKey::kEndFlag.name);
  record->CopyField(reply, TopicKey::kTopicId.name);
  MVBuffer page;
  if (reply->Get(kWirePageInfo, &page)) record->Set(TopicKey::kPageInfo, page);
  if (reply->Value(CmdKey::kResult, BYTE{1}) == 0) {
    record->CopyField(reply, TopicKey::kTotalMsgs.name);
    record->CopyField(reply, TopicKey::kMsgIds.name);
    FinishTopicQuery(CALLBACK_RESULT_SUCCEED, cookie, record.get());
  } else {
    std::u16string prompt;
    reply->Get(TopicKey::kPrompt, &prompt);
    record->Set(TopicKey::kFailPrompt, prompt);
    // A refusal has its own result code and a record with the server's prompt, which sets it apart
    // from CALLBACK_RESULT_FAILED, where the data is null.
    FinishTopicQuery(kTopicRefused, cookie, record.get());
  }
  return S_OK;
}

HRESULT TopicQueryJob::OnIdsByText(IMVData* reply, DWORD cookie) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) {
    FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return E_FAIL;
  }
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  // The raw result goes into the record, so a caller can tell a partial answer (2) from a full one
  // (0), though both arrive as CALLBACK_RESULT_SUCCEED.
  record->Set(CmdKey::kResult, result);
  if (!Succeeded(result)) {
    std::u16string prompt;
    reply->Get(TopicKey::kPrompt, &prompt);
    record->Set(TopicKey::kFailPrompt, prompt);
    FinishTopicQuery(kTopicRefused, cookie, record.get());
    return S_OK;
  }
  ComPtr<IMVArray> items = reply->Value(kHtInfo);
  if (!items) {
    FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return S_OK;
  }
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  if (!out) {
    FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return E_FAIL;
  }
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) continue;
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    std::u16string text;
    // An item without text is still passed on with its topic id; the text field is then simply not
    // set.
    if (item->Get(kSText, &text)) entry->Set(TopicKey::kText, text);
    entry->CopyField(item.get(), TopicKey::kTopicId.name);
    out->Append(entry);
  }
  record->Set(TopicKey::kInfo, out);
  FinishTopicQuery(CALLBACK_RESULT_SUCCEED, cookie, record.get());
  return S_OK;
}

// Gathers the answered items and asks again for the ids still open. With 10, 20 and 30 asked and
// 10 and 20 answered, 30 alone goes out in a second pass under the same cookie. If that pass
// answers nothing, `removed` stays false and the caller gets the two items found so far.
HRESULT TopicQueryJob::OnInfo(IMVData* reply, IMVData* request, DWORD cookie) {
  if (!Succeeded(reply->Value(CmdKey::kResult, BYTE{1}))) {
    std::u16string prompt;
    reply->Get(TopicKey::kPrompt, &prompt);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (record) record->Set(TopicKey::kFailPrompt, prompt);
    FinishTopicQuery(kTopicRefused, cookie, record.get());
    return S_OK;
  }
  ComPtr<IMVArray> answered = reply->Value(TopicKey::kInfo);
  ComPtr<IMVArray> asked = request->Value(kIds);
  bool removed = false;
  if (answered) {
    // Makes the entry on the first pass and finds it again on later ones, so the items of all
    // passes end up in one array in the order they came.
    ComPtr<IMVArray>& entry = collected_[cookie];
    if (!entry) entry = Util::Data::CreateMVArray();
    for (DWORD i = 0; entry && i < answered->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (!answered->GetAt(i, &item) || !item) continue;
      entry->Append(item);
      // Shortens the request's own array in place; what is left in it is exactly what the next
      // pass sends.
      removed |= RemoveTopicIdFromArray(asked.get(), item->Value(TopicKey::kTopicId));
    }
  }
  // Another pass only when this one answered some of the ids asked: a server that
  // keeps answering others would otherwise be asked for ever.
  if (asked && asked->GetCount() > 0 && removed) {
    // When a further pass cannot be sent, the items already collected are dropped and the caller
    // hears only the failure.
    if (FAILED(SendInfo(asked.get(), cookie, nullptr))) FinishTopicQuery(CALLBACK_RESULT_FAILED, cookie, nullptr);
    return S_OK;
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (auto it = collected_.find(cookie); record && it != collected_.end() && it->second)
    record->Set(TopicKey::kInfo, it->second);
  FinishTopicQuery(CALLBACK_RESULT_SUCCEED, cookie, record.get());
  return S_OK;
}

HRESULT TopicQueryJob::OnTimeOut(IMVData* request) {
  if (!request) return E_FAIL;
  // A time-out on a later information pass ends the whole question: the callers get no data, not
  // even the items of earlier passes.
  FinishTopicQuery(CALLBACK_RESULT_TIMEOUT, request->Value(CmdKey::kCookie), nullptr);
  return S_OK;
}

}  // namespace topics
