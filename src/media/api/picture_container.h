#pragma once
// The picture attachments of an input window: a row of previews that checks each
// file, uploads them all when the message goes, and hands the uploaded addresses
// back for the message. Its owner hears through one callback key, always with -2:
//   {"cType" 0, "cCountResult"}: the count changed (2 empty, 1 full, 0 some);
//   {"cType" 1, "bUploadFailResaon"}: a picture was refused or failed (the error codes of the input windows);
//   {"cType" 2, "bUploadResult"}: the upload ended (0 every picture uploaded, 1 not).
// UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"

inline constexpr Key<BYTE> kPicNotifyType{u"cType"};
inline constexpr Key<BYTE> kPicCountResult{u"cCountResult"};
inline constexpr Key<BYTE> kPicFailReason{u"bUploadFailResaon"};
inline constexpr Key<BYTE> kPicUploadResult{u"bUploadResult"};
/// An uploaded picture, as a message carries it.
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
inline constexpr Key<std::u16string> kPicUrlEx{u"strPicUrlEx"};

inline constexpr BYTE kPicNotifyCount = 0;
inline constexpr BYTE kPicNotifyError = 1;
inline constexpr BYTE kPicNotifyUpload = 2;
inline constexpr BYTE kPicCountSome = 0;
inline constexpr BYTE kPicCountFull = 1;
inline constexpr BYTE kPicCountEmpty = 2;
/// Error codes the container reports itself.
inline constexpr BYTE kPicErrorQuantity = 5;
inline constexpr BYTE kPicErrorRepeat = 7;
inline constexpr BYTE kPicErrorUploadFail = 10;
/// How many pictures a message takes.
inline constexpr DWORD kMaxMsgPictures = 9;

struct ISkribPicturePreviewContainer : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "D8B3BB08-06B1-4212-9FC5-3BA5E4212F74"_guid;

  virtual HRESULT SetCallback(IMVCallbackKey* callback) = 0;
  /// 0 the popup input window's row, 1 the home page's.
  virtual HRESULT SetStyle(DWORD style) = 0;
  /// Checks and adds a local picture; E_FAIL (and an error told) when it is refused.
  virtual HRESULT AddPicture(BSTR path) = 0;
  virtual HRESULT IsFull(BOOL* full) = 0;
  virtual HRESULT GetPictureCount(DWORD* count) = 0;
  virtual HRESULT GetPicturePath(DWORD index, BSTR* path) = 0;
  /// Uploads every picture; the end is told with cType 2. S_OK at once without pictures.
  virtual HRESULT StartUpload() = 0;
  /// The uploaded pictures as records of kPicUrl and kPicUrlEx, in row order.
  virtual HRESULT GetUploadedPictures(IMVArray** out) = 0;
  virtual HRESULT Clear() = 0;

 protected:
  ~ISkribPicturePreviewContainer() = default;
};

inline constexpr CLSID CLSID_SkribPicturePreviewContainer = "5E7C1A93-2B4D-4F8E-9A61-C3D0B7E4F215"_guid;

/// Makes the picture or video attachments of `clsid` under `panel`, hidden until they show something, telling
/// `callback`; `style` as their SetStyle takes it. Null when they cannot be made.
template <class Attachments>
ComPtr<Attachments> MakeInputAttachments(REFCLSID clsid, ILWFrame* panel, IMVCallbackKey* callback, DWORD style) {
  ComPtr<Attachments> made;
  if (!panel || FAILED(Util::LW::CreateObject(clsid, Attachments::kIid, made.PutVoid())) || !made ||
      FAILED(made->OnCreate(QueryAs<ILWElement>(panel).get(), nullptr)))
    return {};
  made->SetCallback(callback);
  made->SetStyle(style);
  made->SetHidden(TRUE);
  return made;
}
