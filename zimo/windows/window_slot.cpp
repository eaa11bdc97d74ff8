#include "zimo/windows/window_slot.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace zimo {

QString WindowSlot::DefaultFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  const QString user = runtime.isEmpty() ? QDir::tempPath() + QStringLiteral("/zimo-%1").arg(getuid())
                                         : runtime + QStringLiteral("/zimo");
  // Hosts on other displays do not stand in each other's way.
  QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
  display.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
  return user + QStringLiteral("/windows") + (display.isEmpty() ? QString() : QStringLiteral("-") + display);
}

WindowSlot::WindowSlot(const QString& folder) {
  if (!QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  for (int i = 0; i < kSlots; ++i) {
    auto lock = std::make_unique<QLockFile>(folder + QStringLiteral("/window-%1.lock").arg(i));
    // Only a lock whose host has died is stale: a live host's never goes stale with age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    lock_ = std::move(lock);
    index_ = i;
    return;
  }
}

WindowSlot::~WindowSlot() = default;

}  // namespace zimo
