// One character's animation network: creates the instance from the character's network
// definition, drives its update, turns its root motion into the character's movement, writes its
// output pose into the model's bone pose and offers the by-id look-ups and setters that the
// control-parameter and request tables use.
//
// Threads: StartUpdate, FinishUpdate and ApplyToBonePose of different characters run at once on
// different task workers (each network has its own long-lived allocator, each worker its own
// temporary allocator). Everything else runs on the main thread outside the update pass.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
namespace NMP {
class TempMemoryAllocator;
}
namespace MR {
class Network;
class NetworkDef;
}
class MdlSkeleton;
class ModelBonePose;
class MorphemeAllocator;
class MorphemeChrCtrl;
class MorphemeEventTrackCtrl;
class MorphemeEventTrackHandler;
class MorphemeBundleData;
class MorphemeSkeletonMapper;
class MorphemeSystem;

// Conversions between the game's frame and the network's, whose Y and Z axes are exchanged and
// whose world positions are turned half a turn about the game's vertical axis.
namespace MorphemeFrames {
// Game to network: rotate by -pi about Y, then exchange Y and Z (w kept).
Vector4 PositionToNetwork(const Vector4& position);
// Network to game: exchange Y and Z, then rotate by pi about Y (w kept).
Vector4 PositionToGame(const Vector4& position);
// Directions (ray vectors, vectors set directly): Y and Z exchanged only.
Vector4 SwapYZ(const Vector4& vector);
// A rotation (x, y, z, w) becomes (x, z, y, -w); the same either way.
Vector4 ConvertQuaternion(const Vector4& quaternion);
}  // namespace MorphemeFrames

class MorphemeMotionCtrl {
public:
    // Both allocators stay the caller's: the first holds this object and what it creates, the
    // second gives the network instance's block. The system's mapper cache gives the skeleton
    // mapper (none without a system or cache: the pose is then left alone).
    MorphemeMotionCtrl(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* instanceAllocator,
                       MorphemeSystem* system = nullptr);
    MorphemeMotionCtrl(const MorphemeMotionCtrl&) = delete;
    MorphemeMotionCtrl& operator=(const MorphemeMotionCtrl&) = delete;
    // Finalize.
    virtual ~MorphemeMotionCtrl();

    // Creates the network of the definition the character's bundle holds (the bundle's reference
    // is kept, also on failure, until Finalize) and binds it to the character's model skeleton.
    // False when the bundle holds no definition (before anything is allocated) or a step fails. A
    // failure before the network exists leaves nothing of it behind; a later one has released the
    // set-up temporary allocator and leaves the network to Finalize, which is needed in any case
    // for the reference.
    virtual bool Initialize(MdlSkeleton* characterSkeleton, MorphemeBundleData* bundle, zk_uint32 flag);
    // Destroys everything Initialize made and drops the references; safe to repeat.
    virtual void Finalize();
    // Turns the network's sampled events of the last update into the event track control's
    // actions (main thread, after the pass).
    virtual void ProcessEventTracks();

    // Runs one update of time 0 as the network's first, through the temporary allocator made by
    // Initialize, which it then releases. Call once after set-up.
    void UpdateImmediately();
    // Nothing without a network or when timeStep <= 0; else the network updates on the given
    // temporary allocator (the caller's, one per worker).
    void StartUpdate(zk_float32 timeStep, NMP::TempMemoryAllocator* tempAllocator, bool flagA, bool flagB,
                     bool flagC);
    // Runs the queued work to its end, hands the temporary allocator back to the caller and moves
    // the character controller by the trajectory delta. False without a network.
    bool FinishUpdate();

    // Root motion of the last update in the game's frame; zero translation / identity when there
    // is no network or any component is NaN.
    Vector4 GetTrajectoryDeltaTranslation() const;
    Vector4 GetTrajectoryDeltaOrientation() const;

    // The character as the network knows it (game frame). Without a controller the setters do
    // nothing and the reads answer (0, 0, 0, 0) and (0, 0, 0, 1).
    void SetPosition(const Vector4& position);
    Vector4 GetPosition() const;
    void SetOrientation(const Vector4& orientation);
    Vector4 GetOrientation() const;
    void SetMotionFlag(zk_uint32 value);

