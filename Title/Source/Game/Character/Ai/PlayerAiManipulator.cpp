#include "Title/Source/Game/Character/Ai/PlayerAiManipulator.h"

#include "Title/Source/Game/Ai/AiManagerStandIn.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Ai/PlayerAiStandIns.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameObjectCreation.h"

PlayerAiManipulator::~PlayerAiManipulator() {
    Release();
}

bool PlayerAiManipulator::Create(CharacterCtrl* character, const ChrAiInitRecord* setup, zk_int32 firstValue,
                                 zk_int32 secondValue, zk_int32 thirdValue) {
    if (character == nullptr) return false;
    Release();
    ZKKR::ZKAllocator* heap = GetAllocator();
    m_orders = NewGameObject<PlayerAiOrders>(heap, "PlayerAiOrders");
    if (m_orders != nullptr) m_ai = NewGameObject<PlayerAi>(heap, "PlayerAi", heap, setup, m_orders);
    if (m_ai == nullptr || !m_ai->Initialize(character, firstValue, secondValue, thirdValue)) {
        Release();
        return false;
    }
    GameManager* game = GetGameManager();
    if (AiManager* ais = game != nullptr ? game->GetAiManager() : nullptr) ais->RegisterAi(m_ai);
    m_aiShutDown = false;
    if (!Attach(character)) {
        Detach();
        return false;
    }
    return true;
}

void PlayerAiManipulator::Release() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    if (m_ai != nullptr && !m_aiShutDown) m_ai->Finalize();
    m_aiShutDown = false;
    if (heap == nullptr) return;
    DeleteGameObject(heap, m_ai);
    DeleteGameObject(heap, m_orders);
}

void PlayerAiManipulator::Activate() {
    if (m_ai == nullptr || m_aiShutDown) return;
    m_ai->Finalize();
    m_aiShutDown = true;
}

void PlayerAiManipulator::Detach() {
    Release();
    ChrManipulator::Detach();
}

void PlayerAiManipulator::Update(const GameFrameRecord& frame) {
    if (m_ai != nullptr) {
        m_orders->ClearFrame();
        m_ai->Update(frame);
        m_orders->PostStep(frame.frameTime);
    }
    if (m_orders == nullptr) return;
    const zk_uint8* sets = m_orders->actionFlagSets;
    SetGroup0(static_cast<zk_uint16>(sets[0] | (sets[1] << 8)));
    SetGroup1(static_cast<zk_uint16>(sets[2] | (sets[3] << 8)), sets[4]);
    SetGroup2(static_cast<zk_uint32>(sets[5]) | (static_cast<zk_uint32>(sets[6]) << 8) |
              (static_cast<zk_uint32>(sets[7]) << 16) | (static_cast<zk_uint32>(sets[8]) << 24));
}

Vector4 PlayerAiManipulator::GetVector(zk_int32 kind) const {
    if (kind == 6) {
        // The jump direction is the character's own, as its parameters compute it.
        const CharacterCtrl* character = GetCharacter();
        const ChrGameParamCalculator* calculator =
            character != nullptr ? character->GetGameParamCalculator() : nullptr;
        return calculator != nullptr ? calculator->GetJumpVelocityNormal() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    if (m_orders == nullptr) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    switch (kind) {
        case 0: return m_orders->vectors[0];
        case 1: return m_orders->vectors[1];
        case 5: return m_orders->vectors[2];
        default: return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    }
}
