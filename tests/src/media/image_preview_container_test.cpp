/*
 * Tests the row of picture thumbnails in its two forms: the upload row, whose pictures can be
 * deleted and edited, and the message row, which wraps and opens pictures. The type is set before
 * pictures are added, because it decides which buttons, clicks and layout the units get. Hovers
 * and clicks go through the UI driver, and the events that the row raises are collected by the
 * shared fixture in raised, where the tests read the id and the record.
 */
#include "media/api/image_preview_container.h"

#include <gtest/gtest.h>

#include "platform/imaging/cx_image.h"
#include "platform/lw/api/text.h"
#include "platform/os/file_roots.h"
#include "src/media/media_fixture.h"
#include "src/media/preview_row_fixture.h"
#include "support/ui/driver.h"

namespace {

using media_test::MakePicture;
using media_test::WriteHostFile;

// Creates the row in a window and listens for the four events named in SetUp; row, window and
// raised come from the base class.
class PreviewContainerTest : public media_test::PreviewRowTest<ISkribImagePreviewContainer> {
 protected:
  void SetUp() override {
    MakeRow(CLSID_SkribImagePreviewContainer, {kPreviewRemoved, kPreviewEdit, kPreviewOpen, kPreviewRightClick});
  }
  // Writes a 40 by 30 picture and returns its plain host path, the form in which the row is given
  // paths and reports them back in its events.
  std::u16string Picture(const char16_t* name, DWORD format, DWORD rgb) {
    const std::u16string path = std::u16string(u"UserDataRoot:row/") + name;
    WriteHostFile(path, MakePicture(40, 30, format, rgb));
    return FS::ConvertToPureFile(path.c_str());
  }
  ComPtr<ILWElement> Unit(const char16_t* name) { return ui::Find(row.get(), name); }
};

TEST_F(PreviewContainerTest, AnUploadRowDeletesAndEditsItsPictures) {
  EXPECT_EQ(row->SetContainerType(4), E_FAIL);
  ASSERT_EQ(row->SetContainerType(EPREVIEWUNIT_UPLOAD), S_OK);
  row->SetContainerRect(RECT{0, 0, 380, 60});
  const std::u16string jpg = Picture(u"a.jpg", kCxFormatJpg, 0xCC3333);
  const std::u16string gif = Picture(u"b.gif", kCxFormatGif, 0x33CC33);
  const std::u16string png = Picture(u"c.png", kCxFormatPng, 0x3333CC);
  for (const auto& p : {jpg, gif, png}) EXPECT_EQ(row->AddUnit(CMVBSTR(p), CMVBSTR(u"")), S_OK);
  // An empty path is refused and adds no unit, so the count below stays at 3.
  EXPECT_EQ(row->AddUnit(CMVBSTR(u""), CMVBSTR(u"")), E_FAIL);
  DWORD count = 0;
  row->GetUnitCount(&count);
  EXPECT_EQ(count, 3u);
  window->ShowWindow(kShowNormal);
  ui::Idle();

  // The units are children of the row in the order of adding.
  auto first = ui::Find(row.get(), u"ImagePreviewUnitFrame");
  ASSERT_TRUE(first);
  // Hover over the GIF: only the delete button; over the JPEG: both.
  ComPtr<ILWFrame> panel;
  std::vector<ComPtr<ILWFrame>> cells;
  {
    ComPtr<ILWElement> child;
    ComPtr<ILWFrame> self = QueryAs<ILWFrame>(row.get());
    ComPtr<ILWElement> p;
    // The row's first child is a panel, and the units are the children of that panel. Unit names
    // repeat, so the cells are told apart by their position.
    self->GetChildAt(0, p.Put());
    panel = QueryAs<ILWFrame>(p.get());
    DWORD n = 0;
    panel->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> c;
      panel->GetChildAt(i, c.Put());
      cells.push_back(QueryAs<ILWFrame>(c.get()));
    }
  }
  ASSERT_EQ(cells.size(), 3u);
  ASSERT_TRUE(ui::Hover(cells[1].get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(cells[1].get(), u"DeleteIcon").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(cells[1].get(), u"EditIcon").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_upload_row_gif_hover").isEmpty());
  ASSERT_TRUE(ui::Hover(cells[0].get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(cells[0].get(), u"EditIcon").get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_upload_row_hover").isEmpty());

  // Deleting the second raises its path.
  ASSERT_TRUE(ui::Hover(cells[1].get()));
  ASSERT_TRUE(ui::Click(ui::Find(cells[1].get(), u"DeleteIcon").get()));
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0].id, kPreviewRemoved);
  EXPECT_EQ(raised[0].record->Value(kUnitImagePath), gif);
  row->GetUnitCount(&count);
  EXPECT_EQ(count, 2u);
  CMVBSTR second;
  // With the GIF at index 1 gone, the PNG moves up from index 2 to 1.
  row->GetUnitImagePath(1, &second);
  EXPECT_EQ(second.Str(), png);

  // A click on a picture that may be edited asks for the editor; ids are never reused.
  row->AddUnit(CMVBSTR(jpg), CMVBSTR(u""));
  ui::Idle();
  DWORD n = 0;
  panel->GetChildCount(&n);
  ComPtr<ILWElement> last;
  // A new unit goes to the end of the panel, so the last child is the one just added.
  panel->GetChildAt(n - 1, last.Put());
  ASSERT_TRUE(ui::Hover(last.get()));
  ASSERT_TRUE(ui::Click(last.get(), QPoint(10, 10)));
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1].id, kPreviewEdit);
  EXPECT_EQ(raised[1].record->Value(kUnitId), 3u);
  // The tip for viewing the source picture belongs to message rows; an upload row refuses it.
  EXPECT_EQ(row->SetViewSrcImageTip(TRUE), E_FAIL);
}

