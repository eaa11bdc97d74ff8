/*
 * Holds what a message row needs to know about one message: ids, type, time, mark and media flags,
 * text nodes and, for a quoting type, a second object of the same class for the quoted message.
 * CreateMsgItemData applies the preset flags and then runs Init, which rejects messages that get
 * no row. Afterwards the row reads the getters, fills its rich static from the nodes and resolves
 * clicked mentions through the map. Changes travel the other way through the Notify methods, which
 * do nothing until SetItemCtrl has given a row.
 */
#include "ui/items/data/msg_item_data.h"

#include "core/api/log.h"
#include "core/lookups/api/lookups.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/contact.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";

enum MsgType : DWORD { kOriginal = 1, kRebroadcast = 2, kReply = 4, kOwnReply = 5, kComment = 7, kPraise = 13 };

// Type 5 is missing on purpose of the split in Init: it is handled like an original and has no
// quoted part.
bool Quotes(DWORD type) { return type == kRebroadcast || type == kReply || type == kComment || type == kPraise; }

DWORD CountOf(IMVData* record, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> list;
  return record->Get(key, &list) && list ? list->GetCount() : 0;
}

}  // namespace

HRESULT CreateMsgItemData(IMVData* record, DWORD preset_flags, ISkribMsgItemData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  auto data = com::Make<CMsgItemData>();
  // The presets must be in place before Init, which reads them to decide on media, source and
  // status checks. Each failure of Init comes out as E_FAIL with a null `out`.
  data->ModifyFlags(0, preset_flags);
  if (FAILED(data->Init(record))) return E_FAIL;
  *out = data.Detach();
  return S_OK;
}

// At most one mark is set, in the order famous, member, star: a sender who is both famous and star
// gets only the famous flag. Clearing all three first lets a second reading take a mark away. The
// member mark lives in the second flag word.
void CMsgItemData::ReadMarks(IMVData* record) {
  flags_ &= ~(EDataFlag_Famous | EDataFlag_Star);
  flags2_ &= ~EDataFlag2_Member;
  if (record->Value(MsgInfoKey::kFamous)) {
    flags_ |= EDataFlag_Famous;
  } else if (record->Value(MsgInfoKey::kMember)) {
    flags2_ |= EDataFlag2_Member;
  } else if (record->Value(MsgInfoKey::kStar)) {
    flags_ |= EDataFlag_Star;
  }
}

// With EDataFlag_NoMedia the counts are left as they were and the answer is false, so
// EDataFlag_HasMedia stays unset.
bool CMsgItemData::CountMedia(IMVData* record) {
  if ((flags_ & EDataFlag_NoMedia) || !record) return false;
  pictures_ = CountOf(record, MsgInfoKey::kPicUrls);
  videos_ = CountOf(record, MsgInfoKey::kVideoUrls);
  music_ = CountOf(record, MsgInfoKey::kMusicUrls);
  return pictures_ || videos_ || music_;
}

