#include "skin/controls/Static.h"

#include <QEvent>
#include <QPainter>

#include "skin/controls/DrawTextFormat.h"
#include "skin/controls/ShadeColor.h"
#include "skin/controls/SkinAccessibility.h"
#include "skin/controls/SkinFont.h"
#include "skin/controls/SkinGeometry.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

CPXStatic::CPXStatic() { setAttribute(Qt::WA_TransparentForMouseEvents); }

CPXStatic::~CPXStatic() {
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  if (manager && manager->GetObject(id_, object) && object.window == this)
    manager->SetObjectWindow(id_, nullptr, nullptr);
}

PxResult CPXStatic::Create(std::int32_t id, QWidget* parent, const std::string& fontName, unsigned format,
                           int shadePercent, int shadeMode) {
  textFormat_ = format;
  shadePercent_ = shadePercent;
  shadeMode_ = shadeMode;
  fontName_ = fontName;
  SetSkinManager(AcquireSkinManager());
  CPXSkinManager* manager = GetSkinManager();
  CPXSkinObject object;
  const bool registered = manager->GetObject(id, object);
  id_ = id;
  setParent(parent);
  setWindowTitle(QStringLiteral("CPXStatic"));
  // An id without a skin object gives an empty rectangle, and creation still goes through.
  rect_ = registered ? ObjectRect(object.rect) : QRect();
  setGeometry(rect_);
  show();
  manager->SetObjectWindow(id, this, this);
  parent_ = parent;
  LoadFont();
  return PX_OK;
}

PxResult CPXStatic::LoadFont() {
  // Loading into a copy means that a failure, or an empty font name, leaves the present font and
  // colour in place.
  SkinFontCopy copy{font_, textColor_};
  const PxResult result = LoadSkinFont(GetSkinManager(), fontName_, copy);
  if (result != PX_OK || fontName_.empty()) return result;
  font_ = copy.font;
  textColor_ = copy.color;
  return PX_OK;
}

void CPXStatic::SetText(const std::string& text) {
  const bool hadText = !text_.empty();
  const bool changed = text != text_;
  text_ = text;
  // Announced after text_ is stored, so that a client asking for the text at once gets the new
  // one.
  if (changed) AnnounceName(this);
  setWindowTitle(QString::fromStdString(text));
  // Without earlier text there are no old letters to clear from the parent's area.
  if (hadText && parent_) parent_->update(rect_);
  update();
}

void CPXStatic::Paint(QPainter* target, int x, int y) {
  if (text_.empty()) return;
  target->setFont(font_);
  target->setBackgroundMode(Qt::TransparentMode);
  const COLORREF color = isEnabled() ? textColor_ : ShadeColor(textColor_, shadePercent_, shadeMode_);
  // COLORREF keeps red in the lowest byte: 0x00FF8000 is red 0, green 128, blue 255.
  target->setPen(QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
  PxDrawText(*target, rect().translated(x, y), text_, textFormat_);
}

std::intptr_t CPXStatic::SendPxMessage(std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message != WM_PX_SKIN_CHANGED) return 0;
  CPXSkinObject object;
  // If the reload fails, the caption keeps its font and place.
  if (!ReloadSkinObject(id_, object)) return PX_E_NOT_FOUND;
  LoadFont();
  update();
  setGeometry(ObjectRect(object.rect));
  return PX_OK;
}

void CPXStatic::changeEvent(QEvent* event) {
  // Paint chooses between the plain and the shaded colour by isEnabled().
  if (event->type() == QEvent::EnabledChange) update();
  QWidget::changeEvent(event);
}

void CPXStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(&painter, 0, 0);
}

}  // namespace vxt::skin
