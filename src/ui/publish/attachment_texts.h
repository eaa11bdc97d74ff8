#pragma once
// What the publishing windows and the home page's box say about attachments and
// insert for them and for the pickers; each keeps its own behaviour around these.

#include <string>

#include "platform/corekit/mv_data.h"
#include "ui/publish/api/msg_edit.h"

namespace publish {

/// The string-bundle id of the tip for a picture refused or failed with `code`.
const char16_t* PictureErrorText(BYTE code);
/// The text a shared video leaves in the edit: the video mark, its title, its short
/// address and a space.
std::u16string VideoShareText(IMVData* video);
/// What a chosen name candidate inserts: "@account " out of "Nick(@account)", else
/// the whole text and a space; empty for an empty candidate.
std::u16string MentionInsertText(const std::u16string& candidate);
/// The face number of a choice of the host's face picker; false unless it names a face.
bool ChosenFaceNumber(IMVData* choice, LONG* face);
/// Puts the face in at the caret, after a space where the caret ends a web address.
void InsertFaceAtCaret(ISkribMsgEdit* edit, LONG face);
/// Puts what the video and music windows hand over in at the caret, after a space
/// where the caret ends a web address; alone in the edit, the text counts as unchanged
/// by the user, so that it goes again with its attachment.
void InsertSharedText(ISkribMsgEdit* edit, const std::u16string& text);

}  // namespace publish
