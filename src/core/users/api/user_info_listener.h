#pragma once
// A member that hears ISkribUserInfoEvt for its owner while it is listening:
//
//   CUserInfoListener users_{[this](const UserInfoChangeMap& m) { OnUserInfoChanged(m); }};
//   users_.Start();        // until Stop or the owner goes
//
// The account handler is optional. UI thread only.

#include <functional>
#include <utility>

#include "core/api/events.h"
#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"

class CUserInfoListener {
 public:
  using ChangeHandler = std::function<void(const UserInfoChangeMap&)>;
  using AccountHandler = std::function<void(const AccountInfoMap&)>;

  explicit CUserInfoListener(ChangeHandler on_change, AccountHandler on_account = {})
      : relay_(com::Make<Relay>(std::move(on_change), std::move(on_account))) {}
  ~CUserInfoListener() { Stop(); }
  CUserInfoListener(const CUserInfoListener&) = delete;
  CUserInfoListener& operator=(const CUserInfoListener&) = delete;

  /// S_FALSE when it listens already.
  HRESULT Start() {
    if (subscription_) return S_FALSE;
    subscription_ = Listen<ISkribUserInfoEvt>(relay_.get());
    return S_OK;
  }
  void Stop() {
    subscription_.End();
    if (relay_) relay_->Detach();
  }
  bool listening() const { return static_cast<bool>(subscription_); }

 private:
  class Relay final : public com::Object<ISkribUserInfoEvt> {
   public:
    Relay(ChangeHandler on_change, AccountHandler on_account)
        : on_change_(std::move(on_change)), on_account_(std::move(on_account)) {}
    void Detach() {
      on_change_ = nullptr;
      on_account_ = nullptr;
    }
    HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override {
      if (AccountHandler h = on_account_) h(accounts);
      return S_OK;
    }
    HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
      if (ChangeHandler h = on_change_) h(changes);
      return S_OK;
    }
    HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
    HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
    HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

   private:
    ChangeHandler on_change_;
    AccountHandler on_account_;
  };

  ComPtr<Relay> relay_;
  Subscription subscription_;
};
