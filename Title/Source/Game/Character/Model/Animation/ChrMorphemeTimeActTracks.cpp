/*
 * Carries out timed animation events on a character: a controller's OnEvent picks events by
 * number, reads their byte parameters, then writes the status record, queues attacks or bullets,
 * or asks the TimeAct services for camera, effects and sound. An event can be reported again while
 * it runs, so the controllers keep a handle, flag or hold bit to start a thing once. What is held
 * goes back when info.left is set, when BeginFrame or the destructor releases it. Starts are
 * handled before info.left, so an event that begins and ends in one report stays balanced. The
 * status record's request counters are counts with possibly several holders, so a controller has
 * to remember its own share.
 */
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActTracks.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackParams.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"

namespace ChrMorphemeTimeActTracksDetail {

constexpr zk_int32 kStaminaConsumeKind = 4;
constexpr zk_uint8 kPadRumbleMode = 2;
constexpr zk_int32 kCameraThrowKind = 6;
constexpr zk_int32 kCameraValueKind = 9;
// The character row's attack ids of weapon kinds 1 to 3.
constexpr zk_uint32 kWeaponAttackOffsets[3] = {0xEC, 0xF0, 0xF4};

// Null while there is no game world, so the camera track tests the result before it starts a
// rumble.
RumbleManager* Rumble() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetRumbleManager() : nullptr;
}

// The rows the tables check at load are at least this long.
zk_int32 CharacterRowI32(const void* row, zk_uint32 offset) {
    // Neither row reader tests for a null row; the callers leave on one before they get here.
    return ChrRowBytes(row, ChrDamageRowReads::kCharacterRowBytes).I32(offset);
}
zk_int32 CommonRowI32(const void* row, zk_uint32 offset) {
    return ChrRowBytes(row, ChrDamageRowReads::kCommonRowBytes).I32(offset);
}

}  // namespace ChrMorphemeTimeActTracksDetail

zk_float32 TimeActEventFraction(zk_float32 windowEnd, zk_float32 eventStart, zk_float32 eventEnd) {
    // A start before the animation's beginning counts as 0, so the part that can never play is
    // left out. An event from -1.0 to 2.0 seen up to 1.0 gives 0.5, not 0.67.
    const zk_float32 start = eventStart > 0.0f ? eventStart : 0.0f;
    const zk_float32 span = eventEnd - start;
    // An empty span would divide by zero; such an event is over as soon as it is seen.
    if (!(span > 0.0f)) return 1.0f;
    return (windowEnd - start) / span;
}

// ---- Base

ChrStatusRecord* ChrMorphemeTimeActTrackBase::Status() const {
    // Null without a character, so callers test the record before they use it.
    return m_character != nullptr ? m_character->GetStatusRecord() : nullptr;
}

// Adds one holder to request counter n. An n outside the counters, or a missing status record,
// does nothing, so callers need not check either.
void ChrMorphemeTimeActTrackBase::Raise(zk_int32 n) const {
    ChrStatusRecord* status = Status();
    if (status != nullptr && n >= 0 && n < ChrStatusRecord::kRequestCounterCount)
        ++status->requestCounters[n];
}

// Takes one holder off counter n and stops at 0. It cannot tell whose share it removes, so a
// caller must lower only what it raised; otherwise it ends another holder's request.
void ChrMorphemeTimeActTrackBase::Lower(zk_int32 n) const {
    ChrStatusRecord* status = Status();
    if (status != nullptr && n >= 0 && n < ChrStatusRecord::kRequestCounterCount &&
        status->requestCounters[n] > 0)
        --status->requestCounters[n];
}

// ---- Attack (120000)

namespace ChrMorphemeTimeActTracksDetail {
// Paired by index with kAttackCounters and m_holding: event 120200 is index 1, so it holds counter
// 48 and marks m_holding[1]. A new event needs an entry at the same index in both tables and room
// in m_holding.
constexpr zk_int32 kAttackEvents[3] = {120100, 120200, 120300};
constexpr zk_int32 kAttackCounters[3] = {0, 48, 30};
}  // namespace ChrMorphemeTimeActTracksDetail

// A track destroyed in the middle of an event still gives its counters back; without this they
// would stay raised on the status record.
ChrMorphemeTimeActTrackAttackCtrl::~ChrMorphemeTimeActTrackAttackCtrl() {
    ReleaseAll();
}

// Drops the holds from earlier reports. An event that is still running raises its counter again at
// its next OnEvent.
void ChrMorphemeTimeActTrackAttackCtrl::BeginFrame() {
    ReleaseAll();
}

void ChrMorphemeTimeActTrackAttackCtrl::ReleaseAll() {
    for (zk_int32 i = 0; i < 3; ++i) {
        // Skips the counters this track did not raise, since Lower would take another holder's
        // share.
        if (!m_holding[i]) continue;
        Lower(ChrMorphemeTimeActTracksDetail::kAttackCounters[i]);
        m_holding[i] = false;
    }
}

void ChrMorphemeTimeActTrackAttackCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    for (zk_int32 i = 0; i < 3; ++i) {
        if (info.type != ChrMorphemeTimeActTracksDetail::kAttackEvents[i]) continue;
        const zk_int32 counter = ChrMorphemeTimeActTracksDetail::kAttackCounters[i];
        // Raises once, however often the running event is reported; a second raise would never be
        // matched by a Lower.
        if (!m_holding[i]) {
            Raise(counter);
            m_holding[i] = true;
        }
        // Comes after the raise, so an event entered and left in a single report goes up and down
        // by one and leaves the counter as it was.
        if (info.left && m_holding[i]) {
            Lower(counter);
            m_holding[i] = false;
        }
        return;
    }
}

