#pragma once
// One user of a people search result: head, nick with at most one mark (famous
// before member before star), the account line, the relation buttons and a menu
// of user actions. It shows the record it is given and fetches nothing.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

inline constexpr CLSID CLSID_SearchPeopleItemCtrl = "83C03BC6-A72C-4418-8695-D7414B371B69"_guid;

struct ISearchPeopleItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "12578031-4CD0-4B61-89E5-9DD624EFAA96"_guid;

  /// "dwUin", "strAccountID", "strNick", "strHeadPath", "bVip", "bStar", "bMember".
  /// A missing uin or mark keeps the item's earlier value; the texts are replaced
  /// (a head path only by a non-empty one). E_INVALIDARG without a record.
  virtual HRESULT SetItemData(IMVData* user) = 0;
  /// E_INVALIDARG for a null out.
  virtual HRESULT GetUin(DWORD* uin) = 0;

 protected:
  ~ISearchPeopleItemCtrl() = default;
};
