#include "net/api/newest/cs_0x13a.h"

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "net/api/cs_sub_job.h"
#include "platform/services/contact.h"
#include "platform/services/newest_msg_recorder.h"
#include "timeline/api/skrib_for_zimo_mgr.h"

namespace Cs0x13a {

namespace {

using codec::Head;

constexpr char16_t kTag[] = u"Skrib|NewUser";
constexpr char16_t kFlagTag[] = u"Cs0x13a::CCsJob::CodeFlagBuf";
constexpr int kLogLevel = 3;
constexpr DWORD kSendFlags = 2;
constexpr WORD kOneRequest = 1;
constexpr std::size_t kRequestExtBytes = 9;
constexpr std::size_t kReplyExtBytes = 8;
// The flag buffer: two head bytes, the length of what follows, the count, then uin and 1 per flagged buddy.
constexpr BYTE kFlagHead = 1;
constexpr BYTE kFlagEntryBytes = 5;
constexpr BYTE kFlagOn = 1;

// Entry TLVs of the reply.
constexpr BYTE kTlvAccount = 1;
constexpr BYTE kTlvMessages = 2;
constexpr BYTE kTlvNick = 3;
constexpr BYTE kTlvReplyFlags = 4;

inline constexpr Key<DWORD> kSendFlagsKey{u"dwSendFlags"};
inline constexpr Key<std::u16string> kReplyText{u"strExt"};

constexpr codec::Field kRequestItem[] = {codec::Num(SubKey::kUin), codec::Num(SubKey::kTime)};
constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kSelfUin),
    codec::Num(kSendFlagsKey),
    codec::Num(SubKey::kRequestCount),
    codec::Records(SubKey::kRequestData.name, Head::kWord, kRequestItem),
    codec::Num(kReason),
    codec::BufFixed(SubKey::kBufExt.name, kRequestExtBytes),
    codec::Buf(kFlagBuffer, Head::kWord),
};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kRefusal[] = {codec::Str(SubKey::kError, Head::kByte)};
constexpr codec::Field kReplyHead[] = {codec::Num(SubKey::kSelfUin), codec::Num(kReplyCount), codec::Num(kOver),
                                       codec::Num(kNextUin)};
constexpr codec::Field kReplyTail[] = {codec::BufFixed(SubKey::kBufExt.name, kReplyExtBytes),
                                       codec::Str(kReplyText, Head::kWord)};
constexpr codec::Field kMsgIdAndTime[] = {codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime)};
constexpr codec::Field kMessages[] = {codec::Records(SubKey::kMsgIdAndTime.name, Head::kWord, kMsgIdAndTime)};

ComPtr<INewestMsgRecorder> Recorder() { return Util::Core::GetSingleton<INewestMsgRecorder>(); }

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  if (!Decode(kReplyHead)) return;
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!entries || !Pack().GetWord(&count)) {
    BrokenCodec(SubKey::kResultData.name);
    return;
  }
  DecodeRecord()->Set(SubKey::kResultData, entries);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    if (!entry) {
      BrokenCodec(SubKey::kResultData.name);
      return;
    }
    entries->Append(entry);
    if (!DecodeEntry(entry.get())) return;
  }
  Decode(kReplyTail);
}

