/*
 * Translates between the server's permission bits and named switches, in both directions, from one
 * table per type. FlagsFromValue reads a value into a record and ChangesFromFlags turns a record
 * into set or clear operations; both apply set_means_true, so a switch keeps its meaning on the
 * way there and back.
 */
#include "data/permission/permission_flags.h"

#include "data/permission/permission_keys.h"

namespace {

constexpr BYTE kTypeGray = 1;
constexpr BYTE kTypePersonal = 2;
constexpr BYTE kTypePrivate = 4;
constexpr BYTE kSetBit = 1;
constexpr BYTE kClearBit = 0;

// A private value of 0x88 reads as school info TRUE (bit clear, inverted), work experience FALSE,
// year of birth TRUE, month and day FALSE, constellation TRUE.
constexpr PermissionFlag kPrivate[] = {
    {u"bIsScoolInfoVisible", 0x1, 0, false},       {u"bIsWorkExperienceVisible", 0x8, 3, false},
    {u"bIsYearOfBirthDayVisible", 0x80, 7, true},  {u"bIsMonthAndDayOfBirthDayVisible", 0x100, 8, true},
    {u"bIsConstellationVisible", 0x200, 9, false},
};

// The last two are changed at the bits that a query reads them from.
constexpr PermissionFlag kPersonal[] = {
    {u"bIsHaveImageWaterMark", 0x1, 0, false},   {u"bIsMsgVisibleInZimoPanel", 0x2, 1, true, true},
    {u"bIsSyncMsgToVantra", 0x4, 2, true},       {u"bIsSyncImageToVantra", 0x8, 3, false},
    {u"bIsSyncMsgtoZimoGroup  ", 0x10, 4, true},
};

constexpr PermissionFlag kGray[] = {
    {u"bIsHaveImagePermission", 0x1, 0, true},
    {u"bIsLitMobileDecoration", 0x2, 1, true},
};

}  // namespace

std::span<const PermissionFlag> PermissionFlagsOf(BYTE type) {
  switch (type) {
    case kTypeGray:
      return kGray;
    case kTypePersonal:
      return kPersonal;
    case kTypePrivate:
      return kPrivate;
    default:
      return {};
  }
}

ComPtr<IMVData> FlagsFromValue(BYTE type, DWORD value) {
  ComPtr<IMVData> flags = Util::Data::CreateMVData();
  if (!flags) return nullptr;
  for (const PermissionFlag& flag : PermissionFlagsOf(type)) {
    // Equality inverts the bit for switches whose set bit means FALSE.
    const bool on = ((value & flag.bit) != 0) == flag.set_means_true;
    if (flag.is_int) {
      flags->SetAs<BOOL>(flag.key, on ? TRUE : FALSE);
    } else {
      flags->SetAs<bool>(flag.key, on);
    }
  }
  return flags;
}

ComPtr<IMVArray> ChangesFromFlags(BYTE type, IMVDataRead* flags) {
  ComPtr<IMVArray> changes = Util::Data::CreateMVArray();
  // An empty list says there is nothing to change; null is kept for failure.
  if (!changes || !flags || flags->GetCount() == 0 || type == kTypeGray) return changes;
  for (const PermissionFlag& flag : PermissionFlagsOf(type)) {
    if (!flags->HasField(flag.key)) continue;
    // One switch of the wrong kind rejects the whole record, so no part of it is sent.
    if (!flags->HasField(flag.key, flag.is_int ? MVT_INT : MVT_BOOL)) return nullptr;
    bool on = false;
    if (flag.is_int) {
      BOOL given = FALSE;
      on = flags->GetAs(flag.key, &given) && given != FALSE;
    } else {
      flags->GetAs(flag.key, &on);
    }
    ComPtr<IMVData> change = Util::Data::CreateMVData();
    if (!change) continue;
    change->Set(PermKey::kPermissionIndex, flag.index);
    // The reverse of FlagsFromValue: bIsScoolInfoVisible TRUE clears index 0, while
    // bIsYearOfBirthDayVisible TRUE sets index 7.
    change->Set(PermKey::kOperateType, on == flag.set_means_true ? kSetBit : kClearBit);
    changes->Append(change);
  }
  return changes;
}
