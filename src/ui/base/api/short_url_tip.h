#pragma once
// Where a link of message text leads. While the pointer rests on a URL link the
// text asks the server about it; if the pointer is still on the link when the
// answer comes, a small tip below the pointer shows a safety icon, a verdict and
// the long address. One manager for the process; UI thread only.

#include <optional>
#include <string_view>

#include "core/api/events.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/com_ptr.h"
#include "platform/lw/api/control.h"

struct ISkribUrlTipCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "08334259-9491-47C6-98D2-4DA7223FB0AA"_guid;
  /// Places the tip below the pointer and shows it, or hides it; E_FAIL without a tip window.
  virtual HRESULT ShowTip(BOOL show) = 0;
  /// Shows at once when already shown (placed again at the pointer), else after 300 ms.
  virtual HRESULT ShowTipDelayed() = 0;
  virtual HRESULT IsTipVisible(BOOL* out) = 0;

 protected:
  ~ISkribUrlTipCtrl() = default;
};

inline constexpr CLSID CLSID_UrlTipCtrl = "1D4A33E7-A6C6-44FE-B83B-4FB1A73246F5"_guid;

/// Keys of a tip's creation record.
inline constexpr char16_t kUrlTipLongUrl[] = u"bsLongURL";
inline constexpr char16_t kUrlTipType[] = u"eURLType";

class CShortUrlTipMgr {
 public:
  /// The one manager, made on the first call.
  static CShortUrlTipMgr* GetInstance();

  /// The link of message `msg_id` under the pointer, at a screen rectangle. Another
  /// message's link hides the tip first; the same message's only moves the rectangle.
  void SetHoverLink(UINT64 msg_id, const RECT* rect);
  /// Forgets the hovered link and takes the tip away.
  void HideTip();
  void HideTipIfOwner(UINT64 msg_id);
  /// Stops listening to the host, then HideTip.
  void CancelTip();
  /// Asks the server about `url` for the hovered message; E_FAIL when nothing was sent.
  HRESULT SendShortUrlQuery(std::u16string_view url);

  UINT64 hovered_msg() const { return hovered_msg_; }
  /// The current tip, or null.
  ComPtr<ISkribUrlTipCtrl> tip() const { return tip_; }

  CShortUrlTipMgr();
  ~CShortUrlTipMgr();
  CShortUrlTipMgr(const CShortUrlTipMgr&) = delete;
  CShortUrlTipMgr& operator=(const CShortUrlTipMgr&) = delete;

  HRESULT OnShortUrlReply(IMVData* reply, IMVData* request);
  HRESULT OnShortUrlTimeOut(IMVData* request);
  HRESULT OnHostNotify(DWORD value, DWORD second);

 private:
  void ShowTipIfHovered(std::u16string_view long_url, BYTE type);
  HRESULT CreateTip(std::u16string_view long_url, BYTE type, ISkribUrlTipCtrl** out);
  void DropTip();
  void Listen();
  // The host's sink and the request callback are made when needed and go before
  // the host stops, so that no object of the plug-in outlives a run.
  void LetGoAtStop();
  void LetGo();

  UINT64 hovered_msg_ = 0;
  RECT hovered_rect_{};
  std::optional<CCallbackSinkHolder<CsCmdCallback<CShortUrlTipMgr>>> cs_callback_;
  ComPtr<ISkribUrlTipCtrl> tip_;
  ComPtr<IUnknown> host_sink_;
  Subscription host_notify_;
  bool let_go_queued_ = false;
};
