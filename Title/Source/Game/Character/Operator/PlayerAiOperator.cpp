/*
 * Builds an AI manipulator and a network manipulator for one character and tells the base operator
 * which mode drives it. Initialize makes whichever is still missing, picks the mode and then runs
 * the base initialisation. Teardown shuts both down, releases them and then calls the base.
 */
#include "Title/Source/Game/Character/Operator/PlayerAiOperator.h"

#include "Title/Source/Game/Character/Ai/PlayerAiManipulator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Operator/PlayerNetworkManipulator.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

PlayerAiOperator::PlayerAiOperator(CharacterCtrl* owner, const ChrAiInitRecord* setup, const ChrAiValues& values)
    : CharacterOperator(owner), aiValues(values), m_setup(setup) {}

PlayerAiOperator::~PlayerAiOperator() {
    PlayerAiOperator::ReleaseManipulators();
}

ChrManipulator* PlayerAiOperator::GetAiManipulator() const {
    return m_ai;
}

ChrManipulator* PlayerAiOperator::GetNetworkManipulator() const {
    return m_network;
}

zk_int32 PlayerAiOperator::ChooseMode() const {
    // The enemy id the online layer knows the character by: its network id's low 16 bits.
    const zk_uint16 enemyId = static_cast<zk_uint16>(NetGetCharacterRef(GetOwner()));
    // Ownership is tested before hand-over, so an enemy that passes both tests gets mode 1, not 2.
    if (m_setup == nullptr || IsEnemyOwnedHere(enemyId)) return 1;
    return IsEnemyOwnedHereWithHandOver(enemyId) ? 2 : 0;
}

bool PlayerAiOperator::Initialize(zk_uint8* result) {
    CharacterCtrl* owner = GetOwner();
    if (owner == nullptr) return false;
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    // The null checks let a repeated call keep what exists and go straight to choosing the mode
    // again.
    if (m_ai == nullptr) {
        m_ai = NewGameObject<PlayerAiManipulator>(allocator, "PlayerAiManipulator", allocator);
        if (m_ai == nullptr) return false;
        if (!m_ai->Create(owner, m_setup, aiValues.values[0], aiValues.values[1], aiValues.values[2])) {
            ReleaseOwn();
            return false;
        }
    }
    if (m_network == nullptr) {
        m_network = NewGameObject<PlayerNetworkManipulator>(allocator, "PlayerNetworkManipulator", allocator);
        // A failure here also releases the AI manipulator made above, so a failed call leaves no
        // half-built pair.
        if (m_network == nullptr || !m_network->Attach(owner)) {
            ReleaseOwn();
            return false;
        }
    }
    SetControlMode(ChooseMode());
    return CharacterOperator::Initialize(result);
}

void PlayerAiOperator::ShutdownManipulators() {
    if (m_ai != nullptr) m_ai->Activate();
    if (m_network != nullptr) m_network->Activate();
    SetManipulator(nullptr);
}

void PlayerAiOperator::ReleaseOwn() {
    // The current manipulator is forgotten first, since it may be one of the two about to be
    // released. The members are cleared before the releases, so nothing reached from there finds a
    // dying object through them.
    SetManipulator(nullptr);
    ChrManipulator* ai = m_ai;
    ChrManipulator* network = m_network;
    m_ai = nullptr;
    m_network = nullptr;
    ReleaseManipulator(ai);
    ReleaseManipulator(network);
}

void PlayerAiOperator::ReleaseManipulators() {
    PlayerAiOperator::ShutdownManipulators();
    ReleaseOwn();
    CharacterOperator::ReleaseManipulators();
}
