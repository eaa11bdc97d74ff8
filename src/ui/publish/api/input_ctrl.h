#pragma once
// The publishing box that sits inside a page instead of a window of its own. The
// page wraps it and answers the questions of the first group; the box implements
// the rest. Unwrapped, the box is its own outer object: every question keeps the
// caller's default and every notice does nothing.

#include <string_view>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/wrapper.h"

struct ISkribInputCtrl : IUnknown {
  static constexpr GUID kIid = "02CA3B49-9AE0-434F-97BE-14571427E670"_guid;

  // Asked of the outer object.
  /// Whether the send button is enabled after the count changed.
  virtual HRESULT CanSend(BOOL* out) = 0;
  /// TRUE while the box is scrolled out of sight: no tips, and Enter does not send.
  virtual HRESULT IsOutOfView(BOOL* out) = 0;
  virtual HRESULT IsPictureEnabled(BOOL* out) = 0;
  virtual HRESULT IsTopicEnabled(BOOL* out) = 0;
  /// Adds the page's own fields to the publish request.
  virtual HRESULT FillPublishRecord(IMVData* request) = 0;
  /// TRUE: the characters left are not counted at all.
  virtual HRESULT IsCounterHidden(BOOL* out) = 0;
  virtual HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD music) = 0;
  /// A publish succeeded; the outer object clears and folds the box.
  virtual HRESULT OnPublishSucceeded(DWORD* reserved) = 0;
  virtual HRESULT IsMusicEnabled(BOOL* out) = 0;
  virtual HRESULT IsVideoEnabled(BOOL* out) = 0;
  /// The box's height may have changed.
  virtual HRESULT OnLayoutChanged() = 0;
  /// A user action worth a usage report: 1 music, 2 topic, 3 pictures chosen, 4 screen
  /// capture, 5 send started, 7 the last picture removed, 8 the music removed.
  virtual HRESULT ReportAction(DWORD type) = 0;

  // Answered by the box itself.
  /// The box in screen coordinates; S_OK also for a null out.
  virtual HRESULT GetScreenRect(RECT* out) = 0;
  /// Always -2: the box among the publishing inputs.
  virtual HRESULT GetIndex(LONG* out) = 0;
  /// "InputMsgEdit", "EditDisableCtrl", "ImageBtn", "TopicBtn", "SendMsgBtn", "LoadingCtrl",
  /// "ScreenCaptureBtn", "ImagePreviewContainer", "MusicContainer", "VideoPreviewContainer";
  /// S_OK with null for another name or a container not made yet,
  /// E_INVALIDARG for an empty name or a null out, E_FAIL when a control is missing.
  virtual HRESULT GetControlByName(std::u16string_view name, ILWControl** out) = 0;
  /// The picture attachments' row, made on first need; E_FAIL when it cannot be made.
  virtual HRESULT CreateImagePreviewContainer(ILWControl** out) = 0;
  virtual HRESULT GetPreferredSize(LONG width, LONG height, SIZE* out) = 0;
  /// 1 when the edit holds text, 4 with pictures, 8 with a video, 16 with music.
  virtual HRESULT GetContentType(BYTE* out) = 0;
  virtual HRESULT UpdateCounter() = 0;
  /// Attaches the pictures of these paths in order; stops at the first one refused.
  virtual HRESULT AddPictures(IMVArray* paths) = 0;
  /// The counted length of the text as it is sent.
  virtual HRESULT GetContentLength(LONG* out) = 0;
  /// 140 less the counted length; negative over the limit.
  virtual HRESULT GetRemainingCount(LONG* out) = 0;
  virtual HRESULT ClearContent() = 0;
  /// The look of the picture row: 0 the windows', 1 the home page's.
  virtual HRESULT SetPictureContainerStyle(DWORD style) = 0;
  /// Whether the picker of the button is open (its toggle pushed).
  virtual HRESULT IsMusicButtonPushed(BOOL* out) = 0;
  virtual HRESULT IsFaceButtonPushed(BOOL* out) = 0;
  /// Closes the music window and the face grid unless `keep`.
  virtual HRESULT ClosePopups(BOOL keep) = 0;
  virtual HRESULT IsAtUserButtonPushed(BOOL* out) = 0;

 protected:
  ~ISkribInputCtrl() = default;
};

/// Forwards the box's own operations to the inner box of a wrapper (E_FAIL without one).
class FwdInputCtrl : public lw::FwdSide<ISkribInputCtrl> {
 public:
  HRESULT GetScreenRect(RECT* out) override { return Call(&ISkribInputCtrl::GetScreenRect, out); }
  HRESULT GetIndex(LONG* out) override { return Call(&ISkribInputCtrl::GetIndex, out); }
  HRESULT GetControlByName(std::u16string_view name, ILWControl** out) override {
    auto s = InnerSide<ISkribInputCtrl>();
    return s ? s->GetControlByName(name, out) : E_FAIL;
  }
  HRESULT CreateImagePreviewContainer(ILWControl** out) override {
    return Call(&ISkribInputCtrl::CreateImagePreviewContainer, out);
  }
  HRESULT GetPreferredSize(LONG width, LONG height, SIZE* out) override {
    return Call(&ISkribInputCtrl::GetPreferredSize, width, height, out);
  }
  HRESULT GetContentType(BYTE* out) override { return Call(&ISkribInputCtrl::GetContentType, out); }
  HRESULT UpdateCounter() override { return Call(&ISkribInputCtrl::UpdateCounter); }
  HRESULT AddPictures(IMVArray* paths) override { return Call(&ISkribInputCtrl::AddPictures, paths); }
  HRESULT GetContentLength(LONG* out) override { return Call(&ISkribInputCtrl::GetContentLength, out); }
  HRESULT GetRemainingCount(LONG* out) override { return Call(&ISkribInputCtrl::GetRemainingCount, out); }
  HRESULT ClearContent() override { return Call(&ISkribInputCtrl::ClearContent); }
  HRESULT SetPictureContainerStyle(DWORD style) override {
    return Call(&ISkribInputCtrl::SetPictureContainerStyle, style);
  }
  HRESULT IsMusicButtonPushed(BOOL* out) override { return Call(&ISkribInputCtrl::IsMusicButtonPushed, out); }
  HRESULT IsFaceButtonPushed(BOOL* out) override { return Call(&ISkribInputCtrl::IsFaceButtonPushed, out); }
  HRESULT ClosePopups(BOOL keep) override { return Call(&ISkribInputCtrl::ClosePopups, keep); }
  HRESULT IsAtUserButtonPushed(BOOL* out) override { return Call(&ISkribInputCtrl::IsAtUserButtonPushed, out); }

 private:
  template <class C, class... P, class... A>
  HRESULT Call(HRESULT (C::*op)(P...), A... args) {
    auto s = InnerSide<ISkribInputCtrl>();
    return s ? ((*s).*op)(args...) : E_FAIL;
  }
};
