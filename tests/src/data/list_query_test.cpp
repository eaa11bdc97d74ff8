// The own user's list questions ask the named-list manager's collections of the
// signed-in user, and answer FALSE while the manager is missing.

#include <gtest/gtest.h>

#include <set>

#include "data/api/account_query.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_mgr.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"

namespace {

// Runs the own user's list questions against doubles of the list manager and its collections. A
// question goes to the manager's getter for its kind with the own uin, through Hand to a
// collection, and ends in Contains, whose result code becomes TRUE or FALSE. The manager is
// registered as a host service partway through the test, so the first question shows the answer
// without one. Methods that the questions do not need return E_NOTIMPL.
class CListArrayDouble final : public com::Object<ISkribListArray> {
 public:
  explicit CListArrayDouble(std::set<UINT64> ids) : ids_(std::move(ids)) {}
  HRESULT Init(UINT64, DWORD) override { return E_NOTIMPL; }
  HRESULT Reset() override { return E_NOTIMPL; }
  HRESULT RequestCount(ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT GetPage(DWORD, DWORD, IMVArray**) override { return E_NOTIMPL; }
  HRESULT RequestPage(DWORD, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  // Answers with a result code, not a BOOL: S_OK is 0, so a caller that took it as a truth value
  // would read it backwards.
  HRESULT Contains(UINT64 id) override { return ids_.count(id) ? S_OK : E_FAIL; }

 private:
  std::set<UINT64> ids_;
};

// Hands out, for the uin it was made for only, one collection of each kind.
class CListMgrDouble final : public com::Object<com::Dispatch<ISkribListMgr>, com::NoClassInfo> {
 public:
  // The one uin that Hand serves; the test sets it, and later changes it to turn the own user into
  // a stranger.
  DWORD owner = 0;
  // The created and followed collections hold different ids, so a question put to the wrong kind
  // gives a wrong answer.
  ComPtr<CListArrayDouble> created = com::Make<CListArrayDouble>(std::set<UINT64>{11});
  ComPtr<CListArrayDouble> followed = com::Make<CListArrayDouble>(std::set<UINT64>{22});
  ComPtr<CListArrayDouble> member_of;  // none: the manager could not make it

  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT CreateList(BSTR, IMVData*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT DeleteList(UINT64, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT FollowList(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT UnFollowList(IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT QueryUserInLists(DWORD, IMVArray*, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetCreateListArray(DWORD uin, ISkribListArray** out) override { return Hand(uin, created, out); }
  HRESULT GetFollowListArray(DWORD uin, ISkribListArray** out) override { return Hand(uin, followed, out); }
  HRESULT GetInListArray(DWORD uin, ISkribListArray** out) override { return Hand(uin, member_of, out); }
  HRESULT GetListMallArray(ISkribListArray**) override { return E_NOTIMPL; }
  HRESULT GetList(UINT64, BOOL, ISkribList**) override { return E_NOTIMPL; }
  HRESULT HasList(UINT64, BOOL*) override { return E_NOTIMPL; }
  HRESULT QueryListInfo(IMVArray*, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT QueryUserListCount(IMVArray*, DWORD, ISkribReplyCallback*) override { return E_NOTIMPL; }
  HRESULT GetUserCreateCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetUserFollowCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT GetUserInCount(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT ClearUserListCount(DWORD, DWORD) override { return E_NOTIMPL; }

 private:
  // Refuses a foreign uin and a kind without a collection, and then leaves the out pointer
  // unwritten. On success the temporary ComPtr takes a reference of its own and Detach passes it
  // to the caller, while the double keeps its own.
  HRESULT Hand(DWORD uin, const ComPtr<CListArrayDouble>& array, ISkribListArray** out) {
    if (uin != owner || !array) return E_FAIL;
    *out = ComPtr<ISkribListArray>(array.get()).Detach();
    return S_OK;
  }
};

TEST(ListQueryTest, AsksTheOwnUsersCollectionOfEachKind) {
  support::TestWorld world;
  EXPECT_FALSE(UtilSkrib::List::IsSelfCreatedList(11));  // no manager yet

  auto lists = com::Make<CListMgrDouble>();
  lists->owner = Util::Contact::GetSelfUin();
  // An owner of 0 would match a question asked with no user signed in, and the checks below would
  // prove nothing.
  ASSERT_NE(lists->owner, 0u);
  // The lambda holds its own reference to the manager, so the service can hand it out as long as
  // it is registered.
  world.host().core()->AddHostService(ISkribListMgr::kIid,
                                      [lists] { return ComPtr<IUnknown>(static_cast<ISkribListMgr*>(lists.get())); });
  EXPECT_TRUE(UtilSkrib::List::IsSelfCreatedList(11));
  // 22 is in the followed collection only, so FALSE shows that the created one was asked.
  EXPECT_FALSE(UtilSkrib::List::IsSelfCreatedList(22));
  EXPECT_TRUE(UtilSkrib::List::IsSelfFollowedList(22));
  EXPECT_FALSE(UtilSkrib::List::IsSelfInList(11));  // the manager has no member-of collection

  // Hand now refuses the own uin, so the same question about 11 that gave TRUE above gives FALSE.
  lists->owner += 1;  // another user's collections are not the own ones
  EXPECT_FALSE(UtilSkrib::List::IsSelfCreatedList(11));
}

}  // namespace
