/*
 * Runs each grab as an entry in one list that moves from state 1 or 2 to 3 and is then erased.
 * Register is the one way in, for local starts and for received records alike; Update moves the
 * state on and decides when a pair goes, and Remove lets both grab controls go before erasing it.
 * Hits reach a pair between updates through CountDown, which only changes counters that the next
 * Update acts on. Controls and pairs refer to each other by grab id, not by pointer, because the
 * list moves its entries.
 */
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Motion/ChrMotionReads.h"
#include "Title/Source/Game/Character/Network/ChrGrabPacketReceiver.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace ChrGrabSyncDetail {


ChrGrabActionCtrl* GrabOf(const ChrHandle& handle) {
    return ChrGrabActionCtrl::Of(ChrGrabActionCtrl::ResolveCharacter(handle));
}

// Alive: the character's vitals are above zero.
bool IsActive(const CharacterCtrl* character) {
    return character != nullptr && character->IsVitalAboveZero();
}

// The status record's grab-ready byte: the grab's animation holds the character.
bool IsGrabReady(const CharacterCtrl* character) {
    // A missing status record counts as not ready here, while IsGone treats it as not dead, so a
    // character without a record can neither start nor keep up a grab.
    const ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
    return status != nullptr && status->throwLock != 0;
}

// The grabber's status record says it is dead: it cannot go on holding anyone.
bool IsGone(const CharacterCtrl* character) {
    // The character must not be null; Update tests both sides for null earlier in the same
    // condition.
    const ChrStatusRecord* status = character->GetStatusRecord();
    return status != nullptr && status->GetStatusFlag(ChrStatusFlag::Dead);
}

// A grab control has turned to its partner and waits for the start.
bool IsControlReady(const ChrGrabActionCtrl* grab) {
    return grab != nullptr && grab->GetGrabState() == ChrGrabActionCtrl::kStateTurned;
}

// Each side is resolved on its own, so when one character has vanished the other is still
// released.
void Cancel(const ChrGrabPair& pair) {
    if (ChrGrabActionCtrl* grab = GrabOf(pair.grabber)) grab->Release();
    if (ChrGrabActionCtrl* grab = GrabOf(pair.grabbed)) grab->Release();
}

// The grabber lets go; the grabbed one breaks free on whoever struck the last hit.
void End(const ChrGrabPair& pair) {
    // Escape reads the pair's record for the breaker, so this has to run while the pair is still
    // in the list.
    if (ChrGrabActionCtrl* grab = GrabOf(pair.grabber)) grab->Release();
    if (ChrGrabActionCtrl* grab = GrabOf(pair.grabbed)) grab->Escape();
}

}  // namespace ChrGrabSyncDetail

void ChrGrabSync::Init(ZKKR::ZKAllocator* allocator) {
    m_allocator = allocator;
    m_idCounter = 0;
    Reset();
}

// Drops the pairs without telling their controls; ClearAll is the call that lets both sides go
// first.
void ChrGrabSync::Reset() {
    m_pairs.clear();
    m_pairs.reserve(kReserve);
}

void ChrGrabSync::Release() {
    // Swapping with an empty vector gives the storage back, which clear() would not do.
    std::vector<ChrGrabPair>().swap(m_pairs);
}

zk_int32 ChrGrabSync::NextId() {
    // Wraps from the largest id to the most negative one; 0 is never an id.
    m_idCounter = static_cast<zk_int32>(static_cast<zk_uint32>(m_idCounter) + 1u);
    // Counting on from -1 gives 0, which is skipped to 1. Callers can therefore use 0 for "no
    // grab", but must not test for id > 0, since ids may be negative.
    if (m_idCounter == 0) m_idCounter = 1;
    return m_idCounter;
}

const ChrGrabPair* ChrGrabSync::FindByCharacter(const CharacterCtrl* character) const {
    if (character == nullptr) return nullptr;
    for (const ChrGrabPair& pair : m_pairs)
        if (pair.grabber.IsCharacter(character) || pair.grabbed.IsCharacter(character)) return &pair;
    return nullptr;
}

