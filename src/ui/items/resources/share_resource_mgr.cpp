/*
 * Keeps what message rows share: images, fonts and text formats by id, pictures by path, music
 * looks by name, measured line sizes, the height of a title line, one clock reading and the
 * current message's record. Lookups by id go through GetCached, which finds the id in a constant
 * table, loads the named element from a layout file with LoadShared and keeps it. A load that
 * fails is not kept, so the next call tries again. GetInstance queues a clean-up on the dead
 * queue; after it has run, the same object fills its caches anew.
 */
#include "ui/items/api/share_resource_mgr.h"

#include <algorithm>
#include <iterator>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/geometry.h"
#include "platform/taskline/dead_queue.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/modules/module_factory.h"

namespace {

// The name of the wanted entry follows the "|": font 0 is loaded from the path prefix, this string
// and "Normal".
constexpr char16_t kShareLayout[] = u"\\Skrib\\ShareResource.xml|";
constexpr char16_t kMusicLayout[] = u"\\Skrib\\SkribMusic.xml|";
constexpr DWORD kCleanupPriority = 102;
constexpr std::size_t kMeasuredLinesKept = 1024;  // texts measured by MeasureLine, before they are dropped
// The room a title line is measured in: a row's width, and no bound on the height.
constexpr int kTitleMeasureWidth = 360, kTitleMeasureHeight = 0;

// GetImage loads the layout entry `name`, while GetImageRef returns a path made from `file`. The
// two are used apart, so a change to one does not reach the other.
struct ImageRow {
  DWORD id;
  const char16_t* name;
  const char16_t* file;  // under the plug-in's images
};

// Stretched backgrounds are .gft files; icons are plain pictures.
constexpr ImageRow kImages[] = {
    {0, u"MsgItemBG", u"Skrib\\Items\\MsgItemBG.gft"},
    {1, u"Separator", u"Skrib\\Items\\Separator.png"},
    {2, u"DeleteIcon", u"Skrib\\Items\\DeleteIcon.png"},
    {3, u"DeleteIconHot", u"Skrib\\Items\\DeleteIconHot.png"},
    {4, u"DeleteIconPressed", u"Skrib\\Items\\DeleteIconPressed.png"},
    {5, u"ReplyIcon", u"Skrib\\Items\\ReplyIcon.png"},
    {6, u"ReplyIconHot", u"Skrib\\Items\\ReplyIconHot.png"},
    {7, u"ReplyIconPressed", u"Skrib\\Items\\ReplyIconPressed.png"},
    {8, u"ReBoardIcon", u"Skrib\\Items\\ReBoardIcon.png"},
    {9, u"ReBoardIconHot", u"Skrib\\Items\\ReBoardIconHot.png"},
    {10, u"ReBoardIconPressed", u"Skrib\\Items\\ReBoardIconPressed.png"},
    {11, u"OptionIcon", u"Skrib\\Items\\OptionIcon.png"},
    {12, u"OptionIconHot", u"Skrib\\Items\\OptionIconHot.png"},
    {13, u"OptionIconPressed", u"Skrib\\Items\\OptionIconPressed.png"},
    {14, u"DetailIcon", u"Skrib\\Items\\DetailIcon.png"},
    {15, u"DetailIconHot", u"Skrib\\Items\\DetailIconHot.png"},
    {16, u"DetailIconPressed", u"Skrib\\Items\\DetailIconPressed.png"},
    {17, u"FamousIcon", u"Skrib\\Items\\FamousIcon.png"},
    {18, u"MobileIcon", u"Skrib\\Items\\MobileIcon.png"},
    {19, u"FavorIcon", u"Skrib\\Items\\FavorIcon.png"},
    {20, u"ImageIcon", u"Skrib\\Items\\ImageIcon.png"},
    {21, u"VideoIcon", u"Skrib\\Items\\VideoIcon.png"},
    {22, u"FaultItemBG", u"Skrib\\Items\\FaultItemBG.gft"},
    {23, u"FaultItemBGGray", u"Skrib\\Items\\FaultItemBGGray.gft"},
    {24, u"CutLine", u"Skrib\\Items\\CutLine.gft"},
    {25, u"LoadingItemBG", u"Skrib\\Items\\LoadingItemBG.gft"},
    {26, u"ThumbnailNormalFrame", u"Skrib\\Items\\ThumbnailNormalFrame.gft"},
    {27, u"ThumbnailMouseOverFrame", u"Skrib\\Items\\ThumbnailMouseOverFrame.gft"},
    {28, u"RelativeMsgBG", u"Skrib\\Items\\RelativeMsgBG.gft"},
    {29, u"AddIdolBG", u"Skrib\\Items\\AddIdolBG.gft"},
    {30, u"AddIdolBGHot", u"Skrib\\Items\\AddIdolBGHot.gft"},
    {31, u"StarIcon", u"Skrib\\Items\\StarIcon.png"},
    {32, u"MemberIcon", u"Skrib\\Items\\MemberIcon.png"},
    {33, u"PraiseNormalIcon", u"Skrib\\Items\\PraiseNormalIcon.png"},
    {34, u"PraiseHoverIcon", u"Skrib\\Items\\PraiseHoverIcon.png"},
    {38, u"Reboard_Normal", u"Skrib\\Items\\Reboard_Normal.png"},
    {39, u"Reboard_Hot", u"Skrib\\Items\\Reboard_Hot.png"},
    {40, u"Comment_Gray", u"Skrib\\Items\\Comment_Gray.png"},
    {41, u"Comment_Normal", u"Skrib\\Items\\Comment_Normal.png"},
    {42, u"Comment_Hot", u"Skrib\\Items\\Comment_Hot.png"},
    {35, u"HavePraiseNormalIcon", u"Skrib\\Items\\HavePraiseNormalIcon.png"},
    {36, u"HavePraiseHoverIcon", u"Skrib\\Items\\HavePraiseHoverIcon.png"},
    {37, u"PraiseDisabledIcon", u"Skrib\\Items\\PraiseDisabledIcon.png"},
    {43, u"OptionIconOld", u"Skrib\\Items\\OptionIconOld.png"},
    {44, u"OptionIconHotOld", u"Skrib\\Items\\OptionIconHotOld.png"},
    {45, u"OptionIconPressedOld", u"Skrib\\Items\\OptionIconPressedOld.png"},
    {46, u"ThumbnailMultiBorderNormal", u"Skrib\\Items\\ThumbnailMultiBorderNormal.gft"},
    {47, u"ThumbnailMultiBorederHover", u"Skrib\\Items\\ThumbnailMultiBorederHover.gft"},
};

struct NameRow {
  DWORD id;
  const char16_t* name;
};
constexpr NameRow kFonts[] = {{0, u"Normal"}, {1, u"Underline"}, {2, u"Bold"}};
// Ids 3 and 10 name the same layout entry. As the cache goes by id, each of them gets a loaded
// object of its own.
constexpr NameRow kTextFormats[] = {
    {0, u"ReplyString"},         {1, u"Reboard_Normal_Font"}, {2, u"Reboard_Hot_Font"}, {3, u"Comment_Gray"},
    {4, u"Comment_Normal_Font"}, {5, u"Comment_Hot_Font"},    {6, u"AddIdol_Normal"},   {7, u"AddIdol_Hot"},
    {8, u"MyIdolString"},        {9, u"Praise_Gray"},         {10, u"Comment_Gray"},
};

template <class Row>
const Row* FindRow(const Row* begin, const Row* end, DWORD id) {
  // Searched by id, because a row's place is not its id: in kImages the rows 38 to 42 stand before
  // 35. Indexing the table would return wrong rows.
  const Row* row = std::find_if(begin, end, [id](const Row& r) { return r.id == id; });
  return row == end ? nullptr : row;
}

template <class I>
HRESULT LoadShared(const char16_t* name, ComPtr<I>* out, const char16_t* layout = kShareLayout) {
  ILWElement* made = nullptr;
  std::u16string path = GetXtmlPathPrefix() + layout + name;
  HRESULT hr = CreateLWElementByXtml(path, &made, nullptr, GetPluginName(), 0);
  // Adopted before the result is tested, so an element handed out along with a failure is released
  // as well.
  ComPtr<ILWElement> element = ComPtr<ILWElement>::Adopt(made);
  if (FAILED(hr) || !element) return E_FAIL;
  // An entry of another kind than the caller asked for fails here, and `*out` stays unwritten.
  ComPtr<I> typed = element.template As<I>();
  if (!typed) return E_FAIL;
  *out = std::move(typed);
  return S_OK;
}

// `*out` is null after every failure past the pointer test. An id outside the table fails without
// trying to load anything.
template <class I, class Row, size_t N>
HRESULT GetCached(std::map<DWORD, ComPtr<I>>& cache, const Row (&table)[N], DWORD id, I** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (auto it = cache.find(id); it != cache.end()) return it->second.CopyTo(out);
  const Row* row = FindRow(std::begin(table), std::end(table), id);
  if (!row) return E_FAIL;
  ComPtr<I> made;
  if (FAILED(LoadShared<I>(row->name, &made))) return E_FAIL;
  cache[id] = made;
  return made.CopyTo(out);
}

}  // namespace

