#pragma once
// The body every publishing window shares: it loads the window's layout, takes its
// index and place from the creation record, keeps the window inside the screen's
// right and bottom edges and closes on Esc or the close button without asking.

#include <string>

#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/publish/api/input_wnd.h"

namespace publish {

class CSkribInputWndBase : public lw::CLWWindowImpl<ISkribInputWnd> {
 public:
  HRESULT GetIndex(DWORD* out) override;
  HRESULT GetScreenRect(RECT* out) override;
  HRESULT GetControlByName(std::u16string_view name, ILWElement** out) override;

 protected:
  /// Loads the layout node `layout` of the publishing windows' file and shows the
  /// window at the record's place. E_FAIL when the layout or its edit is missing.
  HRESULT CreateBase(std::u16string_view layout, IMVData* record);
  void CloseSelf();

  ILWRichEdit* edit() const { return edit_.get(); }
  ILWButton* send_button() const { return send_.get(); }
  std::u16string Text() const;

  /// Whether the window's content may go out now.
  virtual bool CanSend() { return !Text().empty(); }
  /// Adds the window's own fields to the publish request.
  virtual void FillPublishRecord(IMVData* /*request*/) {}
  /// The string-bundle id of the text shown for a failed send of `kind`.
  virtual const char16_t* GetSendFailureText(BYTE kind, IMVData* reply);

  /// The send key or button: checks, cuts to the limit when the user agrees and publishes.
  void OnSend();

 private:
  void Place(IMVData* record);
  void OnCloseClick(IMVData*) { CloseSelf(); }
  void OnSendClick(IMVData*) { OnSend(); }
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled);
  void Publish();
  HRESULT OnPublishReply(LONG result, UINT_PTR cookie, IMVData* reply);
  /// The server wants the user to confirm: asks, then sends the kept request again.
  HRESULT Verify(IMVData* reply);
  void ShowSendResult(bool succeeded, BYTE kind, IMVData* reply);
  void SetSending(bool sending);
  void ShowTip(const std::u16string& text, bool success);
  void OnTimer(DWORD id);

  DWORD index_ = 0;
  bool sending_ = false;
  bool closing_ = false;  // a send succeeded; the window goes when its timer fires
  ComPtr<IMVData> last_request_;
  ComPtr<ILWRichEdit> edit_;
  ComPtr<ILWButton> send_, close_;
  CControlEventSink<CSkribInputWndBase> events_{this};
  CFrameEventSink<CSkribInputWndBase> keys_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> publish_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

}  // namespace publish
