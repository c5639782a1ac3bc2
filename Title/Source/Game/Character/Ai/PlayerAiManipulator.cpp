/*
 * Runs the life cycle of a computer-driven character's AI and turns what that AI decided into the
 * manipulator's request bits and query answers. Creation makes the command record first and hands
 * it to the AI, which writes into it; the character's controllers then read it back through the
 * overrides below. Shutting the AI down and destroying it are separate steps, joined by a flag so
 * that the shutdown is not repeated. Queries fall back to the base manipulator, or to zero for
 * directions, while there is no record.
 */
#include "Title/Source/Game/Character/Ai/PlayerAiManipulator.h"

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

PlayerAiManipulator::~PlayerAiManipulator() {
    Release();
}

bool PlayerAiManipulator::Create(CharacterCtrl* character, const ChrAiInitRecord* setup, zk_int32 firstValue,
                                 zk_int32 secondValue, zk_int32 thirdValue) {
    if (character == nullptr) return false;
    Release();
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_orders = NewGameObject<PlayerAiCommandRecord>(heap, "PlayerAiCommandRecord", character);
    // The AI is skipped when the record could not be made, so the one test of m_ai below covers
    // both allocations.
    if (m_orders != nullptr) m_ai = NewGameObject<PlayerAi>(heap, "PlayerAi", heap, setup, m_orders);
    if (m_ai == nullptr || !m_ai->Initialize(character, firstValue, secondValue, thirdValue)) {
        Release();
        return false;
    }
    GameWorld* game = GetGameWorld();
    if (AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr) ais->RegisterAi(m_ai);
    m_aiShutDown = false;
    // A failed attach goes through Detach rather than Release, so the base class's detach runs as
    // well.
    if (!Attach(character)) {
        Detach();
        return false;
    }
    return true;
}

// Needs a non-null m_ai, which both callers test first. Without a game world or AI manager only
// the unregistering is skipped; Finalize still runs.
void PlayerAiManipulator::ShutDownAi() {
    // The AI stops before it leaves the AI manager's list, so its parts let go of their targets.
    m_ai->Stop();
    GameWorld* game = GetGameWorld();
    if (AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr) ais->UnregisterAi(m_ai);
    m_ai->Finalize();
}

void PlayerAiManipulator::Release() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    // After Activate the AI is already stopped and finalised, so only its memory remains to be
    // given back.
    if (m_ai != nullptr && !m_aiShutDown) ShutDownAi();
    m_aiShutDown = false;
    if (heap == nullptr) return;
    // The AI goes before the record because it was constructed with a pointer to it.
    DeleteGameObject(heap, m_ai);
    DeleteGameObject(heap, m_orders);
}

// The AI and record stay allocated, so the queries go on answering from the record until Release.
// A second call does nothing.
void PlayerAiManipulator::Activate() {
    if (m_ai == nullptr || m_aiShutDown) return;
    ShutDownAi();
    m_aiShutDown = true;
}

void PlayerAiManipulator::Detach() {
    Release();
    ChrManipulator::Detach();
}

void PlayerAiManipulator::Update(const GameFrameRecord& frame) {
    if (m_ai != nullptr) {
        m_orders->ClearFrame();
        // The AI manager thinks the registered AI; here it only writes what it decided.
        m_ai->Output(frame.frameTime);
        // Must follow Output, since it works on what the AI has just asked for, and precede the
        // copy below, so that its flag changes count in the same frame.
        m_orders->PostStep(frame.frameTime);
    }
    if (m_orders == nullptr) return;
    const zk_uint8* sets = m_orders->GetActionFlagSets();
    // The lowest byte comes first: sets[0] = 0x01 and sets[1] = 0x02 give 0x0201, which is bits
    // 0:0 and 0:9.
    SetGroup0(static_cast<zk_uint16>(sets[0] | (sets[1] << 8)));
    // Set 1 is three bytes wide: bits 0-15 travel as one word and bits 16-23 as a separate byte.
    SetGroup1(static_cast<zk_uint16>(sets[2] | (sets[3] << 8)), sets[4]);
    // Each byte is widened to unsigned before its shift; otherwise a top byte of 0x80 or more
    // would be shifted into the sign bit of an int.
    SetGroup2(static_cast<zk_uint32>(sets[5]) | (static_cast<zk_uint32>(sets[6]) << 8) |
              (static_cast<zk_uint32>(sets[7]) << 16) | (static_cast<zk_uint32>(sets[8]) << 24));
}

Vector4 PlayerAiManipulator::GetVector(zk_int32 kind) const {
    // Answered before the record is tested, so this kind works without one.
    if (kind == 6) {
        // The jump direction is the character's own, as its parameters compute it.
        const CharacterCtrl* character = GetCharacter();
        const ChrGameParamCalculator* calculator =
            character != nullptr ? character->GetGameParamCalculator() : nullptr;
        return calculator != nullptr ? calculator->GetJumpVelocityNormal() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (m_orders == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return m_orders->GetDirection(kind);
}

void PlayerAiManipulator::GetAttackCommand(zk_int32 hand, AttackCommand* out) const {
    // The qualified name calls the base version directly; an unqualified call would come back here
    // without end.
    if (m_orders == nullptr) return ChrManipulator::GetAttackCommand(hand, out);
    if (out != nullptr) *out = m_orders->GetAttackCommand(hand);
}

void PlayerAiManipulator::GetCastCommand(CastCommandHead* out) const {
    if (m_orders == nullptr) return ChrManipulator::GetCastCommand(out);
    if (out != nullptr) *out = m_orders->GetSpecialCommand();
}

void PlayerAiManipulator::GetSelection(ChrSelectionRecord* out) const {
    if (m_orders == nullptr) return ChrManipulator::GetSelection(out);
    if (out == nullptr) return;
    const PlayerAiCommandRecord::ItemCommand& item = m_orders->GetItemCommand();
    out->values[0] = item.item;
    for (zk_int32 i = 0; i < 3; ++i) out->values[1 + i] = item.values[i];
    out->counterRaised = item.counterRaised;
    out->usable = item.second;
}

void PlayerAiManipulator::GetTargetInfo(ChrTargetInfo* out) const {
    if (m_orders == nullptr) return ChrManipulator::GetTargetInfo(out);
    if (out != nullptr) *out = m_orders->GetTargetCommand();
}

zk_int32 PlayerAiManipulator::GetNetworkIndex() const {
    // The value is -1 from the record's Init until the AI picks an equipment entry.
    return m_orders != nullptr ? m_orders->GetCommandValue() : ChrManipulator::GetNetworkIndex();
}

zk_int32 PlayerAiManipulator::AiQueryA(zk_int32 argument) const {
    return m_orders != nullptr ? m_orders->GetByteValue(argument) : ChrManipulator::AiQueryA(argument);
}

zk_int32 PlayerAiManipulator::GetAiValueA() const {
    return m_orders != nullptr ? m_orders->GetActionCategory() : ChrManipulator::GetAiValueA();
}

void PlayerAiManipulator::GetAiPair(ChrAiPair* out) const {
    if (m_orders == nullptr) return ChrManipulator::GetAiPair(out);
    if (out == nullptr) return;
    out->pointer = nullptr;
    out->value = m_orders->GetPairFlag();
    out->amount = m_orders->GetPairValue();
}
