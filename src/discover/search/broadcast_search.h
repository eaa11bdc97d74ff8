#pragma once
// Messages searched by their text (the full-text search), and the same request
// under the hot-topic count's sub-command, which only wants the total.

#include "discover/search/search_job.h"

namespace search {

class CBroadcastSearch final : public CCookieJob {
 public:
  /// `full_text` picks the full-text search; otherwise the hot-topic count.
  explicit CBroadcastSearch(bool full_text);

  HRESULT SendData(BSTR keyword, DWORD page, IMVData* conditions, IMVCallbackKey* key, DWORD* cookie);

 private:
  void CompleteReply(IMVData* reply) override;

  bool full_text_;
};

}  // namespace search
