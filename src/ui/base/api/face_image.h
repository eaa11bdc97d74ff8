#pragma once
// A face of a message's text as its picture in a rich static.

#include <string_view>

struct ILWRichStatic;
struct IFaceService;

/// Appends the picture of the face whose text code is `code`, as an image node
/// labelled "Face"; false, with nothing appended, when there is no face service or
/// it knows no picture for the code (the caller then shows the code as text).
bool AppendFaceImage(ILWRichStatic* text, IFaceService* faces, std::u16string_view code);
