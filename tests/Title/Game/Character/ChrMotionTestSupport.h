// What the motion control tests and benchmark share: the animation-network world of the scripted
// test definition (its Idle clip's trajectory turned into a steady turn, so root rotations are not
// the identity), the motion members' world, a character made on a world's heap that carries its
// own records, model, physics control and operator, and counting members and kinds.
#pragma once

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Fixtures/MorphemeWriter.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/ChrScriptedPhysicsCtrl.h"

namespace ChrMotionTestSupport {

using MorphemeMotionTestSupport::AlignedBytes;
using MorphemeMotionTestSupport::MotionWorld;

// The test world with every source of set 0 playing a clip whose trajectory moves 1 m/s along the
// ground and turns 0.5 rad/s about the vertical axis.
class TurningWorld : public MotionWorld {
public:
    TurningWorld() : MotionWorld(1) {
        if (definition() == nullptr) return;
        for (zk_uint32 s = 0; s < definition()->getNumAnimSourceNodes(); ++s) {
            ZKTest::MorphemeClipSpec spec = ZKTest::MakeMorphemeTestClip("nsa", 3, 31, 30.0f, float(s));
            for (size_t k = 0; k < spec.trajectory.size(); ++k) {
                // The network's Y and Z are the game's Z and Y: along the ground, about the vertical.
                spec.trajectory[k].pos[1] = spec.trajectory[k].pos[2];
                spec.trajectory[k].pos[2] = 0.0f;
                const float half = 0.5f * 0.5f * float(k) / 30.0f;
                spec.trajectory[k].quat[2] = std::sin(half);
                spec.trajectory[k].quat[3] = std::cos(half);
            }
            m_turningClips.push_back(std::make_unique<AlignedBytes>(ZKTest::WriteMorphemeClip(spec)));
            const AlignedBytes& clip = *m_turningClips.back();
            definition()->setAnimSource(0, s, MR::AnimSource::locate(clip.data(), clip.size(), "nsa"),
                                        static_cast<uint32_t>(clip.size()));
        }
    }

private:
    std::vector<std::unique_ptr<AlignedBytes>> m_turningClips;
};

// The world of a network that carries every name of the player kind's members.
using MotionSubTestSupport::SubWorld;

// A character on the world's heap with its own status, attribute, motion state and target
// records, a plain action control, equipment data, a model control whose draw data and pose are
// the fields below, a physics control with a proxy and a locally driving operator. The motion
// control is the test's; the character only points at it.
class MotionCharacter : public CharacterCtrl {
public:
    MotionCharacter(ZKKR::ZKAllocator* heap, CharacterResourceEntry* entry)
        : CharacterCtrl(heap, entry, 4, 1), action(this), drawModel(heap), physics(this) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_modelCtrl = &model;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        // Standing on ground unless a test lifts it.
        ChrPhysicalProxyTestAccess::SetGroundFound(proxy, true);
        ChrPhysicalProxyTestAccess::SetGrounded(proxy, true);
        m_operator = &op;
        model.drawModel = &drawModel;
        SetEquipData(&equipment);
    }
    ~MotionCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_modelCtrl = nullptr;
        m_physicsCtrl = nullptr;
        m_operator = nullptr;
        m_motionCtrl = nullptr;
        SetEquipData(nullptr);
    }
    void UseMotionCtrl(ChrMotionCtrl* motion) { m_motionCtrl = motion; }
    void SetPosition(const Vector4& position) { m_worldMatrix.row[3] = position; }
    // Drawn in the main view (and, with secondary, in a shadow pass) in that frame.
    void DrawInFrame(zk_uint32 frame, bool secondary = false) {
        drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, frame);
        if (secondary) drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, frame);
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    ChrTargetRecord target;
    CharacterActionCtrl action;
    EquipData equipment;
    ZKTest::TestCharacterModelCtrl model;
    AppFlverModelCtrl drawModel;
    ChrScriptedPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
    CharacterOperator op;
};

// A temporary allocator for one network update, as the character manager hands each worker one.
class UpdateAllocator {
public:
    UpdateAllocator()
        : m_heap(GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId)),
          m_temp(CreateMorphemeTempAllocator(m_heap, 0x100000)) {}
    ~UpdateAllocator() {
        if (m_temp != nullptr) m_heap->Free(m_temp->destroy());
    }
    NMP::TempMemoryAllocator* get() const { return m_temp; }

private:
    ZKKR::ZKAllocator* m_heap;
    NMP::TempMemoryAllocator* m_temp;
};

// What the counting members of one kind did; binds may run on several workers at once.
struct MemberCounts {
    std::atomic<zk_int32> binds{0};
    std::atomic<zk_int32> boundToCharacter{0};
    std::atomic<zk_int32> unbinds{0};
    std::atomic<zk_int32> destroyed{0};
    std::mutex orderLock;
    std::vector<zk_int32> updates;
};

// A member that counts its calls and fails its binding when told to.
class CountingMember : public ChrMotionSubComponent {
public:
    CountingMember(MemberCounts* counts, zk_int32 index, bool fails)
        : m_counts(counts), m_index(index), m_fails(fails) {}
    ~CountingMember() override { ++m_counts->destroyed; }
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) override {
        ++m_counts->binds;
        if (character != nullptr && network != nullptr) ++m_counts->boundToCharacter;
        return !m_fails;
    }
    void Unbind() override { ++m_counts->unbinds; }
    void Update(zk_float32 stepTime) override {
        (void)stepTime;
        std::lock_guard<std::mutex> hold(m_counts->orderLock);
        m_counts->updates.push_back(m_index);
    }

private:
    MemberCounts* m_counts;
    zk_int32 m_index;
    bool m_fails;
};

// A kind that installs count counting members (member `failing` fails its binding; -1 none) and,
// like the character kinds, destroys its members before the base finalises.
class CountingKind : public ChrMorphemeCtrl {
public:
    CountingKind(ZKKR::ZKAllocator* allocator, MemberCounts* counts, zk_int32 count, zk_int32 failing = -1)
        : ChrMorphemeCtrl(allocator), m_counts(counts), m_count(count), m_failing(failing) {}
    ~CountingKind() override { DestroyComponents(); }
    bool Initialise(CharacterCtrl* character, MorphemeMotionCtrl* motion) override {
        if (!ChrMorphemeCtrl::Initialise(character, motion)) return false;
        std::vector<ChrMotionSubComponent*> list;
        for (zk_int32 i = 0; i < m_count; ++i)
            list.push_back(new (GetAllocator()) CountingMember(m_counts, i, i == m_failing));
        if (beforeBinding) beforeBinding();
        const bool bound = InitialiseComponents(list.data(), static_cast<zk_uint32>(list.size()));
        if (afterBinding) afterBinding();
        return bound;
    }
    // Run around the binding, once the members are made.
    std::function<void()> beforeBinding;
    std::function<void()> afterBinding;
    void Finalise() override {
        DestroyComponents();
        ChrMorphemeCtrl::Finalise();
    }

private:
    MemberCounts* m_counts;
    zk_int32 m_count;
    zk_int32 m_failing;
};

// One frame of the motion task for the character's motion control, then its main-thread update.
inline void RunMotionFrame(ChrMotionCtrl& motion, zk_float32 dt) {
    UpdateAllocator temp;
    motion.Update(dt, temp.get());
    while (!motion.IsUpdateDone()) motion.ContinueUpdate(dt);
    motion.ApplyPose(dt);
    motion.PostUpdate(dt);
}

}  // namespace ChrMotionTestSupport
