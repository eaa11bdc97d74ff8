#pragma once
// The praise button: whether I praised the message, the count in its tip, the
// request that praises or takes the praise back, and the server's refusals.

#include <map>

#include "net/api/cs_callback_sink.h"
#include "net/api/praise/cs_praise.h"
#include "platform/taskline/callback_sink.h"
#include "ui/items/modules/parts.h"

class CPraiseIconModuleImpl final : public CImagePartModule {
 public:
  static constexpr DWORD kRefreshTimer = 1000;
  static constexpr DWORD kEnableTimer = 1001;
  static constexpr DWORD kRefreshDelay = 2000;
  static constexpr DWORD kEnableDelay = 1000;
  static constexpr size_t kTextLimit = 140;

  CPraiseIconModuleImpl();

  HRESULT Init(IMVData* record) override;
  HRESULT Update(DWORD mask) override;
  HRESULT OnClick(DWORD id, int x, int y, BOOL* handled) override;
  HRESULT GetTooltip(DWORD id, std::u16string* text) override;
  HRESULT OnSetCursor(DWORD id, BOOL* handled) override;
  DWORD GetModuleId() override { return kModPraise; }
  BOOL CanRebuild() override { return pending_.empty() && !timing_ ? TRUE : FALSE; }

  bool praised() const { return praised_; }
  bool enabled() const { return enabled_; }
  DWORD count() const { return count_; }

 protected:
  DWORD ImageFor(DWORD mouse_state, DWORD hovered_id) override;

 private:
  /// What a request was about, for its reply: the row may show another message by then.
  struct Pending {
    UINT64 id = 0;
    UINT64 root = 0;
    DWORD time = 0;
    bool quoting = false;
    bool praise = true;
  };

  HRESULT Send(IMVData* verified);
  std::u16string PraiseText();
  HRESULT OnPraiseReply(LONG result, UINT_PTR cookie, IMVData* reply);
  void OnTimer(DWORD id);
  void Refresh(const Pending& what);
  void Verify(IMVData* reply);
  void ShowTip(const std::u16string& text);
  bool Showing(const Pending& what) const { return what.id == id_; }

  Cs0x11b4::CCsJob praise_job_;
  Cs0x11b3::CCsJob cancel_job_;
  CCallbackSinkHolder<CallbackKeySink<CPraiseIconModuleImpl>> reply_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  std::map<DWORD, Pending> pending_;
  Pending last_;
  bool timing_ = false;  // a timer will refresh the count or enable the button again
  bool praised_ = false;
  bool enabled_ = false;
  DWORD count_ = 0;
  UINT64 id_ = 0;
  DWORD sender_ = 0;
  DWORD root_sender_ = 0;
  UINT64 root_id_ = 0;
};