bool ChrGrabSync::Register(CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId, bool remote) {
    // One character on both sides (two ids of a packet may name it twice) would hold itself.
    if (grabber == nullptr || grabbed == nullptr || grabber == grabbed) return false;
    // Both sides are looked up in both roles, so a character that is being grabbed cannot start a
    // grab of its own either.
    if (FindByCharacter(grabber) != nullptr || FindByCharacter(grabbed) != nullptr) return false;
    if (const ChrStatusRecord* status = grabbed->GetStatusRecord()) {
        if (status->requestCounters[kGrabBlockCounterA] != 0 || status->requestCounters[kGrabBlockCounterB] != 0)
            return false;
    }
    const void* row = ChrGrabActionCtrl::FindGrabParam(grabParamId);
    if (row == nullptr) return false;
    ChrGrabPair pair;
    pair.grabber.Assign(grabber);
    pair.grabbed.Assign(grabbed);
    pair.grabParamId = grabParamId;
    pair.timeout = kStartTimeout;
    // A remote pair starts at 1 and has to see the grabbed side's throwLock before it becomes 2; a
    // local one starts at 2.
    pair.state = remote ? 1 : 2;
    pair.remote = remote ? 1 : 0;
    pair.holdCount = ChrMotionReads::RowI32(row, kRowHoldCount);
    pair.grabId = NextId();
    // The pair is listed before either control hears its id, so a control that looks the id up at
    // once finds it. A side without a grab control still leaves the pair registered, but such a
    // pair never passes IsControlReady and runs into the start timeout.
    m_pairs.push_back(pair);
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(grabber)) grab->StartAsThrower(pair.grabId);
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(grabbed)) grab->StartAsThrown(pair.grabId);
    return true;
}

zk_int32 ChrGrabSync::StartLocalGrab(CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId) {
    // Register drew its id from the counter, so the counter still holds the new pair's id here.
    return Register(grabber, grabbed, grabParamId, false) ? m_idCounter : 0;
}

bool ChrGrabSync::ApplyRecord(CharacterCtrl* grabber, CharacterCtrl* grabbed, const ChrThrowMessage& grabberSide,
                              const ChrThrowMessage& grabbedSide) {
    // A placement that is not finite would carry into both characters' positions: drop the record.
    for (const ChrThrowMessage* side : {&grabberSide, &grabbedSide})
        if (!ChrGrabActionCtrl::IsFinite(side->position) || !ChrGrabActionCtrl::IsFinite(side->direction))
            return false;
    // Registering refuses a grab without its GrabParam row.
    if (!Register(grabber, grabbed, grabberSide.grabParamId, true)) return false;
    // Registering comes first because a side that is already paired keeps its pair and id when it
    // takes the message. The result of either side is not passed on: true means that the pair was
    // registered.
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(grabber)) grab->ApplyRemoteThrower(grabberSide);
    if (ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(grabbed)) grab->ApplyRemoteThrown(grabbedSide);
    return true;
}

const ChrGrabPair* ChrGrabSync::FindPair(zk_int32 grabId) const {
    for (const ChrGrabPair& pair : m_pairs)
        if (pair.grabId == grabId) return &pair;
    return nullptr;
}

ChrGrabPair* ChrGrabSync::Find(zk_int32 grabId) {
    // The cast is sound because this method is not const, so the list itself may be changed. The
    // pointer holds only until a pair is added or erased.
    return const_cast<ChrGrabPair*>(FindPair(grabId));
}

bool ChrGrabSync::Contains(zk_int32 grabId) const {
    return FindPair(grabId) != nullptr;
}

bool ChrGrabSync::CopyPair(zk_int32 grabId, ChrGrabPair* out) const {
    const ChrGrabPair* pair = FindPair(grabId);
    if (pair == nullptr) return false;
    if (out != nullptr) *out = *pair;
    return true;
}

void ChrGrabSync::CountDown(zk_int32 grabId, const ChrHandle& source) {
    ChrGrabPair* pair = Find(grabId);
    if (pair == nullptr) return;
    // With a count of 3, the third hit brings it to 0 and stores its source; the next Update then
    // ends the grab. A negative count never moves and never equals 0, so hits cannot break such a
    // grab.
    if (pair->holdCount > 0) --pair->holdCount;
    if (pair->holdCount == 0) pair->lastHandle = source;
}

void ChrGrabSync::MarkControllerFlag(zk_int32 grabId) {
    if (ChrGrabPair* pair = Find(grabId)) pair->controllerFlag = 1;
}

