#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include "skin/controls/SkinTooltip.h"
#include "skin/core/SharedReference.h"
#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"

class QWidget;

namespace vxt::skin {

class CPXImage;
class CPXSkinManager;
class PxWindow;

// The part every skinned window shares: its skin image, the two blits everything on the
// screen goes through (opaque, and colour-keyed), off-screen buffering, the draw offset,
// the extra region (an area that counts as part of the window besides the shown region),
// a tooltip and the window's part in the notification router. A skinned window is a
// QWidget that is also a CPXSkinPainter.
struct CPXSkinObject;

class CPXSkinPainter {
 public:
  static constexpr PxResult PX_W_TOOLTIP_REPLACED = 0x100500;  // a warning, not an error
  static constexpr COLORREF kDefaultTransparentColor = 0x00FF00FF;

  CPXSkinPainter();
  virtual ~CPXSkinPainter();
  CPXSkinPainter(const CPXSkinPainter&) = delete;
  CPXSkinPainter& operator=(const CPXSkinPainter&) = delete;

  // Draws the window's face into `target` at offset (x, y). Nothing by default.
  virtual void Paint(QPainter* target, int x, int y);

  // Takes over a reference the owner acquired; the painter releases it (and any earlier one).
  // Takes over a counted reference (AcquireSkinManager's) in place of the one it held.
  void SetSkinManager(CPXSkinManager* counted);
  CPXSkinManager* GetSkinManager() const { return manager_.get(); }
  void SetImage(CPXImage* image) { image_ = image; }
  // At creation: takes a reference to the skin manager and the image of the control's
  // object; false when the object is not registered (the control then has no image).
  bool AttachSkinObject(int32_t objectId, CPXSkinObject& object);
  // On a skin change: takes the image of the control's object from the new skin and
  // gives the object (for its rectangle); false without a skin manager.
  bool ReloadSkinObject(int32_t objectId, CPXSkinObject& object);
  CPXImage* GetImage() const { return image_; }
  QRegion& ExtraRegion() { return extraRegion_; }
  const QRegion& ExtraRegion() const { return extraRegion_; }

  PxResult SetDrawOffset(int x, int y);
  int DrawOffsetX() const { return offsetX_; }
  int DrawOffsetY() const { return offsetY_; }
  PxResult SetBufferRect(int left, int top, int width, int height);
  // Between the two, every blit goes to an off-screen image of the buffer's size (at the
  // target's device pixel ratio), which EndBuffer copies to (0, 0) of the target.
  PxResult BeginBuffer(QPainter* target);
  PxResult EndBuffer(QPainter* target);
  bool Buffering() const { return buffering_; }
  // The off-screen painter while buffering, for owners that draw text or lines into it; else null.
  QPainter* MemoryDC() { return buffering_ ? &memoryPainter_ : nullptr; }

  // PX_E_NOT_FOUND for a null target or owner, or without an image; PX_E_BAD_INDEX for an
  // index not below the region count. `transparent`: pixels exactly equal to the
  // process-wide transparent colour are not drawn.
  PxResult DrawRegion(QPainter* target, QWidget* owner, int index, bool transparent);
  // The part (left, top)-(right, bottom) of the region, in the region's coordinates, drawn
  // at the same place shifted by the draw offset.
  PxResult DrawRegionPart(QPainter* target, QWidget* owner, int index, int left, int top, int right, int bottom,
                          bool transparent);

  // Creates the tooltip (0) or, when there is one, replaces its text and delays
  // (PX_W_TOOLTIP_REPLACED); PX_E_RESOURCE for a null owner.
  PxResult AddTooltip(QWidget* owner, const std::string& text, int delayMs);
  PxResult SetTooltipText(const std::string& text);  // PX_E_NO_TOOLTIP without a tooltip
  PxResult ActivateTooltip(bool on);                 // PX_E_NO_TOOLTIP without a tooltip
  CPXTooltip* Tooltip() const { return tooltip_; }
  bool TooltipActive() const { return tooltipActive_; }

  PxWindow* GetRoutingSource() const { return routingSource_; }
  void SetRoutingSource(PxWindow* window) { routingSource_ = window; }
  PxResult MarkRouted();
  bool Routed() const { return routed_; }
  // Hands the message to the notification router when this window is routed; 0, or
  // PX_E_RESOURCE when no router can be had.
  PxResult PostRouted(PxWindow* source, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  // The current skin's transparent colour becomes the process-wide one, when it sets one.
  void RefreshTransparentColor();
  static COLORREF TransparentColor();
  static void SetTransparentColor(COLORREF color);

 private:
  PxResult CheckDraw(QPainter* target, QWidget* owner, int index) const;
  void Blit(QPainter* target, const PxRect& source, int left, int top, int right, int bottom, bool transparent);

  SharedReference<CPXSkinManager> manager_;
  QRegion extraRegion_;
  QPointer<CPXTooltip> tooltip_;  // a child of its owner: gone with it
  QWidget* tooltipOwner_ = nullptr;
  bool tooltipActive_ = false;
  PxWindow* routingSource_ = nullptr;
  CPXImage* image_ = nullptr;
  QImage memoryBitmap_;
  QPainter memoryPainter_;
  int offsetX_ = 0;
  int offsetY_ = 0;
  int bufferWidth_ = 0;
  int bufferHeight_ = 0;
  bool buffering_ = false;
  bool routed_ = false;
};

// The image's pixels of `source` (right and bottom exclusive) with every pixel exactly
// equal to `key` made fully transparent and every other pixel opaque.
QImage KeyedCopy(const QImage& image, const QRect& source, COLORREF key);

}  // namespace vxt::skin
