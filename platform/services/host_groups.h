#pragma once
// The host's chat groups that the signed-in user belongs to, by group id, with their
// members; the group windows' events; the host's group usage reports. UI thread only.

#include <string>

#include "platform/corekit/mv_data.h"

/// One group as the host holds it.
struct IHostGroup : IUnknown {
  static constexpr GUID kIid = "5C0F3B27-9E64-4B1D-A2C8-7D41E6F09A53"_guid;

  /// The number users see for the group (its internal id is another).
  virtual DWORD GetCode() = 0;
  /// The group's name as its members see it; empty for a group that was given none.
  virtual HRESULT GetName(std::u16string* out) = 0;
  /// How `uin` stands in the group: `absent` 1 when he is not (or no longer) a member,
  /// `muted` 1 while the group silences him; both 0 for a member in good standing.
  virtual HRESULT GetMemberState(DWORD uin, DWORD* absent, DWORD* muted) = 0;

 protected:
  ~IHostGroup() = default;
};

struct IHostGroups : IUnknown {
  static constexpr GUID kIid = "76063A86-D553-44A6-AF7A-12AE87211AA7"_guid;

  /// A new array of the group's member records ("dwUin"); E_FAIL for a group the
  /// host does not know.
  virtual HRESULT GetGroupMembers(DWORD group_id, IMVArray** members) = 0;
  /// The group of `group_id` with a reference; E_FAIL for a group the host does not know.
  virtual HRESULT GetGroupObject(DWORD group_id, IHostGroup** out) = 0;
  /// A new array of the ids (DWORD) of the user's groups, in the host's order.
  virtual HRESULT GetGroupIds(IMVArray** ids) = 0;

 protected:
  ~IHostGroups() = default;
};

/// The host's usage reports of its group windows. Host service.
struct IHostGroupReports : IUnknown {
  static constexpr GUID kIid = "F3616620-194F-49A3-98DF-FC46DF55A88A"_guid;

  /// One use of `action` (a report id) in the group of visible code `group_code`.
  virtual HRESULT ReportGroupAction(DWORD group_code, DWORD action, DWORD count) = 0;

 protected:
  ~IHostGroupReports() = default;
};

/// What the host's group windows tell their listeners.
struct IHostGroupEvt : IUnknown {
  static constexpr GUID kIid = "2DE693C5-930E-4BA5-B81A-7CB14496BFD2"_guid;

  /// `event` kGroupMembersLoaded: a group window has its members; `value` is the group id.
  /// The third value is 0.
  virtual HRESULT OnGroupEvent(DWORD event, DWORD value, DWORD reserved) = 0;

 protected:
  ~IHostGroupEvt() = default;
};

namespace HostGroupEvent {
inline constexpr DWORD kGroupMembersLoaded = 24;
}  // namespace HostGroupEvent

namespace HostExtPoint {
/// The small icon behind a group member's name, and the consumer that asks again.
inline constexpr GUID kGroupMemberIcon = "08839591-BDC0-4AD7-9305-2AD903A9891D"_guid;
inline constexpr GUID kGroupMemberIconConsumer = "A776DA24-6BEF-48F7-813E-FF93B36559AE"_guid;
}  // namespace HostExtPoint
