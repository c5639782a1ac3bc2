// A character for the action utilities' tests: its own status, motion-state and target records,
// an action control with a fall control and an equipment-broken controller, an operator whose
// driving the test sets, rows the test fills, dummy polygons by id (kind, directions, position in
// world space) and a lock-on control answering a given target. The recording utility services
// are installed for the fixture's lifetime.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Game/Character/ChrActionUtilityServicesRecorder.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrActionUtilityTest {

class UtilityAction : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    // The getter is const but must hand out a fall control that can be changed, hence the mutable
    // member.
    ChrFallCtrl* GetFallCtrl() const override { return &fall; }
    mutable ChrFallCtrl fall;
};

// Makes the mode setter public so that a fixture can choose the driving directly.
class UtilityOperator : public CharacterOperator {
public:
    using CharacterOperator::SetModeFlags;
};

// A manipulator with a network index the test sets.
class UtilityManipulator : public ChrManipulator {
public:
    UtilityManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    zk_int32 GetNetworkIndex() const override { return networkIndex; }
    zk_int32 networkIndex = -1;
};

// Answers with whatever target the test sets, null by default, without any search.
class UtilityLockTarget : public CharacterLockTargetCtrl {
public:
    UtilityLockTarget() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    TargetCtrl* GetLockedTarget() const override { return target; }
    TargetCtrl* target = nullptr;
};

class CharacterTarget : public ZKTest::FakeCharacterTarget {
public:
    // The entity is borrowed and must outlive the target. In the initialiser the outer name is the
    // member and the inner one the parameter.
    explicit CharacterTarget(GameEntity* entity) : entity(entity) {}
    TargetKind GetKind() const override { return kTargetKindCharacter; }
    GameEntity* GetEntity() const override { return entity; }
    GameEntity* entity;
};

// Holds its records and controls as members and aims the base class's pointers at them, so a test
// can set a field directly and the action code sees it through the usual getters.
class UtilityCharacter : public CharacterCtrl {
public:
    // By default it faces along z with y up, at the origin. Directions have a w of 0 and the
    // position a w of 1, so only the position would be moved by a matrix.
    struct Dummy {
        zk_int8 kind = 0;
        Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
        Vector4 upward = {0.0f, 1.0f, 0.0f, 0.0f};
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    };

    // The pointers are set in the body because the members do not exist yet when the base
    // constructor runs.
    UtilityCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), action(this) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_operator = &op;
        m_lockTargetCtrl = &lock;
        m_sfxSlotCtrl = &slots;
        slots.Initialize(this);
        op.SetModeFlags(true, true);
        // These are raw pointers into the rows' own buffers, so a test should write fields in
        // place; a buffer that grew would leave them stale.
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
    }
    // All pointers are cleared before the members die, since the base destructor runs after them
    // and must not find their addresses.
    ~UtilityCharacter() override {
        // The manipulator is the fixture's, not the operator's to free.
        op.SetManipulator(nullptr);
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_sfxSlotCtrl = nullptr;
        m_appearance = nullptr;
        m_equipData = nullptr;
    }
    // Wears the assembly and equipment below (the hand routines act on them).
    void UseAssembly() {
        // The constructor leaves these two alone, so the character has no assembly of its own
        // until a test asks for it. The destructor clears them in either case.
        m_appearance = &assembly;
        m_equipData = &equipment;
    }
    ChrAsmTestCtrl assembly;
    EquipData equipment;
    // Builds the rotation from a fixed up axis: row 0 is up cross forward, row 1 stays y. Forward
    // (0, 0, 1) gives row 0 as (1, 0, 0), and (1, 0, 0) gives (0, 0, -1). Nothing is normalised,
    // so forward must be a unit vector in the ground plane.
    void Place(const Vector4& position, const Vector4& forward = {0.0f, 0.0f, 1.0f, 0.0f}) {
        Matrix44 world = Matrix44::Identity();
        const Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
        world.row[0] = {up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                        up.x * forward.y - up.y * forward.x, 0.0f};
        world.row[2] = forward;
        world.row[3] = position;
        SetWorldMatrix(world);
    }
    // The manipulator is attached to the character before the operator gets it. It stays a member
    // here, which is why the destructor takes it back.
    void AttachManipulator() {
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
    }

    // Returns out in every case; it is left cleared when the id is unknown or its list is empty.
    // With several polygons under one id only the first is used, and the identity matrix keeps its
    // position in world space.
    DummyPolyMatrixQuery* FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) override {
        out->Clear();
        auto it = dummies.find(id);
        if (it == dummies.end() || it->second.empty()) return out;
        out->Set(Entry(it->second.front()), ModelMatrixMath::Identity(), 0);
        return out;
    }
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        // Noted before the look-up, so ids without any polygon are recorded too.
        collected.push_back(id);
        auto it = dummies.find(id);
        if (it == dummies.end()) return;
        // Unlike the single look-up, this hands over every polygon of the id, in list order.
        for (const Dummy& d : it->second) {
            DummyPolyMatrixQuery query;
            query.Set(Entry(d), ModelMatrixMath::Identity(), 0);
            collector->Add(query);
        }
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    UtilityAction action;
    UtilityOperator op;
    UtilityManipulator manipulator;
    UtilityLockTarget lock;
    CharacterSfxSlotCtrl slots{ZKKR::GetDefaultHeap()};
    ZKTest::ChrParamRow main{0, 400};
    ZKTest::ChrParamRow common{0, 804};
    ZKTest::ChrParamRow move{0, 764};
    std::map<zk_int32, std::vector<Dummy>> dummies;
    std::vector<zk_int32> collected;

private:
    // Makes a new entry on each call, zeroed first so that fields not set here read as 0. The
    // entries stay until the character is destroyed, as queries keep pointing at them.
    const Flver::MdlDmyEntry* Entry(const Dummy& d) {
        m_entries.emplace_back();
        Flver::MdlDmyEntry& entry = m_entries.back();
        std::memset(&entry, 0, sizeof(entry));
        entry.position = d.position;
        entry.forward = d.forward;
        entry.upward = d.upward;
        entry.useUpward = static_cast<zk_uint8>(d.kind);
        return &entry;
    }
    // A deque because adding at its end does not move earlier elements; a vector could reallocate
    // and break the pointers already handed out.
    std::deque<Flver::MdlDmyEntry> m_entries;
};

// Installs the recording services for its lifetime.
struct InstalledServices {
    InstalledServices() { SetChrActionUtilityServices(&services); }
    // Sets null and not whatever was installed before, so two of these should not overlap.
    ~InstalledServices() { SetChrActionUtilityServices(nullptr); }
    RecordingActionUtilityServices services;
};

}  // namespace ChrActionUtilityTest
