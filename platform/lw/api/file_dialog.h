#pragma once
// The file dialog for opening and saving. Modal over its owner.

#include <string>
#include <vector>

#include "platform/lw/api/export.h"
#include "platform/lw/api/frame.h"

/// Flags, with the values callers have always passed.
enum LWFileDialogFlag : DWORD {
  kOfnOverwritePrompt = 0x2,
  kOfnAllowMultiSelect = 0x200,
  kOfnFileMustExist = 0x1000,
};

class LW_EXPORT CMVFileDialog {
 public:
  /// `open` false makes a save dialog. `filter` is "Images|*.png;*.jpg|All|*.*".
  CMVFileDialog(bool open, std::u16string default_ext = {}, std::u16string file_name = {}, DWORD flags = 0,
                std::u16string filter = {});

  void SetInitialFolder(std::u16string folder) { folder_ = std::move(folder); }
  void SetTitle(std::u16string title) { title_ = std::move(title); }
  /// Shows the dialog; true when the user chose. `owner` may be null.
  bool DoModal(ILWFrame* owner);
  /// The first chosen path, and all of them.
  std::u16string GetPathName() const { return paths_.empty() ? std::u16string() : paths_.front(); }
  const std::vector<std::u16string>& GetPathNames() const { return paths_; }

 private:
  bool open_;
  std::u16string default_ext_, file_name_, filter_, folder_, title_;
  DWORD flags_;
  std::vector<std::u16string> paths_;
};
