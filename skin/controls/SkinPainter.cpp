/*
 * Holds what a skinned window needs to draw itself: it picks regions out of the skin image and
 * copies them to the target, straight or through an off-screen image. Both draw calls check their
 * arguments and then go through Blit, which adds the draw offset and chooses buffer or target. A
 * buffered paint runs SetBufferRect, BeginBuffer, the draw calls, then EndBuffer. The image
 * pointer is borrowed, while the skin manager is held by a counted reference.
 */
#include "skin/controls/SkinPainter.h"

#include <QPaintDevice>
#include <QWidget>

#include "skin/controls/NotifyRouter.h"
#include "skin/controls/SkinTooltip.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/image/PixelStore.h"
#include "skin/manager/SkinManager.h"

namespace vxt::skin {

namespace {

// One value for the whole process: a change made through one painter shows in the next keyed blit
// of all of them.
COLORREF transparentColor = CPXSkinPainter::kDefaultTransparentColor;

}  // namespace

QImage KeyedCopy(const QImage& image, const QRect& source, COLORREF key) {
  // Works on a 32-bit copy, so the skin image stays untouched. Alpha is masked off for the
  // comparison and then overwritten, so a half-transparent source pixel comes out opaque unless
  // its colour is the key.
  QImage keyed = image.copy(source).convertToFormat(QImage::Format_ARGB32);
  const QRgb keyRgb = StoredColor(key) & RGB_MASK;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      line[x] = (line[x] & RGB_MASK) == keyRgb ? 0 : (line[x] | 0xFF000000u);
    }
  }
  return keyed;
}

CPXSkinPainter::CPXSkinPainter() = default;

CPXSkinPainter::~CPXSkinPainter() {
  // The QPointer is already null when the owner went first and took its child along, so the
  // tooltip is not deleted twice.
  delete tooltip_;
  tooltipOwner_ = nullptr;
  if (memoryPainter_.isActive()) memoryPainter_.end();
}

void CPXSkinPainter::Paint(QPainter*, int, int) {}

void CPXSkinPainter::SetSkinManager(CPXSkinManager* counted) { manager_ = SkinManagerReference(counted); }

PxResult CPXSkinPainter::SetDrawOffset(int x, int y) {
  offsetX_ = x;
  offsetY_ = y;
  return PX_OK;
}

PxResult CPXSkinPainter::SetBufferRect(int, int, int width, int height) {
  bufferWidth_ = width;
  bufferHeight_ = height;
  return PX_OK;
}

PxResult CPXSkinPainter::BeginBuffer(QPainter* target) {
  // Needs the size from SetBufferRect beforehand. A buffer of 100 by 20 at a ratio of 1.5 becomes
  // 150 by 30 pixels, still addressed in logical units. The old painter must end before its image
  // is replaced. With an empty size the painter stays inactive and Blit draws on the target.
  if (memoryPainter_.isActive()) memoryPainter_.end();
  const qreal ratio = target && target->device() ? target->device()->devicePixelRatioF() : 1.0;
  memoryBitmap_ =
      QImage(qMax(0, qRound(bufferWidth_ * ratio)), qMax(0, qRound(bufferHeight_ * ratio)), QImage::Format_RGB32);
  memoryBitmap_.setDevicePixelRatio(ratio);
  memoryBitmap_.fill(Qt::black);  // a fresh compatible bitmap is black
  if (!memoryBitmap_.isNull()) memoryPainter_.begin(&memoryBitmap_);
  buffering_ = true;
  return PX_OK;
}

PxResult CPXSkinPainter::EndBuffer(QPainter* target) {
  // The painter has to let go of the image before it is drawn and freed. Source mode then replaces
  // the target's pixels instead of blending.
  if (memoryPainter_.isActive()) memoryPainter_.end();
  if (target && buffering_ && !memoryBitmap_.isNull()) {
    target->save();
    target->setCompositionMode(QPainter::CompositionMode_Source);
    target->drawImage(QPoint(0, 0), memoryBitmap_);
    target->restore();
  }
  memoryBitmap_ = QImage();
  buffering_ = false;
  return PX_OK;
}

PxResult CPXSkinPainter::CheckDraw(QPainter* target, QWidget* owner, int index) const {
  if (!target || !owner || !image_) return PX_E_NOT_FOUND;
  // A region the image lacks, passed as -1, ends here and nothing is drawn.
  if (index < 0 || index >= image_->GetRegionCount()) return PX_E_BAD_INDEX;
  return PX_OK;
}

PxResult CPXSkinPainter::DrawRegion(QPainter* target, QWidget* owner, int index, bool transparent) {
  if (const PxResult checked = CheckDraw(target, owner, index)) return checked;
  PxRect size;
  if (const PxResult sized = image_->GetRegionSize(index, size)) return sized;
  Blit(target, image_->GetRegionRect(index), size.left, size.top, size.right, size.bottom, transparent);
  return PX_OK;
}

