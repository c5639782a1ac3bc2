/*
 * Turns the action kind in the status record into a dodge or step request with its parameters,
 * then reports back from the network's states. Bind must come first to fill the state, request and
 * parameter tables. Update checks the status and motion-state records before it calls
 * SetDodgeParams or SetStepParams; these two and GetDistance rely on that check, as they
 * dereference the status record untested. The report at the end of Update is made whether or not a
 * request was sent.
 */
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrDodgeMotionCtrlDetail {
// Values of actionKind in the status record; with any other value Update sends nothing.
constexpr zk_int32 kActionStep = 2;
constexpr zk_int32 kActionDodge = 3;
// The kinds the dodge control writes.
constexpr zk_uint8 kKindPlain = 1;
// This kind also switches the speed parameter from 1 to the calculator's stat factor.
constexpr zk_uint8 kKindStaminaEmpty = 2;
constexpr zk_uint8 kKindFailed = 3;
// In degrees, like the angles from GetAngleTo.
constexpr zk_float32 kStepBackwards = 180.0f;

// The w component is left out, so it cannot make a zero direction count as set.
zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
}  // namespace ChrDodgeMotionCtrlDetail

// A row field that no longer fits the kept bytes stops the build here instead of being read past
// them.
static_assert(ChrMoveParamRow::kDodgeDistance.End() <= ChrMotionReads::kMoveRowBytesRead &&
                  ChrParamRow::kTypeWord.End() <= ChrMotionReads::kCharacterRowBytesRead,
              "the distances and the type word lie inside the rows the tables keep");

const char* const ChrDodgeMotionCtrl::kStatePaths[kStateCount] = {
    "StateMachine_Main|SM_Dodge",
    "SM_Main|SM_Avoid",
};

// The order follows Request, because Update picks the request by enumerator.
const char* const ChrDodgeMotionCtrl::kRequestNames[kRequestCount] = {
    "Dodge", "DodgeStaminaEmpty", "DodgeFailed", "Step", "StepStaminaEmpty", "StepFailed",
};

const char* const ChrDodgeMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|DodgeDistance",  "ControlParameters|DodgeLoadWeight",
    "ControlParameters|DodgeDirection", "ControlParameters|DodgeSpeed",
    "ControlParameters|StepDistance",   "ControlParameters|StepLoadWeight",
    "ControlParameters|StepDirection",  "ControlParameters|StepSpeed",
};

ChrDodgeMotionCtrl::ChrDodgeMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_states(allocator) {}

ChrDodgeMotionCtrl::~ChrDodgeMotionCtrl() {
    m_states.Release();
}

bool ChrDodgeMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    m_states.BindStatePaths(network, kStatePaths, kStateCount);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    return true;
}

void ChrDodgeMotionCtrl::Unbind() {
    // The state table is private to this class, so the base's Unbind cannot clear it.
    m_states.Clear();
    ChrMotionTableMember::Unbind();
}

// A missing move row forces the vector's length even when takeRow is set, and that length may be
// 0. With a row distance of 4, a load reduction of 0.25 and a rate product of 1, the row path
// gives 4 * 0.75 * 1 = 3.
zk_float32 ChrDodgeMotionCtrl::GetDistance(ParamRowField<zk_float32> rowField, zk_int32 curve,
                                           bool takeRow) const {
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    const zk_float32 length = ChrDodgeMotionCtrlDetail::Length3(status.dodgeVector);
    const void* move = m_character->GetMoveRow();
    if ((length > ChrMotionReads::kEpsilon && !takeRow) || move == nullptr) return length;
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // No calculator means no reduction, so the row's distance is scaled by the motion rates alone.
    const zk_float32 reduction = calculator != nullptr ? calculator->GetLoadReduction(curve) : 0.0f;
    return ReadRow(move, rowField) * (1.0f - reduction) * status.GetMotionRateProduct();
}

zk_float32 ChrDodgeMotionCtrl::GetAngleTo(const Vector4& vector) const {
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    // The yaw arrives in radians in x. Without a calculator the angle is 0, as if the vector
    // pointed straight ahead.
    return calculator != nullptr ? calculator->GetSignedYawTo(vector).x * ChrMotionReads::kDegreesPerRadian
                                 : 0.0f;
}

