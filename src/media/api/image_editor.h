#pragma once
// The picture editor: a borderless window that shows one local picture, a tool bar
// under it, and the pop-ups of that bar. The user draws rectangles, arrows and
// strokes, tries the filters, undoes all of it, and finishes: the edited copy goes to
// the image cache and its path to the caller's callback key. UI thread only.
//
//   SkribImageHelper::OpenLocalImageForEdit(path, key, cookie);
//   // later, once: key->OnCallback(-2, cookie, {"strEditImagePath", "strImagePath"}) or -3

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/window.h"
#include "platform/services/skrib_service.h"

/// The tools of the bar; Undo and Finish pass through the editor as tools of their own.
enum ESKDrawTool : LONG {
  ESKDRAWTOOL_NONE = 0,
  ESKDRAWTOOL_RECTANGLE = 1,
  ESKDRAWTOOL_ARROW = 2,
  ESKDRAWTOOL_BRUSH = 3,
  ESKDRAWTOOL_FILTER = 5,
  ESKDRAWTOOL_UNDO = 6,
  ESKDRAWTOOL_FINISH = 7,
};

/// The record of a finished edit.
inline constexpr Key<std::u16string> kEditImagePath{u"strEditImagePath"};
inline constexpr Key<std::u16string> kEditSourcePath{u"strImagePath"};

/// The control that holds the picture and turns the pointer into marks on it.
struct ISKImageDrawPanel : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "F4284843-D9AD-49C3-99EE-221C1EB3F7E7"_guid;

  virtual HRESULT LoadImage(const CMVStringW& path) = 0;
  /// PNG, JPEG or BMP by the path's extension; E_FAIL for any other or a failed write.
  virtual HRESULT SaveImage(const CMVStringW& path) = 0;
  virtual HRESULT SetDrawTool(LONG tool) = 0;
  virtual HRESULT SetPenStyle(BYTE alpha, BYTE red, BYTE green, BYTE blue, DWORD width) = 0;
  /// Shows the working picture through filter `id` (ESKImageFilter); kept when another tool is chosen.
  virtual HRESULT ApplyFilter(LONG id) = 0;
  /// Back to the picture as loaded.
  virtual HRESULT Undo() = 0;
  virtual HRESULT SetOwnerFrame(ILWFrame* frame) = 0;

 protected:
  ~ISKImageDrawPanel() = default;
};

struct ISKImageEditerMenuBar;

/// The window around the picture.
struct IImageUploadEditer : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "FF74F297-86F2-4EC8-9162-673EB4FA1AE4"_guid;

  /// E_FAIL for an empty path or a picture whose size cannot be read.
  virtual HRESULT SetImagePath(const CMVStringW& path) = 0;
  virtual HRESULT SaveImage(const CMVStringW& path) = 0;
  /// A tool other than none brings the picture to its natural size first.
  virtual HRESULT SetDrawTool(LONG tool) = 0;
  virtual HRESULT SetPenStyle(BYTE alpha, BYTE red, BYTE green, BYTE blue, DWORD width) = 0;
  /// Only while a tool is chosen.
  virtual HRESULT ApplyFilter(LONG id) = 0;
  virtual HRESULT Undo() = 0;
  virtual HRESULT SetMenuBar(ISKImageEditerMenuBar* bar) = 0;
  virtual HRESULT CloseEditer() = 0;

 protected:
  ~IImageUploadEditer() = default;
};

/// The tool bar under the picture: seven buttons.
struct ISKImageEditerMenuBar : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "D10F916C-8996-453B-A041-532C330782BF"_guid;

  virtual HRESULT SetEditer(IImageUploadEditer* editor) = 0;
  virtual HRESULT SetBarTopMost(BOOL on) = 0;
  /// Who hears the end of the edit; E_FAIL and nothing kept without a key.
  virtual HRESULT SetCallback(IMVCallbackKey* key, DWORD cookie, const CMVStringW& path) = 0;
  virtual HRESULT CloseBar() = 0;
  /// Leaves the edit without changes, as the bar's Exit button does.
  virtual HRESULT Exit() = 0;

 protected:
  ~ISKImageEditerMenuBar() = default;
};

