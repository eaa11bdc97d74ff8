#pragma once
// The hot topics behind the list page: the list read once (at most 30 topics, 15
// a request), their ids found by their texts, then page by page the message
// counts not known yet, through the topic information for topics and through the
// message count search for search-word entries. Every answer is reported, so the
// page fills in as the counts come.

#include <map>
#include <string>
#include <vector>

#include "net/api/cs_callback_sink.h"

namespace topics {

class CHotTopicListLogic {
 public:
  CHotTopicListLogic();
  CHotTopicListLogic(const CHotTopicListLogic&) = delete;
  CHotTopicListLogic& operator=(const CHotTopicListLogic&) = delete;
  ~CHotTopicListLogic();

  /// FALSE while a page is on its way.
  BOOL Start(DWORD page, IMVCallbackKey* sink);
  bool InProgress() const { return page_ != kNoPage; }
  DWORD GetTotalPage() const { return static_cast<DWORD>((topics_.size() + kPerPage - 1) / kPerPage); }
  /// The caller hears until the page is finished.
  static bool IsLastAnswer(IMVData* record);

 private:
  static constexpr DWORD kNoPage = 0xFFFFFFFF;
  static constexpr std::size_t kPerPage = 15;
  enum class State { kNotBuilt, kBuilt };
  struct HotTopicEntry {
    BYTE type = 0;  // 0 a topic, 1 search words
    UINT64 id = 0;
    std::u16string name;
    std::u16string words;
    DWORD msgs = 0;
    bool counted = false;
    DWORD cookie = 0;
  };

  void FetchTopicList();
  HRESULT OnTopicList(LONG result, UINT_PTR, IMVData* data);
  void RequestTopicIds();
  HRESULT OnTopicIds(LONG result, UINT_PTR, IMVData* data);
  void RequestPageCounts();
  HRESULT OnTopicInfo(LONG result, UINT_PTR, IMVData* data);
  HRESULT OnSearchCount(LONG result, UINT_PTR cookie, IMVData* data);
  void ReportProgress();
  void ReportFailure(bool counts_failed);
  void StartOver();
  bool Known(UINT64 id) const;
  std::size_t PageStart() const { return std::size_t{page_} * kPerPage; }
  std::size_t PageEnd() const;

  CCallbackSinkHolder<CallbackKeySink<CHotTopicListLogic>> list_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CHotTopicListLogic>> ids_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CHotTopicListLogic>> info_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CHotTopicListLogic>> count_sink_{this};
  State state_ = State::kNotBuilt;
  DWORD next_pos_ = 0;
  std::vector<HotTopicEntry> topics_;
  std::map<UINT64, HotTopicEntry> counts_;
  ComPtr<IMVCallbackKey> sink_;
  DWORD page_ = kNoPage;
  bool info_done_ = false;
};

}  // namespace topics
