/*
 * Encodes two requests for lists of user numbers and decodes their replies into arrays. In both
 * namespaces a job fills a record under typed keys, and the codec turns that record into bytes,
 * and the reply back into a record, by walking constexpr field tables; the variable part of a
 * reply is read by hand from the pack. The second job also keeps a position and a result record
 * between sending and replying, so a reply can extend the list and move the position on.
 */
#include "net/api/users/cs_uin_lists.h"

#include "core/api/singleton.h"
#include "platform/services/block_list.h"
#include "platform/services/contact.h"

namespace Cs0x282 {

namespace {

using codec::Head;

constexpr BYTE kFromFamousList = 5;
constexpr BYTE kRecType = 1;
constexpr WORD kOneTlv = 1;
constexpr BYTE kClassTlv = 2;
// Size of the three fields that follow the length: class (1 byte), offset (2) and percent (1), so
// 1 + 2 + 1 = 4. Changing one of those fields changes this too.
constexpr WORD kClassTlvBytes = 4;
constexpr BYTE kFullPercent = 100;

inline constexpr Key<BYTE> kRecTypeKey{u"cRecType"};
inline constexpr Key<WORD> kTlvNum{u"wTlvNum"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<WORD> kLen{u"wLen"};
inline constexpr Key<BYTE> kClass{u"cClass"};
inline constexpr Key<WORD> kOffset{u"wOffset"};
inline constexpr Key<BYTE> kPercent{u"cPercent"};

// The order here is the order on the wire; the order in which SendSubCmd0x282 sets the keys does
// not matter, but each key listed needs a value there.
constexpr codec::Field kRequestBody[] = {
    codec::Num(CmdKey::kFrom),
    codec::Num(kRecTypeKey),
    codec::Num(SubKey::kFromUin),
    codec::Num(SubKey::kReqNum),
    codec::Num(kTlvNum),
    codec::Num(kType),
    codec::Num(kLen),
    codec::Num(kClass),
    codec::Num(kOffset),
    codec::Num(kPercent),
};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kRefusal[] = {codec::BufRest(SubKey::kBufExt.name)};
// Six bytes stand between the result and the user count, so this has to be decoded before the
// count is read.
constexpr codec::Field kReplyHead[] = {codec::Zeros(1 + 1 + 4)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

// A non-zero result has a different body: the rest is kept as one buffer and no user array is set.
void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!Decode(kReplyHead)) return;
  if (!users || !Pack().GetWord(&count)) {
    BrokenCodec(SubKey::kResultData.name);
    return;
  }
  // Set before it is filled: the loop appends through the same array pointer.
  DecodeRecord()->Set(SubKey::kResultData, users);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    DWORD uin = 0;
    WORD tlvs = 0;
    if (!user || !Pack().GetDWord(&uin) || !Pack().GetWord(&tlvs)) {
      BrokenCodec(SubKey::kResultData.name);
      return;
    }
    user->Set(SubKey::kUin, uin);
    users->Append(user);
    // The entries' TLVs are not read.
    for (WORD j = 0; j < tlvs; ++j) {
      BYTE type = 0;
      WORD length = 0;
      // The value must be stepped over for the next uin to be read at the right place: a length of
      // 4 consumes 1 + 2 + 4 = 7 bytes.
      if (!Pack().GetByte(&type) || !Pack().GetWord(&length) || !Pack().Skip(length)) {
        BrokenCodec(SubKey::kResultData.name);
        return;
      }
    }
  }
}

// The offset sent is 0 on every call, so each request starts at the head of the class's list.
HRESULT CCsJob::SendSubCmd0x282(BYTE famous_class, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(kRecTypeKey, kRecType);
    r->Set(CmdKey::kFrom, kFromFamousList);
    r->Set(SubKey::kFromUin, Util::Contact::GetSelfUin());
    r->Set(SubKey::kReqNum, kFamousCount);
    r->Set(kTlvNum, kOneTlv);
    r->Set(kType, kClassTlv);
    r->Set(kLen, kClassTlvBytes);
    r->Set(kClass, famous_class);
    r->Set(kOffset, WORD{0});
    r->Set(kPercent, kFullPercent);
  });
}

}  // namespace Cs0x282

