#pragma once
// One contents update of the pump: the messages still to fetch and the records
// received so far. The base fields of every message come first; the music and the
// video fields of the messages that carry them follow, each kind in a pass of its
// own, and join the message's record.

#include <map>

#include "platform/corekit/mv_data.h"

namespace msgmgr {

/// "nUpdateType" of a pass.
enum class UpdateKind : INT { kNone = 0, kBase = 1, kMusic = 2, kVideo = 3 };

class MsgUpdateTask {
 public:
  /// Copies the caller's records ("ddwTweetID", "buffMsgSig"); a later record of
  /// an id replaces the earlier one.
  MsgUpdateTask(DWORD cookie, IMVArray* ids_and_signs, DWORD flag);

  DWORD cookie() const { return cookie_; }
  bool done() const { return items_.empty(); }

  /// Puts the next pass into `request`: its kind, the ids with their signatures and
  /// the field types. False when no message is left to fetch.
  bool FillNextPass(IMVData* request) const;
  /// Takes the records of a pass's reply; only the messages among them are done with
  /// that kind, and the others stay wanted for the next pass. False when the reply
  /// brought none of the messages still wanted, so that asking again would loop.
  bool ProcessUpdateReply(UpdateKind kind, IMVArray* records);
  /// The answer to the caller: what it asked for and what came, with the scene
  /// of the last request when there is one.
  ComPtr<IMVData> Answer(IMVData* scene) const;

 private:
  struct MsgUpdateItem {
    MVBuffer bufMsgSig;
    bool bNeedBase = true;
    bool bNeedMusic = false;
    bool bNeedVideo = false;
    DWORD dwFlag = 0;
    bool Needs(UpdateKind kind) const;
  };

  UpdateKind NextKind() const;
  /// False when `id` did not want `kind`.
  bool Done(UINT64 id, UpdateKind kind);

  DWORD cookie_;
  ComPtr<IMVArray> asked_;
  ComPtr<IMVArray> received_;
  std::map<UINT64, MsgUpdateItem> items_;
};

}  // namespace msgmgr
