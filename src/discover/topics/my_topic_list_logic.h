#pragma once
// The own collected topics behind the list page: every collected id read once,
// 25 at a time, then the information of each page's topics that is not known yet.

#include <map>
#include <string>
#include <vector>

#include "net/api/cs_callback_sink.h"

namespace topics {

class CMyTopicListLogic {
 public:
  CMyTopicListLogic();
  CMyTopicListLogic(const CMyTopicListLogic&) = delete;
  CMyTopicListLogic& operator=(const CMyTopicListLogic&) = delete;
  ~CMyTopicListLogic();

  /// FALSE while a page is on its way.
  BOOL Start(DWORD page, IMVCallbackKey* sink);
  bool InProgress() const { return page_ != kNoPage; }
  DWORD GetTotalPage() const { return static_cast<DWORD>((ids_.size() + kPerPage - 1) / kPerPage); }
  /// The list page hears once a page.
  static bool IsLastAnswer(IMVData*) { return true; }

 private:
  static constexpr DWORD kNoPage = 0xFFFFFFFF;
  static constexpr std::size_t kPerPage = 10;
  enum class State { kNotRead, kReading, kRead };
  struct MyTopicInfo {
    DWORD fans = 0;
    DWORD msgs = 0;
    std::u16string name;
  };

  void FetchTopicIds();
  HRESULT OnFetchTopicIds(LONG result, UINT_PTR, IMVData* data);
  void RequestTopicInfo();
  HRESULT OnFetchTopicInfo(LONG result, UINT_PTR, IMVData* data);
  void ReportPage(bool ok);
  void ForgetIds();

  CCallbackSinkHolder<CallbackKeySink<CMyTopicListLogic>> ids_sink_{this};
  State state_ = State::kNotRead;
  UINT64 cursor_id_ = 0;
  DWORD cursor_time_ = 0;
  std::vector<UINT64> ids_;
  CCallbackSinkHolder<CallbackKeySink<CMyTopicListLogic>> info_sink_{this};
  std::map<UINT64, MyTopicInfo> info_;
  ComPtr<IMVCallbackKey> sink_;
  DWORD page_ = kNoPage;
};

}  // namespace topics
