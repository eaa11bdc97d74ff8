/*
 * Feeds a picture viewer with message ids, a few at a time, from a buffer that is refilled from
 * the server. DoTask sends the id request, OnFetchMsgIdReply hands the ids to the fetcher, and
 * once their records are there the ids enter buffer_ and DeliverMsgs passes them to the viewer's
 * callback. When the fetcher has to wait, OnMsgListFetched finishes that work, with ids_ holding
 * the page in between. anchor_ and history_ tell the server where the viewer stands, and
 * ClearMsgPool starts over for another message.
 */
#include "media/api/image_source_mgr.h"

#include <deque>
#include <set>
#include <utility>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/settings.h"
#include "data/api/msg_query.h"
#include "media/source/cs_0x1204.h"
#include "media/source/image_source_fetcher.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/object.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/shell/api/page_mgr.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|ImageSource";
constexpr int kLogLevel = 3;
// Must stay within Cs0x1204::kMaxIds, or the job refuses the request.
constexpr WORD kPageIds = 15;
constexpr std::size_t kHistoryMax = 15;
constexpr std::size_t kEnoughBuffered = 4;
constexpr DWORD kMaxPictureSide = 10000;

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};

// The page the viewer was opened from, as the server's scenario.
struct Scenario {
  WORD id = 0;
  DWORD param = 0;
};

// In web show mode both values come from the temporary settings; otherwise the page type is
// mapped, for example type 8 to scenario 4. Without a page manager the key stays zeroed and the
// result is {0, 0}. `param` matters for scenario 3, where it becomes the request's target uin, and
// for scenario 4, where it goes into the scenario block.
Scenario CurrentScenario() {
  if (SKCommon::API::GetSettingBool(u"bWebShow", 0)) {
    return {static_cast<WORD>(SKCommon::API::GetTempDWord(u"strCurrentPage", 0)),
            SKCommon::API::GetTempDWord(u"dwCurrentUin", 0)};
  }
  SkribPageKey page{};
  if (ComPtr<ISkribPageMgr> pages = Util::Core::GetService<ISkribPageMgr>()) pages->GetCurPageKey(&page);
  const DWORD param = SKCommon::API::GetTempDWord(u"PAGE_PARAM", 0);
  switch (static_cast<int>(page.type)) {
    case 1:
      return {1, 0};
    case 3:
      return {2, 0};
    case 4:
      return {3, param};
    case 8:
      return {4, param};
    default:
      return {0, 0};
  }
}

}  // namespace