CShareResourceMgr& CShareResourceMgr::GetInstance() {
  static CShareResourceMgr made;
  // Queued again after each run of the dead queue, so that a host started anew
  // in the same process drops what its own run loaded too.
  if (!made.cleanup_queued_) {
    // Raised at the first call, so later ones do not queue a second clean-up.
    made.cleanup_queued_ = true;
    Util::Misc::AddToDeadQueue(
        [] {
          made.ClearCaches();
          CShortUrlTipMgr::GetInstance()->CancelTip();
          // Lowered last: a GetInstance call made while the caches are cleared or the tip is
          // cancelled still finds the flag up and queues nothing.
          made.cleanup_queued_ = false;
        },
        kCleanupPriority);
  }
  return made;
}

CShareResourceMgr::CShareResourceMgr() : now_(static_cast<DWORD>(GetRegulatedTime())) {}

HRESULT CShareResourceMgr::GetImage(DWORD id, ILWImage** out) { return GetCached(images_, kImages, id, out); }
HRESULT CShareResourceMgr::GetFont(DWORD id, ILWFont** out) { return GetCached(fonts_, kFonts, id, out); }
HRESULT CShareResourceMgr::GetTextFormat(DWORD id, ILWTextFormat** out) {
  return GetCached(formats_, kTextFormats, id, out);
}

