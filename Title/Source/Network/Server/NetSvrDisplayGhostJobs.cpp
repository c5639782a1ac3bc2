/*
 * Builds a display character over several frames: Start arms the create phase, Update makes a
 * hidden character through the subclass's CreateGhost, then polls until its model has loaded,
 * shows it and hands it to the product. The two CreateGhost overrides differ in their source, one
 * using a player's character data and the other parameters looked up by id. Until delivery
 * m_character is the job's to destroy, so both Cancel and the destructor give it back to the game;
 * after delivery it is null here and neither touches it.
 */
#include "Title/Source/Network/Server/NetSvrDisplayGhostJobs.h"

#include <cmath>
#include <new>

#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrGame.h"

NetSvrCreateDisplayGhostJobBase::NetSvrCreateDisplayGhostJobBase(ZKKR::ZKAllocator* allocator,
                                                                 INetSvrPreviewChrGame* game,
                                                                 const NetSvrSignPlacement& placement,
                                                                 NetSvrPreviewChrProduct* product)
    : m_allocator(allocator), m_game(game), m_placement(placement), m_product(product) {}

NetSvrCreateDisplayGhostJobBase::~NetSvrCreateDisplayGhostJobBase() {
    // Destroyed before it delivered or was cancelled: the half-built character must not stay.
    if (m_character != nullptr && m_game != nullptr) m_game->DestroyCharacter(m_character);
    m_character = nullptr;
}

// A quaternion holds half the angle, hence the 0.5: yaw 0 gives (0, 0, 0, 1), and a half turn
// gives about (0, 1, 0, 0).
void NetSvrCreateDisplayGhostJobBase::YawRotation(zk_float32 yaw, zk_float32 (&out)[4]) {
    out[0] = 0.0f;
    out[1] = std::sin(yaw * 0.5f);
    out[2] = 0.0f;
    out[3] = std::cos(yaw * 0.5f);
}

bool NetSvrCreateDisplayGhostJobBase::Start() {
    m_state = kNetSvrJobRunning;
    m_phase = kPhaseCreate;
    return true;
}

void NetSvrCreateDisplayGhostJobBase::Update(float) {
    if (m_state != kNetSvrJobRunning) return;
    if (m_phase == kPhaseCreate) {
        // These conditions are tested again on each Update, so the job stays running while it
        // waits. The limit counts characters already present: with 3 a fourth is made, with 4 the
        // job waits.
        if (m_game == nullptr || !m_game->HasCharacterManager() ||
            m_game->CountDisplayCharacters() >= kDisplayGhostLimit || !m_game->HasDemoManager() ||
            m_game->IsDemoPlaying())
            return;
        CharacterCtrl* character = CreateGhost(m_placement);
        if (character == nullptr) {
            if (m_product != nullptr) m_product->Fail();
            return;
        }
        m_character = character;
        // Marked and hidden at once, so the figure is not seen before its model has loaded; the
        // wait phase undoes both.
        m_game->SetBeingCreated(character, true);
        m_game->SetModelVisible(character, false);
        m_phase = kPhaseWait;
        return;
    }
    if (m_phase == kPhaseWait) {
        // m_game needs no null check here, as this phase is entered only after the create phase
        // has used it.
        if (m_game->IsModelLoading(m_character)) return;
        m_game->SetModelVisible(m_character, true);
        m_game->SetBeingCreated(m_character, false);
        m_phase = kPhaseNone;
        m_state = kNetSvrJobFinished;
        m_result.Assign(NetSvrJobResult::Success());
        // Ownership leaves the job before the hand-over, so the destructor cannot destroy a
        // character the product already holds. Without a product nobody would own it, so it is
        // destroyed.
        CharacterCtrl* delivered = m_character;
        m_character = nullptr;
        if (m_product != nullptr) m_product->Deliver(delivered);
        else m_game->DestroyCharacter(delivered);
    }
}

void NetSvrCreateDisplayGhostJobBase::Cancel() {
    // A successful job has already delivered; going on would mark the product failed while it
    // holds a good character.
    if (m_state == kNetSvrJobFinished && m_result.IsSuccess()) return;
    m_phase = kPhaseNone;
    m_state = kNetSvrJobCancelled;
    m_result.Assign(NetSvrJobResult::Cancelled());
    if (m_product != nullptr) m_product->Fail();
    if (m_character != nullptr) {
        if (m_game != nullptr) m_game->DestroyCharacter(m_character);
        m_character = nullptr;
    }
}

CharacterCtrl* NetSvrCreateNetDisplayGhostJob::CreateGhost(const NetSvrSignPlacement& placement) {
    INetSvrPreviewChrGame* game = Game();
    if (game == nullptr || !game->HasCharacterManager() || m_info == nullptr) return nullptr;
    const zk_float32 position[3] = {placement.x, placement.y, placement.z};
    zk_float32 rotation[4];
    YawRotation(placement.yaw, rotation);
    CharacterCtrl* character = game->CreateDisplayGhost(position, rotation, m_creationByte, kDisplayScale);
    if (character == nullptr) return nullptr;
    // The base class has not stored this character yet, so a failure here must destroy it before
    // returning null, or it would be left behind.
    if (!game->ReadAppearance(character, m_info->equipment, App_PlayerCharacterInfo::kEquipmentBytes)) {
        game->DestroyCharacter(character);
        return nullptr;
    }
    game->SetDisplayFlag(character, m_info->appearance[kDisplayFlagByte]);
    game->SetPlayerData(character, *m_info);
    return character;
}

// Packs 8, 14 and 10 bits from the lowest bit up, filling all 32; the masks keep an oversized part
// from spilling into its neighbour. Low 5, middle 2, high 1 gives 5 + 512 + 4194304 = 4194821.
zk_int32 NetSvrCreateNpcDisplayGhostJob::ComposeCharacterId(zk_uint32 low, zk_uint32 middle, zk_uint32 high) {
    return zk_int32((low & 0xFFu) | ((middle & 0x3FFFu) << 8) | ((high & 0x3FFu) << 22));
}

CharacterCtrl* NetSvrCreateNpcDisplayGhostJob::CreateGhost(const NetSvrSignPlacement& placement) {
    INetSvrPreviewChrGame* game = Game();
    if (game == nullptr || !game->HasCharacterManager()) return nullptr;
    NetSvrNpcParamParts parts;
    if (!game->FindNpcParam(m_paramId, parts)) return nullptr;
    NetSvrNpcDisplayGhostRecord record;
    record.position[0] = placement.x;
    record.position[1] = placement.y;
    record.position[2] = placement.z;
    YawRotation(placement.yaw, record.rotation);
    record.modelId = parts.modelId;
    record.characterId = ComposeCharacterId(parts.idLow, parts.idMiddle, parts.idHigh);
    record.furtherValue = parts.furtherValue;
    record.scale = kDisplayScale;
    return game->CreateNpcDisplayGhost(record);
}

INetSvrJob* NewNetDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                  const NetSvrSignPlacement& placement, zk_uint8 creationByte,
                                  const App_PlayerCharacterInfo* info, NetSvrPreviewChrProduct* product) {
    return NetSvrNewJob<NetSvrCreateNetDisplayGhostJob>(allocator, game, placement, creationByte, info, product);
}

INetSvrJob* NewNpcDisplayGhostJob(ZKKR::ZKAllocator* allocator, INetSvrPreviewChrGame* game,
                                  const NetSvrSignPlacement& placement, zk_int32 paramId,
                                  NetSvrPreviewChrProduct* product) {
    return NetSvrNewJob<NetSvrCreateNpcDisplayGhostJob>(allocator, game, placement, paramId, product);
}
