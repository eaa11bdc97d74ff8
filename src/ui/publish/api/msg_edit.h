#pragma once
// The message edit of the publishing windows: a rich edit with faces, @-name
// candidates, topics, highlighted mentions and a limit of 640 counted characters.
// Its listeners hear what happens in it as small records (MsgEditNotice). UI thread only.

#include <string>

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/rich_edit.h"

/// "cType" of the records the edit's listeners get (result -2, cookie 0).
enum MsgEditNotice : BYTE {
  kMsgEditSendKey = 0,           // the send key was pressed
  kMsgEditEvent = 1,             // "pData": files pasted into the edit ("arFiles")
  kMsgEditChanged = 2,           // the text changed
  kMsgEditEscape = 3,            // Esc without Ctrl
  kMsgEditCandidatesHidden = 4,  // also when none were shown
  kMsgEditCandidatesShown = 5,
};

namespace MsgEditKey {
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<ComPtr<IMVData>> kData{u"pData"};
}  // namespace MsgEditKey

/// Counted characters a message may hold; a longer text is cut while it is typed.
inline constexpr LONG kMsgEditMaxLength = 640;

struct ISkribMsgEdit : ILWRichEdit {
  using Parent = ILWRichEdit;
  static constexpr GUID kIid = "D6979908-EAC3-4872-A8C4-022D24E4ECFC"_guid;

  /// Listeners are called in the order they were added; one added twice hears twice.
  virtual HRESULT AddEditListener(IMVCallbackKey* listener) = 0;
  /// Inserts `topic` highlighted at the selection; an empty one inserts "#", a grey
  /// placeholder that is selected, and "#". Gives the edit the focus first.
  virtual HRESULT InsertTopic(std::u16string_view topic) = 0;
  /// The text to send: faces as their codes; `normalise` trims blanks and line
  /// breaks at the end and collapses runs of them inside topics.
  virtual HRESULT GetMsgText(std::u16string* out, BOOL normalise) = 0;
  /// The counted length of GetMsgText: a unit up to code 127 counts half, any other
  /// one, a web address 11 whatever its length.
  virtual HRESULT GetMsgLength(LONG* out, BOOL normalise) = 0;
  virtual HRESULT HasText(BYTE* out) = 0;
  virtual HRESULT GetTopicCount(LONG* out) = 0;
  virtual HRESULT IsYaHeiFont(BOOL* out) = 0;
  /// Marks the text as unchanged; ClearIfUnchanged then empties it unless it changed since.
  virtual HRESULT ResetChanged() = 0;
  virtual HRESULT ClearIfUnchanged() = 0;
  /// While FALSE, an at sign typed offers no candidates.
  virtual HRESULT EnableMentions(BOOL on) = 0;
  /// 0 in the input windows, 1 in the home page's input; chooses the usage reports.
  virtual HRESULT SetReportContext(DWORD context) = 0;
  virtual HRESULT InsertHighlightText(std::u16string_view text, BOOL focus_first) = 0;

 protected:
  ~ISkribMsgEdit() = default;
};

inline constexpr CLSID CLSID_SkribMsgEdit = "6C0F491D-7451-47D6-9CD0-05D8E6DF40A0"_guid;
