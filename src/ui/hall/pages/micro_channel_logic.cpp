/*
 * Loads a channel in two stages: a page of message ids, then the bodies of up to 15 of them at a
 * time. UpdateMsg takes the next unfetched nodes of list_ and asks for more ids when fewer than 15
 * are found; OnCallBackMsgId appends the new page and asks for the bodies of its first nodes.
 * NotifyMsgList ends a batch by filtering it, clearing the wait state and answering the stored
 * callback. One batch runs at a time, and last_id_ with last_time_ carries the paging from one id
 * request to the next.
 */
#include "ui/hall/pages/micro_channel_logic.h"

#include "core/api/log.h"
#include "net/api/sub_cmd_keys.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Square";
constexpr BYTE kHiddenContent = 0x08;
constexpr BYTE kPictureContent = 0x04;
constexpr DWORD kUnknownWidth = 100;
constexpr DWORD kTallRatio = 5;

}  // namespace

MicroChannelLogic::MicroChannelLogic() : job_(std::make_unique<Cs0x249::CCsJob>()) {
  id_sink_->SetHandler(&MicroChannelLogic::OnCallBackMsgId);
}

// What could still call in, the id sink and the update timer, is stopped before the nodes are
// freed.
MicroChannelLogic::~MicroChannelLogic() {
  id_sink_.Reset();
  KillUpdateTimer();
  ClearUpdateState();
  TweetList::FreeMsgIdList(std::move(list_));
}

// The conditional applies to the whole `||` expression. pending_ covers the time when the id
// request has ended but the bodies are still awaited.
BOOL MicroChannelLogic::IsWorking() { return job_->IsWorking() || pending_ ? TRUE : FALSE; }

// list_, channel_ and the paging cursor are kept, so UpdateMsg afterwards would go on in the same
// channel, while GetChannelMsg starts over.
void MicroChannelLogic::ResetJob() {
  job_ = std::make_unique<Cs0x249::CCsJob>();
  // A reply to the dropped request, should one come, reaches nobody.
  id_sink_.Renew(this);
  id_sink_->SetHandler(&MicroChannelLogic::OnCallBackMsgId);
  KillUpdateTimer();
  ClearUpdateState();
  pending_ = false;
  bodies_requested_ = false;
  callback_.Reset();
}

HRESULT MicroChannelLogic::GetChannelMsg(DWORD channel, ISkribReplyCallback* callback) {
  if (IsWorking()) return E_FAIL;
  callback_.Reset();
  pending_ = false;
  bodies_requested_ = false;
  channel_ = channel;
  last_time_ = 0;
  last_id_ = 0;
  TweetList::FreeMsgIdList(std::move(list_));
  // UpdateMsg refuses a null output, so one is supplied and thrown away. With list_ just freed
  // there are 0 unfetched nodes, fewer than 15, and the call begins with an id request.
  ComPtr<IMVArray> dropped;
  return UpdateMsg(dropped.Put(), callback);
}