// Meant for a fresh object: apart from the marks, flags are only added, and the text nodes are
// appended to those already there.
HRESULT CMsgItemData::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  type_ = record->Value(MsgInfoKey::kType);
  if (type_ == kOriginal || type_ == kOwnReply) {
    flags_ |= EDataFlag_NoOrigin;
  } else if (!Quotes(type_)) {
    return E_FAIL;
  }
  ReadMarks(record);
  id_ = record->Value(MsgInfoKey::kTweetId);
  sender_ = record->Value(MsgInfoKey::kSenderUin);
  BYTE status = record->Value(MsgInfoKey::kStatus);
  // EDataFlag_ShowAnyStatus lifts only this check. The one below, for messages of others under
  // review, holds regardless.
  if (!(flags_ & EDataFlag_ShowAnyStatus) && IsGoneMsgStatus(status)) {
    SKLOG(3, kLogTag, u"%I64u: status %d, the row is not shown", id_, static_cast<int>(status));
    return E_FAIL;
  }
  bool mine = sender_ == Util::Contact::GetSelfUin();
  if (!mine && status == 2) {
    SKLOG(3, kLogTag, u"%I64u 是别人发的审核中的消息，不展示", id_);
    return E_FAIL;
  }
  if (mine) flags_ |= EDataFlag_MyMsg;
  if (!(flags_ & EDataFlag_NoSource) &&
      GetMsgSourceType(record->Value(MsgInfoKey::kFrom), record->Value(MsgInfoKey::kPubFrom)) != 0) {
    flags_ |= EDataFlag_KnownSource;
  }
  if (CountMedia(record)) flags_ |= EDataFlag_HasMedia;
  time_ = record->Value(MsgInfoKey::kTime);
  record_ = record;
  BuildMsgTextNodes(record, &nodes_, &mentions_);
  // Also the way out for a quoting type whose NoOrigin flag was preset: the row then shows without
  // its quoted part.
  if (flags_ & EDataFlag_NoOrigin) return S_OK;
  ComPtr<IMVData> origin;
  // A quoting message whose record lacks the quoted one is still shown, as if it quoted nothing.
  if (!record->Get(MsgInfoKey::kOriginMsg, &origin) || !origin) {
    flags_ |= EDataFlag_NoOrigin;
    return S_OK;
  }
  origin_ = com::Make<CMsgItemData>();
  return origin_->InitOrigin(origin.get());
}

// More lenient than Init: a missing type counts as 1 (original) and no status is rejected, so a
// removed quoted message keeps its place and shows its grey notice. A quoted message's own
// quotation is not read, which keeps the nesting one level deep. The preset flags of the outer
// object are not passed on to this one.
HRESULT CMsgItemData::InitOrigin(IMVData* record) {
  id_ = record->Value(MsgInfoKey::kTweetId);
  sender_ = record->Value(MsgInfoKey::kSenderUin);
  type_ = record->Value(MsgInfoKey::kType, BYTE{1});
  time_ = record->Value(MsgInfoKey::kTime);
  record_ = record;
  BuildMsgTextNodes(record, &nodes_, &mentions_);
  ReadMarks(record);
  // A sender of 0 never counts as the own user, whatever GetSelfUin returns.
  if (sender_ != 0 && sender_ == Util::Contact::GetSelfUin()) flags_ |= EDataFlag_MyMsg;
  if (GetMsgSourceType(record->Value(MsgInfoKey::kFrom), record->Value(MsgInfoKey::kPubFrom)) != 0) {
    flags_ |= EDataFlag_KnownSource;
  }
  if (CountMedia(record)) flags_ |= EDataFlag_HasMedia;
  return S_OK;
}

// Goes by the quoted data and not by the type: a rebroadcast (type 2) whose record has no quoted
// message is of the plain kind.
HRESULT CMsgItemData::GetKind(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = origin_ ? kQuotingMsgItemKind : kMsgItemKind;
  return S_OK;
}

HRESULT CMsgItemData::GetSortValue(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = time_;
  return S_OK;
}

HRESULT CMsgItemData::CalcSize(int, int, SIZE*) { return E_NOTIMPL; }

HRESULT CMsgItemData::GetType(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = type_;
  return S_OK;
}

HRESULT CMsgItemData::GetMsgId(UINT64* out) {
  if (!out) return E_INVALIDARG;
  *out = id_;
  return S_OK;
}

HRESULT CMsgItemData::GetSenderUin(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = sender_;
  return S_OK;
}

HRESULT CMsgItemData::GetTime(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = time_;
  return S_OK;
}

HRESULT CMsgItemData::GetMsgRecord(IMVData** out) {
  if (!out) return E_INVALIDARG;
  if (!record_) return E_FAIL;
  return record_.CopyTo(out);
}

HRESULT CMsgItemData::GetFlags(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = flags_;
  return S_OK;
}