// ---- Stamina (101000)

ChrMorphemeTimeActTrackStaminaCtrl::~ChrMorphemeTimeActTrackStaminaCtrl() {
    Release();
}

void ChrMorphemeTimeActTrackStaminaCtrl::BeginFrame() {
    Release();
}

// May be called at any time and any number of times: m_holding lets only the first call after a
// raise lower the counter. The destructor, BeginFrame and OnEvent rely on this.
void ChrMorphemeTimeActTrackStaminaCtrl::Release() {
    if (!m_holding) return;
    Lower(ChrStatusRecord::kCounterRecoveryBlock);
    m_holding = false;
}

void ChrMorphemeTimeActTrackStaminaCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type != 101100) return;
    // Blocks recovery from the first report until the event is left or BeginFrame comes, with one
    // raise for the whole hold.
    if (!m_holding) {
        Raise(ChrStatusRecord::kCounterRecoveryBlock);
        m_holding = true;
    }
    if (info.left) Release();
}

// ---- DamageAction (110000)

namespace ChrMorphemeTimeActTracksDetail {
// The events that hold one or two counters by the plain pattern (second -1: none), each with its
// own hold bit (bit 0 is event 110000's).
struct DamageActionHold {
    // One row per event. The row's index also picks its hold bit, so rows may be added up to what
    // a 32-bit mask can hold beside bit 0.
    zk_int32 type;
    zk_int32 first;
    zk_int32 second;
};
// Rows may share counters: 110100 and 110300 both use 72 and 78, but with bits 1 and 3, so when
// both run the counters stand at two and one can end without ending the other.
constexpr DamageActionHold kDamageActionHolds[] = {
    {110100, 72, 78}, {110210, 49, -1}, {110300, 72, 78}, {110400, 73, -1}, {110500, 70, -1},
    {110600, 71, -1}, {110700, 56, -1}, {110800, 57, -1}, {110900, 58, -1}, {111100, 79, -1},
    {111200, 80, -1}, {111300, 81, -1}, {111400, 82, -1}, {111500, 60, -1},
};
constexpr zk_int32 kDamageActionHoldCount = sizeof(kDamageActionHolds) / sizeof(kDamageActionHolds[0]);
constexpr zk_uint32 kDamageKindBit = 1u;
// This event is held for only the first part of its span, as far as the status record's dodge rate
// allows, while the other rows hold to the end.
constexpr zk_int32 kFractionEvent = 110300;
constexpr zk_int32 kUnmarkedReleaseEvent = 110900;
}  // namespace ChrMorphemeTimeActTracksDetail

ChrMorphemeTimeActTrackDamageActionCtrl::~ChrMorphemeTimeActTrackDamageActionCtrl() {
    using namespace ChrMorphemeTimeActTracksDetail;
    // The damage kind hold has its own bit and its counters depend on the remembered kind, so the
    // table loop below cannot release it. The loop may run over every row, because Release ignores
    // a bit that is not set.
    ReleaseDamageKind();
    for (zk_int32 i = 0; i < kDamageActionHoldCount; ++i)
        Release(2u << i, kDamageActionHolds[i].first, kDamageActionHolds[i].second);
}

// Raises the counters once per bit, so repeated reports of a running event add nothing. A negative
// second means the event has one counter.
void ChrMorphemeTimeActTrackDamageActionCtrl::Hold(zk_uint32 bit, zk_int32 first, zk_int32 second) {
    if ((m_holding & bit) != 0) return;
    Raise(first);
    if (second >= 0) Raise(second);
    m_holding |= bit;
}

// Must get the same bit and counters as the matching Hold, since m_holding remembers only that
// something is held and not which counters.
void ChrMorphemeTimeActTrackDamageActionCtrl::Release(zk_uint32 bit, zk_int32 first, zk_int32 second) {
    if ((m_holding & bit) == 0) return;
    Lower(first);
    if (second >= 0) Lower(second);
    m_holding &= ~bit;
}

// Raises the counters that belong to the character's current damage kind: 1 gives 70, 2 gives 71,
// 3 gives 72 and 78, and other kinds give none.
void ChrMorphemeTimeActTrackDamageActionCtrl::HoldDamageKind() {
    using namespace ChrMorphemeTimeActTracksDetail;
    if ((m_holding & kDamageKindBit) != 0) return;
    const ChrStatusRecord* status = Status();
    // The kind is remembered here because the status record may change during the event. If it was
    // 3 at the start and is 1 at the end, ReleaseDamageKind still lowers 72 and 78 and leaves 70
    // alone.
    m_damageKind = status != nullptr ? status->damageKind : 0;
    if (m_damageKind == 1) Raise(70);
    if (m_damageKind == 2) Raise(71);
    if (m_damageKind == 3) {
        Raise(72);
        Raise(78);
    }
    // Set even when the kind raised nothing, so the kind is not read again until the hold is
    // released.
    m_holding |= kDamageKindBit;
}

// Undoes HoldDamageKind by the remembered kind, never by the current one. The two lists of kinds
// and counters must be kept in step.
void ChrMorphemeTimeActTrackDamageActionCtrl::ReleaseDamageKind() {
    using namespace ChrMorphemeTimeActTracksDetail;
    if ((m_holding & kDamageKindBit) == 0) return;
    if (m_damageKind == 1) Lower(70);
    if (m_damageKind == 2) Lower(71);
    if (m_damageKind == 3) {
        Lower(72);
        Lower(78);
    }
    m_holding &= ~kDamageKindBit;
}

