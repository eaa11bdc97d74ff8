#pragma once
// The host's picture viewer: one window that shows a local picture file or the
// pictures of a message, and pages through the messages around it. UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

/// What the viewer is opened with.
inline constexpr Key<ComPtr<IMVData>> kViewerInit{u"ShowImage_InitData"};
inline constexpr Key<UINT64> kViewerMsgId{u"ddwTweetID"};
inline constexpr Key<INT> kViewerPictureIndex{u"dwMultiImageIndex"};
inline constexpr Key<bool> kViewerNoLoadGif{u"g_bNoLoadGif"};
inline constexpr Key<DWORD> kViewerLoadingType{u"g_dwLoadingType"};
/// The loading type of a message's pictures.
inline constexpr DWORD kViewerLoadMsgPictures = 2;

struct IHostPictureViewerWindow;

struct IHostPictureViewer : IUnknown {
  static constexpr GUID kIid = "33208C85-6552-4770-8486-6DA3D16A9AE6"_guid;

  /// Shows the plain picture file `path`; `flags` is 0.
  virtual HRESULT OpenFile(BSTR path, DWORD flags) = 0;
  /// Shows what the init record names (kViewerInit and the loading settings).
  virtual HRESULT OpenWithData(IMVData* init) = 0;
  /// The open window; E_FAIL when none is open.
  virtual HRESULT GetWindow(IHostPictureViewerWindow** out) = 0;

 protected:
  ~IHostPictureViewer() = default;
};

/// The viewer's window, made through the core by this class id; the service hands it what to show.
struct IHostPictureViewerWindow : IUnknown {
  static constexpr GUID kIid = "B7F1C2D4-6E0A-4B59-9C3D-2A8E5F7B1D64"_guid;

  /// Shows a plain picture file; E_FAIL when it is no picture.
  virtual HRESULT ShowFile(BSTR path) = 0;
  /// Shows the pictures of the message the init record names.
  virtual HRESULT ShowMessage(IMVData* init) = 0;
  /// What it shows now: the file, or the message and picture index.
  virtual HRESULT GetShown(BSTR* path, UINT64* msg_id, DWORD* index) = 0;
  virtual HRESULT Close() = 0;

 protected:
  ~IHostPictureViewerWindow() = default;
};

// The plug-in's source of the messages with pictures around the one shown: a page of
// ids from the server, their records made sure of in the message store, handed out
// in the batches the viewer asks for. UI thread.

/// What the viewer is answered with: -2 and {"arrMsgID": ids}, or -3 without a record.
struct ISKImageSourceCallback : IUnknown {
  static constexpr GUID kIid = "5C2B7E14-9D3A-4F61-8E0B-7A4C1D9F2E36"_guid;

  virtual HRESULT OnImageSource(LONG result, IMVData* record) = 0;

 protected:
  ~ISKImageSourceCallback() = default;
};

inline constexpr Key<ComPtr<IMVArray>> kSourceMsgIds{u"arrMsgID"};

struct ISKImageSourceMgr : IUnknown {
  static constexpr GUID kIid = "48C6CD08-C98C-4754-8C58-C4FC8F153D9A"_guid;

  /// `count` ids after `shown`: S_OK when answered at once, S_FALSE when they follow a
  /// server request; E_FAIL without a callback.
  virtual HRESULT GetNextMsg(DWORD count, ISKImageSourceCallback* callback, UINT64 shown) = 0;
  /// The server's recommendation text of the last page.
  virtual HRESULT GetMsgDescripe(CMVStringW& out) = 0;
  /// The viewer tells the message it shows.
  virtual HRESULT SetMsgTime(UINT64 id, DWORD time) = 0;
  virtual HRESULT IsRecommendMsg(UINT64 id, BOOL* out) = 0;
  virtual HRESULT ClearMsgPool() = 0;
  /// Asks the server for the next page when fewer than four ids wait, or always with `force`.
  virtual HRESULT DoTask(BOOL force) = 0;

 protected:
  ~ISKImageSourceMgr() = default;
};

inline constexpr CLSID CLSID_SKImageSourceMgr = "EDC97FB2-B8B6-4C28-985F-1074FCA0C3C8"_guid;
