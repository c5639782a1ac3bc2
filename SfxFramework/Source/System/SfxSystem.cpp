/*
 * Runs the effect system as a state machine: Step calls the handler of the current state, going
 * from manager set-up through binder and program loading to the frame update. Initialize must come
 * first and Finalize undoes it; LoadBinders turns the copied names into binders, which state 2
 * then requests. CreateSfx ties each new effect to its wind control, colour controller and use
 * count, and the count decides when the sweep unloads a definition. Drawing only records commands;
 * DrawCallback sets the shared draw context later, at replay.
 */
#include "SfxFramework/Source/System/SfxSystem.h"

#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXSfxCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearances.h"
#include "SfxFramework/Source/AppFFX/Particle/SfxFxParticleAppearanceTracer.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"
#include "SfxFramework/Source/Command/SfxCommandBuffer.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxEffectColourControllers.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Model/SfxFlverModelRenderer.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Pass/SfxFxUpdateDrawPass.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/System/SfxFxActionRoutines.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/Wind/SfxFxWindField.h"
#include "SfxFramework/Source/Wind/SfxWindControl.h"
#include "SfxFramework/Source/Wind/SfxWindControlList.h"

namespace SfxSystemDetail {
// A copy of a terminated wide string.
std::vector<zk_wchar> CopyName(const zk_wchar* name) {
    // A null name gives just the terminator, so the result is never empty. HasDcxExtension and the
    // binder's name pointer rely on that.
    std::vector<zk_wchar> copy;
    if (name != nullptr)
        for (const zk_wchar* at = name; *at != 0; ++at) copy.push_back(*at);
    copy.push_back(0);
    return copy;
}

// The path ends in ".dcx" (ASCII case-insensitive).
bool HasDcxExtension(const std::vector<zk_wchar>& path) {
    static constexpr zk_wchar kExtension[] = {'.', 'd', 'c', 'x'};
    // Leaves out the terminator that CopyName adds. A vector without one would make the
    // subtraction wrap round when empty.
    const zk_size_t length = path.size() - 1;
    if (length < 4) return false;
    for (zk_size_t i = 0; i < 4; ++i) {
        zk_wchar c = path[length - 4 + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<zk_wchar>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

// The cast holds because the adapter link creates the roots as SfxFxObjectRoot. An empty handle
// gives null.
SfxFxObjectRoot* RootOf(const FFX::FXSfxCtrl& handle) {
    FFX::FXEffectInstance* instance = handle.GetInstance();
    return instance != nullptr ? static_cast<SfxFxObjectRoot*>(instance->root) : nullptr;
}
}  // namespace SfxSystemDetail

SfxSystem::SfxSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

SfxSystem::~SfxSystem() { Finalize(); }

bool SfxSystem::Initialize(const SfxSystemStartRecord& settings) {
    // Starting again on a running system first takes everything down, so no part is built over an
    // old one.
    Finalize();
    if (m_libraryStarted == 0) {
        FFX::FXSystemStartup(m_allocator, kSmallObjectSize, nullptr, nullptr);
        m_libraryStarted = 1;
        // Once, before the framework's own appearance kinds.
        RegisterAppearanceActionHandlers(m_allocator);
        SfxFxRegisterTracerParticleAppearance();
        RegisterSfxClusterAppearances();
    }
    // Every node the library builds from now on carries the framework's extension.
    FX4CG::FXCGNodeExtension::Register();
    m_preprocessor = new SfxFxActionHandlerPreprocessor();
    // The preprocessor is one setting for the whole library, so the one found here is kept for
    // Finalize to put back.
    m_previousPreprocessor = FFX::GetActionHandlerPreprocessor();
    FFX::SetActionHandlerPreprocessor(m_preprocessor);
    m_modelFactory = settings.modelFactory;
    SfxRegisterResourceClasses();
    m_resources = new SfxResourceManager(m_allocator, kResourceBuckets);
    m_fxResources = new SfxFxResourceManager(m_allocator);
    // Needs the resource manager built just above. On failure Finalize clears what exists so far,
    // which is why it must cope with a half-built system.
    if (!m_fxResources->Initialize(this, m_resources)) {
        Finalize();
        return false;
    }
    m_fades = new SfxTimedFadeList(this);
    m_paramTables = new SfxParamTableList();
    m_colourControllers = new SfxEffectColourControllers(this);
    if (!m_colourControllers->SetUp()) {
        Finalize();
        return false;
    }
    m_windControls = new SfxWindControlList(m_allocator, this);
    for (zk_int32 i = 0; i < settings.effectPathCount; ++i)
        m_effectNames.push_back(SfxSystemDetail::CopyName(settings.effectPaths[i]));
    for (zk_int32 i = 0; i < settings.shaderPathCount; ++i)
        m_shaderNames.push_back(SfxSystemDetail::CopyName(settings.shaderPaths[i]));
    m_settings = settings;
    // The copy must not point into the caller's lists.
    m_settings.effectPaths = nullptr;
    m_settings.shaderPaths = nullptr;
    // The state machine starts from the beginning. Effects stay held back by m_suspended until
    // SetUpManager clears it.
    m_ready = 0;
    m_state = 0;
    m_runAgain = 0;
    return true;
}

// Also called on a system that is only partly built, so each part is checked or is harmless to
// delete when null. The order matters: users go before the things they use, and the library itself
// shuts down last.
void SfxSystem::Finalize() {
    FreeNameLists();
    // The action table is the process's: the library's own routine comes back.
    if (m_placementRoutineInstalled != 0) {
        FFX::SetBasicActionHandler(SfxFxActionRoutines::kRandomPlacementAction, m_previousPlacementRoutine);
        m_placementRoutineInstalled = 0;
        m_previousPlacementRoutine = nullptr;
    }
    if (m_manager != nullptr) {
        // The manager goes before the host builder, because its action handler was given m_hosts
        // in CreateActionHandler. Effect roots destroyed on the way still find the system's use
        // table in place.
        m_manager->Finalize();
        delete m_manager;
        m_manager = nullptr;
    }
    delete m_hosts;
    m_hosts = nullptr;
    DeleteDrawRecords();
    delete m_windField;
    m_windField = nullptr;
    // Binders still listed belong to the resource manager once the system's holds are gone.
    m_binders.clear();
    // The holds refer to binders, so they are dropped while the resource manager still exists.
    delete[] m_binderHolds;
    m_binderHolds = nullptr;
    m_bindersRequested = 0;
    delete m_resources;
    m_resources = nullptr;
    delete m_windControls;
    m_windControls = nullptr;
    if (m_colourControllers != nullptr) m_colourControllers->Finalize();
    delete m_colourControllers;
    m_colourControllers = nullptr;
    delete m_paramTables;
    m_paramTables = nullptr;
    if (m_fades != nullptr) m_fades->DestroyAll();
    delete m_fades;
    m_fades = nullptr;
    delete m_fxResources;
    m_fxResources = nullptr;
    m_modelFactory = nullptr;
    if (m_preprocessor != nullptr) {
        // The former preprocessor is put back before ours is deleted, so the library is not left
        // pointing at freed memory.
        FFX::SetActionHandlerPreprocessor(m_previousPreprocessor);
        delete m_preprocessor;
        m_preprocessor = nullptr;
        m_previousPreprocessor = nullptr;
    }
    m_suspended = 1;
    m_ready = 0;
    if (m_libraryStarted != 0) {
        // Comes after the manager is gone, since destroying an effect root returns its memory to
        // the library's own allocators.
        FFX::ResetEntityConstruction();
        FFX::FXSystemShutdown();
        m_libraryStarted = 0;
    }
}

void SfxSystem::FreeNameLists() {
    m_effectNames.clear();
    m_shaderNames.clear();
}

void SfxSystem::LoadBinders() {
    if (m_resources == nullptr) return;
    const zk_size_t countA = m_effectNames.size();
    const zk_size_t total = countA + m_shaderNames.size();
    m_binders.clear();
    delete[] m_binderHolds;
    m_binderHolds = nullptr;
    m_binders.reserve(total);
    for (zk_size_t i = 0; i < total; ++i) {
        // One index runs over both lists, effect names first. With 3 effects and 2 shader names, i
        // = 3 reads m_shaderNames[0].
        const std::vector<zk_wchar>& name = i < countA ? m_effectNames[i] : m_shaderNames[i - countA];
        SfxBinderResourceObject* binder =
            new (m_allocator) SfxBinderResourceObject(this, nullptr, name.data(), m_allocator);
        // A binder that could not be made is passed over, so m_binders can be shorter than the
        // name lists. Later loops go by its size, not by total.
        if (binder == nullptr) continue;
        binder->SetReadFlags(SfxSystemDetail::HasDcxExtension(name) ? 0x41 : 0x40);
        if (m_loadLedger != nullptr) m_loadLedger->KeepInLedger(binder);
        m_resources->Register(binder);
        m_binders.push_back(binder);
    }
    // The holds start empty and match m_binders by index; RequestBinderLoads fills them. The extra
    // element means the array is never of zero length.
    m_binderHolds = new ResourceObjectRef[m_binders.size() + 1];
    m_bindersRequested = 0;
}

void SfxSystem::ReleaseBinders() {
    // Before the loads are requested the holds are empty and the binders stay registered with the
    // resource manager; only the system's own lists are cleared then.
    if (m_bindersRequested != 0 && m_resources != nullptr) {
        for (zk_size_t i = 0; i < m_binders.size(); ++i) {
            // The hold goes first (stamping the release tick), then the manager's reference.
            m_binderHolds[i].Reset();
            m_resources->Unregister(m_binders[i]);
        }
    }
    m_bindersRequested = 0;
    m_binders.clear();
    delete[] m_binderHolds;
    m_binderHolds = nullptr;
}

// Runs at least one handler, and more while a handler asks for another run, so a single Step can
// pass through several states. Each handler gets the same dt.
void SfxSystem::Step(zk_float32 dt) {
    zk_int32 calls = 0;
    for (;;) {
        RunStateHandler(m_state, dt);
        ++calls;
        // A negative state ends the loop even when another run was asked for, and kMaxHandlerCalls
        // bounds it if handlers keep asking.
        if (m_state < 0 || m_runAgain == 0 || calls >= kMaxHandlerCalls) break;
        m_runAgain = 0;
    }
    m_lastHandlerCalls = calls;
}

// States 0 to 4 lead up to state 5, which stays and updates frames. A state outside that range
// does nothing.
void SfxSystem::RunStateHandler(zk_int32 state, zk_float32 dt) {
    switch (state) {
        case 0:
            Advance();
            break;
        case 1:
            SetUpManager();
            Advance();
            break;
        case 2:
            RequestBinderLoads();
            Advance();
            break;
        case 3:
            if (m_resources != nullptr) m_resources->Update();
            // Stays in this state until no binder is still loading, polling once per call.
            // Updating the resource manager first lets a load that finishes now count at once.
            if (BindersSettled()) Advance();
            break;
        case 4:
            // Programs are loaded only after the binders have settled. If manager set-up failed
            // this is skipped, yet the state still moves on, so later code checks m_manager for
            // itself.
            if (m_suspended == 0 && m_manager != nullptr && m_manager->GetShaderManager() != nullptr)
                m_manager->GetShaderManager()->LoadPrograms();
            Advance();
            // DrawWithFlag records nothing before this is set.
            m_ready = 1;
            break;
        case 5:
            UpdateFrame(dt);
            break;
        default:
            break;
    }
}

void SfxSystem::DeleteDrawRecords() {
    delete m_drawContext;
    delete m_holder;
    delete m_shaderRecord;
    m_drawContext = nullptr;
    m_holder = nullptr;
    m_shaderRecord = nullptr;
    // The pair is a member, not a heap record, so it is emptied rather than deleted. It holds
    // pointers that mean nothing once the context is gone.
    m_pair = SfxDrawPair{};
}

void SfxSystem::SetUpManager() {
    // A second call keeps the running manager, so nothing below is built twice.
    if (m_manager != nullptr) return;
    if (m_drawContext == nullptr) {
        m_drawContext = new FX4CG::FXCGDrawContext();
        // The process-wide shader set-up is not built yet: the record carries none.
        m_shaderRecord = new SfxShaderContextRecord{nullptr, this, nullptr};
        m_holder = new SfxDrawHolder{};
        m_pair = SfxDrawPair{this, nullptr};
        m_drawContext->SetPair(&m_pair);
    }
    // Must exist before InitializeForSystem, because CreateActionHandler passes m_hosts on to the
    // new action handler.
    if (m_hosts == nullptr) m_hosts = CreateHostBuilder();
    // Every node with entity actions reserves room for the largest host (64-bit sizes included).
    zk_size_t reserve = static_cast<zk_size_t>(GetDrawEntitySize() > 0 ? GetDrawEntitySize() : 0);
    // Takes the larger of the two sizes: with an entity size of 136 and a largest host of 200,
    // each node reserves 200 bytes. Too small a value would leave a host without room in its node.
    if (m_hosts != nullptr && m_hosts->GetLargestHostSize() > reserve) reserve = m_hosts->GetLargestHostSize();
    FFX::SetExtensionSizes(reserve, FFX::GetExtensionBSize());
    SfxFxManagerBase* manager = new SfxFxManagerBase(this);
    if (m_windField == nullptr) m_windField = new SfxFxWindField();
    // On failure m_manager stays null and m_suspended is not cleared. The draw records, host
    // builder and wind field are kept until Finalize.
    if (!manager->InitializeForSystem(m_allocator)) {
        delete manager;
        return;
    }
    m_manager = manager;
    // The worker-side copy comes from the manager's entity factory, so the field starts once the
    // manager runs; it is then resized to the wind slots the controls write into.
    if (m_windField->Initialise(m_manager->GetEntityFactory(), m_allocator, kInitialWindSlots) &&
        m_windField->Resize(kWindSlots))
        m_windField->MakeCurrent();
    // What the library's draw code asks its host for by name.
    m_manager->GetAdapter()->SetDrawContext(m_drawContext);
    // The controls are given the field only after the attempt to resize it, with the same slot
    // count, so both sides agree on the range of slots.
    if (m_windControls != nullptr) m_windControls->Setup(kWindSlots, m_windField);
    m_suspended = 0;
    // The flag keeps a second set-up from saving our own routine as the previous one, which would
    // leave Finalize nothing else to restore.
    if (m_placementRoutineInstalled == 0) {
        m_previousPlacementRoutine = FFX::GetBasicActionHandler(SfxFxActionRoutines::kRandomPlacementAction);
        FFX::SetBasicActionHandler(SfxFxActionRoutines::kRandomPlacementAction, &SfxFxActionRoutines::PlaceAtRandomOffset);
        m_placementRoutineInstalled = 1;
    }
}

void SfxSystem::RequestBinderLoads() {
    // The flag makes the request happen once per LoadBinders call. When no binders were listed the
    // loop does not touch the holds pointer, which may be null.
    if (m_bindersRequested == 0) {
        // Each hold is one use and one reference, and requests the binder's load.
        for (zk_size_t i = 0; i < m_binders.size(); ++i) m_binderHolds[i].Assign(m_binders[i]);
    }
    m_bindersRequested = 1;
}

// A failed load counts as settled, so one missing binder cannot keep the system waiting. An empty
// list is settled at once.
bool SfxSystem::BindersSettled() const {
    for (const SfxBinderResourceObject* binder : m_binders) {
        const ResourceLoadState state = binder->GetLoadState();
        if (state != kResourceLoadLoaded && state != kResourceLoadFailed) return false;
    }
    return true;
}

zk_int32 SfxSystem::CountBindersInState(zk_int32 state) const {
    zk_int32 count = 0;
    for (const SfxBinderResourceObject* binder : m_binders) count += binder->GetLoadState() == state ? 1 : 0;
    return count;
}

// Normally makes one pass. When m_extraUpdate is set it makes another with dt 0, which refreshes
// everything without moving time on.
void SfxSystem::UpdateFrame(zk_float32 dt) {
    for (;;) {
        if (m_resources != nullptr) m_resources->Update();
        const Matrix44 camera = GetCameraMatrix();
        // Each pass adds these entries to the constant table again, and ClearFrameState empties
        // it. Once the table is full, further entries are dropped.
        AddShaderConstant(0, 22, camera.row[3]);
        AddShaderConstant(1, 220, m_effectColour);
        // The view record is filled before UpdateLists, so the updates of this pass read the
        // current reference position and detail.
        m_view.referencePosition = m_referencePosition;
        m_view.reducedDetail = m_rawDetail >= 2 ? 1 : 0;
        // Detail 0 to 2 gives 0, detail 3 gives 1 and detail 5 gives 3. The subtraction is reached
        // only from 3 upwards, so it cannot wrap.
        zk_uint8 divisor = m_rawDetail < 3 ? 0 : static_cast<zk_uint8>(m_rawDetail - 2);
        // The switch sets any divisor below 3 to 1: detail 0 goes up from 0 to 1, detail 4 comes
        // down from 2 to 1, and detail 5 keeps its 3.
        if (m_halfDetailSwitch != 0 && divisor < 3) divisor = 1;
        m_view.detailDivisor = divisor;

        // The update records into a command buffer on the temporary heap (the system's allocator
        // where there is none), replayed and returned before Step ends.
        ZKKR::ZKAllocator* temporary = GetHeapAllocator(kTemporaryHeap);
        if (temporary == nullptr) temporary = m_allocator;
        const zk_uint32 bufferSize = m_settings.size > 0 ? static_cast<zk_uint32>(m_settings.size) : 0;
        // A zero or negative size setting gives no block, which leads to the path without a pass
        // below.
        void* block = temporary != nullptr && bufferSize > 0 ? temporary->AllocateAligned(bufferSize, 16) : nullptr;
        if (block != nullptr && m_drawContext != nullptr) {
            {
                // The inner scope ends the pass and then the buffer before the runner reads the
                // block they recorded into.
                SfxCommandBuffer buffer(block, bufferSize);
                SfxFxUpdateDrawPass pass(&buffer, m_drawContext, m_settings.renderLayers);
                UpdateLists(dt, &pass);
            }
            const Matrix44 identity = Matrix44::Identity();
            // Updates draw with no shader-context record and no render context.
            m_holder->record = nullptr;
            m_drawContext->Set(m_holder, identity, identity, identity, 0, m_settings.renderLayers[3], 0);
            // DrawCallback leaves the execution context of its own replay in this pair, so it is
            // rebuilt here without one before the update's commands run.
            m_pair = SfxDrawPair{this, nullptr};
            m_drawContext->SetPair(&m_pair);
            SfxCommandRunner(block).Run();
        } else {
            // Without the buffer the lists still advance; the effects' nodes wait for a pass.
            UpdateLists(dt, nullptr);
        }
        // A block exists only if temporary was not null, so testing the block is enough. It is
        // freed after the replay, which reads from it.
        if (block != nullptr) temporary->Free(block);

        // The sweep tests the clock before this pass's dt is added, so it judges the time gathered
        // up to the previous pass.
        SweepEffectUse();
        m_sweepClock += dt;
        if (m_extraUpdate == 0) break;
        m_extraUpdate = 0;
        dt = 0.0f;
    }
}

// The order carries data forward: wind controls write their slots before the field is snapshotted,
// and fades and colour controllers move on before the manager updates the effects. Only the
// manager's dt is kept from going negative. A null pass is allowed.
void SfxSystem::UpdateLists(zk_float32 dt, FX4CG::FXCGDrawPass* pass) {
    if (m_windControls != nullptr) m_windControls->Update(dt);
    if (m_windField != nullptr) m_windField->Snapshot(pass);
    if (m_fades != nullptr) m_fades->Update(dt);
    if (m_colourControllers != nullptr) m_colourControllers->Update(dt);
    if (m_suspended == 0 && m_manager != nullptr) m_manager->Update(std::max(dt, 0.0f), pass);
}

void SfxSystem::SweepEffectUse() {
    // Does nothing until more than kSweepSeconds have gathered.
    if (!(m_sweepClock > kSweepSeconds)) return;
    for (auto at = m_effectUse.begin(); at != m_effectUse.end();) {
        EffectUse& use = at->second;
        if (use.useCount > 0) {
            ++at;
            continue;
        }
        // An unused effect is unloaded at its second idle sweep, not its first, so it stays loaded
        // for at least one full interval. If CreateSfx makes it again in between, idleSweeps
        // returns to 0 and the wait starts over.
        if (use.idleSweeps >= 1) {
            for (SfxBinderResourceObject* binder : m_binders)
                if (binder->KeepsCopy()) binder->UnloadEffect(at->first);
            // Erasing makes the current iterator invalid, so the loop goes on from the one erase
            // returns.
            at = m_effectUse.erase(at);
            continue;
        }
        use.idleSweeps = 1;
        ++at;
    }
    // Set to zero rather than lowered by the interval, so time beyond kSweepSeconds is not carried
    // over.
    m_sweepClock = 0.0f;
}

// Answers false for an effect that was never counted or has been swept out, and then leaves both
// outputs as they were.
bool SfxSystem::GetEffectUse(zk_int32 effectId, zk_int32* useCount, zk_uint8* idleSweeps) const {
    auto at = m_effectUse.find(effectId);
    if (at == m_effectUse.end()) return false;
    *useCount = at->second.useCount;
    *idleSweeps = at->second.idleSweeps;
    return true;
}

void SfxSystem::Draw(GXDrawCommandList* renderContext, zk_int32 drawArg) { DrawWithFlag(renderContext, drawArg, false); }

void SfxSystem::DrawWithFlag(GXDrawCommandList* renderContext, zk_int32 drawArg, bool flag) {
    // Guards the whole draw: m_ready is set at the end of loading, and the manager is missing if
    // its set-up failed.
    if (m_ready == 0 || m_manager == nullptr || renderContext == nullptr) return;
    // Indices into renderLayers, recorded in ascending order except that group 3 comes last.
    static constexpr zk_int32 kGroupOrder[7] = {0, 1, 2, 4, 5, 6, 3};
    for (zk_int32 group : kGroupOrder) {
        // Each group gets its own callback under its layer's key, so its draw state is set up
        // during replay and not now, while the commands are being recorded.
        renderContext->SetCommandKey(static_cast<zk_uint32>(m_settings.renderLayers[group]), 0);
        renderContext->Callback2(&SfxSystem::DrawCallback, reinterpret_cast<zk_uintptr>(this),
                                 reinterpret_cast<zk_uintptr>(renderContext));
        renderContext->CloseCommand();
    }
    SfxFxDrawPass pass(renderContext, m_drawContext, m_settings.renderLayers, drawArg, this, flag,
                       m_drawDetailSwitch == 0);
    // Suspension skips only the effects' own drawing; the group callbacks above are recorded all
    // the same.
    if (m_suspended == 0) m_manager->Draw(&pass);
}

// Runs at replay. It has no object of its own, so the system and the command list travel as
// integers, and both must still exist when the list is replayed.
void SfxSystem::DrawCallback(GXDrawExecContext* context, zk_uintptr system, zk_uintptr renderContext) {
    SfxSystem* self = reinterpret_cast<SfxSystem*>(system);
    ++self->m_drawCallbacks;
    self->m_lastCallbackContext = reinterpret_cast<const GXDrawCommandList*>(renderContext);
    // SetUpManager makes the holder and shader record together with the draw context, and
    // DeleteDrawRecords removes all three, so testing the context covers them. The counter and the
    // last context are updated even when this returns.
    if (self->m_drawContext == nullptr || context == nullptr) return;
    // The group's set-up: what its entities draw with comes from the replay state.
    self->m_shaderRecord->drawContext = context->drawContext;
    self->m_holder->record = self->m_shaderRecord;
    self->m_drawContext->Set(self->m_holder, context->cameraMatrix, context->viewMatrix, context->projectionMatrix, 0,
                             static_cast<zk_int32>(context->pass), static_cast<zk_int32>(context->subKey));
    // The pair carries the context of this replay, so it is written afresh for each group.
    self->m_pair = SfxDrawPair{self, context};
    self->m_drawContext->SetPair(&self->m_pair);
}

void SfxSystem::OnPointerHook(void* value) { (void)value; }

void SfxSystem::RemoveEffectEntry(zk_int32 key) {
    if (m_manager != nullptr) m_manager->RemoveEffectEntry(key);
}

// SetUpManager uses this as the least room reserved in a node and raises it when a host is larger.
zk_int32 SfxSystem::GetDrawEntitySize() const { return 136; }

// Answers that there is no environment and leaves the outputs unwritten, so callers must test the
// result before reading them.
bool SfxSystem::QueryEnvironment(zk_int32* a, zk_int32* b, zk_int32* c, Vector4* vector) {
    (void)a;
    (void)b;
    (void)c;
    (void)vector;
    return false;
}

// The system keeps the builder in m_hosts and deletes it in Finalize, after the manager.
SfxFxDrawEntityHostBuilder* SfxSystem::CreateHostBuilder() { return new SfxFxDrawEntityHostBuilder(this); }

FFX::FXActionHandler* SfxSystem::CreateActionHandler(ZKKR::ZKAllocator* allocator, FFX::FXManager* manager,
                                                     SfxFxAdapterLink* adapter, SfxFxDefaultShaderContext* owner) {
    (void)allocator;
    // m_hosts is passed as it stands, so it has to be built before the manager is initialised.
    return new SfxFxActionHandler(manager, adapter, owner, m_hosts);
}

void* SfxSystem::ResolveSceneTexture(IDrawContext* drawContext) {
    (void)drawContext;
    return nullptr;
}

void* SfxSystem::GetSceneTexture() { return nullptr; }
void* SfxSystem::GetSceneTexture2() { return nullptr; }

// False means no light at any index; position, colour and record are not written.
bool SfxSystem::GetSceneLight(zk_int32 index, Vector4* position, Vector4* colour, void* record) {
    (void)index;
    (void)position;
    (void)colour;
    (void)record;
    return false;
}

GXLightBase* SfxSystem::CreatePointLight() { return nullptr; }

void SfxSystem::ReleaseLight(GXLightBase* light, zk_float32 fadeTime) {
    (void)light;
    (void)fadeTime;
}

void SfxSystem::AttachLight(GXLightBase* light, bool attach) {
    (void)light;
    (void)attach;
}

GXLightBase* SfxSystem::CreateSpotLight() { return nullptr; }
// Spot lights are released and attached through the point light's functions, so a change there
// affects both kinds.
void SfxSystem::ReleaseSpotLight(GXLightBase* light, zk_float32 fadeTime) { ReleaseLight(light, fadeTime); }
void SfxSystem::AttachSpotLight(GXLightBase* light, bool attach) { AttachLight(light, attach); }

SfxFlverModelRenderer* SfxSystem::CreateFlverModelRenderer(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(SfxFlverModelRenderer), alignof(SfxFlverModelRenderer));
    // Built by placement new in the given allocator's memory, so it must be destroyed by hand and
    // its memory returned there, not with a plain delete.
    return memory != nullptr ? new (memory) SfxFlverModelRenderer(allocator) : nullptr;
}

zk_int32 SfxSystem::GetTextureSlot(const zk_wchar* parameterName, zk_int32* kind) {
    (void)parameterName;
    // The kind may be left out by passing null. The -1 says that no name has a slot here.
    if (kind != nullptr) *kind = 0;
    return -1;
}

SfxFxShaderManager* SfxSystem::CreateShaderManager(ZKKR::ZKAllocator* allocator) {
    return new SfxFxShaderManager(allocator);
}

SfxWindControl* SfxSystem::CreateWindControl(ZKKR::ZKAllocator* allocator, const FFX::FXSfxCtrl* handle,
                                             zk_int32 effectId, zk_uint8 mode) {
    (void)mode;
    if (allocator == nullptr) return nullptr;
    const SfxParamRecord* record = FindSfxParam(effectId);
    // The linger time is stored in frames and passed on in seconds at 30 frames per second: 45
    // frames give 1.5 seconds. An effect without a record gets 0.
    const zk_uint32 lingerFrames = record != nullptr ? record->GetWindValue() : 0u;
    return new (allocator) SfxWindControl(this, handle, m_windControls, effectId,
                                          static_cast<zk_float32>(static_cast<double>(lingerFrames) / 30.0));
}

zk_int32 SfxSystem::GetAreaLight(Vector4* colour, zk_int16* record, const Vector4& position) {
    (void)position;
    *colour = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    // The caller's record must have room for 13 values. Colour and record are written although the
    // answer is 0.
    for (zk_int32 i = 0; i < 13; ++i) record[i] = 0;
    return 0;
}

void* SfxSystem::GetSamplerState() {
    // Callers get the address of this static pointer, which is not null, while the handle it holds
    // is null. Both levels have to be tested.
    static const SamplerStateDesc* processWideHandle = nullptr;
    return &processWideHandle;
}

// False means the effect has no parameter record; secondView then keeps the caller's value.
bool SfxSystem::FindSecondViewByte(zk_int32 effectId, zk_uint8* secondView) const {
    const SfxParamRecord* record = FindSfxParam(effectId);
    if (record == nullptr) return false;
    *secondView = record->GetSecondViewByte();
    return true;
}

const SamplerStateDesc* const* SfxSystem::GetSamplerHandle() {
    return static_cast<const SamplerStateDesc* const*>(GetSamplerState());
}

ZKGR::ZKTextureBase* SfxSystem::GetSceneTextureObject() { return static_cast<ZKGR::ZKTextureBase*>(GetSceneTexture()); }

SfxFxDefaultShaderContext* SfxSystem::GetDefaultShaderContext() const {
    return m_manager != nullptr ? m_manager->GetDefaultShaderContext() : nullptr;
}

ZKGR::ZKTextureBase* SfxSystem::ResolveSceneTextureFor(IDrawContext* drawContext) {
    return static_cast<ZKGR::ZKTextureBase*>(ResolveSceneTexture(drawContext));
}

// Makes the effect first and then attaches the rest to its root. All later steps depend on the
// root, so a failed creation returns before anything is counted or attached. The effect's
// parameter record is optional, and without one the root keeps its default colour and starts at
// offset 0.
bool SfxSystem::CreateSfx(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const PosQuat& placement,
                          zk_uint32 category, zk_uint8 windMode, bool secondViewHidden) {
    // Binders that keep a copy are asked for the definition before creation, because the sweep may
    // have unloaded it since its last use.
    for (SfxBinderResourceObject* binder : m_binders)
        if (binder->KeepsCopy()) binder->LoadEffect(effectId);
    FFX::FXSfxCtrl created;
    if (m_suspended == 0 && m_manager != nullptr) m_manager->CreateSfx(&created, effectId, placement);
    SfxFxObjectRoot* root = SfxSystemDetail::RootOf(created);
    if (created.IsEmpty() || root == nullptr) {
        // The caller's handle is emptied on failure, so it cannot go on naming an earlier effect.
        if (outHandle != nullptr) *outHandle = FX4CG::FXCGSfxCtrl();
        return false;
    }
    FX4CG::FXCGSfxCtrl made(this, created.GetManager(), created.GetInstance());
    // A first use creates the entry with its default values. The count goes up only for an effect
    // that was really made, and NoteEffectRootDestroyed takes it down when the root dies.
    EffectUse& use = m_effectUse[effectId];
    ++use.useCount;
    use.idleSweeps = 0;

    const SfxParamRecord* record = FindSfxParam(effectId);
    void* windAttachment = nullptr;
    if (record != nullptr && (record->GetWindFlag() != 0 || record->GetWindFrameCount() > 0) &&
        m_windControls != nullptr) {
        // The placement is set on the handle before the wind control is made from it.
        made.SetPosQuat(placement);
        windAttachment = m_windControls->CreateControl(&made, effectId, windMode);
    }
    if (m_colourControllers != nullptr) {
        zk_uint8 mode = 0;
        // Either value above 0 earns a colour controller, but only an area-light strength above 0
        // selects mode 2. The mode is set only if the controller could be added.
        if (record != nullptr && (record->GetAreaLightStrength() > 0.0f || record->GetColourScale() > 0.0f) &&
            m_colourControllers->Add(made, record)) {
            mode = record->GetAreaLightStrength() > 0.0f ? 2 : 0;
            root->SetColourMode(mode);
        }
        // Adds bit 4 to the mode: 2 becomes 6 and 0 becomes 4. SetColourMode allocates the light
        // vectors only for exactly 2, so the call above must come first.
        if (secondViewHidden) root->SetColourMode(static_cast<zk_uint8>(mode | 4));
    }
    if (record != nullptr) {
        const zk_float32 scale = record->GetColourScale();
        const Vector4 colour = record->GetColour();
        // All four components are scaled, w included: colour (1, 0.5, 0, 1) at scale 2 becomes (2,
        // 1, 0, 2).
        root->colour = Vector4{colour.x * scale, colour.y * scale, colour.z * scale, colour.w * scale};
    }
    root->SetCategory(category);
    zk_float32 startOffset = 0.0f;
    if (record != nullptr) {
        zk_uint32 r = m_random.Next();
        // The added 1 makes the range inclusive: with a range of 10 and a base of 5, the start
        // lies between 5 and 15 frames.
        const zk_uint32 range = record->GetRandomFrameRange() + 1u;
        // The sum can be 0 only by wrapping round. A modulo by 0 is undefined, so r is then used
        // whole.
        if (range != 0) r %= range;
        const zk_uint32 frames = r + record->GetBaseFrameCount();
        startOffset = static_cast<zk_float32>(frames) * kFrameSeconds;
    }
    SfxUserDataRecord data;
    // Stores a pointer, not the position, so the effect sees later camera moves. The system must
    // therefore outlive the data.
    data.referencePosition = &m_referencePosition;
    data.owner = windAttachment;
    data.startOffset = startOffset;
    // The root copies the record's bytes, so the local record may go out of scope.
    root->SetUserData(&data, sizeof(data));
    if (outHandle != nullptr) *outHandle = made;
    return true;
}

bool SfxSystem::CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const Matrix44& matrix,
                                  zk_uint32 category, zk_uint8 windMode, bool secondViewHidden) {
    PosQuat placement;
    placement.FromMatrix(&placement, &matrix);
    return CreateSfx(outHandle, effectId, placement, category, windMode, secondViewHidden);
}

bool SfxSystem::CreateSfxWithFadeIn(FX4CG::FXCGSfxCtrl* outHandle, zk_int32 effectId, const PosQuat& placement,
                                    zk_float32 fadeInSeconds, zk_uint32 category, zk_uint8 windMode) {
    FX4CG::FXCGSfxCtrl made;
    // Created into a local handle, so the fade can start even if the caller wants no handle back.
    if (!CreateSfx(&made, effectId, placement, category, windMode, false)) {
        if (outHandle != nullptr) *outHandle = FX4CG::FXCGSfxCtrl();
        return false;
    }
    made.FadeIn(fadeInSeconds);
    if (outHandle != nullptr) *outHandle = made;
    return true;
}

// Only the count of shader constants is reset. The old entries stay in the table and can still be
// read by index until they are overwritten.
void SfxSystem::ClearFrameState() {
    m_focus = Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    m_focusSet = 0;
    if (m_suspended == 0 && m_manager != nullptr) m_manager->BeginFrame();
    m_shaderConstantCount = 0;
}

void SfxSystem::BeginFrame() { ClearFrameState(); }

// Deletes all effects and runs two rounds in which no time passes. Opening each round with
// BeginFrame lets the adapter's next update flip its release list, so what DeleteAll let go of is
// carried on without waiting for later frames.
void SfxSystem::Flush() {
    ClearFrameState();
    if (m_manager != nullptr) m_manager->DeleteAll();
    Step(0.0f);
    ClearFrameState();
    Step(0.0f);
}

void SfxSystem::SetFocus(const Vector4& position) {
    m_focus = position;
    m_focusSet = 1;
}

void SfxSystem::SetCamera(const Matrix44& matrix) {
    if (m_manager != nullptr) m_manager->SetCameraMatrix(matrix, 0);
    // The matrix's fourth row is taken as the position. It is kept even without a manager, and
    // UpdateFrame copies it into the view record at its next pass.
    m_referencePosition = matrix.row[3];
}

Matrix44 SfxSystem::GetCameraMatrix() const {
    return m_manager != nullptr ? m_manager->GetCameraMatrix() : Matrix44::Identity();
}

void SfxSystem::SetDetailLevel(zk_uint32 level) {
    // Limited before it is narrowed to 8 bits; otherwise a level of 256 would turn into 0.
    m_rawDetail = static_cast<zk_uint8>(std::min(level, kMaxDetailLevel));
}

bool SfxSystem::AddShaderConstant(zk_uint8 stage, zk_uint8 reg, const Vector4& value) {
    // A full table refuses the value and keeps the earlier ones. Entries for the same stage and
    // register are not merged but stand one after the other.
    if (m_shaderConstantCount >= kShaderConstantCount) return false;
    m_shaderConstants[m_shaderConstantCount++] = ShaderConstant{reg, stage, value};
    return true;
}

bool SfxSystem::GetShaderConstant(zk_int32 index, zk_uint8* stage, zk_uint8* reg, Vector4* value) const {
    // Entries past the count are stale; the table answers what it holds.
    if (index < 0 || index >= kShaderConstantCount) return false;
    const ShaderConstant& entry = m_shaderConstants[index];
    *stage = entry.stage;
    *reg = entry.reg;
    *value = entry.value;
    return true;
}

bool SfxSystem::AddSfxParamTable(const void* data, zk_uint32 size) {
    return m_paramTables != nullptr && m_paramTables->AddTable(data, size);
}

const SfxParamRecord* SfxSystem::FindSfxParam(zk_int32 effectId) const {
    return m_paramTables != nullptr ? m_paramTables->Find(effectId) : nullptr;
}

bool SfxSystem::ScheduleFade(const FX4CG::FXCGSfxCtrl& handle, zk_float32 delay, zk_float32 fade, const void* owner,
                             bool endWhenDone) {
    return m_fades != nullptr &&
           m_fades->Schedule(handle, delay + fade, fade, owner, endWhenDone ? SfxTimedFadeList::kEndWhenDone : 0);
}

bool SfxSystem::ScheduleFadeIn(const FX4CG::FXCGSfxCtrl& handle, zk_float32 fade) {
    // Total and fade are equal, so the fade-in starts without delay. It has no owner, so
    // HasPendingFade cannot find it by one.
    return m_fades != nullptr && m_fades->Schedule(handle, fade, fade, nullptr, SfxTimedFadeList::kFadeIn);
}

bool SfxSystem::HasPendingFade(const void* owner) const { return m_fades != nullptr && m_fades->HasOwner(owner); }

void SfxSystem::SetStartOffset(FX4CG::FXCGSfxCtrl& handle, zk_float32 seconds) {
    // A whole new record is sent, not just the offset. Its owner field keeps the default and does
    // not repeat the wind attachment set by CreateSfx.
    SfxUserDataRecord record;
    record.referencePosition = &m_referencePosition;
    record.startOffset = seconds;
    handle.SetUserData(&record, sizeof(record));
}

void SfxSystem::SetColourMode(FX4CG::FXCGSfxCtrl& handle, zk_uint8 mode) {
    // A handle without an entity is left alone, before its root is looked up.
    if (handle.GetEntity() == nullptr) return;
    if (SfxFxObjectRoot* root = SfxSystemDetail::RootOf(handle)) root->SetColourMode(mode);
}

void SfxSystem::SetCutsceneMode(bool on) {
    if (m_manager != nullptr) m_manager->SetCutsceneMode(on);
}

void SfxSystem::DeleteAllEffects() {
    // Unlike Flush, this runs no steps afterwards, so the adapter's release list waits for the
    // coming updates.
    if (m_manager != nullptr) m_manager->DeleteAll();
}

void SfxSystem::ClearWindControls() {
    if (m_windControls != nullptr) m_windControls->DestroyAll();
}

void SfxSystem::NoteEffectRootDestroyed(zk_int32 effectId) {
    auto at = m_effectUse.find(effectId);
    // Stops at 0, so a root that CreateSfx never counted cannot drive the count below it. The
    // entry itself stays, and SweepEffectUse removes it after its idle sweeps.
    if (at != m_effectUse.end() && at->second.useCount > 0) --at->second.useCount;
}