// Removal comes first, so a bit in both masks ends up set: flags 0x5 with remove 0x1 and add 0x3
// give 0x7. The row is not told.
HRESULT CMsgItemData::ModifyFlags(DWORD remove, DWORD add) {
  flags_ = (flags_ & ~remove) | add;
  return S_OK;
}

// The caller gets a reference of its own and must release it. E_FAIL means the message has no
// quoted part.
HRESULT CMsgItemData::GetOriginData(ISkribMsgItemData** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!origin_) return E_FAIL;
  *out = ComPtr<ISkribMsgItemData>(origin_.get()).Detach();
  return S_OK;
}

// Passes the same second argument as ReleaseMsg. It comes from `origin_`, which stays as Init left
// it, so the two calls match.
HRESULT CMsgItemData::AddMsgRef() {
  UtilSkrib::Msg::AddMsgRef(id_, origin_ ? 1 : 0);
  return S_OK;
}

HRESULT CMsgItemData::ReleaseMsg() {
  UtilSkrib::Msg::ReleaseMsg(id_, origin_ ? 1 : 0);
  return S_OK;
}

HRESULT CMsgItemData::SetItemCtrl(ISkribMsgItemCtrl* row) {
  row_ = row;
  return S_OK;
}

// S_OK when a mark changed here or in the quoted message, S_FALSE when none did. Both are asked,
// since the same user may have sent both. Only the flags are renewed; `record_` stays the one Init
// was given.
HRESULT CMsgItemData::ReadSenderMarks(DWORD uin) {
  bool changed = false;
  ComPtr<IMVData> fresh;
  // The store dresses the message with its sender's account as it stands now.
  if (uin && uin == sender_ && UtilSkrib::Msg::QueryMsgUnAddRef(id_, 0, fresh.Put()) && fresh) {
    const DWORD before = flags_, before2 = flags2_;
    ReadMarks(fresh.get());
    changed = flags_ != before || flags2_ != before2;
  }
  // Compared with S_OK because S_FALSE would pass a success test as well.
  if (origin_ && origin_->ReadSenderMarks(uin) == S_OK) changed = true;
  return changed ? S_OK : S_FALSE;
}

HRESULT CMsgItemData::NotifyUserInfoChanged(DWORD uin) {
  if (row_) row_->OnUserInfoChanged(uin);
  return S_OK;
}

// Without a row the change is dropped and still answers S_OK, so callers need not know whether one
// is attached.
HRESULT CMsgItemData::NotifyUpdate(DWORD mask) {
  if (row_) row_->UpdateItem(mask);
  return S_OK;
}

HRESULT CMsgItemData::FillRichStatic(ILWRichStatic* text) {
  if (!text) return E_INVALIDARG;
  text->Clear();
  // The nodes go once they are in the text; a row that let its text go and builds it again reads them anew.
  if (nodes_.empty() && record_) BuildMsgTextNodes(record_.get(), &nodes_, &mentions_);
  // Read at each fill, so a change of EDataFlag_PlainLinks shows only once the text is filled
  // again.
  bool plain = (flags_ & EDataFlag_PlainLinks) != 0;
  for (const auto& node : nodes_) AddNodeTo(text, node, plain);
  // The mention map is kept, since GetMentionUin needs it for as long as the text is on show.
  nodes_.clear();
  return S_OK;
}

// The label must equal the combined name exactly. E_FAIL leaves `out` untouched when no mention
// has it.
HRESULT CMsgItemData::GetMentionUin(std::u16string_view label, DWORD* out) {
  if (!out) return E_INVALIDARG;
  auto it = mentions_.find(label);
  if (it == mentions_.end()) return E_FAIL;
  *out = it->second;
  return S_OK;
}

HRESULT CMsgItemData::ModifyFlags2(DWORD remove, DWORD add) {
  flags2_ = (flags2_ & ~remove) | add;
  return S_OK;
}

HRESULT CMsgItemData::GetFlags2(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = flags2_;
  return S_OK;
}
