#pragma once
// The body every publishing window shares: it loads the window's layout, takes its
// place from the creation record, keeps the window inside the screen's right and
// bottom edges, closes on Esc or the close button without asking, counts the
// characters left, offers the topic button and the send-mode menu, and sends.

#include <string>

#include "core/api/events.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/candidate_list.h"
#include "platform/services/face_picker.h"
#include "platform/taskline/callback_sink.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/send_mode.h"

namespace publish {

class CSkribInputWndBase : public lw::CLWInputWindowImpl<ILWInputWindow> {
 public:
  /// Writes a result in place of the counter, in the colour of a refusal or of a success.
  void ShowResultText(const std::u16string& text, bool success = false);

 protected:
  /// Loads the layout node `layout` of the publishing windows' file and shows the
  /// window at the record's place. E_FAIL when the layout or its edit is missing.
  HRESULT CreateBase(std::u16string_view layout, IMVData* record);
  void CloseSelf();

  ISkribMsgEdit* edit() const { return edit_.get(); }
  ILWButton* send_button() const { return send_.get(); }
  /// The text as it is sent.
  std::u16string Text() const;
  /// Writes the characters left into the counter and enables the buttons that depend on them.
  void UpdateCounter();
  /// Builds the layout node "FrdPanel" into the container of that name; null when it cannot.
  ComPtr<ILWFrame> CreateFrdPanel();
  void SetTitle(const std::u16string& title);
  void ShowTopicButton(bool show);
  /// Shows the relay box ("also rebroadcast"), ticked or not.
  void ShowRelayCheck(bool checked);
  bool IsRelayChecked() const;
  /// The characters left of the 140 a message may hold, as last counted (negative over it).
  int remaining() const { return remaining_; }

  /// Whether the window's content may go out now.
  virtual bool CanSend() { return !Text().empty(); }
  /// True when the window took care of a successful send itself: the base then shows
  /// no tip and keeps the window open.
  virtual bool HandleSendSuccess() { return false; }
  /// True when a button beside the edit empties it.
  virtual bool HasClearButton() { return false; }
  /// True when the window writes its own text where the counter goes.
  virtual bool IsCounterHidden() { return false; }
  /// Adds the window's own fields to the publish request.
  virtual void FillPublishRecord(IMVData* /*request*/) {}
  /// The string-bundle id of the text shown for a failed send of `kind`.
  virtual const char16_t* GetSendFailureText(BYTE kind, IMVData* reply);
  /// The tooltip of the send button for a send mode.
  virtual std::u16string GetSendTip(DWORD mode);

  /// The send key or button: checks, cuts to the limit when the user agrees and publishes.
  void OnSend();

 private:
  void Place(IMVData* record);
  void OnCloseClick(IMVData*) { CloseSelf(); }
  void OnSendClick(IMVData*) { OnSend(); }
  void OnTopicClick(IMVData*);
  void OnRelayChanged(IMVData*) { UpdateCounter(); }
  void OnClearClick(IMVData*);
  void OnFaceToggle(IMVData* record);
  HRESULT OnFaceChosen(LONG result, UINT_PTR cookie, IMVData* record);
  void OnAtToggle(IMVData* record);
  void ShowMentionCandidates();
  HRESULT OnMentionChosen(LONG result, UINT_PTR cookie, IMVData* record);
  HRESULT OnMentionClosed(LONG result, UINT_PTR cookie, IMVData* record);
  void OnSendModeClick(IMVData*);
  HRESULT OnSendModeChosen(IMVData* record);
  HRESULT OnSendModeModify(DWORD mode);
  HRESULT OnEditNotice(LONG result, UINT_PTR cookie, IMVData* record);
  LRESULT OnKeyDown(LWEvent* event, BOOL* handled);
  void Publish();
  HRESULT OnPublishReply(LONG result, UINT_PTR cookie, IMVData* reply);
  /// The server wants the user to confirm: asks, then sends the kept request again.
  HRESULT Verify(IMVData* reply);
  void ShowSendResult(bool succeeded, BYTE kind, IMVData* reply);
  void SetSending(bool sending);
  void ShowTip(const std::u16string& text, bool success);
  void OnTimer(DWORD id);

  int remaining_ = 140;
  bool sending_ = false;
  bool closing_ = false;  // a send succeeded; the window goes when its timer fires
  ComPtr<IMVData> last_request_;
  ComPtr<ISkribMsgEdit> edit_;
  ComPtr<ILWStatic> counter_, title_;
  ComPtr<ILWCheckButton> relay_;
  ComPtr<ILWButton> send_, close_, topic_, send_mode_, face_, at_, clear_;
  ComPtr<ILWControl> clear_off_;
  ComPtr<IHostFacePicker> face_picker_;
  ComPtr<IHostCandidateList> mentions_;
  CControlEventSink<CSkribInputWndBase> events_{this};
  CFrameEventSink<CSkribInputWndBase> keys_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> publish_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> edit_notices_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> face_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> mention_chosen_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribInputWndBase>> mention_closed_{this};
  ComPtr<ILWControlEventListener> send_mode_items_;
  // Hears a send mode chosen in any input, while the window lives.
  class CSendModeSink final : public com::Object<ISkribSendModeEvt> {
   public:
    explicit CSendModeSink(CSkribInputWndBase* owner) : owner_(owner) {}
    HRESULT OnSendModeModify(DWORD mode) override { return owner_ ? owner_->OnSendModeModify(mode) : E_UNEXPECTED; }
    void Detach() { owner_ = nullptr; }

   private:
    CSkribInputWndBase* owner_;
  };
  ComPtr<CSendModeSink> send_mode_sink_;
  Subscription send_mode_listening_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

}  // namespace publish
