#include "platform/lw/api/snapshot.h"

#include "platform/lw/api/skin.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>

#include "platform/lw/core/node.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"

namespace Util::LW {

void WaitUntilIdle(DWORD max_ms) {
  if (!QCoreApplication::instance()) return;
  QElapsedTimer t;
  t.start();
  constexpr int kQuietRounds = 3;
  int quiet = 0;
  while (t.elapsed() < static_cast<qint64>(max_ms) && quiet < kQuietRounds) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool busy = QCoreApplication::eventDispatcher() &&
                      QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
    quiet = busy ? 0 : quiet + 1;
    if (!busy) QThread::msleep(10);
  }
}

HRESULT SaveWindowImage(ILWWindowBase* window, std::u16string_view path) {
  lw::Node* n = lw::Node::From(window);
  lw::WindowNode* w = n ? n->AsWindow() : nullptr;
  if (!w || !w->widget()) return E_FAIL;
  WaitUntilIdle(500);
  const QString file = lw::ToQ(path);
  QDir().mkpath(QFileInfo(file).absolutePath());
  const QPixmap shot = w->widget()->grab();
  if (shot.isNull() || !shot.save(file, "PNG")) {
    Log(1, u"cannot save the window's picture to " + std::u16string(path));
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace Util::LW
