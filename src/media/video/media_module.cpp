/*
 * Puts the pictures, videos and music lines of one message into its row and keeps them placed
 * under the text. Init reads the message record and makes or refills the controls, Layout works
 * out rectangles into rect_ and the *_at_ fields, and Paint moves the controls there, so the three
 * have to run in that order. Depending on the row's flags the media appear as one large picture
 * with paging plus one video, or as a run of small icons. Control events come back through events_
 * and lead to paging, previews, opening a picture or playing a video; finished downloads arrive
 * through a separate sink.
 */
#include "media/api/media_module.h"

#include <algorithm>
#include <set>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/singleton.h"
#include "media/api/icon_ctrls.h"
#include "media/api/image_helper.h"
#include "media/api/image_logic_helper.h"
#include "media/api/music_mgr.h"
#include "media/api/thumbnail_ctrl.h"
#include "media/api/video_thumbnail_ctrl.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/services/video_player.h"
#include "ui/items/api/msg_item_data.h"
#include "ui/items/api/msg_item_module_impl.h"

namespace {

inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusics{u"arrMusicUrl"};
constexpr char16_t kMusicName[] = u"MediaMusic";
// Each music line gets this height; the height the control measures for itself is not used.
constexpr LONG kMusicLineHeight = 20;
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
inline constexpr Key<DWORD> kPicWidth{u"dwImgWidth"};
inline constexpr Key<DWORD> kPicHeight{u"dwImgHigh"};
// The controls' names in the row, for tools and tests.
constexpr char16_t kPictureName[] = u"MediaPicture";
constexpr char16_t kVideoName[] = u"MediaVideo";
constexpr char16_t kPictureIconName[] = u"MediaPictureIcon";
constexpr char16_t kVideoIconName[] = u"MediaVideoIcon";
constexpr char16_t kPlayReport[] = u"2B41EE45-2A46-47E5-BF2B-F265270EFD54";
// Icons of one line stand this far apart.
constexpr LONG kIconGap = 2;
inline constexpr Key<std::u16string> kMiniPicUrl{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
// A message shown to all, or one still under review; the others were deleted or removed.
constexpr BYTE kStatusShown = 0, kStatusReview = 2;
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};

// Gives null for a null array and when GetAt leaves nothing in `record`, so callers test the
// result instead of the index.
ComPtr<IMVData> RecordAt(IMVArray* array, DWORD index) {
  ComPtr<IMVData> record;
  if (array) array->GetAt(index, &record);
  return record;
}

// Creates a control, initialises it with the row and adds it to the row only if OnCreate left it
// without a parent, so it is not added twice. Any failure up to OnCreate gives null. The control
// comes back hidden, and the caller has to show it once it is filled.
template <class I>
ComPtr<I> MakeChild(REFCLSID clsid, ILWFrame* row, const char16_t* name) {
  ComPtr<I> control;
  if (!row || FAILED(Util::LW::CreateObject(clsid, I::kIid, control.PutVoid())) || !control ||
      FAILED(control->OnCreate(row, nullptr))) {
    return {};
  }
  ComPtr<ILWFrame> parent;
  control->GetParent(parent.Put());
  if (!parent) row->AddChild(control.get());
  control->SetHidden(TRUE);
  control->SetName(name);
  return control;
}

// A null frame and a failing GetHidden both count as not shown.
bool Shown(ILWFrame* frame) {
  BOOL hidden = TRUE;
  return frame && SUCCEEDED(frame->GetHidden(&hidden)) && !hidden;
}

SIZE Measure(ILWFrame* frame, LONG width) {
  SIZE size{};
  if (ComPtr<ILWCalcSize> calc = QueryAs<ILWCalcSize>(frame)) calc->CalcSize(width, -1, &size);
  return size;
}

RECT At(LONG left, LONG top, SIZE size) { return RECT{left, top, left + size.cx, top + size.cy}; }

// Moves a control only when it is elsewhere: a move lays the row out again.
void Place(ILWFrame* frame, const RECT& at) {
  RECT now{};
  // If GetWindowPos fails the present place is unknown, so the control is moved anyway.
  if (!frame || (SUCCEEDED(frame->GetWindowPos(&now)) && now.left == at.left && now.top == at.top &&
                 now.right == at.right && now.bottom == at.bottom)) {
    return;
  }
  frame->SetWindowPos(at.left, at.top, at.right, at.bottom);
}

// Passes image download events on to a member function of its owner through OwnerLink, so the
// module need not implement ISkribImageLogicEvt itself. The handler has to be set before the sink
// is subscribed; the module does so in its constructor.
template <class Owner>
class ImageLogicSink final : public com::Object<ISkribImageLogicEvt>, public detail::OwnerLink<Owner> {
 public:
  using Handler = HRESULT (Owner::*)(BYTE, BSTR, BYTE, BSTR);
  explicit ImageLogicSink(Owner* owner) : detail::OwnerLink<Owner>(owner) {}
  void SetHandler(Handler handler) { handler_ = handler; }
  HRESULT OnImageDownloadComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    return this->Forward(handler_, result, url, size, path);
  }