TEST_F(PreviewContainerTest, MessageRowsWrapToTheOwnersWidth) {
  ASSERT_EQ(row->SetContainerType(EPREVIEWUNIT_MSG), S_OK);
  row->SetContainerRect(RECT{0, 0, 200, 300});
  const std::u16string pic = Picture(u"m.jpg", kCxFormatJpg, 0x886644);
  for (int i = 0; i < 3; ++i) row->AddUnit(CMVBSTR(pic), CMVBSTR(u"http://cdn/mblogpic/m"));
  SIZE size{};
  row->GetSize(&size);
  // A unit takes 84 by 64. Two of them fit into a width of 200, giving 168, and the third wraps,
  // giving two lines or 128. At a width of 400 the three stand side by side: 252 by 64.
  EXPECT_EQ(size.cx, 168);
  EXPECT_EQ(size.cy, 128);
  row->SetContainerRect(RECT{0, 0, 200, 50});  // same width: nothing changes
  row->SetContainerRect(RECT{0, 0, 400, 300});
  row->GetSize(&size);
  EXPECT_EQ(size.cx, 252);
  EXPECT_EQ(size.cy, 64);
  window->ShowWindow(kShowNormal);
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(window.get(), "media_message_row").isEmpty());

  EXPECT_EQ(row->SetViewSrcImageTip(TRUE), S_OK);
  // Setting the value that is already set answers E_FAIL, so a caller should not take that for a
  // broken row.
  EXPECT_EQ(row->SetViewSrcImageTip(TRUE), E_FAIL);
  ComPtr<ILWFrame> self = QueryAs<ILWFrame>(row.get());
  ComPtr<ILWElement> p;
  self->GetChildAt(0, p.Put());
  ComPtr<ILWElement> third;
  QueryAs<ILWFrame>(p.get())->GetChildAt(2, third.Put());
  ASSERT_TRUE(ui::Hover(third.get()));
  ASSERT_TRUE(ui::Click(third.get()));
  ASSERT_FALSE(raised.empty());
  // The same click that asks for the editor in an upload row asks to open the picture here, and
  // the record carries the position, counted from 0, and the URL.
  EXPECT_EQ(raised[0].id, kPreviewOpen);
  EXPECT_EQ(raised[0].record->Value(kUnitIndex), 2u);
  EXPECT_EQ(raised[0].record->Value(kUnitImageUrl), u"http://cdn/mblogpic/m");
}

}  // namespace
