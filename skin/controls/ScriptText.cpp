/*
 * Decodes skin text as UTF-8 and, if that fails, decodes the same bytes again as Windows-1252.
 */
#include "skin/controls/ScriptText.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace vxt::skin {

QString DecodeScriptText(std::string_view text) {
  const QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8(bytes);
  // The error state is known only after the conversion above has run.
  if (!utf8.hasError()) return decoded;
  QStringDecoder windows1252("windows-1252", QStringDecoder::Flag::Stateless);
  return windows1252(bytes);
}

}  // namespace vxt::skin
