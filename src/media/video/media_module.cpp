#include "media/api/media_module.h"

#include <algorithm>

#include "media/api/thumbnail_ctrl.h"
#include "media/api/video_thumbnail_ctrl.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "ui/items/api/msg_item_data.h"
#include "ui/items/api/msg_item_module_impl.h"

namespace {

inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
inline constexpr Key<DWORD> kPicWidth{u"dwImgWidth"};
inline constexpr Key<DWORD> kPicHeight{u"dwImgHigh"};
// The controls' names in the row, for tools and tests.
constexpr char16_t kPictureName[] = u"MediaPicture";
constexpr char16_t kVideoName[] = u"MediaVideo";
inline constexpr Key<std::u16string> kMiniPicUrl{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};

ComPtr<IMVData> RecordAt(IMVArray* array, DWORD index) {
  ComPtr<IMVData> record;
  if (array) array->GetAt(index, &record);
  return record;
}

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
  if (!frame || (SUCCEEDED(frame->GetWindowPos(&now)) && now.left == at.left && now.top == at.top &&
                 now.right == at.right && now.bottom == at.bottom)) {
    return;
  }
  frame->SetWindowPos(at.left, at.top, at.right, at.bottom);
}

}  // namespace

class CMediaModuleBase final : public CMsgItemModuleImpl {
 public:
  ~CMediaModuleBase() override {
    if (thumb_) thumb_->Destroy();
    if (video_) video_->Destroy();
  }

  DWORD GetModuleId() override { return origin() ? kModOriginMedia : kModMedia; }

  HRESULT SetVisible(BOOL visible) override {
    CMsgItemModuleImpl::SetVisible(visible);
    if (!visible) {
      if (thumb_) thumb_->SetHidden(TRUE);
      if (video_) video_->SetHidden(TRUE);
    }
    return S_OK;
  }

  // A row that gives its message back drops the pictures and the video with it.
  HRESULT Update(DWORD mask) override {
    if (!(mask & kUpdateDetach)) return E_NOTIMPL;
    events_.DisconnectAll();
    for (ComPtr<ILWControl> child : {ComPtr<ILWControl>(thumb_.get()), ComPtr<ILWControl>(video_.get())}) {
      if (!child) continue;
      child->SetHidden(TRUE);
      child->Destroy();
    }
    thumb_.Reset();
    video_.Reset();
    rect_ = RECT{};
    return S_OK;
  }

  HRESULT Init(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    edge_ = (flags_ & EDataFlag_Style4000) ? kThumbnailWideEdge : kThumbnailEdge;
    pictures_ = record->Value(kPictures);
    count_ = pictures_ ? pictures_->GetCount() : 0;
    index_ = 0;
    sender_ = record->Value(kSenderUin);
    msg_id_ = record->Value(kTweetId);
    viewer_msg_id_ = GetItemMsgId();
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
        thumb_->EnableRightButton(count_ > 1);
        ShowPicture();
      }
    } else if (thumb_) {
      thumb_->SetHidden(TRUE);
    }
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
    RECT anchor = ModuleRect(origin() ? kModOriginText : kModText);
    if (Empty(anchor)) anchor = ModuleRect(origin() ? kModOriginTitle : kModTitle);
    // Alone in its owner the block starts at the top of what it is given.
    if (anchor.right <= anchor.left) anchor = RECT{io->left, io->top, io->right, io->top};
    LayoutMedia(anchor);
    if (!Empty(rect_) && rect_.bottom > io->bottom) io->bottom = rect_.bottom;
    return S_OK;
  }

  // The controls go where the layout put them; moving them during the layout would start it again.
  HRESULT Paint(DWORD, DWORD, ILWCanvas*) override {
    if (thumb_ && visible()) Place(thumb_.get(), picture_at_);
    if (video_ && visible()) Place(video_.get(), video_at_);
    return S_OK;
  }

  /// The block's placement below `anchor`; for the row's layout and for tests.
  void LayoutMedia(RECT anchor) {
    const LONG width = anchor.right - anchor.left;
    RECT c = anchor;
    LONG height = 0;
    const bool picture = thumb_ && Shown(thumb_.get());
    const bool video = video_ && Shown(video_.get());
    if (picture && video) {
      const SIZE p = Measure(thumb_.get(), width), v = Measure(video_.get(), width);
      if (width > p.cx + v.cx + 1) {
        const LONG line = std::max(p.cy, v.cy);
        height = line + kMediaGap;
        c.top = c.bottom + kMediaGap;
        c.bottom = c.top + line;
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
  }

 private:
  UINT64 GetItemMsgId() const {
    UINT64 id = 0;
    if (ComPtr<ISkribMsgItemData> data = ItemData()) data->GetMsgId(&id);
    return id;
  }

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
  CControlEventSink<CMediaModuleBase> events_{this};
};

ComPtr<IMsgItemModule> MakeMediaModule() { return com::Make<CMediaModuleBase>(); }
