#pragma once
// The jobs behind the special follow: membership in one follow group of the own
// account with a fixed id, created on demand, and the relation check that tells
// which of some users the own account follows and in which of its groups. Each
// is also made as an object of its interface (special_follow_jobs.h of the api).
// UI thread only.

#include <deque>

#include "net/api/cs_job.h"
#include "net/api/sk_cmd_codec_base.h"

namespace SpecialFollow {

/// The special-follow group.
inline constexpr WORD kSpecialGroupId = 3551;
/// "cResult" of a create-group reply when the group exists already.
inline constexpr BYTE kGroupExists = 106;
/// Users asked about in one relation-check request, at most.
inline constexpr DWORD kCheckBatch = 50;
/// The callback's result when a relation-check batch was refused.
inline constexpr LONG kCheckRefused = -4;

inline constexpr WORD kSubCreateGroup = 0xf7a8;
inline constexpr WORD kSubSpecialFriend = 0xf7aa;
inline constexpr WORD kCsCmdRelationCheck = 0x162;
inline constexpr WORD kSubRelationCheck = 0xf7c6;

inline constexpr Key<WORD> kGroupId{u"wGroupId"};
inline constexpr Key<std::u16string> kGroupName{u"strGroupName"};
inline constexpr Key<WORD> kFriendNum{u"wFriendNum"};
inline constexpr Key<DWORD> kFriendUin{u"dwFriendUin"};
/// Groups left: records of "wID"; groups joined: records of "wSepcialFriendID".
inline constexpr Key<ComPtr<IMVArray>> kLeaveGroups{u"arrFriendListID"};
inline constexpr Key<WORD> kLeaveId{u"wID"};
inline constexpr Key<ComPtr<IMVArray>> kJoinGroups{u"arrRequestData"};
inline constexpr Key<WORD> kJoinId{u"wSepcialFriendID"};
/// The users asked about (DWORDs).
inline constexpr Key<ComPtr<IMVArray>> kCheckUins{u"arrUin"};
inline constexpr Key<WORD> kResultCount{u"wResultCount"};
/// The asked users whom the own account follows: records of "dwUin" and
/// "arrFriendListID" (WORD group ids).
inline constexpr Key<ComPtr<IMVArray>> kResultData{u"arrResultData"};

class CreateSpecialGroupCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class SpecialFriendCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class RelationCheckCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

/// Creates the special-follow group with its bundle name. The callback hears
/// (-2 or -3, cookie, reply), or -5.
class CreateSpecialGroupJob final : public CSKCsSoloJobV {
 public:
  /// E_FAIL while a request is in flight.
  HRESULT SendCreateSpecailGroup(IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override;
};

/// Moves one followed user into the special-follow group or out of it.
class SpecialFriendJob final : public CSKCsSoloJobV {
 public:
  HRESULT AddSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie);
  HRESULT RemoveSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) override;

 private:
  HRESULT Send(DWORD uin, bool join, IMVCallbackKey* callback, DWORD* cookie);
};

/// Asks, 50 users a request, which of them the own account follows, and keeps the
/// host's idol list in step with each answer. The latest caller hears once, when
/// every batch was answered (-2), one was refused (-4) or timed out (-5), with the
/// last good reply (at first an empty "arrResultData"). Users still queued after a
/// failure go out first with the next check.
class RelationCheckJob final : public CSKCsBatJobV {
 public:
  HRESULT CheckRelations(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  HRESULT SendBatch(IMVData* scene);
  static void ApplyToIdols(IMVData* reply, IMVData* request);

  std::deque<DWORD> pending_;
};

}  // namespace SpecialFollow
