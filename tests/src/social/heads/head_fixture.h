#pragma once
// Heads in the real world: pictures on the server's file port, a listener of the
// head events, and the files the manager keeps.

#include <string>
#include <vector>

#include "../social_fixture.h"
#include "core/api/events.h"
#include "social/api/custom_head_mgr.h"

namespace social_test {

class CHeadHeard final : public com::Object<ISkribCustomHeadEvt> {
 public:
  struct Event {
    DWORD uin;
    BYTE size;
    std::u16string path;  // fetch events only
  };
  HRESULT OnCustomHeadUpdateEvt(DWORD uin, BYTE size) override {
    updates.push_back({uin, size, {}});
    return S_OK;
  }
  HRESULT OnFetchCustomHeadEvt(DWORD uin, BYTE size, BSTR path) override {
    fetches.push_back({uin, size, path ? std::u16string(path, SysStringLen(path)) : std::u16string()});
    return S_OK;
  }
  HRESULT OnUploadCustomHeadEvt(DWORD uin, BSTR url) override {
    uploads.push_back({uin, 0, url ? std::u16string(url, SysStringLen(url)) : std::u16string()});
    return S_OK;
  }
  std::vector<Event> updates, fetches, uploads;
  Subscription subscription = Listen<ISkribCustomHeadEvt>(this);
};

/// A small PNG picture.
std::vector<BYTE> PngBytes();

}  // namespace social_test
