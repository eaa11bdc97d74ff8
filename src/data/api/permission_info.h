#pragma once
// The user's permissions as the data center's store "Permission" keeps them: the
// login permission, the own privacy and personal switches, the gray permissions of
// users and the personal-signature sync value. The permission manager, the sync
// switch and the user-limit codec write records of their kind with SetData; every
// change that makes a difference is told to the ISkribPermissionEvt listeners.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"

/// Permission types, also the bits of a type mask.
inline constexpr BYTE kPermissionGray = 1;
inline constexpr BYTE kPermissionPersonal = 2;
inline constexpr BYTE kPermissionPrivate = 4;

/// The kind of a record handed to the store ("cDataType").
inline constexpr BYTE kPermissionDataLogin = 5;  // the whole record is the login permission
inline constexpr BYTE kPermissionDataSync = 6;   // "cWhetherSyncValue"
inline constexpr BYTE kPermissionDataSelf = 7;   // nested private, personal and gray records

namespace PermissionKey {

inline constexpr Key<BYTE> kDataType{u"cDataType"};
inline constexpr Key<BYTE> kSyncValue{u"cWhetherSyncValue"};
inline constexpr Key<ComPtr<IMVData>> kPrivate{u"dataPrivatePermission"};
inline constexpr Key<ComPtr<IMVData>> kPersonal{u"dataPersonalPermission"};
inline constexpr Key<ComPtr<IMVData>> kGray{u"dataGrayPermission"};
inline constexpr Key<ComPtr<IMVData>> kLogin{u"dataLoginPermission"};
inline constexpr Key<bool> kSyncPersonalSign{u"bSyncPersonalSignature"};
/// A gray record of a user: "dwUin" and the value's bits.
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kGrayValue{u"cGrayPermissionValue"};
inline constexpr Key<bool> kHasImagePermission{u"bIsHaveImagePermission"};
inline constexpr Key<bool> kLitMobileDecoration{u"bIsLitMobileDecoration"};
// The switches that the flag queries read.
inline constexpr Key<BOOL> kMsgVisibleInPanel{u"bIsMsgVisibleInZimoPanel"};
inline constexpr Key<bool> kImageWaterMark{u"bIsHaveImageWaterMark"};
inline constexpr Key<bool> kSchoolVisible{u"bIsScoolInfoVisible"};
inline constexpr Key<bool> kWorkVisible{u"bIsWorkExperienceVisible"};
inline constexpr Key<bool> kBirthYearVisible{u"bIsYearOfBirthDayVisible"};
inline constexpr Key<bool> kBirthDayVisible{u"bIsMonthAndDayOfBirthDayVisible"};
inline constexpr Key<bool> kConstellationVisible{u"bIsConstellationVisible"};

/// The nested record of a permission type (1, 2 or 4); null for another type.
constexpr const Key<ComPtr<IMVData>>* NestedOf(BYTE type) {
  switch (type) {
    case kPermissionGray:
      return &kGray;
    case kPermissionPersonal:
      return &kPersonal;
    case kPermissionPrivate:
      return &kPrivate;
    default:
      return nullptr;
  }
}

}  // namespace PermissionKey

/// Gray value bits.
inline constexpr BYTE kGrayImagePermission = 0x1;
inline constexpr BYTE kGrayMobileDecoration = 0x2;

/// Told after the store changed, from inside SetData and SetArray.
struct ISkribPermissionEvt : IUnknown {
  static constexpr GUID kIid = "14156AD9-DD46-4553-B027-F7457D01544D"_guid;

  /// The uins (DWORDs) whose gray record was stored.
  virtual HRESULT OnGrayPermissionInfoUpdateEvt(IMVArray* uins) = 0;
  /// The permission types (BYTEs) that changed, in the order 4, 2, 1.
  virtual HRESULT OnSelfPermissionInfoUpdateEvt(IMVArray* types) = 0;
  virtual HRESULT OnWhetherSyncPersonalSignUpdateEvt(BOOL sync) = 0;
  virtual HRESULT OnLoginPermissionUpdateEvt(IMVData* login) = 0;

 protected:
  ~ISkribPermissionEvt() = default;
};

namespace UtilSkrib::PermissionInfo {

/// The nested record of `type` (1, 2 or 4) with a reference; FALSE for another type or none held.
SKRIB_EXPORT int QuerySelfPermissionInfo(BYTE type, IMVData** out);
/// The login permission record; `uin` 0 is the own uin.
SKRIB_EXPORT int QueryLoginPermissionInfo(IMVData** out, DWORD uin);
/// A record per uin (DWORDs) that has anything, each as QueryData gives it.
SKRIB_EXPORT int QueryGrayPermissionInfoList(IMVArray* uins, IMVArray** out);
SKRIB_EXPORT int QueryWhetherSyncPersonalSign(int* out);
// The switches: TRUE with the value when its record holds it; FALSE and *out untouched otherwise.
SKRIB_EXPORT int QueryIsMsgVisibleToFriend(int* out);
SKRIB_EXPORT int QueryIsHaveImageWaterMark(int* out);
SKRIB_EXPORT int QueryIsSchoolInfoVisible(int* out);
SKRIB_EXPORT int QueryIsWorkExperienceVisible(int* out);
SKRIB_EXPORT int QueryIsYearOfBirthdayVisible(int* out);
SKRIB_EXPORT int QueryIsMonthAndDayOfBirthdayVisible(int* out);
SKRIB_EXPORT int QueryIsConstellationVisible(int* out);

}  // namespace UtilSkrib::PermissionInfo
