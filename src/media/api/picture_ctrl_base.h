#pragma once
// The base of a message's picture controls (the row's thumbnail, the large picture):
// the picture and its downloading mark from the layout, the events of the control's
// own frame, the pointer over the picture, the picture menu with the large picture
// it may wait for, and the tip over the picture. UI thread.
//
//   class CSKPictureCtrl final : public CPictureCtrlBase<ISKPictureCtrl> {
//     void OnPictureClick() override { Raise(...); }
//     ...
//   };

#include "core/api/environment.h"
#include "media/api/picture_commands.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"

template <class Own>
class CPictureCtrlBase : public lw::CLWControlImpl<Own, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<Own, lw::FwdCalcSize>;

  HRESULT Destroy() override {
    downloads_.Stop();
    picture_.Reset();
    downloading_.Reset();
    return Base::Destroy();
  }

  /// The size the control was given, also before the layout that places it ran (a row built again inside the
  /// delivery of a layout's events measures its parts at once).
  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    if (!picture_) return E_FAIL;
    if (given_.cx >= 0) {
      *out = given_;
      return S_OK;
    }
    return this->GetSize(out);
  }

  // A click or right click on the control or a part of it, its own buttons aside.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event || !picture_) return Base::OnEvent(sender, event, handled, result);
    const bool own = IsSelf(sender);
    switch (event->id) {
      case FrameEvent::kPaint:
        if (own) OnOwnPaint();
        break;
      case FrameEvent::kMouseEnter:
        if (own) OnHover(true);
        break;
      case FrameEvent::kMouseLeave:
        if (own) OnHover(false);
        break;
      case FrameEvent::kClick:
        if (!sender || IsButton(sender)) break;
        OnPictureClick();
        if (handled) *handled = TRUE;
        return S_OK;
      case FrameEvent::kRightClick:
        if (!sender || IsButton(sender)) break;
        if (result) *result = 0;
        OnMenu();
        if (handled) *handled = TRUE;
        return S_OK;
      default:
        break;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 protected:
  virtual void OnOwnPaint() = 0;
  virtual void OnHover(bool on) = 0;
  virtual void OnPictureClick() = 0;
  /// The control's own buttons, whose clicks are theirs.
  virtual bool IsButton(ILWElement* sender) = 0;
  /// Whether the picture menu offers a report.
  virtual bool MenuWithReport() = 0;
  virtual void RunAction(PictureAction action, const CMVStringW& path) = 0;
  /// Sizes the control; CalcSize answers a `firm` size from now on, else the size the layout gives it.
  void GiveSize(LONG cx, LONG cy, bool firm) {
    given_ = firm ? SIZE{cx, cy} : SIZE{-1, -1};
    this->SetSize(cx, cy);
  }
  virtual void OnDownloadComplete(BYTE result, const std::u16string& url, BYTE size, const CMVStringW& path) = 0;
  /// The picture's address and its message, for the menu's commands.
  virtual void PictureOf(std::u16string* url, UINT64* msg_id) = 0;

  /// The picture and the downloading mark of the layout; false when one is missing.
  bool FindPictureParts() {
    ILWFrame* self = this->SelfFrame();
    lw::FindChildControl(self, u"imgThumbnail", &picture_);
    lw::FindChildAs(self, u"ThumbnailDownloadingCtrl", &downloading_);
    return picture_ && downloading_;
  }

  static bool Is(ILWElement* sender, IUnknown* part) {
    ComPtr<ILWElement> who = QueryAs<ILWElement>(sender);
    return who && part && who.get() == QueryAs<ILWElement>(part).get();
  }
  bool IsSelf(ILWElement* sender) { return Is(sender, this->Identity()); }

  void ShowDownloading(bool show) {
    if (downloading_) downloading_->SetHidden(!show);
  }
  /// Follows the downloads until StopListening; the control is held while it hears of one.
  void Listen() {
    downloads_.Start([this](BYTE result, const std::u16string& url, BYTE size, const CMVStringW& path) {
      ComPtr<Own> hold(this);
      OnDownloadComplete(result, url, size, path);
    });
  }
  void StopListening() { downloads_.Stop(); }

  /// The hand shows where a click opens the picture.
  void PointerOverPicture() {
    picture_->SetCursor(loaded_ && !action_pending_ && !IsSelfOffline() ? u"hand" : u"arrow");
  }

  // The picture menu is offered once there is a picture to act on.
  void OnMenu() {
    if (action_pending_ || !loaded_ || IsSelfOffline()) return;
    ComPtr<Own> hold(this);
    ShowPictureMenu(this->SelfFrame(), MenuWithReport(), [this](IMVData* record) { return OnMenuCommand(record); });
  }

  /// Points at the middle of the picture's top edge, or of its bottom edge with `below`.
  void ShowBubble(const CMVStringW& text, const char16_t* icon, DWORD ms, bool below) {
    BOOL hidden = FALSE;
    this->GetHidden(&hidden);
    if (hidden || !picture_) return;
    RECT r{};
    picture_->GetWindowPos(&r);
    const POINT at{(r.left + r.right) / 2, below ? r.bottom : r.top};
    BubbleTipMgr2::PopupBubbleTip(this->SelfFrame(), text, u"TOPLEFT", at, icon, ms);
  }

  ComPtr<ILWImageStatic> picture_;
  ComPtr<ILWFrame> downloading_;
  bool loaded_ = false;
  // The menu's command that waits for the large picture.
  PictureAction action_ = PictureAction::kNone;
  bool action_pending_ = false;
  SIZE given_{-1, -1};

 private:
  HRESULT OnMenuCommand(IMVData* record) {
    if (!record) return E_FAIL;
    std::u16string url;
    UINT64 msg_id = 0;
    PictureOf(&url, &msg_id);
    RunPictureMenuCommand(
        this->SelfFrame(), record, url, msg_id,
        [this](PictureAction action) {
          action_ = action;
          action_pending_ = true;
          ShowDownloading(true);
          Listen();
        },
        [this](PictureAction action, const CMVStringW& path) { RunAction(action, path); });
    return S_OK;
  }

  CPictureDownloadWatch downloads_;
};
