// vxt-skin-render: draws a skin folder from its readable description.
//
//   vxt-skin-render SKIN.json OUTDIR
//   vxt-skin-render SKIN.json --preview OUT.png PAGE [--scale N] [--state disabled|normal|hover|pressed]

#include "Preview.h"
#include "SkinDescription.h"
#include "SkinRenderer.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

using namespace vxt::skins;

namespace {

// Returns the exit code 1, so main can report an error and leave in one statement.
int fail(const QString& message) {
  std::fprintf(stderr, "vxt-skin-render: %s\n", qPrintable(message));
  return 1;
}

// The position in names is used as the index into kStates, so the two must keep the same order:
// "hover" is 2 and gives kStates[2]. The match is exact, and another spelling gives nullopt.
std::optional<State> stateNamed(const QString& name) {
  const QStringList names{"disabled", "normal", "hover", "pressed"};
  const qsizetype i = names.indexOf(name);
  return i < 0 ? std::nullopt : std::optional<State>(kStates[i]);
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs fonts, never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt picks its platform plugin while this object is built, so the variable has to be set before.
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("Renders a skin folder of the control panel from its description.");
  parser.addHelpOption();
  parser.addPositionalArgument("description", "the skin's JSON description");
  parser.addPositionalArgument("output", "the skin folder to write (or, with --preview, the page 0, 1 or 2)");
  const QCommandLineOption preview("preview", "write a preview of a page to FILE (PNG)", "FILE");
  const QCommandLineOption scale("scale", "enlarge the preview N times", "N", "1");
  const QCommandLineOption state("state", "state of the controls in the preview", "STATE", "normal");
  parser.addOptions({preview, scale, state});
  // Ends the program itself on --help or an unknown option.
  parser.process(app);

  const QStringList args = parser.positionalArguments();
  if (args.size() != 2) return fail("expected a description and an output folder or page; see --help");
  QString error;
  const std::optional<SkinDescription> spec = loadSkinDescription(args[0], &error);
  if (!spec) return fail(error);

  // Without --preview the second argument is a folder, and --scale and --state are not looked at.
  if (!parser.isSet(preview)) return writeSkin(*spec, args[1], &error) ? 0 : fail(error);

  bool ok = false;
  const int page = args[1].toInt(&ok);
  // toInt gives 0 for text that is no number, so without the check of ok "abc" would pass as page
  // 0.
  if (!ok || page < 0 || page >= spec->pages.size()) return fail("the page must be 0, 1 or 2");
  const int factor = parser.value(scale).toInt(&ok);
  if (!ok || factor < 1 || factor > 4) return fail("the scale must be 1 to 4");
  const std::optional<State> shown = stateNamed(parser.value(state));
  if (!shown) return fail("unknown state " + parser.value(state));
  const PictureSet pictures = renderPictures(*spec, &error);
  // An empty set means that drawing failed, with the reason in error.
  if (pictures.isEmpty()) return fail(error);
  QImage image = previewPage(*spec, pictures, page, *shown);
  // The fast transformation does not smooth: at scale 3 a pixel becomes a 3x3 block, and the edges
  // stay sharp.
  if (factor > 1) image = image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // The format is named, so the file is a PNG whatever its extension.
  return image.save(parser.value(preview), "PNG") ? 0 : fail("cannot write " + parser.value(preview));
}
