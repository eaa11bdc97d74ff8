#pragma once
// The message that a rebroadcast, comment or reply answers, shown above the edit:
// its author's head and nick, its text with faces (and links), and the buttons that
// show which media it carries. UI thread only.

#include <string>
#include <vector>

#include "platform/lw/api/button.h"
#include "platform/lw/api/rich_static.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/msg_edit.h"

namespace publish {

/// What the panel shows of a message and what an answer to it continues.
struct QuotedMsg {
  UINT64 quoted_id = 0;  // the message shown: the origin of a rebroadcast or comment
  DWORD author = 0;      // whose head shows; root and parent sender of the answer
  std::u16string nick;
  std::vector<MsgTextPiece> pieces;
  BYTE content = 0;  // content-type bits of the message shown
  // For a rebroadcast or comment: the account and the text of the one who passed it on.
  std::u16string chain_account;
  std::u16string chain_text;
};

/// Reads the message `msg_id` from the local store (the caller holds it already).
/// With `origin`, a rebroadcast or comment shows its origin and its root sender's
/// head and carries the chain; without, it shows itself and none of its media.
/// False when it is not in the store or its origin is missing.
bool ReadQuotedMsg(UINT64 msg_id, bool origin, QuotedMsg* out);

/// Puts "||@account: text" at the start of the edit, its faces as faces, the caret in front.
void InsertChain(ISkribMsgEdit* edit, const QuotedMsg& quote);

class CQuotedPanel {
 public:
  /// Finds the panel's children: head, nick and text, and with `media` the three
  /// buttons and their labels. False when one is missing.
  bool Attach(ILWFrame* panel, bool media);
  /// Shows the quote; `links` false shows links as plain text.
  void FillQuotedPanel(const QuotedMsg& quote, bool links);

  ILWControl* head() const { return head_.get(); }
  ILWRichStatic* nick() const { return nick_.get(); }
  ILWRichStatic* text() const { return text_.get(); }
  /// The media buttons and their labels: 0 pictures, 1 video, 2 music.
  ILWControl* media_button(int i) const { return buttons_[i].get(); }
  ILWRichStatic* media_label(int i) const { return labels_[i].get(); }

 private:
  ComPtr<ILWControl> head_;
  ComPtr<ILWRichStatic> nick_, text_;
  ComPtr<ILWControl> buttons_[3];
  ComPtr<ILWRichStatic> labels_[3];
  bool media_ = true;
};

}  // namespace publish
