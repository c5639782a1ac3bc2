/*
 * Runs a character's death as a state machine: alive, optionally dying, then dead or finished.
 * Update takes a pending request from the status record, announces the death, looks up the
 * DeadTypeParam row and then fires the row's events as their times pass. Once guards each event
 * with a suppression bit and a counter, so the paths that hurry a death, CompleteNow and
 * ForceDeath, can share events with Update without repeating them. World effects go through the
 * death services, while flags and request counters live in the character's status record.
 */
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Damage/ChrDeathHooks.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrDeadActionCtrlDetail {
// DeadTypeParam row fields.
constexpr zk_uint32 kRowRemoveBody = 0;
// Offsets are in bytes. The removal, counter, dead-end, physics, rewards, sfx and fade fields hold
// times in the unit of Update's dt, and a negative time means the event does not come due.
constexpr zk_uint32 kRowCounter45 = 4;
constexpr zk_uint32 kRowDeadEnd = 8;
constexpr zk_uint32 kRowPhysics = 12;
constexpr zk_uint32 kRowRewards = 16;
constexpr zk_uint32 kRowSfx = 20;
constexpr zk_uint32 kRowSfxId = 24;
constexpr zk_uint32 kRowFade = 28;
constexpr zk_uint32 kRowFadeDuration = 32;
constexpr zk_uint32 kRowSoundId = 36;
// This field and the bank field at 43 are single bytes; the other fields are read as four-byte
// values.
constexpr zk_uint32 kRowMaskBit = 40;
constexpr zk_uint32 kRowSoundFromBank = 43;
// Character row fields.
constexpr zk_uint32 kCharacterReward = 52;
constexpr zk_uint32 kCharacterEndShots = 354;
// The shots byte is read from a raw row pointer, so both tables must guarantee at least 355 bytes
// per row.
static_assert(kCharacterEndShots < GetChrParamRequiredRowSize(ChrParamSlot::ChrParam) &&
                  kCharacterEndShots < GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam),
              "the character tables keep rows that hold the shots byte");
// The network id of the session's host, which the local player holds offline too.
constexpr zk_int32 kNetworkHostEntry = 0x7F00;
// Request counters.
constexpr zk_int32 kCounterLandingReset = 59;
// While this counter is nonzero a started death stays in the dying state and its event clock
// stands still.
constexpr zk_int32 kCounterDying = 64;
constexpr zk_int32 kCounterSecondDeath = 65;
// While this counter is nonzero no new death is taken; a request already pending stays pending.
constexpr zk_int32 kCounterDeathBlock = 75;
constexpr zk_int32 kCounter45 = 45;
constexpr zk_int32 kManipulatorDeath = 25;
constexpr zk_int32 kSlotBasicMove = 0;
// Bits 1 and 2 together: HasJustDied needs both, so 0x7 passes and 0x2 does not.
constexpr zk_uint8 kBasicMoveBoth = 0x6;
// These three index the killer's effect bytes and words, not the dead character's.
constexpr zk_int32 kEffectByteRestore = 18;
constexpr zk_int32 kEffectWordA = 22;
constexpr zk_int32 kEffectWordB = 23;

zk_float32 F32(const void* row, zk_uint32 offset) {
    return ChrMotionReads::RowF32(row, offset);
}
zk_int32 I32(const void* row, zk_uint32 offset) {
    return ChrMotionReads::RowI32(row, offset);
}
// Turns a one-bit mask into its position: 0x8 is shifted three times and gives 3. Zero gives 0,
// the same as bit 0, so callers must pass exactly one set bit.
zk_int32 BitIndex(zk_uint32 bit) {
    zk_int32 index = 0;
    while (bit > 1) {
        bit >>= 1;
        ++index;
    }
    return index;
}
const ChrTypeTraits& Traits(const CharacterCtrl* character) {
    return ChrType::GetTraits(character->GetChrType());
}
bool IsLocalPlayer(const CharacterCtrl* character) {
    // A null character would match an absent local player, which is why IsNetworkHostEntry rejects
    // null before it gets here.
    return character == GetChrDeathServices().GetLocalPlayer();
}
// Whether the character is the player table's entry 0x7F00; without a player table (offline) the
// local player is.
bool IsNetworkHostEntry(const CharacterCtrl* character) {
    if (character == nullptr) return false;
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return IsLocalPlayer(character);
    return players->FindCharacterById(kNetworkHostEntry) == character;
}
// The class the character-mode table gives the character's mode (0 outside modes 1 to 17 or
// without a row).
zk_int32 ModeTableClass(const CharacterCtrl* character) {
    const void* row = GetChrStandInTables().FindModeRow(character->GetMode());
    // Class 0 is neither 2 nor 3, so NotifyDeadEnd treats a mode without a row as a guest's.
    return row != nullptr ? I32(row, 0) : 0;
}
}  // namespace ChrDeadActionCtrlDetail

