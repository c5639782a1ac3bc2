// What a map model resource needs of the model system, which is not in the tree yet: counted model
// data made on an allocator that loads from a file's bytes with the FLVER resource factory and
// reports its main and graphics memory, and a counted adapter made over it. One table of
// operations, installed by the model system; null goes back to the default, which has no model
// system: no model data can be made, so every model load fails.
//
// The application's model resource factory is a model-system object the resource manager only
// hands around: it reaches it through the factory installed here (opaque to this library) and a
// second table for the few steps it drives (world preparation, shared texture containers, cache
// drop). Without an installed factory those steps do nothing.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverResourceFactory;
class AppResourceManagerBase;
class TextureContainer;

struct FlverModelOps {
    // Model data on the allocator (alignment 16), holding one reference for the caller; null when
    // it cannot be made.
    void* (*createModelData)(ZKKR::ZKAllocator* allocator);
    // True when the model data accepted the bytes.
    bool (*loadModelData)(void* modelData, const void* data, zk_uint32 size, AppFlverResourceFactory* factory);
    zk_uint32 (*mainMemorySize)(const void* modelData);
    zk_uint32 (*graphicsMemorySize)(const void* modelData);
    // An adapter over the model data on the allocator, holding one reference for the caller; null
    // when it cannot be made.
    void* (*createAdapter)(void* modelData, ZKKR::ZKAllocator* allocator);
    // Drop the caller's reference.
    void (*releaseModelData)(void* modelData);
    void (*releaseAdapter)(void* adapter);
};

// The resource manager's steps on the installed factory.
struct FlverFactoryOps {
    void (*prepareWorld)(AppFlverResourceFactory* factory);
    // Puts container on the factory's texture-container stack / takes it off wherever it is.
    void (*addTextureContainer)(AppFlverResourceFactory* factory, TextureContainer* container);
    void (*removeTextureContainer)(AppFlverResourceFactory* factory, TextureContainer* container);
    void (*dropCaches)(AppFlverResourceFactory* factory);
    // The factory's shared files: asked for through the game's resource manager when it starts,
    // taken in by the manager's frame update once they have loaded, let go of before the manager
    // shuts down. Optional (null: the factory has none).
    void (*requestResources)(AppFlverResourceFactory* factory, AppResourceManagerBase* manager);
    void (*updateResources)(AppFlverResourceFactory* factory);
    void (*releaseResources)(AppFlverResourceFactory* factory);
};

namespace FlverModelHooks {
// The installed operations; the default's createModelData answers null.
const FlverModelOps& GetFlverModelOps();
// Installs ops (kept by address); null goes back to the default. Install before any model loads:
// held data is released through the table current at its release.
void SetFlverModelOps(const FlverModelOps* ops);

// Installs the application's factory and its steps (both kept by address; null factory: none).
// Main thread, before worlds load; the owner uninstalls before destroying the factory.
void SetFlverFactory(AppFlverResourceFactory* factory, const FlverFactoryOps* ops);
// The installed factory, or null.
AppFlverResourceFactory* GetFlverFactory();
// The steps on the installed factory; nothing without one.
void PrepareWorld();
void AddTextureContainer(TextureContainer* container);
void RemoveTextureContainer(TextureContainer* container);
void DropCaches();
void RequestResources(AppResourceManagerBase* manager);
void UpdateResources();
void ReleaseResources();
}  // namespace FlverModelHooks
