#pragma once
// What a zimo process shows, as the host writes it down when asked (SIGUSR1, docs/host.md): its windows
// and the elements in view with their names and texts, so that a walk points at "List members" or at a
// sender's name instead of at a point of a layout.
//
//   const support::ShownWindows shown = support::ShownWindows::Ask(host.pid(), profile, 10s);
//   if (auto e = shown.Find(u"SKAtMeBtn")) x.Click(e->window, e->rect.center());

#include <QRect>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace support {

struct ShownElement {
  QString window;  // the X id, as XDisplay names windows
  QRect rect;      // the part in view, in the window's coordinates
  QString name, text;
};

struct ShownWindow {
  QString id;
  QRect rect;  // on the screen
  QString title;
};

class ShownWindows {
 public:
  /// Asks process `pid`, whose profile is `profile`, and reads its answer; empty when none came within `bound`.
  static ShownWindows Ask(qint64 pid, const std::filesystem::path& profile, std::chrono::milliseconds bound);

  /// The first element in view whose name or whole text is `what`, in `window` when one is given.
  std::optional<ShownElement> Find(const QString& what, const QString& window = {}) const;
  /// The first element that `match` takes, in `window` when one is given.
  std::optional<ShownElement> FindIf(const std::function<bool(const ShownElement&)>& match,
                                     const QString& window = {}) const;
  /// The elements of one window.
  std::vector<ShownElement> In(const QString& window) const;

  const std::vector<ShownWindow>& windows() const { return windows_; }
  const std::vector<ShownElement>& elements() const { return elements_; }
  bool empty() const { return windows_.empty(); }

 private:
  std::vector<ShownWindow> windows_;
  std::vector<ShownElement> elements_;
};

}  // namespace support
