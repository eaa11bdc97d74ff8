/*
 * Turns each notice into a log line and a stored pair, and lets the host read the pairs back
 * through the interface pointer. Nothing here removes a pair, so the record grows for as long as
 * the service lives.
 */
#include "zimo/services/notice_service.h"

#include <string>

#include "platform/com/object.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

std::string Words(DWORD code) {
  if (code == kNoticeMusicClientSignedOut) return "the music client signed the user out";
  return "notice " + std::to_string(code);
}

}  // namespace

class CHostNoticeService final : public com::Object<IHostNoticeService> {
 public:
  HRESULT Notice(DWORD code, DWORD value) override {
    notices_.emplace_back(code, value);
    HostLog("notice", Words(code));
    return S_OK;
  }
  std::vector<std::pair<DWORD, DWORD>> notices_;
};

ComPtr<IHostNoticeService> MakeNoticeService() { return com::Make<CHostNoticeService>(); }

std::vector<std::pair<DWORD, DWORD>> HostNotices(IHostNoticeService* service) {
  // The cast gives null for a null pointer or another implementation, and the caller then gets an
  // empty list.
  auto* mine = dynamic_cast<CHostNoticeService*>(service);
  return mine ? mine->notices_ : std::vector<std::pair<DWORD, DWORD>>{};
}

}  // namespace zimo
