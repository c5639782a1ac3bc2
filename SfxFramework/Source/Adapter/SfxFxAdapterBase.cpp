/*
 * Runs the effects of each root frame by frame and supplies what the effect library needs from its
 * host: shared geometry, effect lookup, root memory, lights and sounds. An update gathers the
 * nodes of one root, chooses the next state for each node and steps it. For a fixed set of node
 * kinds that choice comes from hard-coded rules working on a plain snapshot of the node; other
 * nodes use the transitions of their definition. Set-up and tear-down share their release helpers,
 * and stepping needs a current pass.
 */
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "SfxFramework/Source/Adapter/SfxFxMeshes.h"
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearances.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Adapter/SfxFxSoundOutput.h"
#include "SfxFramework/Source/Host/FXCGSoundEntityHost.h"
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Source/Util/SfxFxRoutines.h"

namespace SfxFxAdapterBaseDetail {

using A = SfxFxAdapterBase;

// A record value counts as set when it is not negative (negative ticks mark "no time").
bool IsSet(zk_float32 value) { return value >= 0.0f; }

zk_int32 Ms(zk_float32 seconds) { return SfxFxRoutines::SecondsToMilliseconds(seconds); }

// The prepared data is untyped, so the kind stored in it is what justifies the cast. Null data or
// another kind gives null, and PickState then leaves the node unhandled.
template <class Record>
const Record* RecordOf(const A::NodeFacts& facts, zk_uint32 kind) {
    const auto* record = static_cast<const Record*>(facts.record);
    return record != nullptr && record->kind == kind ? record : nullptr;
}

// Float and tick values are cut toward zero, and a parameter of none of the three types counts as
// 0. Both matter to PickState, where a negative time means no limit: a float of -0.5 arrives as 0,
// a limit that is reached at once.
zk_int32 IntOf(const FFX::FXParam* param, const FFX::FXEffectInstance* instance) {
    if (const auto* i = FFX::CastParam<FFX::FXIntParam>(param)) return i->Evaluate(instance);
    if (const auto* f = FFX::CastParam<FFX::FXFloatParam>(param)) return static_cast<zk_int32>(f->Evaluate(instance));
    if (const auto* t = FFX::CastParam<FFX::FXTickParam>(param)) return static_cast<zk_int32>(t->Evaluate(instance));
    return 0;
}

// The node kinds and the state each watches.
zk_int32 WatchedState(zk_int32 kind) {
    // The rules for a kind apply in one state only. In its other states, as for unlisted kinds,
    // PickState reports the node as not handled.
    switch (kind) {
        case 2020:
        case 2024:
        case 2031:
        case 2035:
        case 2101:
        case 2102: return A::kStateRun;
        case 2023:
        case 2032:
        case 2034: return A::kStateEnd;
        default: return A::kNoState;
    }
}

}  // namespace SfxFxAdapterBaseDetail

namespace FX4CG {

// Starting from identity keeps the derived matrix equal to the inverse of camera 0 before any
// camera is set.
FXCGAdapterBase::FXCGAdapterBase() : m_derived(Matrix44::Identity()) {
    for (Matrix44& camera : m_cameras) camera = Matrix44::Identity();
}

void FXCGAdapterBase::SetCameraMatrix(const Matrix44& matrix, zk_int32 index) {
    if (index < 0 || index > 3) return;
    m_cameras[index] = matrix;
    // Only camera 0 feeds the derived matrix, so it is recomputed here and left alone for slots 1
    // to 3.
    if (index == 0) Matrix44::Inverse(&m_derived, nullptr, &m_cameras[0]);
}

// Hands out pointers into the adapter, not copies: a later SetCameraMatrix shows through them, and
// they must not outlive the adapter.
void FXCGAdapterBase::GetCameraMatrices(const Matrix44** first, const Matrix44** derived) const {
    *first = m_cameras;
    *derived = &m_derived;
}

void FXCGAdapterBase::GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) {
    GetCameraMatrices(parentOut, secondaryOut);
}

}  // namespace FX4CG

