#include "net/api/sk_cmd_codec_base.h"

#include "core/api/scene_data.h"
#include "net/api/request_keys.h"

namespace {

using codec::Field;

constexpr std::size_t kReserveBytes = 4;
constexpr std::size_t kReplyHeadExtBytes = 7;
constexpr std::size_t kSceneReserveBytes = 6;
constexpr WORD kSceneBlockFollowing = 0x0012;
constexpr BYTE kSceneValueBytes = 0x10;
constexpr std::size_t kUserIdTailBytes = 4;
constexpr BYTE kUinBytes = 4;

constexpr Field kRequestHeadStart[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),
};
constexpr Field kRequestHeadFlags[] = {codec::Num(CmdKey::kHeadExt), codec::Num(CmdKey::kFetchId)};
constexpr Field kRequestHeadEnd[] = {codec::Zeros(kReserveBytes), codec::Num(CmdKey::kExtFlag)};

// Written from the scene record; absent numbers go out as zeros.
constexpr Field kSceneBlock[] = {
    codec::Const(MVT_WORD, kSceneBlockFollowing),
    codec::Num(SceneKey::kFieldType),
    codec::Const(MVT_BYTE, kSceneValueBytes),
    codec::Num(SceneKey::kPubFrom),
    codec::Num(SceneKey::kLuerId),
    codec::Num(SceneKey::kFakeAppId),
    codec::Zeros(kSceneReserveBytes),
};

constexpr Field kReplyHead[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),
    codec::BufFixed(CmdKey::kHeadExtBuf.name, kReplyHeadExtBytes),
};

std::size_t WidthBytes(MVCommPackDataType width) {
  switch (width) {
    case MVCOMMPACK_BYTE:
      return 1;
    case MVCOMMPACK_WORD:
      return 2;
    case MVCOMMPACK_DWORD:
      return 4;
  }
  return 0;
}

}  // namespace

void CSKCmdCodecBase::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  IMVDataRead* request = CodeRecord();
  if (!Code(kRequestHeadStart) || !Code(RequestHeadFlags()) || !Code(kRequestHeadEnd)) return;
  BYTE ext_flag = 0;
  request->Get(CmdKey::kExtFlag, &ext_flag);
  ComPtr<IMVData> scene;
  request->Get(CmdKey::kDataScene, &scene);
  if (ext_flag == kExtFlagScene && scene && scene->Value(SceneKey::kFieldType) == kSceneFieldType) {
    if (!Code(kSceneBlock, scene.get(), Pack())) return;
  }
  CodeBody();
}

codec::Fields CSKCmdCodecBase::RequestHeadFlags() const { return kRequestHeadFlags; }

void CSKCmdCodecBase::SetDecodeStruct(IMVData* request) {
  EnableUnicodeString(TRUE);
  if (!Decode(kReplyHead)) return;
  DecodeBody(request);
}

BOOL CSKCmdCodecBase::GetTLVType(MVCommPackDataType width, DWORD* out) {
  const std::size_t n = WidthBytes(width);
  UINT64 v = 0;
  if (n == 0 || !out || !Pack().GetNumber(&v, n)) return FALSE;
  *out = static_cast<DWORD>(v);
  return TRUE;
}

bool CSKCmdCodecBase::TakeLength(MVCommPackDataType width, const char16_t* key, DWORD* length) {
  if (!GetTLVLength(width, length)) return BrokenCodec(key);
  return true;
}

void CSKCmdCodecBase::DecodeTLVNumber(const char16_t* key, MV_DATA_TYPE type, MVCommPackDataType width) {
  DWORD length = 0;
  if (TakeLength(width, key, &length)) DecodeNumber(key, type);
}

void CSKCmdCodecBase::DecodeTLVBuffer(const char16_t* key, MVCommPackDataType width) {
  DWORD length = 0;
  if (TakeLength(width, key, &length)) DecodeBuffer(key, length);
}

void CSKCmdCodecBase::DecodeTLVString(const char16_t* key, MVCommPackDataType width) {
  DWORD length = 0;
  if (TakeLength(width, key, &length)) DecodeString(key, length);
}