void ChrMorphemeTimeActTrackDamageActionCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrMorphemeTimeActTracksDetail;
    // Handled ahead of the table because its counters are picked at run time.
    if (info.type == 110000) {
        HoldDamageKind();
        if (info.left) ReleaseDamageKind();
        return;
    }
    if (info.type == 111000) {
        const ChrTimeActParams params(info);
        ChrStatusRecord* status = Status();
        // Five bytes are needed: a float at 0 and the slot index at 4. The value is written at
        // each report, not just the first, and is not taken back when the event is left.
        if (!params.Has(5) || status == nullptr) return;
        // The slot index comes from the data; one outside the slots writes nothing.
        const zk_uint8 slot = params.U8(4);
        if (slot < ChrStatusRecord::kEventValueSlotCount) status->eventValueSlots[slot] = params.F32(0);
        return;
    }
    // These events only add a bit to the motion record: 0x20 for 111600, 0x100 for 111700 and
    // 0x200 for 111800. Nothing here clears it, so there is no hold to release.
    if (info.type == 111600 || info.type == 111700 || info.type == 111800) {
        ChrMotionStateRecord* motion = m_character != nullptr ? m_character->GetMotionStateRecord() : nullptr;
        if (motion != nullptr)
            motion->perFrameWords[1] |= info.type == 111600 ? 0x20 : info.type == 111700 ? 0x100 : 0x200;
        return;
    }
    for (zk_int32 i = 0; i < kDamageActionHoldCount; ++i) {
        const DamageActionHold& hold = kDamageActionHolds[i];
        if (info.type != hold.type) continue;
        // Row i uses bit i + 1, as bit 0 belongs to the damage kind: row 0 gets 2, row 2 gets 8.
        // The destructor computes the same value, so both must change together.
        const zk_uint32 bit = 2u << i;
        if (hold.type == kFractionEvent) {
            const ChrStatusRecord* status = Status();
            // With a dodge rate of 0.6, an event from 1.0 to 2.0 is held at window end 1.5 (0.5 <
            // 0.6) and released at 1.7 (0.7). An event with an empty span has fraction 1, so a
            // rate of 1 or less never holds it.
            const zk_float32 threshold = status != nullptr ? status->dodgeRate : 0.0f;
            if (TimeActEventFraction(info.to, info.start, info.end) < threshold)
                Hold(bit, hold.first, hold.second);
            else
                Release(bit, hold.first, hold.second);
        } else {
            Hold(bit, hold.first, hold.second);
        }
        // Runs after the hold above, so an event seen for the first and last time in one report is
        // released at once.
        if (info.left) {
            if (hold.type == kUnmarkedReleaseEvent && (m_holding & bit) == 0) {
                Lower(hold.first);
            } else {
                Release(bit, hold.first, hold.second);
            }
        }
        return;
    }
}

// ---- Damage (1100)

ChrMorphemeTimeActTrackDamageCtrl::~ChrMorphemeTimeActTrackDamageCtrl() {
    // An attack must not outlive the track that would end it.
    EndAttack();
}

void ChrMorphemeTimeActTrackDamageCtrl::BeginFrame() {
    EndAttack();
}

// m_attack is the serial of the queued attack, 0 for none. It is cleared even when the damage
// controller is gone, so the track is free to start another.
void ChrMorphemeTimeActTrackDamageCtrl::EndAttack() {
    if (m_attack == 0) return;
    ChrAttackDamageCtrl* damage = m_character != nullptr ? m_character->GetAttackDamageCtrl() : nullptr;
    if (damage != nullptr) damage->EndBySerial(m_attack);
    m_attack = 0;
}

// Queues an attack straight from a damage row. The caller must have checked m_character and that
// m_attack is 0, or the serial of a running attack would be overwritten and could not be ended
// here.
void ChrMorphemeTimeActTrackDamageCtrl::StartDamageRow(zk_int32 id) {
    ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
    const ChrStatusRecord* status = Status();
    if (damage == nullptr || status == nullptr) return;
    AttackRequest request;
    request.damageParamId = id;
    request.sourceIndex = status->handByte != 0 ? -1 : -2;
    // When the row's values cannot be added nothing is queued and m_attack stays 0, so the next
    // report of the same event tries again.
    if (!AddDamageParamValues(&request.modifiers, id)) return;
    m_attack = damage->QueueAttack(request, 0);
}

void ChrMorphemeTimeActTrackDamageCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrMorphemeTimeActTracksDetail;
    // The null test on m_character also covers StartDamageRow, which uses the pointer unchecked.
    if (info.type < 2200 || info.type > 2204 || m_character == nullptr) return;
    const ChrTimeActParams params(info);
    ChrStatusRecord* status = Status();
    // The cases leave with break, not return, so that the info.left test below the switch is
    // reached whatever happened in the case.
    switch (info.type) {
        case 2200: {
            // A held serial means this event's attack is already queued; without the test a
            // running event would queue one at every report.
            if (!params.Has(4) || m_attack != 0) break;
            ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
            AttackRequest request;
            zk_float32 cost = 0.0f;
            // PrepareAttack fills both the request and the stamina cost, so when it fails neither
            // an attack is queued nor stamina spent.
            if (damage == nullptr ||
                !GetChrTimeActServices()->PrepareAttack(m_character, params.I32(0), &request, &cost))
                break;
            m_attack = damage->QueueAttack(request, 0);
            // A character without an action or stamina controller still attacks; it just pays
            // nothing.
            CharacterActionCtrl* action = m_character->GetActionCtrl();
            ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr;
            if (stamina != nullptr) stamina->Consume(cost, kStaminaConsumeKind);
            break;
        }
        case 2201:
        case 2203:
            // Written once, at the event's first report, and not undone when it is left. Event
            // 2201 uses the first flag and value 0, event 2203 the second flag and value 1.
            if (!params.Has(4) || !info.newEvent || status == nullptr) break;
            status->SetStatusFlag(
                info.type == 2201 ? ChrStatusFlag::FirstAttackRequest : ChrStatusFlag::SecondAttackRequest,
                true);
            status->attackRequestValues[info.type == 2201 ? 0 : 1] = params.I32(0);
            break;
        case 2202: {
            if (!params.Has(5) || m_attack != 0 || status == nullptr) break;
            const zk_int32 id = params.I32(0);
            // Condition 0 always passes, 1 passes only while the torch effect is alive, and other
            // values never pass. The test is repeated at each report until an attack starts, so a
            // torch lit during the event still sets it off.
            const zk_uint8 condition = params.U8(4);
            const bool pass =
                condition == 0 || (condition == 1 && status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive));
            if (id != 0 && pass) StartDamageRow(id);
            break;
        }
        case 2204: {
            if (m_attack != 0) break;
            const ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
            const void* row = m_character->GetMainRow();
            // Without a damage controller the kind is 0, which the range test refuses. That test
            // also guards the table index: kind 2 reads kWeaponAttackOffsets[1], offset 0xF0.
            const zk_uint8 kind = damage != nullptr ? damage->GetHandSelector() : 0;
            if (row == nullptr || kind < 1 || kind > 3) break;
            const zk_int32 id = CharacterRowI32(row, kWeaponAttackOffsets[kind - 1]);
            if (id != 0) StartDamageRow(id);
            break;
        }
        default:
            break;
    }
    // The three attacking events share m_attack, and leaving any event of this track ends the
    // attack it holds.
    if (info.left) EndAttack();
}

// ---- Bullet (1150)

void ChrMorphemeTimeActTrackBulletCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrMorphemeTimeActTracksDetail;
    if ((info.type != 2300 && info.type != 2301) || m_character == nullptr) return;
    const ChrTimeActParams params(info);
    // Event 2300 reads one id and needs 4 bytes; 2301 reads a bullet id and a damage id and needs
    // 8.
    if (!params.Has(info.type == 2300 ? 4 : 8)) return;
    ChrAttackDamageCtrl* damage = m_character->GetAttackDamageCtrl();
    ChrStatusRecord* status = Status();
    // A held bullet blocks a second one while the event runs. If nothing could be queued m_bullet
    // stays 0 and the next report tries again.
    if (m_bullet == 0 && damage != nullptr) {
        if (info.type == 2300) {
            ChrBulletRequest request;
            zk_int32 count = 0;
            if (GetChrTimeActServices()->PrepareBulletEmission(m_character, params.I32(0), &request,
                                                               &count) &&
                count > 0) {
                m_bullet = damage->QueueBullet(request, 0);
                if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::BulletStarted, true);
            }
        } else if (params.I32(0) != 0) {
            // Event 2301 names its rows directly, so the request is filled here and not by the
            // services. The damage row's values must be added before the queue call, and a failure
            // there fires nothing. A bullet id of 0 means no bullet.
            ChrBulletRequest request;
            request.bulletParamId = params.I32(0);
            request.damageParamId = params.I32(4);
            request.attachPartId = -1;
            if (AddDamageParamValues(&request.modifiers, request.damageParamId)) {
                m_bullet = damage->QueueBullet(request, 0);
                if (status != nullptr) status->SetStatusFlag(ChrStatusFlag::BulletStarted, true);
            }
        }
    }
    // The bullet flies on; the track only lets go of it.
    if (info.left) m_bullet = 0;
}

// ---- Camera (1500)

ChrMorphemeTimeActTrackCameraCtrl::~ChrMorphemeTimeActTrackCameraCtrl() {
    // Ends a camera request that the event did not get to end, as after a broken-off animation.
    EndRequest();
}

void ChrMorphemeTimeActTrackCameraCtrl::BeginFrame() {
    EndRequest();
}

// A request id of 0 means none is held. The id is cleared after the end call, so a second call
// does nothing.
void ChrMorphemeTimeActTrackCameraCtrl::EndRequest() {
    if (m_request == 0) return;
    GetChrTimeActServices()->EndCameraRequest(m_request);
    m_request = 0;
}

void ChrMorphemeTimeActTrackCameraCtrl::StartRequest(zk_int32 kind, zk_int32 value) {
    // One request at a time: a new one replaces (ends) the one still held.
    EndRequest();
    // m_argument goes along with each request as this track's own fixed part; kind and value come
    // from the event.
    m_request = GetChrTimeActServices()->StartCameraRequest(kind, value, m_argument, m_character);
}

void ChrMorphemeTimeActTrackCameraCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrMorphemeTimeActTracksDetail;
    if (info.type < 1500 || info.type > 1504) return;
    const ChrTimeActParams params(info);
    ChrTimeActServices* services = GetChrTimeActServices();
    // Requests and rumbles start only at the event's first report. A start that was refused then
    // is not tried again later in the event.
    if (info.newEvent && m_character != nullptr) {
        if (info.type == 1502 && params.Has(12)) {
            if (RumbleManager* rumble = Rumble()) {
                // The rumble is placed at the character and lasts as long as the event: from 1.0
                // to 1.5 gives 0.5. It gets no handle here, so leaving the event does not stop it.
                Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
                m_character->GetPosition(&position);
                (void)rumble->StartPadRumble(params.I32(0), info.end - info.start, position,
                                             static_cast<zk_float32>(params.I32(4)),
                                             static_cast<zk_float32>(params.I32(8)), kPadRumbleMode);
            }
        } else if (info.type == 1503) {
            // Filled by FindThrowPairGrabValue and read only after it succeeded, as the && stops
            // before that otherwise. The camera moves if either side of the throw is the local
            // player.
            CharacterCtrl* second = nullptr;
            zk_int32 value = 0;
            if (services->FindThrowPairGrabValue(m_character, &second, &value) &&
                (services->IsLocalPlayer(m_character) || services->IsLocalPlayer(second)))
                StartRequest(kCameraThrowKind, value);
        } else if (info.type == 1504 && params.Has(4)) {
            // A character that is not the local player must not take over the camera, so its event
            // is passed over.
            if (services->IsLocalPlayer(m_character)) StartRequest(kCameraValueKind, params.I32(0));
        }
    }
    if (info.left) EndRequest();
}

// ---- Sfx (2100)

ChrMorphemeTimeActTrackSfxCtrl::~ChrMorphemeTimeActTrackSfxCtrl() {
    // Only the group slot and the full body effect end with the track. Slot effects made by 2100
    // or 2104 are not touched here; a 2101 event can end them by slot id.
    if (m_groupSlotHeld) {
        ChrTimeActServices* services = GetChrTimeActServices();
        services->DeleteSlotSfx(m_slots, m_groupSlot);
        services->DeleteSlotSfx(m_horizontalSlots, m_groupSlot);
        m_groupSlotHeld = false;
    }
    ReleaseFullBody();
}

// Lets the next report start its effect again and look up its equip effect anew. The effects
// themselves are not ended, and the group slot and full body holds are kept.
void ChrMorphemeTimeActTrackSfxCtrl::BeginFrame() {
    m_started = false;
    m_cachedEffect = 0;
}

// Needs 15 bytes, which the caller has checked: slot id at 0, effect id at 4, dummy poly at 8, two
// flags at 12 and 13, and at 14 the choice of slot list, where 1 means the horizontal one.
void ChrMorphemeTimeActTrackSfxCtrl::CreateSlotEffect(const ChrTimeActParams& params) {
    SfxSlotCtrl* slots = params.U8(14) == 1 ? m_horizontalSlots : m_slots;
    ChrTimeActServices* services = GetChrTimeActServices();
    // Read as 16 bits without sign, so a stored -1 arrives as 65535. The test for "no slot" below
    // therefore reads all 32 bits and compares with -1; such an effect is created but not noted on
    // the character.
    const zk_int32 slotId = params.U16(0);
    (void)services->CreateSlotSfx(slots, slotId, params.I32(4), params.U16(8), params.U8(13) != 0,
                                  params.U8(12) == 0);
    if (params.I32(0) != -1 && services->AllowsEffectBookkeeping(m_character))
        services->NoteSlotSfx(m_character, slotId);
}

// Takes the first free slot of the group range, so that several group effects can play side by
// side. The parameters are those of CreateSlotEffect without the leading slot id, hence 4 bytes
// earlier: effect id at 0, dummy poly at 4, flags at 8 and 9.
void ChrMorphemeTimeActTrackSfxCtrl::CreateGroupEffect(const ChrTimeActParams& params) {
    ChrTimeActServices* services = GetChrTimeActServices();
    bool found = false;
    for (zk_int32 i = 0; i < kGroupSlotCount && !found; ++i) {
        if (services->IsSlotInUse(m_slots, kFirstGroupSlot + i)) continue;
        m_groupSlot = kFirstGroupSlot + i;
        found = true;
    }
    // Every group slot busy: the effect still plays under the id used last, which this track does
    // not own and so never deletes.
    m_groupSlotHeld = found;
    (void)services->CreateSlotSfx(m_slots, m_groupSlot, params.I32(0), params.U16(4), params.U8(9) != 0,
                                  params.U8(8) == 0);
}

// m_fullBodyMade says the event has been taken up, m_fullBodyHeld that there is an effect to stop.
void ChrMorphemeTimeActTrackSfxCtrl::RequestFullBody(zk_int32 id) {
    if (m_fullBodyMade) return;
    // Set before the checks, so a bad id or a missing controller is not tried again until
    // ReleaseFullBody.
    m_fullBodyMade = true;
    ChrFullBodySfxCtrl* fullBody = m_character != nullptr ? m_character->GetFullBodySfxCtrl() : nullptr;
    if (id <= 0 || fullBody == nullptr) return;
    fullBody->ApplyParamRow(kFullBodyKind, id);
    m_fullBodyHeld = true;
}

void ChrMorphemeTimeActTrackSfxCtrl::ReleaseFullBody() {
    // Cleared before the early return, so an event that started no effect can also be taken up
    // again.
    m_fullBodyMade = false;
    if (!m_fullBodyHeld) return;
    ChrFullBodySfxCtrl* fullBody = m_character != nullptr ? m_character->GetFullBodySfxCtrl() : nullptr;
    if (fullBody != nullptr) fullBody->Stop(kFullBodyKind);
    m_fullBodyHeld = false;
}

