#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "skin/core/ParserLogDialog.h"
#include "skin/core/SharedReference.h"
#include "skin/image/ImagePrefetch.h"
#include "skin/manager/SkinObject.h"
#include "skin/manager/SkinValidators.h"

namespace vxt::skin {

class CPXImage;
class CPXPaletteSet;
class CPXSkinLog;
class CPXSkinScript;

// The process-wide centre of the skin library: the registry of skinned objects, and the
// loading of a skin folder (script, images, positions, checks, parser log) with the
// user's choice of what becomes current. User-interface thread only.
class CPXSkinManager {
 public:
  // Drops a reference; the last one destroys the manager.
  virtual void Release();

  // `logIcon` names the parser log's icon (empty: the platform's default).
  void SetTitle(std::string title, std::string logIcon);
  void GetTitle(std::string& title) const { title = title_; }
  void SetScriptFileName(std::string fileName) { scriptFileName_ = std::move(fileName); }
  void SetSkinPaletteFile(std::string fileName) { skinPaletteFile_ = std::move(fileName); }
  void SetDefaultPaletteFile(std::string fileName) { defaultPaletteFile_ = std::move(fileName); }
  // Both append the path separator to a non-empty folder that lacks it.
  void SetDefaultSkinFolder(const std::string& folder);
  void SetCurrentSkinFolder(const std::string& folder);
  const std::string& DefaultSkinFolder() const { return defaultFolder_; }
  const std::string& CurrentSkinFolder() const { return currentFolder_; }
  // The window that shows the parser log; not owned. Without one, a load whose log holds
  // entries is given up, as closing the window would.
  void SetParserLogDialog(ParserLogDialog* dialog) { dialog_ = dialog; }

  // An object with a fixed rectangle. `text` is the positioning image for "CPXDIALOG",
  // the parent for every other type. Replaces a record of the same id. Returns true.
  bool RegisterObject(std::int32_t id, std::string typeTag, std::string name, bool fromSkin, const PxRect& rect,
                      const std::string& text, const PxPageMap* pageMap, std::int32_t valueCount,
                      const void* extraData);
  // An object placed by `color` in its dialog's positioning image; rectangle (0, 0, 1, 1)
  // until a load finds it. "CPXTAKEANDDROP" keeps a copy of `extraColors`. Returns true.
  bool RegisterControl(std::int32_t id, std::string typeTag, std::string name, bool fromSkin, COLORREF color,
                       const std::string& text, const PxPageMap* pageMap, std::int32_t valueCount,
                       const std::vector<COLORREF>* extraColors);

  // A copy of the record; false for an unknown id.
  bool GetObject(std::int32_t id, CPXSkinObject& object) const;
  // Unknown ids are ignored.
  void SetObjectWindow(std::int32_t id, PxWindow* window, CPXSkinPainter* painter);
  // Appends a copy of every record whose parent is the name of the record `id` (for an
  // unknown id: every record without a parent).
  void ListChildren(std::int32_t id, std::vector<CPXSkinObject>& children) const;

  // True when a skin (this one or a fallback the user chose) was made current.
  bool LoadSkin(const std::string& folder);

  CPXImage* GetImage(const std::string& name) const;
  // From the skin being loaded: what windows take while handling WM_PX_SKIN_CHANGED.
  CPXImage* GetNewImage(const std::string& name) const;
  CPXSkinScript* GetScript() const { return currentScript_; }

  CPXSkinManager(const CPXSkinManager&) = delete;
  CPXSkinManager& operator=(const CPXSkinManager&) = delete;

 protected:
  CPXSkinManager() = default;
  virtual ~CPXSkinManager();

 private:
  friend CPXSkinManager* AcquireSkinManager();

  struct SkinKeys {
    std::string imageType;
    COLORREF transparentColor = 0;
    COLORREF optimizationColor = 0;
    bool optimizationColorSet = false;
  };

  void BuildNewSkin(const std::string& folder);
  void RegisterFamiliesAndValidators();
  SkinKeys ReadSkinKeys() const;
  void LoadImages(const std::string& folder, const SkinKeys& keys);
  // The skin's own files LoadImages reads, in its order.
  std::vector<ImagePrefetch::File> ImageFiles(const std::string& folder, const SkinKeys& keys) const;
  CPXImage* LoadRegionImage(const std::string& folder, const SkinKeys& keys, const CPXSkinObject& object,
                            ImagePrefetch& prefetch);
  void LoadPositioningImage(const std::string& folder, const SkinKeys& keys, const CPXSkinObject& dialog,
                            ImagePrefetch& prefetch);
  // Entry 1511 for the file (an image by its object's name).
  void LogOutOfMemory(const std::string& file);
  void PositionObjects();
  void CheckObjects();
  void CheckObject(const CPXSkinObject& object);
  ParserLogResult ShowParserLog(bool defaultAvailable, bool previousAvailable);
  void MakeNewSkinCurrent(const std::string& folder);
  void DiscardNewSkin();
  void NotifySkinChanged();

  int references_ = 0;
  bool firstLoad_ = true;
  CPXSkinScript* newScript_ = nullptr;
  CPXPaletteSet* newPaletteSet_ = nullptr;
  CPXSkinLog* log_ = nullptr;
  CPXPaletteSet* currentPaletteSet_ = nullptr;
  CPXSkinScript* currentScript_ = nullptr;
  std::string logIcon_;
  std::string title_;
  std::string defaultFolder_;
  std::string currentFolder_;
  std::string scriptFileName_;
  std::string loadingFile_;  // the file a load is reading, for entry 1511
  std::string skinPaletteFile_;
  std::string defaultPaletteFile_;
  std::map<std::int32_t, CPXSkinObject> registry_;
  SkinValidatorMap validators_;
  // The images the maps own: the skin being loaded's and the current skin's.
  std::unordered_map<std::string, std::unique_ptr<CPXImage>> newImages_;
  std::unordered_map<std::string, std::unique_ptr<CPXImage>> currentImages_;
  ParserLogDialog* dialog_ = nullptr;
};

// The process-wide manager with one more reference, created on the first call.
CPXSkinManager* AcquireSkinManager();
// A counted reference to the manager, given back when the handle ends.
using SkinManagerReference = SharedReference<CPXSkinManager>;

}  // namespace vxt::skin
