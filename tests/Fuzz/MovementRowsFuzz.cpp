// Offers arbitrary bytes as one of the tables the movement controls read: byte 0 chooses
// ChrMoveParam, EnemyMoveParam, ChrCommonParam, EnemyCommonParam, PlayerCommonParam or
// EnemyAttackMoveParam, the rest is the table image, installed through the character manager's
// row checks. A local player and an enemy take their move and common rows from the tables by the
// ids they name (zero rows of the kept sizes when none), and their movement controls run frames
// over inputs taken from the image: the player's stick, dash, lock-on, walls and ground (its speed,
// acceleration and turn rules), the enemy's three move modes, attack moves of every kind over the
// attack-move rows, its lock target, braking and turning. A kept table's rows hold the bytes their
// readers take; nothing reads outside the image, which lives in its own block.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FakeTargets.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Physics/EnemyMovementCtrl.h"
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace MovementRowsFuzzDetail {

// The manipulator's move (0), turn (1) and face (5) inputs.
class InputManipulator : public ChrManipulator {
public:
    InputManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override {
        return kind == 0 ? move : kind == 1 ? turn : kind == 5 ? face : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    Vector4 move = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 turn = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 face = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A lock whose target the input sets; it has a locked record while it has a target.
class TestLock : public ChrActionUtilityTest::UtilityLockTarget {
public:
    LockTargetEntry* GetLockedEntry() const override {
        return target != nullptr ? const_cast<LockTargetEntry*>(&entry) : nullptr;
    }
    LockTargetEntry entry;
};

// The attack controller's step as the input scripts it.
class ScriptedEnemyMovement : public EnemyMovementCtrl {
public:
    EnemyAttackMoveState GetAttackMoveState() const override { return attack; }
    EnemyAttackMoveState attack;
};

// An enemy standing at the origin facing +Z, driven here, with its records, operator and lock;
// its rows are set by the input.
class EnemyCharacter : public ChrInputTestSupport::InputCharacter {
public:
    EnemyCharacter() {
        m_operator = &op;
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        m_lockTargetCtrl = &lock;
        m_requestRecords[0] = &request;
    }
    ~EnemyCharacter() override {
        movement.Finalize();
        op.SetManipulator(nullptr);
        manipulator.Detach();
        SetParamRows(nullptr, nullptr, nullptr);
        m_operator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_requestRecords[0] = nullptr;
    }

    ChrProxyTestOperator op;
    InputManipulator manipulator;
    TestLock lock;
    ChrRequestRecord request;
    ScriptedEnemyMovement movement;
};

const ChrParamSlot kSlots[] = {ChrParamSlot::ChrMoveParam,      ChrParamSlot::EnemyMoveParam,
                               ChrParamSlot::ChrCommonParam,    ChrParamSlot::EnemyCommonParam,
                               ChrParamSlot::PlayerCommonParam, ChrParamSlot::EnemyAttackMoveParam};

GameManagerImp* Game() {
    static GameManagerImp* game = FuzzGameInPlay::Start();
    return game;
}

// The first row of the ids that the getter answers, else the fallback.
template <class Get>
const void* FirstRow(const std::vector<zk_int32>& ids, Get get, const void* fallback) {
    for (zk_int32 id : ids)
        if (const void* row = get(id)) return row;
    return fallback;
}

// Input values: a finite float and a byte at a position (wrapping), 0 for an empty image.
struct Script {
    const std::vector<std::uint8_t>& bytes;
    zk_uint8 Byte(zk_size_t at) const { return bytes.empty() ? 0 : bytes[at % bytes.size()]; }
    zk_float32 Float(zk_size_t at) const {
        zk_uint32 bits = 0;
        for (zk_size_t i = 0; i < 4; ++i) bits |= static_cast<zk_uint32>(Byte(at + i)) << (8 * i);
        zk_float32 value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return std::isfinite(value) ? value : 0.5f;
    }
    // A stick value from -1.5 to 1.5.
    zk_float32 Axis(zk_size_t at) const { return (static_cast<zk_float32>(Byte(at)) - 128.0f) / 85.0f; }
};

void StepPlayer(const void* common, const void* move, const Script& script, TargetCtrl* target) {
    ChrMovementTestSupport::PlayerMovementCharacter chr;
    if (!chr.bound) std::abort();
    chr.SetParamRows(nullptr, common, move);
    for (zk_size_t frame = 0; frame < 24; ++frame) {
        chr.manipulator.stick = {script.Axis(frame * 3), 0.0f, script.Axis(frame * 3 + 1), 0.0f};
        chr.manipulator.walkTurn = {script.Axis(frame * 3 + 2), 0.0f, 1.0f, 0.0f};
        chr.manipulator.heldFacing = {script.Axis(frame + 7), 0.0f, script.Axis(frame + 11), 0.0f};
        chr.manipulator.lockTarget = frame % 6 >= 3;
        chr.lock.target = frame % 6 >= 3 ? target : nullptr;
        chr.status.movementKind = script.Byte(frame + 13) % 6;
        chr.SetNodeState(static_cast<zk_int32>(frame % ChrMotionStateRecord::kNodeStateCount), frame % 2 == 0 ? kNodeStateActive : 0);
        const zk_float32 slope = script.Float(frame * 4 + 17);
        ChrPhysicalProxyTestAccess::SetGroundNormal(chr.proxy, {0.0f, std::cos(slope), -std::sin(slope), 0.0f});
        chr.SetProxyVelocity({script.Float(frame * 4 + 21), 0.0f, script.Float(frame * 4 + 25), 0.0f});
        if (frame == 8) chr.AddWall(script.Float(29));
        if (frame == 16) chr.ClearContacts();
        chr.Step();
        (void)chr.movement.GetMaxSpeed(script.Axis(frame));
        (void)chr.movement.GetAcceleration(script.Axis(frame + 1), frame % 2 == 0);
        (void)chr.movement.GetTurnRate();
        (void)chr.movement.GetMinDashSpeed();
        (void)chr.movement.GetWallFactor({script.Axis(frame + 2), 0.0f, script.Axis(frame + 3), 0.0f});
    }
    chr.SetParamRows(nullptr, nullptr, nullptr);
}

void StepEnemy(const void* common, const void* move, const void* attackRow, const Script& script, TargetCtrl* target) {
    EnemyCharacter enemy;
    enemy.SetParamRows(nullptr, common, move);
    if (!enemy.movement.Initialize(&enemy)) std::abort();
    for (zk_size_t frame = 0; frame < 24; ++frame) {
        enemy.requestedMoveMode = static_cast<zk_uint8>(frame / 8);
        enemy.manipulator.move = {script.Axis(frame * 2 + 31), 0.0f, script.Axis(frame * 2 + 32), 0.0f};
        enemy.manipulator.turn = {script.Axis(frame + 41), 0.0f, script.Axis(frame + 43), 0.0f};
        enemy.manipulator.face = {script.Axis(frame + 47), 0.0f, 1.0f, 0.0f};
        enemy.lock.target = frame % 4 >= 2 ? target : nullptr;
        enemy.movement.attack.kind = static_cast<zk_int32>(frame % 5);
        enemy.movement.attack.row = frame % 3 == 0 ? nullptr : attackRow;
        enemy.movement.attack.aimAngle = script.Float(frame * 4 + 53);
        enemy.movement.attack.approachOpen = frame % 2 == 0;
        enemy.request.flags = frame % 7 == 0 ? EnemyMovementCtrl::kRequestFlagSecondSpeedSet : 0u;
        enemy.movement.SetMovementFlags(frame % 5 == 1   ? EnemyMovementCtrl::kFlagDashInput
                                        : frame % 5 == 2 ? EnemyMovementCtrl::kFlagFastInput
                                                         : 0);
        enemy.status.SetStatusFlag(ChrStatusFlag::Damage, frame % 9 == 0);
        // An attack move: by the status byte, or by the attack node's bits as the image gives them.
        enemy.status.attackMoveByte = frame % 4 == 1 ? 1 : 0;
        enemy.motion.nodeStates[kNodeSlotAttack] = script.Byte(frame + 57);
        enemy.movement.Update(frame == 23 ? 0.0f : 0.1f);
    }
    enemy.movement.Finalize();
}

}  // namespace MovementRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = MovementRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    CharacterManager* characters = detail::Game()->GetCharacterManager();
    // One installer for the process; nothing holds a row of the last input's tables any more.
    static ChrParamTableTestSupport::ChrParamTableInstaller* installer =
        new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
    installer->ForgetReplaced();
    const ChrParamSlot slot = detail::kSlots[data[0] % 6];
    const std::vector<std::uint8_t> image(data + 1, data + size);
    const std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    ChrParamFuzzRows::InstallChecked(*installer, characters, slot, image, ids);

    static const std::vector<zk_uint8> zeroCommon(ZKTest::kChrCommonRowSize, 0);
    static const std::vector<zk_uint8> zeroMove(ZKTest::kChrMoveRowSize, 0);
    const void* common =
        detail::FirstRow(ids, [&](zk_int32 id) { return characters->GetChrCommonParam(id); }, zeroCommon.data());
    const void* move = detail::FirstRow(ids, [&](zk_int32 id) { return characters->GetChrMoveParam(id); }, zeroMove.data());
    const void* attack =
        detail::FirstRow(ids, [&](zk_int32 id) { return characters->GetEnemyAttackMoveParam(id); }, nullptr);
    const detail::Script script{image};
    // A target ahead and to the side, where the image says.
    ZKTest::FakeCharacterTarget target;
    target.PlaceAt({script.Float(61), 0.0f, 3.0f + script.Float(65), 1.0f});
    detail::StepPlayer(common, move, script, &target);
    detail::StepEnemy(common, move, attack, script, &target);
    return 0;
}
