/*
 * Runs a character from its AI and turns the AI's orders into the same request bits a pad would
 * give. CreateAi builds the AI on the AI heap, registers it with the AI manager and attaches; from
 * then on Update asks the AI each frame to write its orders and copies them into the record,
 * dropping some that the character's status and motion records rule out. The getters read the same
 * order record, so they show what the latest Output left there. ReleaseAi undoes CreateAi and is
 * shared by Detach, the destructor and a repeated CreateAi.
 */
#include "Title/Source/Game/Character/Input/ChrAiManipulator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace ChrAiManipulatorDetail {

// Looked up at each use and null without a game world, so callers test it and skip registering or
// unregistering.
AiManager* Ais() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetAiManager() : nullptr;
}

bool NodeActive(const ChrMotionStateRecord* motion, zk_int32 slot) {
    return motion && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

}  // namespace ChrAiManipulatorDetail

ChrAiManipulator::~ChrAiManipulator() {
    ReleaseAi();
}

// The order matters: the AI is stopped and taken out of the manager's list before it is finalised
// and destroyed, so the manager holds no pointer to a dead object. Both pointers end null, so a
// second call, such as the destructor after Detach, returns at the first line.
void ChrAiManipulator::ReleaseAi() {
    if (!m_ai) return;
    m_ai->Stop();
    if (AiManager* ais = ChrAiManipulatorDetail::Ais()) ais->UnregisterAi(m_ai);
    m_ai->Finalize();
    m_ai->~ChrAi();
    // The block goes back to the heap noted when the AI was made, since GetAiHeapAllocator could
    // answer a different one by now.
    if (m_aiHeap) m_aiHeap->Free(m_ai);
    m_ai = nullptr;
    m_aiHeap = nullptr;
}

bool ChrAiManipulator::CreateAi(CharacterCtrl* character, const ChrAiInitRecord* init, zk_int32 firstValue,
                                zk_int32 secondValue, zk_int32 thirdValue) {
    if (!character) return false;
    ReleaseAi();
    ZKKR::ZKAllocator* heap = GetAiHeapAllocator();
    void* block = heap ? heap->AllocateAligned(sizeof(ChrAi), 16) : nullptr;
    if (!block) return false;
    ChrAi* ai = new (block) ChrAi(init);
    // The AI is not yet stored or registered here, so a failed bind needs just the destructor and
    // the free; m_ai stays null after the release above.
    if (!ai->Initialize(character, firstValue, secondValue, thirdValue)) {
        ai->~ChrAi();
        heap->Free(ai);
        return false;
    }
    m_ai = ai;
    m_aiHeap = heap;
    if (AiManager* ais = ChrAiManipulatorDetail::Ais()) ais->RegisterAi(ai);
    // When Attach answers false the AI is still held and registered; Detach, the destructor or the
    // next CreateAi releases it.
    return Attach(character);
}

void ChrAiManipulator::Activate() {}

void ChrAiManipulator::Detach() {
    ReleaseAi();
    ChrManipulator::Detach();
}

void ChrAiManipulator::SetAiDriven(bool driven) {
    if (!m_ai) return;
    m_ai->SetAiDriven(driven);
}

void ChrAiManipulator::Update(const GameFrameRecord& frame) {
    // The AI thinks in the AI manager's update; here it only writes what it decided.
    if (m_ai) m_ai->Output(frame.frameTime);
    // Clearing comes before the test for an AI, so a manipulator that has lost its AI shows no
    // requests from an earlier frame.
    ClearBits();
    if (!m_ai) return;
    const ChrAiOrderRecord& orders = m_ai->GetOrders();
    CharacterCtrl* character = GetCharacter();
    const ChrStatusRecord* status = character ? character->GetStatusRecord() : nullptr;
    const ChrMotionStateRecord* motion = character ? character->GetMotionStateRecord() : nullptr;
    const bool dodging = status && status->dodgeActiveByte != 0;
    const bool e120 = status && status->statusByteE120 != 0;
    using ChrAiManipulatorDetail::NodeActive;
    auto r = [&orders](zk_int32 bit) { return orders.TestBit(bit); };

    SetBit1(0, r(2));
    SetBit1(1, r(2));
    SetBit0(0, r(3));
    SetBit0(1, r(4));
    SetBit0(4, r(5));
    SetBit0(5, r(6));
    SetBit0(6, r(7));
    SetBit0(7, r(8));
    SetBit2(25, r(9));
    SetBit2(26, r(10));
    SetBit2(23, r(11));
    SetBit2(24, r(12));
    // A request made during a dodge is dropped, not kept: it takes effect later if the AI still
    // asks once the dodge byte is 0.
    SetBit1(9, r(kRequestDodge) && !dodging);
    SetBit1(5, r(kRequestStep) && !dodging);
    SetBit1(14, r(15) && !NodeActive(motion, kNodeSlotTurnWhileStanding) &&
                    !NodeActive(motion, kNodeSlotEnemyTurnWhileMoving));
    SetBit1(15, r(16));
    SetBit1(2, r(21) && !e120);
    SetBit1(3, r(22) && !e120);
    SetBit1(16, r(1));
    const bool idle = NodeActive(motion, kNodeSlotIdle);
    // Order 17 becomes one of two bits: bit 12 while the idle node is active, bit 13 otherwise,
    // which includes a character without a motion record.
    SetBit1(12, r(17) && idle);
    SetBit1(13, r(17) && !idle);
    SetBit2(16, r(18));
    SetBit2(19, r(19));
}

Vector4 ChrAiManipulator::GetVector(zk_int32 kind) const {
    if (!m_ai) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_int32 index = kind == 1   ? ChrAiOrderRecord::kVectorKind1
                           : kind == 5 ? ChrAiOrderRecord::kVectorKind5
                                       : ChrAiOrderRecord::kVectorMove;
    return m_ai->GetOrders().vectors[index];
}

ChrCameraStick ChrAiManipulator::GetCameraStick(zk_int32 kind) const {
    (void)kind;
    return ChrCameraStick{};
}

void ChrAiManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (!out) return;
    if (!m_ai) {
        ChrManipulator::GetTargetInfo(out);
        return;
    }
    *out = ChrTargetInfo{};
    // The map object the AI uses: its handle word and the value that comes with it.
    out->value = m_ai->GetOrders().fourthWord;
    out->target =
        GameEntityHandle(static_cast<zk_uint32>(m_ai->GetOrders().words[ChrAiOrderRecord::kWordMapObject]));
}

zk_int32 ChrAiManipulator::GetAiValueA() const {
    return m_ai ? m_ai->GetOrders().words[ChrAiOrderRecord::kWordAction] : 0;
}

zk_int32 ChrAiManipulator::GetAiValueB() const {
    return m_ai ? m_ai->GetOrders().words[ChrAiOrderRecord::kWordSubAction] : 0;
}

void ChrAiManipulator::GetAiPair(ChrAiPair* out) const {
    if (!out || !m_ai) return;
    // The output record holds words only: no pointer, and the flag of order bit 15 as the value.
    out->pointer = nullptr;
    out->value = m_ai->GetOrders().extraFlag;
}

ChrManipulatorInputRecord* ChrAiManipulator::GetInputRecord() const {
    return m_ai ? m_ai->GetInputRecord() : nullptr;
}
