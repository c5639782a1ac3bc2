/*
 * Turns the damage-related flags of the status record into network requests and parameters. Bind
 * has to run first, because it fills the tables and seeds the generator; Update then reads the
 * ragdoll's pose, handles a pending damage, refreshes the duration and works through the remaining
 * flags. DrawRotation keeps its last result in m_rotation, so each draw depends on the one before.
 * The flags that ask for a request are cleared once handled, so one raised flag gives at most one
 * request.
 */
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"

namespace ChrDamageMotionCtrlDetail {
// The duration a damage speed divides.
constexpr zk_float32 kDurationAtSpeedOne = 1.3f;
}  // namespace ChrDamageMotionCtrlDetail

// Reading a field beyond the kept bytes would leave the kept part of the row, so the build stops
// instead.
static_assert(ChrCommonParamRow::kRotationYMin.End() <= ChrMotionReads::kCommonRowBytesRead &&
                  ChrCommonParamRow::kRotationZ.End() <= ChrMotionReads::kCommonRowBytesRead,
              "the rotation ranges lie inside the rows the tables keep");

// The order follows Request, since Bind hands the names over by position and Update sends by
// enumerator.
const char* const ChrDamageMotionCtrl::kRequestNames[kRequestCount] = {
    "DamageFullBody", "SitUp_FaceUp", "SitUp_FaceDown", "RagDoll_End", "DamageLanding", "HitBack", "SitDown",
};

const char* const ChrDamageMotionCtrl::kParamNames[kParamCount] = {
    "ControlParameters|DmgCategory",
    "ControlParameters|DmgDirection",
    "ControlParameters|DmgDistance",
    "ControlParameters|DmgDuration",
    "ControlParameters|IsDown",
    "ControlParameters|DmgReturn_Speed",
    "ControlParameters|DmgDownOrUp",
    "ControlParameters|DmgSlashOrThrust",
    "ControlParameters|KnockBackTurnSpeed",
    "ControlParameters|DmgBankingSpeed",
    "ControlParameters|DmgHitBackEventID",
    "ControlParameters|DmgHitBackHold",
    "ControlParameters|Dmg_Rotation",
};

ChrDamageMotionCtrl::ChrDamageMotionCtrl(ZKKR::ZKAllocator* allocator)
    : ChrMotionTableMember(allocator), m_states(allocator) {}

ChrDamageMotionCtrl::~ChrDamageMotionCtrl() {
    m_states.Release();
}

bool ChrDamageMotionCtrl::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    if (!Attach(character, network)) return false;
    // This member watches no states, so the table is bound without paths.
    m_states.BindStatePaths(network, nullptr, 0);
    m_requests.Bind(network, kRequestNames, kRequestCount);
    m_params.Bind(network, kParamNames, kParamCount);
    // The handle word makes the seed differ between characters, while the same handle gives the
    // same sequence again.
    const zk_uint32 seed = XorShiftRandom::kDefaultSeed ^ character->GetHandleWord();
    m_random.seed = seed;
    m_random.state.Seed(seed);
    return true;
}

// Takes pointers to the caller's own fields, so that another class can have its members reset by
// the same code. Only the pointers are set to null; the objects they point at are not destroyed.
void ChrDamageMotionCtrl::UnbindShared(MorphemeControlParamTable* firstTable, CharacterCtrl** character,
                                       MorphemeMotionCtrl** network) {
    firstTable->Clear();
    *character = nullptr;
    *network = nullptr;
}

// After this, Update returns at its null test until Bind is called again.
void ChrDamageMotionCtrl::Unbind() {
    UnbindShared(&m_states, &m_character, &m_network);
}

Vector4 ChrDamageMotionCtrl::DrawRotation() {
    using ChrMotionReads::RowF32;
    // Without a character or a common row all four ranges are 0.
    const void* common = m_character != nullptr ? m_character->GetCommonRow() : nullptr;
    const zk_float32 rangeX = common != nullptr ? ReadRow(common, ChrCommonParamRow::kRotationX) : 0.0f;
    const zk_float32 rangeZ = common != nullptr ? ReadRow(common, ChrCommonParamRow::kRotationZ) : 0.0f;
    const zk_float32 yMin = common != nullptr ? ReadRow(common, ChrCommonParamRow::kRotationYMin) : 0.0f;
    const zk_float32 yMax = common != nullptr ? ReadRow(common, ChrCommonParamRow::kRotationYMax) : 0.0f;
    // Read before m_rotation is overwritten below. It starts at 0, which for a yMin of 0 or more
    // leads the first draw into the last branch.
    const zk_float32 previousY = m_rotation.y;
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    rotation.x = m_random.GetFloatRange(-rangeX, rangeX);
    rotation.z = m_random.GetFloatRange(-rangeZ, rangeZ);
    // A new y swings to the side the previous one did not reach, so two reactions in a row differ.
    if (-yMin > previousY) {
        // With yMin 10 and yMax 30, a previous y of -20 leads to a draw from -10 to 30; a previous
        // 20 takes the mirrored branch, from -30 to 10.
        rotation.y = m_random.GetFloatRange(-yMin, yMax);
    } else if (previousY > yMin) {
        rotation.y = m_random.GetFloatRange(-yMax, yMin);
    } else {
        // The previous y lay between -yMin and yMin, so the new one is pushed out of that band.
        // With 10 and 30, i runs from -20 to 20: 5 becomes 15 and -5 becomes -15.
        const zk_float32 i = m_random.GetFloatRange(yMin - yMax, yMax - yMin);
        rotation.y = i > 0.0f ? i + yMin : i - yMin;
    }
    m_rotation = rotation;
    return rotation;
}

