#pragma once
// The text of one message in list items: text runs, links for addresses, topics
// and mentions, and faces; or, for a deleted message, one grey note. A click opens
// the address, the topic or the mentioned user's page; resting on an address asks
// where it leads (the short-URL tip).

#include "platform/com/bstr.h"
#include "platform/lw/api/rich_static.h"

struct IMVData;

struct ISkribMsgRichStatic : ILWRichStatic {
  using Parent = ILWRichStatic;
  static constexpr GUID kIid = "C7B2247D-52E5-4444-BED8-FAA30BED8E5E"_guid;
  /// The message's plain display text, the options as the message reader takes them;
  /// E_INVALIDARG without out, E_FAIL without a message.
  virtual HRESULT GetPlainText(DWORD type, DWORD account_and_nick, BSTR* out) = 0;
  /// Keeps the message and shows it anew; E_FAIL for null. `option` is 0.
  virtual HRESULT SetMsgData(IMVData* msg, DWORD option) = 0;
  /// The page record ("PAGE_TYPE") for the click reports; S_OK.
  virtual HRESULT SetPageData(IMVData* page) = 0;

 protected:
  ~ISkribMsgRichStatic() = default;
};

inline constexpr CLSID CLSID_SkribMsgRichStatic = "5892CCFB-1439-4B04-B32D-15EE4AC27985"_guid;

/// The host's option values by number; E_FAIL (and *value untouched) without the host's service.
HRESULT QueryHostValue(DWORD id, DWORD_PTR param, DWORD* value);
