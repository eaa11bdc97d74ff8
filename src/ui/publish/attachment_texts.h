#pragma once
// What the publishing windows and the home page's box say about attachments and
// insert for them; each keeps its own behaviour around these texts.

#include <string>

#include "platform/corekit/mv_data.h"

namespace publish {

/// The string-bundle id of the tip for a picture refused or failed with `code`.
const char16_t* PictureErrorText(BYTE code);
/// The text a shared video leaves in the edit: the video mark, its title, its short
/// address and a space.
std::u16string VideoShareText(IMVData* video);
/// What a chosen name candidate inserts: "@account " out of "Nick(@account)", else
/// the whole text and a space; empty for an empty candidate.
std::u16string MentionInsertText(const std::u16string& candidate);

}  // namespace publish