ChrDeadActionCtrl::~ChrDeadActionCtrl() {
    character = nullptr;
}

bool ChrDeadActionCtrl::Initialise(CharacterCtrl* owner) {
    if (owner == nullptr) return false;
    character = owner;
    // Suppresses every event bit outside the allowed set. Update later only adds bits, so a
    // request cannot bring a suppressed event back.
    if (owner->IsModeSpecial()) suppressionFlags = ~kSpecialModeAllowed;
    return true;
}

void ChrDeadActionCtrl::Finalize() {
    character = nullptr;
}

// Chooses the row from sourceByte, deathKind and deathMotion, so these must be set before the
// call. A no-reward source overrides the other two. The id is reported even when the row lookup
// fails, and null comes back without a world, a character manager or a matching row.
const void* ChrDeadActionCtrl::GetDeadTypeRow(zk_int32* rowId) const {
    using namespace ChrDeadActionCtrlDetail;
    zk_int32 id = 0;
    if (sourceByte == kSourceNoReward) {
        id = kNoRewardRow;
    } else if (character != nullptr) {
        CharacterParamAccess access;
        access.Init(character);
        id = access.GetDeadTypeId(deathKind, deathMotion);
    }
    if (rowId != nullptr) *rowId = id;
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetDeadTypeParam(id) : nullptr;
}

// Claims an event: a true result already counts it as fired, so the caller must run it at once and
// must test any other condition first. A suppressed bit returns false without touching its
// counter.
bool ChrDeadActionCtrl::Once(zk_uint32 bit) {
    if ((suppressionFlags & bit) != 0) return false;
    zk_int32& counter = onceCounters[ChrDeadActionCtrlDetail::BitIndex(bit)];
    if (counter != 0) return false;
    ++counter;
    return true;
}

bool ChrDeadActionCtrl::TimeReached(zk_uint32 offset) const {
    if (deadTypeRow == nullptr) return false;
    const zk_float32 time = ChrDeadActionCtrlDetail::F32(deadTypeRow, offset);
    // A negative time fails the first test however long the death runs. A time of 0 is reached at
    // once; a time of 2.5 fails at elapsed 2.4 and passes at 2.6.
    return time >= 0.0f && elapsed >= time;
}

// Copies the request into the controller, leaving its suppression flags and the pending mark to
// the caller. deathKind is not among the copied fields; PollRemoteDeath and ForceDeath set it. The
// caller must have checked the status record.
void ChrDeadActionCtrl::TakeRequest() {
    const ChrStatusRecord* status = character->GetStatusRecord();
    const DeathRequest& request = status->deathRequest;
    killer = request.killer;
    angle = request.angle;
    deathMotion = request.motion;
    kindByte = request.kind;
    sourceByte = request.source;
}