SfxFxAdapterBase::SfxFxAdapterBase(SfxFxResourceLookup* resources) : m_resources(resources) {}

SfxFxAdapterBase::~SfxFxAdapterBase() { Finalize(); }

// Can be called again, as it first releases what an earlier call made. After a false return the
// buffers made so far stay in the members, where the next set-up or Finalize releases them. A null
// device skips the uploads only; the buffer objects must still be created.
bool SfxFxAdapterBase::SetUp(ZKKR::ZKAllocator* allocator, FX4CG::FXCGEntityFactory* entityFactory,
                             ZKGR::ZKDrawDevice* device, const ManagerSetupRecord* record) {
    using namespace SfxFxMeshes;
    m_allocator = allocator;
    m_entityFactory = entityFactory;
    m_releaseList.Clear();
    m_releaseList.current = 0;
    // The manager goes before the buffers, because it was given pointers to them as its geometry
    // sets.
    ReleaseGraphicsResources();
    ReleaseBuffers();
    Vertex quad[kQuadVertices];
    zk_uint16 indices[kQuadIndices];
    BuildUnitQuad(quad, indices);
    m_quadVertices = SfxCreateVertexBuffer(device);
    m_quadIndices = SfxCreateIndexBuffer(device);
    if (m_quadVertices == nullptr || m_quadIndices == nullptr) return false;
    if (device != nullptr && (!m_quadVertices->CreateWithData(quad, sizeof(quad)) ||
                              !m_quadIndices->CreateWithData(indices, sizeof(indices), 0)))
        return false;
    const zk_float32 centre[3] = {0.0f, 0.0f, 0.0f};
    static_assert(kSphereVertices >= kDomeVertices);
    // One scratch array, sized for the larger mesh, serves both passes. Pass 0 uploads only the
    // first kDomeVertices entries, pass 1 all kSphereVertices.
    std::vector<Vertex> sphere(kSphereVertices);
    for (int full = 0; full < 2; ++full) {
        const zk_uint32 count = full != 0 ? kSphereVertices : kDomeVertices;
        BuildSphere(full != 0, centre, 0.5f, sphere.data());
        m_sphereBuffers[full] = SfxCreateVertexBuffer(device);
        if (m_sphereBuffers[full] == nullptr) return false;
        if (device != nullptr && !m_sphereBuffers[full]->CreateWithData(sphere.data(), count * sizeof(Vertex)))
            return false;
    }
    m_graphicsResources = CreateGraphicsResourceManager();
    // Set-up also succeeds without a manager; the geometry sets are then not registered.
    if (m_graphicsResources != nullptr) {
        const ManagerSetupRecord defaults;
        m_graphicsResources->Initialize(record != nullptr ? *record : defaults, allocator);
        m_graphicsResources->SetGeometrySet0(m_quadVertices, m_quadIndices, kQuadVertices, kQuadIndices);
        m_graphicsResources->SetGeometrySet1(m_sphereBuffers[0], nullptr, kDomeVertices, 0);
        m_graphicsResources->SetGeometrySet2(m_sphereBuffers[1], nullptr, kSphereVertices, 0);
    }
    // The framework's model appearances. A later set-up finds the kinds taken by the first one,
    // which keeps its entries, so the refusal is not a failure of the set-up.
    SfxFxRegisterModelAppearances();
    return true;
}

// The adapter owns the result and ends it with delete in ReleaseGraphicsResources, so it has to
// come from plain new.
FX4CG::FXCGGraphicsResourceManager* SfxFxAdapterBase::CreateGraphicsResourceManager() {
    return new FX4CG::FXCGGraphicsResourceManager();
}

FFX::FXGraphicsResourceManager* SfxFxAdapterBase::GetGraphicsResourceManager() const { return m_graphicsResources; }

