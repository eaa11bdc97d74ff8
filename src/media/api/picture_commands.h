#pragma once
// What the picture controls of a message share: the picture menu and its
// commands, copying and saving a cached picture, and a listener that follows
// the downloads a control started. UI thread.

#include <functional>
#include <string>
#include <string_view>

#include "media/api/image_logic_helper.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/frame.h"

/// What a picture menu command asks of the picture; the link and report commands need no download.
enum class PictureAction : int { kView = 0, kCopy = 1, kSaveAs = 2, kNone = 3 };

inline constexpr char16_t kPictureMenuView[] = u"Menu_ViewSrcImage";
inline constexpr char16_t kPictureMenuCopy[] = u"Menu_CopyImage";
inline constexpr char16_t kPictureMenuSaveAs[] = u"Menu_SaveAs";
inline constexpr char16_t kPictureMenuCopyLink[] = u"Menu_CopyLink";
inline constexpr char16_t kPictureMenuReport[] = u"Menu_Jubao";

/// kNone for the link, report and unknown names.
PictureAction PictureActionOf(std::u16string_view command);

/// The name a menu command record carries; empty when it carries none.
std::u16string PictureMenuCommandName(IMVData* record);

/// Shows the picture menu at the cursor (view, copy, save as, link and, with
/// `with_report`, report) and gives the chosen command's record to `on_command`.
/// Returns when the menu is closed.
void ShowPictureMenu(ILWFrame* owner, bool with_report, const std::function<HRESULT(IMVData*)>& on_command);

/// Carries out the command of a picture menu `record` on the large picture of
/// `url`: the link and report commands at once; the others through `run` on the
/// cached large picture, or through `wait` when it has yet to come (the caller
/// follows that download). Of a refused picture only the view is run.
void RunPictureMenuCommand(ILWFrame* owner, IMVData* record, const std::u16string& url, UINT64 msg_id,
                           const std::function<void(PictureAction)>& wait,
                           const std::function<void(PictureAction, const CMVStringW&)>& run);

/// Puts the address of the large picture on the clipboard as text.
void CopyLargePictureLink(ILWFrame* owner, std::u16string_view url);

/// Puts a cached picture on the clipboard as a file.
void CopyPictureFile(const CMVStringW& path);

/// Asks where to save a cached picture, proposing `name` and the remembered
/// folder, and copies it there; the chosen folder is remembered. Nothing when
/// the cached file is gone or the dialog is cancelled.
void SavePictureAs(ILWFrame* owner, const CMVStringW& path, const CMVStringW& name);

/// Follows the image logic's finished downloads while started; the callback gets
/// (result, address, download size, local path). Stop may be called from the callback.
class CPictureDownloadWatch {
 public:
  using Callback = std::function<void(BYTE result, const std::u16string& url, BYTE size, const CMVStringW& path)>;

  CPictureDownloadWatch();
  ~CPictureDownloadWatch();
  CPictureDownloadWatch(const CPictureDownloadWatch&) = delete;
  CPictureDownloadWatch& operator=(const CPictureDownloadWatch&) = delete;

  /// Does nothing while already started.
  void Start(Callback callback);
  void Stop();
  bool started() const { return static_cast<bool>(subscription_); }

 private:
  class Listener;
  ComPtr<Listener> listener_;
  Subscription subscription_;
};