zk_uint8 ChrDeadActionCtrl::Update(zk_float32 dt) {
    using namespace ChrDeadActionCtrlDetail;
    if (character == nullptr) return state;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return state;
    // Taken before the switch, so the two states differ only in the frame of a change. The
    // JustDead flag and HasJustDied rely on this.
    previousState = state;
    switch (state) {
        case kStateAlive:
            if (status->requestCounters[kCounterDeathBlock] != 0) break;
            PollRemoteDeath();
            if (status->deathRequestPending == 0) break;
            TakeRequest();
            // Merged before OnDeathStart because the death notice sent there carries the low
            // suppression bits.
            suppressionFlags |= status->deathRequest.suppressionFlags;
            OnDeathStart();
            status->deathRequestPending = 0;
            // Must follow TakeRequest, whose source and motion choose the row.
            deadTypeRow = GetDeadTypeRow(&deadTypeRowId);
            if (deadTypeRow == nullptr) {
                // Without a row no event can be timed, so the death ends here. SetStatusFlags
                // below still marks the character Dead and Dying, but not JustDead.
                state = kStateFinished;
                break;
            }
            elapsed = 0.0f;
            // NotifyDeath reads times from the row, so it has to come after the null test. Both
            // calls run at the start of the death, before any dying phase.
            if (Once(kEventNotify)) NotifyDeath();
            if (Once(kEventKillBonus)) RewardKiller();
            if (status->requestCounters[kCounterDying] != 0) {
                state = kStateDying;
            } else {
                state = kStateDead;
            }
            // Sampled once as the death begins; later changes of the counter do not affect
            // HasJustDiedOnce.
            secondDeath = status->requestCounters[kCounterSecondDeath] != 0 ? 1 : 0;
            break;
        case kStateDying:
            // This frame only switches the state. The clock starts and the first events run on the
            // next Update.
            if (status->requestCounters[kCounterDying] == 0) state = kStateDead;
            break;
        case kStateDead:
            // Advanced before the events, so the first pass already sees one dt, and a long frame
            // can bring several events due together.
            elapsed += dt;
            RunEvents();
            break;
        default:
            break;
    }
    SetStatusFlags();
    return state;
}

// Raises flags from the state and never lowers one. Dying covers every state but alive, so a dead
// character carries both Dying and Dead, while JustDead is raised only in the Update that enters
// the dead state.
void ChrDeadActionCtrl::SetStatusFlags() {
    using namespace ChrDeadActionCtrlDetail;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (state == kStateDead || state == kStateFinished) status->SetStatusFlag(ChrStatusFlag::Dead, true);
    if (state != kStateAlive) status->SetStatusFlag(ChrStatusFlag::Dying, true);
    if (state == kStateDead && previousState != kStateDead)
        status->SetStatusFlag(ChrStatusFlag::JustDead, true);
}

void ChrDeadActionCtrl::RunEvents() {
    using namespace ChrDeadActionCtrlDetail;
    struct Timed {
        zk_uint32 bit;
        // A negative offset: fires from elapsed 0 on.
        zk_int32 offset;
    };
    // Table order is firing order when several events come due in one frame. Body removal stays
    // last because it may request the character's deletion. Sfx and sound share one time but have
    // separate bits, so either can be suppressed alone.
    static constexpr Timed kEvents[] = {{kEventLandingReset, -1},
                                        {kEventDeadFlag, -1},
                                        {kEventDeathMask, -1},
                                        {kEventSpEffect, -1},
                                        {kEventBullets, -1},
                                        {kEventCounter45, kRowCounter45},
                                        {kEventDeadEnd, kRowDeadEnd},
                                        {kEventRewards, kRowRewards},
                                        {kEventSfx, kRowSfx},
                                        {kEventSound, kRowSfx},
                                        {kEventFade, kRowFade},
                                        {kEventPhysics, kRowPhysics},
                                        {kEventRemoveBody, kRowRemoveBody}};
    for (const Timed& e : kEvents) {
        const bool reached = e.offset < 0 ? elapsed >= 0.0f : TimeReached(static_cast<zk_uint32>(e.offset));
        // The time is tested first: Once would otherwise use up the event before it is due.
        if (reached && Once(e.bit)) FireEvent(e.bit);
    }
}

void ChrDeadActionCtrl::FireEvent(zk_uint32 bit) {
    using namespace ChrDeadActionCtrlDetail;
    ChrStatusRecord* status = character->GetStatusRecord();
    ChrDeathServices& services = GetChrDeathServices();
    switch (bit) {
        case kEventLandingReset:
            ++status->requestCounters[kCounterLandingReset];
            break;
        case kEventDeadFlag:
            if (!IsLocalPlayer(character)) status->SetStatusFlag(ChrStatusFlag::RagdollDrivesCharacter, true);
            break;
        case kEventDeathMask: {
            // Read as a signed byte, so 0xFF becomes -1 and, like a missing row, sets no mask.
            const zk_int8 index =
                deadTypeRow != nullptr
                    ? static_cast<zk_int8>(static_cast<const zk_uint8*>(deadTypeRow)[kRowMaskBit])
                    : -1;
            if (index >= 0) services.SetDeathMask(character, index);
            break;
        }
        case kEventSpEffect:
            if (character->GetSpEffectCtrl() != nullptr) services.AddSpEffect(character, kSpEffectDeath);
            break;
        case kEventBullets: {
            // The attached bullets always end; the character row says whether the shots do too.
            GameWorld* game = GetGameWorld();
            if (BulletManager* bullets = game != nullptr ? game->GetBulletManager() : nullptr) {
                const zk_uint8* main = static_cast<const zk_uint8*>(character->GetMainRow());
                // Without a main row the shots argument is 0.
                bullets->EndBulletsOf(character, main != nullptr ? main[kCharacterEndShots] : 0, 1);
            }
            break;
        }
        case kEventCounter45:
            ++status->requestCounters[kCounter45];
            break;
        case kEventDeadEnd:
            NotifyDeadEnd();
            break;
        case kEventRewards:
            GiveRewards();
            break;
        case kEventSfx:
            if (Traits(character).bodyEffects != 0)
                services.StartFullBodySfx(character, I32(deadTypeRow, kRowSfxId), 1);
            break;
        case kEventSound:
            PlayDeathSound();
            break;
        case kEventFade:
            StartFade();
            break;
        case kEventPhysics:
            ReleasePhysics();
            break;
        case kEventRemoveBody:
            RemoveBody();
            break;
        default:
            break;
    }
}

