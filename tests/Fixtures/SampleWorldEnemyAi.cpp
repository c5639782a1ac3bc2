/*
 * Builds the sample enemy's AI data: a three-state script, the perception row and the movement
 * values. The small helpers assemble expressions in postfix order, and the script builder wraps
 * each one in a condition that carries its own target state. States refer to conditions by index,
 * so a condition has to be added before a state can list it. The script and the perception row
 * share one id, and the reach and cool-down constants appear in several tests that must stay
 * consistent with each other.
 */
#include "Fixtures/SampleWorldEnemyAi.h"

#include <cstring>
#include <string>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"

namespace ZKTest {

namespace SampleWorldEnemyAiParts {

// Opcodes of the script's expressions.
constexpr zk_uint8 kQueryOpcode = 132;  // + the argument count
// Operators follow their two operands: x, y, kLess reads as x < y.
constexpr zk_uint8 kLess = 145;
constexpr zk_uint8 kGreater = 146;
constexpr zk_uint8 kLessEqual = 147;
constexpr zk_uint8 kGreaterEqual = 148;
constexpr zk_uint8 kEqual = 149;
constexpr zk_uint8 kAnd = 152;
constexpr zk_uint8 kOr = 153;

// Queries and commands the script uses.
constexpr zk_int32 kQueryStateTime = 3;
constexpr zk_int32 kQueryTargetDistance = 7001;
constexpr zk_int32 kQueryHasTarget = 7300;
constexpr zk_int32 kQueryPerceives = 7310;
constexpr zk_int32 kQueryTargetHitPoints = 7008;
constexpr zk_int32 kCommandRequestAction = 5204;
constexpr zk_int32 kCommandFollowPath = 5506;
constexpr zk_int32 kCommandFaceTarget = 5901;
constexpr zk_int32 kCommandRouteToTarget = 5800;
constexpr zk_int32 kCommandTargetLocalPlayer = 7012;

// The common logic row's perception fields (byte offsets).
constexpr zk_uint32 kSightRangeAt = 4;
constexpr zk_uint32 kSecondSightRangeAt = 8;
constexpr zk_uint32 kNearRangeAt = 12;
constexpr zk_uint32 kHorizontalLimitAt = 16;
constexpr zk_uint32 kVerticalLimitAt = 20;

// Encodes a query without arguments and leaves the expression open, so callers can append a
// comparison; they must close it with End().
OrvaneByteCode Query(zk_int32 id) { return OrvaneByteCode().Int(id).Op(kQueryOpcode); }

// The overload picks the encoding: 0.4f is written as a float, a plain 0 as an integer. Both are
// closed expressions, ready to be command arguments.
OrvaneByteCode Constant(zk_float32 value) { return OrvaneByteCode().Float(value).End(); }
OrvaneByteCode Constant(zk_int32 value) { return OrvaneByteCode().Int(value).End(); }

// A living target is perceived (the target's perception test, not inverted): a dead one is left
// alone.
OrvaneByteCode PerceivedAlive() {
    // The perception query takes two arguments, hence opcode 132 + 2 = 134. Its result stays as
    // the left operand of the final kAnd while the hit point test is worked out.
    return OrvaneByteCode()
        .Int(kQueryPerceives)
        .Small(0)
        .Small(0)
        .Op(kQueryOpcode + 2)
        .Int(kQueryTargetHitPoints)
        .Op(kQueryOpcode)
        .Small(0)
        .Op(kGreater)
        .Op(kAnd)
        .End();
}

// No target, or a dead one.
OrvaneByteCode NoLivingTarget() {
    // Hit points of exactly 0 count as dead here, matching the strict "greater than 0" in
    // PerceivedAlive, so no value is both alive and dead.
    return Query(kQueryHasTarget)
        .Small(0)
        .Op(kEqual)
        .Int(kQueryTargetHitPoints)
        .Op(kQueryOpcode)
        .Small(0)
        .Op(kLessEqual)
        .Op(kOr)
        .End();
}

// Strictly less: at exactly 1.3 the target is out of reach, which is the side CooledDownOutOfReach
// takes with kGreaterEqual. Change both comparisons together, or a distance could match neither or
// both.
OrvaneByteCode InReach() { return Query(kQueryTargetDistance).Float(kSampleEnemyAttackDistance).Op(kLess).End(); }

OrvaneByteCode StateTimeOver(zk_float32 seconds) {
    return Query(kQueryStateTime).Float(seconds).Op(kGreater).End();
}

// The state time is over and the target is out of reach.
OrvaneByteCode CooledDownOutOfReach() {
    return Query(kQueryStateTime)
        .Float(kSampleEnemyAttackCooldown)
        .Op(kGreater)
        .Int(kQueryTargetDistance)
        .Op(kQueryOpcode)
        .Float(kSampleEnemyAttackDistance)
        .Op(kGreaterEqual)
        .Op(kAnd)
        .End();
}

// Appends one (offset, byte) pair per byte, in the host's byte order. On a little-endian host
// 20.0f at offset 4 becomes 4:00, 5:00, 6:A0, 7:41.
void PutFloat(AiComParamRowData& row, zk_uint32 at, zk_float32 value) {
    zk_uint8 bytes[4];
    std::memcpy(bytes, &value, 4);
    for (zk_uint32 i = 0; i < 4; ++i) row.bytes.push_back({at + i, bytes[i]});
}

}  // namespace SampleWorldEnemyAiParts

Bytes SampleEnemyAiScript() {
    using namespace SampleWorldEnemyAiParts;
    OrvaneScriptWriter script;
    const std::string name = "ai" + std::to_string(kSampleEnemyAiScriptId);
    script.name = std::u16string(name.begin(), name.end());
    const zk_int32 first = script.AddMap(kSampleEnemyAiFirstMap, 3);
    // The enum values are offsets from the map's first state, so their order must match the map
    // and their count the 3 given to AddMap.
    const zk_int32 idle = first + static_cast<zk_int32>(SampleEnemyAiState::kIdle);
    const zk_int32 approach = first + static_cast<zk_int32>(SampleEnemyAiState::kApproach);
    const zk_int32 attack = first + static_cast<zk_int32>(SampleEnemyAiState::kAttack);
    // Appends a condition and returns its index. From an empty list, idle gets 0, the three
    // approach conditions 1 to 3, and attack's own two 4 and 5.
    auto condition = [&script](zk_int32 target, OrvaneByteCode test) {
        OrvaneScriptCondition c;
        c.target = target;
        c.test = std::move(test);
        script.conditions.push_back(std::move(c));
        return static_cast<zk_int32>(script.conditions.size() - 1);
    };

    OrvaneScriptState& idleState = script.states[idle];
    // Targeting repeats while idle, giving the perception test a target to examine.
    idleState.whileEvents = {ScriptCommand(kCommandTargetLocalPlayer)};
    idleState.conditions = {condition(approach, PerceivedAlive())};

    // Approach: the route is planned at entry and again every few seconds (the state re-enters
    // itself), and walked every step.
    const zk_int32 toAttack = condition(attack, InReach());
    const zk_int32 toIdle = condition(idle, NoLivingTarget());
    const zk_int32 replan = condition(approach, StateTimeOver(kSampleEnemyReplanSeconds));
    OrvaneScriptState& approachState = script.states[approach];
    approachState.entryEvents = {ScriptCommand(kCommandRouteToTarget)};
    approachState.whileEvents = {
        ScriptCommand(kCommandFollowPath,
                {Constant(kSampleEnemyWalkAmount), Constant(kSampleEnemyWalkAmount), Constant(0)})};
    approachState.conditions = {toAttack, toIdle, replan};

    // Attack: the request goes out once, at entry; the cool-down is the state's time.
    OrvaneScriptState& attackState = script.states[attack];
    attackState.entryEvents = {ScriptCommand(kCommandRequestAction, {Constant(kSampleEnemyAttackActionId), Constant(0)})};
    attackState.whileEvents = {ScriptCommand(kCommandFaceTarget)};
    // Past the cool-down and out of reach, both of the first two tests hold, so the more specific
    // one is listed first. toIdle is the same condition approach uses; sharing works because its
    // target is idle in both.
    attackState.conditions = {condition(approach, CooledDownOutOfReach()),
                              condition(attack, StateTimeOver(kSampleEnemyAttackCooldown)),
                              toIdle};
    return script.Build();
}

AiComParamRowData SampleEnemyAiComRow() {
    using namespace SampleWorldEnemyAiParts;
    AiComParamRowData row;
    row.id = static_cast<zk_uint32>(kSampleEnemyAiScriptId);
    PutFloat(row, kSightRangeAt, kSampleEnemySightRange);
    // Both sight ranges get the same value, so they cannot disagree.
    PutFloat(row, kSecondSightRangeAt, kSampleEnemySightRange);
    PutFloat(row, kNearRangeAt, kSampleEnemyNearRange);
    PutFloat(row, kHorizontalLimitAt, kSampleEnemySightHorizontalLimit);
    PutFloat(row, kVerticalLimitAt, kSampleEnemySightVerticalLimit);
    return row;
}

void SetSampleEnemyMoveRow(ChrParamRow& row) {
    using namespace ChrMoveParamRow;
    // Walk, run and second walk share one speed, so the input amount sets the pace whichever set
    // applies. Fields not set here keep the caller's values.
    row.Set(kEnemyWalkAcceleration, 6.0f).Set(kEnemyWalkSpeed, kSampleEnemyMoveRowSpeed).Set(kEnemyWalkBraking, 8.0f);
    row.Set(kEnemyWalkTurnStart, 6.0f).Set(kEnemyWalkTurnEnd, 6.0f);
    row.Set(kEnemyRunAcceleration, 6.0f).Set(kEnemyRunSpeed, kSampleEnemyMoveRowSpeed).Set(kEnemyRunBraking, 8.0f);
    row.Set(kEnemyRunTurnStart, 6.0f).Set(kEnemyRunTurnEnd, 6.0f);
    row.Set(kSecondWalkAcceleration, 6.0f).Set(kSecondWalkSpeed, kSampleEnemyMoveRowSpeed).Set(kSecondWalkBraking, 8.0f);
    row.Set(kSecondTurnSpeed, 6.0f);
}

}  // namespace ZKTest