 private:
  Handler handler_ = nullptr;
};

}  // namespace

class CMediaModuleBase final : public CMsgItemModuleImpl {
 public:
  CMediaModuleBase() { image_sink_->SetHandler(&CMediaModuleBase::OnImageDownloadComplete); }
  ~CMediaModuleBase() override {
    // Listening ends first, so no download event reaches a module whose icons are being destroyed.
    // The spare icons need destroying as well: they are hidden but were created under the row like
    // the others.
    image_listen_.End();
    if (thumb_) thumb_->Destroy();
    if (video_) video_->Destroy();
    for (auto& icon : icons_) icon->Destroy();
    for (auto& icon : spare_icons_) icon->Destroy();
    for (auto& icon : video_icons_) icon->Destroy();
    for (auto& icon : spare_video_icons_) icon->Destroy();
    DropMusic();
  }

  DWORD GetModuleId() override { return origin() ? kModOriginMedia : kModMedia; }
  // TRUE only while the row holds nothing that a fresh Init would lose: the first picture is
  // showing, no icon waits for a download, and there are no music lines with a play state.
  BOOL CanRebuild() override { return index_ == 0 && pending_.empty() && music_.empty() ? TRUE : FALSE; }

  // Hiding is passed on to the controls, showing is not: with `visible` TRUE nothing is unhidden
  // here, and the Init path shows what the message has.
  HRESULT SetVisible(BOOL visible) override {
    CMsgItemModuleImpl::SetVisible(visible);
    if (!visible) {
      if (thumb_) thumb_->SetHidden(TRUE);
      if (video_) video_->SetHidden(TRUE);
      for (auto& icon : icons_) icon->SetHidden(TRUE);
      for (auto& icon : video_icons_) icon->SetHidden(TRUE);
      for (auto& line : music_) line->SetHidden(TRUE);
    }
    return S_OK;
  }

  // A row that gives its message back drops the pictures and the video with it.
  HRESULT Update(DWORD mask) override {
    if (!(mask & kUpdateDetach)) return E_NOTIMPL;
    // Events go first, so hiding and destroying the controls cannot call back into a module that
    // is half taken down.
    events_.DisconnectAll();
    for (const ComPtr<ILWControl>& child : {ComPtr<ILWControl>(thumb_.get()), ComPtr<ILWControl>(video_.get())}) {
      if (!child) continue;
      child->SetHidden(TRUE);
      child->Destroy();
    }
    thumb_.Reset();
    video_.Reset();
    RecycleIcons();
    DropMusic();
    rect_ = RECT{};
    // Until the next layout the stored rectangles describe the old message, and Paint must leave
    // the controls alone.
    laid_out_ = false;
    return S_OK;
  }

