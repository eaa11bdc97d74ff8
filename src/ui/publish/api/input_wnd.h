#pragma once
// The publishing windows that the input manager opens, and the body they share.
// Each window is an outer object around one inner body (CSkribInputWndBase, made by
// the framework's factory with the id of ISkribInputWnd): the body does the work and
// asks its outer object the window's questions; the window answers them and passes
// every other operation to the body. The input manager reads the creation record's
// fields below; the windows tell their destroy listeners when they have closed. UI
// thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/input_window.h"

struct IMVArray;

struct ISkribInputWnd : ILWPopupWindow {
  using Parent = ILWPopupWindow;
  static constexpr GUID kIid = "F3B097BF-4984-4AA2-ACB4-7F50A17AA8B0"_guid;

  // Asked of the outer object: the window's own choices. A question left unanswered
  // (E_NOTIMPL) leaves the asker's FALSE.
  /// Whether the content may go out now: the send button is enabled only then.
  virtual HRESULT CanSend(BOOL* out) = 0;
  /// The picture and screen-capture buttons; dropped and pasted pictures too.
  virtual HRESULT IsPictureEnabled(BOOL* out) = 0;
  virtual HRESULT IsTopicEnabled(BOOL* out) = 0;
  virtual HRESULT IsFeedbackEnabled(BOOL* out) = 0;
  virtual HRESULT IsAtEnabled(BOOL* out) = 0;
  virtual HRESULT IsFaceEnabled(BOOL* out) = 0;
  /// Adds the window's own fields to the publish request, last before it goes.
  virtual HRESULT FillPublishRecord(IMVData* request) = 0;
  /// TRUE: the window writes its own text where the counter goes.
  virtual HRESULT IsCounterHidden(BOOL* out) = 0;
  /// Told after every change of the attachment strip.
  virtual HRESULT OnAttachmentsChanged(BOOL pictures, BOOL video, DWORD music) = 0;
  /// TRUE when the window took care of a successful send itself: no tip, and it stays open.
  virtual HRESULT HandleSendSuccess(BOOL* handled) = 0;
  virtual HRESULT IsMusicEnabled(BOOL* out) = 0;
  /// TRUE: a button beside the edit empties it.
  virtual HRESULT HasClearButton(BOOL* out) = 0;
  virtual HRESULT IsImageCutLineShown(BOOL* out) = 0;
  virtual HRESULT IsVideoEnabled(BOOL* out) = 0;
  /// The send button's tooltip for a send mode (a new BSTR); E_INVALIDARG without out.
  virtual HRESULT GetSendTip(DWORD mode, BSTR* out) = 0;
  /// The text shown for a failed send of `kind` (a new BSTR); `reply` may be null.
  virtual HRESULT GetSendFailureText(BYTE kind, IMVData* reply, BSTR* out) = 0;
  /// The send-mode menu's items: Enter, then Ctrl+Enter (new BSTRs); E_INVALIDARG without either.
  virtual HRESULT GetSendModeTexts(BSTR* enter, BSTR* ctrl_enter) = 0;

