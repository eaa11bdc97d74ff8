/*
 * Keeps the state of one contents update and decides what each pass asks for. items_ maps an id to
 * the kinds of fields it still needs; an id leaves the map when none is left, and an empty map
 * means done. FillNextPass turns the first kind still needed into a request, and
 * ProcessUpdateReply clears that kind for the ids that came. The two alternate until the map is
 * empty or a reply brings nothing wanted, and Answer then packs the result.
 */
#include "timeline/msgmgr/msg_update_task.h"

#include <vector>

#include "net/api/request_keys.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_tlv.h"

namespace msgmgr {

namespace {

inline constexpr Key<INT> kUpdateType{u"nUpdateType"};
inline constexpr Key<WORD> kExt{u"wExt"};
inline constexpr Key<ComPtr<IMVArray>> kIdsAndTimes{u"arrMsgIdAndTime"};
inline constexpr Key<ComPtr<IMVArray>> kFieldTypes{u"arrFieldType"};

inline constexpr BYTE kCarriesVideo = 0x08;
inline constexpr BYTE kCarriesMusic = 0x10;

using namespace MsgTlv;

const std::vector<WORD> kBaseFields = {kTlvHead,      kTlvOwnHead,   kTlvRelation, kTlvSource,
                                       kTlvSignature, kTlvFromIp,    kTlvLocation, kTlvText,
                                       kTlvTreeLevel, kTlvTransfers, kTlvPictures};
// The base fields plus kTlvCounts, kTlvReads and kTlvPraises.
const std::vector<WORD> kBaseAndCountFields = {kTlvHead,      kTlvOwnHead,   kTlvRelation, kTlvSource,   kTlvSignature,
                                               kTlvCounts,    kTlvReads,     kTlvFromIp,   kTlvLocation, kTlvText,
                                               kTlvTreeLevel, kTlvTransfers, kTlvPictures, kTlvPraises};
const std::vector<WORD> kMusicFields = {kTlvHead, kTlvMusic};
const std::vector<WORD> kVideoFields = {kTlvHead, kTlvVideos};

}  // namespace

// Gives an item one kind at a time, in the order base, music, video. An item that needs music and
// video answers true for kMusic only, and for kVideo once the music has come.
bool MsgUpdateTask::MsgUpdateItem::Needs(UpdateKind kind) const {
  switch (kind) {
    case UpdateKind::kBase:
      return bNeedBase;
    case UpdateKind::kMusic:
      return !bNeedBase && bNeedMusic;
    case UpdateKind::kVideo:
      return !bNeedBase && !bNeedMusic && bNeedVideo;
    default:
      return false;
  }
}

MsgUpdateTask::MsgUpdateTask(DWORD cookie, IMVArray* ids_and_signs, DWORD flag)
    : cookie_(cookie), asked_(Util::Data::CreateMVArray()), received_(Util::Data::CreateMVArray()) {
  ids_and_signs->AppendTo(asked_.get());
  for (DWORD i = 0; i < ids_and_signs->GetCount(); ++i) {
    ComPtr<IMVData> record;
    // A record that cannot be read stays in asked_ but is not fetched.
    if (!ids_and_signs->GetAt(i, &record) || !record) continue;
    MsgUpdateItem item;
    record->Get(MsgRecKey::kSignature, &item.bufMsgSig);
    item.dwFlag = flag;
    items_[record->Value(MsgRecKey::kTweetId)] = std::move(item);
  }
}

// One item is enough to choose a kind: if id 5 needs video and id 9 needs music, the music pass
// goes first and asks for 9 alone.
UpdateKind MsgUpdateTask::NextKind() const {
  for (UpdateKind kind : {UpdateKind::kBase, UpdateKind::kMusic, UpdateKind::kVideo}) {
    for (const auto& [id, item] : items_)
      if (item.Needs(kind)) return kind;
  }
  return UpdateKind::kNone;
}

bool MsgUpdateTask::FillNextPass(IMVData* request) const {
  const UpdateKind kind = NextKind();
  if (kind == UpdateKind::kNone) return false;
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  bool with_counts = false;
  for (const auto& [id, item] : items_) {  // ascending ids
    if (!item.Needs(kind)) continue;
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(MsgRecKey::kTweetId, id);
    entry->Set(MsgRecKey::kSignature, item.bufMsgSig);
    ids->Append(entry);
    // One item flagged for counts gives the whole pass the longer field list.
    with_counts = with_counts || item.dwFlag == kUpdateWithCounts;
  }
  const std::vector<WORD>& fields = kind == UpdateKind::kMusic   ? kMusicFields
                                    : kind == UpdateKind::kVideo ? kVideoFields
                                    : with_counts                ? kBaseAndCountFields
                                                                 : kBaseFields;
  ComPtr<IMVArray> types = Util::Data::CreateMVArray();
  for (WORD type : fields) types->Append(type);
  request->Set(kUpdateType, static_cast<INT>(kind));
  request->Set(kExt, WORD{0});
  request->Set(kIdsAndTimes, ids);
  request->Set(kFieldTypes, types);
  request->Set(CmdKey::kCookie, cookie_);
  return true;
}

bool MsgUpdateTask::Done(UINT64 id, UpdateKind kind) {
  auto it = items_.find(id);
  if (it == items_.end()) return false;
  MsgUpdateItem& item = it->second;
  if (!item.Needs(kind)) return false;
  if (kind == UpdateKind::kBase) item.bNeedBase = false;
  if (kind == UpdateKind::kMusic) item.bNeedMusic = false;
  if (kind == UpdateKind::kVideo) item.bNeedVideo = false;
  // The erase ends the life of item, so nothing may use it afterwards.
  if (!item.bNeedBase && !item.bNeedMusic && !item.bNeedVideo) items_.erase(it);
  return true;
}

bool MsgUpdateTask::ProcessUpdateReply(UpdateKind kind, IMVArray* records) {
  bool moved = false;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    const UINT64 id = record->Value(MsgRecKey::kTweetId);
    if (kind == UpdateKind::kBase) {
      received_->Append(record);
      auto it = items_.find(id);
      if (it == items_.end()) continue;
      const BYTE content = record->Value(MsgRecKey::kContentType);
      // Both flags must be set before Done, which would otherwise erase the item as finished. A
      // content byte of 0x18 sets both, 0x08 only the video flag.
      it->second.bNeedMusic = (content & kCarriesMusic) != 0;
      it->second.bNeedVideo = (content & kCarriesVideo) != 0;
      // Done stands on the left because a true moved would otherwise skip the call and leave the
      // item wanted.
      moved = Done(id, kind) || moved;
    } else if (kind == UpdateKind::kMusic || kind == UpdateKind::kVideo) {
      // The extra fields join the record of the base pass; without one they are dropped.
      for (DWORD j = 0; j < received_->GetCount(); ++j) {
        ComPtr<IMVData> base;
        if (received_->GetAt(j, &base) && base && base->Value(MsgRecKey::kTweetId) == id) {
          base->CopyFrom(record.get());
          break;
        }
      }
      moved = Done(id, kind) || moved;
    }
  }
  return moved;
}

ComPtr<IMVData> MsgUpdateTask::Answer(IMVData* scene) const {
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  answer->Set(MsgMgrKey::kUpdateIdAndSign, asked_);
  answer->Set(MsgMgrKey::kUpdateMsgInfo, received_);
  if (scene) answer->Set(MsgMgrKey::kScene, ComPtr<IMVData>(scene));
  return answer;
}

}  // namespace msgmgr
