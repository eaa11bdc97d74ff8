#pragma once
// The host's settings window, opened at one of its pages by name ("Page_Profile",
// "Page_ModifyHead", "Page_TagSetting", "Page_MsgRemind", "Page_Privacy"). UI thread only.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISettingPageService : IUnknown {
  static constexpr GUID kIid = "DF8C7D35-AF65-4992-B2E4-6F2319557807"_guid;
  virtual HRESULT OpenPage(BSTR page) = 0;

 protected:
  ~ISettingPageService() = default;
};