// Brings the dead-end notice and the rewards forward for a character that may not have finished,
// or even started, its death. State and pending request are left alone, so Update can still start
// the death normally, and the Once counters then keep these two events from running again.
void ChrDeadActionCtrl::CompleteNow() {
    using namespace ChrDeadActionCtrlDetail;
    if (character == nullptr || state > kStateDead) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status == nullptr) return;
    if (state == kStateAlive && status->requestCounters[kCounterDeathBlock] == 0) {
        PollRemoteDeath();
        // The row lookup below depends on the request's source and motion, so a waiting request is
        // read first.
        if (status->deathRequestPending != 0) TakeRequest();
    }
    deadTypeRow = GetDeadTypeRow(&deadTypeRowId);
    if (deadTypeRow == nullptr) return;
    // A death already under way keeps this clock value, so its other events come due on later
    // Updates. A death that starts afterwards resets it to 0.
    elapsed = kImmediateElapsed;
    if (TimeReached(kRowDeadEnd) && Once(kEventDeadEnd)) NotifyDeadEnd();
    // Goes by Once alone; the row's rewards time is not consulted, unlike the dead-end time above.
    if (Once(kEventRewards)) GiveRewards();
}

// Puts the character straight into the finished state without a request, a death notice or a
// killer bonus. Kinds other than 1 and 2 are ignored.
void ChrDeadActionCtrl::ForceDeath(zk_int32 kind) {
    using namespace ChrDeadActionCtrlDetail;
    if (kind != 1 && kind != 2) return;
    if (character == nullptr) return;
    // Set before the lookup, which uses it to choose the row.
    deathKind = static_cast<zk_uint8>(kind);
    deadTypeRow = GetDeadTypeRow(&deadTypeRowId);
    if (deadTypeRow == nullptr) {
        state = kStateFinished;
        return;
    }
    // Makes GiveRewards skip the item drop, so it must be set before the events run.
    forced = 1;
    elapsed = kImmediateElapsed;
    // A reduced list in its own order: the special effect, bullets, sfx, sound, fade and body
    // removal do not run, and physics is released before the dead-end notice.
    static constexpr zk_uint32 kForcedEvents[] = {kEventLandingReset, kEventDeadFlag, kEventDeathMask,
                                                  kEventCounter45,    kEventPhysics,  kEventDeadEnd,
                                                  kEventRewards};
    for (zk_uint32 bit : kForcedEvents) {
        // The first three events need no time. The others still need a non-negative time in the
        // row, so a row that disables an event disables it here as well.
        const bool reached = bit == kEventCounter45 ? TimeReached(kRowCounter45)
                             : bit == kEventPhysics ? TimeReached(kRowPhysics)
                             : bit == kEventDeadEnd ? TimeReached(kRowDeadEnd)
                             : bit == kEventRewards ? TimeReached(kRowRewards)
                                                    : true;
        if (reached && Once(bit)) FireEvent(bit);
    }
    elapsed = 0.0f;
    // Update does nothing in the finished state except raise the flags again, so no skipped event
    // fires later.
    state = kStateFinished;
    ChrStatusRecord* status = character->GetStatusRecord();
    // The flags are raised here so that they show at once, without waiting for the next Update.
    status->SetStatusFlag(ChrStatusFlag::GroundAlign, true);
    status->SetStatusFlag(ChrStatusFlag::Dead, true);
    status->SetStatusFlag(ChrStatusFlag::Dying, true);
}

