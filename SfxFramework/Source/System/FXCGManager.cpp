/*
 * Owns the effect library's manager together with the adapter, entity factory and action handlers
 * it works with, and turns calls for creating, stepping, drawing and deleting effects into calls
 * on them. Initialize makes the parts and joins them; Finalize takes them down again, library
 * manager first. SfxFxManagerBase wraps both ends: it adds a shader manager, a default shader
 * context, a second action handler and the process-wide fallback handler. Work on many effects
 * walks the library's list of roots, gathers the nodes under them and then acts on that list.
 */
#include "SfxFramework/Source/System/FXCGManager.h"

#include <cmath>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "SfxFramework/Source/Entity/FXCGAppearanceDrawEntities.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Pass/FXCGDrawPass.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"
#include "SfxFramework/Source/System/SfxFxActionRoutines.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Source/Util/SfxFxRoutines.h"

namespace FX4CG {

ZKRF::ZKRuntimeClass* FXCGEntityFactory::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXCGEntityFactory>(); }
ZKRF::ZKRuntimeClass* FXCGEntityFactory::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

namespace FXCGManagerDetail {
zk_float32 Length3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace FXCGManagerDetail

// By the time this runs, a derived destructor has already called its own Finalize; the pointers
// are null then, so this second pass does nothing.
FXCGManager::~FXCGManager() { Finalize(); }

bool FXCGManager::Initialize(ZKKR::ZKAllocator* allocator) {
    // The FFX system has to be started before any part is made; the panic text gives the reason,
    // that its start-up initialises the small-object allocator.
    if (!FFX::IsSystemStarted()) {
        ZKKR::Panic("..\\..\\Source\\FXCGManager", 86, "%s",
                    "FXCGManagerを作る前にFXSystemStartup()を呼んでください。FFX::FXSystemStartup(), "
                    "FFX::FXSystemShutdown()によってFFXの環境のライフサイクルを管理します。FXSystemStartup()"
                    "のタイミングで小規模オブジェクトアロケータを初期化します");
    }
    m_libraryManager = CreateLibraryManager(allocator);
    m_entityFactory = CreateEntityFactory(allocator);
    m_adapter = CreateAdapter(allocator);
    // The order of the tests matters: SetUpAdapter runs only once all three parts exist, because
    // it uses them. On any failure Finalize frees whatever was made and leaves the pointers null.
    if (m_libraryManager == nullptr || m_entityFactory == nullptr || m_adapter == nullptr || !SetUpAdapter(allocator)) {
        Finalize();
        return false;
    }
    m_libraryManager->Initialize(m_adapter, allocator, 3, 1000, 10, 3);
    // The handler takes the library manager and the adapter, so it comes after both; it stays
    // owned here and is deleted in Finalize.
    m_actionRegistry = new FFX::FXBasicActionHandler(m_libraryManager, m_adapter);
    m_libraryManager->AddActionHandler(m_actionRegistry, -1);
    return true;
}

// May be called repeatedly or after a partial Initialize, since each pointer is nulled once freed
// and deleting null does nothing. The library manager goes first because it was given the adapter
// and the action handler, which must outlive it.
void FXCGManager::Finalize() {
    if (m_libraryManager != nullptr) {
        m_libraryManager->DeleteAll();
        m_libraryManager->Finalize();
        delete m_libraryManager;
        m_libraryManager = nullptr;
    }
    delete m_adapter;
    delete m_actionRegistry;
    delete m_entityFactory;
    delete m_defaultParams;
    m_adapter = nullptr;
    m_actionRegistry = nullptr;
    m_entityFactory = nullptr;
    m_defaultParams = nullptr;
}

void FXCGManager::BeginFrame() {
    // EndUpdate is called here and not in Update, so a Draw made between Update and the next
    // BeginFrame still comes before it.
    if (m_libraryManager != nullptr) m_libraryManager->EndUpdate();
    if (m_adapter != nullptr) m_adapter->BeginFrame();
}

// The pass is the adapter's current one only for the length of the step, so no pointer to it stays
// behind. A null pass still steps the effects, just without Begin and End. False means there is no
// adapter.
bool FXCGManager::Update(zk_float32 dt, FXCGDrawPass* pass) {
    if (m_adapter == nullptr) return false;
    m_adapter->SetCurrentPass(pass);
    if (pass != nullptr) pass->Begin();
    StepLibrary(dt);
    if (pass != nullptr) pass->End();
    m_adapter->SetCurrentPass(nullptr);
    return true;
}

void FXCGManager::Draw(FXCGDrawPass* pass) {
    // Every live node draws into the pass through its framework extension.
    if (m_libraryManager == nullptr || pass == nullptr) return;
    std::vector<FFX::FXEffectInstance*> nodes;
    for (FFX::FXObjectRoot* root = m_libraryManager->GetFirstRoot(); root != nullptr; root = root->next)
        SfxFxRoutines::CollectNodes(root, nodes);
    for (FFX::FXEffectInstance* node : nodes)
        if (FXCGNodeExtension* extension = FXCGNodeExtension::Of(node)) extension->Draw(pass);
}

bool FXCGManager::CreateSfx(FFX::FXSfxCtrl* handle, zk_int32 effectId, const PosQuat& placement) {
    return CreateSfxCore(handle, effectId, placement, nullptr);
}

// Splits the matrix into a rotation and position for the placement and one scale for the handle.
// Only the x axis sets the scale: axis lengths 2, 3 and 4 give a scale of 2. The handle must not
// be null, because the scale is set through it.
bool FXCGManager::CreateSfxFromMatrix(FFX::FXSfxCtrl* handle, zk_int32 effectId, const Matrix34& matrix) {
    Matrix44 m = Matrix44::Identity();
    zk_float32 firstLength = 0.0f;
    for (zk_int32 axis = 0; axis < 3; ++axis) {
        // The axes are the columns of the 3x4 matrix, with the translation in the w of each row.
        // An x column of (0, 2, 0) becomes row 0 as (0, 1, 0), with length 2; an axis of length
        // zero stays zero instead of being divided by it.
        const Vector4 column{matrix.row[0].x, matrix.row[1].x, matrix.row[2].x, 0.0f};
        Vector4 v = column;
        if (axis == 1) v = Vector4{matrix.row[0].y, matrix.row[1].y, matrix.row[2].y, 0.0f};
        if (axis == 2) v = Vector4{matrix.row[0].z, matrix.row[1].z, matrix.row[2].z, 0.0f};
        const zk_float32 length = FXCGManagerDetail::Length3(v);
        if (axis == 0) firstLength = length;
        // Row vectors: the axes are the rows of the 4x4 form.
        m.row[axis] = length > 0.0f ? Vector4{v.x / length, v.y / length, v.z / length, 0.0f}
                                    : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    m.row[3] = Vector4{matrix.row[0].w, matrix.row[1].w, matrix.row[2].w, 1.0f};
    PosQuat placement;
    placement.FromMatrix(&placement, &m);
    if (!CreateSfx(handle, effectId, placement)) return false;
    handle->SetScale(firstLength);
    return true;
}

void FXCGManager::DeleteAll() {
    if (m_libraryManager != nullptr) m_libraryManager->DeleteAll();
}

// Deletes the nodes under every root whose rootValue equals the tag. They are gathered before the
// first deletion, so the walk over the roots never meets a list that is changing.
zk_int32 FXCGManager::DeleteByTag(zk_int32 tag) {
    if (m_libraryManager == nullptr) return 0;
    std::vector<FFX::FXEffectInstance*> nodes;
    nodes.reserve(static_cast<zk_size_t>(m_libraryManager->GetInstanceCount()));
    for (FFX::FXObjectRoot* root = m_libraryManager->GetFirstRoot(); root != nullptr; root = root->next)
        if (root->rootValue == tag) SfxFxRoutines::CollectNodes(root, nodes);
    zk_int32 deleted = 0;
    for (FFX::FXEffectInstance* node : nodes) {
        // An earlier deletion in this loop may have taken this node with it. Such nodes are
        // skipped and not counted, so the result can be smaller than the number of nodes gathered.
        if (m_libraryManager->IsAlive(node) == nullptr) continue;
        m_libraryManager->DeleteInstance(node);
        ++deleted;
    }
    return deleted;
}

// Counts nodes, not roots: a node counts when its extension's entity is a cluster with a drawer
// whose data holds an emitter rate. Nodes without an extension or with another kind of entity are
// passed over.
zk_int32 FXCGManager::CountClustersWithEmitterRate() const {
    if (m_libraryManager == nullptr) return 0;
    std::vector<FFX::FXEffectInstance*> nodes;
    for (FFX::FXObjectRoot* root = m_libraryManager->GetFirstRoot(); root != nullptr; root = root->next)
        SfxFxRoutines::CollectNodes(root, nodes);
    zk_int32 clusters = 0;
    for (FFX::FXEffectInstance* node : nodes) {
        const FXCGNodeExtension* extension = FXCGNodeExtension::Of(node);
        const auto* cluster =
            extension != nullptr ? dynamic_cast<const FXCGClusterDrawEntity*>(extension->entity) : nullptr;
        if (cluster != nullptr && cluster->drawer != nullptr &&
            FFX::FXFindClusterEmitterRate(cluster->drawer->GetData(), nullptr))
            ++clusters;
    }
    return clusters;
}

void FXCGManager::SetCameraMatrix(const Matrix44& matrix, zk_int32 index) {
    if (m_adapter != nullptr) m_adapter->SetCameraMatrix(matrix, index);
}

Matrix44 FXCGManager::GetCameraMatrix() const {
    return m_adapter != nullptr ? m_adapter->GetCameraMatrix(0) : Matrix44::Identity();
}

void FXCGManager::RemoveEffectEntry(zk_int32 key) {
    if (m_libraryManager != nullptr) m_libraryManager->UnloadCreatableEffect(key);
}

FFX::FXManager* FXCGManager::CreateLibraryManager(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    return new FFX::FXManager();
}

// Tests only the library manager; the adapter must exist, which Update checks before calling. The
// time step goes in through the adapter, so it has to be set before the library's Update.
void FXCGManager::StepLibrary(zk_float32 dt) {
    if (m_libraryManager == nullptr) return;
    m_adapter->SetTimeStep(dt);
    m_libraryManager->Update(0);
}

bool FXCGManager::CreateSfxCore(FFX::FXSfxCtrl* handle, zk_int32 effectId, const PosQuat& placement,
                                FFX::FXParamList* params) {
    FFX::FXEffectInstance* instance = nullptr;
    if (m_libraryManager != nullptr) {
        if (params == nullptr) {
            // One parameter list, made on first need, is shared by all creations that bring none,
            // and lives until Finalize.
            if (m_defaultParams == nullptr) m_defaultParams = new FFX::FXParamList();
            params = m_defaultParams;
        }
        instance = m_libraryManager->CreateInstance(effectId, params, &placement, 0, nullptr, false, 0, 0, false,
                                                    false, false, nullptr, nullptr);
    }
    // The handle is written on failure too, so it ends up empty and does not keep pointing at an
    // earlier effect. A null handle is allowed; the effect is then created without one.
    if (handle != nullptr) *handle = instance != nullptr ? FFX::FXSfxCtrl(m_libraryManager, instance) : FFX::FXSfxCtrl();
    return instance != nullptr;
}

FXCGEntityFactory* FXCGManager::CreateEntityFactory(ZKKR::ZKAllocator* allocator) {
    // Without an allocator there is no factory, which makes Initialize fail.
    if (allocator == nullptr) return nullptr;
    return new FXCGEntityFactory(allocator);
}

}  // namespace FX4CG

SfxFxManagerBase::~SfxFxManagerBase() { Finalize(); }

// The shader manager must exist before Initialize, which reaches SetUpAdapter, where the default
// shader context is built on it. The action handler must wait until afterwards, as it takes the
// library manager, adapter and context made there. A failed Initialize returns before the fallback
// handler is touched.
bool SfxFxManagerBase::InitializeForSystem(ZKKR::ZKAllocator* allocator) {
    m_shaderManager = m_system->CreateShaderManager(allocator);
    if (m_shaderManager != nullptr) m_shaderManager->Initialize(m_system->GetFxResourceManager());
    if (!Initialize(allocator)) return false;
    m_actionHandler = m_system->CreateActionHandler(allocator, m_libraryManager, m_adapter, m_defaultShaderContext);
    if (m_actionHandler != nullptr) m_libraryManager->AddActionHandler(m_actionHandler, -1);
    // The hook is the process's: the one before comes back when this manager goes.
    if (!m_fallbackInstalled) {
        // The flag guards the saved handler: installing twice would save this manager's own
        // function as the previous one, and Finalize would then put that back.
        m_previousFallback = FFX::GetFallbackActionHandler();
        FFX::SetFallbackActionHandler(&SfxFxActionRoutines::SfxFxFallbackActionHandler);
        m_fallbackInstalled = true;
    }
    return true;
}

void SfxFxManagerBase::Finalize() {
    if (m_fallbackInstalled) {
        FFX::SetFallbackActionHandler(m_previousFallback);
        m_previousFallback = nullptr;
        m_fallbackInstalled = false;
    }
    // The base goes first, while the objects lent to the library manager and the adapter still
    // exist. The context is deleted before the shader manager it was built with.
    FX4CG::FXCGManager::Finalize();
    delete m_actionHandler;
    delete m_defaultShaderContext;
    delete m_shaderManager;
    m_actionHandler = nullptr;
    m_defaultShaderContext = nullptr;
    m_shaderManager = nullptr;
}

SfxFxAdapterLink* SfxFxManagerBase::CreateAdapter(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    return new SfxFxAdapterLink(m_system, m_system->GetFxResourceManager());
}

bool SfxFxManagerBase::SetUpAdapter(ZKKR::ZKAllocator* allocator) {
    m_defaultShaderContext = new SfxFxDefaultShaderContext(m_system, m_shaderManager);
    const zk_int32* groups = m_system->GetSettings().renderLayers;
    ManagerSetupRecord record;
    // The layers move round by one place: renderLayers of 10, 20, 30, 40 give drawGroups of 40,
    // 10, 20, 30.
    record.drawGroups[0] = groups[3];
    record.drawGroups[1] = groups[0];
    record.drawGroups[2] = groups[1];
    record.drawGroups[3] = groups[2];
    record.defaultShaderContext = m_defaultShaderContext;
    record.libraryManager = m_libraryManager;
    record.word10 = 4;
    record.word11 = 4;
    m_adapter->SetSetupRecord(record);
    // No device here: the quad and sphere meshes are made in memory.
    return m_adapter->SetUp(allocator, m_entityFactory, nullptr, &record);
}

// Acts on changes only, by comparing each root's old flag with the new mode, so repeating a call
// with the same value leaves the nodes alone. Turning it on clears status flag 0 on category 0
// nodes and deletes category 2 nodes; turning it off sets flag 0 again for category 0. Other
// categories only have their root's flag updated. The mode is stored even when there is no library
// manager.
void SfxFxManagerBase::SetCutsceneMode(bool on) {
    m_cutscene = on;
    if (m_libraryManager == nullptr) return;
    std::vector<FFX::FXEffectInstance*> nodes;
    for (FFX::FXObjectRoot* at = m_libraryManager->GetFirstRoot(); at != nullptr;) {
        // Deleting a tree may release its root.
        FFX::FXObjectRoot* next = at->next;
        // The cast is unchecked, so every root in this library manager must be a SfxFxObjectRoot.
        SfxFxObjectRoot* root = static_cast<SfxFxObjectRoot*>(at);
        // Read before SetCutsceneFlag overwrites it; the tests below need the old value to tell a
        // change from a repeat.
        const bool wasFlagged = root->IsCutsceneFlagged();
        root->SetCutsceneFlag(on);
        const bool live = root->firstInstance != nullptr && m_libraryManager->IsAlive(root->firstInstance) != nullptr;
        const zk_uint8 category = root->GetCategory();
        if (live && (category == 0 || category == 2)) {
            nodes.clear();
            SfxFxRoutines::CollectNodes(root, nodes);
            for (FFX::FXEffectInstance* node : nodes) {
                if (category == 0 && on && !wasFlagged) m_libraryManager->ClearStatusFlag(node, 0);
                if (category == 0 && !on && wasFlagged) m_libraryManager->SetStatusFlag(node, 0);
                if (category == 2 && on && !wasFlagged) m_libraryManager->DeleteInstance(node);
            }
        }
        at = next;
    }
}
