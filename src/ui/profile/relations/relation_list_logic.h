#pragma once
// The paged data behind a list of one user's idols or fans: how many there are,
// pages of fifteen asked of the relation manager one at a time, the pages kept once
// shown, and what the page is told while it waits, shows or fails. A member of the
// relation list page; it draws nothing. UI thread only.

#include <map>
#include <memory>

#include "platform/corekit/mv_data.h"

/// The list kinds ("cRelationListType").
enum class RelationListKind : BYTE { kIdols = 0, kFans = 1 };

/// What the owner hears, in this order of use.
class IRelationListOwner {
 public:
  /// The page already shown is being fetched again.
  virtual void OnLoadCurrentPage() = 0;
  /// The count or the current page changed.
  virtual void OnListInfoChanged() = 0;
  /// kFaultPending: the user navigated while a page was on its way (told before the
  /// navigation goes on); kFaultFailed: a page could not be had.
  virtual void OnPageFault(DWORD code) = 0;
  /// The target page is now the current one; `same_page` when it was already.
  virtual void OnPageCommitted(BOOL same_page) = 0;

 protected:
  ~IRelationListOwner() = default;
};

inline constexpr DWORD kFaultPending = 2;
inline constexpr DWORD kFaultFailed = 3;
inline constexpr DWORD kRelationPageSize = 15;
/// A fans list shows no more followers than this.
inline constexpr DWORD kFansListCap = 900;

class CRelationListLogic {
 public:
  explicit CRelationListLogic(IRelationListOwner* owner);
  virtual ~CRelationListLogic();
  CRelationListLogic(const CRelationListLogic&) = delete;
  CRelationListLogic& operator=(const CRelationListLogic&) = delete;

  /// Takes "dwUin" and "cRelationListType"; FALSE, changing nothing, when either is
  /// missing or both are as they are. Reads the count; loads no page.
  BOOL SetListData(IMVData* init);
  /// TRUE when the record names both and another list than this one.
  BOOL IsOtherList(IMVData* record) const;

  void GoFirst();
  void GoPrev();
  void GoNext();
  void GoLast();
  void GoToPage(int page);
  void Reload();

  int PageCount() const;
  bool IsFirstPage() const;
  bool IsLastPage() const;
  int CurrentPage() const;
  int PreviousPage() const;
  int TargetPage() const;
  DWORD Owner() const;
  RelationListKind Kind() const;
  bool Requesting() const;
  DWORD TotalCount() const;
  /// Whether the target page was shown once and is kept.
  bool TargetCached() const;

  /// A copy of the current page's uins; null when the page is not kept.
  ComPtr<IMVArray> GetPageUins() const;
  void OnPageShown(BOOL success);
  /// The search box's text; the list does not change by it.
  void Search(std::u16string_view text);
  void Reset();
  void RegisterListeners();

 private:
  struct State;
  std::unique_ptr<State> s_;
};