// Keeps the enchant effect alive while the status record counts at least one. It has its own
// handling of info.left, which is why OnEvent leaves 2105 out of its common reset.
void ChrMorphemeTimeActTrackSfxCtrl::UpdateEnchant(const MorphemeTimeActEventInfo& info) {
    ChrTimeActServices* services = GetChrTimeActServices();
    const ChrStatusRecord* status = Status();
    if (status == nullptr || status->enchantEffectCount < 1) {
        m_cachedEffect = 0;
        return;
    }
    if (info.newEvent) {
        const zk_int32 dummyPoly = status->enchantDummyPoly;
        // An equip effect is preferred, as it can be refreshed at later reports. If there is none
        // (0), a plain slot effect is made instead and no handle is kept, so later reports do
        // nothing for it.
        m_cachedEffect = services->AcquireEquipEffect(m_character, -1, kEnchantEffect, dummyPoly);
        if (m_cachedEffect == 0)
            (void)services->CreateSlotSfx(m_slots, -1, kEnchantEffect, dummyPoly, false, true);
    } else if (m_cachedEffect != 0) {
        // An effect that has ended in the meantime is forgotten, not replaced; a new one is looked
        // up only at the event's next first report.
        if (services->IsEquipEffectValid(m_character, m_cachedEffect))
            services->RefreshEquipEffect(m_character, m_cachedEffect);
        else
            m_cachedEffect = 0;
    }
    if (info.left) m_cachedEffect = 0;
}

void ChrMorphemeTimeActTrackSfxCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    if (info.type < 2100 || info.type > 2105 || m_character == nullptr) return;
    const ChrTimeActParams params(info);
    ChrTimeActServices* services = GetChrTimeActServices();
    switch (info.type) {
        case 2100:
            if (!params.Has(15)) return;
            // m_started keeps a running event from creating its effect again at each report.
            if (!m_started) CreateSlotEffect(params);
            m_started = true;
            break;
        case 2101:
            if (!params.Has(12)) return;
            if (info.newEvent) {
                const zk_int32 slotId = params.U16(0);
                // A nonzero byte 4 ends the effect with the value at 8, zero deletes it. Both slot
                // lists are told, because the record gives a slot id but not the list the effect
                // was made in.
                if (params.U8(4) != 0) {
                    services->EndSlotSfx(m_slots, slotId, params.I32(8));
                    services->EndSlotSfx(m_horizontalSlots, slotId, params.I32(8));
                } else {
                    services->DeleteSlotSfx(m_slots, slotId);
                    services->DeleteSlotSfx(m_horizontalSlots, slotId);
                }
            }
            break;
        case 2102:
            if (!params.Has(10)) return;
            if (!m_started) CreateGroupEffect(params);
            m_started = true;
            if (info.left) {
                // Deletes only a slot this track found free itself; a borrowed slot id may carry
                // another track's effect.
                if (m_groupSlotHeld) services->DeleteSlotSfx(m_slots, m_groupSlot);
                m_groupSlotHeld = false;
            }
            break;
        case 2103:
            if (!params.Has(4)) return;
            RequestFullBody(params.I32(0));
            if (info.left) ReleaseFullBody();
            break;
        case 2104:
            if (!params.Has(15)) return;
            // A valid effect is only refreshed. If it ends during the event, m_started is still
            // set and no new one is made until the event is left or BeginFrame clears the flag.
            if (m_cachedEffect != 0 && services->IsEquipEffectValid(m_character, m_cachedEffect)) {
                services->RefreshEquipEffect(m_character, m_cachedEffect);
            } else if (!m_started && !services->IsDummyPolyPartHidden(m_character, params.U16(8))) {
                m_cachedEffect =
                    services->AcquireEquipEffect(m_character, params.U16(0), params.I32(4), params.U16(8));
                if (m_cachedEffect == 0) CreateSlotEffect(params);
                m_started = true;
            }
            break;
        case 2105:
            UpdateEnchant(info);
            break;
        default:
            break;
    }
    // Makes the track ready for its next event. For 2104 the equip effect is only let go here, not
    // ended.
    if (info.left && info.type != 2105) {
        m_started = false;
        if (info.type == 2104) m_cachedEffect = 0;
    }
}

// ---- FootEffect (2200)

ChrMorphemeTimeActTrackFootEffectCtrl::~ChrMorphemeTimeActTrackFootEffectCtrl() {
    ChrFootEffectCtrl* foot = m_character != nullptr ? m_character->GetFootEffectCtrl() : nullptr;
    // Foot effects come back only if this track turned them off; otherwise it would undo a state
    // set elsewhere.
    if (m_suppressed && foot != nullptr) foot->SetEnableByte(1);
    m_suppressed = false;
}

void ChrMorphemeTimeActTrackFootEffectCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    const ChrTimeActParams params(info);
    ChrFootEffectCtrl* foot = m_character != nullptr ? m_character->GetFootEffectCtrl() : nullptr;
    // A foot controller is only found through m_character, so past this line the character is
    // known to exist and is used without a test.
    if (foot == nullptr) return;
    if (info.type == 2400) {
        // Foot effects are off from the first report of 2400 until it is left; m_suppressed tells
        // the destructor to turn them on if the end is never reported.
        if (info.newEvent) {
            foot->SetEnableByte(0);
            m_suppressed = true;
        }
        if (info.left) {
            foot->SetEnableByte(1);
            m_suppressed = false;
        }
    } else if (info.type == 2401) {
        const void* common = m_character->GetCommonRow();
        // Needs one byte and fires once per event; the second value of the effect comes from the
        // common row, where 2402 carries it in its own data.
        if (!params.Has(1) || !info.newEvent || common == nullptr) return;
        foot->EmitFootEffect(params.U8(0),
                             ChrMorphemeTimeActTracksDetail::CommonRowI32(common, kCommonFootEffectOffset),
                             true, false);
    } else if (info.type == 2402) {
        const ChrStatusRecord* status = Status();
        // Plays only while the character's water byte is set at the event's first report; getting
        // into water later in the event does not make up for it.
        if (!params.Has(2) || !info.newEvent || status == nullptr || status->waterByte == 0) return;
        foot->EmitFootEffect(params.U8(0), params.U8(1), true, false);
    }
}

