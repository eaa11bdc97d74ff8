#pragma once
// The body every publishing window shares: it loads the window's layout, takes its
// index and place from the creation record, keeps the window inside the screen's
// right and bottom edges and closes on Esc or the close button without asking.

#include <string>

#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/wrapper.h"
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

  /// The send key or button; the window decides what to send.
  virtual void OnSend() {}

 private:
  void Place(IMVData* record);
  void OnCloseClick(IMVData*) { CloseSelf(); }
  void OnSendClick(IMVData*) { OnSend(); }
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled);

  DWORD index_ = 0;
  ComPtr<ILWRichEdit> edit_;
  ComPtr<ILWButton> send_, close_;
  CControlEventSink<CSkribInputWndBase> events_{this};
  CFrameEventSink<CSkribInputWndBase> keys_{this};
};

}  // namespace publish