    // Writes the network's output into the pose through the skeleton mapper, and keeps the number
    // of bones it posed (GetPosedBoneCount). Runs on the motion task's worker.
    void ApplyToBonePose(ModelBonePose* pose);
    // Bones the last ApplyToBonePose with a pose posed (0 before, and without a mapper).
    zk_uint32 GetPosedBoneCount() const { return m_posedBoneCount; }
    // A character whose model arrived after Initialize: acquires the mapper between that skeleton
    // and the network, when none is held yet. Main thread, before the frame's motion task reads
    // the pose. False without a network, a skeleton or a mapper cache.
    bool TakeCharacterSkeleton(MdlSkeleton* characterSkeleton);

    void SetEventTrackHandler(MorphemeEventTrackHandler* handler, bool owned);
    MorphemeEventTrackHandler* GetEventTrackHandler() const;

    // Nothing unless index < the definition's animation set count.
    void SetAnimationSet(zk_int32 index);

    // -1 (0xFFFF for parameters) when there is no network or the name is unknown.
    zk_int32 FindRequestId(const char* name) const;
    zk_uint16 FindControlParamId(const char* name) const;
    // The fast look-up used while the tables are bound; the first id of a name wins.
    bool BuildControlParamNameMap();
    void ReleaseNameMap();

    // False without a network, for id -1 or when no node handled the request.
    bool SendRequest(zk_int32 id, zk_uint8 value);
    // Nothing without a network, for id 0xFFFF or a node without an output attribute.
    void SetFloatParam(zk_uint16 id, zk_float32 value);
    void SetIntParam(zk_uint16 id, zk_int32 value);
    void SetVectorParam(zk_uint16 id, const Vector4& value);
    Vector4 GetVectorParam(zk_uint16 id) const;
    bool IsNodeActive(zk_int32 id) const;

    MR::Network* GetNetwork() const { return m_network; }
    MR::NetworkDef* GetNetworkDef() const;
    MorphemeChrCtrl* GetChrCtrl() const { return m_chrCtrl; }
    MorphemeEventTrackCtrl* GetEventTrackCtrl() const { return m_eventTrackCtrl; }
    const MorphemeSkeletonMapper* GetSkeletonMapper() const { return m_mapper; }
    zk_float32 GetTempAmount() const { return m_tempAmount; }
    // Counts the updates the network started (a skipped StartUpdate adds nothing), so that a
    // reader of the last update's output can tell a new update from one it has seen.
    zk_uint32 GetUpdateCount() const { return m_updateCount; }
    zk_uint32 GetFlag() const { return m_flag; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // Size of the temporary allocator Initialize creates the network with.
    static constexpr zk_uint32 kInitialTempCapacity = 0x200000;
    // The application heap temporary allocators come from ("TempHeap").
    static constexpr zk_int32 kTempHeapId = 14;

private:
    // One entry of the set-up name map; names point into the definition, which outlives the map.
    struct NameMapEntry {
        const char* name;
        zk_uint16 id;
    };

    void DestroyNetwork();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_instanceAllocator;
    MorphemeSystem* m_system;
    MorphemeBundleData* m_bundle = nullptr;
    MR::Network* m_network = nullptr;
    void* m_networkBlock = nullptr;
    MorphemeAllocator* m_networkAllocator = nullptr;
    // The temporary allocator Initialize made, until UpdateImmediately (or Finalize) releases it.
    NMP::TempMemoryAllocator* m_initialTemp = nullptr;
    MorphemeSkeletonMapper* m_mapper = nullptr;
    zk_uint32 m_posedBoneCount = 0;
    MorphemeChrCtrl* m_chrCtrl = nullptr;
    MorphemeEventTrackCtrl* m_eventTrackCtrl = nullptr;
    zk_float32 m_tempAmount = 0.0f;
    zk_uint32 m_updateCount = 0;
    // Sorted by name (binary search); empty outside set-up.
    ZKUT::PODVector<NameMapEntry> m_nameMap;
    zk_uint32 m_flag = 0;
};
