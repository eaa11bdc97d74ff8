#pragma once
// An input manager stand-in for tests of what opens the broadcast window: it keeps
// each text it is asked to broadcast and opens no other window.

#include <string>
#include <vector>

#include "core/api/service.h"
#include "ui/publish/api/input_mgr.h"

namespace support {

class CBroadcastRecorder final : public Service<ISkribInputMgr> {
 public:
  HRESULT Broadcast(LPCWSTR text, IMVArray*, IMVData*) override {
    texts.emplace_back(text ? text : u"");
    return S_OK;
  }
  HRESULT ReBroadcast(UINT64) override { return E_NOTIMPL; }
  HRESULT ReBroadcastWithContent(UINT64, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT Reply(UINT64) override { return E_NOTIMPL; }
  HRESULT EmptyReply(DWORD) override { return E_NOTIMPL; }
  HRESULT PrivateReply(DWORD) override { return E_NOTIMPL; }
  HRESULT PrivateReplyAccount(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT ClearAllInputWin() override { return E_NOTIMPL; }
  HRESULT PrivateReplyWithText(DWORD, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT Comment(UINT64, BOOL, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT PrivateWnd(UINT64, LPCWSTR) override { return E_NOTIMPL; }

  std::vector<std::u16string> texts;
};

}  // namespace support
