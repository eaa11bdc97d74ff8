/*
 * Describes the visible windows as plain data, lets the event loop settle, and saves a window's
 * picture as PNG. DescribeShownWindows goes over the top-level widgets that host a window node and
 * walks each node tree, keeping what is in view and has a name or a text. SaveWindowImage calls
 * WaitUntilIdle first, so that pending events get a chance to change the window before it is
 * grabbed. No state is kept between calls.
 */
#include "platform/lw/api/snapshot.h"

#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/text.h"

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
namespace {

template <typename I>
bool TextOf(lw::Node* n, std::u16string* out) {
  ComPtr<I> kind = QueryAs<I>(static_cast<ILWControl*>(n));
  return kind && SUCCEEDED(kind->GetText(out));
}

// The text a kind shows as its own, empty for kinds without one.
std::u16string ShownText(lw::Node* n) {
  std::u16string text;
  // The first kind that answers ends the chain, even with an empty text.
  TextOf<ILWStatic>(n, &text) || TextOf<ILWButton>(n, &text) || TextOf<ILWEdit>(n, &text) ||
      TextOf<ILWMenuItem>(n, &text) || TextOf<ILWRichStatic>(n, &text) || TextOf<ILWComboBox>(n, &text) ||
      TextOf<ILWSearchBox>(n, &text);
  return text;
}

// The elements of `n`'s subtree that show, with the part of each in view of the window.
void CollectShown(lw::Node* n, std::vector<LWShownElement>* out) {
  // A hidden element takes its whole subtree out.
  if (n->hidden()) return;
  if (!n->AsWindow()) {
    const QRect whole(n->WindowOrigin(), n->rect().size());
    const QRect seen = n->raised() ? whole & n->RaisedClip() : n->ClipToAncestors(whole);
    // Children of an element with no part in view are skipped along with it.
    if (seen.isEmpty()) return;
    // QRect::right() is the last pixel inside, while the RECT's edge lies one past it: left 10 and
    // width 20 give right() 29, stored as 30.
    LWShownElement e{n->name(), ShownText(n), RECT{seen.left(), seen.top(), seen.right() + 1, seen.bottom() + 1}};
    if (!e.name.empty() || !e.text.empty()) out->push_back(std::move(e));
    for (const lw::Node::ShownLink& link : n->ShownLinks()) {
      const QRect part = link.rect.translated(whole.topLeft()) & seen;
      if (part.isEmpty()) continue;
      out->push_back({lw::ToU16(link.label), lw::ToU16(link.text),
                      RECT{part.left(), part.top(), part.right() + 1, part.bottom() + 1}});
    }
  }
  for (lw::Node* child : n->children()) CollectShown(child, out);
}

}  // namespace

std::vector<LWShownWindow> DescribeShownWindows() {
  std::vector<LWShownWindow> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(widget);
    if (!host || !host->node() || !host->isVisible()) continue;
    lw::WindowNode* w = host->node();
    LWShownWindow window;
    window.native = static_cast<UINT_PTR>(host->winId());
    w->GetTitle(&window.title);
    w->GetWindowRect(&window.rect);
    CollectShown(w, &window.elements);
    shown.push_back(std::move(window));
  }
  return shown;
}

void WaitUntilIdle(DWORD max_ms) {
  if (!QCoreApplication::instance()) return;
  QElapsedTimer t;
  t.start();
  constexpr int kQuietRounds = 3;
  int quiet = 0;
  while (t.elapsed() < static_cast<qint64>(max_ms) && quiet < kQuietRounds) {
    // processEvents does not carry out deleteLater by itself, so those events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool busy = QCoreApplication::eventDispatcher() &&
                      QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
    // Any event handled starts the count again; three quiet rounds in a row end the wait before
    // max_ms.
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