void ChrGrabSync::MarkFinished(zk_int32 grabId) {
    if (ChrGrabPair* pair = Find(grabId)) pair->finished = 1;
}

// Erases by id rather than by index, since the list may have changed while the controls let go; if
// the id is already gone, nothing is erased.
void ChrGrabSync::Remove(zk_uint32 index, zk_int32 kind) {
    if (index >= m_pairs.size()) return;
    // The controls may look the pair up while they let go, so it goes only after them.
    const ChrGrabPair pair = m_pairs[index];
    if (kind == kRemoveEnd)
        ChrGrabSyncDetail::End(pair);
    else
        ChrGrabSyncDetail::Cancel(pair);
    for (auto it = m_pairs.begin(); it != m_pairs.end(); ++it) {
        if (it->grabId != pair.grabId) continue;
        m_pairs.erase(it);
        return;
    }
}

void ChrGrabSync::ClearAll() {
    while (!m_pairs.empty()) Remove(static_cast<zk_uint32>(m_pairs.size() - 1), kRemoveCancel);
}

void ChrGrabSync::Update(zk_float32 dt) {
    namespace D = ChrGrabSyncDetail;
    zk_uint32 i = 0;
    while (i < m_pairs.size()) {
        ChrGrabPair& pair = m_pairs[i];
        CharacterCtrl* grabber = ChrGrabActionCtrl::ResolveCharacter(pair.grabber);
        CharacterCtrl* grabbed = ChrGrabActionCtrl::ResolveCharacter(pair.grabbed);
        // Tested before the hold count, so a pair that is both finished and broken in the same
        // step is cancelled, and the grabbed side gets no escape attack.
        if (grabber == nullptr || grabbed == nullptr || D::IsGone(grabber) || pair.finished != 0) {
            // Remove erases the entry and the next pair slides into index i, so i stays as it is
            // and the pair reference must not be used again.
            Remove(i, kRemoveCancel);
            continue;
        }
        if (pair.holdCount == 0) {
            Remove(i, kRemoveEnd);
            continue;
        }
        // Only the wait for the start is timed; an active grab runs for as long as its other
        // conditions hold.
        if (pair.timeout > 0.0f && pair.state != 3) {
            pair.timeout -= dt;
            if (pair.timeout <= 0.0f) {
                Remove(i, kRemoveTimeout);
                continue;
            }
        }
        // Vitals count only before the start. Once active, a grab goes on when the damage brings a
        // side to zero, so a killing throw can play to its end.
        if (pair.state != 3 && !(D::IsActive(grabber) && D::IsActive(grabbed))) {
            Remove(i, kRemoveCancel);
            continue;
        }
        const ChrStatusRecord* grabberStatus = grabber->GetStatusRecord();
        if (grabberStatus != nullptr && grabberStatus->GetStatusFlag(ChrStatusFlag::FakeDead)) {
            Remove(i, kRemoveCancel);
            continue;
        }
        // Stands before the start below, so a pair that has just become active has until the next
        // update to have throwLock set on both sides.
        if (pair.state == 3 && !(D::IsGrabReady(grabber) && D::IsGrabReady(grabbed))) {
            Remove(i, kRemoveTimeout);
            continue;
        }
        // There is no return to state 1, so a remote pair needs the grabbed side's throwLock just
        // once. The code falls through, and one update can take a pair from 1 to 3.
        if (pair.state == 1 && D::IsGrabReady(grabbed)) pair.state = 2;
        if (pair.state == 2) {
            ChrGrabActionCtrl* grabberCtrl = ChrGrabActionCtrl::Of(grabber);
            ChrGrabActionCtrl* grabbedCtrl = ChrGrabActionCtrl::Of(grabbed);
            if (D::IsControlReady(grabberCtrl) && D::IsControlReady(grabbedCtrl) &&
                (D::IsGrabReady(grabbed) || pair.remote != 0)) {
                grabberCtrl->BeginThrowing();
                const zk_int32 noWords[2] = {0, 0};
                grabbedCtrl->BeginBeingThrown(grabberStatus != nullptr ? grabberStatus->throwSourceWords : noWords);
                // Only the peer that started the grab announces it; sending a received one again
                // would echo it between peers.
                if (pair.remote == 0) SendGrabStart(pair.grabId, grabber, grabbed, pair.grabParamId);
                pair.state = 3;
            }
        }
        // The step that starts the grab applies the damage events too.
        if (pair.state == 3) ApplyGrabDamage(pair);
        ++i;
    }
}

