#pragma once
// How the message edit rests while a send runs, in the publishing windows and the embedded box alike.

#include "platform/lw/api/frame.h"
#include "ui/publish/api/msg_edit.h"

namespace publish {

/// While a send runs the edit takes no input. It is greyed; or, when it draws in the Hei face, it stays enabled under
/// `cover`, which takes the pointer, and is read-only for the keys it keeps the focus for. Once the send ends it is
/// enabled again, or the cover goes and the edit is given back the read-only state it had.
class CEditRest {
 public:
  void Set(ISkribMsgEdit* edit, ILWFrame* cover, bool sending) {
    if (!edit) return;
    BOOL yahei = FALSE;
    edit->IsYaHeiFont(&yahei);
    if (!yahei || !cover) {
      edit->Enable(sending ? FALSE : TRUE);
      return;
    }
    if (sending == covered_) return;
    if (sending) edit->IsReadOnly(&kept_read_only_);
    edit->SetReadOnly(sending ? TRUE : kept_read_only_);
    cover->SetHidden(sending ? FALSE : TRUE);
    covered_ = sending;
  }

 private:
  bool covered_ = false;
  BOOL kept_read_only_ = FALSE;
};

}  // namespace publish
