/*
 * Keeps the pictures attached to a message in a preview row and uploads them on request.
 * AddPicture checks a file and appends it; StartUpload turns the row into records for the image
 * manager, whose reply reaches OnUploaded through upload_sink_ and fills uploaded_. Adding,
 * removing, replacing or clearing pictures drops uploaded_, since it no longer matches the row.
 * The owner hears of counts, refusals and upload results through one callback, which should be set
 * before the calls whose notices it wants.
 */
#include "media/api/picture_container.h"

#include <vector>

#include "core/api/object_entry.h"
#include "media/api/image_editor.h"
#include "media/api/image_helper.h"
#include "media/api/image_mgr.h"
#include "media/api/image_preview_container.h"
#include "media/preview/attachment_row.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr BYTE kUploadTypeMsgPicture = 1;
constexpr BYTE kUploadOk = 0;
constexpr BYTE kUploadFailed = 1;

inline constexpr Key<std::u16string> kUploadPath{u"strImageFullPath"};
inline constexpr Key<BYTE> kUploadType{u"cUploadType"};
inline constexpr Key<INT> kRetCode{u"iRetCode"};
inline constexpr Key<std::u16string> kRetUrl{u"strRetUrl"};
inline constexpr Key<ComPtr<IMVArray>> kUploadResult{u"arrUploadResult"};

}  // namespace

class CSkribPicturePreviewContainer final : public lw::CLWControlImpl<ISkribPicturePreviewContainer> {
 public:
  using Base = lw::CLWControlImpl<ISkribPicturePreviewContainer>;
  static constexpr CLSID kClsid = CLSID_SkribPicturePreviewContainer;

