#pragma once
// The publishing windows that answer a message: rebroadcast, comment and reply.
// Each shows the message in the quoted panel above the edit, holds it in the local
// store while open and sends its answer with the message as root and parent.

#include <string>

#include "ui/publish/publishing_wnd.h"
#include "ui/publish/quoted_panel.h"

namespace publish {

class CQuotedInputWnd : public CPublishingWnd {
 public:
  ~CQuotedInputWnd() override;
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override;

 protected:
  struct Kind {
    BYTE type;                    // "cType" of the answer
    const char16_t* send_title;   // text of the send button
    const char16_t* title;        // the window's title
    const char16_t* open_report;  // usage report when the window opens
    bool media;                   // the panel shows the media buttons
    bool links;                   // links of the quoted text show as links
    bool chain;                   // a rebroadcast or comment continues its chain in the edit
    bool web_detail;              // the user's choice of web pages also sends the detail to the web
    GUID sent_event;              // told to the event listeners when the answer goes out
  };

  /// Builds the window and fills the panel; E_FAIL when the base cannot be made, a
  /// panel child is missing or the message is not in the local store.
  HRESULT CreateQuoted(const Kind& kind, IMVData* record);
  HRESULT FillPublishRecord(IMVData* request) override;
  HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD music) override;

  UINT64 msg_id() const { return msg_id_; }
  const QuotedMsg& quote() const { return quote_; }

 private:
  void OnQuotedAuthorClick(IMVData*);
  void OnQuotedLinkClick(IMVData* record);
  void OnQuotedLinkEnter(IMVData* record);
  void OnQuotedMsgDetail();
  void OnPlayPictures(IMVData*);
  void OnPlayVideo(IMVData*);
  void OnPlayMusic(IMVData*);
  /// A press on a media button plays what it stands for.
  void OnPanelMessage(ILWElement* sender, const LWEvent& press);
  /// The first readable entry of a media array of the quoted message; null without one.
  ComPtr<IMVData> FirstMedia(const Key<ComPtr<IMVArray>>& list) const;

  const Kind* kind_ = nullptr;
  UINT64 msg_id_ = 0;
  bool holds_msg_ = false;
  QuotedMsg quote_;
  CQuotedPanel panel_;
  CControlEventSink<CQuotedInputWnd> panel_events_{this};
};

}  // namespace publish