void SfxFxAdapterBase::ReleaseGraphicsResources() {
    if (m_graphicsResources == nullptr) return;
    m_graphicsResources->ReleaseResources();
    delete m_graphicsResources;
    m_graphicsResources = nullptr;
}

void SfxFxAdapterBase::ReleaseBuffers() {
    for (ZKGR::ZKVertexBuffer*& buffer : m_sphereBuffers) ZKUT::DropRef(buffer);
    ZKUT::DropRef(m_quadVertices);
    ZKUT::DropRef(m_quadIndices);
}

// Also run by the destructor, so it has to tolerate a second call. Clearing the pass makes
// UpdateEffects return before it steps any node.
void SfxFxAdapterBase::Finalize() {
    ReleaseGraphicsResources();
    m_entityFactory = nullptr;
    m_releaseList.Clear();
    ReleaseBuffers();
    m_currentPass = nullptr;
}

// An unknown key, or no lookup at all, returns false with failOut also false and entryOut
// untouched, so the caller must test the result before it reads the entry.
bool SfxFxAdapterBase::LoadCreatableEffect(ZKKR::ZKAllocator*, zk_int32 key, FFX::FXCreatableEffect** entryOut,
                                           bool* failOut) {
    FFX::FXCreatableEffect* entry = m_resources != nullptr ? m_resources->FindResource(key) : nullptr;
    *failOut = false;
    if (entry == nullptr) return false;
    *entryOut = entry;
    return true;
}

void SfxFxAdapterBase::ReleaseCreatableEffect(zk_int32 key) {
    if (m_resources != nullptr) m_resources->ReleaseResource(key);
}

FFX::FXObjectRoot* SfxFxAdapterBase::CreateEffectRoot(FFX::FXManager*) {
    void* memory = FFX::GetInstanceAllocator()->Allocate(sizeof(FFX::FXObjectRoot), alignof(FFX::FXObjectRoot));
    return memory != nullptr ? new (memory) FFX::FXObjectRoot() : nullptr;
}

// The root was built in place in instance allocator memory, so it is destroyed by hand and freed
// with the same size and alignment that CreateEffectRoot asked for.
void SfxFxAdapterBase::ReleaseEffectRoot(FFX::FXObjectRoot* root) {
    if (root == nullptr) return;
    root->~FXObjectRoot();
    FFX::GetInstanceAllocator()->Free(root, sizeof(FFX::FXObjectRoot), alignof(FFX::FXObjectRoot));
}

// While this answer stands, the ending flag in the facts is false and the tests in PickState that
// combine it with a record flag cannot fire.
bool SfxFxAdapterBase::IsNodeEnding(const FFX::FXEffectInstance*) const { return false; }

// Reduces a node to plain values so that PickState can decide without touching the node. A null
// instance or definition gives default facts.
SfxFxAdapterBase::NodeFacts SfxFxAdapterBase::GatherFacts(FFX::FXEffectInstance* instance) const {
    NodeFacts facts;
    if (instance == nullptr || instance->definition == nullptr) return facts;
    facts.kind = instance->definition->GetKey();
    facts.state = kNoState;
    FFX::FXStateTable& states = instance->definition->GetStates();
    // Turns the current state pointer into its table index, which is what PickState compares. A
    // state not in the table leaves kNoState.
    for (zk_int32 i = 0; i < states.stateCount; ++i) {
        if (states.GetState(i) == instance->currentState) facts.state = i;
    }
    facts.record = instance->creationParams != nullptr ? instance->creationParams->preparedData : nullptr;
    for (zk_int32 i = 0; i < 4; ++i) facts.params[i] = SfxFxAdapterBaseDetail::IntOf(instance->GetParam(1, i), instance);
    facts.age = instance->totalTick;
    facts.timeInState = instance->stateTick;
    facts.ending = IsNodeEnding(instance);
    facts.rootOff = instance->root != nullptr && instance->root->chainEnabled == 0;
    return facts;
}

