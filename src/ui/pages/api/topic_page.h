#pragma once
// The page of one topic's messages and the head above its list: the topic, its
// followers and message total, and the follow and broadcast buttons. UI thread only.

#include "platform/com/bstr.h"
#include "platform/lw/api/control.h"
#include "ui/base/api/item_ctrl.h"

struct ISkribTopicMsgPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "AD0BC529-8F48-4992-892E-A5379D9E6948"_guid;

  /// A copy of the topic's name; E_INVALIDARG for a null out.
  virtual HRESULT GetTopicName(BSTR* out) = 0;

 protected:
  ~ISkribTopicMsgPageCtrl() = default;
};

struct ISkribTopicPageInfoCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "8C966BE3-022D-434D-A04B-F24D4F7FA3AD"_guid;

  /// Messages of the topic went: the total shown goes down by `n`, never below 0.
  /// E_INVALIDARG for 0.
  virtual HRESULT DecreaseMsgCount(DWORD n) = 0;

 protected:
  ~ISkribTopicPageInfoCtrl() = default;
};

inline constexpr CLSID CLSID_TopicMsgPageCtrl = "A0F05174-D3A8-4DE5-9E22-DA455E2F9273"_guid;
inline constexpr CLSID CLSID_TopicPageInfoCtrl = "5816BE03-F498-4840-A3A5-8AFAA36A2E18"_guid;
