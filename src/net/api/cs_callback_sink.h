#pragma once
// Callback objects that forward the channel's calls to member functions of their
// owner. The channel may hold them longer than the owner lives: the owner's holder
// detaches them when it goes, and a late call then reaches nobody.
//
//   class CJob {
//     CCallbackSinkHolder<CsCmdCallback<CJob>> sink_{this};
//     CJob() {
//       sink_->SetReplyHandler(&CJob::OnReply);
//       sink_->SetTimeOutHandler(&CJob::OnTimeOut);
//     }
//     ... service->SendCmd(request, codec, sink_.get());
//   };

#include "net/api/reply_callback.h"
#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/big_data_cmd.h"
#include "platform/services/cs_cmd_callback.h"

namespace detail {

/// The owner link shared by the callback objects: E_UNEXPECTED once the owner is
/// gone, E_NOTIMPL while it has set no handler for the call.
template <class Owner>
class OwnerLink {
 public:
  explicit OwnerLink(Owner* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  bool attached() const { return owner_ != nullptr; }

 protected:
  template <class Handler, class... Args>
  HRESULT Forward(Handler handler, Args... args) {
    if (!owner_) return E_UNEXPECTED;
    if (!handler) return E_NOTIMPL;
    return (owner_->*handler)(args...);
  }

 private:
  Owner* owner_;
};

}  // namespace detail

template <class Owner>
class CsCmdCallback final : public com::Object<ICsCmdCallback>, public detail::OwnerLink<Owner> {
 public:
  using ReplyHandler = HRESULT (Owner::*)(IMVData* reply, IMVData* request);
  using TimeOutHandler = HRESULT (Owner::*)(IMVData* request);

  explicit CsCmdCallback(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  /// Replaces the handler set before.
  void SetReplyHandler(ReplyHandler handler) { on_reply_ = handler; }
  void SetTimeOutHandler(TimeOutHandler handler) { on_timeout_ = handler; }

  HRESULT OnRecvReply(IMVData* reply, IMVData* request) override { return this->Forward(on_reply_, reply, request); }
  HRESULT OnTimeOut(IMVData* request) override { return this->Forward(on_timeout_, request); }

 private:
  ReplyHandler on_reply_ = nullptr;
  TimeOutHandler on_timeout_ = nullptr;
};

template <class Owner>
class BigDataCallback final : public com::Object<IBigDataCallback>, public detail::OwnerLink<Owner> {
 public:
  using ReplyHandler = HRESULT (Owner::*)(IMVData* reply, IMVData* request, HRESULT result);

  explicit BigDataCallback(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetReplyHandler(ReplyHandler handler) { on_reply_ = handler; }

  HRESULT OnRecvReply(IMVData* reply, IMVData* request, HRESULT result) override {
    return this->Forward(on_reply_, reply, request, result);
  }

 private:
  ReplyHandler on_reply_ = nullptr;
};

/// A callback key that a job answers, for an owner that waits on jobs.
template <class Owner>
class CallbackKeySink final : public com::Object<IMVCallbackKey>, public detail::OwnerLink<Owner> {
 public:
  using Handler = HRESULT (Owner::*)(LONG result, UINT_PTR key, IMVData* data);

  explicit CallbackKeySink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetHandler(Handler handler) { on_callback_ = handler; }

  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data) override {
    return this->Forward(on_callback_, result, key, data);
  }

 private:
  Handler on_callback_ = nullptr;
};

/// A reply callback that a manager answers, for an owner that waits on managers.
template <class Owner>
class ReplySink final : public com::Object<ISkribReplyCallback>, public detail::OwnerLink<Owner> {
 public:
  using Handler = HRESULT (Owner::*)(LONG result, IMVData* data);

  explicit ReplySink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetHandler(Handler handler) { on_reply_ = handler; }

  HRESULT OnReply(LONG result, IMVData* data) override { return this->Forward(on_reply_, result, data); }

 private:
  Handler on_reply_ = nullptr;
};

/// The owner's member that holds its callback object, and detaches it on Reset
/// or with the owner.
template <class Callback>
class CCallbackSinkHolder {
 public:
  template <class Owner>
  explicit CCallbackSinkHolder(Owner* owner) : callback_(com::Make<Callback>(owner)) {}
  ~CCallbackSinkHolder() { Reset(); }
  CCallbackSinkHolder(const CCallbackSinkHolder&) = delete;
  CCallbackSinkHolder& operator=(const CCallbackSinkHolder&) = delete;

  void Reset() {
    if (callback_) callback_->Detach();
    callback_.Reset();
  }
  /// Detaches the callback handed out so far and binds a fresh one to `owner`: what was
  /// asked for with the old one is answered to nobody.
  template <class Owner>
  void Renew(Owner* owner) {
    Reset();
    callback_ = com::Make<Callback>(owner);
  }
  /// Null after Reset.
  Callback* get() const { return callback_.get(); }
  Callback* operator->() const { return callback_.get(); }

 private:
  ComPtr<Callback> callback_;
};
