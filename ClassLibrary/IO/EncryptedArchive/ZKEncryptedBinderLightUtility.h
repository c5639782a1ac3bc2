// Creates and destroys the companion objects of encrypted-archive reads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKEncryptedBinderLightObjectInterface;

// What the resource loader holds to get companion objects.
class ZKEncryptedBinderLightUtilityInterface {
public:
    virtual ~ZKEncryptedBinderLightUtilityInterface() {}
    virtual ZKEncryptedBinderLightObjectInterface* OpenObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator) = 0;
    virtual void CloseObject(ZKEncryptedBinderLightObjectInterface* object, ZKKR::ZKAllocator* allocator) = 0;
};

}  // namespace ZKIO

namespace ZKEBL {

// Holds nothing; one per process, made by the file loading service.
class ZKEncryptedBinderLightUtility : public ZKIO::ZKEncryptedBinderLightUtilityInterface {
public:
    // The object for the path's entry, on allocator (null: the system heap). The path's aliases
    // are applied first, and both the device and the entry are found under the resolved path, so
    // the object checks the very entry an operator for the same path reads (under "menu" ->
    // "gamedata:/menu" too). When the resolved path has no device, the caller's path is used.
    // Null when no encrypted archive serves the path, memory runs out, or no entry is found.
    ZKIO::ZKEncryptedBinderLightObjectInterface* OpenObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator) override;
    // Destroys the object and frees it to allocator (null: the system heap); nothing for null.
    void CloseObject(ZKIO::ZKEncryptedBinderLightObjectInterface* object, ZKKR::ZKAllocator* allocator) override;
};

}  // namespace ZKEBL