// Loads nothing. Id 1 gives the resource prefix followed by "Skrib\Items\Separator.png"; an
// unknown id gives an empty string, which the caller has to test for.
std::u16string CShareResourceMgr::GetImageRef(DWORD id) const {
  const ImageRow* row = FindRow(std::begin(kImages), std::end(kImages), id);
  return row ? GetResPathPrefix() + row->file : std::u16string();
}

// The path is taken as given, with no prefix added. Unlike the line sizes these pictures have no
// upper number and stay until ClearCaches.
HRESULT CShareResourceMgr::GetImageByPath(std::u16string_view path, ILWImage** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (auto it = path_images_.find(path); it != path_images_.end()) return it->second.CopyTo(out);
  auto image = Util::LW::Create<ILWImage>();
  if (!image || FAILED(image->LoadFromFile(path))) return E_FAIL;
  path_images_.emplace(std::u16string(path), image);
  return image.CopyTo(out);
}

// False covers a missing canvas, an unknown id, an image that does not load and a failed drawing
// alike.
bool CShareResourceMgr::DrawImage(DWORD id, ILWCanvas* canvas, const RECT& rect) {
  ComPtr<ILWImage> image;
  if (!canvas || FAILED(GetImage(id, image.Put()))) return false;
  return SUCCEEDED(image->Draw(canvas, rect, 255));
}

void CShareResourceMgr::DrawMusicPlayNormal(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"playnornal", canvas, rect);
}
void CShareResourceMgr::DrawMusicPlayOver(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"playover", canvas, rect);
}
void CShareResourceMgr::DrawMusicPlayDown(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"playdown", canvas, rect);
}
void CShareResourceMgr::DrawMusicPauseNormal(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"pausenornal", canvas, rect);
}
void CShareResourceMgr::DrawMusicPauseOver(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"pauseover", canvas, rect);
}
void CShareResourceMgr::DrawMusicPauseDown(ILWCanvas* canvas, const RECT& rect) {
  DrawMusicLook(u"pausedown", canvas, rect);
}