// The tests in each case run in order of precedence, and the first that holds wins. handled
// separates two meanings of kNoState: when true the rules ran and the node stays as it is, when
// false no rule applies and the caller must ask the definition.
zk_int32 SfxFxAdapterBase::PickState(const NodeFacts& f, bool* handled) {
    using namespace SfxFxAdapterBaseDetail;
    *handled = false;
    if (WatchedState(f.kind) == kNoState || f.state != WatchedState(f.kind)) return kNoState;
    const zk_int32 ageMs = Ms(f.age);
    const zk_int32 inStateMs = Ms(f.timeInState);
    const zk_int32* p = f.params;
    switch (f.kind) {
        case 2020:
        case 2024: {
            const auto* r = RecordOf<FFX::FXEffectData3>(f, 3);
            if (r == nullptr) return kNoState;
            *handled = true;
            // With tickA 5, tickB 1 and no other condition met, a node at age 0.5 stays, one that
            // has spent 1 in the state gets kStateRun, and at age 5 kStateEnd wins although tickB
            // has passed too.
            if ((IsSet(r->tickA) && f.age >= r->tickA) || (r->flagA != 0 && f.ending)) return kStateEnd;
            if ((r->flagB != 0 && f.ending) || (p[0] < 1 && r->value > 0) || f.rootOff) return kStateFade;
            // This kind is watched in kStateRun, so the result names the state the node is already
            // in. StepNodes then passes that state to Step, where kNoState would pass null.
            if (f.timeInState >= r->tickB) return kStateRun;
            return kNoState;
        }
        case 2023: {
            const auto* r = RecordOf<FFX::FXEffectData2>(f, 2);
            if (r == nullptr) return kNoState;
            *handled = true;
            if ((IsSet(r->tickB) && f.age >= r->tickB) || (r->flagA != 0 && f.ending)) return kStateRun;
            // Reached only while tickB has not passed. With tickA 2 and tickB 3, age 2.5 fades and
            // age 3 has already returned kStateRun above.
            if ((r->flagB != 0 && f.ending) || (IsSet(r->tickA) && f.age >= r->tickA) || (p[0] < 1 && r->value > 0))
                return kStateFade;
            if (f.timeInState >= r->tickC) return kStateEnd;
            return kNoState;
        }
        case 2031:
        case 2035: {
            const auto* r = RecordOf<FFX::FXEffectFlagData>(f, 4);
            if (r == nullptr) return kNoState;
            *handled = true;
            // These kinds take their times from the integer parameters, in milliseconds. With p =
            // {1, 500, 2000}, 600 ms in the state at age 600 gives kStateRun, and age 2000 gives
            // kStateEnd. A negative p[2] sets no limit.
            if ((p[2] >= 0 && ageMs >= p[2]) || (r->flagA != 0 && f.ending)) return kStateEnd;
            if ((r->flagB != 0 && f.ending) || p[0] == 0 || f.rootOff) return kStateFade;
            if (inStateMs >= p[1]) return kStateRun;
            return kNoState;
        }
        case 2032:
        case 2034: {
            const auto* r = RecordOf<FFX::FXEffectFlagData>(f, 5);
            if (r == nullptr) return kNoState;
            *handled = true;
            // True once p[2] is not negative and the age has reached it. With p = {1, 200, 1000,
            // 800}, age 900 falls through to the p[3] test and fades, while age 1000 returns
            // kStateRun here.
            if (!(ageMs < p[2] || p[2] < 0)) return kStateRun;
            if (r->flagA != 0 && f.ending) return kStateRun;
            if (r->flagB != 0 && f.ending) return kStateFade;
            if (p[3] >= 0 && ageMs >= p[3]) return kStateFade;
            // Any non-zero p[0], negative ones included, keeps the node going; zero fades it
            // whatever its time in the state.
            if (p[0] != 0) return inStateMs >= p[1] ? kStateEnd : kNoState;
            return kStateFade;
        }
        case 2101: {
            const auto* r = RecordOf<FFX::FXEffectData6>(f, 6);
            if (r == nullptr) return kNoState;
            *handled = true;
            if ((IsSet(r->tick) && f.age >= r->tick) || (r->flag != 0 && f.ending)) return kStateEnd;
            return kNoState;
        }
        case 2102: {
            const auto* r = RecordOf<FFX::FXEffectFlagData>(f, 7);
            if (r == nullptr) return kNoState;
            *handled = true;
            if ((p[0] >= 0 && ageMs >= p[0]) || (r->flagA != 0 && f.ending)) return kStateEnd;
            return kNoState;
        }
        default: return kNoState;
    }
}