namespace Cs0xf709 {

namespace {

using codec::Head;

// Shared by the field table and SendData, so the buffer made there has exactly the fixed size the
// table encodes.
constexpr std::size_t kExtBytes = 4;
inline constexpr Key<DWORD> kSortType{u"dwSortType"};
inline constexpr Key<DWORD> kStartIndex{u"dwStartIndex"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kSelfUin),
    codec::Num(kSortType),
    codec::BufFixed(SubKey::kBufExt.name, kExtBytes),
    codec::Num(kStartIndex),
    codec::Num(SubKey::kRequestCount),
};
constexpr codec::Field kReplyHead[] = {codec::Num(CmdKey::kResult), codec::Num(SubKey::kSelfUin)};
constexpr codec::Field kRefusal[] = {codec::BufRest(SubKey::kBufExt.name)};
constexpr codec::Field kOverField[] = {codec::Flag(kOver.name)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kReplyHead)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  if (!Decode(kOverField)) return;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!uins || !Pack().GetWord(&count)) {
    BrokenCodec(SubKey::kUinArray.name);
    return;
  }
  DecodeRecord()->Set(SubKey::kUinArray, uins);
  for (WORD i = 0; i < count; ++i) {
    DWORD uin = 0;
    // Counts 2-byte units, not bytes: 3 means 6 bytes to skip.
    WORD words = 0;
    BYTE tlvs = 0;
    if (!Pack().GetDWord(&uin)) {
      BrokenCodec(SubKey::kUinArray.name);
      return;
    }
    // Appended before its trailing data is checked, so a reply cut off there still leaves this uin
    // in the array.
    uins->Append(uin);
    // What follows each uin is not read.
    bool ok = Pack().GetWord(&words) && Pack().Skip(std::size_t{words} * 2) && Pack().GetByte(&tlvs);
    for (BYTE j = 0; ok && j < tlvs; ++j) {
      WORD type = 0, length = 0;
      // Type and length are both 2 bytes here, unlike the 1-byte type in the other reply.
      ok = Pack().GetWord(&type) && Pack().GetWord(&length) && Pack().Skip(length);
    }
    if (!ok) {
      BrokenCodec(SubKey::kUinArray.name);
      return;
    }
  }
}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

// A running job is turned away before start_ and count_ are touched, since its reply still
// advances start_. The callback and the empty result array are saved only once sending has
// succeeded.
HRESULT CCsJob::FetchUin(DWORD sort_type, DWORD start, WORD count, IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  start_ = start;
  count_ = count;
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!result || !uins) return E_FAIL;
  result->Set(SubKey::kUinArray, uins);
  const HRESULT hr = SendData(sort_type, nullptr);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

// Position and page size come from start_ and count_, while the sort type is not kept and must be
// passed in each time.
HRESULT CCsJob::SendData(DWORD sort_type, IMVData* scene) {
  ComPtr<IMVData> r;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmd, r.Put(), scene) || !r) return E_FAIL;
  r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin());
  r->Set(kSortType, sort_type);
  r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kExtBytes));
  r->Set(kStartIndex, start_);
  r->Set(SubKey::kRequestCount, count_);
  return InternalSendData(r.get());
}

// The result starts as refused and becomes success only when the page adds at least one uin; a
// server error, an absent result array or an empty page all finish the job with the refused
// result.
HRESULT CCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  *done = TRUE;
  *result = kResultRefusedByServer;
  if (SKNetwork::ReplyResult(reply) != 0) return S_OK;
  ComPtr<IMVArray> page, all;
  IMVData* collected = ResultRecord();
  if (!collected || !collected->Get(SubKey::kUinArray, &all) || !all) return S_OK;
  const DWORD before = all->GetCount();
  if (reply->Get(SubKey::kUinArray, &page) && page) page->AppendTo(all.get());
  const DWORD added = all->GetCount() - before;
  // Advances by what arrived, not by count_: from 40, a request for 30 that brings 20 leaves
  // start_ at 60.
  start_ += added;
  if (added == 0) return S_OK;
  *result = CALLBACK_RESULT_SUCCEED;
  if (ComPtr<IBlockList> blocks = Util::Core::GetSingleton<IBlockList>()) blocks->UpdateBlocks(all.get(), 0);
  return S_OK;
}

}  // namespace Cs0xf709