  HRESULT Init(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    // A deleted message keeps no pictures, video or music: only its note shows.
    const BYTE status = record->Value(kStatus);
    if (status != kStatusShown && status != kStatusReview) return S_OK;
    edge_ = (flags_ & EDataFlag_Style4000) ? kThumbnailWideEdge : kThumbnailEdge;
    pictures_ = record->Value(kPictures);
    count_ = pictures_ ? pictures_->GetCount() : 0;
    index_ = 0;
    sender_ = record->Value(kSenderUin);
    // Two ids are kept: msg_id_ comes from the record, viewer_msg_id_ from the row's own item
    // data, and the thumbnail is given both. msg_id_ has to be set before InitMusic, which passes
    // it to the music manager.
    msg_id_ = record->Value(kTweetId);
    viewer_msg_id_ = GetItemMsgId();
    compact_ = (flags_ & EDataFlag_Style2000) != 0;
    laid_out_ = false;
    InitMusic(record);
    if (compact_) return InitIcons(record);
    if (count_ > 0) {
      if (!thumb_) {
        thumb_ = MakeChild<ISKThumbnailCtrl>(CLSID_SKThumbnailCtrl, ItemFrame(), kPictureName);
        if (thumb_) {
          events_.Connect(thumb_.get(), kThumbnailPrev, &CMediaModuleBase::OnPrevPicture);
          events_.Connect(thumb_.get(), kThumbnailNext, &CMediaModuleBase::OnNextPicture);
        }
      }
      if (thumb_) {
        thumb_->SetImageCount(static_cast<int>(count_));
        thumb_->EnableLeftButton(FALSE);
        // With 3 pictures the right button starts on; it goes off at index 2, where index_ + 1
        // equals count_. With one picture both buttons stay off.
        thumb_->EnableRightButton(count_ > 1);
        ShowPicture();
      }
    } else if (thumb_) {
      thumb_->SetHidden(TRUE);
    }
    // The large form shows the first video alone; the compact form goes through the whole array.
    ComPtr<IMVData> video = RecordAt(record->Value(kVideos).get(), 0);
    if (video) {
      if (!video_) video_ = MakeChild<ISKVideoThumbnailCtrl>(CLSID_SKVideoThumbnailCtrl, ItemFrame(), kVideoName);
      if (video_) {
        video_->SetTitle(CMVBSTR(video->Value(kTitle)));
        video_->SetMiniPicUrl(CMVBSTR(video->Value(kMiniPicUrl)));
        video_->SetPlayerUrl(CMVBSTR(video->Value(kPlayerUrl)));
        video_->SetRealUrl(CMVBSTR(video->Value(kRealUrl)));
        video_->SetMsgId(msg_id_);
        video_->SetSenderUin(sender_);
        video_->LoadThumbnail();
        video_->SetHidden(FALSE);
      }
    } else if (video_) {
      video_->SetHidden(TRUE);
    }
    return S_OK;
  }

  // Places the block under the text it follows and pushes the row's bottom down.
  HRESULT Layout(RECT* io) override {
    if (!io) return E_INVALIDARG;
    if (!visible()) {
      rect_ = RECT{};
      return S_OK;
    }
    // The anchor is the rectangle the block goes under: the text, or the title when there is no
    // text.
    RECT anchor = ModuleRect(origin() ? kModOriginText : kModText);
    if (Empty(anchor)) anchor = ModuleRect(origin() ? kModOriginTitle : kModTitle);
    // Alone in its owner the block starts at the top of what it is given.
    if (anchor.right <= anchor.left) anchor = RECT{io->left, io->top, io->right, io->top};
    if (compact_) {
      LayoutIcons(anchor);
    } else {
      LayoutMedia(anchor);
    }
    // Music comes after the icons or media because it starts from the rect_.bottom they have just
    // set and then extends rect_.
    LayoutMusic(anchor);
    // The row can only grow here: with io->bottom at 100, a block ending at 180 makes it 180, and
    // one ending at 90 leaves it alone.
    if (!Empty(rect_) && rect_.bottom > io->bottom) io->bottom = rect_.bottom;
    return S_OK;
  }

