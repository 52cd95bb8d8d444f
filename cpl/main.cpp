// vxtcpl: the karaoke console's control panel.
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

#include "cpl/ControlPanelApp.h"
#include "platform/process/FreedMemory.h"
#include "skin/controls/SkinScaling.h"

namespace {

// --help and --version, answered before any window system is needed. Every other
// argument is a start option (cpl/StartOptions.h), where unknown ones are ignored.
bool AnswersInformation(int argc, char** argv, int& status) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The start options are spelled with one dash; the parser would show two.
  parser.setApplicationDescription(
      "The control panel of the Velmora Voxtrel karaoke console.\n\n"
      "  -hide      Start in the notification area, the window hidden.\n"
      "  -trace     Accepted and ignored.");
  const QCommandLineOption help(QStringList{"help"}, "Show this help and exit.");
  const QCommandLineOption version(QStringList{"version"}, "Show the version and exit.");
  parser.addOption(help);
  parser.addOption(version);
  parser.parse(arguments);
  status = 0;
  if (parser.isSet(help)) {
    std::fputs(parser.helpText().replace("<executable_name>", "vxtcpl").toLocal8Bit().constData(), stdout);
    return true;
  }
  if (parser.isSet(version)) {
    std::printf("vxtcpl %s\n", VXT_FILE_VERSION);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (AnswersInformation(argc, argv, status)) return status;
  vxt::platform::mapLargeAllocations();
  vxt::skin::UseWholeSkinScaleFactors();
  vxt::cpl::ControlPanelApp app(argc, argv);
  app.InitInstance();
  return app.ExitCode();
}
