/*
 * Gives an enemy its input by holding a local AI manipulator and a network one and letting the
 * control mode choose between them. Initialize builds and binds both before setting the mode, then
 * runs the base initialisation. Each Update resets the input, switches the AI on or off by pad
 * ownership, runs the base update, and only then copies the AI's orders into the input. Teardown
 * goes the other way: shut down, forget the current manipulator, release both, then the base.
 */
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Input/ChrAiManipulator.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetAiManipulator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"

namespace EnemyOperatorDetail {

// The AI thinks only while both bits of its flags word are set.
constexpr zk_uint32 kAiThinkBits = 0x1u | ChrAi::kFlagAiDriven;

// The null check on the character matters: without it, no character would match a pad that nobody
// owns.
bool HoldsThePad(const CharacterCtrl* character) {
    GameWorld* game = GetGameWorld();
    const PadOwnershipManager* pads = game != nullptr ? game->GetPadOwnershipManager() : nullptr;
    return pads != nullptr && character != nullptr && pads->GetOwner() == character;
}

}  // namespace EnemyOperatorDetail

EnemyOperator::EnemyOperator(CharacterCtrl* owner, const ChrAiValues& ai, EnemyGeneratorCtrl* generator)
    : CharacterOperator(owner), aiValues(ai), m_generator(generator) {}

EnemyOperator::~EnemyOperator() {
    // Named by class because a destructor runs this class's version in any case; an override in a
    // derived class is not reached from here.
    EnemyOperator::ReleaseManipulators();
}

ZKRF::ZKRuntimeClass* EnemyOperator::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EnemyOperator>();
}

ChrManipulator* EnemyOperator::GetAiManipulator() const {
    return m_ai;
}

ChrManipulator* EnemyOperator::GetNetworkManipulator() const {
    return m_network;
}

// Full ownership is tested first, so an enemy for which both checks hold gets mode 1, not 2.
zk_int32 EnemyOperator::ChooseMode() const {
    if (m_generator == nullptr) return 1;
    // The online layer knows a generated enemy by its generator's 16-bit id.
    const zk_uint16 id = m_generator->GetId();
    if (IsEnemyOwnedHere(id)) return 1;
    return IsEnemyOwnedHereWithHandOver(id) ? 2 : 0;
}

bool EnemyOperator::Initialize(zk_uint8* result) {
    CharacterCtrl* owner = GetOwner();
    if (owner == nullptr) return false;
    ZKKR::ZKAllocator* allocator = owner->GetAllocator();
    // The null tests here and below let a repeated call keep manipulators that exist and retry
    // only those that failed.
    if (m_ai == nullptr) {
        m_ai = NewGameObject<ChrAiManipulator>(allocator, "ChrAiManipulator", allocator);
        // A failed set-up has freed its AI; the manipulator goes too and the operator carries on.
        if (m_ai != nullptr &&
            !m_ai->CreateAi(owner, nullptr, aiValues.values[0], aiValues.values[1], aiValues.values[2])) {
            ChrManipulator* failed = m_ai;
            // The member is cleared before the object is released, so the getters cannot hand out
            // a manipulator that is being destroyed.
            m_ai = nullptr;
            ReleaseManipulator(failed);
        }
    }
    if (m_network == nullptr) {
        m_network = NewGameObject<ChrNetAiManipulator>(allocator, "ChrNetAiManipulator", allocator);
        if (m_network != nullptr && !m_network->Attach(owner)) {
            ChrManipulator* failed = m_network;
            m_network = nullptr;
            ReleaseManipulator(failed);
        }
    }
    // Must precede the base initialisation, which needs a current manipulator to succeed.
    SetControlMode(ChooseMode());
    return CharacterOperator::Initialize(result);
}

