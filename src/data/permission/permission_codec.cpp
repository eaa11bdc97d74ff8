/*
 * Turns permission request records into bytes and reply bytes back into records. Coding writes a
 * common head, an optional scene block and then the body that the sub-command selects; decoding
 * reads the head first and lets the sub-command found there choose the rest. The field tables fix
 * the order on the wire, so moving a line in one changes the protocol.
 */
#include "data/permission/permission_codec.h"

#include "core/api/scene_data.h"
#include "data/permission/permission_keys.h"
#include "net/api/request_keys.h"

namespace {

using codec::Field;
using codec::Head;

constexpr DWORD kHeaderReserved = 6;
constexpr DWORD kReplyReserved = 7;
constexpr DWORD kBodyReserved = 8;
// This count and kSceneValueBytes are constants, not computed from kSceneBlock; a field added
// there needs both adapted.
constexpr WORD kSceneBlockFollowing = 0x12;
constexpr BYTE kSceneValueBytes = 0x10;
constexpr DWORD kSceneReserved = 6;

// Item types of a query reply, with the width and key of their values.
constexpr WORD kItemGray = 1;
constexpr WORD kItemPersonal = 2;
constexpr WORD kItemPrivate = 4;

constexpr Field kRequestHead[] = {
    codec::Num(CmdKey::kSubCmd),   codec::Num(CmdKey::kSubCmdVer), codec::Num(CmdKey::kFrom),
    codec::Zeros(kHeaderReserved), codec::Num(CmdKey::kExtFlag),
};

constexpr Field kSceneBlock[] = {
    codec::Const(MVT_WORD, kSceneBlockFollowing),
    codec::Num(SceneKey::kFieldType),
    codec::Const(MVT_BYTE, kSceneValueBytes),
    codec::Num(SceneKey::kPubFrom),
    codec::Num(SceneKey::kLuerId),
    codec::Num(SceneKey::kFakeAppId),
    codec::Zeros(kSceneReserved),
};

// For types 2 and 4 and one uin this takes 6 bytes of types (count word, two words), 6 of uins
// (count word, one dword) and 8 reserved: 20 in all.
constexpr Field kQueryBody[] = {
    codec::Nums(PermKey::kMaskTypes.name, Head::kWord, MVT_WORD),
    codec::Nums(PermKey::kUins.name, Head::kWord, MVT_DWORD),
    codec::BufFixed(PermKey::kReserved8.name, kBodyReserved),
};

constexpr Field kSetEntry[] = {codec::Num(PermKey::kPermissionIndex), codec::Num(PermKey::kOperateType)};

// Each change takes 3 bytes, a word index and a byte operation, after a count word.
constexpr Field kSetBody[] = {
    codec::Num(PermKey::kUin),
    codec::Num(PermKey::kPermissionType),
    codec::Records(PermKey::kPermissionInfo.name, Head::kWord, kSetEntry),
    codec::BufFixed(PermKey::kReserved8.name, kBodyReserved),
};

constexpr Field kReplyHead[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),
    codec::BufFixed(CmdKey::kReserve.name, kReplyReserved),
};

constexpr Field kResult[] = {codec::Num(CmdKey::kResult)};

}  // namespace

HRESULT CSkribPermissionCodec::Create(ICmdCodec** out) {
  if (!out) return E_POINTER;
  ComPtr<CSkribPermissionCodec> codec = com::Make<CSkribPermissionCodec>();
  *out = codec.Detach();
  return *out ? S_OK : E_FAIL;
}

void CSkribPermissionCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  IMVDataRead* request = CodeRecord();
  if (!Code(kRequestHead)) return;
  ComPtr<IMVData> scene;
  // The block is coded from the scene record, not from the request, but into the same pack, so it
  // lands between head and body.
  if (request->Value(CmdKey::kExtFlag) == kExtFlagScene && request->Get(CmdKey::kDataScene, &scene) && scene &&
      scene->Value(SceneKey::kFieldType) == kSceneFieldType) {
    if (!Code(kSceneBlock, scene.get(), Pack())) return;
  }
  switch (request->Value(CmdKey::kSubCmd)) {
    case kSubCmdPermissionQuery:
      Code(kQueryBody);
      break;
    case kSubCmdPermissionSet:
      Code(kSetBody);
      break;
    default:
      break;
  }
}

void CSkribPermissionCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (!Decode(kReplyHead)) return;
  // The reply's own sub-command decides; the request is not consulted.
  switch (Decoded(CmdKey::kSubCmd)) {
    case kSubCmdPermissionSet:
      Decode(kResult);
      break;
    case kSubCmdPermissionQuery:
      DecodeQueryReply();
      break;
    default:
      break;
  }
}

// Per uin: its items, each a type, a length and a value of the type's width. An
// item of another type is skipped by its length, so that the next one is found.
void CSkribPermissionCodec::DecodeQueryReply() {
  if (!Decode(kResult) || Decoded(CmdKey::kResult, kResultMissing) != 0) return;
  if (!DecodeNumber(PermKey::kTotalUinNum.name, MVT_WORD)) return;
  const WORD uins = Decoded(PermKey::kTotalUinNum);
  // No list is set for zero uins, and the query's reply handling takes a missing list as a
  // failure.
  if (uins == 0) return;
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  if (!list) return;
  DecodeRecord()->Set(PermKey::kUpdateList, list);
  CMVCommPack& in = Pack();
  for (WORD u = 0; u < uins; ++u) {
    DWORD uin = 0;
    WORD items = 0;
    if (!in.GetDWord(&uin)) return (void)BrokenCodec(PermKey::kUpdateList.name);
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    if (!entry) return;
    entry->Set(PermKey::kUin, uin);
    // The entry joins the list before its items are read, so a uin without items still appears,
    // with "dwUin" alone.
    list->Append(entry);
    if (!in.GetWord(&items)) return (void)BrokenCodec(PermKey::kUpdateList.name);
    for (WORD i = 0; i < items; ++i) {
      WORD type = 0, length = 0;
      if (!in.GetWord(&type) || !in.GetWord(&length)) return (void)BrokenCodec(PermKey::kUpdateList.name);
      // An item without a value leaves its key unset, which readers can tell from a value of 0.
      if (length == 0) continue;
      bool ok = true;
      if (type == kItemPrivate || type == kItemPersonal) {
        DWORD value = 0;
        ok = in.GetDWord(&value);
        if (ok) entry->Set(type == kItemPrivate ? PermKey::kPrivateValue : PermKey::kPersonalValue, value);
      } else if (type == kItemGray) {
        BYTE value = 0;
        ok = in.GetByte(&value);
        if (ok) entry->Set(PermKey::kGrayValue, value);
      } else {
        // An unknown type with length 3, say, moves the reader 3 bytes on to the next item's type.
        ok = in.Skip(length);
      }
      if (!ok) return (void)BrokenCodec(PermKey::kUpdateList.name);
    }
  }
}
