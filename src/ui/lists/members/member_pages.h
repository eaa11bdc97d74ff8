#pragma once
// The pages of the member windows, each shown in a page frame: the users the
// signed-in user follows, filtered by the typed text; the people search; and the
// members of a list, loaded from the server or given by the window's creator.
// Rows are shown fifteen at a time, each batch once its account records are in.
// UI thread only.

#include <deque>
#include <string>
#include <vector>

#include "platform/com/object.h"
#include "ui/base/api/sk_frame.h"
#include "ui/lists/members/account_items.h"

namespace lists_ui {

/// The frame's init record, where the pages read what they show.
namespace MemberPageKey {
inline constexpr Key<std::u16string> kSearchText{u"key"};
inline constexpr Key<UINT64> kListId{u"ddwListId"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
}  // namespace MemberPageKey

class CListMemberSubPageBase : public com::Object<ISKFramePage, ISKFramePager> {
 public:
  CListMemberSubPageBase();
  ~CListMemberSubPageBase() override;

  DWORD State() const { return state_; }

  // ISKFramePage
  HRESULT Attach(ISKFrame* frame) override;
  HRESULT Detach() override;
  HRESULT Show(BOOL show) override;
  HRESULT GetState(DWORD* out) override;
  HRESULT GetErrorText(BSTR* out) override;
  HRESULT GetEmptyText(BSTR* out) override;
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT SetState(DWORD state) override;
  HRESULT Reload(BOOL reset) override { return Refresh(reset); }
  HRESULT OnActivate() override { return S_OK; }
  HRESULT SetDataLogic(IAccountDataLogic* logic) override;
  HRESULT SetContainer(IAccountItemContainer* container) override;
  HRESULT GetDataLogic(IAccountDataLogic** out) override;
  HRESULT GetContainer(IAccountItemContainer** out) override;
  /// The members of a right page, changed by the right panel; the left pages have none.
  HRESULT GetMemberArray(IMVArray**) override { return E_NOTIMPL; }
  /// A right page goes on with its next batch after one was shown; the left pages show what they find.
  HRESULT ShowNext(BOOL, IMVArray*) override { return E_NOTIMPL; }

  // ISKFramePager: only the left pages page.
  HRESULT GoToPage(DWORD index) override;
  HRESULT FirstPage() override;
  HRESULT PrevPage() override;
  HRESULT NextPage() override;
  HRESULT LastPage() override;
  HRESULT GetPagerInfo(SKPagerInfo* out) override;

 protected:
  struct PagerReports {
    const char16_t *first, *prev, *next, *last, *go;
  };

  virtual HRESULT Refresh(BOOL reset) = 0;
  virtual std::u16string EmptyText() { return {}; }
  virtual void OnAttached() {}
  virtual const PagerReports* Reports() const { return nullptr; }
  virtual bool Paged() const { return false; }

  ComPtr<IMVData> InitData() const;
  /// Shows the uins of `batch` (DWORD), once the host holds their accounts.
  void ShowBatch(IMVArray* batch);
  void Notify();
  void EmptyContainer() {
    if (container_) container_->RemoveAll();
  }
  bool ContainerEmpty() const {
    DWORD count = 0;
    return !container_ || FAILED(container_->GetCount(&count)) || count == 0;
  }
  /// The rows' panel, or null.
  ComPtr<IDefaultLayout> Layout() const;

  ComPtr<ISKFrame> frame_;
  ComPtr<IAccountDataLogic> data_;
  ComPtr<IAccountItemContainer> container_;
  bool busy_ = false;
  DWORD page_index_ = 0, page_count_ = 0;

 private:
  void AddRows(IMVArray* batch);
  HRESULT OnAccountsReady(LONG result, UINT_PTR cookie, IMVData*);

  DWORD state_ = kPageNone;
  DWORD cookie_ = 0;
  ComPtr<IMVArray> batch_;
  CCallbackSinkHolder<CallbackKeySink<CListMemberSubPageBase>> accounts_{this};
};

ComPtr<CListMemberSubPageBase> MakeRelationSubPage();
ComPtr<CListMemberSubPageBase> MakeSearchSubPage();
/// The members of the init record's list, from the server.
ComPtr<CListMemberSubPageBase> MakeRightSubPage();
/// The members the init record's "arrUin" gives.
ComPtr<CListMemberSubPageBase> MakeListWndRightSubPage();

}  // namespace lists_ui
