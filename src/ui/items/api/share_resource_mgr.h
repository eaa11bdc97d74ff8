#pragma once
// The pictures, fonts and text formats that every message row draws, each loaded
// once by its id from the shared resource layout; the "now" that the rows' time
// texts are written against; the record of the row last clicked. One per process,
// UI thread only.

#include <map>
#include <string>
#include <string_view>

#include "platform/com/com_ptr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/graphics.h"

namespace ShareRes {

enum ImageId : DWORD {
  kMsgItemBG = 0,
  kSeparator = 1,
  kOptionIcon = 11,
  kOptionIconHot = 12,
  kOptionIconPressed = 13,
  kFamousIcon = 17,
  kMobileIcon = 18,
  kFavorIcon = 19,
  kImageIcon = 20,
  kVideoIcon = 21,
  kFaultItemBG = 22,
  kFaultItemBGGray = 23,
  kCutLine = 24,
  kLoadingItemBG = 25,
  kRelativeMsgBG = 28,
  kAddIdolBG = 29,
  kAddIdolBGHot = 30,
  kStarIcon = 31,
  kMemberIcon = 32,
  kPraiseNormalIcon = 33,
  kPraiseHoverIcon = 34,
  kHavePraiseNormalIcon = 35,
  kHavePraiseHoverIcon = 36,
  kPraiseDisabledIcon = 37,
  kReboardNormal = 38,
  kReboardHot = 39,
  kCommentGray = 40,
  kCommentNormal = 41,
  kCommentHot = 42,
  kOptionIconOld = 43,
  kOptionIconHotOld = 44,
  kOptionIconPressedOld = 45,
};

enum FontId : DWORD { kFontNormal = 0, kFontUnderline = 1, kFontBold = 2 };

enum TextFormatId : DWORD {
  kReplyString = 0,
  kReboardNormalFont = 1,
  kReboardHotFont = 2,
  kCommentGrayFormat = 3,
  kCommentNormalFont = 4,
  kCommentHotFont = 5,
  kAddIdolNormal = 6,
  kAddIdolHot = 7,
  kMyIdolString = 8,
  kPraiseGray = 9,
  kCommentGrayFormat2 = 10,
};

}  // namespace ShareRes

class CShareResourceMgr {
 public:
  /// Made on first use; its caches empty each time the host runs its dead queue.
  static CShareResourceMgr& GetInstance();

  /// Cached or newly loaded, with a reference; E_INVALIDARG for a null out,
  /// E_FAIL for an unknown id or a failed load (nothing cached then).
  HRESULT GetImage(DWORD id, ILWImage** out);
  HRESULT GetFont(DWORD id, ILWFont** out);
  HRESULT GetTextFormat(DWORD id, ILWTextFormat** out);
  /// The skin reference of an image id, for frames that take a background by
  /// reference; empty for an unknown id.
  std::u16string GetImageRef(DWORD id) const;
  /// An image of a file or skin reference, cached per path.
  HRESULT GetImageByPath(std::u16string_view path, ILWImage** out);
  /// Draws the shared image `id` into `rect`; false when it cannot be had.
  bool DrawImage(DWORD id, ILWCanvas* canvas, const RECT& rect);
  /// The music button's looks, each loaded once and drawn into `rect`; nothing
  /// when the look cannot be had.
  void DrawMusicPlayNormal(ILWCanvas* canvas, const RECT& rect);
  void DrawMusicPlayOver(ILWCanvas* canvas, const RECT& rect);
  void DrawMusicPlayDown(ILWCanvas* canvas, const RECT& rect);
  void DrawMusicPauseNormal(ILWCanvas* canvas, const RECT& rect);
  void DrawMusicPauseOver(ILWCanvas* canvas, const RECT& rect);
  void DrawMusicPauseDown(ILWCanvas* canvas, const RECT& rect);
  /// The size of `text` on one line in the font `font` with the text flags `flags`:
  /// what a row's text element needs, which itself measures as the room it was
  /// last given. (0, 0) when it cannot be measured.
  SIZE MeasureLine(std::u16string_view font, DWORD flags, std::u16string_view text);

  /// The height of a title line whose parts all show, measured once on a title of
  /// no row; 0 while it cannot be measured, which is tried again at the next call.
  DWORD GetTitleLineHeight();

  /// Time texts of one pass of rows are written against one "now".
  void RefreshNowTime();
  DWORD GetNowTime();

  /// The record of the row last clicked; E_INVALIDARG for null.
  HRESULT SetCurrentMsgRecord(IMVData* record);
  IMVData* current_msg_record() const { return current_.get(); }

  /// Drops the font, image, music, path image, text-format and measuring caches and
  /// the title line's height.
  void ClearCaches();

 private:
  CShareResourceMgr();
  void DrawMusicLook(const char16_t* name, ILWCanvas* canvas, const RECT& rect);

  std::map<DWORD, ComPtr<ILWFont>> fonts_;
  std::map<DWORD, ComPtr<ILWImage>> images_;
  std::map<DWORD, ComPtr<ILWTextFormat>> formats_;
  std::map<std::u16string, ComPtr<ILWImage>, std::less<>> music_looks_;  // by name
  std::map<std::u16string, ComPtr<ILWImage>, std::less<>> path_images_;
  std::map<std::u16string, ComPtr<ILWTextFormat>, std::less<>> line_formats_;  // by font
  // Sizes measured by MeasureLine, by font, flags and text: rows show the same counts and
  // button texts over and over, and shaping a text again costs far more than finding it.
  std::map<std::u16string, SIZE, std::less<>> line_sizes_;
  DWORD title_line_height_ = 0;
  DWORD now_ = 0;
  ComPtr<IMVData> current_;
  bool cleanup_queued_ = false;
};