  // The controls go where the layout put them; moving them during the layout would start it again. A row
  // painted before its first layout (rows added to a page that is not shown) leaves them alone: the
  // layout measures them, so an unset place would shrink them to nothing for good.
  HRESULT Paint(DWORD, DWORD, ILWCanvas*) override {
    if (!laid_out_) return S_OK;
    if (thumb_ && visible()) Place(thumb_.get(), picture_at_);
    if (video_ && visible()) Place(video_.get(), video_at_);
    if (visible()) {
      // Places are matched to controls by index, with video icons after picture icons: with 3
      // pictures the first video icon takes icon_at_[3]. The bounds checks cover lists of
      // different length.
      for (size_t i = 0; i < icons_.size() && i < icon_at_.size(); ++i) Place(icons_[i].get(), icon_at_[i]);
      for (size_t i = 0; i < video_icons_.size() && icons_.size() + i < icon_at_.size(); ++i)
        Place(video_icons_[i].get(), icon_at_[icons_.size() + i]);
      for (size_t i = 0; i < music_.size() && i < music_at_.size(); ++i) Place(music_[i].get(), music_at_[i]);
    }
    return S_OK;
  }

  /// The icons' placement below `anchor`: pictures, then videos, in lines from the
  /// left edge; a video icon stands a pixel lower and is a pixel taller.
  void LayoutIcons(RECT anchor) {
    // Each line of icons adds its height and one gap. In a row 100 wide starting at 0, three
    // pictures of 40 by 30 go to 0 and 42; the third would run from 84 to 124, so it wraps, and
    // the block is 60 plus two gaps high.
    const LONG width = anchor.right - anchor.left;
    icon_at_.clear();
    LONG x = anchor.left, top = anchor.bottom + kMediaGap, line = 0, height = 0;
    auto place = [&](ILWFrame* icon, bool video) {
      SIZE s = Measure(icon, width);
      // An icon cut to the row's width fits when it starts a line, so wrapping leaves no empty
      // lines.
      if (s.cx > width) s.cx = width;
      if (x > anchor.left && x + s.cx > anchor.right) {
        top += line + kMediaGap;
        height += line + kMediaGap;
        x = anchor.left;
        line = 0;
      }
      // For a video icon 30 high this gives a top one pixel down and a height of 31. `line` counts
      // the shifted pixel too and becomes 32, so the next line clears the icon.
      const LONG y = video ? top + 1 : top;
      const LONG h = video ? s.cy + 1 : s.cy;
      icon_at_.push_back(RECT{x, y, x + s.cx, y + h});
      line = std::max(line, (video ? 1 : 0) + h);
      x += s.cx + kIconGap;
    };
    for (auto& icon : icons_) place(icon.get(), false);
    for (auto& icon : video_icons_) place(icon.get(), true);
    // The last line has not been added by a wrap, so it is added here. Without icons `line` is 0,
    // the height stays 0 and rect_ becomes empty.
    if (line) height += line + kMediaGap;
    rect_ = height ? RECT{anchor.left, anchor.bottom, anchor.right, anchor.bottom + height} : RECT{};
    laid_out_ = true;
  }

  /// The block's placement below `anchor`; for the row's layout and for tests.
  void LayoutMedia(RECT anchor) {
    const LONG width = anchor.right - anchor.left;
    RECT c = anchor;
    LONG height = 0;
    // Visibility decides, not existence: a control kept from an earlier message but hidden by Init
    // takes no room. Init therefore has to run first.
    const bool picture = thumb_ && Shown(thumb_.get());
    const bool video = video_ && Shown(video_.get());
    if (picture && video) {
      const SIZE p = Measure(thumb_.get(), width), v = Measure(video_.get(), width);
      // Side by side needs a pixel between them and one to spare: a picture 120 wide and a video
      // 160 wide fit in 282, but at 281 they are stacked.
      if (width > p.cx + v.cx + 1) {
        const LONG line = std::max(p.cy, v.cy);
        height = line + kMediaGap;
        c.top = c.bottom + kMediaGap;
        c.bottom = c.top + line;
        // Both stand on the line's bottom edge: with heights of 90 and 120 the picture starts 30
        // below the video's top.
        picture_at_ = At(c.left, c.bottom - p.cy, p);
        video_at_ = At(c.left + p.cx + 1, c.bottom - v.cy, v);
      } else {
        c.top = c.bottom + kMediaGap;
        c.bottom = c.top + p.cy;
        picture_at_ = At(c.left, c.top, p);
        height = p.cy + kMediaGap;
        c.top = c.bottom + kMediaGap;
        c.bottom = c.top + v.cy;
        video_at_ = At(c.left, c.top, v);
        height += v.cy + kMediaGap;
      }
    } else if (picture || video) {
      ILWFrame* only = picture ? static_cast<ILWFrame*>(thumb_.get()) : static_cast<ILWFrame*>(video_.get());
      const SIZE s = Measure(only, width);
      (picture ? picture_at_ : video_at_) = At(c.left, c.bottom + kMediaGap, s);
      height = s.cy + kMediaGap;
    }
    rect_ = height ? RECT{anchor.left, anchor.bottom, anchor.right, anchor.bottom + height} : RECT{};
    laid_out_ = true;
  }

