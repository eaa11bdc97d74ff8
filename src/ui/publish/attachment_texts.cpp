#include "ui/publish/attachment_texts.h"

#include <algorithm>

#include "core/api/code_texts.h"
#include "core/api/strings.h"
#include "core/text/api/text_parser.h"
#include "media/api/video_input.h"
#include "platform/services/face_picker.h"

namespace publish {

namespace {
constexpr CodeText<BYTE> kPictureErrorTexts[] = {
    {2, u"Skrib_ImageSupport_ImageError_Format"},      {3, u"Skrib_ImageSupport_ImageError_TooBig"},
    {4, u"Skrib_ImageSupport_ImageError_SizeNull"},    {5, u"Skrib_ImageSupport_ImageError_Quantity"},
    {6, u"Skrib_ImageSupport_ImageError_Frequency"},   {7, u"Skrib_ImageSupport_ImageError_Repeat"},
    {8, u"Skrib_ImageSupport_ImageError_Text2More"},   {9, u"Skrib_ImageSupport_ImageError_TimeOut"},
    {10, u"Skrib_ImageSupport_ImageError_UploadFail"},
};

// What goes in right after a web address would become part of it: a space parts them.
void PartFromLinkAtCaret(ISkribMsgEdit* edit) {
  LONG start = 0, end = 0;
  edit->GetSel(&start, &end);
  std::u16string shown;
  edit->GetText(&shown);
  if (IsPosInUrlElement(start, shown)) edit->InsertText(u" ", nullptr);
}
}  // namespace

const char16_t* PictureErrorText(BYTE code) {
  return TextOfCode(kPictureErrorTexts, code, u"Skrib_ImageSupport_ImageError_InputFail");
}

std::u16string VideoShareText(IMVData* video) {
  const std::u16string mark = LoadPluginString(u"Skrib_Jing_Symbol");
  std::u16string text = mark + LoadPluginString(u"Skrib_ShareVideo") + mark;
  if (video) text += video->Value(kVideoTitle) + video->Value(kVideoShortUrl);
  return text + u" ";
}

std::u16string MentionInsertText(const std::u16string& candidate) {
  if (candidate.empty()) return {};
  const size_t at = candidate.find(u'@'), close = candidate.rfind(u')');
  if (at != std::u16string::npos && at >= 1 && close != std::u16string::npos && close > at) {
    return candidate.substr(at, close - at) + u" ";
  }
  return candidate + u" ";
}

bool ChosenFaceNumber(IMVData* choice, LONG* face) {
  if (!choice || !face || choice->Value(FacePickerKey::kFaceType) == 0) return false;
  const std::u16string id = choice->Value(FacePickerKey::kId);
  // Faces are small numbers; anything longer is no face at all.
  if (id.empty() || id.size() > 9 ||
      !std::all_of(id.begin(), id.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
    return false;
  }
  *face = std::stol(std::string(id.begin(), id.end()));
  return true;
}

void InsertFaceAtCaret(ISkribMsgEdit* edit, LONG face) {
  PartFromLinkAtCaret(edit);
  edit->InsertFace(face);
  edit->SetFocus();
}

void InsertSharedText(ISkribMsgEdit* edit, const std::u16string& text) {
  edit->SetFocus();
  PartFromLinkAtCaret(edit);
  edit->InsertText(text, nullptr);
  std::u16string now;
  edit->GetMsgText(&now, FALSE);
  if (now == text) edit->ResetChanged();
}

}  // namespace publish