/// The colours and line widths under the bar while a drawing tool is chosen.
struct ISKImageEditerSubWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "1E51B1F0-2E48-4DD2-BB6B-F2CB999E066B"_guid;
  /// Sends the window's pen (opaque black, width 1 for a new one) to the editor at once.
  virtual HRESULT SetEditer(IImageUploadEditer* editor) = 0;

 protected:
  ~ISKImageEditerSubWnd() = default;
};

/// The six filters under the bar while the filter tool is chosen.
struct ISKImageFilterMenuBar : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "904E581F-6B9E-4683-9B4A-3676EE367946"_guid;
  virtual HRESULT SetEditer(IImageUploadEditer* editor) = 0;

 protected:
  ~ISKImageFilterMenuBar() = default;
};

inline constexpr CLSID CLSID_SKImageDrawPanel = "7158D414-7F07-4CC5-AFD2-296D59403E1F"_guid;
inline constexpr CLSID CLSID_ImageUploadEditer = "58A6364C-F155-46D4-9C2C-A34CEC4EC8F2"_guid;
inline constexpr CLSID CLSID_SKImageEditerMenuBar = "562B12E3-B8EE-46EA-841A-382448B81D83"_guid;
inline constexpr CLSID CLSID_SKImageEditerSubWnd = "A5FC954A-8143-4A66-92EA-2DF5647FD8F5"_guid;
inline constexpr CLSID CLSID_SKImageFilterMenuBar = "9AD48848-27BC-41AB-96C7-7E20289D3AEC"_guid;

/// Whether the picture of the open editor was drawn on or filtered since it opened or
/// since Undo.
class CSKImageEditState {
 public:
  static CSKImageEditState& GetInstance();
  void Reset() { drawn_ = filtered_ = 0; }
  void SetDrawn(DWORD value) { drawn_ = value; }
  void SetFiltered(DWORD value) { filtered_ = value; }
  bool IsModified() const { return drawn_ != 0 || filtered_ != 0; }

 private:
  DWORD drawn_ = 0;
  DWORD filtered_ = 0;
};

/// The one editor window pair of the process.
class CImageUploadEditerMgr {
 public:
  static CImageUploadEditerMgr& GetInstance();
  /// FALSE and nothing opened without a key, or for a picture that cannot be edited
  /// (the user is told why, and the key hears -3).
  BOOL Open(const CMVStringW& path, IMVCallbackKey* key, DWORD cookie);
  /// Closes both windows; the next Open makes them anew.
  void Close();
  IImageUploadEditer* editor() const { return editor_.get(); }
  ISKImageEditerMenuBar* bar() const { return bar_.get(); }

 private:
  ComPtr<IImageUploadEditer> editor_;
  ComPtr<ISKImageEditerMenuBar> bar_;
  CMVStringW path_;
};

namespace SkribImageHelper {
/// Opens the editor on a local picture; nothing happens without a key.
SKRIB_EXPORT void OpenLocalImageForEdit(const CMVStringW& path, IMVCallbackKey* key, DWORD cookie);
SKRIB_EXPORT void CloseImageEditer();
}  // namespace SkribImageHelper

/// The editor for the host's own windows (its picture viewer): the same two calls as a
/// service of the plug-in.
struct ISkribImageEditService : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "3C9E5A71-4D2B-4E8F-A6C3-91B7D0E4F258"_guid;

  virtual HRESULT OpenLocalImageForEdit(BSTR path, IMVCallbackKey* key, DWORD cookie) = 0;
  virtual HRESULT CloseImageEditer() = 0;

 protected:
  ~ISkribImageEditService() = default;
};