 private:
  // A music line for each piece of the message, made by the music manager, which keeps it told of the play state.
  void InitMusic(IMVData* record) {
    DropMusic();
    ComPtr<IMVArray> musics = record->Value(kMusics);
    auto manager = musics && musics->GetCount() ? Util::Core::GetService<ISkribMusicMgr>() : nullptr;
    for (DWORD i = 0; manager && i < musics->GetCount(); ++i) {
      ComPtr<IMVData> music = RecordAt(musics.get(), i);
      ComPtr<ILWControl> line;
      // A piece that fails is skipped, so music_ can be shorter than the array and its indexes are
      // not those of the record.
      if (!music || FAILED(manager->CreateMusicItem(msg_id_, music.get(), ItemFrame(), line.Put())) || !line) {
        continue;
      }
      ComPtr<ILWFrame> parent;
      line->GetParent(parent.Put());
      if (!parent && ItemFrame()) ItemFrame()->AddChild(line.get());
      line->SetName(kMusicName);
      line->SetHidden(FALSE);
      music_.push_back(line);
    }
  }

  void DropMusic() {
    for (auto& line : music_) line->Destroy();
    music_.clear();
    music_at_.clear();
  }

  /// The music lines go under the pictures and videos, one a line, as wide as they want within the row: each one
  /// the gap under what comes before it; the block ends with the last line.
  void LayoutMusic(RECT anchor) {
    music_at_.clear();
    if (music_.empty()) return;
    const LONG width = anchor.right - anchor.left;
    // With rect_ ending at 100 and two lines, the first takes 100 + gap to 120 + gap, the second
    // follows after another gap, and the block ends at 140 plus two gaps. When no picture or video
    // takes room, counting starts at the anchor's bottom.
    LONG top = Empty(rect_) ? anchor.bottom : rect_.bottom;
    const LONG start = top;
    for (auto& line : music_) {
      SIZE s = Measure(line.get(), width);
      s.cx = std::min(s.cx, width);
      top += kMediaGap;
      music_at_.push_back(RECT{anchor.left, top, anchor.left + s.cx, top + kMusicLineHeight});
      top += kMusicLineHeight;
    }
    // Keeps the top of the media block if there is one, so the rectangle covers media and music
    // together.
    rect_ = RECT{anchor.left, Empty(rect_) ? start : rect_.top, anchor.right, top};
    laid_out_ = true;
  }

  UINT64 GetItemMsgId() const {
    UINT64 id = 0;
    if (ComPtr<ISkribMsgItemData> data = ItemData()) data->GetMsgId(&id);
    return id;
  }