void EnemyOperator::Update(const GameFrameRecord& frame) {
    CharacterCtrl* owner = GetOwner();
    const ChrEventTriggerCtrl* triggers = owner != nullptr ? owner->GetEventTriggerCtrl() : nullptr;
    // Without an event trigger controller the flag is 0, the same as with no active event.
    m_input.SetControlFlag(triggers != nullptr && triggers->HasActiveEvent() ? 1 : 0);
    m_input.Reset();
    if (EnemyOperatorDetail::HoldsThePad(owner)) {
        // The enemy input has no use for the pad; what matters is that the AI stops thinking.
        m_input.FeedPad(nullptr, 0);
        // Set anew each frame from who holds the pad, so the AI drives again at the first update
        // after the pad passes on.
        if (m_ai != nullptr) m_ai->SetAiDriven(false);
    } else if (m_ai != nullptr) {
        m_ai->SetAiDriven(true);
    }
    CharacterOperator::Update(frame);
    // Has to follow both the reset, which would wipe the copied values, and the base update.
    MirrorAiOutput();
}

void EnemyOperator::MirrorAiOutput() {
    // Only an AI that drives and thinks writes; the input keeps its reset values otherwise.
    if (m_ai == nullptr || GetManipulator() != m_ai) return;
    const ChrAi* ai = m_ai->GetAi();
    // Comparing with the whole mask demands both bits; testing for non-zero would let an AI with
    // just one of them through.
    if (ai == nullptr || (ai->flags & EnemyOperatorDetail::kAiThinkBits) != EnemyOperatorDetail::kAiThinkBits)
        return;
    const CharacterCtrl* owner = GetOwner();
    // Types of class 2 (built on the player's body) never take the AI's output.
    if (owner == nullptr || ChrType::IsPlayerClass(owner->GetChrType())) return;
    const ChrAiOrderRecord& orders = ai->GetOrders();
    const Vector4& move = orders.vectors[ChrAiOrderRecord::kVectorMove];
    // The move order fills two places, the direction and vector 1, which therefore agree after
    // each mirrored frame.
    m_input.direction = move;
    m_input.vectors[1] = move;
    m_input.vectors[0] = orders.vectors[ChrAiOrderRecord::kVectorKind1];
    m_input.thirdVector = orders.vectors[ChrAiOrderRecord::kVectorKind5];
    m_input.value = ai->aimValue;
    for (zk_uint32& word : m_input.stateWords) word = 0;
}

// Both manipulators stay allocated and keep their members; only the current one is dropped.
// Freeing them is left to ReleaseOwn.
void EnemyOperator::ShutdownManipulators() {
    if (m_network != nullptr) m_network->Activate();
    if (m_ai != nullptr) m_ai->Activate();
    SetManipulator(nullptr);
}

void EnemyOperator::ReleaseOwn() {
    // Done first, so the base does not keep a current manipulator that is about to be freed. The
    // members are emptied for the same reason before either release.
    SetManipulator(nullptr);
    ChrManipulator* network = m_network;
    ChrManipulator* ai = m_ai;
    m_network = nullptr;
    m_ai = nullptr;
    // The AI manipulator's unbinding destroys its AI on the AI heap.
    ReleaseManipulator(network);
    ReleaseManipulator(ai);
}

void EnemyOperator::ReleaseManipulators() {
    // The shutdown calls into both manipulators, so it has to come before ReleaseOwn frees them.
    EnemyOperator::ShutdownManipulators();
    ReleaseOwn();
    CharacterOperator::ReleaseManipulators();
}

void EnemyOperator::MakeCompanions(CharacterCtrl* character, ChrInitInfo& info) {
    // Without a character there is no heap to build on, and the record is left as it was.
    if (character == nullptr) return;
    ZKKR::ZKAllocator* heap = character->GetAllocator();
    // Results are stored unchecked, so whoever uses the record must expect null in either field.
    info.actionCtrl = NewGameObject<EnemyActionCtrl>(heap, "EnemyActionCtrl", character);
    info.morphemeCtrl = NewGameObject<EnemyMorphemeCtrl>(heap, "EnemyMorphemeCtrl", heap);
}
