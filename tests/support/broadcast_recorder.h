#pragma once
// An input manager stand-in for tests of what opens the broadcast window: it keeps
// each text it is asked to broadcast, and the pictures of those that bring some, and
// opens no other window.

#include <string>
#include <vector>

#include "core/api/service.h"
#include "ui/publish/api/input_mgr.h"

namespace support {

class CBroadcastRecorder final : public Service<ISkribInputMgr> {
 public:
  HRESULT Broadcast(LPCWSTR text, IMVArray* images, IMVData*) override {
    texts.emplace_back(text ? text : u"");
    if (images) {
      std::vector<std::u16string>& paths = pictures.emplace_back();
      for (DWORD i = 0; i < images->GetCount(); ++i) {
        std::u16string path;
        if (images->GetAt(i, &path)) paths.push_back(path);
      }
    }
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
  std::vector<std::vector<std::u16string>> pictures;
};

}  // namespace support