  // Fills the compact form from the pictures that have an address and the videos that have a
  // record. Old icons are recycled before new ones are taken, so a row that goes on to another
  // message draws on its own spares first.
  HRESULT InitIcons(IMVData* record) {
    RecycleIcons();
    if (thumb_) thumb_->SetHidden(TRUE);
    if (video_) video_->SetHidden(TRUE);
    for (DWORD i = 0; i < count_; ++i) {
      ComPtr<IMVData> picture = RecordAt(pictures_.get(), i);
      const std::u16string url = picture ? picture->Value(kPicUrl) : std::u16string();
      // Skipped pictures make icons_ shorter than the array; the event handlers therefore find an
      // icon by its address, not by position.
      if (url.empty()) continue;
      ComPtr<ISkribImageIconCtrl> icon = TakeIcon(&spare_icons_, CLSID_SkribImageIconCtrl, kPictureIconName, false);
      if (!icon) continue;
      icon->SetImageUrl(CMVBSTR(url));
      icon->SetHidden(FALSE);
      icons_.push_back(icon);
    }
    ComPtr<IMVArray> videos = record->Value(kVideos);
    for (DWORD i = 0; videos && i < videos->GetCount(); ++i) {
      ComPtr<IMVData> video = RecordAt(videos.get(), i);
      if (!video) continue;
      ComPtr<ISkribVideoIconCtrl> icon = TakeIcon(&spare_video_icons_, CLSID_SkribVideoIconCtrl, kVideoIconName, true);
      if (!icon) continue;
      icon->SetMiniPicUrl(CMVBSTR(video->Value(kMiniPicUrl)));
      icon->SetPlayUrl(CMVBSTR(video->Value(kPlayerUrl)));
      icon->SetRealUrl(CMVBSTR(video->Value(kRealUrl)));
      icon->SetTitle(CMVBSTR(video->Value(kTitle)));
      icon->SetHidden(FALSE);
      video_icons_.push_back(icon);
      // The player is told of the video's addresses in advance, because the hover handler later
      // names the video by its small picture's address alone.
      if (ComPtr<ISkribVideoPlayer> player = Util::Core::GetSingleton<ISkribVideoPlayer>()) {
        player->RegisterVideo(CMVBSTR(video->Value(kMiniPicUrl)), CMVBSTR(video->Value(kTitle)),
                              CMVBSTR(video->Value(kPlayerUrl)), CMVBSTR(video->Value(kRealUrl)));
      }
    }
    return S_OK;
  }

  // A spare icon shown again, or a new one under the row with its events connected.
  template <class I>
  ComPtr<I> TakeIcon(std::vector<ComPtr<I>>* spares, REFCLSID clsid, const char16_t* name, bool video) {
    if (!spares->empty()) {
      ComPtr<I> icon = spares->back();
      spares->pop_back();
      return icon;
    }
    ComPtr<I> icon = MakeChild<I>(clsid, ItemFrame(), name);
    if (!icon) return icon;
    if (video) {
      events_.Connect(icon.get(), kIconEnter, &CMediaModuleBase::OnVideoIconEnter);
      events_.Connect(icon.get(), kIconLeave, &CMediaModuleBase::OnVideoIconLeave);
      events_.Connect(icon.get(), kIconClick, &CMediaModuleBase::OnVideoIconClick);
    } else {
      events_.Connect(icon.get(), kIconEnter, &CMediaModuleBase::OnPictureIconEnter);
      events_.Connect(icon.get(), kIconLeave, &CMediaModuleBase::OnPictureIconLeave);
      events_.Connect(icon.get(), kIconClick, &CMediaModuleBase::OnPictureIconClick);
    }
    return icon;
  }

  // The icons go back to the spares, hidden; the downloads they waited for are forgotten.
  void RecycleIcons() {
    // pending_ is emptied together with the listening, keeping the rule that the sink is
    // subscribed just while some address is waited for.
    if (!pending_.empty()) {
      pending_.clear();
      image_listen_.End();
    }
    for (auto& icon : icons_) {
      icon->SetHidden(TRUE);
      spare_icons_.push_back(icon);
    }
    icons_.clear();
    for (auto& icon : video_icons_) {
      icon->SetHidden(TRUE);
      spare_video_icons_.push_back(icon);
    }
    video_icons_.clear();
    icon_at_.clear();
  }

