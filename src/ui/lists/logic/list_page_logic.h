#pragma once
// What one tab of a user's lists page shows, page by page: the list ids of the tab,
// the fields of every list on the page asked for before it is shown, and which of
// the shown lists contain the signed-in user. Answers reach the caller's sink as
// -2, -3 or a passed-on -5. UI thread only.

#include <memory>
#include <set>
#include <vector>

#include "net/api/callback_key_list.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"

namespace lists_ui {

/// FetchPage: the page can be shown now; the sink is not kept.
inline constexpr HRESULT kPageReady = 1;
/// FetchPage: the page is being prepared; the sink hears the outcome.
inline constexpr HRESULT kPagePreparing = 0;

/// The two tabs of the page.
enum class ListTabType : DWORD {
  kOwnLists = 0,  // the lists the user created, then those the user follows
  kInLists = 1,   // the lists that contain the user
};

class CListPageLogic {
 public:
  virtual ~CListPageLogic();
  CListPageLogic(const CListPageLogic&) = delete;
  CListPageLogic& operator=(const CListPageLogic&) = delete;

  /// S_OK: started, the sink hears the outcome; E_PENDING: one runs, the sink joins it;
  /// E_FAIL: no owner or nothing could be sent.
  virtual HRESULT Refresh(ISkribReplyCallback* sink) = 0;
  /// `index` counts from 0. kPageReady, kPagePreparing, E_PENDING or E_FAIL.
  virtual HRESULT FetchPage(DWORD index, DWORD size, ISkribReplyCallback* sink) = 0;
  /// The tab's whole id array; E_NOTIMPL where the tab has none of its own.
  virtual HRESULT GetIdArray(IMVArray** ids) = 0;
  /// A new array of the 64-bit ids of a page.
  virtual HRESULT GetPage(DWORD index, DWORD size, IMVArray** ids) = 0;
  virtual DWORD GetCount() = 0;
  /// A record with "arrListId": the shown lists that contain the signed-in user. 0 for a null pointer.
  int GetMembershipInfo(IMVData** info);

  void SetOwnerUin(DWORD uin) { owner_ = uin; }
  DWORD owner() const { return owner_; }

 protected:
  CListPageLogic();

  using Waiters = std::unique_ptr<CCallbackKeyList>;
  /// Calls every waiter of `list` with `result`; the list is empty before they hear.
  static void Answer(Waiters& list, LONG result);
  static Waiters NewWaiters() { return std::make_unique<CCallbackKeyList>(); }

  /// Up to `size` non-zero ids of the page, for the membership question and the fields.
  virtual std::vector<UINT64> PageIds(DWORD index, DWORD size) = 0;
  /// Whether the membership events change the set now.
  virtual bool FollowsMembership() const { return true; }

  /// Asks the fields of the remembered page: kPagePreparing, kPageReady or E_FAIL.
  HRESULT InfoStep();
  /// Asks which of `ids` contain the signed-in user; the answer runs the information step.
  HRESULT AskMembership(const std::vector<UINT64>& ids);
  /// Ends the page in preparation with what a step gave after an answer.
  void FinishPage(HRESULT step);
  void Remember(DWORD index, DWORD size) {
    page_index_ = index;
    page_size_ = size;
  }

  DWORD owner_ = 0;
  Waiters refresh_waiters_ = NewWaiters();
  Waiters page_waiters_ = NewWaiters();
  std::set<DWORD> shown_pages_;
  std::set<UINT64> membership_;
  DWORD page_index_ = 0;
  DWORD page_size_ = 0;

 private:
  class CEvents;
  HRESULT OnMembership(LONG result, IMVData* record);
  HRESULT OnInfo(LONG result, IMVData* record);
  void OnUsers(UINT64 list_id, IMVArray* uins, bool added);

  DWORD outstanding_ = 0;
  bool info_succeeded_ = false;
  CCallbackSinkHolder<ReplySink<CListPageLogic>> membership_sink_{this};
  CCallbackSinkHolder<ReplySink<CListPageLogic>> info_sink_{this};
  ComPtr<CEvents> events_;
};

/// The logic of one tab; null for a type the page does not know.
std::unique_ptr<CListPageLogic> MakeListPageLogic(ListTabType type);

}  // namespace lists_ui
