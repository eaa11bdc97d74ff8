#include "timeline/paged/position_paged_logic.h"

#include "timeline/api/id_mgr.h"

namespace paged {

namespace {

constexpr BYTE kOver = 1;

}  // namespace

TweetNodePtr CPositionPagedLogic::ReadIdPage(IMVData* reply) {
  ComPtr<IMVData> page;
  ComPtr<IMVArray> tweets;
  if (!reply || !reply->Get(IdKey::kReplyData, &page) || !page || !page->Get(IdKey::kTweets, &tweets) || !tweets)
    return nullptr;
  over_ = page->Value(IdKey::kOver) == kOver;
  // Without a position the next request starts from the newest again.
  last_pos_ = page->Value(IdKey::kLastPos);
  return TweetList::BuildMsgIdListFromArray(tweets.get());
}

}  // namespace paged