PxResult CPXSkinPainter::DrawRegionPart(QPainter* target, QWidget* owner, int index, int left, int top, int right,
                                        int bottom, bool transparent) {
  if (const PxResult checked = CheckDraw(target, owner, index)) return checked;
  image_->SelectPalette(4);
  Blit(target, image_->GetRegionRect(index), left, top, right, bottom, transparent);
  return PX_OK;
}

// Pixel art is scaled by the device pixel ratio with nearest neighbour only.
void CPXSkinPainter::Blit(QPainter* target, const PxRect& source, int left, int top, int right, int bottom,
                          bool transparent) {
  const int width = right - left;
  const int height = bottom - top;
  if (width <= 0 || height <= 0) return;
  QPainter& destination = buffering_ && memoryPainter_.isActive() ? memoryPainter_ : *target;
  // With a region at x 40 in the bitmap, a part from 10 to 30 and a draw offset of 5, 20 pixels
  // are read from x 50 and land at x 15. The part is not clipped to its region, so callers must
  // keep it inside.
  const QRect from(source.left + left, source.top + top, width, height);
  const QPoint to(offsetX_ + left, offsetY_ + top);
  // The painter may be the caller's own, so the mode and hint set below must not stay on it.
  destination.save();
  destination.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (transparent) {
    destination.setCompositionMode(QPainter::CompositionMode_SourceOver);
    destination.drawImage(to, KeyedCopy(image_->GetBitmap(), from, transparentColor));
  } else {
    destination.setCompositionMode(QPainter::CompositionMode_Source);
    destination.drawImage(to, image_->GetBitmap(), from);
  }
  destination.restore();
}

PxResult CPXSkinPainter::AddTooltip(QWidget* owner, const std::string& text, int delayMs) {
  if (tooltip_) {
    // The existing tooltip stays with the owner it was created for; the one passed now is ignored.
    SetTooltipText(text);
    ActivateTooltip(true);
    tooltip_->SetDelays(delayMs, delayMs, CPXTooltip::kAutoPopMs);
    return PX_W_TOOLTIP_REPLACED;
  }
  if (!owner) return PX_E_RESOURCE;
  tooltipOwner_ = owner;
  tooltip_ = new CPXTooltip(owner);
  tooltip_->SetText(text);
  ActivateTooltip(true);
  tooltip_->SetDelays(delayMs, delayMs, CPXTooltip::kAutoPopMs);
  return PX_OK;
}

PxResult CPXSkinPainter::SetTooltipText(const std::string& text) {
  if (!tooltip_) return PX_E_NO_TOOLTIP;
  tooltip_->SetText(text);
  return PX_OK;
}

PxResult CPXSkinPainter::ActivateTooltip(bool on) {
  if (!tooltip_) return PX_E_NO_TOOLTIP;
  tooltip_->Activate(on);
  tooltipActive_ = on;
  return PX_OK;
}

PxResult CPXSkinPainter::MarkRouted() {
  routed_ = true;
  return PX_OK;
}

PxResult CPXSkinPainter::PostRouted(PxWindow* source, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam) {
  if (!routed_) return PX_OK;
  const SharedReference<CPXNotifyRouter> router(CPXNotifyRouter::Acquire());
  if (!router) return PX_E_RESOURCE;
  router->Fire(source, message, wParam, lParam);
  return PX_OK;
}

void CPXSkinPainter::RefreshTransparentColor() {
  const CPXSkinScript* script = manager_ ? manager_->GetScript() : nullptr;
  COLORREF color = 0;
  if (script && script->GetTransparentColor(color) == PX_OK) transparentColor = color;
}

COLORREF CPXSkinPainter::TransparentColor() { return transparentColor; }

void CPXSkinPainter::SetTransparentColor(COLORREF color) { transparentColor = color; }

}  // namespace vxt::skin

namespace vxt::skin {

bool CPXSkinPainter::AttachSkinObject(int32_t objectId, CPXSkinObject& object) {
  SetSkinManager(AcquireSkinManager());
  // GetObject fills in the name that the image lookup needs, so it has to come first.
  const bool registered = GetSkinManager()->GetObject(objectId, object);
  SetImage(registered ? GetSkinManager()->GetImage(object.name) : nullptr);
  return registered;
}

bool CPXSkinPainter::ReloadSkinObject(int32_t objectId, CPXSkinObject& object) {
  CPXSkinManager* manager = GetSkinManager();
  if (!manager) return false;
  manager->GetObject(objectId, object);
  SetImage(manager->GetNewImage(object.name));
  return true;
}

}  // namespace vxt::skin