  // Looks an icon up by the address it shows. When two pictures share an address the first icon
  // stands for both, in hovering as well as in loading.
  ComPtr<ISkribImageIconCtrl> FindPictureIcon(const std::u16string& url) const {
    if (url.empty()) return {};
    for (const auto& icon : icons_) {
      CMVBSTR shown;
      if (SUCCEEDED(icon->GetImageUrl(&shown)) && shown.Str() == url) return icon;
    }
    return {};
  }

  void OnPictureIconEnter(IMVData* record) {
    const std::u16string url = record ? record->Value(kIconImageUrl) : std::u16string();
    ComPtr<ISkribImageIconCtrl> icon = FindPictureIcon(url);
    if (!icon) return;
    CSkribImageLogicHelper* helper = CSkribImageLogicHelper::GetInstance();
    // The helper takes an id as two halves, low part first: 0x0000000500000007 goes in as 7 and 5.
    // The anchor is set before ShowImage, so the preview has its icon to stand by.
    const UINT64 item = GetItemMsgId();
    helper->SetPreviewAnchor(static_cast<DWORD>(item), static_cast<DWORD>(item >> 32), icon.get());
    helper->ShowImage(static_cast<DWORD>(viewer_msg_id_), static_cast<DWORD>(viewer_msg_id_ >> 32), url.c_str(),
                      SkribImage::DOWNLOAD_SIZE_240, nullptr);
  }
  void OnPictureIconLeave(IMVData*) { CSkribImageLogicHelper::GetInstance()->CheckHoverState(); }

  // A cached large picture opens at once; else the icon waits for its download, and
  // the user clicks again once it is there.
  void OnPictureIconClick(IMVData* record) {
    const std::u16string url = record ? record->Value(kIconImageUrl) : std::u16string();
    CMVStringW path;
    const HRESULT hr = CSkribImageLogicHelper::GetInstance()->GetThumbnailPath(
        url.c_str(), SkribImage::DOWNLOAD_SIZE_2000, SkribImageHelper::EThumbnailDefault, path, nullptr);
    // S_OK means the path points at a stored file. S_FALSE is taken as a picture still to come,
    // and any other result ends the click without a sign of loading.
    if (hr == S_OK) {
      OpenLocalImageFile(path);
      return;
    }
    if (hr != S_FALSE) return;
    ComPtr<ISkribImageIconCtrl> icon = FindPictureIcon(url);
    if (!icon) return;
    icon->ShowLoading(TRUE);
    // The subscription is made for the first waiting address; later ones share it, and clicking
    // the same icon again adds no second entry to the set.
    if (pending_.empty()) image_listen_ = Subscription(ISkribImageLogicEvt::kIid, image_sink_.get());
    pending_.insert(url);
  }

  // The event is not tied to this row: it is dropped unless one of the icons shows that address
  // and the size is the large one. The result byte is not looked at, so the loading sign goes away
  // however the download ended.
  HRESULT OnImageDownloadComplete(BYTE, BSTR url, BYTE size, BSTR) {
    SKLOG(3, u"Skrib|Image", u"the message row heard that a picture it waited for came");
    const std::u16string text = CMVBSTR(url).Str();
    ComPtr<ISkribImageIconCtrl> icon = FindPictureIcon(text);
    if (!icon || size != SkribImage::DOWNLOAD_SIZE_2000) return S_OK;
    icon->ShowLoading(FALSE);
    pending_.erase(text);
    if (pending_.empty()) image_listen_.End();
    return S_OK;
  }

  void OnVideoIconEnter(IMVData* record) {
    const std::u16string mini = record ? record->Value(kIconVideoMiniPicUrl) : std::u16string();
    ComPtr<ISkribVideoIconCtrl> icon;
    for (const auto& candidate : video_icons_) {
      CMVBSTR shown;
      if (!mini.empty() && SUCCEEDED(candidate->GetMiniPicUrl(&shown)) && shown.Str() == mini) {
        icon = candidate;
        break;
      }
    }
    ComPtr<ISkribVideoPlayer> player = Util::Core::GetSingleton<ISkribVideoPlayer>();
    if (!icon || !player) return;
    player->SetVideoPreviewAnchor(GetItemMsgId(), icon.get());
    player->ShowVideoPreview(CMVBSTR(mini));
  }
  void OnVideoIconLeave(IMVData*) {
    if (ComPtr<ISkribVideoPlayer> player = Util::Core::GetSingleton<ISkribVideoPlayer>())
      player->CheckVideoPreviewHover();
  }

