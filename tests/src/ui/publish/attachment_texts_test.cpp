// The pieces the publishing inputs insert for the pickers: a chosen name candidate
// and a chosen face.

#include "ui/publish/attachment_texts.h"

#include <gtest/gtest.h>

#include "platform/services/face_picker.h"

namespace {

TEST(AttachmentTextsTest, ACandidateGivesItsAccountOrItsWholeText) {
  struct Case {
    std::u16string candidate, inserted;
  };
  const Case cases[] = {
      {u"Bob(@bob)", u"@bob "},
      {u"Bob Lee(@bob_lee)", u"@bob_lee "},
      {u"plain", u"plain "},        // no at sign
      {u"@bob(x)", u"@bob(x) "},    // the at sign comes first
      {u"a)b@c", u"a)b@c "},        // the closing parenthesis stands before the at sign
      {u"Bob(@bob", u"Bob(@bob "},  // no closing parenthesis
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(publish::MentionInsertText(c.candidate), c.inserted)
        << std::string(c.candidate.begin(), c.candidate.end());
  }
}

TEST(AttachmentTextsTest, OnlyAChoiceOfSmallDigitsNamesAFace) {
  struct Case {
    INT type;
    std::u16string id;
    bool face;
    LONG number;
  };
  const Case cases[] = {
      {1, u"14", true, 14}, {0, u"14", false, 0}, {1, u"", false, 0},
      {1, u"1a", false, 0}, {1, u"-3", false, 0}, {1, u"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> choice = Util::Data::CreateMVData();
    choice->Set(FacePickerKey::kFaceType, c.type);
    choice->Set(FacePickerKey::kId, c.id);
    LONG face = 0;
    EXPECT_EQ(publish::ChosenFaceNumber(choice.get(), &face), c.face) << std::string(c.id.begin(), c.id.end());
    EXPECT_EQ(face, c.number);
  }
  LONG face = 0;
  EXPECT_FALSE(publish::ChosenFaceNumber(nullptr, &face));
}

}  // namespace