// True in the frame the character becomes dead, and in later dead frames for as long as the basic
// move node keeps both of its bits set.
bool ChrDeadActionCtrl::HasJustDied() const {
    if (state != kStateDead) return false;
    if (previousState != kStateDead) return true;
    const ChrMotionStateRecord* motion = character != nullptr ? character->GetMotionStateRecord() : nullptr;
    using namespace ChrDeadActionCtrlDetail;
    return motion != nullptr && (motion->GetNodeState(kSlotBasicMove) & kBasicMoveBoth) == kBasicMoveBoth;
}

bool ChrDeadActionCtrl::HasJustDiedOnce() const {
    return HasJustDied() && secondDeath == 0;
}

// Gathers a death from two sources, the network poll and then the manipulator's received state,
// and stores either as an ordinary request on the status record. Update and CompleteNow then
// handle it like a local one.
void ChrDeadActionCtrl::PollRemoteDeath() {
    using namespace ChrDeadActionCtrlDetail;
    // Only the peer that drives the character may kill it: a locally driven character takes no
    // death from the network.
    if (character == nullptr || character->GetOperatorModeFlag()) return;
    ChrStatusRecord* status = character->GetStatusRecord();
    DeathRequest request;
    if (GetChrDeathServices().PollNetworkDeath(character, &request)) status->SetDeathRequest(request);
    const CharacterOperator* op = character->GetOperator();
    const ChrManipulator* manipulator = op != nullptr ? op->GetManipulator() : nullptr;
    if (manipulator == nullptr || !manipulator->TestBit3(kManipulatorDeath)) return;
    ChrReceivedState received;
    manipulator->GetReceivedState(&received);
    DeathRequest remote;
    remote.killer = GameEntityHandle::FromCharacter(received.character);
    remote.angle = received.yaw;
    remote.motion = received.value16;
    remote.kind = received.value8;
    remote.source = received.values[0];
    remote.suppressionFlags = received.values[2];
    // deathKind goes straight to the controller because TakeRequest does not copy it. Any value
    // other than 1 or 2 leaves the current kind in place.
    if (received.values[1] == 1 || received.values[1] == 2) deathKind = received.values[1];
    status->SetDeathRequest(remote);
}

// Runs once the request is copied but before deadTypeRow is set for this death, so nothing called
// from here may rely on that member.
void ChrDeadActionCtrl::OnDeathStart() {
    using namespace ChrDeadActionCtrlDetail;
    ChrStatusRecord* status = character->GetStatusRecord();
    if (status->HasCondition2Or3()) status->SetStatusFlag(ChrStatusFlag::DeathHold, true);
    SendDeathNotice();
    ChrDeathServices& services = GetChrDeathServices();
    services.OnlineDeathCall(character);
    // The death of a role 3 character also changes the local player's phantom state, unless there
    // is no local player or it is in a special mode.
    if (Traits(character).role == 3) {
        CharacterCtrl* player = services.GetLocalPlayer();
        if (player != nullptr && !player->IsModeSpecial()) services.SetPhantomState2(player);
    }
}

void ChrDeadActionCtrl::SendDeathNotice() {
    using namespace ChrDeadActionCtrlDetail;
    ChrDeathNotice notice;
    notice.character = character;
    notice.killer = killer;
    character->GetPosition(&notice.position);
    notice.motion = deathMotion;
    notice.kind = kindByte;
    // Only the id is wanted here; the returned row is ignored.
    GetDeadTypeRow(&notice.rowId);
    notice.deathKind = deathKind;
    notice.source = sourceByte;
    // Only the lowest three suppression bits travel: 0x1D is sent as 5.
    notice.suppressionFlags = static_cast<zk_uint8>(suppressionFlags & 7u);
    ChrDeathServices& services = GetChrDeathServices();
    if (Traits(character).role == 0) services.RecordDeathNotice(notice);
    // Only the side that drives the character sends, which matches PollRemoteDeath ignoring the
    // network for such a character.
    if (character->GetOperatorModeFlag()) services.SendDeathNotice(notice);
}

