#pragma once
// A row of small picture previews that wraps into further rows: the attachments of
// an input window (delete and edit buttons on each), or the pictures of a message in
// a narrow place (a click opens one). Choose the kind once, then add one picture at
// a time. UI thread.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

/// The kind of a row and of its units.
enum EPreviewUnitType : DWORD {
  EPREVIEWUNIT_UPLOAD = 0,     // attachments of the popup input window
  EPREVIEWUNIT_HOMEEMBED = 1,  // attachments of the home page's input control
  EPREVIEWUNIT_MSG = 2,        // pictures of a message
  EPREVIEWUNIT_MSGWIDTH = 3,   // pictures of a message, wide cells
};

/// The unit record, kept by each unit and handed back with its events.
inline constexpr Key<std::u16string> kUnitImagePath{u"strImagePath"};
inline constexpr Key<std::u16string> kUnitImageUrl{u"strImageUrl"};
inline constexpr Key<DWORD> kUnitId{u"dwId"};
inline constexpr Key<DWORD> kUnitType{u"dwUnitType"};
inline constexpr Key<INT> kUnitWidth{u"nWidth"};
inline constexpr Key<INT> kUnitHeight{u"nHeight"};
inline constexpr Key<DWORD> kUnitIndex{u"dwIndex"};

/// Events of a unit.
inline constexpr DWORD kUnitDelete = 10001;
inline constexpr DWORD kUnitEdit = 10002;
inline constexpr DWORD kUnitEnter = 10003;
inline constexpr DWORD kUnitLeave = 10004;
inline constexpr DWORD kUnitClick = 10005;
inline constexpr DWORD kUnitRightClick = 10006;

/// Events of the container.
inline constexpr DWORD kPreviewRemoved = 20001;     // {"strImagePath"}
inline constexpr DWORD kPreviewEdit = 20002;        // the unit's record
inline constexpr DWORD kPreviewOpen = 20003;        // {"strImagePath", "strImageUrl", "dwIndex"}, message rows only
inline constexpr DWORD kPreviewRightClick = 20004;  // the same, every row

struct ISkribImagePreviewUnit : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "A785D81A-61B3-4F02-A547-61932E6220FC"_guid;

  virtual HRESULT SetImagePath(BSTR path) = 0;
  virtual HRESULT GetImagePath(BSTR* path) = 0;
  virtual HRESULT SetImageUrl(BSTR url) = 0;
  virtual HRESULT GetImageUrl(BSTR* url) = 0;
  virtual HRESULT GetUnitId(DWORD* id) = 0;
  virtual HRESULT ShowUploading(BOOL show) = 0;
  virtual HRESULT ShowDownloading(BOOL show) = 0;
  virtual HRESULT SetImageTip(BSTR tip) = 0;

 protected:
  ~ISkribImagePreviewUnit() = default;
};

struct ISkribImagePreviewContainer : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "2EEA9F92-CDB9-4AD5-8787-AAAFF3E3066C"_guid;

  /// E_FAIL for an empty path; S_OK also when no unit could be made.
  virtual HRESULT AddUnit(BSTR path, BSTR url) = 0;
  virtual HRESULT GetUnitCount(DWORD* count) = 0;
  virtual HRESULT SetUnitImagePath(DWORD index, BSTR path) = 0;
  virtual HRESULT GetUnitImagePath(DWORD index, BSTR* path) = 0;
  virtual HRESULT SetUnitImageUrl(DWORD index, BSTR url) = 0;
  virtual HRESULT GetUnitImageUrl(DWORD index, BSTR* url) = 0;
  virtual HRESULT ShowUnitUploading(DWORD index, BOOL show) = 0;
  virtual HRESULT ShowUnitDownloading(DWORD index, BOOL show) = 0;
  /// Raises nothing.
  virtual HRESULT RemoveAllUnits() = 0;
  /// Raises kPreviewRemoved.
  virtual HRESULT RemoveUnitAt(DWORD index) = 0;
  /// The "view the picture" tip on the units of a message row.
  virtual HRESULT SetViewSrcImageTip(BOOL on) = 0;
  /// The owner's room for the row; a new width lays it out again.
  virtual HRESULT SetContainerRect(RECT rc) = 0;
  /// One of EPreviewUnitType; the first call makes the row.
  virtual HRESULT SetContainerType(DWORD type) = 0;

 protected:
  ~ISkribImagePreviewContainer() = default;
};

inline constexpr CLSID CLSID_SkribImagePreviewContainer = "DD55FB94-98C3-4154-AF85-E37706D76926"_guid;
inline constexpr CLSID CLSID_SkribImagePreviewUnit = "CD9C007E-4E1A-4D8D-B5A6-98197F134F0C"_guid;

/// "sysres:Misc\".
CMVStringW GetSysResMiscPath();