// A look that does not load is asked for again at the next draw.
void CShareResourceMgr::DrawMusicLook(const char16_t* name, ILWCanvas* canvas, const RECT& rect) {
  if (!canvas) return;
  // The name is both the cache key and the entry asked for in the music layout, so the strings
  // passed by the callers must match that layout letter for letter.
  auto it = music_looks_.find(std::u16string_view(name));
  if (it == music_looks_.end()) {
    ComPtr<ILWImage> look;
    if (FAILED(LoadShared<ILWImage>(name, &look, kMusicLayout))) return;
    it = music_looks_.emplace(name, look).first;
  }
  it->second->Draw(canvas, rect, 255);
}

SIZE CShareResourceMgr::MeasureLine(std::u16string_view font, DWORD flags, std::u16string_view text) {
  SIZE size{};
  std::u16string key;
  // The key is the font, a zero character, the low and the high half of `flags`, and the text; the
  // 3 counts the units between font and text. Flags of 0x00010020 give 0x0020 and then 0x0001. A
  // part left out of the key would let one text return the size of another.
  key.reserve(font.size() + 3 + text.size());
  key.append(font).push_back(u'\0');
  key.push_back(static_cast<char16_t>(flags & 0xFFFF));
  key.push_back(static_cast<char16_t>(flags >> 16));
  key.append(text);
  if (auto known = line_sizes_.find(key); known != line_sizes_.end()) return known->second;
  auto it = line_formats_.find(font);
  if (it == line_formats_.end()) {
    auto format = Util::LW::Create<ILWTextFormat>();
    // A font that does not load gives a size of 0 by 0, and nothing is kept, so it is tried again
    // next time.
    if (!format || FAILED(format->LoadFont(font))) return size;
    it = line_formats_.emplace(std::u16string(font), format).first;
  }
  // The format object is shared by all texts in this font, so flags and text must be set before
  // each measuring; otherwise those of the earlier call would be measured.
  it->second->SetFlags(flags);
  it->second->SetText(text);
  if (FAILED(it->second->Measure(lw::kNoLimit, lw::kNoLimit, &size))) return size;
  // Emptied before the new size goes in, so that the new one stays. With 1024 sizes kept, the next
  // new text drops them all and the map then holds 1.
  if (line_sizes_.size() >= kMeasuredLinesKept) line_sizes_.clear();
  // `key` is moved from here and must not be read afterwards.
  line_sizes_.emplace(std::move(key), size);
  return size;
}

// Measured from a title module that was given no message. A height of 0 stands for not yet known,
// so a module that cannot be made or measured leaves it at 0 and the next call tries again.
DWORD CShareResourceMgr::GetTitleLineHeight() {
  if (title_line_height_ == 0) {
    ComPtr<IMsgItemModule> title = MakeRowModule(kModTitle);
    SIZE size{};
    if (title && SUCCEEDED(title->CalcSize(kTitleMeasureWidth, kTitleMeasureHeight, &size)) && size.cy > 0)
      title_line_height_ = static_cast<DWORD>(size.cy);
  }
  return title_line_height_;
}

void CShareResourceMgr::RefreshNowTime() { now_ = static_cast<DWORD>(GetRegulatedTime()); }

// Returns the kept reading, which stands still until RefreshNowTime is called. A value of 0 counts
// as not read yet.
DWORD CShareResourceMgr::GetNowTime() {
  if (now_ == 0) RefreshNowTime();
  return now_;
}

// A null is refused and the earlier record stays. A row sets its record here before it opens a
// page or a menu.
HRESULT CShareResourceMgr::SetCurrentMsgRecord(IMVData* record) {
  if (!record) return E_INVALIDARG;
  current_ = record;
  return S_OK;
}

// Gives up only the manager's own references, so an object that a caller still holds lives on. The
// clock reading and the current record are left as they are.
void CShareResourceMgr::ClearCaches() {
  fonts_.clear();
  images_.clear();
  formats_.clear();
  music_looks_.clear();
  path_images_.clear();
  line_formats_.clear();
  line_sizes_.clear();
  title_line_height_ = 0;
}
