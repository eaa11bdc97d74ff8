#pragma once
// The pages of the block list, fifteen uins each: which page is shown, the count
// of blocked users, one page's uins from the server and the wait for their
// records. The page hears of it through IBlockListLoaderSink. UI thread only.

#include <map>
#include <memory>

#include "net/api/cs_callback_sink.h"
#include "net/api/users/cs_uin_lists.h"
#include "platform/corekit/mv_data.h"

/// What the loader tells its page.
class IBlockListLoaderSink {
 public:
  virtual void OnAccountInfoUpdate(IMVArray* uins) = 0;
  virtual void OnPageReady() = 0;
  virtual void OnRelationChanged(DWORD uin) = 0;
  virtual void OnLoadingStart() = 0;
  virtual void UpdatePager() = 0;
  virtual void OnPageError(DWORD code) = 0;
  virtual void ResetContainer() = 0;

 protected:
  ~IBlockListLoaderSink() = default;
};

/// Results of the paging operations.
enum EBlockPageResult : DWORD {
  kPageOk = 0,
  kPageBeyond = 1,   // no such page (or already on it for next and last)
  kPageLoading = 2,  // a request is outstanding
  kPageError = 3,    // the page cannot be requested or its load failed
};

inline constexpr DWORD kBlockPageSize = 15;
/// The host keeps the count of blocked users here.
inline constexpr char16_t kBlockCountSetting[] = u"dwBlockCount";

class CBlockListLoader {
 public:
  CBlockListLoader();
  virtual ~CBlockListLoader();
  CBlockListLoader(const CBlockListLoader&) = delete;
  CBlockListLoader& operator=(const CBlockListLoader&) = delete;

  void SetSink(IBlockListLoaderSink* sink) { sink_ = sink; }
  /// Asks for a fresh count and takes the one the host keeps.
  void Init();
  void RefreshCount();
  DWORD FirstPage();
  DWORD PrevPage();
  DWORD NextPage();
  DWORD LastPage();
  DWORD GoToPage(DWORD page);
  /// Searching is not offered: the list stays whole.
  void Search(const std::u16string& text);
  void Reset();

  DWORD GetTotalPages() const;
  int GetCurPage() const { return current_; }
  int GetPrevPage() const { return previous_; }
  bool IsFirstPage() const { return current_ == 0; }
  bool IsLastPage() const { return current_ == static_cast<int>(GetTotalPages()) - 1; }
  DWORD GetMode() const { return mode_; }
  DWORD GetOwnerUin() const { return owner_uin_; }
  /// The uins of the page shown; null when there are none.
  ComPtr<IMVArray> GetPageUins() const;

 private:
  class Ears;
  DWORD Load();
  DWORD Request();
  void Commit();
  void Complete();
  void Fail();
  HRESULT OnFetchReply(LONG result, UINT_PTR, IMVData* reply);
  HRESULT OnRecordsReply(LONG result, UINT_PTR, IMVData* reply);
  HRESULT OnCountReply(LONG result, UINT_PTR, IMVData* reply);

  IBlockListLoaderSink* sink_ = nullptr;
  DWORD owner_uin_ = 0;
  int current_ = -1, requested_ = -1, previous_ = -1;
  std::map<int, ComPtr<IMVArray>> fetched_;
  std::map<int, bool> loaded_;
  bool busy_ = false;
  DWORD count_ = 0;
  DWORD mode_ = 0;
  std::map<int, ComPtr<IMVArray>> search_pages_;
  std::u16string search_text_;
  BYTE count_state_ = 0;  // 0 none, 1 asked, 2 known
  bool arrived_ = false;
  std::unique_ptr<Cs0xf709::CCsJob> job_;
  CCallbackSinkHolder<CallbackKeySink<CBlockListLoader>> fetch_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CBlockListLoader>> records_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CBlockListLoader>> count_sink_{this};
  ComPtr<Ears> ears_;
};