void ChrGrabSync::ApplyGrabDamage(const ChrGrabPair& pair) {
    CharacterCtrl* grabber = ChrGrabActionCtrl::ResolveCharacter(pair.grabber);
    CharacterCtrl* grabbed = ChrGrabActionCtrl::ResolveCharacter(pair.grabbed);
    ChrStatusRecord* status = grabber != nullptr ? grabber->GetStatusRecord() : nullptr;
    if (status == nullptr || grabbed == nullptr) return;
    // The place of a strike is worked out only on the frames an attack is requested.
    if (!status->GetStatusFlag(ChrStatusFlag::FirstAttackRequest) &&
        !status->GetStatusFlag(ChrStatusFlag::SecondAttackRequest))
        return;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    grabbed->GetPosition(&position);
    // The fallback point is half the height reference above the character's position: 1.8 raises
    // it by 0.9. The dummy polygon replaces it entirely when the character has one.
    if (const ChrAttributeRecord* attributes = grabbed->GetAttributeRecord())
        position.y += attributes->heightReference * 0.5f;
    Matrix44 dummy = Matrix44::Identity();
    if (grabbed->GetDummyPolyMatrix(kHitDummyPoly, &dummy, true)) position = dummy.row[3];
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    grabbed->GetForward(&forward);
    const Vector4 none = {0.0f, 0.0f, 0.0f, 0.0f};

    if (status->GetStatusFlag(ChrStatusFlag::FirstAttackRequest)) {
        ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(grabber);
        const zk_int32 slot = status->attackRequestValues[0];
        // The slot comes from the animation's data, and GetAttackSlot does not check its index, so
        // the range is tested here.
        if (grab != nullptr && slot >= 0 && slot < ChrGrabActionCtrl::kAttackSlotCount) {
            const AttackRequest& request = grab->GetAttackSlot(slot);
            ApplyDamageToCharacter(grabbed, grabber, request.damageParamId, request.modifiers, position, forward,
                                   none, nullptr, true);
            CharacterActionCtrl* action = grabber->GetActionCtrl();
            if (ChrStaminaCtrl* stamina = action != nullptr ? action->GetStaminaCtrl() : nullptr)
                stamina->Consume(grab->staminaCost, kStaminaKind);
        }
        // Cleared even when no slot matched, so one request is handled once and not again on each
        // later update. When both flags are set, both strikes land in the same step, and only the
        // first costs stamina.
        status->SetStatusFlag(ChrStatusFlag::FirstAttackRequest, false);
    }
    if (status->GetStatusFlag(ChrStatusFlag::SecondAttackRequest)) {
        HitDamageModifiers modifiers;
        const zk_int32 id = status->attackRequestValues[1];
        AddDamageParamValues(&modifiers, id);
        ApplyDamageToCharacter(grabbed, grabber, id, modifiers, position, forward, none, nullptr, true);
        status->SetStatusFlag(ChrStatusFlag::SecondAttackRequest, false);
    }
}

ChrGrabSync* GetChrGrabSync() {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetGrabSync() : nullptr;
}

bool ChrFindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second, zk_int32* grabValue) {
    ChrGrabSync* sync = GetChrGrabSync();
    const ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(character);
    ChrGrabPair pair;
    // A control without a pair has throwId 0, which no pair carries, so the copy fails and the
    // answer is false.
    if (sync == nullptr || grab == nullptr || !sync->CopyPair(grab->GetPair().throwId, &pair)) return false;
    const void* row = ChrGrabActionCtrl::FindGrabParam(pair.grabParamId);
    if (row == nullptr) return false;
    // This is the grabbed side whichever side the character is on, and it can be null with a true
    // result. Both outputs are written after the last check, so a false result leaves them
    // untouched.
    if (second != nullptr) *second = ChrGrabActionCtrl::ResolveCharacter(pair.grabbed);
    if (grabValue != nullptr) *grabValue = ChrMotionReads::RowI32(row, 0x4C);
    return true;
}
