#include "skin/controls/ParserLogWindow.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "skin/controls/LogLineList.h"
#include "skin/controls/ScreenWorkArea.h"
#include "skin/controls/ScriptText.h"
#include "skin/core/ParserLogModel.h"
#include "skin/core/WindowStateStore.h"

namespace vxt::skin {

namespace {

constexpr int kButtonTop = 280;
constexpr int kButtonRowRight = 580;
constexpr int kButtonGap = 20;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 24;

// Closing the window by its caption ends the loop like the buttons do.
class LogDialog : public QDialog {
 public:
  explicit LogDialog(QEventLoop& loop, ParserLogResult& result) : loop_(loop), result_(result) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Finish(ParserLogModel::kClosedResult);
  }
  void reject() override { Finish(ParserLogModel::kClosedResult); }

 public:
  void Finish(ParserLogResult result) {
    result_ = result;
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
  ParserLogResult& result_;
};

QFont LogFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(12);
  font.setWeight(QFont::Normal);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// The buttons' row from the right edge: each as wide as the template's 100 pixels or as its
// caption needs in the log's font, so that no caption is cut.
void LayOutButtons(QDialog& dialog) {
  int right = kButtonRowRight;
  for (int number = 3; number >= 1; --number) {
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("button%1").arg(number));
    const int width = std::max(kButtonWidth, button->sizeHint().width());
    button->setGeometry(right - width, kButtonTop, width, kButtonHeight);
    right -= width + kButtonGap;
  }
}

QIcon LogIcon(const std::string& icon) {
  if (!icon.empty()) {
    QIcon fromFile(QString::fromStdString(icon));
    if (!fromFile.isNull()) return fromFile;
  }
  return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

}  // namespace

ParserLogResult CPXParserLogWindow::Run(const ParserLogModel& model, const std::string& title,
                                        const std::string& icon) {
  const QFont font = LogFont();
  WindowStateStore store(CurrentWorkArea());
  std::int32_t x = 0;
  std::int32_t y = 0;
  store.LoadWindowState("", title, x, y, ParserLogModel::kWidth, ParserLogModel::kHeight);

  QEventLoop loop;
  ParserLogResult result = ParserLogModel::kClosedResult;
  LogDialog dialog(loop, result);
  dialog.setObjectName(QLatin1String(kObjectName));
  dialog.setWindowTitle(QString::fromStdString(title));
  dialog.setWindowIcon(LogIcon(icon));
  // Positions are those of the client area: the frame's size is known only once the
  // window manager has decorated the window, and may differ between runs.
  dialog.setFixedSize(ParserLogModel::kWidth, ParserLogModel::kHeight);
  dialog.setGeometry(x, y, ParserLogModel::kWidth, ParserLogModel::kHeight);

  auto* group = new QGroupBox(QString::fromLatin1(ParserLogModel::kGroupBoxText), &dialog);
  group->setGeometry(3, 10, 587, 232);
  auto* list = new LogLineList(model.HorizontalExtent(), &dialog);
  list->setObjectName(QStringLiteral("lines"));
  list->setGeometry(12, 30, 568, 170);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (const std::string& line : model.Lines()) list->addItem(DecodeScriptText(line));
  auto* extra = new QLabel(DecodeScriptText(model.ExtraInfo(std::nullopt)), &dialog);
  extra->setObjectName(QStringLiteral("extraInfo"));
  extra->setGeometry(12, 198, 568, 32);
  extra->setFrameStyle(QFrame::Box | QFrame::Plain);
  extra->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* totals = new QLabel(QString::fromStdString(model.TotalsLine()), &dialog);
  totals->setObjectName(QStringLiteral("totals"));
  totals->setGeometry(12, 248, 568, 20);

  for (int number = 1; number <= 3; ++number) {
    const ParserLogButton& spec = model.Button(number);
    auto* button = new QPushButton(QString::fromStdString(spec.text), &dialog);
    button->setObjectName(QStringLiteral("button%1").arg(number));
    button->setAutoDefault(false);
    button->setVisible(spec.visible);
    const ParserLogResult answer = spec.result;
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, answer] { dialog.Finish(answer); });
  }
  for (QWidget* child : dialog.findChildren<QWidget*>()) child->setFont(font);
  LayOutButtons(dialog);
  // The chosen line, not the current one: a window manager's focus makes the first line
  // current without anyone choosing it.
  QObject::connect(list, &QListWidget::itemSelectionChanged, extra, [&model, list, extra] {
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    const int row = chosen.isEmpty() ? -1 : list->row(chosen.front());
    extra->setText(DecodeScriptText(model.ExtraInfo(row >= 0 ? std::optional<std::size_t>(row) : std::nullopt)));
  });

  // The first button, not the list, has the focus: a list that takes it makes its first
  // line current, which reads as chosen.
  if (QWidget* first = dialog.findChild<QPushButton*>(QStringLiteral("button3"))) first->setFocus();
  dialog.show();
  loop.exec();

  const QRect placed = dialog.geometry();
  store.SaveWindowState("", title, std::max(placed.left(), 0), std::max(placed.top(), 0), ParserLogModel::kWidth,
                        ParserLogModel::kHeight);
  return result;
}

}  // namespace vxt::skin
