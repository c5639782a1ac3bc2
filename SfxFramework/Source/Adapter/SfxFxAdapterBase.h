// The effect framework's adapter: what the effect library asks of its host. It answers effect
// definitions by id through the Sfx resources, makes the effects' roots, keeps the camera
// matrices, builds the unit quad and sphere meshes, holds the draw-entity release list and the
// current pass, and steps every effect node each frame: a pending pre-roll first (fixed 0.033 s
// steps, at most 300 of them whatever the effect data asks), then the frame's step, in which the
// framework's node kinds pick their next state from their records and integer parameters and
// every other kind takes the library's transition. Main thread only; the update is
// O(nodes + pre-roll steps).
#pragma once

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"

namespace ZKGR {
class ZKDrawDevice;
class ZKIndexBuffer;
class ZKVertexBuffer;
}  // namespace ZKGR
namespace FFX {
class FXCreatableEffect;
class FXEffectInstance;
class FXState;
}  // namespace FFX
namespace FX4CG {
class FXCGDrawPass;
class FXCGEntityFactory;
class FXCGGraphicsResourceManager;
}  // namespace FX4CG
namespace FFX {
class FXGraphicsResourceManager;
}
struct ManagerSetupRecord;

// Where the adapter finds effect definitions by id (the Sfx resource manager).
class SfxFxResourceLookup {
public:
    virtual ~SfxFxResourceLookup() = default;
    // The entry of the id, or none.
    virtual FFX::FXCreatableEffect* FindResource(zk_int32 id) = 0;
    virtual void ReleaseResource(zk_int32 id) { (void)id; }
};

namespace FX4CG {

// The framework's layer over the library's host interface: the camera matrices.
class FXCGAdapterBase : public FFX::FXAdapter {
public:
    FXCGAdapterBase();
    ~FXCGAdapterBase() override = default;

    // Index 0 to 3; any other index changes nothing. Index 0 also recomputes the derived matrix
    // (its inverse: the view of camera 0).
    void SetCameraMatrix(const Matrix44& matrix, zk_int32 index);
    // The four camera matrices and the derived matrix.
    void GetCameraMatrices(const Matrix44** first, const Matrix44** derived) const;
    const Matrix44& GetCameraMatrix(zk_int32 index) const { return m_cameras[index & 3]; }
    void GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) override;

private:
    Matrix44 m_cameras[4];
    Matrix44 m_derived;
};

}  // namespace FX4CG

class SfxFxAdapterBase : public FX4CG::FXCGAdapterBase {
public:
    static constexpr zk_float32 kPreRollStep = 0.033f;
    // The pre-roll time comes from effect data: however large it is, no more steps than this.
    static constexpr zk_int32 kMaxPreRollSteps = 300;
    // The framework's node states.
    static constexpr zk_int32 kStateEnd = 1;
    static constexpr zk_int32 kStateRun = 2;
    static constexpr zk_int32 kStateFade = 4;
    static constexpr zk_int32 kNoState = -1;

    explicit SfxFxAdapterBase(SfxFxResourceLookup* resources);
    ~SfxFxAdapterBase() override;
    SfxFxAdapterBase(const SfxFxAdapterBase&) = delete;
    SfxFxAdapterBase& operator=(const SfxFxAdapterBase&) = delete;

    // Keeps the factory and the allocator, empties the release list, builds the quad and the
    // spheres on the device (none: the meshes are built in memory only), then makes the graphics
    // resource manager, initialises it from the set-up record (none: a default record) and gives
    // it the quad (4 vertices, 6 indices), the dome (144) and the sphere (240); false when a
    // buffer cannot be made or filled.
    bool SetUp(ZKKR::ZKAllocator* allocator, FX4CG::FXCGEntityFactory* entityFactory, ZKGR::ZKDrawDevice* device,
               const ManagerSetupRecord* record = nullptr);
    // Releases and deletes the graphics resource manager, releases the buffers, empties the
    // release list, forgets the factory and the pass.
    void Finalize();
    // What the effect library asks for textures, programs, blend codes, draw groups and the shared
    // geometry (none before SetUp and after Finalize).
    FFX::FXGraphicsResourceManager* GetGraphicsResourceManager() const;
    // A new frame: the next update flips the release list once.
    void BeginFrame() { m_frameByte = 0; }

    // The pass the manager's update or draw hands its work to (none between them).
    void SetCurrentPass(FX4CG::FXCGDrawPass* pass) { m_currentPass = pass; }
    FX4CG::FXCGDrawPass* GetCurrentPass() const { return m_currentPass; }
    // The frame's time step (the manager sets it before the library's update).
    void SetTimeStep(zk_float32 seconds) { m_timeStep = seconds; }
    void SetForceUpdate(bool force) { m_forceUpdate = force ? 1 : 0; }
    // What GetDrawContext answers (the system's draw context).
    void SetDrawContext(void* drawContext) { m_drawContext = drawContext; }
    DrawEntityReleaseList& GetReleaseList() { return m_releaseList; }
    // Where draw entities and sound hosts take their memory (none before SetUp).
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    FX4CG::FXCGEntityFactory* GetEntityFactory() const { return m_entityFactory; }
    ZKGR::ZKVertexBuffer* GetQuadVertexBuffer() const { return m_quadVertices; }
    ZKGR::ZKIndexBuffer* GetQuadIndexBuffer() const { return m_quadIndices; }
    ZKGR::ZKVertexBuffer* GetSphereBuffer(bool full) const { return m_sphereBuffers[full ? 1 : 0]; }

