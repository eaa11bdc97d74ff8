#include "core/openers/api/topic_limits.h"

#include "core/api/core.h"
#include "data/config/api/common_csc_mgr.h"
#include "platform/corekit/link_rules.h"

namespace {

constexpr int kDefaultTopicCount = 2;
constexpr int kDefaultTopicLength = static_cast<int>(LinkRules::kDefaultTopicLength);

// Fills `cache` once from the configuration's input-window section; a configured 0
// is never kept, so it is asked again on the next call.
int CachedLimit(int& cache, int fallback, const Key<INT>& key) {
  if (cache != 0) return cache;
  cache = fallback;
  ComPtr<ISkribCommonCSCMgr> config = Util::Core::GetService<ISkribCommonCSCMgr>();
  ComPtr<IMVData> section;
  CMVBSTR name(kCscSectionInputWnd);
  if (config && SUCCEEDED(config->GetConfigSection(name, section.Put())) && section) section->Get(key, &cache);
  return cache;
}

}  // namespace

namespace SKTopic::API {

int GetMaxTopicCountInMsg() {
  static int cache = 0;
  return CachedLimit(cache, kDefaultTopicCount, kCscTopicCount);
}

int GetMaxLengthOfTopic() {
  static int cache = 0;
  return CachedLimit(cache, kDefaultTopicLength, kCscTopicCharacterCount);
}

}  // namespace SKTopic::API