// Refills the one list that StepNodes walks, so it must not be called while a step is running.
void SfxFxAdapterBase::GatherNodes(FFX::FXObjectRoot* root) {
    m_nodes.clear();
    SfxFxRoutines::CollectNodes(root, m_nodes);
}

void SfxFxAdapterBase::StepNodes(FFX::FXManager* manager, zk_float32 dt, zk_uint32 frameValue) {
    // The nodes were gathered first: a step's actions may create and delete nodes.
    for (FFX::FXEffectInstance* node : m_nodes) {
        // An earlier step in this loop may have deleted the node, so it is looked up before its
        // status is read. Nodes created during the loop wait for the next gather.
        if (manager->IsAlive(node) == nullptr || node->status != FFX::FXEffectInstance::kAllOnes) continue;
        bool handled = false;
        const zk_int32 picked = PickFrameworkState(node, &handled);
        FFX::FXState* next = nullptr;
        if (handled) {
            // With no state picked, next stays null, and the node is still stepped so that its
            // time goes on.
            if (picked != kNoState) next = node->definition->GetStates().GetState(picked);
        } else {
            next = node->definition->NextState(manager, node, node->currentState);
        }
        node->Step(dt, manager, next, frameValue);
    }
}

void SfxFxAdapterBase::UpdateEffects(zk_uint32 frameValue, FFX::FXObjectRoot* firstRoot, FFX::FXManager* manager) {
    // Flips the release list once each time m_frameByte has been set back to 0. It stands before
    // the pass check, so the flip happens even when nothing is stepped.
    if (m_frameByte == 0) {
        FlipReleaseList(&m_releaseList);
        m_frameByte = 1;
    }
    if (m_currentPass == nullptr) return;
    std::vector<FFX::FXObjectRoot*> roots;
    // The roots are listed first, so one added by a step is not visited until the next update.
    for (FFX::FXObjectRoot* root = firstRoot; root != nullptr; root = root->next) roots.push_back(root);
    for (FFX::FXObjectRoot* root : roots) {
        FFX::FXEffectInstance* top = root->firstInstance;
        if (top == nullptr || manager->IsAlive(top) == nullptr) continue;
        const zk_float32 preRoll = root->preRollTime;
        if (preRoll > 0.0f && top->status == FFX::FXEffectInstance::kAllOnes) {
            // Cleared before the loop so that the pre-roll runs once. A root whose top node has
            // another status keeps its time for a later update.
            root->preRollTime = 0.0f;
            ++m_preRolls;
            zk_float32 sum = 0.0f;
            zk_int32 steps = 0;
            // Fixed steps run until they cover the pre-roll, so it can overshoot by less than one
            // step: with a step of 0.25, a pre-roll of 0.6 takes three steps and reaches 0.75. The
            // step limit bounds the work done in one frame.
            while (sum < preRoll && steps < kMaxPreRollSteps) {
                // Gathered again for each step, so that nodes created by one step take part in the
                // next.
                GatherNodes(root);
                StepNodes(manager, kPreRollStep, frameValue);
                sum += kPreRollStep;
                ++steps;
                if (manager->IsAlive(top) == nullptr) break;
            }
            if (sum < preRoll && steps == kMaxPreRollSteps) ++m_cutPreRolls;
            if (manager->IsAlive(top) == nullptr) continue;
        }
        // A root that has just been pre-rolled still gets its normal step in the same update.
        GatherNodes(root);
        StepNodes(manager, m_timeStep, frameValue);
    }
}

