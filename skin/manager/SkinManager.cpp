/*
 * Keeps the registry of skinned objects and loads skins for them. LoadSkin builds the script,
 * palettes and images of a folder beside those in use, lets the log decide, and then either makes
 * them current or discards them, so a failed load leaves the current skin working. Objects have to
 * be registered before the load, because the registry determines which images are read, which
 * rectangles are computed and what is validated. One shared instance serves all callers and is
 * counted by reference.
 */
#include "skin/manager/SkinManager.h"

#include <memory>
#include <new>
#include <utility>

#include "platform/process/FreedMemory.h"
#include "skin/core/ScriptFamilies.h"
#include "skin/core/ScriptRegistry.h"
#include "skin/core/SkinFileName.h"
#include "skin/core/SkinLog.h"
#include "skin/core/SkinLogText.h"
#include "skin/core/SkinScript.h"
#include "skin/image/Image.h"
#include "skin/image/ImagePrefetch.h"
#include "skin/image/PaletteSet.h"
#include "skin/manager/ControlFamilies.h"
#include "skin/manager/PxWindow.h"

namespace vxt::skin {

namespace {

constexpr char kSeparator = '/';
constexpr char kDialogTag[] = "CPXDIALOG";
constexpr char kTakeAndDropTag[] = "CPXTAKEANDDROP";
constexpr COLORREF kDefaultTransparentColor = 0x00FF00FF;
constexpr COLORREF kDefaultOptimizationColor = 0x00FE00FE;

CPXSkinManager* sharedManager = nullptr;

// An empty folder stays empty because LoadSkin takes that as "not set". The uniform ending also
// lets it compare folders as plain strings.
std::string WithSeparator(const std::string& folder) {
  return folder.empty() || folder.back() == kSeparator ? folder : folder + kSeparator;
}

CPXImage* Find(const std::unordered_map<std::string, std::unique_ptr<CPXImage>>& images, const std::string& name) {
  const auto found = images.find(name);
  return found == images.end() ? nullptr : found->second.get();
}

}  // namespace

// Each call adds a reference that the caller must give back with Release.
CPXSkinManager* AcquireSkinManager() {
  if (!sharedManager) sharedManager = new CPXSkinManager;
  ++sharedManager->references_;
  return sharedManager;
}

void CPXSkinManager::Release() {
  if (--references_ > 0) return;
  // Cleared before the deletion, so that a later AcquireSkinManager creates a new manager instead
  // of returning the deleted one.
  if (sharedManager == this) sharedManager = nullptr;
  delete this;
}

// Only the current script and palettes are released here; LoadSkin makes the new ones current or
// discards them before it returns.
CPXSkinManager::~CPXSkinManager() {
  ReleasePaletteSet(currentPaletteSet_);
  ReleaseScript(currentScript_);
}

void CPXSkinManager::SetTitle(std::string title, std::string logIcon) {
  title_ = std::move(title);
  logIcon_ = std::move(logIcon);
}

void CPXSkinManager::SetDefaultSkinFolder(const std::string& folder) { defaultFolder_ = WithSeparator(folder); }

void CPXSkinManager::SetCurrentSkinFolder(const std::string& folder) { currentFolder_ = WithSeparator(folder); }

// The meaning of `text` depends on the tag: for a dialog it is the positioning image, for anything
// else the parent's name. Registering an id again replaces the whole entry, so SetObjectWindow has
// to be called again.
bool CPXSkinManager::RegisterObject(std::int32_t id, std::string typeTag, std::string name, bool fromSkin,
                                    const PxRect& rect, const std::string& text, const PxPageMap* pageMap,
                                    std::int32_t valueCount, const void* extraData) {
  CPXSkinObject object;
  object.typeTag = std::move(typeTag);
  object.name = std::move(name);
  object.fromSkin = fromSkin;
  object.rect = rect;
  if (pageMap) object.pageMap = *pageMap;
  object.valueCount = valueCount;
  object.extraData = extraData;
  if (object.typeTag == kDialogTag) {
    object.positioningImage = text;
  } else {
    object.parent = text;
  }
  registry_[id] = std::move(object);
  return true;
}

bool CPXSkinManager::RegisterControl(std::int32_t id, std::string typeTag, std::string name, bool fromSkin,
                                     COLORREF color, const std::string& text, const PxPageMap* pageMap,
                                     std::int32_t valueCount, const std::vector<COLORREF>* extraColors) {
  // Must be evaluated before the call below, which moves typeTag away.
  const bool keepsExtraColors = typeTag == kTakeAndDropTag && extraColors;
  // The 1 by 1 rectangle is a placeholder until PositionObjects looks up the colour in the
  // positioning image.
  RegisterObject(id, std::move(typeTag), std::move(name), fromSkin, PxRect{0, 0, 1, 1}, text, pageMap, valueCount,
                 extraColors);
  CPXSkinObject& object = registry_[id];
  object.positioningColor = color;
  object.needsPosition = true;
  if (keepsExtraColors) object.extraColors = *extraColors;
  return true;
}

// Hands out a copy, so rectangles computed by a later load are not seen until the caller asks
// again.
bool CPXSkinManager::GetObject(std::int32_t id, CPXSkinObject& object) const {
  const auto found = registry_.find(id);
  if (found == registry_.end()) return false;
  object = found->second;
  return true;
}

// The window is borrowed, not owned. It must be set back to null, or replaced, before the window
// is destroyed, because NotifySkinChanged sends to each non-null pointer.
void CPXSkinManager::SetObjectWindow(std::int32_t id, PxWindow* window, CPXSkinPainter* painter) {
  const auto found = registry_.find(id);
  if (found == registry_.end()) return;
  found->second.window = window;
  found->second.painter = painter;
}

void CPXSkinManager::ListChildren(std::int32_t id, std::vector<CPXSkinObject>& children) const {
  const auto found = registry_.find(id);
  // An unknown id gives an empty name and so lists the objects registered without a parent.
  const std::string parent = found == registry_.end() ? std::string() : found->second.name;
  for (const auto& [childId, object] : registry_) {
    if (object.parent == parent) children.push_back(object);
  }
}

// The manager keeps ownership. The pointer is valid until the next successful load replaces the
// current images.
CPXImage* CPXSkinManager::GetImage(const std::string& name) const { return Find(currentImages_, name); }

CPXImage* CPXSkinManager::GetNewImage(const std::string& name) const { return Find(newImages_, name); }

bool CPXSkinManager::LoadSkin(const std::string& folder) {
  if (folder.empty()) return false;
  const std::string skinFolder = WithSeparator(folder);
  // A folder is not offered as the way out of its own failure. With default D and current A,
  // loading B offers both, loading D offers only A, and loading A offers only D.
  const bool defaultAvailable = !defaultFolder_.empty() && defaultFolder_ != skinFolder;
  const bool previousAvailable =
      !currentFolder_.empty() && currentFolder_ != skinFolder && currentFolder_ != defaultFolder_;

  log_ = CPXSkinLog::Acquire();
  newScript_ = AcquireScript(skinFolder);
  newPaletteSet_ = AcquirePaletteSet(skinFolder);
  BuildNewSkin(skinFolder);

  const ParserLogResult result = ShowParserLog(defaultAvailable, previousAvailable);
  // Emptied before a possible retry, so that the entries of this folder are not counted against
  // the next one.
  log_->Clear();
  switch (result) {
    case ParserLogResult::NoEntries:
    case ParserLogResult::TrySkinAnyway:
      MakeNewSkinCurrent(skinFolder);
      return true;
    case ParserLogResult::UseDefaultSkin:
      // Has to come before the nested LoadSkin, which assigns the same members and would lose the
      // references held in them.
      DiscardNewSkin();
      return LoadSkin(defaultFolder_);
    case ParserLogResult::UsePreviousSkin:
      DiscardNewSkin();
      return LoadSkin(currentFolder_);
    case ParserLogResult::Close:
      break;
  }
  DiscardNewSkin();
  return false;
}

// Memory that runs out anywhere in a load ends the load, not the program: the log names the
// file being read, and the user chooses another skin as for any broken one.
void CPXSkinManager::BuildNewSkin(const std::string& folder) {
  try {
    // Updated ahead of each step so that the handler below can name the file being read when
    // memory ran out.
    loadingFile_ = scriptFileName_;
    // The order of these steps matters. Families must exist before the script is parsed, the keys
    // come from the parsed script, positions need the loaded images, and the checks look at the
    // finished rectangles.
    RegisterFamiliesAndValidators();
    newScript_->Parse(scriptFileName_);
    const SkinKeys keys = ReadSkinKeys();
    newImages_.clear();
    LoadImages(folder, keys);
    platform::returnFreedMemory();  // the positioning image, the file buffers, stores no bitmap shares
    PositionObjects();
    loadingFile_ = defaultPaletteFile_;
    newPaletteSet_->LoadDefaultPalette(ResolveSkinFile(defaultFolder_, defaultPaletteFile_));
    loadingFile_ = skinPaletteFile_;
    newPaletteSet_->LoadSkinPalette(skinPaletteFile_);
    CheckObjects();
  } catch (const std::bad_alloc&) {
    // The entry keeps the log from being empty, so a partly built skin cannot become current
    // without the user's choice.
    LogOutOfMemory(loadingFile_);
  }
}

// A folder whose script is still held (the current skin loaded again) keeps its families:
// registering them twice would make the second copy a family of its own.
void CPXSkinManager::RegisterFamiliesAndValidators() {
  if (!newScript_->HasFamilies()) {
    RegisterBuiltInFamilies(*newScript_);
    RegisterControlFamilies(*newScript_);
  }
  RegisterValidators(validators_);
}

CPXSkinManager::SkinKeys CPXSkinManager::ReadSkinKeys() const {
  SkinKeys keys;
  newScript_->GetImageType(keys.imageType);
  if (newScript_->GetTransparentColor(keys.transparentColor) != PX_OK) keys.transparentColor = kDefaultTransparentColor;
  // Whether the script set this colour is remembered separately, because the default filled in
  // below would otherwise look like a set one.
  keys.optimizationColorSet = newScript_->GetOptimizationColor(keys.optimizationColor) == PX_OK;
  if (!keys.optimizationColorSet) keys.optimizationColor = kDefaultOptimizationColor;
  return keys;
}

// An image that failed is tried again, and reported again, for every object that names it.
void CPXSkinManager::LoadImages(const std::string& folder, const SkinKeys& keys) {
  // Gets the same colours as the loads below and stays alive through the loop, as each image load
  // is handed a pointer to it.
  ImagePrefetch prefetch(ImageFiles(folder, keys),
                         {keys.transparentColor, keys.optimizationColorSet, keys.optimizationColor});
  for (const auto& [id, object] : registry_) {
    // Images are stored by name, so objects that share a name share one image and it is loaded
    // once.
    if (object.name.empty() || GetNewImage(object.name)) continue;
    if (!LoadRegionImage(folder, keys, object, prefetch)) continue;
    if (object.typeTag == kDialogTag && !object.positioningImage.empty() && !GetNewImage(object.positioningImage)) {
      LoadPositioningImage(folder, keys, object, prefetch);
    }
  }
}

// Lists the files that LoadImages is about to ask for. With folder "skins/a/", name "main" and
// type "bmp" the entry is "skins/a/main.bmp". Objects not taken from the skin are left out.
std::vector<ImagePrefetch::File> CPXSkinManager::ImageFiles(const std::string& folder, const SkinKeys& keys) const {
  // The names as they stand: a file found under another case is read by the load itself.
  std::vector<ImagePrefetch::File> files;
  const auto add = [&](const std::string& name, bool positioning) {
    files.push_back({folder + name + "." + keys.imageType, positioning});
  };
  for (const auto& [id, object] : registry_) {
    if (object.name.empty() || !object.fromSkin) continue;
    add(object.name, false);
    if (object.typeTag == kDialogTag && !object.positioningImage.empty()) add(object.positioningImage, true);
  }
  return files;
}

CPXImage* CPXSkinManager::LoadRegionImage(const std::string& folder, const SkinKeys& keys, const CPXSkinObject& object,
                                          ImagePrefetch& prefetch) {
  loadingFile_ = object.name;
  auto image = std::make_unique<CPXImage>(folder, defaultFolder_, keys.imageType, keys.transparentColor);
  if (image->Load(object.name, object.fromSkin, &prefetch) != PX_OK) return nullptr;
  // The image enters newImages_ only after its regions were cut, so GetNewImage does not return a
  // half-prepared one.
  const PxResult cut = image->CutRegions();
  if (cut == PX_E_RESOURCE) LogOutOfMemory(object.name);
  if (cut != PX_OK) return nullptr;
  return (newImages_[object.name] = std::move(image)).get();
}

void CPXSkinManager::LoadPositioningImage(const std::string& folder, const SkinKeys& keys, const CPXSkinObject& dialog,
                                          ImagePrefetch& prefetch) {
  loadingFile_ = dialog.positioningImage;
  auto image = std::make_unique<CPXImage>(folder, defaultFolder_, keys.imageType, keys.transparentColor);
  if (image->Load(dialog.positioningImage, dialog.fromSkin, &prefetch) != PX_OK) return;
  // Only a lack of memory rejects the image here. Colours it does not contain are reported later,
  // per object, by CheckObject.
  if (image->ComputePositions(keys.optimizationColorSet, keys.optimizationColor) == PX_E_RESOURCE) {
    LogOutOfMemory(dialog.positioningImage);
    return;
  }
  newImages_[dialog.positioningImage] = std::move(image);
}

void CPXSkinManager::LogOutOfMemory(const std::string& file) {
  log_->AddError(skinlog::kOutOfMemory, FormatLogText(skinlog::kMsgOutOfMemory, file.c_str()), "");
}

void CPXSkinManager::PositionObjects() {
  for (auto& [id, object] : registry_) {
    if (!object.needsPosition) continue;
    // On the first load each control takes over the positioning image of the object whose name is
    // its parent. The name is stored in the registry, so later loads use it without this search.
    if (firstLoad_) {
      for (const auto& [parentId, parent] : registry_) {
        if (parent.name == object.parent) object.positioningImage = parent.positioningImage;
      }
    }
    const CPXImage* positions = GetNewImage(object.positioningImage);
    if (!positions) continue;
    // With extra colours the object gets one rectangle per colour, with the same index in both
    // lists, and its own rectangle is left alone.
    if (!object.extraColors.empty()) {
      // A colour the image lacks keeps its place in the list with an empty rectangle.
      object.extraRects.clear();
      for (const COLORREF color : object.extraColors) {
        PxRect rect;
        positions->GetPositionRect(color, rect);
        object.extraRects.push_back(rect);
      }
    } else {
      positions->GetPositionRect(object.positioningColor, object.rect);
    }
  }
}

void CPXSkinManager::CheckObjects() {
  for (const auto& [id, object] : registry_) CheckObject(object);
}

void CPXSkinManager::CheckObject(const CPXSkinObject& object) {
  const CPXImage* image = GetNewImage(object.name);
  // Without an image there is no region count to validate against.
  if (!image) return;
  if (object.needsPosition) {
    const CPXImage* positions = GetNewImage(object.positioningImage);
    PxRect rect;
    // The lookup is repeated just for its result; the rectangle is dropped. A missing colour ends
    // the check, so the validator does not run on an object that was not placed.
    if (positions && positions->GetPositionRect(object.positioningColor, rect) == PX_E_COLOR_NOT_FOUND) {
      log_->AddError(
          skinlog::kColorNotPositioned,
          FormatLogText(skinlog::kMsgColorNotPositioned, object.positioningColor, object.positioningImage.c_str()),
          FormatLogText(skinlog::kExtraColorNotPositioned, object.typeTag.c_str(), object.name.c_str()));
      return;
    }
  }
  const auto validator = validators_.find(object.typeTag);
  if (validator == validators_.end()) return;
  // The validator can add entries of its own; this general one follows them and names the object.
  if (!validator->second(object, *log_, image->GetRegionCount())) {
    log_->AddError(skinlog::kValidationFailed, FormatLogText(skinlog::kMsgValidationFailed, object.name.c_str()),
                   skinlog::kExtraValidationFailed);
  }
}

ParserLogResult CPXSkinManager::ShowParserLog(bool defaultAvailable, bool previousAvailable) {
  if (log_->Entries().empty()) return ParserLogResult::NoEntries;
  // With no dialog to ask the user, a load that logged anything is given up.
  if (!dialog_) return ParserLogResult::Close;
  return log_->ShowParserLog(*dialog_, title_, defaultAvailable, previousAvailable, logIcon_);
}

// Takes over the new script, palettes and images, and must run only after a load that was
// accepted. The members are emptied as they are handed over, so each reference has one holder.
void CPXSkinManager::MakeNewSkinCurrent(const std::string& folder) {
  ReleaseScript(currentScript_);
  ReleasePaletteSet(currentPaletteSet_);
  currentScript_ = std::exchange(newScript_, nullptr);
  currentPaletteSet_ = std::exchange(newPaletteSet_, nullptr);
  std::exchange(log_, nullptr)->Release();
  currentFolder_ = folder;
  // On the first load there is no earlier skin to change from, so no message is sent.
  if (firstLoad_) {
    firstLoad_ = false;
  } else {
    NotifySkinChanged();
  }
  // Done after the notification. While handling the message a window gets the new images from
  // GetNewImage and the old ones from GetImage. The old ones are destroyed here, so by then it
  // must have let go of them.
  currentImages_ = std::move(newImages_);
  // A moved-from map has no guaranteed content; clearing it makes sure the next load starts empty.
  newImages_.clear();
}

void CPXSkinManager::NotifySkinChanged() {
  // Ids are collected first because a handler that changes the registry could invalidate a running
  // iteration. Windows added meanwhile get no message in this round.
  std::vector<std::int32_t> ids;
  for (const auto& [id, object] : registry_) {
    if (object.window) ids.push_back(id);
  }
  // A window may drop its registration while handling the message, so each is looked up again.
  for (const std::int32_t id : ids) {
    const auto found = registry_.find(id);
    if (found != registry_.end() && found->second.window) found->second.window->SendPxMessage(WM_PX_SKIN_CHANGED, 0, 0);
  }
}

// Leaves the current script, palettes, images and folder alone, so the skin in use continues. The
// members become null, ready for the next load.
void CPXSkinManager::DiscardNewSkin() {
  newImages_.clear();
  ReleaseScript(std::exchange(newScript_, nullptr));
  ReleasePaletteSet(std::exchange(newPaletteSet_, nullptr));
  std::exchange(log_, nullptr)->Release();
}

}  // namespace vxt::skin