bool CCsCodec::DecodeEntry(IMVData* entry) {
  DWORD uin = 0;
  WORD tlvs = 0;
  if (!Pack().GetDWord(&uin) || !Pack().GetWord(&tlvs)) return BrokenCodec(SubKey::kResultData.name);
  entry->Set(SubKey::kUin, uin);
  for (WORD i = 0; i < tlvs; ++i) {
    BYTE type = 0;
    WORD length = 0;
    CMVCommPack value;
    if (!Pack().GetByte(&type)) return BrokenCodec(u"");
    if (!Pack().GetWord(&length) || !Pack().GetPack(&value, length)) return BrokenCodec(SubKey::kResultData.name);
    const MVBuffer& bytes = value.Data();
    BYTE flags = 0;
    switch (type) {
      case kTlvAccount:
        entry->Set(SubKey::kAccountId, DecodeText(bytes.data(), bytes.size()));
        break;
      case kTlvNick:
        entry->Set(SubKey::kNick, DecodeText(bytes.data(), bytes.size()));
        break;
      case kTlvMessages:
        if (!Decode(kMessages, value, entry)) return BrokenCodec(SubKey::kMsgIdAndTime.name);
        entry->Set(kReplyFlags, BYTE{0});
        break;
      case kTlvReplyFlags:
        if (value.GetByte(&flags)) entry->Set(kReplyFlags, flags);
        break;
      default:
        entry->Set(SubKey::kBufExt, bytes);
        break;
    }
  }
  return true;
}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

HRESULT CCsJob::FetchUser(BYTE reason, IMVCallbackKey* callback, DWORD* cookie) {
  const BOOL local = reason == kReasonHeld ? TRUE : FALSE;
  ComPtr<INewestMsgRecorder> recorder = Recorder();
  if (recorder) recorder->OnFetchBegin(local);
  const HRESULT hr = InternalFetchUser(reason, callback, cookie);
  if (recorder) recorder->OnFetchEnd(local, hr);
  return hr;
}

HRESULT CCsJob::InternalFetchUser(BYTE reason, IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  pending_.clear();
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  ComPtr<ISkribForZimoMgr> manager;
  if (!result || !entries || !QuerySkribForZimoMgr(manager.Put()) || !manager) return E_FAIL;
  result->Set(SubKey::kResultData, entries);
  result->Set(kReason, reason);
  BYTE sent_reason = reason;
  switch (reason) {
    case kReasonHeld:
      SKLOG(kLogLevel, kTag, u"local user update!");
      if (FAILED(manager->GetNewestTimeMap(&pending_))) return E_FAIL;
      // Without flags every buddy counts as unflagged.
      flags_.clear();
      manager->GetReplyFlagMap(&flags_);
      break;
    case kReasonNewUsers:
      SKLOG(kLogLevel, kTag, u"new user update!");
      if (FAILED(manager->CollectNewUsers(&pending_))) return E_FAIL;
      break;
    case kReasonNewBuddy:
      SKLOG(kLogLevel, kTag, u"new add friend update!");
      if (FAILED(manager->CollectPendingNewUser(&pending_))) return E_FAIL;
      sent_reason = kReasonNewUsers;
      break;
    default:
      return E_FAIL;
  }
  ComPtr<INewestMsgRecorder> recorder = Recorder();
  if (recorder) recorder->FilterPending(sent_reason == kReasonHeld ? TRUE : FALSE, &pending_);
  const HRESULT hr = SendData(sent_reason);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

HRESULT CCsJob::SendData(BYTE reason) {
  if (pending_.empty()) return E_FAIL;
  ComPtr<IMVData> r;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmd, r.Put(), scene()) || !r || !items) return E_FAIL;
  r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin());
  r->Set(kSendFlagsKey, kSendFlags);
  r->Set(SubKey::kRequestCount, kOneRequest);
  r->Set(kReason, reason);
  r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kRequestExtBytes));
  // The buddies stay pending until the replies' paging lets them go.
  for (const auto& [uin, time] : pending_) {
    if (items->GetCount() == kBuddiesPerRequest) break;
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!item) return E_FAIL;
    item->Set(SubKey::kUin, uin);
    item->Set(SubKey::kTime, time);
    items->Append(item);
  }
  r->Set(SubKey::kRequestData, items);
  MVBuffer flags;
  if (reason == kReasonHeld) CodeFlagBuf(items.get(), &flags);
  r->Set(kFlagBuffer, flags);
  return InternalSendData(r.get());
}