void CSKCmdCodecBase::CodeNumberEx(IMVDataRead* record, const char16_t* key, MV_DATA_TYPE type) {
  const Field field = codec::Num(key, type);
  Code(codec::Fields(&field, 1), record, Pack());
}

void CSKCmdCodecBase::DecodeNumberEx(IMVData* record, const char16_t* key, MV_DATA_TYPE type) {
  if (!record) return;
  const Field field = codec::Num(key, type);
  Decode(codec::Fields(&field, 1), Pack(), record);
}

void CSKCmdCodecBase::DecodeTLVNumberEx(IMVData* record, const char16_t* key, MV_DATA_TYPE type,
                                        MVCommPackDataType width) {
  if (!record) return;
  DWORD length = 0;
  if (TakeLength(width, key, &length)) DecodeNumberEx(record, key, type);
}

void CSKCmdCodecBase::DecodeTLVBufferEx(IMVData* record, const char16_t* key, MVCommPackDataType width) {
  if (!record) return;
  DWORD length = 0;
  MVBuffer bytes;
  if (!TakeLength(width, key, &length)) return;
  if (!Pack().GetBuf(&bytes, length)) {
    BrokenCodec(key);
    return;
  }
  record->SetAs(key, bytes);
}

void CSKCmdCodecBase::DecodeTLVStringEx(IMVData* record, const char16_t* key, MVCommPackDataType width) {
  if (!record) return;
  DWORD length = 0;
  MVBuffer bytes;
  if (!TakeLength(width, key, &length)) return;
  if (!Pack().GetBuf(&bytes, length)) {
    BrokenCodec(key);
    return;
  }
  record->SetAs(key, DecodeText(bytes.data(), bytes.size()));
}

BOOL CSKCmdCodecBase::GetTLVPack(CMVCommPack* packet, MVCommPackDataType width) {
  DWORD length = 0;
  if (!packet || !GetTLVLength(width, &length)) return FALSE;
  return Pack().GetPack(packet, length);
}

void CSKCmdCodecBase::CodeUserIdData(IMVDataRead* record) {
  if (!record) record = CodeRecord();
  BYTE type = 0;
  if (!record || !record->Get(CmdKey::kUserIdType, &type)) {
    BrokenCodec(CmdKey::kUserIdType.name);
    return;
  }
  CMVCommPack& out = Pack();
  switch (type) {
    case kUserIdByUin: {
      out.AddByte(type);
      out.AddByte(kUinBytes);
      DWORD uin = 0;
      if (!record->Get(CmdKey::kUin, &uin)) {
        BrokenCodec(CmdKey::kUin.name);
        return;
      }
      out.AddDWord(uin);
      break;
    }
    case kUserIdByAccount: {
      out.AddByte(type);
      std::u16string account;
      // An account id that a one-byte length cannot carry breaks the request.
      if (!record->Get(CmdKey::kAccountId, &account) || !out.AddStrALenByte(EncodeText(account))) {
        BrokenCodec(CmdKey::kAccountId.name);
        return;
      }
      break;
    }
    default:
      BrokenCodec(CmdKey::kUserIdType.name);
      return;
  }
  out.AddZeros(kUserIdTailBytes);
}

void CSKCmdCodecBase::KeepHeaderAsRefusal(IMVData* reply) {
  if (!reply) return;
  const WORD sub = reply->Value(CmdKey::kSubCmd);
  const WORD version = reply->Value(CmdKey::kSubCmdVer);
  const BYTE from = reply->Value(CmdKey::kFrom);
  MVBuffer head_ext;
  const bool has_head_ext = reply->Get(CmdKey::kHeadExtBuf, &head_ext);
  reply->Clear();
  reply->Set(CmdKey::kSubCmd, sub);
  reply->Set(CmdKey::kSubCmdVer, version);
  reply->Set(CmdKey::kFrom, from);
  if (has_head_ext) reply->Set(CmdKey::kHeadExtBuf, head_ext);
  reply->Set(CmdKey::kResult, kResultMissing);
}
