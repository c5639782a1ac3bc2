/*
 * Turns lock requests from several sources into one decision per update on whom the enemy is
 * locked. The sources are applied one after another through Decide, which stores the target and
 * hands it to the base class's lock entries. Update remembers the target it started with and
 * compares it at the end, so several decisions in one frame lead to at most one announcement.
 */
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

EnemyLockTargetCtrl::EnemyLockTargetCtrl(ZKKR::ZKAllocator* allocator, zk_int32 pendingTargetId)
    : CharacterLockTargetCtrl(allocator), m_pendingTargetId(pendingTargetId) {}

// Cleared whether or not the base accepts the owner, so the new owner's first lock counts as a
// change and is announced.
bool EnemyLockTargetCtrl::SetOwner(CharacterCtrl* owner) {
    m_currentTarget = nullptr;
    return CharacterLockTargetCtrl::SetOwner(owner);
}

CharacterCtrlBase* EnemyLockTargetCtrl::LocalPlayerTarget() {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    const TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr;
    CharacterCtrlBase* player = characters != nullptr ? characters->FindLocalPlayer() : nullptr;
    CharacterCtrl* character = player != nullptr ? CharacterCtrl::CastFrom(player) : nullptr;
    if (character == nullptr || targets == nullptr) return nullptr;
    // A zero handle means the target is not registered, and then the player counts as absent.
    const TargetCharacterCtrl* own = character->GetTarget(0);
    return own != nullptr && targets->MakeHandle(own) != 0 ? character : nullptr;
}

// Each lock change in Update must go through here: a bare LockOn would change the entries but
// leave the stored target, and with it the announcement, behind.
void EnemyLockTargetCtrl::Decide(CharacterCtrlBase* target, zk_int32 value) {
    m_currentTarget = target;
    LockOn(target, value);
}

void EnemyLockTargetCtrl::Update(const GameFrameRecord& frame) {
    (void)frame;
    CharacterCtrl* owner = m_owner;
    if (owner == nullptr) return;
    CharacterCtrlBase* const before = m_currentTarget;
    // This branch leaves the requests and the pending id alone, so they wait for the first update
    // with the owner alive.
    if (!owner->IsVitalAboveZero()) {
        Decide(nullptr, 0);
    } else {
        const CharacterOperator* op = owner->GetOperator();
        const ChrManipulator* input = op != nullptr ? op->GetManipulator() : nullptr;
        if (input != nullptr && input->TestBit2(kLockToggleBit)) {
            // Asks the lock entries rather than the stored target, which only remembers the last
            // decision.
            if (GetLockedEntry() != nullptr)
                m_releaseRequest = 1;
            else
                m_engageRequest = 1;
        }
        // Handled before the engage request, so when both are set the update ends with the engage
        // decision.
        if (m_releaseRequest != 0) {
            Decide(nullptr, 0);
            m_releaseRequest = 0;
        }
        if (m_engageRequest != 0) {
            // An enemy's toggle always aims at the local player; without one (or before its target
            // is registered) it locks on none, as a release does.
            Decide(LocalPlayerTarget(), 0);
            m_engageRequest = 0;
        }
        // The id gets one try: it is zeroed even when no character answers to it, and the
        // decisions above then stand.
        if (m_pendingTargetId != 0) {
            if (CharacterCtrl* pending = CharacterCtrl::CastFrom(NetGetEntityByRef(m_pendingTargetId))) Decide(pending, 0);
            m_pendingTargetId = 0;
        }
        // The request bit stays set until the record's frame requests clear, so it applies again
        // in every update while it does.
        const ChrTargetRecord* record = owner->GetTargetRecord();
        // Comes last, so it overrides the others, and it is the one source that passes a value
        // other than 0 to LockOn.
        if (record != nullptr && (record->requestFlags & ChrTargetRecord::kRequestLockOnTarget) != 0)
            Decide(record->lockOnTarget.GetCharacter(), record->targetWord);
        RefreshPositions();
    }
    // Compares only the final target. A release followed by an engage on the same player within
    // one update announces nothing.
    if (m_currentTarget == before) return;
    const CharacterCtrl* target = m_currentTarget != nullptr ? CharacterCtrl::CastFrom(m_currentTarget) : nullptr;
    // A null target is sent too; that is how the other side learns of a release.
    if (ChrNetworkDataCtrl* network = owner->GetManipulatorOwner()) network->SendLockTarget(target);
    // The word the generator hands the character's next creation, so it locks on again.
    if (EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(owner->generatorOrigin))
        record->lockTargetId = target != nullptr ? NetGetCharacterRef(target) : 0;
}