void CCsJob::CodeFlagBuf(IMVArray* entries, MVBuffer* out) const {
  std::vector<DWORD> flagged;
  for (DWORD i = 0; entries && i < entries->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!entries->GetAt(i, &entry) || !entry) continue;
    const DWORD uin = entry->Value(SubKey::kUin);
    if (auto it = flags_.find(uin); it != flags_.end() && it->second != 0) flagged.push_back(uin);
  }
  CMVCommPack pack;
  pack.AddByte(kFlagHead);
  pack.AddByte(kFlagHead);
  // Above 50 buddies the length no longer fits its byte; the count says how many follow.
  pack.AddByte(static_cast<BYTE>(1 + kFlagEntryBytes * flagged.size()));
  pack.AddByte(static_cast<BYTE>(flagged.size()));
  SKLOG(kLogLevel, kFlagTag, u"size=============================== :%u", static_cast<DWORD>(flagged.size()));
  for (DWORD uin : flagged) {
    pack.AddDWord(uin);
    pack.AddByte(kFlagOn);
    SKLOG(kLogLevel, kFlagTag, u"uin :%u", uin);
  }
  *out = pack.TakeData();
}

void CCsJob::UpdatePending(IMVData* reply, IMVData* request) {
  if (reply->Value(kOver)) {
    ComPtr<IMVArray> asked;
    request->Get(SubKey::kRequestData, &asked);
    for (DWORD i = 0; asked && i < asked->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (asked->GetAt(i, &item) && item) pending_.erase(item->Value(SubKey::kUin));
    }
    return;
  }
  // The server goes on from "dwNextUin"; without it among the pending, nothing is left.
  const DWORD next = reply->Value(kNextUin);
  auto it = pending_.begin();
  while (it != pending_.end() && it->first != next) it = pending_.erase(it);
}

HRESULT CCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  *done = TRUE;
  IMVData* collected = ResultRecord();
  if (SKNetwork::ReplyResult(reply) != 0) {
    if (collected) collected->CopyField(reply, SubKey::kError.name);
    *result = kResultRefusedByServer;
    return S_OK;
  }
  ComPtr<IMVArray> entries, all;
  if (collected) {
    collected->CopyField(reply, kReplyCount.name);
    collected->Get(SubKey::kResultData, &all);
  }
  ComPtr<ISkribForZimoMgr> manager;
  if (reply->Get(SubKey::kResultData, &entries) && entries && entries->GetCount() > 0) {
    if (all) entries->AppendTo(all.get());
    QuerySkribForZimoMgr(manager.Put());
    for (DWORD i = 0; manager && i < entries->GetCount(); ++i) {
      ComPtr<IMVData> entry, held;
      if (!entries->GetAt(i, &entry) || !entry) continue;
      const DWORD uin = entry->Value(SubKey::kUin);
      if (uin == 0 || FAILED(manager->GetNewestMsg(uin, held.Put())) || !held) continue;
      ComPtr<IMVData> answered = Util::Data::CreateMVData();
      answered->CopyField(entry.get(), SubKey::kAccountId.name);
      answered->CopyField(entry.get(), SubKey::kNick.name);
      answered->CopyField(entry.get(), kReplyFlags.name);
      // The general place takes the buddy's messages as the server lists them; an empty list keeps the held one.
      ComPtr<IMVArray> newest;
      if (entry->Get(SubKey::kMsgIdAndTime, &newest) && newest && newest->GetCount() > 0) {
        answered->Set(SubKey::kMsgIdAndTime, newest);
      }
      // The held record outlives the reply: it takes copies of its own.
      if (FAILED(Util::Data::CopyMVDataOwned(held.get(), answered.get()))) held->CopyFrom(answered.get());
    }
  }
  const BYTE reason = request->Value(kReason);
  UpdatePending(reply, request);
  if (!pending_.empty() && SUCCEEDED(SendData(reason))) {
    *done = FALSE;
    return S_OK;
  }
  *result = CALLBACK_RESULT_SUCCEED;
  return S_OK;
}

}  // namespace Cs0x13a