  CSkribPicturePreviewContainer() {
    upload_sink_->SetHandler(&CSkribPicturePreviewContainer::OnUploaded);
    edit_sink_->SetHandler(&CSkribPicturePreviewContainer::OnEdited);
  }
  ~CSkribPicturePreviewContainer() override {
    // A running upload is cancelled by the number UploadImage stored, before the sink that would
    // receive its reply is released.
    if (uploading_) {
      if (ComPtr<ISkribImageMgr> images = GetImageMgr()) images->CancelUploadImage(task_);
    }
    upload_sink_.Reset();
    edit_sink_.Reset();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent) return E_FAIL;
    Base::OnCreate(parent, init);
    SetAutoWidth(TRUE);
    SetAutoHeight(TRUE);
    row_ = preview::MakeAttachmentRow<ISkribImagePreviewContainer>(CLSID_SkribImagePreviewContainer, SelfFrame());
    if (!row_) return E_FAIL;
    events_.Connect(row_.get(), kPreviewRemoved, &CSkribPicturePreviewContainer::OnRemoved);
    events_.Connect(row_.get(), kPreviewEdit, &CSkribPicturePreviewContainer::OnEdit);
    return S_OK;
  }

  HRESULT SetCallback(IMVCallbackKey* callback) override {
    callback_ = callback;
    return S_OK;
  }
  HRESULT SetStyle(DWORD style) override {
    return row_ ? row_->SetContainerType(preview::AttachmentRowKind(style)) : E_FAIL;
  }

  HRESULT AddPicture(BSTR path_bstr) override {
    if (!row_ || SysStringLen(path_bstr) == 0) return E_FAIL;
    const CMVStringW path(CMVBSTR(path_bstr).Str());
    // The checks run in this order and the first that fails picks the reason: row full, path
    // already present, file not accepted. A refusal leaves the row and uploaded_ as they were.
    if (Count() >= kMaxMsgPictures) return Refuse(kPicErrorQuantity);
    for (DWORD i = 0; i < Count(); ++i) {
      CMVBSTR there;
      if (SUCCEEDED(row_->GetUnitImagePath(i, &there)) && there.Str() == path) return Refuse(kPicErrorRepeat);
    }
    const SkribImageHelper::UploadState state = SkribImageHelper::JudgeImage(path);
    // The state from JudgeImage is itself sent to the owner as the reason code.
    if (state != SkribImageHelper::EUploadOK) return Refuse(static_cast<BYTE>(state));
    row_->AddUnit(path_bstr, CMVBSTR(u""));
    uploaded_.Reset();
    TellCount();
    return S_OK;
  }

  HRESULT IsFull(BOOL* full) override {
    if (!full) return E_INVALIDARG;
    *full = Count() >= kMaxMsgPictures;
    return S_OK;
  }
  HRESULT GetPictureCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = Count();
    return S_OK;
  }
  HRESULT GetPicturePath(DWORD index, BSTR* path) override {
    return row_ ? row_->GetUnitImagePath(index, path) : E_FAIL;
  }

  HRESULT StartUpload() override {
    // A second call during an upload starts nothing and notifies nobody; S_FALSE is the only sign.
    if (uploading_) return S_FALSE;
    ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < Count(); ++i) {
      CMVBSTR path;
      row_->GetUnitImagePath(i, &path);
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(kUploadPath, path.Str());
      record->Set(kUploadType, kUploadTypeMsgPicture);
      pictures->Append(record);
    }
    // Replaced before anything can fail, so after an empty or failed start GetUploadedPictures
    // returns an empty list and not the result of an earlier upload.
    uploaded_ = Util::Data::CreateMVArray();
    // Nothing to send is sent at once.
    if (pictures->GetCount() == 0) {
      Tell(kPicNotifyUpload, kPicUploadResult, kUploadOk);
      return S_OK;
    }
    ComPtr<ISkribImageMgr> images = GetImageMgr();
    if (!images) {
      Tell(kPicNotifyUpload, kPicUploadResult, kUploadFailed);
      return E_FAIL;
    }
    for (DWORD i = 0; i < Count(); ++i) row_->ShowUnitUploading(i, TRUE);
    // Set before the call because OnUploaded clears it: were a reply to come from inside
    // UploadImage, setting it afterwards would leave the row marked as uploading for good.
    uploading_ = true;
    if (FAILED(images->UploadImage(pictures.get(), upload_sink_.get(), &task_))) {
      // No reply is awaited after a failed start, so the flag and the units' marks are undone
      // here, and the owner gets both the reason and the failed result.
      uploading_ = false;
      for (DWORD i = 0; i < Count(); ++i) row_->ShowUnitUploading(i, FALSE);
      Tell(kPicNotifyError, kPicFailReason, kPicErrorUploadFail);
      Tell(kPicNotifyUpload, kPicUploadResult, kUploadFailed);
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT GetUploadedPictures(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    // Despite its name this is a second reference to the same array, not a copy of its records.
    // Detach hands that reference to the caller, who has to release it.
    ComPtr<IMVArray> copy = uploaded_ ? uploaded_ : Util::Data::CreateMVArray();
    *out = copy.Detach();
    return S_OK;
  }

  HRESULT Clear() override {
    if (row_) row_->RemoveAllUnits();
    uploaded_.Reset();
    TellCount();
    return S_OK;
  }

 private:
  DWORD Count() const { return preview::UnitCount(row_.get()); }

  HRESULT Refuse(BYTE code) {
    Tell(kPicNotifyError, kPicFailReason, code);
    return E_FAIL;
  }

  // Sends a record with the notice type and one value under key. The local reference keeps the
  // callback object alive if its handler replaces callback_ during the call.
  void Tell(BYTE type, const Key<BYTE>& key, BYTE value) {
    if (!callback_) return;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kPicNotifyType, type);
    record->Set(key, value);
    ComPtr<IMVCallbackKey> callback = callback_;
    callback->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record.get());
  }
  void TellCount() {
    const DWORD n = Count();
    // With a limit of 9, for example, 0 pictures report empty, 1 to 8 report some, and 9 or more
    // report full.
    Tell(kPicNotifyCount, kPicCountResult,
         n == 0 ? kPicCountEmpty : (n >= kMaxMsgPictures ? kPicCountFull : kPicCountSome));
  }

  void OnRemoved(IMVData*) {
    uploaded_.Reset();
    TellCount();
  }

  // A click on a picture that can be edited opens the editor on it; a finished edit takes its place.
  void OnEdit(IMVData* record) {
    std::u16string path;
    // Editing is refused during an upload, whose records already hold the old path.
    if (!record || !record->Get(kUnitImagePath, &path) || path.empty() || uploading_) return;
    // The path is remembered and not the index, because indexes shift when a picture is removed
    // while the editor is open.
    editing_ = path;
    SkribImageHelper::OpenLocalImageForEdit(CMVStringW(path), edit_sink_.get(), 0);
  }

  HRESULT OnEdited(LONG result, UINT_PTR, IMVData* record) {
    // Taken and emptied before the result is looked at, so a cancelled or failed edit leaves no
    // stale path behind.
    const std::u16string was = std::exchange(editing_, std::u16string());
    std::u16string edited;
    if (result != CALLBACK_RESULT_SUCCEED || !record || !record->Get(kEditImagePath, &edited) || edited.empty()) {
      return S_OK;
    }
    for (DWORD i = 0; row_ && i < Count(); ++i) {
      CMVBSTR there;
      // Looks for the picture that was sent to the editor. If it was removed meanwhile, the loop
      // finds nothing and the edited file is dropped.
      if (FAILED(row_->GetUnitImagePath(i, &there)) || there.Str() != was) continue;
      // An edited file that is not accepted leaves the old picture in place, without a notice to
      // the owner.
      if (SkribImageHelper::JudgeImage(CMVStringW(edited)) != SkribImageHelper::EUploadOK) return S_OK;
      row_->SetUnitImagePath(i, CMVBSTR(edited));
      uploaded_.Reset();
      return S_OK;
    }
    return S_OK;
  }

  HRESULT OnUploaded(LONG, UINT_PTR, IMVData* result) {
    // Cleared before the owner is told, so its handler may call StartUpload again at once.
    uploading_ = false;
    for (DWORD i = 0; i < Count(); ++i) row_->ShowUnitUploading(i, FALSE);
    ComPtr<IMVArray> records = result ? result->Value(kUploadResult) : nullptr;
    uploaded_ = Util::Data::CreateMVArray();
    // Success needs at least one record and an address in each. With three records of which the
    // second failed, uploaded_ gets the first and third in order, all becomes false, and the owner
    // is told the error and then the failed result.
    bool all = records && records->GetCount() > 0;
    for (DWORD i = 0; records && i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      records->GetAt(i, &record);
      // A record without a return code reads as -1 below and so counts as failed.
      std::u16string url;
      // A picture counts only with a reply that gave it an address.
      if (!record || record->Value(kRetCode, INT{-1}) != 0 || !record->Get(kRetUrl, &url) || url.empty()) {
        all = false;
        continue;
      }
      ComPtr<IMVData> picture = Util::Data::CreateMVData();
      picture->Set(kPicUrl, url);
      picture->Set(kPicUrlEx, std::u16string());
      uploaded_->Append(picture);
    }
    if (!all) Tell(kPicNotifyError, kPicFailReason, kPicErrorUploadFail);
    Tell(kPicNotifyUpload, kPicUploadResult, all ? kUploadOk : kUploadFailed);
    return S_OK;
  }

  ComPtr<ISkribImagePreviewContainer> row_;
  ComPtr<IMVCallbackKey> callback_;
  ComPtr<IMVArray> uploaded_;
  bool uploading_ = false;
  DWORD task_ = 0;
  CControlEventSink<CSkribPicturePreviewContainer> events_{this};
  // Two sinks, so that upload replies and editor replies reach separate handlers.
  CCallbackSinkHolder<CallbackKeySink<CSkribPicturePreviewContainer>> upload_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSkribPicturePreviewContainer>> edit_sink_{this};
  std::u16string editing_;
};

SKRIB_OBJECT_ENTRY(CSkribPicturePreviewContainer);
SKRIB_LW_CLASS(CSkribPicturePreviewContainer, u"SkribPicturePreviewContainer");
