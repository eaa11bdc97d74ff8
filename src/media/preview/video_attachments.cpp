/*
 * Holds the video attached to a message in a preview row and tells its owner how full the row is.
 * Videos enter as data records through AddVideo and are read back from the row's units by
 * GetVideos, so the row is the only store. Adding, removing and clearing each end in TellCount,
 * which reports through the callback if one is set.
 */
#include "core/api/object_entry.h"
#include "media/api/picture_container.h"
#include "media/api/video_preview_container.h"
#include "media/preview/attachment_row.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/lw_class.h"

// The video of a message being written: a row of previews with one video at most.
class CSkribVideoAttachments final : public lw::CLWControlImpl<ISkribVideoAttachments> {
 public:
  using Base = lw::CLWControlImpl<ISkribVideoAttachments>;
  static constexpr CLSID kClsid = CLSID_SkribVideoAttachments;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_FAIL;
    Base::OnCreate(parent, init);
    SetAutoWidth(TRUE);
    SetAutoHeight(TRUE);
    row_ = preview::MakeAttachmentRow<ISkribVideoPreviewContainer>(CLSID_SkribVideoPreviewContainer, SelfFrame());
    if (!row_) return E_FAIL;
    events_.Connect(row_.get(), kVideoPreviewRemoved, &CSkribVideoAttachments::OnRemoved);
    return S_OK;
  }

  HRESULT SetCallback(IMVCallbackKey* callback) override {
    callback_ = callback;
    return S_OK;
  }
  HRESULT SetStyle(DWORD style) override {
    return row_ ? row_->SetContainerType(preview::AttachmentRowKind(style)) : E_FAIL;
  }
  HRESULT AddVideo(IMVData* video) override {
    // A video over the limit is refused by the return value alone; the callback is not called.
    if (!row_ || !video || Count() >= kMaxMsgVideos) return E_FAIL;
    row_->AddVideoInfo(video);
    TellCount();
    return S_OK;
  }
  HRESULT IsFull(BOOL* full) override {
    if (!full) return E_INVALIDARG;
    *full = Count() >= kMaxMsgVideos;
    return S_OK;
  }
  HRESULT GetVideoCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = Count();
    return S_OK;
  }
  HRESULT GetVideos(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVArray> videos = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < Count(); ++i) {
      ComPtr<IMVData> video;
      // The row does not pass on a unit's own failure, so the pointer is tested instead: a unit
      // without a record leaves it null and is skipped.
      row_->GetUnitVideoInfo(i, video.Put());
      if (video) videos->Append(video);
    }
    *out = videos.Detach();
    return S_OK;
  }
  HRESULT Clear() override {
    if (row_) row_->RemoveAllUnits();
    // RemoveAllUnits raises no removal event, so the owner has to be told here.
    TellCount();
    return S_OK;
  }

 private:
  DWORD Count() const { return preview::UnitCount(row_.get()); }
  void TellCount() {
    if (!callback_) return;
    const DWORD n = Count();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kPicNotifyType, kPicNotifyCount);
    record->Set(kPicCountResult, n == 0 ? kPicCountEmpty : (n >= kMaxMsgVideos ? kPicCountFull : kPicCountSome));
    // This reference keeps the callback alive if its handler sets another one.
    ComPtr<IMVCallbackKey> callback = callback_;
    callback->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }
  // The row takes the unit out before it raises the event, so the count sent is already the new
  // one.
  void OnRemoved(IMVData*) { TellCount(); }

  ComPtr<ISkribVideoPreviewContainer> row_;
  ComPtr<IMVCallbackKey> callback_;
  CControlEventSink<CSkribVideoAttachments> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribVideoAttachments);
SKRIB_LW_CLASS(CSkribVideoAttachments, u"SkribVideoAttachments");