class CSKImageSourceMgr final : public com::Object<ISKImageSourceMgr, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = CLSID_SKImageSourceMgr;

  CSKImageSourceMgr() {
    id_sink_->SetHandler(&CSKImageSourceMgr::OnFetchMsgIdReply);
    fetch_sink_->SetHandler(&CSKImageSourceMgr::OnMsgListFetched);
  }
  // This body runs before the members are destroyed, so both sinks are reset while the job and the
  // fetcher still exist.
  ~CSKImageSourceMgr() override {
    id_sink_.Reset();
    fetch_sink_.Reset();
  }

  // S_OK means the callback has already run, before this returns; S_FALSE means a request is
  // needed first and the answer comes later. The arguments are stored before either path because
  // DeliverMsgs and DoTask read them from the members.
  HRESULT GetNextMsg(DWORD count, ISKImageSourceCallback* callback, UINT64 shown) override {
    SKLOG(kLogLevel, kTag, u"GetNextMsg， Num：%lu, premsgID:%I64u", count, shown);
    if (!callback) return E_FAIL;
    wanted_ = count;
    callback_ = callback;
    anchor_ = shown;
    if (count <= buffer_.size()) {
      DeliverMsgs();
      return S_OK;
    }
    DoTask(TRUE);
    return S_FALSE;
  }

  HRESULT GetMsgDescripe(CMVStringW& out) override {
    out = descripe_;
    return S_OK;
  }

  // Also moves the anchor, so the next request starts from this message unless ids are buffered.
  // The history keeps the latest 15 entries: a sixteenth pushes out the one at index 0. The same
  // message viewed twice is listed twice.
  HRESULT SetMsgTime(UINT64 id, DWORD time) override {
    SKLOG(kLogLevel, kTag, u"SetMsgTime， msgID:%I64u, time:%lu", id, time);
    anchor_ = id;
    if (!history_) history_ = Util::Data::CreateMVArray();
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(kTweetId, id);
    entry->Set(kTime, time);
    history_->Append(entry);
    while (history_->GetCount() > kHistoryMax) history_->RemoveAt(0);
    return S_OK;
  }

  HRESULT IsRecommendMsg(UINT64 id, BOOL* out) override {
    if (out) *out = recommended_.count(id) ? TRUE : FALSE;
    return S_OK;
  }

  // Empties what belongs to the message shown before, while recommended_ is kept, so
  // IsRecommendMsg still knows the earlier ids. A request under way is not cancelled here; its
  // reply is marked to be dropped.
  HRESULT ClearMsgPool() override {
    SKLOG(kLogLevel, kTag, u"ClearMsgPool");
    anchor_ = 0;
    history_.Reset();
    buffer_.clear();
    fetcher_.Reset();
    // The ids of a request still on its way are about the message shown before.
    stale_reply_ = job_.IsWorking() != FALSE;
    ask_again_ = false;
    return S_OK;
  }

  // Without `force` a request goes out only while fewer than four ids are buffered.
  HRESULT DoTask(BOOL force) override {
    if (!force && buffer_.size() >= kEnoughBuffered) return S_OK;
    // The next reply is going to be thrown away, so the wish is only noted; OnFetchMsgIdReply
    // repeats it after dropping that reply.
    if (stale_reply_) {
      ask_again_ = true;
      return S_OK;
    }
    // Continues behind the last id still waiting, not behind the one on screen: with 7 and 9
    // buffered, the new page is anchored at 9.
    if (!buffer_.empty()) anchor_ = buffer_.back();
    DWORD time = 0;
    BYTE page_flag = 0;
    ComPtr<IMVData> anchor_msg;
    // The server needs the anchor's time too. If the record is not at hand, time and page_flag
    // both stay 0 and the request is sent without paging.
    if (anchor_ && UtilSkrib::Msg::QueryMsgUnAddRef(anchor_, 0, anchor_msg.Put()) && anchor_msg) {
      time = anchor_msg->Value(kTime);
      page_flag = 1;
    }
    const Scenario scenario = CurrentScenario();
    SKLOG(kLogLevel, kTag, u"发起协议拉取消息ID， msgID:%I64u, time:%lu, PageType:%d, wScenariID:%u, Param:%u", anchor_,
          time, int{page_flag}, DWORD{scenario.id}, scenario.param);
    // Tells the server whether the anchor was itself a recommended message.
    const DWORD flag = recommended_.count(anchor_) ? 1 : 0;
    DWORD cookie = 0;
    job_.SendSubCmd0x1204(anchor_, time, page_flag, scenario.id, scenario.param, kPageIds, history_.get(), flag,
                          id_sink_.get(), &cookie);
    return S_OK;
  }

 private:
  HRESULT OnFetchMsgIdReply(LONG result, UINT_PTR, IMVData* reply) {
    // Tested before the result, so a failed old reply uses up the mark as well and the next reply
    // counts again.
    if (std::exchange(stale_reply_, false)) {
      SKLOG(kLogLevel, kTag, u"the ids asked for before the pool was cleared are dropped");
      if (std::exchange(ask_again_, false)) DoTask(TRUE);
      return S_OK;
    }
    // Whatever is still buffered is delivered even though no new ids came.
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      SKLOG(kLogLevel, kTag, u"fetching the message ids failed");
      DeliverMsgs();
      return S_OK;
    }
    // Kept in a member because OnMsgListFetched needs the same page again when the records arrive
    // later.
    ids_ = reply->Value(Cs0x1204::kIdsAndTimes);
    if (!ids_) ids_ = Util::Data::CreateMVArray();
    descripe_ = reply->Value(Cs0x1204::kDescripe);
    SKLOG(kLogLevel, kTag, u"the id request succeeded with %lu ids", ids_->GetCount());
    if (!descripe_.empty()) SKLOG(kLogLevel, kTag, u"recommendation: %s", descripe_.c_str());
    for (DWORD i = 0; i < ids_->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (!ids_->GetAt(i, &entry) || !entry) continue;
      const UINT64 id = entry->Value(kTweetId);
      SKLOG(kLogLevel, kTag, u"ID：%I64u %lu", id, entry->Value(kTime));
      if (entry->Value(Cs0x1204::kMsgType) & Cs0x1204::kRecommended) {
        recommended_.insert(id);
        SKLOG(kLogLevel, kTag, u"message %I64u is recommended", id);
      }
    }
    ComPtr<IMVData> held;
    // On 1 the fetch sink carries on from here. Any other result, E_FAIL included, takes the ids
    // over directly.
    if (fetcher_.FetchMsgs(ids_.get(), fetch_sink_.get(), held.Put()) == 1) return S_OK;
    for (DWORD i = 0; i < ids_->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (ids_->GetAt(i, &entry) && entry) buffer_.push_back(entry->Value(kTweetId));
    }
    DeliverMsgs();
    return S_OK;
  }

  HRESULT OnMsgListFetched(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      DeliverMsgs();
      return S_OK;
    }
    SKLOG(kLogLevel, kTag, u"the message source has fetched the messages");
    if (!record) return E_INVALIDARG;
    ComPtr<IMVArray> msgs = record->Value(kFetchedMsgList);
    std::set<UINT64> fetched;
    for (DWORD i = 0; msgs && i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (msgs->GetAt(i, &msg) && msg) fetched.insert(msg->Value(kTweetId));
    }
    SKLOG(kLogLevel, kTag, u"%lu messages came", static_cast<DWORD>(fetched.size()));
    // Walks ids_ and not the fetched records, which keeps the server's order and leaves out ids
    // without a record: from 5, 8, 6 with records for 5 and 6, the buffer gets 5, 6.
    for (DWORD i = 0; ids_ && i < ids_->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (!ids_->GetAt(i, &entry) || !entry || !fetched.count(entry->Value(kTweetId))) continue;
      SKLOG(kLogLevel, kTag, u"UpdateMsgBack:ID：%I64u", entry->Value(kTweetId));
      buffer_.push_back(entry->Value(kTweetId));
    }
    DeliverMsgs();
    return S_OK;
  }

  // A message whose record is not found counts as usable, and so does one whose size is not
  // reported, as both sides start at 0. A nonzero status rules a message out, as does a side above
  // 10000; exactly 10000 still passes.
  static bool IsImageMsgUsable(UINT64 id) {
    ComPtr<IMVData> msg;
    if (!UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, msg.Put()) || !msg) return true;
    if (msg->Value(kStatus) != 0) return false;
    CSKMsgInfoRead read(msg.get());
    DWORD w = 0, h = 0;
    read.GetImageWidth(&w);
    read.GetImageHeight(&h);
    return w <= kMaxPictureSide && h <= kMaxPictureSide;
  }

  void DeliverMsgs() {
    // Nobody asked yet: the ids wait in the buffer.
    if (!callback_) return;
    ComPtr<ISKImageSourceCallback> callback = callback_;
    if (buffer_.empty()) callback->OnImageSource(CALLBACK_RESULT_FAILED, nullptr);
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    // Unusable ids are used up without counting towards wanted_. With three wanted and five
    // buffered, the first of them unusable, the second to fourth are delivered and the fifth
    // stays. If the buffer runs dry first, the viewer gets fewer than it asked for.
    while (ids->GetCount() < wanted_ && !buffer_.empty()) {
      const UINT64 id = buffer_.front();
      buffer_.pop_front();
      if (IsImageMsgUsable(id)) {
        ids->Append(id);
        SKLOG(kLogLevel, kTag, u"delivered %I64u", id);
      } else {
        SKLOG(kLogLevel, kTag, u"message %I64u is left out: deleted or its picture too large", id);
      }
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kSourceMsgIds, ids);
    SKLOG(kLogLevel, kTag, u"DoTask is done; the viewer is called back");
    callback->OnImageSource(CALLBACK_RESULT_SUCCEED, record.get());
  }

  std::set<UINT64> recommended_;
  std::deque<UINT64> buffer_;
  DWORD wanted_ = 0;
  ComPtr<ISKImageSourceCallback> callback_;
  Cs0x1204::CCsJob job_;
  ComPtr<IMVArray> ids_;
  CCallbackSinkHolder<CallbackKeySink<CSKImageSourceMgr>> id_sink_{this};
  CSKImageSourceFetcher fetcher_;
  CCallbackSinkHolder<CallbackKeySink<CSKImageSourceMgr>> fetch_sink_{this};
  UINT64 anchor_ = 0;
  ComPtr<IMVArray> history_;
  CMVStringW descripe_;
  // A reply is on its way that was asked for before the pool was cleared, and whether a request waits for it.
  bool stale_reply_ = false;
  bool ask_again_ = false;
};
SKRIB_OBJECT_ENTRY(CSKImageSourceMgr);
