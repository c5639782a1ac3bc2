/*
 * Brings the ladder control's state, the climbing direction and the move row's speeds to the
 * network. Update reads the speeds, picks the one that fits the movement, reduces it by the load,
 * and then handles the start and end of the climb. It only reads the record and the ladder
 * control, so a start or end bit that stands for several updates sends its request in each of
 * them.
 */
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrLadderMotionCtrlDetail {
constexpr zk_int32 kActionUp = 12;
constexpr zk_int32 kActionDown = 13;
// The action state of a dash (the movement control's).
constexpr zk_int32 kMovementDash = 4;
constexpr zk_int32 kStartUpTypeLadder = 17;
constexpr zk_uint8 kStartUpKindLadder = 2;
}  // namespace ChrLadderMotionCtrlDetail

// Stops the build if the slide speed's field ends beyond the bytes kept of a move row, where
// Update's read would run past them.
static_assert(ChrMoveParamRow::kLadderSlideSpeed.End() <= ChrMotionReads::kMoveRowBytesRead,
              "the ladder speeds lie inside the rows the tables keep");

const char* const ChrLadderMotionCtrl::kRequestNames[kRequestCount] = {
    "LadderUpStart", "LadderDownStart", "LadderStart", "LadderUpEnd", "LadderDownEnd",
};
const char* const ChrLadderMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|IsLadder",
    "ControlParameters|LadderMove",
    "ControlParameters|LadderDash",
    "ControlParameters|LadderLoadWeight",
    "ControlParameters|LadderStartType",
    "ControlParameters|LadderMoveUpSpeed",
    "ControlParameters|LadderMoveDownSpeed",
    "ControlParameters|LadderDashSpeed",
    "ControlParameters|LadderFallSpeed",
};

ChrLadderMotionCtrl::ChrLadderMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator) {}

bool ChrLadderMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    using namespace ChrLadderMotionCtrlDetail;
    if (!Attach(character, network)) return false;
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    const ChrStatusRecord* status = character->GetStatusRecord();
    // Set at bind time so that the network knows of the ladder before the first Update, which then
    // overwrites the value with the ladder control's state.
    if (m_params.IsValid(kIsLadder) && status != nullptr &&
        (status->startUpType == kStartUpTypeLadder || status->startUpKind == kStartUpKindLadder)) {
        m_params.SetInt(kIsLadder, 1);
    }
    return true;
}

void ChrLadderMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrLadderMotionCtrlDetail;
    using ChrMotionReads::RowF32;
    (void)stepTime;
    if (m_character == nullptr) return;
    const CharacterActionCtrl* action = m_character->GetActionCtrl();
    const ChrLadderCtrl* ladder = action != nullptr ? action->GetLadderCtrl() : nullptr;
    const ChrStatusRecord* status = m_character->GetStatusRecord();
    if (ladder == nullptr || status == nullptr) return;
    const void* move = m_character->GetMoveRow();
    // Without a move row all three speeds are 0, and so is any load weight written below.
    const zk_float32 moveSpeed = move != nullptr ? ReadRow(move, ChrMoveParamRow::kLadderMoveSpeed) : 0.0f;
    const zk_float32 dashSpeed = move != nullptr ? ReadRow(move, ChrMoveParamRow::kLadderDashSpeed) : 0.0f;
    const zk_float32 fallSpeed = move != nullptr ? ReadRow(move, ChrMoveParamRow::kLadderSlideSpeed) : 0.0f;
    // The state value goes out as it is, not reduced to 0 or 1.
    m_params.SetInt(kIsLadder, ladder->GetState());
    m_params.SetFloat(kLadderDash, ladder->IsDashHeld() ? 1.0f : 0.0f);

    // A dash climbs at the dash speed and slides at the fall speed; anything else climbs at the
    // move speed.
    bool hasSpeed = true;
    zk_float32 speed = moveSpeed;
    if (status->movementKind == kMovementDash) {
        // A dash with neither climbing action has no speed of its own: the load weight is then not
        // written and keeps its last value.
        hasSpeed = status->actionKind == kActionUp || status->actionKind == kActionDown;
        speed = status->actionKind == kActionUp ? dashSpeed : fallSpeed;
    }
    const ChrGameParamCalculator* calculator = m_character->GetGameParamCalculator();
    if (hasSpeed) {
        const zk_float32 reduction =
            calculator != nullptr ? calculator->GetLoadReduction(kCurveLadderLoad) : 0.0f;
        // A speed of 2.0 with a reduction of 0.25 gives 1.5. Without a calculator the reduction is
        // 0 and the speed goes out in full.
        m_params.SetFloat(kLadderLoadWeight, speed * (1.0f - reduction));
    }
    // The sign gives the direction: 1 up, -1 down, 0 for any other action.
    m_params.SetFloat(kLadderMove, status->actionKind == kActionUp     ? 1.0f
                                   : status->actionKind == kActionDown ? -1.0f
                                                                       : 0.0f);
    if (status->GetStatusFlag(ChrStatusFlag::LadderStart)) {
        // The values are swapped on the way: start 0 becomes type 1 and start 1 becomes type 0.
        // Any other start value leaves the type as it was, yet the start request is still sent.
        // The type is written first so that it is in place for the request.
        if (status->ladderStart == 0) m_params.SetInt(kLadderStartType, 1);
        if (status->ladderStart == 1) m_params.SetInt(kLadderStartType, 0);
        m_requests.Send(kLadderStart, 1);
    }
    if (status->GetStatusFlag(ChrStatusFlag::LadderEnd)) {
        // End 0 leaves at the top and end 1 at the bottom; any other value sends nothing.
        if (status->ladderEnd == 0) m_requests.Send(kLadderUpEnd, 1);
        if (status->ladderEnd == 1) m_requests.Send(kLadderDownEnd, 1);
    }
    // Up and down share the move speed. These four speeds go out without the load reduction, which
    // reaches the network only through the load weight.
    m_params.SetFloat(kLadderMoveUpSpeed, moveSpeed);
    m_params.SetFloat(kLadderMoveDownSpeed, moveSpeed);
    m_params.SetFloat(kLadderDashSpeed, dashSpeed);
    m_params.SetFloat(kLadderFallSpeed, fallSpeed);
}