void ChrDodgeMotionCtrl::SetDodgeParams() {
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    m_params.SetFloat(kDodgeDistance,
                      GetDistance(ChrMoveParamRow::kDodgeDistance, kCurveDodgeDistance, false));
    if (calculator != nullptr)
        m_params.SetFloat(kDodgeLoadWeight, calculator->GetLoadReduction(kCurveDodgeLoad));
    // Characters on the player's body dodge along their input without the direction parameter.
    if (!ChrType::IsPlayerClass(ChrType::FromCharacter(m_character))) {
        // The dodge vector takes precedence and the input only fills in for it; without an action
        // control the input is a zero vector.
        const bool hasVector =
            ChrDodgeMotionCtrlDetail::Length3(status.dodgeVector) > ChrMotionReads::kEpsilon;
        const Vector4 input =
            action != nullptr ? action->GetInputDirection() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
        m_params.SetFloat(kDodgeDirection, GetAngleTo(hasVector ? status.dodgeVector : input));
    }
    // Testing the calculator here is what allows the next statement to dereference it. Dodges of
    // other kinds run at speed 1.
    const bool empty =
        status.dodgeKind == ChrDodgeMotionCtrlDetail::kKindStaminaEmpty && calculator != nullptr;
    m_params.SetFloat(kDodgeSpeed, empty ? calculator->GetStatFactor(kFactorDodgeSpeed, 1.0f) : 1.0f);
}

void ChrDodgeMotionCtrl::SetStepParams() {
    using ChrMotionReads::RowI32;
    const ChrStatusRecord& status = *m_character->GetStatusRecord();
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const void* main = m_character->GetMainRow();
    // GetDistance looks at the dodge vector even for a step; a nonzero type word makes it take the
    // row's step distance instead.
    const bool typed = main != nullptr && ReadRow(main, ChrParamRow::kTypeWord) != 0;
    m_params.SetFloat(kStepDistance, GetDistance(ChrMoveParamRow::kStepDistance, kCurveStepDistance, typed));
    if (calculator != nullptr)
        m_params.SetFloat(kStepLoadWeight, calculator->GetLoadReduction(kCurveStepLoad));
    // Unlike a dodge, a step takes its direction from the input alone, and the parameter is
    // written for player characters too.
    const Vector4 input = action != nullptr ? action->GetInputDirection() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const bool hasInput = ChrDodgeMotionCtrlDetail::Length3(input) > ChrMotionReads::kEpsilon;
    m_params.SetFloat(kStepDirection,
                      hasInput ? GetAngleTo(input) : ChrDodgeMotionCtrlDetail::kStepBackwards);
    const bool empty =
        status.stepKind == ChrDodgeMotionCtrlDetail::kKindStaminaEmpty && calculator != nullptr;
    m_params.SetFloat(kStepSpeed, empty ? calculator->GetStatFactor(kFactorStepSpeed, 1.0f) : 1.0f);
}

void ChrDodgeMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrDodgeMotionCtrlDetail;
    (void)stepTime;
    if (m_character == nullptr) return;
    ChrStatusRecord* status = m_character->GetStatusRecord();
    ChrMotionStateRecord* motion = m_character->GetMotionStateRecord();
    if (status == nullptr || motion == nullptr) return;
    // A guard asked for in the same frame wins over a dodge or step.
    if (!status->GetStatusFlag(ChrStatusFlag::GuardRequest)) {
        if (status->actionKind == kActionDodge) {
            switch (status->dodgeKind) {
                case kKindPlain:
                    m_requests.Send(kDodge, 1);
                    break;
                case kKindStaminaEmpty:
                    m_requests.Send(kDodgeStaminaEmpty, 1);
                    break;
                case kKindFailed:
                    m_requests.Send(kDodgeFailed, 1);
                    break;
                // An unlisted kind sends no request, yet the dodge parameters below are still
                // written.
                default:
                    break;
            }
            SetDodgeParams();
        } else if (status->actionKind == kActionStep) {
            // Any kind other than the two named falls back to the plain step, where a dodge would
            // send nothing.
            const zk_uint32 request = status->stepKind == kKindStaminaEmpty ? kStepStaminaEmpty
                                      : status->stepKind == kKindFailed     ? kStepFailed
                                                                            : kStep;
            m_requests.Send(request, 1);
            SetStepParams();
        }
    }
    // Kept in a local because the avoid state decides both the active byte and the node-state
    // slot.
    const bool avoiding = m_states.IsActive(kStateAvoid);
    status->dodgeActiveByte = m_states.IsActive(kStateDodge) || avoiding ? 1 : 0;
    // Starting from 0 clears what an earlier avoid left in the slot as soon as that state is no
    // longer active.
    zk_uint8 slot = 0;
    if (avoiding) {
        slot = kNodeStateActive;
        // These bits are added to the active bit, so the slot never carries them without it.
        if (m_states.GetNodeFlag0(kStateAvoid)) slot |= kNodeStateFlag;
        if (m_states.IsParentFlag3(kStateAvoid)) slot |= kNodeStateInTransition;
    }
    motion->nodeStates[kNodeSlotDodge] = slot;
}