// ---- Weapon (2300)

void ChrMorphemeTimeActTrackWeaponCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    using namespace ChrMorphemeTimeActTracksDetail;
    const ChrTimeActParams params(info);
    ChrStatusRecord* status = Status();
    if (status == nullptr) return;
    if (info.type == 2500) {
        if (!params.Has(1)) return;
        const zk_uint8 style = params.U8(0);
        // No request when the style is already in use. Otherwise the request is repeated at each
        // report until the current style matches.
        if (style == status->currentWeaponStyle) return;
        status->SetStatusFlag(ChrStatusFlag::WeaponStyleRequest, true);
        status->requestedWeaponStyle = style;
    } else if (info.type == 2501) {
        if (!params.Has(3)) return;
        const zk_uint8 bit = params.U8(0);
        // A shift of 64 or more has no bit in the mask.
        if (bit == 0 || bit >= 64) return;
        // The 1 must be 64 bits wide, or bits from 32 up would be lost in the shift. Bit 0 is
        // refused above, so 1 to 63 can be used.
        const zk_uint64 mask = zk_uint64{1} << bit;
        const bool set = params.U8(2) != 0;
        // The four masks are two per hand: 0 and 1 for one, 2 and 3 for the other, with the even
        // one for "set" and the odd one for "not set". Bytes 5, 1, 1 put 1 << 5 = 32 into mask 0;
        // bytes 5, 0, 0 put it into mask 3.
        const zk_int32 kindIndex = set ? 0 : 1;
        // At the first report the bit is taken out of the same kind of mask for both hands, so it
        // ends up with one hand only. The masks of the opposite kind are left as they are.
        if (info.newEvent) {
            status->handMasks[kindIndex] &= ~mask;
            status->handMasks[2 + kindIndex] &= ~mask;
        }
        status->handMasks[(params.U8(1) == 1 ? 0 : 2) + kindIndex] |= mask;
    }
}

// ---- Sound (200)

zk_int32 ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetTypeValue() const {
    // Without a character the value is 0, which SoundComposition passes on unchanged.
    return character != nullptr ? character->GetParamId() : 0;
}

zk_int32 ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetSoundBankValue() const {
    return 0;
}

bool ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetDummyPolyPosition(zk_int32 id,
                                                                              Vector4* out) const {
    // out is written only on success, so a caller's starting value survives a failure. Row 3 of
    // the matrix holds the position.
    Matrix44 matrix = Matrix44::Identity();
    if (character == nullptr || !character->GetDummyPolyMatrix(id, &matrix, true)) return false;
    *out = matrix.row[3];
    return true;
}

void ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetPosition(Vector4* out) const {
    if (character != nullptr)
        character->GetPosition(out);
    else
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
}

const ChrSoundIdentifierRecord* ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetSoundIdentifierRecord()
    const {
    // This owner has no identifier record, so the sound flags in SoundComposition are 0.
    return nullptr;
}

ChrStatusRecord* ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetStatusRecord() const {
    return character != nullptr ? character->GetStatusRecord() : nullptr;
}

ChrAttributeRecord* ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetAttributeRecord() const {
    return character != nullptr ? character->GetAttributeRecord() : nullptr;
}

const ChrEquipSoundRecord* ChrMorphemeTimeActTrackSoundCtrlCharacterInterface::GetEquipSoundRecord() const {
    // With this owner, sound categories 1 to 5 therefore fall back to the value 0 in PlaySound.
    return nullptr;
}

namespace ChrMorphemeTimeActTracksDetail {
// What both sound events compose a sound id from: the owner's type value to the ten, its sound
// flags and the character's role.
ChrTimeActSoundComposition SoundComposition(const ChrMorphemeTimeActTrackSoundCtrlInterfaceBase& owner,
                                            const CharacterCtrl* character, zk_int32 soundId) {
    ChrTimeActSoundComposition composition;
    // Integer division drops the last digit, so variants of one type share their sounds: 1234
    // becomes 1230.
    composition.typeValue = owner.GetTypeValue() / 10 * 10;
    composition.soundId = soundId;
    const ChrSoundIdentifierRecord* identifiers = owner.GetSoundIdentifierRecord();
    composition.soundFlags = identifiers != nullptr ? identifiers->soundFlags : 0;
    composition.traitValue = character != nullptr ? ChrType::GetRole(character->GetChrType()) : 0;
    return composition;
}
}  // namespace ChrMorphemeTimeActTracksDetail

// Forgets the sound without stopping it; an event reported after this may play again.
void ChrMorphemeTimeActTrackSoundCtrl::BeginFrame() {
    m_started = false;
    m_sound = 0;
}

