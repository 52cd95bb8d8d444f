#pragma once
#include <unordered_map>
#include <vector>

#include <QRegion>

#include "skin/core/SkinResult.h"
#include "skin/core/SkinTypes.h"
#include "skin/image/PixelStore.h"

namespace vxt::skin {

// What CPXImage::CutRegions and CPXImage::ComputePositions compute from a pixel store,
// apart from the image that keeps it, so that the skin load's workers can compute it
// beside the load (ImagePrefetch). Each records the colours it was computed with: an
// image uses it only when they are its own.
struct RegionCut {
  COLORREF transparentColor = 0;
  PxResult result = PX_OK;  // PX_OK, PX_E_EMPTY_IMAGE or PX_E_RESOURCE (nothing kept)
  std::vector<QRegion> shapes;
  std::vector<PxRect> rects;
};
RegionCut CutPixels(const PixelStore& pixels, COLORREF transparentColor);

struct PositionScan {
  COLORREF transparentColor = 0;
  bool useOptimization = false;
  COLORREF optimizationColor = 0;
  PxResult result = PX_OK;  // PX_OK or PX_E_RESOURCE (nothing kept)
  std::unordered_map<COLORREF, PxRect> positions;
};
PositionScan ScanPositions(const PixelStore& pixels, COLORREF transparentColor, bool useOptimization,
                           COLORREF optimizationColor);

}  // namespace vxt::skin
