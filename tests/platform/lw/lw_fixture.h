#pragma once
// A small world for framework tests: the offscreen application, layouts written
// into a private folder of the skin, captured log lines, and real input events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/api/window.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "support/ui/app.h"

namespace lwtest {

/// The regions of the paints a widget gets while it is installed as the widget's event filter.
class PaintRegions final : public QObject {
 public:
  std::vector<QRegion> regions;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
    return false;
  }
};

class LwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    folder_ = QStringLiteral("_lwtest_%1").arg(QCoreApplication::applicationPid());
    QDir(QString::fromUtf8(ui::SkinRoot())).mkpath(folder_);
    Util::LW::SetLogSink([this](int, std::u16string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    Util::LW::SetLogSink(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir(QString::fromUtf8(ui::SkinRoot()) + u'/' + folder_).removeRecursively();
  }

  /// Writes a layout file and answers the reference to one of its nodes.
  std::u16string Layout(const char* file, const std::string& xml, const char* node) {
    QFile f(QString::fromUtf8(ui::SkinRoot()) + u'/' + folder_ + u'/' + QString::fromUtf8(file));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.data(), static_cast<qint64>(xml.size()));
    f.close();
    return Ref(file, node);
  }
  std::u16string Ref(const char* file, const char* node) {
    QString r = QStringLiteral("Skribxtml:\\%1\\%2|%3").arg(folder_, QString::fromUtf8(file), QString::fromUtf8(node));
    return r.toStdU16String();
  }

  /// A shown window of the given size with `root` as its only child, filling it.
  ComPtr<ILWWindow> Window(ILWElement* root, int w, int h) {
    auto win = Util::LW::Create<ILWWindow>();
    EXPECT_TRUE(win);
    EXPECT_EQ(win->Create(nullptr, RECT{10, 20, 10 + w, 20 + h}, kWindowNormal), S_OK);
    if (root) {
      QueryAs<ILWFrame>(root)->SetAnchor(u"FILL");
      win->AddChild(root);
    }
    win->ShowWindow(kShowNormal);
    return win;
  }
  static QWidget* Widget(ILWWindow* w) { return lw::Node::From(w)->AsWindow()->widget(); }

  /// A real press and release at the centre of `e`.
  static void Click(ILWWindow* w, ILWElement* e, Qt::MouseButton b = Qt::LeftButton) {
    lw::Node* n = lw::Node::From(e);
    QPointF at = QPointF(n->WindowOrigin() + QPoint(n->rect().width() / 2, n->rect().height() / 2));
    QWidget* widget = Widget(w);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    if (!Widget(w)) return;  // closed by the press
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
  }

  bool Logged(const std::u16string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::u16string::npos) return true;
    }
    return false;
  }

  QString folder_;
  std::vector<std::u16string> log_;
};

inline SIZE SizeOf(IUnknown* e) {
  SIZE s{};
  QueryAs<ILWFrame>(e)->GetSize(&s);
  return s;
}
inline RECT PosOf(IUnknown* e) {
  RECT r{};
  QueryAs<ILWFrame>(e)->GetWindowPos(&r);
  return r;
}

}  // namespace lwtest