// The local player's sound is attached to the character, others are placed in the world.
// keepPlaying matters only for placed sounds and extra only for attached ones.
zk_int32 ChrMorphemeTimeActTrackSoundCtrl::Play(const AppSoundID& id, zk_int32 dummyPoly, bool keepPlaying,
                                                bool extra) {
    ChrTimeActServices* services = GetChrTimeActServices();
    CharacterCtrl* character = m_owner->GetCharacter();
    if (character != nullptr && services->IsLocalPlayer(character))
        return services->PlayAttached(character, id, dummyPoly, extra);
    // A negative dummy poly id, or one that cannot be found, puts the sound at the owner's own
    // position instead.
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    if (dummyPoly < 0 || !m_owner->GetDummyPolyPosition(dummyPoly, &position))
        m_owner->GetPosition(&position);
    return services->PlaySoundAt(character, position, id, keepPlaying);
}

void ChrMorphemeTimeActTrackSoundCtrl::PlaySound(const ChrTimeActParams& params) {
    ChrTimeActServices* services = GetChrTimeActServices();
    CharacterCtrl* character = m_owner->GetCharacter();
    // Read with its sign, so -1 stays negative and makes Play use the owner's position.
    const zk_int16 dummyPoly = params.I16(10);
    if (m_started || services->IsDummyPolyPartHidden(character, dummyPoly) || !services->IsSoundSystemUp())
        return;
    const zk_uint8 condition = params.U8(14);
    // Condition 1 plays only while the state operation is on, 2 only while it is off, other values
    // regardless. These returns leave m_started clear, so the sound can still start when the state
    // changes during the event.
    if (condition == 1 && !services->GetStateOperation(character)) return;
    if (condition == 2 && services->GetStateOperation(character)) return;
    const zk_int32 category = params.I32(4);
    zk_int32 value = 0;
    // Categories 1 to 5 index the equip record from 0, so category 3 reads values[2]. Category 6
    // takes the status record's value, and others or a missing record give 0.
    if (category >= 1 && category <= 5) {
        const ChrEquipSoundRecord* record = m_owner->GetEquipSoundRecord();
        value = record != nullptr ? record->values[category - 1] : 0;
    } else if (category == 6) {
        const ChrStatusRecord* status = m_owner->GetStatusRecord();
        value = status != nullptr ? status->soundValue : 0;
    }
    AppSoundID id;
    bool valid = true;
    // A nonzero byte 9 builds the id from the data alone; otherwise the owner's type, sound flags
    // and role go in as well, and only that way can be refused.
    if (params.U8(9) != 0) {
        services->ComposeDirectSoundId(params.I32(0), value, category, &id);
    } else {
        ChrTimeActSoundComposition composition =
            ChrMorphemeTimeActTracksDetail::SoundComposition(*m_owner, character, params.I32(0));
        composition.value = value;
        valid = services->ComposeSoundId(composition, &id, nullptr);
    }
    m_sound = valid ? Play(id, dummyPoly, params.U8(12) != 0, false) : 0;
    if (m_sound != 0) services->CountPlainSound();
    // Set even when the id was refused or nothing played, so each event gets one attempt.
    m_started = true;
}

void ChrMorphemeTimeActTrackSoundCtrl::PlayMaterialSound(const ChrTimeActParams& params) {
    ChrTimeActServices* services = GetChrTimeActServices();
    CharacterCtrl* character = m_owner->GetCharacter();
    if (m_started || !services->IsSoundSystemUp()) return;
    // A character on no ground has no ground material to sound: no step plays in the air. The
    // event is not taken up, so a foot that comes down within its span still sounds.
    const zk_int32 material = services->GetGroundMaterial(character);
    if (material < 0) return;
    ChrTimeActSoundComposition composition =
        ChrMorphemeTimeActTracksDetail::SoundComposition(*m_owner, character, params.I32(0));
    composition.material = material;
    // Set by ComposeSoundId when the material asks for a further sound, which is played below
    // under the same id.
    bool second = false;
    AppSoundID id;
    const bool valid = services->ComposeSoundId(composition, &id, &second);
    // The 16 bits are turned into a signed number, so 65535 becomes -1 and Play uses the owner's
    // position.
    const zk_int32 dummyPoly = static_cast<zk_int16>(params.U16(8));
    // Only this first sound is kept in m_sound and tracked by OnEvent; the handle of the second is
    // dropped.
    m_sound = valid ? Play(id, dummyPoly, false, false) : 0;
    if (m_sound != 0) services->CountMaterialSound();
    // The second sound is a cue of its own beside the first, played to its end.
    if (valid && second && services->GetGroundKind(character) != 12) (void)Play(id, dummyPoly, true, true);
    m_started = true;
}

void ChrMorphemeTimeActTrackSoundCtrl::OnEvent(const MorphemeTimeActEventInfo& info) {
    // The null test on m_owner covers both play methods, which use it unchecked. The character may
    // still be null.
    if ((info.type != 201 && info.type != 202) || m_owner == nullptr) return;
    const ChrTimeActParams params(info);
    // The size is checked once here for both play methods, which read at fixed offsets without
    // testing.
    if (!params.Has(info.type == 201 ? 18 : 12)) return;
    if (info.type == 201)
        PlaySound(params);
    else
        PlayMaterialSound(params);
    CharacterCtrl* character = m_owner->GetCharacter();
    // Done at each report while a sound is held, not just at the one that started it.
    if (m_sound != 0 && character != nullptr) GetChrTimeActServices()->TrackSound(character, m_sound);
    // Leaving the event drops the handle and makes the track ready for the next one; the sound
    // itself is not stopped here.
    if (info.left) {
        m_started = false;
        m_sound = 0;
    }
}