  // The body's own operations; an outer object passes them on unchanged.
  /// The window's rectangle on the screen; S_OK and nothing for a null out.
  virtual HRESULT GetScreenRect(RECT* out) = 0;
  /// The index the input manager gave the window ("dwIndex").
  virtual HRESULT GetIndex(DWORD* out) = 0;
  /// "InputMsgEdit", "EditDisableCtrl", "ImageBtn", "VideoBtn", "TopicBtn", "FeedbackBtn",
  /// "SendMsgBtn", "ResultInfoCtrl", "LoadingCtrl", "ScreenCaptureBtn", "ImagePreviewContainer",
  /// "RelayCheckBtn"; S_OK with null for another name or a part not made yet, E_INVALIDARG
  /// for an empty name or a null out.
  virtual HRESULT GetControlByName(BSTR name, ILWControl** out) = 0;
  /// Builds the layout node "FrdPanel" into the container of that name and answers the
  /// container; E_FAIL when nothing was built.
  virtual HRESULT CreateFrdPanel(ILWElement** out) = 0;
  /// The same with "PrivateMsgPanel" inside "PrivatePanel".
  virtual HRESULT CreatePrivateMsgPanel(ILWElement** out) = 0;
  /// The same with "ImagePreviewContainer" inside "ImagePanel".
  virtual HRESULT CreateImagePreviewContainer(ILWElement** out) = 0;
  /// The same with "VideoPreviewContainer" inside "VideoPanel".
  virtual HRESULT CreateVideoPreviewContainer(ILWElement** out) = 0;
  /// The window's height for its content at its present width, in and out through `size`.
  virtual HRESULT GetPreferredSize(LONG width, LONG height, SIZE* size) = 0;
  /// Shows the window (back near the corner when past the screen's right or bottom edge).
  virtual HRESULT ShowInputWindow() = 0;
  /// The counted length of the text as it is sent.
  virtual HRESULT GetContentLength(DWORD* out) = 0;
  /// 1 when the edit holds text, 4 with pictures, 8 with a video, 16 with music.
  virtual HRESULT GetContentType(BYTE* out) = 0;
  /// Writes the characters left and enables what depends on them.
  virtual HRESULT UpdateCounter() = 0;
  /// Attaches the pictures of these paths in order; stops at the first one refused.
  virtual HRESULT AddPictures(IMVArray* paths) = 0;
  /// The characters left of the 140, as last counted (negative over the limit).
  virtual HRESULT GetRemainingCount(int* out) = 0;
  /// Empties the edit and every attachment.
  virtual HRESULT ClearContent() = 0;

 protected:
  ~ISkribInputWnd() = default;
};

inline constexpr CLSID CLSID_SkribInputWndBase = "9C6E1D85-9CA6-44C1-84C5-FE9F9B7E3A5C"_guid;

/// Fields of a window's creation record.
namespace InputWndKey {
inline constexpr Key<DWORD> kIndex{u"dwIndex"};
/// Screen place of the top-left corner; both -1 for the window's default place.
inline constexpr Key<int> kLeft{u"nLeft"};
inline constexpr Key<int> kTop{u"nTop"};
inline constexpr Key<std::u16string> kInitContent{u"strInitContent"};
inline constexpr Key<ComPtr<IMVArray>> kImageList{u"arrImageList"};
inline constexpr Key<UINT64> kMsgId{u"ddwMsgId"};
inline constexpr Key<BOOL> kEnableEdit{u"bEnableEdit"};
inline constexpr Key<DWORD> kWndType{u"dwWndType"};
inline constexpr Key<BOOL> kFromTips{u"bFromTips"};
inline constexpr Key<std::u16string> kScene{u"strSence"};
inline constexpr Key<std::u16string> kAccount{u"strAccount"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
}  // namespace InputWndKey

/// The window's report types for comments and answers to private messages.
inline constexpr DWORD kInputWndTypeComment = 62;
inline constexpr DWORD kInputWndTypePrivate = 64;

inline constexpr CLSID CLSID_BroadcastWnd = "58E73D01-45D6-449E-8319-C0DAEB067FCC"_guid;
inline constexpr CLSID CLSID_ReBroadcastWnd = "98D6DC22-F27C-4601-8FD7-B014259EE8E1"_guid;
inline constexpr CLSID CLSID_ReplyWnd = "9D4482C2-5FE1-46F8-BB31-A9165D0E9649"_guid;
inline constexpr CLSID CLSID_CommentWnd = "D6921890-E4C4-43FB-BA07-DC347D419C73"_guid;
inline constexpr CLSID CLSID_EmptyReplyWnd = "1159948B-9549-42D2-A12F-F036490DDFEB"_guid;
inline constexpr CLSID CLSID_PrivateReplyWnd = "4A59D10D-735D-4786-A34D-19FC82BE2457"_guid;
inline constexpr CLSID CLSID_PrivateWnd = "7E831313-DFC1-4F6E-9FAC-F5E8641F27B7"_guid;