HRESULT MicroChannelLogic::UpdateMsg(IMVArray** msgs, ISkribReplyCallback* callback) {
  if (!msgs || !callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ClearUpdateState();
  const HRESULT hr = FetchNextBatch();
  if (hr == S_FALSE) {
    pending_ = true;
    callback_ = callback;
    ResetUpdateTimer();
    return hr;
  }
  // Failures come this way as well as S_OK. Either way the wait state is cleared, the callback is
  // not kept, and the caller takes over the reference in *msgs.
  ComPtr<IMVArray> out = TakeReadyMsgs();
  pending_ = false;
  bodies_requested_ = false;
  callback_.Reset();
  CollectMsgSenderUins(out.get(), nullptr);
  *msgs = out.Detach();
  return hr;
}

// Only the starting node is chosen by its state; the nodes after it are taken by position, up to
// 15.
TweetNodeList MicroChannelLogic::CollectUnfetched() const {
  TweetNode* first = list_.get();
  while (first && first->eTweetState != ETweetState_IdOnly) first = first->pNext.get();
  TweetNodeList nodes;
  for (TweetNode* n = first; n && nodes.size() < kBatch; n = n->pNext.get()) nodes.push_back(n->Self());
  return nodes;
}

HRESULT MicroChannelLogic::FetchNextBatch() {
  TweetNodeList nodes = CollectUnfetched();
  // A short batch waits for the next page of ids; its nodes stay unfetched.
  if (nodes.size() < kBatch) return SUCCEEDED(RequestMsgIds()) ? S_FALSE : E_FAIL;
  bodies_requested_ = true;
  return DoUpdateMsg(nodes, 0, nullptr);
}

HRESULT MicroChannelLogic::RequestMsgIds() {
  if (job_->IsWorking()) return E_FAIL;
  SKLOG(3, kTag, u"微频道消息：%I64u - %u", last_id_, last_time_);
  return job_->SendSubCmd0x249(channel_, Cs0x249::kChannelContentType, last_id_, last_time_, Cs0x249::kChannelPageCount,
                               id_sink_.get(), nullptr);
}

HRESULT MicroChannelLogic::OnCallBackMsgId(LONG result, UINT_PTR, IMVData* reply) {
  ComPtr<IMVArray> ids;
  if (!reply || !reply->Get(SubKey::kMsgIdAndTime, &ids) || !ids) {
    NotifyMsgList(nullptr);
    return S_OK;
  }
  SKLOG(3, kTag, u"OnCallBack_MsgID %d:微频道消息ID协议返回消息数：%u", result, ids->GetCount());
  if (ids->GetCount() > 0) {
    ComPtr<IMVData> last;
    if (ids->GetAt(ids->GetCount() - 1, &last) && last) {
      // The last entry of the page becomes the cursor that the next id request is sent with. An
      // empty page leaves the cursor where it was.
      last_id_ = last->Value(SubKey::kTweetId);
      last_time_ = last->Value(SubKey::kTime);
      SKLOG(3, kTag, u"最后一条微频道消息：%I64u - %u", last_id_, last_time_);
    }
  }
  TweetNodeList nodes;
  if (TweetNodePtr page = TweetList::BuildMsgIdListFromArray(ids.get())) {
    TweetNode* first_new = page.get();
    if (TweetNode* tail = TweetList::LastMsgIdNode(list_.get())) {
      // The back link is set first because moving `page` into the tail leaves it null. first_new
      // stays usable, as the move changes the node's owner and not its address.
      page->pPre = tail;
      tail->pNext = std::move(page);
    } else {
      list_ = std::move(page);
    }
    for (TweetNode* n = first_new; n && nodes.size() < kBatch; n = n->pNext.get()) nodes.push_back(n->Self());
  } else {
    // Nothing new: what is left of the last short page is shown rather than asked for again.
    SKLOG(3, kTag, u"%s", u"no new micro-channel ids; the ids left unfetched are shown");
    nodes = CollectUnfetched();
    if (nodes.empty()) {
      NotifyMsgList(nullptr);
      return S_OK;
    }
  }
  // On S_FALSE the wait goes on, with pending_ still set. Any other result, failure included, ends
  // the batch here, so that the caller is answered instead of left waiting.
  if (DoUpdateMsg(nodes, 0, nullptr) == S_FALSE) {
    bodies_requested_ = true;
    SKLOG(3, kTag, u"%s", u"micro-channel bodies requested");
  } else {
    SKLOG(3, kTag, u"%s", u"micro-channel bodies are at hand or could not be asked for");
    NotifyMsgList(nullptr);
  }
  return S_OK;
}

void MicroChannelLogic::NotifyMsgList(IMVData*) {
  KillUpdateTimer();
  ComPtr<IMVArray> msgs = FillMsgArray();
  FilterMsgList(msgs.get());
  SKLOG(3, kTag, u"a batch of micro-channel messages is done: %u", msgs->GetCount());
  MarkUpdatedNodesLoaded();
  ClearUpdateState();
  pending_ = false;
  bodies_requested_ = false;
  // The callback is moved out, and the flags are cleared, before it is called. A request made from
  // inside OnReply can then store its own callback without this batch wiping it. The answer
  // carries the success code even for an empty batch, so the receiver has to look at the count.
  if (ComPtr<ISkribReplyCallback> callback = std::move(callback_)) {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, msgs);
    SKLOG(3, kTag, u"%s", u"MicroChannelLogic NotifyMsgList");
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
  }
  PrefetchSenderHeads(msgs.get(), nullptr);
}

void MicroChannelLogic::DeleteMsgNotify(UINT64 id) {
  // The head is assigned back because the removed node may be the head itself.
  if (TweetNode* node = TweetList::FindMsgIdNode(list_.get(), id)) list_ = TweetList::RemoveMsgIdNode(list_, *node);
}

void MicroChannelLogic::FilterMsgList(IMVArray* msgs) {
  if (!msgs) return;
  // Running backwards keeps the entries not yet seen at their indexes when one is removed, and the
  // test before the decrement ends an empty array at once.
  for (DWORD i = msgs->GetCount(); i-- > 0;) {
    ComPtr<IMVData> record;
    if (!msgs->GetAt(i, &record) || !record) continue;
    const CSKMsgInfoRead msg(record.get());
    const BYTE content = msg.GetContentType();
    bool drop = (content & kHiddenContent) != 0;
    DWORD width = 0, height = 0;
    if (!drop && (content & kPictureContent) && msg.GetImageWidth(&width) && msg.GetImageHeight(&height)) {
      if (width == 0) width = kUnknownWidth;
      // A picture 200 wide goes from a height of 1000 on. A width of 0 counts as 100, so there 500
      // is dropped and 499 stays. A picture whose size cannot be read is kept.
      drop = height >= kTallRatio * width;
    }
    if (drop) msgs->RemoveAt(i);
  }
}