  void OnVideoIconClick(IMVData* record) {
    if (!record) return;
    CMVBSTR title(record->Value(kIconVideoTitle)), player(record->Value(kIconVideoPlayUrl)),
        real(record->Value(kIconVideoRealUrl));
    // Without a ready player the video's page is opened from the same player address. The report
    // below is sent in either case, even when there is no player service.
    if (ComPtr<ISkribVideoPlayer> videos = Util::Core::GetSingleton<ISkribVideoPlayer>()) {
      if (videos->IsPlayerReady()) {
        videos->PlayInPlayer(title, player, real);
      } else {
        videos->OpenVideoPage(player);
      }
    }
    FireReport(kPlayReport);
  }

  // Loads picture index_ into the large control. Address, ids and size are set before
  // ShowThumbnail, and the control is unhidden last. Init and both paging handlers come through
  // here, so whatever depends on the current picture belongs in it.
  void ShowPicture() {
    ComPtr<IMVData> picture = RecordAt(pictures_.get(), index_);
    if (!picture || !thumb_) return;
    thumb_->SetImageUrl(CMVBSTR(picture->Value(kPicUrl)));
    thumb_->SetMsgId(msg_id_);
    thumb_->SetViewerMsgId(viewer_msg_id_);
    thumb_->SetAuthorUin(sender_);
    thumb_->SetImageSize(picture->Value(kPicWidth), picture->Value(kPicHeight));
    thumb_->ShowThumbnail(edge_);
    // A picture that is not cached loses the stacked look there; the count brings it back.
    if (count_ > 1) thumb_->SetImageCount(static_cast<int>(count_));
    thumb_->SetHidden(FALSE);
  }

  void OnPrevPicture(IMVData*) {
    if (index_ == 0) return;
    --index_;
    if (index_ == 0) thumb_->EnableLeftButton(FALSE);
    thumb_->EnableRightButton(TRUE);
    ShowPicture();
    RepaintItem();
  }
  void OnNextPicture(IMVData*) {
    // Written as index_ + 1 because count_ is unsigned: with no pictures, count_ - 1 would wrap
    // round to a huge number and let the index run on.
    if (index_ + 1 >= count_) return;
    ++index_;
    if (index_ + 1 == count_) thumb_->EnableRightButton(FALSE);
    thumb_->EnableLeftButton(TRUE);
    ShowPicture();
    RepaintItem();
  }

  DWORD edge_ = kThumbnailEdge;
  ComPtr<IMVArray> pictures_;
  DWORD count_ = 0, index_ = 0;
  DWORD sender_ = 0;
  UINT64 msg_id_ = 0, viewer_msg_id_ = 0;
  ComPtr<ISKThumbnailCtrl> thumb_;
  ComPtr<ISKVideoThumbnailCtrl> video_;
  RECT picture_at_{}, video_at_{};
  bool compact_ = false;
  bool laid_out_ = false;  // the places above belong to the message shown
  std::vector<ComPtr<ISkribImageIconCtrl>> icons_, spare_icons_;
  std::vector<ComPtr<ISkribVideoIconCtrl>> video_icons_, spare_video_icons_;
  std::vector<RECT> icon_at_;
  std::vector<ComPtr<ILWControl>> music_;
  std::vector<RECT> music_at_;
  std::set<std::u16string> pending_;
  CCallbackSinkHolder<ImageLogicSink<CMediaModuleBase>> image_sink_{this};
  // Declared after image_sink_, so it is destroyed first and does not outlast the sink it was made
  // with.
  Subscription image_listen_;
  CControlEventSink<CMediaModuleBase> events_{this};
};

ComPtr<IMsgItemModule> MakeMediaModule() { return com::Make<CMediaModuleBase>(); }
