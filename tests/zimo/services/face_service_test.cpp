#include "zimo/services/face_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/test_world.h"

namespace {

std::u16string Form(IFaceInfo* face, DWORD form) {
  CMVBSTR text;
  EXPECT_EQ(face->GetTextForm(form, &text), S_OK);
  return text.Str();
}

// Every face is found by each of its forms, keeps its index, and has its picture in
// the rendered skin.
TEST(FaceService, EveryFaceIsFoundByItsFormsAndHasAPicture) {
  support::TestWorld world;
  ComPtr<IFaceService> faces = world.Service<IFaceService>();
  ASSERT_TRUE(faces);
  DWORD count = 0;
  ASSERT_EQ(faces->GetFaceCount(&count), S_OK);
  ASSERT_GT(count, 10u);
  std::set<std::u16string> codes;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IFaceInfo> face;
    ASSERT_EQ(faces->GetFaceAt(i, face.Put()), S_OK);
    INT index = -1;
    face->GetIndex(&index);
    EXPECT_EQ(index, static_cast<INT>(i));
    for (DWORD form : {kFaceFormEmoticon, kFaceFormShortCode, kFaceFormCode}) {
      ComPtr<IFaceInfo> found;
      CMVBSTR text(Form(face.get(), form));
      ASSERT_EQ(faces->GetFaceByText(text, found.Put()), S_OK);
      INT found_index = -1;
      found->GetIndex(&found_index);
      EXPECT_EQ(found_index, index);
    }
    std::u16string code = Form(face.get(), kFaceFormCode);
    EXPECT_EQ(code[0], u'/');
    EXPECT_TRUE(codes.insert(code).second);
    CMVBSTR image;
    ASSERT_EQ(face->GetImagePath(&image), S_OK);
    std::u16string path = image.Str().substr(std::u16string_view(u"sysres:").size());
    for (char16_t& c : path) c = c == u'\\' ? u'/' : c;
    EXPECT_TRUE(std::filesystem::exists(support::BuildBin() / "skin" / std::filesystem::path(path))) << index;
  }
  CMVBSTR none(u"/nosuch");
  ComPtr<IFaceInfo> face;
  EXPECT_EQ(faces->GetFaceByText(none, face.Put()), E_FAIL);
  EXPECT_EQ(faces->GetFaceByIndex(static_cast<INT>(count), face.Put()), E_FAIL);
  EXPECT_EQ(faces->GetFaceAt(count, face.Put()), E_FAIL);
}

TEST(FaceService, MatchesTheLongestCodeAtASlash) {
  ComPtr<IFaceService> faces = zimo::MakeFaceService();
  const std::u16string_view text = u"a/smiles /sad/";
  INT end = -1;
  EXPECT_EQ(faces->MatchFaceCode(text, 1, 2, &end), S_OK);
  EXPECT_EQ(end, 7);
  EXPECT_EQ(faces->MatchFaceCode(text, 9, 10, &end), S_OK);
  EXPECT_EQ(end, 13);
  EXPECT_EQ(faces->MatchFaceCode(text, 13, 14, &end), E_FAIL);
  EXPECT_EQ(faces->MatchFaceCode(text, 0, 1, &end), E_FAIL);
  EXPECT_EQ(faces->MatchFaceCode(text, 13, 15, &end), E_INVALIDARG);
  EXPECT_EQ(faces->MatchFaceCode(text, -1, 0, &end), E_INVALIDARG);
}

}  // namespace