void SfxFxAdapterBase::OnWorldTransform(FFX::FXInstanceEntity* entity, const Matrix34& m) {
    if (auto* extension = dynamic_cast<FX4CG::FXCGNodeExtension*>(entity)) extension->SetWorldMatrix(m, m_currentPass);
}

// The system is reachable only when the concrete adapter is also an SfxFxAdapterLink. Without the
// link, the system or its builder, no light is made and nothing is reported.
void SfxFxAdapterBase::CreatePointLight(FFX::FXInstanceEntity* entity, const FFX::FXPointLightRecord* record) {
    auto* extension = dynamic_cast<FX4CG::FXCGNodeExtension*>(entity);
    if (extension == nullptr || record == nullptr) return;
    auto* link = dynamic_cast<SfxFxAdapterLink*>(this);
    SfxSystem* system = link != nullptr ? link->GetSystem() : nullptr;
    // The light host is the application's: the system's host builder builds it.
    SfxFxDrawEntityHostBuilder* hosts = system != nullptr ? system->GetHostBuilder() : nullptr;
    if (hosts != nullptr) hosts->BuildLibraryPointLight(extension, record);
}

// Returns 0 when no output is installed or there is no record; PlayInstanceSound takes 0 as
// "nothing started".
zk_uint64 SfxFxAdapterBase::StartSound(const FFX::FXSoundActionRecord* record, const Vector4& position) {
    SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled();
    return output != nullptr && record != nullptr ? output->StartSound(*record, position) : 0;
}

void SfxFxAdapterBase::SetSoundPosition(const Vector4& position, zk_uint64 handle) {
    if (SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled()) output->SetSoundPosition(position, handle);
}

void SfxFxAdapterBase::PauseSound(zk_uint64 handle) {
    if (SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled()) output->PauseSound(handle);
}

void SfxFxAdapterBase::ResumeSound(zk_uint64 handle) {
    if (SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled()) output->ResumeSound(handle);
}

void SfxFxAdapterBase::StopSound(zk_uint64 handle) {
    if (SfxFxSoundOutput* output = SfxFxSoundOutput::GetInstalled()) output->StopSound(handle);
}

void SfxFxAdapterBase::PlayInstanceSound(FFX::FXInstanceEntity* entity, const FFX::FXSoundActionRecord* record) {
    auto* extension = dynamic_cast<FX4CG::FXCGNodeExtension*>(entity);
    if (extension == nullptr || record == nullptr) return;
    FFX::FXEffectInstance* node = extension->GetInstance();
    // The translation sits in the last column of the world matrix: rows ending in 3, 4 and 5 give
    // the position (3, 4, 5, 1).
    const Vector4 position{node->world.row[0].w, node->world.row[1].w, node->world.row[2].w, 1.0f};
    const zk_uint64 handle = StartSound(record, position);
    if (handle == 0) return;
    // The host receives the address of the node's tick, not its value, so the node's tick must
    // stay valid for as long as the host uses it.
    auto* host = new (m_allocator) FX4CG::FXCGSoundEntityHost(&node->totalTick, node, handle, this, record->flag != 0);
    if (host == nullptr) {
        // Without a host nothing would keep the handle, and the sound could no longer be stopped.
        StopSound(handle);
        return;
    }
    // The sound host heads the chain and holds what was there.
    if (extension->hostChain != nullptr) host->AttachChild(extension->hostChain);
    // Must follow the attach above, since it overwrites the pointer to the old chain.
    extension->hostChain = host;
}
