// The effect manager: owns the effect library's manager, the adapter, the library's action
// registry and the entity factory; creates effects by id at a placement or matrix, updates and
// draws them, deletes them all or by tag. SfxFxManagerBase binds it to one Sfx system: the shader
// manager, the default shader context and the action handler come from the system's hooks, and
// cut-scene mode acts on the roots' categories. Main thread only. Creation is the library's cost;
// DeleteAll, DeleteByTag and SetCutsceneMode are O(live nodes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}
namespace FFX {
class FXActionHandler;
class FXBasicActionHandler;
class FXEffectInstance;
class FXManager;
class FXSfxCtrl;
struct FXParamList;
}  // namespace FFX

class SfxFxAdapterLink;
class SfxFxDefaultShaderContext;
class SfxFxShaderManager;
class SfxSystem;
namespace FX4CG {

class FXCGDrawPass;

// The factory through which the framework's draw entities are made on one allocator.
class FXCGEntityFactory {
public:
    explicit FXCGEntityFactory(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~FXCGEntityFactory() = default;
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};

class FXCGManager {
public:
    FXCGManager() = default;
    FXCGManager(const FXCGManager&) = delete;
    FXCGManager& operator=(const FXCGManager&) = delete;
    virtual ~FXCGManager();

    // Panics unless the effect library's environment is started. False when a part cannot be made.
    virtual bool Initialize(ZKKR::ZKAllocator* allocator);
    virtual void Finalize();
    // Closes the library's update window; the adapter's next update flips its release list.
    virtual void BeginFrame();
    // Steps the library with the pass begun and current in the adapter (none: the library's
    // update runs, the adapter steps no node); true.
    virtual bool Update(zk_float32 dt, FXCGDrawPass* pass);
    // The effects' draw into the pass.
    virtual void Draw(FXCGDrawPass* pass);
    // The handle holds the new effect, or is emptied; answers whether an effect was made.
    virtual bool CreateSfx(FFX::FXSfxCtrl* handle, zk_int32 effectId, const PosQuat& placement);
    // The matrix's three axis columns are normalised into the placement's rotation (a zero axis
    // stays zero); the translation column is the position; the effect's uniform scale becomes the
    // first axis's length.
    virtual bool CreateSfxFromMatrix(FFX::FXSfxCtrl* handle, zk_int32 effectId, const Matrix34& matrix);
    virtual void DeleteAll();
    // Deletes every node whose root carries the tag (its root value); answers how many.
    virtual zk_int32 DeleteByTag(zk_int32 tag);

    void SetCameraMatrix(const Matrix44& matrix, zk_int32 index);
    // Identity without an adapter.
    Matrix44 GetCameraMatrix() const;
    void RemoveEffectEntry(zk_int32 key);

    // The live effects' clusters whose emitter gave a rate in their last update (so their
    // appearance dissolves at it); walks every node.
    zk_int32 CountClustersWithEmitterRate() const;

    FFX::FXManager* GetLibraryManager() const { return m_libraryManager; }
    SfxFxAdapterLink* GetAdapter() const { return m_adapter; }
    FXCGEntityFactory* GetEntityFactory() const { return m_entityFactory; }

protected:
    virtual FFX::FXManager* CreateLibraryManager(ZKKR::ZKAllocator* allocator);
    virtual SfxFxAdapterLink* CreateAdapter(ZKKR::ZKAllocator* allocator) = 0;
    virtual bool SetUpAdapter(ZKKR::ZKAllocator* allocator) = 0;
    virtual void StepLibrary(zk_float32 dt);
    virtual bool CreateSfxCore(FFX::FXSfxCtrl* handle, zk_int32 effectId, const PosQuat& placement,
                               FFX::FXParamList* params);
    virtual FXCGEntityFactory* CreateEntityFactory(ZKKR::ZKAllocator* allocator);

    FFX::FXManager* m_libraryManager = nullptr;
    SfxFxAdapterLink* m_adapter = nullptr;
    FFX::FXBasicActionHandler* m_actionRegistry = nullptr;
    FXCGEntityFactory* m_entityFactory = nullptr;
    // The shared creation record of creations that pass none.
    FFX::FXParamList* m_defaultParams = nullptr;
};

}  // namespace FX4CG

class SfxFxManagerBase : public FX4CG::FXCGManager {
public:
    explicit SfxFxManagerBase(SfxSystem* system) : m_system(system) {}
    ~SfxFxManagerBase() override;

    // The system's set-up of the manager: shader manager, the base Initialize, the action handler,
    // then the library's fallback hook (the framework's cluster appearance actions). Finalize
    // gives the library back the hook it had before.
    bool InitializeForSystem(ZKKR::ZKAllocator* allocator);
    void Finalize() override;
    // Marks every root; entering deactivates the live category-0 effects not marked before and
    // deletes the live category-2 ones not marked before; leaving reactivates the marked
    // category-0 effects.
    void SetCutsceneMode(bool on);
    bool IsCutsceneMode() const { return m_cutscene; }

    SfxSystem* GetSystem() const { return m_system; }
    SfxFxShaderManager* GetShaderManager() const { return m_shaderManager; }
    SfxFxDefaultShaderContext* GetDefaultShaderContext() const { return m_defaultShaderContext; }

protected:
    SfxFxAdapterLink* CreateAdapter(ZKKR::ZKAllocator* allocator) override;
    bool SetUpAdapter(ZKKR::ZKAllocator* allocator) override;

private:
    SfxSystem* m_system;
    FFX::FXActionHandler* m_actionHandler = nullptr;
    SfxFxShaderManager* m_shaderManager = nullptr;
    SfxFxDefaultShaderContext* m_defaultShaderContext = nullptr;
    bool (*m_previousFallback)(FFX::FXBasicActionHandler*, zk_uint32, FFX::FXEffectInstance*, FFX::FXParamList*,
                               void*) = nullptr;
    bool m_fallbackInstalled = false;
    bool m_cutscene = false;
};
