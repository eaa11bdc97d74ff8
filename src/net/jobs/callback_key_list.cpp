#include "net/api/callback_key_list.h"

#include <algorithm>

CCallbackKeyList::~CCallbackKeyList() { Clear(); }

void CCallbackKeyList::Add(ISkribReplyCallback* sink) {
  busy_ = TRUE;
  if (!sink) return;
  if (std::find(sinks_.begin(), sinks_.end(), ComPtr<ISkribReplyCallback>(sink)) == sinks_.end()) {
    sinks_.emplace_back(sink);
  }
}

void CCallbackKeyList::Fire(LONG result, IMVData* data) {
  const std::vector<ComPtr<ISkribReplyCallback>> snapshot = sinks_;
  for (const ComPtr<ISkribReplyCallback>& sink : snapshot) sink->OnReply(result, data);
}

void CCallbackKeyList::Clear() {
  std::vector<ComPtr<ISkribReplyCallback>> dropped;
  dropped.swap(sinks_);
  busy_ = FALSE;
}

void CCallbackKeyList::Answer(LONG result, IMVData* data) {
  std::vector<ComPtr<ISkribReplyCallback>> answered;
  answered.swap(sinks_);
  busy_ = FALSE;
  for (const ComPtr<ISkribReplyCallback>& sink : answered) sink->OnReply(result, data);
}