void ChrDeadActionCtrl::NotifyDeath() {
    using namespace ChrDeadActionCtrlDetail;
    if (sourceByte == kSourceNoReward) return;
    // These three values are forecasts made from the row as the death begins. A rewards time of -1
    // or a suppressed rewards bit gives willReward false, and willEnd works the same way. A fall
    // counts as dropping the body whatever the removal time says.
    const bool dropBody = deathMotion == kMotionFall || F32(deadTypeRow, kRowRemoveBody) >= 0.0f;
    const bool willReward = F32(deadTypeRow, kRowRewards) >= 0.0f && (suppressionFlags & kEventRewards) == 0;
    const bool willEnd = F32(deadTypeRow, kRowDeadEnd) >= 0.0f && (suppressionFlags & kEventDeadEnd) == 0;
    ChrDeathServices& services = GetChrDeathServices();
    services.NotifyGeneratorDeath(character, dropBody, deathKind, willReward, willEnd);
    services.NotifyEventDeath(character, killer);
}

void ChrDeadActionCtrl::RewardKiller() {
    using namespace ChrDeadActionCtrlDetail;
    if (sourceByte == kSourceNoReward) return;
    CharacterCtrl* killerCharacter = static_cast<CharacterCtrl*>(killer.GetCharacter());
    if (killerCharacter == nullptr) return;
    const ChrStatusRecord* status = killerCharacter->GetStatusRecord();
    if (status == nullptr) return;
    ChrDeathServices& services = GetChrDeathServices();
    // The amount comes from the killer's own effect byte; zero restores nothing.
    if (status->effectBytes[kEffectByteRestore] > 0)
        services.RestoreKillerHp(killerCharacter, status->effectBytes[kEffectByteRestore]);
    // Both words must be positive, so one alone plays no effect.
    if (status->effectWords[kEffectWordA] > 0 && status->effectWords[kEffectWordB] > 0)
        services.PlayKillerEffects(killerCharacter, status->effectWords[kEffectWordA],
                                   status->effectWords[kEffectWordB]);
}

void ChrDeadActionCtrl::NotifyDeadEnd() {
    using namespace ChrDeadActionCtrlDetail;
    ChrDeathServices& services = GetChrDeathServices();
    if (!services.HasGeneratorManager()) return;
    // With a local player other than the host's entry, the lot drops only while its mode's class
    // is 2 or 3.
    const CharacterCtrl* player = services.GetLocalPlayer();
    bool guest = false;
    if (player != nullptr && ChrType::IsPlayerClass(player->GetChrType()) && !IsNetworkHostEntry(player)) {
        const zk_int32 modeClass = ModeTableClass(player);
        guest = modeClass != 2 && modeClass != 3;
    }
    zk_uint32 flags = 0;
    if (!guest && services.GetGeneratorEntryFlags(character, &flags) && (flags & 8) != 0)
        services.DropItemLot(character);
    // Sent for guests too; being a guest only withholds the item lot.
    services.NotifyDeadEnd(character);
}

