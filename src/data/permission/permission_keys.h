/*
 * Holds the sub-command numbers and typed record keys that request building, the codec and reply
 * handling have to agree on.
 */
#pragma once
// Fields of the permission, signature-sync and recommendation requests and replies.

#include "platform/corekit/mv_data.h"

/// The sub-commands of command 0x165 that the permission manager sends.
inline constexpr WORD kSubCmdPermissionQuery = 0xf7e8;
inline constexpr WORD kSubCmdPermissionSet = 0xf763;
inline constexpr WORD kSubCmdRecommendSet = 0xf7b6;
inline constexpr WORD kSubCmdRecommendQuery = 0xf7b7;

/// The host command of the signature-sync switch, without the plug-in's request header.
inline constexpr WORD kCsCmdSignSync = 0x67;
inline constexpr BYTE kSubCmdSignSync = 0x10;

namespace PermKey {

inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
// Elements are WORDs, the width at which the codec writes them.
inline constexpr Key<ComPtr<IMVArray>> kMaskTypes{u"arrMaskTypeList"};
inline constexpr Key<MVBuffer> kReserved8{u"cPermissionReserved8"};
// Not part of the coded body: it stays with the request and tells reply and timeout handling
// whether an own-user query or a batch is ending.
inline constexpr Key<bool> kIsUpdateSelf{u"cIsUpdateSelf"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kPermissionType{u"cPermissionType"};
inline constexpr Key<ComPtr<IMVArray>> kPermissionInfo{u"arrPermissionInfo"};
inline constexpr Key<WORD> kPermissionIndex{u"wPermissionIndex"};
// 1 sets the server's bit and 0 clears it, which is not the same as switching the feature on or
// off.
inline constexpr Key<BYTE> kOperateType{u"cOPerateType"};
// Also left out of the coded body; the switches wait here until the server accepts them and they
// can be stored.
inline constexpr Key<ComPtr<IMVData>> kSetPermission{u"dataSetPermission"};
inline constexpr Key<ComPtr<IMVArray>> kUpdateList{u"arrUpdatePermissionList"};
inline constexpr Key<WORD> kTotalUinNum{u"wTotalUinNum"};
// This and the next two are present in an entry only if the reply carried that item.
inline constexpr Key<DWORD> kPrivateValue{u"dwPrivatePermissionValue"};
inline constexpr Key<DWORD> kPersonalValue{u"dwPersonalPermissionValue"};
inline constexpr Key<BYTE> kGrayValue{u"cGrayPermissionValue"};

}  // namespace PermKey

namespace SignKey {

inline constexpr Key<BYTE> kSubCmd{u"cSubCmd"};
inline constexpr Key<BYTE> kServiceType{u"cServiceType"};
inline constexpr Key<DWORD> kServicePass{u"dwServicePass"};
inline constexpr Key<BYTE> kOperation{u"cOperation"};
inline constexpr Key<BYTE> kSyncValue{u"cWhetherSyncValue"};

}  // namespace SignKey

namespace RecommendKey {

inline constexpr Key<BYTE> kFlag{u"cFlag"};
inline constexpr Key<DWORD> kReserve{u"dwReserve"};
inline constexpr Key<DWORD> kSeq{u"dwSeq"};

}  // namespace RecommendKey