    // What a framework node kind's next state is picked from: the node's kind (its definition's
    // key), its state index, the record prepared from its parameters (none: the library decides),
    // its first four integer parameters, its age and time in state (seconds), its end request and
    // whether its root's flag is off.
    struct NodeFacts {
        zk_int32 kind = 0;
        zk_int32 state = 0;
        const void* record = nullptr;
        zk_int32 params[4] = {0, 0, 0, 0};
        zk_float32 age = 0.0f;
        zk_float32 timeInState = 0.0f;
        bool ending = false;
        bool rootOff = false;
    };
    // The next state (kStateEnd, kStateRun, kStateFade or kNoState); *handled is false for kinds,
    // states and missing records the framework leaves to the library's transition.
    static zk_int32 PickState(const NodeFacts& facts, bool* handled);
    NodeFacts GatherFacts(FFX::FXEffectInstance* instance) const;

    // The state a framework node kind moves to now (kStateEnd, kStateRun, kStateFade or kNoState);
    // kNoState too for kinds the framework leaves to the library. *handled says which.
    zk_int32 PickFrameworkState(FFX::FXEffectInstance* instance, bool* handled) const {
        return PickState(GatherFacts(instance), handled);
    }

    // ---- The library's host interface.
    bool LoadCreatableEffect(ZKKR::ZKAllocator* allocator, zk_int32 key, FFX::FXCreatableEffect** entryOut,
                             bool* failOut) override;
    void ReleaseCreatableEffect(zk_int32 key) override;
    // The system's host builder builds the library's point-light host in the node's reserve and
    // joins it to the chain (SfxFxDrawEntityHostBuilder::BuildLibraryPointLight).
    void CreatePointLight(FFX::FXInstanceEntity* entity, const FFX::FXPointLightRecord* record) override;
    bool OnTimedAction(FFX::FXInstanceEntity*, const FFX::FXTimedActionRecord*) override { return false; }
    // A one-shot sound at the position: nothing keeps its cue.
    void PlaySound(const FFX::FXSoundActionRecord* record, const Vector4& position) override {
        (void)StartSound(record, position);
    }
    // The node step of every effect reachable from firstRoot (see the class notes).
    void UpdateEffects(zk_uint32 frameValue, FFX::FXObjectRoot* firstRoot, FFX::FXManager* manager) override;
    void* GetDrawContext() override { return m_drawContext; }
    void NotifyEntity(FFX::FXInstanceEntity*, zk_int32, zk_int32) override {}
    // A plain library root on the instance allocator; the Sfx system's manager makes its own.
    FFX::FXObjectRoot* CreateEffectRoot(FFX::FXManager* manager) override;
    void ReleaseEffectRoot(FFX::FXObjectRoot* root) override;
    // Action 49: nothing. Action 104: nothing.
    void OnQuadAction(FFX::FXInstanceEntity*, const FFX::FXQuadActionRecord*, bool) override {}
    // Starts the sound at the node's position; with a handle a sound host heads the node's chain
    // (no memory for it: the sound stops at once).
    void PlayInstanceSound(FFX::FXInstanceEntity* entity, const FFX::FXSoundActionRecord* record) override;

    // The sounds of effect nodes, through the installed sound output; without one every start
    // answers the handle 0 (none) and the other operations do nothing.
    virtual zk_uint64 StartSound(const FFX::FXSoundActionRecord* record, const Vector4& position);
    virtual void SetSoundPosition(const Vector4& position, zk_uint64 handle);
    virtual void PauseSound(zk_uint64 handle);
    virtual void ResumeSound(zk_uint64 handle);
    virtual void StopSound(zk_uint64 handle);
    zk_int32 GetDefaultRootValue() override { return 0; }
    // The framework's node takes the matrix (its points, its appearance) into the current pass.
    void OnWorldTransform(FFX::FXInstanceEntity* entity, const Matrix34& m) override;

    // Effects stepped through a pre-roll, and pre-rolls cut at kMaxPreRollSteps.
    zk_int32 GetPreRolls() const { return m_preRolls; }
    zk_int32 GetCutPreRolls() const { return m_cutPreRolls; }

protected:
    // The graphics resource manager SetUp makes: the framework's general one here.
    virtual FX4CG::FXCGGraphicsResourceManager* CreateGraphicsResourceManager();
    // Whether the node's own end was requested (the node extension tells; none: never).
    virtual bool IsNodeEnding(const FFX::FXEffectInstance* instance) const;

private:
    // One step of every node gathered for a root.
    void StepNodes(FFX::FXManager* manager, zk_float32 dt, zk_uint32 frameValue);
    void GatherNodes(FFX::FXObjectRoot* root);
    void ReleaseBuffers();
    void ReleaseGraphicsResources();

    SfxFxResourceLookup* m_resources;
    FX4CG::FXCGEntityFactory* m_entityFactory = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    DrawEntityReleaseList m_releaseList;
    ZKGR::ZKVertexBuffer* m_sphereBuffers[2] = {nullptr, nullptr};
    ZKGR::ZKVertexBuffer* m_quadVertices = nullptr;
    ZKGR::ZKIndexBuffer* m_quadIndices = nullptr;
    FX4CG::FXCGDrawPass* m_currentPass = nullptr;
    FX4CG::FXCGGraphicsResourceManager* m_graphicsResources = nullptr;
    void* m_drawContext = nullptr;
    zk_float32 m_timeStep = 1.0f / 30.0f;
    zk_uint8 m_frameByte = 0;
    zk_uint8 m_forceUpdate = 0;
    zk_int32 m_preRolls = 0;
    zk_int32 m_cutPreRolls = 0;
    std::vector<FFX::FXEffectInstance*> m_nodes;
};
