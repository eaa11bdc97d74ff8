#include "zimo/services/msg_operation_service.h"

#include <functional>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/codec/cmd_codec_base.h"
#include "platform/services/contact.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/host_counts_service.h"
#include "platform/taskline/async_loops.h"
#include "src/timeline/api/msg_mgr_evt.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"
#include "zimo/services/host_reply_sink.h"

namespace zimo {
namespace {

using codec::Field;
using codec::Head;

// The microblog command and the sub-commands that change the user's collection.
constexpr WORD kMicroblogCommand = 0x165;
constexpr WORD kCollectSub = 0xf7b9;
constexpr WORD kUncollectSub = 0xf7ba;
constexpr WORD kDeleteSub = 0xf7a3;
constexpr WORD kVersion = 1;
constexpr BYTE kCollecting = 0;
constexpr BYTE kUncollecting = 1;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kSeq{u"dwSeq"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<BYTE> kCollectStatus{u"cCollectStatus"};
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<BYTE> kResult{u"cResult"};

// Request head: sub-command, version, origin, header extension, fetch id, four
// reserved bytes, extension flag. Reply head: sub-command, version, origin, seven
// reserved bytes.
constexpr DWORD kRequestHeadRest = 8;
constexpr DWORD kReplyHeadRest = 8;

constexpr Field kCollectItem[] = {
    codec::Num(kTweetId.name, MVT_UINT64), codec::Num(kCollectStatus.name, MVT_BYTE),
    codec::Zeros(6),  // reserved
    codec::Zeros(1),  // an empty item extension
};
constexpr Field kCollectRequest[] = {
    codec::Num(kUin.name, MVT_DWORD),
    codec::Num(kSeq.name, MVT_DWORD),
    codec::Records(kMsgInfo.name, Head::kWord, kCollectItem),
    codec::Zeros(10),  // reserved
    codec::Zeros(2),   // an empty extension
};
constexpr Field kCollectReply[] = {
    codec::Num(kUin.name, MVT_DWORD),
    codec::Num(kSeq.name, MVT_DWORD),
    codec::Num(u"dwTime", MVT_DWORD),
    codec::Str(u"strExtw", Head::kWord),
};
constexpr Field kRefusal[] = {codec::Str(u"strPrompt", Head::kByte)};
// A delete without a verification: the flag off and three empty buffers around the reserve.
constexpr Field kDeleteRequest[] = {
    codec::Const(MVT_BOOL, 0), codec::Zeros(2), codec::Zeros(2),
    codec::Zeros(4),           codec::Zeros(2), codec::Num(kTweetId.name, MVT_UINT64),
};
constexpr Field kReplyHead[] = {codec::Zeros(kReplyHeadRest + 4), codec::Num(kResult.name, MVT_BYTE)};

class CMsgOperationCodec final : public CCmdCodecBase {
 public:
  explicit CMsgOperationCodec(WORD sub) : sub_(sub) { EnableUnicodeString(TRUE); }

 protected:
  void SetCodeStruct() override {
    const Field head[] = {codec::Const(MVT_WORD, sub_), codec::Const(MVT_WORD, kVersion),
                          codec::Zeros(kRequestHeadRest)};
    if (!Code(head)) return;
    Code(sub_ == kDeleteSub ? codec::Fields(kDeleteRequest) : codec::Fields(kCollectRequest));
  }
  void SetDecodeStruct(IMVData*) override {
    if (!Decode(kReplyHead) || sub_ == kDeleteSub) return;
    Decode(Decoded(kResult, BYTE{0xFF}) == 0 ? codec::Fields(kCollectReply) : codec::Fields(kRefusal));
  }

 private:
  WORD sub_;
};

/// A deleted private message leaves the plug-in's lists as every deleted message does.
class CDeleteAnswer final : public com::Object<ICsCmdCallback> {
 public:
  CDeleteAnswer(CHostCore* core, UINT64 msg_id) : core_(core), msg_id_(msg_id) {}
  HRESULT OnRecvReply(IMVData* reply, IMVData*) override {
    if (!reply || reply->Value(kResult, BYTE{0xFF}) != 0) {
      HostLog("messages", "a private message was not deleted");
      return S_OK;
    }
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(msg_id_);
    core_->extensions().Fire<ISkribMsgMgrEvt>([&](ISkribMsgMgrEvt* sink) { sink->OnDeleteMsg(1, ids.get()); });
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData*) override {
    HostLog("messages", "deleting a private message timed out");
    return S_OK;
  }

 private:
  CHostCore* core_;
  UINT64 msg_id_;
};

class CMsgOperationService final : public com::Object<IHostMsgOperationService> {
 public:
  explicit CMsgOperationService(CHostCore* core) : core_(core) {}

  HRESULT AddFavorMsg(UINT64 msg_id, IMVCallbackKey* callback) override {
    return Collect(msg_id, callback, kCollectSub, kCollecting);
  }
  HRESULT RemoveFavorMsg(UINT64 msg_id, IMVCallbackKey* callback) override {
    return Collect(msg_id, callback, kUncollectSub, kUncollecting);
  }
  HRESULT DeletePrivateMsg(UINT64 msg_id) override {
    if (msg_id == 0) return E_INVALIDARG;
    ComPtr<IMVData> request = Request();
    request->Set(kTweetId, msg_id);
    return Send(kDeleteSub, request.get(), com::Make<CDeleteAnswer>(core_, msg_id).get());
  }

 private:
  HRESULT Collect(UINT64 msg_id, IMVCallbackKey* callback, WORD sub, BYTE status) {
    if (msg_id == 0) return E_INVALIDARG;
    ComPtr<IMVData> request = Request();
    request->Set(kUin, Util::Contact::GetSelfUin());
    request->Set(kSeq, DWORD{0});
    ComPtr<IMVArray> items = Util::Data::CreateMVArray();
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(kTweetId, msg_id);
    item->Set(kCollectStatus, status);
    items->Append(item);
    request->Set(kMsgInfo, items);
    // A kept change reaches the plug-in's favourites as every collection change does.
    auto answer = com::Make<CHostReplySink>([core = core_, msg_id, collect = sub == kCollectSub,
                                             key = ComPtr<IMVCallbackKey>(callback),
                                             cookie = UINT_PTR{++last_cookie_}](LONG result, IMVData* reply) {
      if (result == CALLBACK_RESULT_SUCCEED && core) {
        ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
        ids->Append(msg_id);
        core->extensions().Fire<ISkribMsgMgrEvt>([&](ISkribMsgMgrEvt* sink) {
          collect ? sink->OnCollectMsg(ids.get()) : sink->OnRemoveCollectedMsg(ids.get());
        });
        // The count of favourites that the own page shows follows the change.
        ComPtr<IHostCountsService> counts;
        if (SUCCEEDED(core->QueryService(IHostCountsService::kIid, counts.PutVoid())) && counts) {
          counts->RefreshFavorMsgCount(0);
        }
      }
      if (key) key->OnCallback(result, cookie, reply);
    });
    const HRESULT hr = Send(sub, request.get(), answer.get());
    if (FAILED(hr)) {
      // Not sent: the caller still hears once, later.
      HostLog("messages", "cannot send a collection change");
      Later([answer] { answer->Tell(CALLBACK_RESULT_FAILED, nullptr); });
    }
    return hr;
  }
  static ComPtr<IMVData> Request() {
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    request->Set(kCsCmdNo, kMicroblogCommand);
    return request;
  }
  HRESULT Send(WORD sub, IMVData* request, ICsCmdCallback* answer) {
    ComPtr<ICsCmdService> channel;
    if (!core_ || FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return E_FAIL;
    auto codec = com::Make<CMsgOperationCodec>(sub);
    const HRESULT hr = channel->SendCmd(request, codec.get(), answer);
    return FAILED(hr) ? hr : S_OK;
  }
  static void Later(std::function<void()> step) {
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask(std::move(step));
    } else {
      step();
    }
  }

  CHostCore* core_;
  UINT_PTR last_cookie_ = 0;
};

}  // namespace

void InstallMsgOperationService(CHostCore& core) {
  CHostCore* owner = &core;
  core.AddHostService(IHostMsgOperationService::kIid,
                      [owner] { return ComPtr<IUnknown>(com::Make<CMsgOperationService>(owner).get()); });
}

}  // namespace zimo