void ChrDamageMotionCtrl::Update(zk_float32 stepTime) {
    using namespace ChrDamageMotionCtrlDetail;
    (void)stepTime;
    ChrStatusRecord* status = m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    const ChrPhysicsCtrl* physics = m_character->GetPhysicsCtrl();
    Vector4 ragdollForward = {0.0f, 0.0f, 1.0f, 0.0f};
    // Without a ragdoll the character counts as not down, and a sit-up below is sent as face up.
    const bool hasRagdoll = physics != nullptr && physics->GetRagdollRootForward(&ragdollForward);
    m_params.SetInt(kIsDown, hasRagdoll && ragdollForward.y < 0.0f ? 1 : 0);
    m_params.SetFloat(kDmgReturnSpeed, 1.0f);
    m_params.SetFloat(kKnockBackTurnSpeed, 1.0f);
    m_params.SetFloat(kDmgBankingSpeed, 0.0f);

    // A damage waits while damage is suppressed; otherwise it is consumed, played or not.
    if (status->GetStatusFlag(ChrStatusFlag::Damage) && status->damageSuppressedByte == 0) {
        // A network without this request still loses the flag below, but DamageMotion is then not
        // set.
        if (m_requests.IsValid(kDamageFullBody)) {
            m_params.SetInt(kDmgCategory, status->damageCategory);
            m_params.SetFloat(kDmgDownOrUp, static_cast<zk_float32>(status->downOrUpValue));
            m_params.SetFloat(kDmgSlashOrThrust, status->damageKind == 1 ? 1.0f : 0.0f);
            m_params.SetFloat(kDmgDirection, status->damageDirection * ChrMotionReads::kDegreesPerRadian);
            m_params.SetFloat(kDmgDistance, status->damageDistance);
            // Drawn only when the network has the parameter; otherwise the generator and the
            // previous y stay untouched.
            if (m_params.IsValid(kDmgRotation)) m_params.SetVector(kDmgRotation, DrawRotation());
            m_requests.Send(kDamageFullBody, 1);
            status->SetStatusFlag(ChrStatusFlag::DamageMotion, true);
        }
        status->SetStatusFlag(ChrStatusFlag::Damage, false);
    }

    // The override flag beats the speed byte, and the default applies when neither is set. A
    // damageSpeed of 2 gives 1.3 / 2 = 0.65. The result is written with or without a damage in
    // this update.
    zk_float32 duration = status->defaultDuration;
    if (status->GetStatusFlag(ChrStatusFlag::DurationOverride)) {
        duration = status->overrideDuration;
    } else if (status->speedOverrideByte != 0) {
        duration = kDurationAtSpeedOne / status->damageSpeed;
    }
    m_params.SetFloat(kDmgDuration, duration);

    if (status->GetStatusFlag(ChrStatusFlag::Landing)) {
        m_requests.Send(kDamageLanding, 1);
        status->SetStatusFlag(ChrStatusFlag::Landing, false);
    }
    if (status->GetStatusFlag(ChrStatusFlag::RagdollEnd)) {
        m_requests.Send(kRagDollEnd, 1);
        status->SetStatusFlag(ChrStatusFlag::RagdollEnd, false);
    }
    if (status->GetStatusFlag(ChrStatusFlag::SitUp)) {
        // Both sit-up requests must exist or neither is sent. The flag is cleared either way, so a
        // network without them does not try again every frame.
        if (m_requests.IsValid(kSitUpFaceUp) && m_requests.IsValid(kSitUpFaceDown)) {
            m_requests.Send(hasRagdoll && ragdollForward.y < 0.0f ? kSitUpFaceDown : kSitUpFaceUp, 1);
        }
        status->SetStatusFlag(ChrStatusFlag::SitUp, false);
    }
    if (status->GetStatusFlag(ChrStatusFlag::SitDown)) {
        m_requests.Send(kSitDown, 1);
        status->SetStatusFlag(ChrStatusFlag::SitDown, false);
    }
}
