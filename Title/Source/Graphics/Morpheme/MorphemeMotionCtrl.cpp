/*
 * Owns one character's animation network from set-up to teardown and converts between its axes and
 * the game's. Initialize builds the network and attaches a skeleton mapper, a character controller
 * and an event track control. StartUpdate then queues an update, and FinishUpdate runs it to its
 * end and passes the trajectory delta to the character controller. ApplyToBonePose and
 * ProcessEventTracks read the results, so they belong after FinishUpdate. Both kinds of update
 * raise m_updateCount, by which the event track control tells new instant events from old ones.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSkeletonMapper.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

// The half turn about Y is exact here: x and z change sign (the sine of the float angle is below
// the precision of any coordinate it multiplies).
Vector4 MorphemeFrames::PositionToNetwork(const Vector4& position) {
    // A swap of Y and Z after the half turn: (1, 2, 3) becomes (-1, -3, 2). The mapping mirrors
    // space, so handedness changes too.
    return {-position.x, -position.z, position.y, position.w};
}

Vector4 MorphemeFrames::PositionToGame(const Vector4& position) {
    // The exact inverse of PositionToNetwork: (-1, -3, 2) becomes (1, 2, 3) again. Change the two
    // together.
    return {-position.x, position.z, -position.y, position.w};
}

// Its own inverse, and without the half turn that the position conversions add.
Vector4 MorphemeFrames::SwapYZ(const Vector4& vector) { return {vector.x, vector.z, vector.y, vector.w}; }

// The rotation that matches SwapYZ. Mirroring reverses the sense of a rotation, hence the negated
// w. Applied twice it gives the input back. Identity (0, 0, 0, 1) becomes (0, 0, 0, -1), which is
// the same rotation, so do not test the result for w equal to 1.
Vector4 MorphemeFrames::ConvertQuaternion(const Vector4& quaternion) {
    return {quaternion.x, quaternion.z, quaternion.y, -quaternion.w};
}

namespace MorphemeMotionCtrlDetail {

// The set-up temp allocator is created on this heap and has to be freed to it as well.
ZKKR::ZKAllocator* TempHeap() { return GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId); }

// Runs an update's queued work to its end; a network that reports an error stops the loop.
void ExecuteQueuedWork(MR::Network* network) {
    while (network->hasQueuedWork()) {
        // Without the break, a failing network that keeps its work queued would hold the loop
        // forever.
        if (network->update() == MR::Network::EXECUTE_RESULT_ERROR) break;
    }
}

// Translations leave w out because their w is a constant 0, not network data.
bool AnyNaN(const Vector4& v, bool withW) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || (withW && std::isnan(v.w));
}

// For objects built by placement new in a block of this same allocator. The pointer is taken by
// reference and nulled, so a second call does nothing.
template <class T>
void DestroyOn(ZKKR::ZKAllocator* allocator, T*& object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
    object = nullptr;
}

}  // namespace MorphemeMotionCtrlDetail

// Only stores its arguments. The first allocator serves the controllers and the name map, the
// second the network's memory block.
MorphemeMotionCtrl::MorphemeMotionCtrl(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* instanceAllocator,
                                       MorphemeSystem* system)
    : m_allocator(allocator), m_instanceAllocator(instanceAllocator), m_system(system), m_nameMap(allocator) {}

MorphemeMotionCtrl::~MorphemeMotionCtrl() { Finalize(); }

MR::NetworkDef* MorphemeMotionCtrl::GetNetworkDef() const {
    return m_network != nullptr ? m_network->getNetworkDef() : nullptr;
}

// A failure before the network exists undoes the allocations made so far. A failure in the
// controllers returns false too, but keeps the network and mapper until Finalize, which also drops
// the bundle reference in both cases.
bool MorphemeMotionCtrl::Initialize(MdlSkeleton* characterSkeleton, MorphemeBundleData* bundle, zk_uint32 flag) {
    using namespace MorphemeMotionCtrlDetail;
    // A second set-up would orphan the first network.
    Finalize();

    // Comes after Finalize, which drops the reference held in m_bundle. The reference keeps the
    // bundle, and so the definition the network runs on, for as long as the network lives.
    ZKUT::HoldRef(m_bundle, bundle);
    m_flag = flag;
    MR::NetworkDef* definition = bundle != nullptr ? bundle->GetNetworkDef() : nullptr;
    if (definition == nullptr || m_allocator == nullptr || m_instanceAllocator == nullptr) return false;

    MR::Dispatcher* dispatcher = MR::Manager::getDispatcher();
    m_networkAllocator = CreateMorphemeAllocator();
    if (m_networkAllocator == nullptr) return false;
    // Serves the first update only; later updates bring their own allocator through StartUpdate.
    m_initialTemp = CreateMorphemeTempAllocator(TempHeap(), kInitialTempCapacity);
    if (m_initialTemp == nullptr) {
        DestroyMorphemeAllocator(m_networkAllocator);
        m_networkAllocator = nullptr;
        return false;
    }

    const NMP::Memory::Format format = MR::Network::getMemoryRequirements(definition);
    // A format alignment of 1 is raised to 4, while 16 stays 16.
    const zk_size_t alignment = std::max<zk_size_t>(format.alignment, 4);
    m_networkBlock = format.size != 0 ? m_instanceAllocator->AllocateAligned(format.size, alignment) : nullptr;
    if (m_networkBlock != nullptr) {
        m_network = MR::Network::init(m_networkBlock, format.size, definition, dispatcher, m_initialTemp,
                                      m_networkAllocator);
    }
    // Reached for a zero size, a failed allocation and a failed init alike. destroy() returns the
    // memory that has to be freed.
    if (m_network == nullptr) {
        TempHeap()->Free(m_initialTemp->destroy());
        m_initialTemp = nullptr;
        if (m_networkBlock != nullptr) m_instanceAllocator->Free(m_networkBlock);
        m_networkBlock = nullptr;
        DestroyMorphemeAllocator(m_networkAllocator);
        m_networkAllocator = nullptr;
        return false;
    }

    const MR::NodeID root = definition->getRootNodeID();
    // Asks for these root outputs to stay readable after an update; the event track control reads
    // the sampled events this way.
    for (MR::AttribDataSemantic semantic :
         {MR::ATTRIB_SEMANTIC_TIME_POS, MR::ATTRIB_SEMANTIC_TRANSFORM_BUFFER,
          MR::ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM, MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER}) {
        m_network->addPostUpdateAccessAttrib(root, semantic, 1, true);
    }

    MorphemeSkeletonMapperCache* cache = m_system != nullptr ? m_system->GetMapperCache() : nullptr;
    // A missing mapper does not fail the set-up: TakeCharacterSkeleton can supply one later, and
    // until then ApplyToBonePose poses no bones.
    if (cache != nullptr) m_mapper = cache->Acquire(characterSkeleton, definition);

    bool ok = false;
    void* block = m_allocator->AllocateAligned(sizeof(MorphemeChrCtrl), alignof(MorphemeChrCtrl));
    if (block != nullptr) {
        m_chrCtrl = new (block) MorphemeChrCtrl();
        if (m_chrCtrl->Initialize(this)) {
            // Set only after the controller's own Initialize succeeded, so the network does not
            // point at one that is destroyed below.
            m_network->setCharacterController(m_chrCtrl);
            m_eventTrackCtrl = CreateMorphemeEventTrackCtrl(m_allocator);
            if (m_eventTrackCtrl != nullptr && BindMorphemeEventTrackCtrl(m_eventTrackCtrl, this)) {
                ok = true;
            } else {
                // Covers both a failed creation and a failed bind, as destroying a null control
                // does nothing.
                DestroyMorphemeEventTrackCtrl(m_eventTrackCtrl);
                m_eventTrackCtrl = nullptr;
            }
        } else {
            DestroyOn(m_allocator, m_chrCtrl);
        }
    }
    if (!ok) {
        ReleaseNetworkTempAllocator(m_network, TempHeap());
        // Cleared so that DestroyNetwork does not free the allocator a second time.
        m_initialTemp = nullptr;
    }
    return ok;
}

// Can be called at any stage and more than once, since each step copes with what is absent. The
// order matters: users of the network go first, then the network, then the bundle that supplies
// its definition.
void MorphemeMotionCtrl::Finalize() {
    using namespace MorphemeMotionCtrlDetail;
    DestroyMorphemeEventTrackCtrl(m_eventTrackCtrl);
    m_eventTrackCtrl = nullptr;
    // The network has to forget the controller before its memory is freed.
    if (m_network != nullptr) m_network->setCharacterController(nullptr);
    DestroyOn(m_allocator, m_chrCtrl);
    if (m_mapper != nullptr) {
        MorphemeSkeletonMapperCache* cache = m_system != nullptr ? m_system->GetMapperCache() : nullptr;
        if (cache != nullptr) cache->Release(m_mapper);
        m_mapper = nullptr;
    }
    DestroyNetwork();
    ZKUT::DropRef(m_bundle);
    ReleaseNameMap();
}

// Frees in order of dependence: the network is destroyed first, then the allocator it was given,
// and last the block it lives in.
void MorphemeMotionCtrl::DestroyNetwork() {
    using namespace MorphemeMotionCtrlDetail;
    if (m_network == nullptr) return;
    // The first update's allocator is ours until UpdateImmediately hands it back; a caller's
    // allocator left on the network is the caller's to free.
    if (m_initialTemp != nullptr) {
        // The network may hold a caller's allocator by now, so its pointer is cleared only if it
        // is ours.
        if (m_network->getTempMemoryAllocator() == m_initialTemp) m_network->setTempMemoryAllocator(nullptr);
        TempHeap()->Free(m_initialTemp->destroy());
        m_initialTemp = nullptr;
    }
    // The dispatcher has to let go of the network while it still exists.
    if (MR::Dispatcher* dispatcher = m_network->getDispatcher()) dispatcher->releaseNetwork(m_network);
    m_network->releaseAndDestroy();
    m_network = nullptr;
    DestroyMorphemeAllocator(m_networkAllocator);
    m_networkAllocator = nullptr;
    m_instanceAllocator->Free(m_networkBlock);
    m_networkBlock = nullptr;
}

void MorphemeMotionCtrl::ProcessEventTracks() { UpdateMorphemeEventTrackCtrl(m_eventTrackCtrl); }

// Runs the first update, with a time step of zero, on the temp allocator made by Initialize, then
// frees that allocator. Without an allocator on the network it does nothing.
void MorphemeMotionCtrl::UpdateImmediately() {
    using namespace MorphemeMotionCtrlDetail;
    if (m_network == nullptr || m_network->getTempMemoryAllocator() == nullptr) return;
    m_network->startUpdate(0.0f, true, true, true, true);
    // Counted although no time passes, so the event track control treats the sampled events as
    // new.
    ++m_updateCount;
    ExecuteQueuedWork(m_network);
    const size_t amount = ReleaseNetworkTempAllocator(m_network, TempHeap());
    m_initialTemp = nullptr;
    m_tempAmount = static_cast<zk_float32>(amount);
}

void MorphemeMotionCtrl::StartUpdate(zk_float32 timeStep, NMP::TempMemoryAllocator* tempAllocator, bool flagA,
                                     bool flagB, bool flagC) {
    // Written as a negated test so that NaN is refused along with zero and negative steps. A
    // refused step leaves m_updateCount alone, so ProcessEventTracks does not repeat the last
    // update's instant events.
    if (m_network == nullptr || !(timeStep > 0.0f)) return;
    // The allocator has to stay alive until FinishUpdate, which runs the queued work and then
    // detaches it.
    m_network->setTempMemoryAllocator(tempAllocator);
    m_network->startUpdate(timeStep, false, flagA, flagB, flagC);
    ++m_updateCount;
}

bool MorphemeMotionCtrl::FinishUpdate() {
    using namespace MorphemeMotionCtrlDetail;
    if (m_network == nullptr) return false;
    // The work has to be finished before the amount and the trajectory delta are read.
    ExecuteQueuedWork(m_network);
    NMP::TempMemoryAllocator* temp = m_network->getTempMemoryAllocator();
    // Read while the allocator is still attached; the amount is kept for m_tempAmount.
    const size_t amount = temp != nullptr ? temp->getReportedAmount() : 0;
    // Only a caller's allocator is cleared here; the set-up allocator stays until it is released.
    if (temp != m_initialTemp) m_network->setTempMemoryAllocator(nullptr);
    if (m_chrCtrl != nullptr) m_chrCtrl->ApplyMotion(GetTrajectoryDeltaTranslation(), GetTrajectoryDeltaOrientation());
    m_tempAmount = static_cast<zk_float32>(amount);
    return true;
}

// A network delta of (0, 1, 0) becomes a game delta of -1 along Z. A NaN in any axis yields no
// movement, which keeps one bad update from spoiling the character's position for good.
Vector4 MorphemeMotionCtrl::GetTrajectoryDeltaTranslation() const {
    if (m_network == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    const NMP::Vector3 delta = m_network->getTranslationChange();
    const Vector4 converted = MorphemeFrames::PositionToGame({delta.x, delta.y, delta.z, 0.0f});
    if (MorphemeMotionCtrlDetail::AnyNaN(converted, false)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return converted;
}

// Falls back to identity without a network or on a NaN in any component, w included.
Vector4 MorphemeMotionCtrl::GetTrajectoryDeltaOrientation() const {
    if (m_network == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    const NMP::Quat delta = m_network->getOrientationChange();
    const Vector4 converted = MorphemeFrames::ConvertQuaternion({delta.x, delta.y, delta.z, delta.w});
    if (MorphemeMotionCtrlDetail::AnyNaN(converted, true)) return {0.0f, 0.0f, 0.0f, 1.0f};
    return converted;
}

void MorphemeMotionCtrl::SetPosition(const Vector4& position) {
    // Without a controller the value is dropped, so set it after Initialize has succeeded.
    if (m_chrCtrl != nullptr) m_chrCtrl->SetPosition(position);
}

Vector4 MorphemeMotionCtrl::GetPosition() const {
    return m_chrCtrl != nullptr ? m_chrCtrl->GetPosition() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void MorphemeMotionCtrl::SetOrientation(const Vector4& orientation) {
    if (m_chrCtrl != nullptr) m_chrCtrl->SetOrientation(orientation);
}

Vector4 MorphemeMotionCtrl::GetOrientation() const {
    return m_chrCtrl != nullptr ? m_chrCtrl->GetOrientation() : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

void MorphemeMotionCtrl::SetMotionFlag(zk_uint32 value) {
    // Only the low eight bits are kept: 0x1FF arrives as 0xFF, and 0x100 as 0.
    if (m_chrCtrl != nullptr) m_chrCtrl->SetMotionFlag(static_cast<zk_uint8>(value & 0xFFu));
}

void MorphemeMotionCtrl::ApplyToBonePose(ModelBonePose* pose) {
    if (pose == nullptr) return;
    // The count drops to 0 without a network or mapper, whereas a null pose leaves the previous
    // count.
    m_posedBoneCount = m_network != nullptr && m_mapper != nullptr ? m_mapper->ApplyToBonePose(*pose, *m_network) : 0;
}

bool MorphemeMotionCtrl::TakeCharacterSkeleton(MdlSkeleton* characterSkeleton) {
    // A mapper already held is kept, even for a different skeleton; changing skeletons takes a new
    // Initialize.
    if (m_mapper != nullptr) return true;
    MR::NetworkDef* definition = GetNetworkDef();
    MorphemeSkeletonMapperCache* cache = m_system != nullptr ? m_system->GetMapperCache() : nullptr;
    if (characterSkeleton == nullptr || definition == nullptr || cache == nullptr) return false;
    m_mapper = cache->Acquire(characterSkeleton, definition);
    return m_mapper != nullptr;
}

// The handler is held by the event track control, which Finalize destroys, so set it again after
// each Initialize.
void MorphemeMotionCtrl::SetEventTrackHandler(MorphemeEventTrackHandler* handler, bool owned) {
    SetMorphemeEventTrackHandler(m_eventTrackCtrl, handler, owned);
}

MorphemeEventTrackHandler* MorphemeMotionCtrl::GetEventTrackHandler() const {
    return GetMorphemeEventTrackHandler(m_eventTrackCtrl);
}

void MorphemeMotionCtrl::SetAnimationSet(zk_int32 index) {
    MR::NetworkDef* definition = GetNetworkDef();
    // With three sets, 0 to 2 are accepted while -1 and 3 change nothing. The check comes before
    // the narrowing cast, and a definition implies a network.
    if (definition == nullptr || index < 0 || index >= static_cast<zk_int32>(definition->getNumAnimSets())) return;
    m_network->setActiveAnimSetIndex(static_cast<MR::AnimSetIndex>(index));
}

zk_int32 MorphemeMotionCtrl::FindRequestId(const char* name) const {
    MR::NetworkDef* definition = GetNetworkDef();
    if (definition == nullptr || name == nullptr) return -1;
    const MR::MessageID id = definition->getMessageIDFromMessageName(name);
    // Maps the library's invalid ID to -1, the value SendRequest refuses.
    return id == MR::INVALID_MESSAGE_ID ? -1 : static_cast<zk_int32>(id);
}

// Uses the sorted map once it has entries, and otherwise asks the definition. The map covers all
// named nodes, so a name missing from it is not looked up again.
zk_uint16 MorphemeMotionCtrl::FindControlParamId(const char* name) const {
    MR::NetworkDef* definition = GetNetworkDef();
    if (name == nullptr) return MR::INVALID_NODE_ID;
    if (!m_nameMap.empty()) {
        const NameMapEntry* first = m_nameMap.begin();
        const NameMapEntry* last = m_nameMap.end();
        const NameMapEntry* found = std::lower_bound(
            first, last, name, [](const NameMapEntry& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
        // lower_bound stops at the first name not below the key, so equality needs its own test:
        // "Run" among "Idle" and "Walk" lands on "Walk" and is refused.
        return found != last && std::strcmp(found->name, name) == 0 ? found->id : MR::INVALID_NODE_ID;
    }
    if (definition == nullptr) return MR::INVALID_NODE_ID;
    return definition->getNodeIDFromNodeName(name);
}

// Optional, and to be repeated after each Initialize because Finalize releases the map. On failure
// the map is empty, so look-ups fall back to the definition.
bool MorphemeMotionCtrl::BuildControlParamNameMap() {
    ReleaseNameMap();
    MR::NetworkDef* definition = GetNetworkDef();
    if (definition == nullptr) return false;
    const zk_uint32 count = definition->getNumNodeDefs();
    // TryReserve counts in bytes, hence the multiplication.
    if (!m_nameMap.TryReserve(static_cast<zk_size_t>(count) * sizeof(NameMapEntry))) return false;
    // The second bound keeps INVALID_NODE_ID, the "not found" answer, from being entered as a real
    // node.
    for (zk_uint32 id = 0; id < count && id < MR::INVALID_NODE_ID; ++id) {
        const char* name = definition->getNodeNameFromNodeID(static_cast<MR::NodeID>(id));
        if (name == nullptr || name[0] == '\0') continue;
        m_nameMap.push_back({name, static_cast<zk_uint16>(id)});
    }
    // Stable, so of equal names the first id stays in front and wins the look-up.
    std::stable_sort(m_nameMap.begin(), m_nameMap.end(),
                     [](const NameMapEntry& a, const NameMapEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    return true;
}

void MorphemeMotionCtrl::ReleaseNameMap() { m_nameMap.Deallocate(); }

bool MorphemeMotionCtrl::SendRequest(zk_int32 id, zk_uint8 value) {
    // Refuses the -1 that FindRequestId gives for an unknown name.
    if (m_network == nullptr || id == -1) return false;
    MR::Message message;
    message.m_data = nullptr;
    message.m_dataSize = 0;
    message.m_id = static_cast<MR::MessageID>(id);
    message.m_type = MR::MESSAGE_TYPE_REQUEST;
    // Any nonzero value counts as true, so 2 acts like 1.
    message.m_status = value != 0;
    // Success means that the broadcast reported a count above zero, not merely that it was sent.
    return m_network->broadcastMessage(message) > 0;
}

void MorphemeMotionCtrl::SetFloatParam(zk_uint16 id, zk_float32 value) {
    if (m_network == nullptr || id == MR::INVALID_NODE_ID) return;
    MR::AttribData* attribute = m_network->getControlParameter(id);
    if (attribute == nullptr) return;
    // A value of the other scalar kind is converted, never written as raw bits.
    if (attribute->semantic == MR::ATTRIB_SEMANTIC_CP_FLOAT) {
        static_cast<MR::AttribDataFloat*>(attribute)->m_value = value;
    } else if (attribute->semantic == MR::ATTRIB_SEMANTIC_CP_INT) {
        // The cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2. The value has to fit a
        // 32-bit integer.
        static_cast<MR::AttribDataInt*>(attribute)->m_value = static_cast<zk_int32>(value);
    } else {
        return;
    }
    m_network->setControlParameter(id, attribute);
}

// The mirror of SetFloatParam, so callers need not know which scalar kind the network declares.
void MorphemeMotionCtrl::SetIntParam(zk_uint16 id, zk_int32 value) {
    if (m_network == nullptr || id == MR::INVALID_NODE_ID) return;
    MR::AttribData* attribute = m_network->getControlParameter(id);
    if (attribute == nullptr) return;
    if (attribute->semantic == MR::ATTRIB_SEMANTIC_CP_INT) {
        static_cast<MR::AttribDataInt*>(attribute)->m_value = value;
    } else if (attribute->semantic == MR::ATTRIB_SEMANTIC_CP_FLOAT) {
        // Integers beyond 2^24 may be rounded: 16777217 becomes 16777216.
        static_cast<MR::AttribDataFloat*>(attribute)->m_value = static_cast<zk_float32>(value);
    } else {
        return;
    }
    m_network->setControlParameter(id, attribute);
}

// Scalar parameters are left alone rather than converted. The components are copied with no change
// of axes, so a caller with game coordinates converts them first if the network expects its own.
void MorphemeMotionCtrl::SetVectorParam(zk_uint16 id, const Vector4& value) {
    if (m_network == nullptr || id == MR::INVALID_NODE_ID) return;
    MR::AttribData* attribute = m_network->getControlParameter(id);
    if (attribute == nullptr || attribute->semantic != MR::ATTRIB_SEMANTIC_CP_VECTOR4) return;
    float* out = static_cast<MR::AttribDataVector4*>(attribute)->m_value;
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
    m_network->setControlParameter(id, attribute);
}

// A missing or non-vector parameter gives zeros, which a caller cannot tell from a stored zero
// vector.
Vector4 MorphemeMotionCtrl::GetVectorParam(zk_uint16 id) const {
    if (m_network == nullptr || id == MR::INVALID_NODE_ID) return {0.0f, 0.0f, 0.0f, 0.0f};
    const MR::AttribData* attribute = m_network->getControlParameter(id);
    if (attribute == nullptr || attribute->semantic != MR::ATTRIB_SEMANTIC_CP_VECTOR4) return {0.0f, 0.0f, 0.0f, 0.0f};
    const float* in = static_cast<const MR::AttribDataVector4*>(attribute)->m_value;
    return {in[0], in[1], in[2], in[3]};
}

bool MorphemeMotionCtrl::IsNodeActive(zk_int32 id) const {
    // The range is tested before the cast, which could otherwise turn a negative or too large ID
    // into that of another node.
    if (m_network == nullptr || id < 0 || id >= MR::INVALID_NODE_ID) return false;
    return m_network->isNodeActive(static_cast<MR::NodeID>(id));
}