// Pays the local player of this machine, whoever made the kill, and nothing when that player is
// the one who died. The generator, the team relation and the killer can each veto the payment
// before an amount is worked out.
void ChrDeadActionCtrl::GiveRewards() {
    using namespace ChrDeadActionCtrlDetail;
    ChrDeathServices& services = GetChrDeathServices();
    CharacterCtrl* player = services.GetLocalPlayer();
    if (player == nullptr || player == character) return;
    if (services.HasGeneratorManager()) {
        zk_uint32 flags = 0;
        // An entry without bit 4 pays nothing: flags of 0x8 stop here, 0xC goes on. A character
        // without an entry also goes on.
        if (services.GetGeneratorEntryFlags(character, &flags) && (flags & 4) == 0) return;
        services.NotifyGeneratorReward(character);
    }
    if (services.TeamRelation(player, character) == 0) return;
    const ChrTypeTraits& traits = Traits(character);
    // For roles other than 0 and 1 the killer can cancel the reward, through its remap flag or by
    // being in mode 12 or 15. An unknown killer cancels nothing.
    if (traits.role != 0 && traits.role != 1) {
        const CharacterCtrl* killerCharacter = static_cast<const CharacterCtrl*>(killer.GetCharacter());
        if (killerCharacter != nullptr) {
            const ChrAttributeRecord* attributes = killerCharacter->GetAttributeRecord();
            if (attributes != nullptr && attributes->firstRemapFlag != 0) return;
            if (killerCharacter->GetMode() == 12 || killerCharacter->GetMode() == 15) return;
        }
    }
    zk_int32 amount = 0;
    if (traits.typeClass == kChrTypeClassPlayerBody && traits.column3 != 0) {
        const zk_int32 level = services.GetLevel(character);
        // Player bodies pay by the level below their own: level 10 pays the reward for level 9,
        // and level 1 pays 0.
        amount = level > 1 ? services.RewardForLevel(level - 1) : 0;
    } else if (character->GetMainRow() != nullptr) {
        amount = I32(character->GetMainRow(), kCharacterReward);
    }
    zk_int32 kind = 0;
    GameEntity* target = nullptr;
    Vector4 position;
    character->GetPosition(&position);
    if (traits.role == 0 || traits.role == 1) {
        // The host entry is tested before the player class because a host that is also a player
        // must get kind 3, not 4.
        if (IsNetworkHostEntry(character)) {
            kind = 3;
        } else if (ChrType::IsPlayerClass(character->GetChrType())) {
            kind = 4;
        } else {
            target = services.FindNearestEventPoint(position);
        }
    } else if (traits.role == 3) {
        kind = 2;
    } else {
        target = services.FindNearestEventPoint(position);
    }
    // A found event point takes the player's place and GrantReward is not called. Otherwise the
    // player becomes the drop target only if the grant succeeds, so a refused grant also means no
    // item drop.
    if (target == nullptr && GrantReward(player, amount, kind, character)) target = player;
    if (forced == 0 && target != nullptr) RequestItemDrop(target, character, deathKind, deathMotion);
}

void ChrDeadActionCtrl::PlayDeathSound() {
    using namespace ChrDeadActionCtrlDetail;
    const zk_int32 id = I32(deadTypeRow, kRowSoundId);
    // Id 0 means no sound, and types without body effects stay silent, as they do for the sfx
    // event.
    if (id == 0 || Traits(character).bodyEffects == 0) return;
    const bool fromBank = static_cast<const zk_uint8*>(deadTypeRow)[kRowSoundFromBank] != 0;
    Vector4 position;
    character->GetPosition(&position);
    GetChrDeathServices().PlaySound(character, id, fromBank, position);
}

void ChrDeadActionCtrl::StartFade() {
    using namespace ChrDeadActionCtrlDetail;
    ChrDeathServices& services = GetChrDeathServices();
    services.FadeModel(character, F32(deadTypeRow, kRowFadeDuration), 1);
    character->GetStatusRecord()->SetStatusFlag(ChrStatusFlag::DeathFade, true);
    // Group 1 is not in the list, so the fade does not stop it.
    static constexpr zk_int32 kGroups[] = {0, 2, 3, 4, 5};
    for (zk_int32 group : kGroups) services.StopFullBodySfx(character, group);
    services.ClearLightByte(character);
}

void ChrDeadActionCtrl::ReleasePhysics() {
    if (ChrPhysicalProxy* proxy = character->GetPhysicalProxy()) {
        proxy->LeaveWorld();
        // Set after leaving the world, and only for a fall.
        if (deathMotion == kMotionFall) proxy->SetManualGravity(true);
    }
    // Outside the proxy test, so the local player's death starts even without a physical proxy.
    if (ChrDeadActionCtrlDetail::IsLocalPlayer(character)) GetChrDeathServices().StartPlayerDeath();
}

// Ends the body in one of three ways. A player body with column3 set is faded out almost at once
// and not deleted here, a character without a generator entry requests its own deletion, and any
// other is handed to its generator.
void ChrDeadActionCtrl::RemoveBody() {
    using namespace ChrDeadActionCtrlDetail;
    ChrDeathServices& services = GetChrDeathServices();
    const ChrTypeTraits& traits = Traits(character);
    zk_uint32 flags = 0;
    if (traits.typeClass == kChrTypeClassPlayerBody && traits.column3 != 0) {
        services.FadeModel(character, 0.01f, 1);
    } else if (!services.GetGeneratorEntryFlags(character, &flags)) {
        character->RequestDelete();
    } else {
        // The two flags are opposites, so exactly one is true: the first for an ordinary death,
        // the second for a no-reward source.
        services.HandBodyToGenerator(character, sourceByte != kSourceNoReward, sourceByte == kSourceNoReward);
    }
}
