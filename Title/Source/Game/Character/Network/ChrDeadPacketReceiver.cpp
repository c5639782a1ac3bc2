#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/ChrKillCreditStandIns.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace ChrDeadPacketReceiverDetail {

constexpr zk_uint8 kTypes[] = {ChrDeadPacketReceiver::kTypeSpecial, ChrDeadPacketReceiver::kTypeNormal};

// The record's death kind of a death-type selector. Only kinds 1 and 2 count as dead, so selectors
// 0 and 3 take kind 1: a record left alive would be killed, dropped and credited again by every
// repeat of the notice.
zk_uint8 DeathKindOfSelector(zk_uint8 selector) {
    return selector == 2 ? 2 : 1;
}

// The reward of the generated character's row: the character row its generator's character
// table row names (0 without either or without the character manager).
zk_int32 KillReward(const EnemyGeneratorChrRecord& record) {
    const void* chrRow = record.GetCharacterRow();
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (chrRow == nullptr || characters == nullptr) return 0;
    const void* row = characters->GetChrParam(ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId));
    return row != nullptr ? ReadRow(row, ChrParamRow::kKillReward) : 0;
}

}  // namespace ChrDeadPacketReceiverDetail

ChrDeadPacketReceiver::ChrDeadPacketReceiver()
    : ChrPacketReceiver(ChrDeadPacketReceiverDetail::kTypes, sizeof(ChrDeadPacketReceiverDetail::kTypes)) {}

void ChrDeadPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace ChrDeadPacketReceiverDetail;
    if (!Handles(type) || body == nullptr || size != kSize) return;
    const zk_int32 deadId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body));
    CharacterCtrl* dead = ChrPacketWire::FromNetCharacterId(deadId);
    if (dead != nullptr) {
        if (!ChrPacketWire::IsSentByOwner(dead, sender)) return;
        CharacterOperator* op = dead->GetOperator();
        ChrManipulator* network = op != nullptr ? op->GetNetworkManipulator() : nullptr;
        ChrNetActionRecord record;
        if (network != nullptr && ChrNetActionRecord::FromBytes(body, size, &record))
            network->ReceiveNetworkState(record);
        return;
    }
    // Only a normal death reaches an absent character's generator, and only from the machine that
    // owns that enemy.
    if (type != kTypeNormal) return;
    EnemyGeneratorCtrl* generator = ChrPacketWire::FromNetGeneratorId(deadId);
    EnemyGeneratorChrRecord* generatorRecord = generator != nullptr ? generator->GetRecord() : nullptr;
    if (generatorRecord == nullptr) return;
    if (NetGetSessionManager() == nullptr || IsEnemyOwnedHere(ChrPacketWire::EnemyIdOf(deadId))) return;
    ChrAbsentGeneratorDeathNotice notice;
    notice.record = generatorRecord;
    notice.killer = ChrPacketWire::FromNetCharacterId(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body + 4)));
    notice.deadTypeParamId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body + 16));
    notice.lastByte = body[23];
    ApplyDeathToAbsentGenerator(notice);
}

void ApplyDeathToAbsentGenerator(const ChrAbsentGeneratorDeathNotice& notice) {
    EnemyGeneratorChrRecord* record = notice.record;
    if (record == nullptr || record->GetDeathKind() != 0) return;
    const zk_uint8 selector = static_cast<zk_uint8>((notice.lastByte >> 3) & 3);
    record->MarkDead(IsDeadTypeRowNonNegative(FindDeadTypeParam(notice.deadTypeParamId)),
                     ChrDeadPacketReceiverDetail::DeathKindOfSelector(selector), false);
    ChrKillCredit::SpawnGeneratorItemPack(*record, false);
    PlayerCtrl* player = PlayerCtrl::CastFrom(LocalPlayerCharacter());
    if (player != nullptr && player->MayCreditKill() && KillerLeavesCredit(*record, notice.killer))
        player->CreditGeneratorKill(ChrDeadPacketReceiverDetail::KillReward(*record));
    if (notice.killer != nullptr) ChrKillCredit::NotifyKill(notice.killer);
}

bool KillerLeavesCredit(const EnemyGeneratorChrRecord& record, const CharacterCtrl* killer) {
    if (killer == nullptr) return true;
    const EnemyGeneratorCtrl* generator = record.GetGenerator();
    const zk_uint8 generatorMode = generator != nullptr ? generator->GetModeFlags() : 0;
    if (generatorMode >= 1 && generatorMode <= 17) return true;
    const ChrAttributeRecord* state = killer->GetAttributeRecord();
    const zk_uint8 mode = killer->GetMode();
    return (state == nullptr || state->lockOnTorchOnUnlit == 0) && mode != 12 && mode != 15;
}

void PackDeadPacket(const ChrDeathNotice& notice, zk_uint8 (&out)[ChrDeadPacketReceiver::kSize]) {
    const CharacterCtrl* character = notice.character;
    const CharacterCtrl* killer = CharacterCtrl::CastFrom(notice.killer.GetEntity());
    Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    if (character != nullptr) character->GetForward(&forward);
    const ChrPacketWire::NetPackedPlacement placement =
        ChrPacketWire::PackPlacement(notice.position, NetYawFromDirection(forward));
    ZKUT::StoreLittleEndian32(out + 0, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(character)));
    ZKUT::StoreLittleEndian32(out + 4, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(killer)));
    ChrPacketWire::WritePlacement(placement, out + 8);
    ZKUT::StoreLittleEndian32(out + 16, static_cast<zk_uint32>(notice.rowId));
    ZKUT::StoreLittleEndian16(out + 20, static_cast<zk_uint16>(notice.motion));
    out[22] = notice.kind;
    out[23] = static_cast<zk_uint8>((notice.source & 7) | ((notice.deathKind & 3) << 3) |
                                    ((notice.suppressionFlags & 7) << 5));
}

bool SendDeadPacket(const ChrDeathNotice& notice) {
    if (notice.character == nullptr || NetGetSessionManager() == nullptr) return false;
    zk_uint8 body[ChrDeadPacketReceiver::kSize] = {};
    PackDeadPacket(notice, body);
    const bool special = ChrType::GetTraits(ChrType::FromCharacter(notice.character)).column3 != 0;
    return ChrPacketWire::SendToAll(special ? ChrDeadPacketReceiver::kTypeSpecial : ChrDeadPacketReceiver::kTypeNormal,
                                    body, sizeof(body));
}
