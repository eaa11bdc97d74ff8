#pragma once
// Where a host's main window opens when other hosts of the same user already show theirs: each running host
// holds one numbered slot in a folder of the user's own, and the window of slot n opens n steps down and to the
// right of the first, so that two hosts never open exactly over each other. A host that ends, or dies, gives its
// slot back.
//
//   zimo::WindowSlot slot(zimo::WindowSlot::DefaultFolder());
//   panel = zimo::OpenMainPanel(host, slot.index());

#include <QString>

#include <memory>

class QLockFile;

namespace zimo {

class WindowSlot {
 public:
  /// How many slots there are; when all are taken the window opens as the first does.
  static constexpr int kSlots = 10;

  /// A folder for the display the host shows on, under "$XDG_RUNTIME_DIR/zimo" or else a folder of the user's in
  /// the temporary folder.
  static QString DefaultFolder();

  /// Takes the lowest free slot in `folder`, creating it; slot 0 when none can be had.
  explicit WindowSlot(const QString& folder);
  ~WindowSlot();
  WindowSlot(const WindowSlot&) = delete;
  WindowSlot& operator=(const WindowSlot&) = delete;

  int index() const { return index_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  int index_ = 0;
};

}  // namespace zimo
