#pragma once
// The pages that help the user find people to follow, their user lists and rows:
// the find-user page (host friends, same IP, same school), the people page (host
// friends, same IP, famous users by class), and the lists each tab of them shows
// a page of fifteen users in. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

/// The tabs of both pages, also the page type their lists are told.
enum PeopleTab : BYTE {
  kTabNone = 0,
  kTabZimoFriends = 1,
  kTabSameIp = 3,
  kTabSameSchool = 4,
  kTabFamous = 5,
};

/// What a user list shows instead of its users.
enum class UserListFail : int {
  kOffline = 1,        // the own user is offline, or the answer timed out
  kSchoolUnknown = 2,  // the own schools could not be had
  kRefused = 3,        // the request was refused or failed; also every kind not listed
  kNoZimoFriend = 4,   // no host friend has an account
  kNoSameIp = 5,       // nobody on the same network
  kNoSchool = 6,       // the user named no school
  kNoSchoolmate = 7,   // nobody of the user's schools
  kNoTag = 8,          // the user has no tag
  kNoSameTag = 9,      // nobody with the user's tags
};

inline constexpr Key<BYTE> kPeopleTabKey{u"cPageType"};

struct ISkribFindPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "EDC2940F-6977-4E59-B0F6-66938C2385FC"_guid;
  /// kTabZimoFriends, kTabSameIp or kTabSameSchool; E_FAIL for any other.
  virtual HRESULT SelectTab(BYTE tab) = 0;

 protected:
  ~ISkribFindPageCtrl() = default;
};

struct ISkribPeoplePageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "76E6860A-3131-4FA3-858A-116DD2037369"_guid;
  /// kTabZimoFriends, kTabSameIp or kTabFamous; E_FAIL for any other.
  virtual HRESULT SelectTab(BYTE tab) = 0;

 protected:
  ~ISkribPeoplePageCtrl() = default;
};

/// One page of found users, or a loading state, or a line of text with a link
/// that leads on. The page decides; the list draws.
struct ISkribUserListCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "C2E0F6B1-53D4-4B8E-9E0B-6A1E4F7D2C31"_guid;
  /// Account records ("dwUin", "strAccountID", "strNick", "bVip", "bStar",
  /// "bMember"); the own user and records without nick or account id are left
  /// out, at most 15 shown. E_FAIL (and kRefused shown) without an array.
  virtual HRESULT SetData(IMVArray* users) = 0;
  virtual HRESULT ShowLoading() = 0;
  virtual HRESULT ShowFailInfo(int kind) = 0;
  virtual HRESULT HideAll() = 0;

 protected:
  ~ISkribUserListCtrl() = default;
};

/// The people page's list: the found-user list's states with people rows that
/// may show each user's newest broadcast, or (famous tab) a server text.
/// Raises kPeopleListFollowChanged when a shown user's relation may have changed
/// and kPeopleListFetchEnded when a fetch of broadcasts or texts ended, both with
/// {"PageType"}.
struct ISkribPeopleListCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "4B8E2D7A-0C5F-4E61-A3B9-27D6F1C8E954"_guid;
  virtual HRESULT SetData(IMVArray* users, int page_type) = 0;
  virtual HRESULT ShowLoading() = 0;
  virtual HRESULT ShowFailInfo(int kind) = 0;
  virtual HRESULT HideAll() = 0;
  /// Keeps a reference for the list's life; E_FAIL for null.
  virtual HRESULT SetOwner(IUnknown* owner) = 0;
  /// Asks the host to follow every user shown.
  virtual HRESULT FollowShownUsers(int reserved) = 0;
  /// TRUE unless a shown user is neither followed nor blocked.
  virtual HRESULT IsAllFollowed(BOOL* out) = 0;
  virtual HRESULT ShowLatestMsgs(BOOL show) = 0;

 protected:
  ~ISkribPeopleListCtrl() = default;
};

inline constexpr DWORD kPeopleListFollowChanged = 0x10001;
inline constexpr DWORD kPeopleListFetchEnded = 0x10003;
inline constexpr Key<UINT64> kPeopleListPageType{u"PageType"};

/// A row of the people list.
struct ISkribSquarePeopleItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "1B59BC52-1BF0-4210-89AF-5BFD4AD9EF90"_guid;
  /// The user record of the lists; E_INVALIDARG for null.
  virtual HRESULT SetData(IMVData* user) = 0;
  virtual HRESULT Relayout(BOOL follow, BOOL block) = 0;
  virtual HRESULT GetUin(DWORD* out) = 0;
  virtual HRESULT ShowMessage(BOOL show) = 0;
  virtual HRESULT SetMessage(IMVData* message) = 0;
  virtual HRESULT ShowMsgSource(BOOL show) = 0;
  /// Shows `text` in the source line in place of the message.
  virtual HRESULT SetMsgSourceText(std::u16string_view text) = 0;
  virtual HRESULT UpdateRelationButtons() = 0;
  virtual HRESULT ClearMessage() = 0;
  virtual HRESULT SetPageContext(int page_type) = 0;

 protected:
  ~ISkribSquarePeopleItemCtrl() = default;
};

/// A found user with a check box and a follow button, for an owner that offers
/// users to pick. Raises kFoundUserItemClicked {"SourceItem"} when its body is
/// clicked while it is not selected.
struct ISkribFoundUserItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "88359ADC-2ABA-40E3-84AB-19170BC9D4DE"_guid;
  virtual HRESULT GetUin(DWORD* out) = 0;
  virtual HRESULT GetChecked(BOOL* out) = 0;
  virtual HRESULT SetChecked(BOOL checked) = 0;
  virtual HRESULT GetFollow(BOOL* out) = 0;
  virtual HRESULT SetFollow(BOOL follow) = 0;
  virtual HRESULT GetSelected(BOOL* out) = 0;
  virtual HRESULT SetSelected(BOOL selected) = 0;
  /// "dwUin" (not 0) and "strFrom"; E_INVALIDARG otherwise.
  virtual HRESULT SetData(IMVData* record) = 0;
  virtual HRESULT ClickFollow() = 0;

 protected:
  ~ISkribFoundUserItem() = default;
};

inline constexpr CLSID CLSID_FoundUserItem = "29842EEC-2878-4882-96D4-A91BF377BFF6"_guid;
inline constexpr DWORD kFoundUserItemClicked = 0x10001;
