#pragma once
// The read-only view of one message record through which the interface reads a
// message: typed fields with fixed defaults, and the texts made from its runs (the
// display text, typed pieces, the clipboard text and the host's rich-edit XML).
// Holds a reference on the record and never changes it.
//
//   CSKMsgInfoRead msg(record);
//   CMVStringW text;
//   msg.GetPlainText(text, msg.GetType(), TRUE);
//
// Without a record every getter gives its default and every text FALSE.

#include <vector>

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

/// One piece of a message text, as items and edits draw it.
struct MsgTextPiece {
  enum Kind : DWORD { kText = 0, kUrl = 1, kFace = 4 };
  DWORD kind = kText;
  std::u16string text;  // for a face, its text code
};

class SKRIB_EXPORT CSKMsgInfoRead {
 public:
  CSKMsgInfoRead() = default;
  explicit CSKMsgInfoRead(IMVData* record) : record_(record) {}

  IMVData* record() const { return record_.get(); }

  UINT64 GetTweetID() const;
  DWORD GetTime() const;
  DWORD GetSenderUin() const;
  DWORD GetRootSenderUin() const;
  BYTE GetFrom() const;
  DWORD GetPubFrom() const;
  BYTE GetStatus() const;
  BYTE GetType() const;
  BYTE GetContentType() const;
  BOOL IsFamous() const;
  BOOL IsStar() const;
  BOOL IsMember() const;
  /// `out` is left as it is when there is no record or no account.
  void GetId(CMVBSTR& out) const;
  /// "@" and the account; "@" alone without one.
  void GetAtId(CMVBSTR& out) const;
  void GetNick(CMVBSTR& out) const;
  /// The parent of a comment, the root of a rebroadcast; 0 for other types.
  UINT64 GetRelativeMsgID() const;
  /// The quoted message's record, with a reference for the caller.
  BOOL GetOriginMsgInfo(IMVData** out) const;
  /// Only when the content type has video.
  BOOL GetVideoUrls(IMVArray** out) const;
  /// Only when the content type has music and exactly one music entry is given.
  BOOL GetMusicUrl(CMVStringW& out) const;
  /// A new array of the picture URLs; TRUE when it holds one at least.
  BOOL GetPicUrls(IMVArray** out) const;
  /// Each picture URL with "/2000", blank-separated; TRUE whenever the content type
  /// has pictures.
  BOOL GetPicUrlText(CMVStringW& out) const;
  /// Of the first picture; a size of 0 reads as 100.
  BOOL GetImageWidth(DWORD* out) const;
  BOOL GetImageHeight(DWORD* out) const;

  /// The display text. For a quoting `type` a message removed by the system or its
  /// author gives that style's text instead. `account_and_nick` writes mentions as
  /// the combined name, else as "@" and the account.
  BOOL GetPlainText(CMVStringW& out, int type, BOOL account_and_nick) const;
  /// Appends the text as pieces; without `account_and_nick` a mention is its nick
  /// between blanks.
  BOOL GetTextPieces(std::vector<MsgTextPiece>& out, int type, BOOL account_and_nick) const;
  /// The text put on the clipboard: author, text, the quoted message, pictures and
  /// the message's address.
  BOOL GetCopyText(CMVStringW& out) const;
  /// The message in the host's rich-edit clipboard format, built in `out` either
  /// way; TRUE only when it holds a face.
  BOOL GetRichEditXml(CMVStringW& out) const;

 private:
  template <class T>
  T Read(const Key<T>& key, T fallback = T{}) const {
    if (record_) record_->Get(key, &fallback);
    return fallback;
  }
  BOOL GetPictureSize(const Key<DWORD>& key, DWORD* out) const;
  CSKMsgInfoRead Origin() const;
  CMVStringW Author() const;
  CMVStringW SingleMsgAddress() const;

  ComPtr<IMVData> record_;
};
