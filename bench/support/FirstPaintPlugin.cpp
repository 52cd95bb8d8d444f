// A Qt generic plugin that ends the program it is loaded into at its first painted window,
// after writing the program's resident memory (kB, one line) to the descriptor named by
// VXT_FIRST_PAINT_FD. Qt loads it only when QT_QPA_GENERIC_PLUGINS names it, so a program
// measured with it carries no code of its own for the measurement, and every program
// measured pays the same for it.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long residentKb() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = -1;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> value;
      break;
    }
    in.ignore(1 << 16, '\n');
  }
  return value;
}

// The paint and the widgets' own painting are done when the event loop next turns.
class FirstPaintHook : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Paint && widget && widget->isWindow() && widget->isVisible())
      QTimer::singleShot(0, [] { report(); });
    return false;
  }

 private:
  static void report() {
    const char* fd = std::getenv("VXT_FIRST_PAINT_FD");
    const std::string line = std::to_string(residentKb()) + "\n";
    if (fd) {
      [[maybe_unused]] ssize_t written = ::write(std::atoi(fd), line.data(), line.size());
    }
    ::_exit(0);
  }
};

class FirstPaintPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "FirstPaintPlugin.json")

 public:
  QObject* create(const QString&, const QString&) override {
    auto* hook = new FirstPaintHook;
    QCoreApplication::instance()->installEventFilter(hook);
    return hook;
  }
};

}  // namespace

#include "FirstPaintPlugin.moc"
