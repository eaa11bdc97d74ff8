#include "social/relations/contact_folder_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_reply_head.h"
#include "social/api/contact_folder_codec.h"
#include "social/api/contact_folder_mgr.h"

namespace ContactFolder {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;
namespace K = ContactFolderKey;

constexpr DWORD kReserveBytes = 7;

constexpr Field kRequestHead[] = {Num(CmdKey::kSubCmd), Num(CmdKey::kSubCmdVer), Num(CmdKey::kFrom)};

constexpr Field kAddRequest[] = {Num(K::kGroupId), codec::Str(K::kGroupName, Head::kByte)};
constexpr Field kGroupIdField[] = {Num(K::kGroupId)};
constexpr Field kRenameRequest[] = {Num(K::kGroupId), codec::Str(K::kGroupOldName, Head::kByte),
                                    codec::Str(K::kGroupNewName, Head::kByte)};
constexpr Field kGroup[] = {Num(K::kGroupId), codec::Str(K::kGroupName, Head::kByte)};
constexpr Field kGroupList[] = {codec::Records(K::kGroups.name, Head::kWord, kGroup)};

constexpr Field kTimelineRequest[] = {
    Num(K::kUserId),
    codec::Nums(K::kGroups.name, Head::kWord, MVT_WORD),
    Num(u"cPageFlag", MVT_BYTE),
    Num(K::kReqNum),
    Num(u"dwPageTime", MVT_DWORD),
    Num(u"ddwLastTweetId", MVT_UINT64),
    Num(u"dwResv", MVT_DWORD),
    Num(u"cContentType", MVT_BYTE),
    Num(u"dwType", MVT_DWORD),
    Num(u"cAccessLevel", MVT_BYTE),
    Num(CmdKey::kFrom),
};
constexpr Field kTweet[] = {Num(u"ddwTweetID", MVT_UINT64), Num(u"dwTime", MVT_DWORD)};
constexpr Field kTimelineReply[] = {Num(u"cStorageFlag", MVT_BYTE), codec::Records(u"arrTweet", Head::kWord, kTweet)};

constexpr Field kMembersRequest[] = {Num(K::kUserId),           Num(K::kListId),     Num(K::kSortFlag),
                                     Num(u"dwResv", MVT_DWORD), Num(K::kStartIndex), Num(K::kReqNum)};
constexpr Field kMembersOwner[] = {Num(K::kUserId), Num(K::kListId)};
constexpr Field kMembersHead[] = {Num(K::kType), Num(K::kOver)};

// Group ids of a move entry: a WORD count, then the ids; none for a missing list.
void CodeGroupIds(CMVCommPack& pack, IMVData* entry, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> ids;
  if (entry) entry->Get(key, &ids);
  const DWORD count = ids ? ids->GetCount() : 0;
  pack.AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    WORD id = 0;
    ids->GetAt(i, &id);
    pack.AddWord(id);
  }
}

}  // namespace

HRESULT CreateContactFolderCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CContactFolderCodec>(out); }

void CContactFolderCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  if (!Code(kRequestHead)) return;
  // The records of the group timeline are built without reserve bytes: zeros then.
  MVBuffer reserve;
  if (CodeRecord()->Get(CmdKey::kReserve, &reserve)) {
    Pack().AddBuf(reserve);
  } else {
    Pack().AddZeros(kReserveBytes);
  }
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case kSubAddGroup:
      Code(kAddRequest);
      break;
    case kSubDeleteGroup:
      Code(kGroupIdField);
      break;
    case kSubMoveFriends:
      CodeMoves();
      break;
    case kSubRenameGroup:
      Code(kRenameRequest);
      break;
    case kSubGroupTimeline:
      Code(kTimelineRequest);
      break;
    case kSubGroupFriends:
      Code(kMembersRequest);
      break;
    default:
      break;
  }
}

void CContactFolderCodec::CodeMoves() {
  ComPtr<IMVArray> friends;
  if (!CodeRecord()->Get(ContactFolderKey::kFriends, &friends) || !friends) return;
  const DWORD count = friends->GetCount();
  if (count > codec::HeadMax(Head::kWord)) {
    BrokenCodec(ContactFolderKey::kFriends.name);
    return;
  }
  Pack().AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> entry;
    friends->GetAt(i, &entry);
    Pack().AddDWord(entry ? entry->Value(ContactFolderKey::kFriendUin) : 0);
    CodeGroupIds(Pack(), entry.get(), ContactFolderKey::kOldGroups);
    CodeGroupIds(Pack(), entry.get(), ContactFolderKey::kNewGroups);
  }
}

void CContactFolderCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (!Decode(kSubCmdReplyHead)) return;
  const bool ok = Decoded(CmdKey::kResult, kResultMissing) == 0;
  switch (Decoded(CmdKey::kSubCmd)) {
    case kSubAddGroup:
      if (ok) Decode(kGroupIdField);
      break;
    case kSubGroupList:
      if (ok) Decode(kGroupList);
      break;
    case kSubGroupTimeline:
      if (ok) Decode(kTimelineReply);
      break;
    case kSubGroupFriends:
      // The owner and the group come back whatever the result.
      if (Decode(kMembersOwner) && ok && Decode(kMembersHead)) DecodeMembers();
      break;
    default:
      break;
  }
}

// A member: uin, a counted list of group ids, a byte-counted list of TLVs. A field
// that cannot be read stays 0; a count that outruns the reply ends its list and
// the members there, so that a cut-off reply cannot make thousands of empty ones.
void CContactFolderCodec::DecodeMembers() {
  ComPtr<IMVArray> members = Util::Data::CreateMVArray();
  if (!members) {
    BrokenCodec(ContactFolderKey::kFriends.name);
    return;
  }
  DecodeRecord()->Set(ContactFolderKey::kFriends, members);
  WORD count = 0;
  Pack().GetWord(&count);
  for (WORD i = 0; i < count && Pack().Remaining() > 0; ++i) {
    ComPtr<IMVData> member = Util::Data::CreateMVData();
    ComPtr<IMVArray> groups = Util::Data::CreateMVArray();
    ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
    if (!member || !groups || !tlvs) {
      BrokenCodec(ContactFolderKey::kFriends.name);
      return;
    }
    DWORD uin = 0;
    Pack().GetDWord(&uin);
    member->Set(ContactFolderKey::kFriendUin, uin);
    WORD group_count = 0;
    Pack().GetWord(&group_count);
    for (WORD g = 0; g < group_count; ++g) {
      WORD id = 0;
      if (!Pack().GetWord(&id)) break;
      groups->Append(id);
    }
    member->Set(ContactFolderKey::kMemberGroups, groups);
    BYTE tlv_count = 0;
    Pack().GetByte(&tlv_count);
    for (BYTE t = 0; t < tlv_count; ++t) {
      ComPtr<IMVData> tlv = Util::Data::CreateMVData();
      if (!tlv) {
        BrokenCodec(ContactFolderKey::kFriends.name);
        return;
      }
      WORD id = 0, length = 0;
      if (!Pack().GetWord(&id) || !Pack().GetWord(&length)) break;
      MVBuffer value;
      if (!Pack().GetBuf(&value, length)) value.clear();
      tlv->Set(ContactFolderKey::kTlvId, id);
      tlv->Set(ContactFolderKey::kTlvBuf, value);
      tlvs->Append(tlv);
    }
    member->Set(ContactFolderKey::kMemberTlvs, tlvs);
    members->Append(member);
  }
}

}  // namespace ContactFolder
