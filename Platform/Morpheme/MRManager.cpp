#include "Platform/Morpheme/MRManager.h"

namespace MR {

// Placeholder bodies until the library and registry land.
void Dispatcher::releaseNetwork(Network*) { ++m_numReleased; }

bool Manager::initMorphemeLib() { return false; }
void Manager::finaliseInitMorphemeLib() {}
Dispatcher* Manager::initDispatcher() { return nullptr; }
Dispatcher* Manager::getDispatcher() { return nullptr; }
void Manager::termDispatcher() {}
void Manager::termMorphemeLib() {}
bool Manager::isInitialised() { return false; }
void Manager::setAnimFileHandlingFunctions(RequestAnimFn, ReleaseAnimFn) {}
RequestAnimFn Manager::getRequestAnimFn() { return nullptr; }
ReleaseAnimFn Manager::getReleaseAnimFn() { return nullptr; }
const AnimSource* Manager::requestAnimation(uint32_t, void*) { return nullptr; }
const AssetLocator* Manager::getAssetLocator(AssetType) { return nullptr; }
void Manager::setAssetLocator(AssetType, const AssetLocator*) {}
bool Manager::registerObject(void*, AssetType, ObjectID) { return false; }
bool Manager::unregisterObject(AssetType, ObjectID) { return false; }
void* Manager::getObjectPtrFromObjectID(AssetType, ObjectID) { return nullptr; }
int32_t Manager::incObjectRefCount(AssetType, ObjectID) { return -1; }
int32_t Manager::decObjectRefCount(AssetType, ObjectID) { return -1; }
int32_t Manager::getObjectRefCount(AssetType, ObjectID) { return -1; }
uint32_t Manager::getNumRegisteredObjects() { return 0; }
const AnimationFormat* Manager::findAnimationFormat(const char*) { return nullptr; }
const AnimationFormat* Manager::findAnimationFormat(uint8_t) { return nullptr; }

const FileNameLookUpTable* FileNameLookUpTable::locate(const void*, size_t) { return nullptr; }
uint32_t FileNameLookUpTable::getNumAnims() const { return 0; }
const char* FileNameLookUpTable::getFilename(uint32_t) const { return nullptr; }

}  // namespace MR
