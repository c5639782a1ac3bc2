/*
 * Connects the session's player table to the running game by two routes installed together: one
 * object that answers the table's virtual calls, and free-function hooks that turn characters into
 * network ids, handle words and network objects and back. Nothing is cached here: each answer
 * looks up the world or a session manager again, so the link can stay installed while those come
 * and go. A remote character is created here with a reference held for the table, and that
 * reference is given back on release.
 */
#include "Title/Source/Game/Online/NetPlayerTableGameLink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Online/NetGameSummonFlowOwner.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetCharacterRefs.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetPlayerTableGameLinkDetail {

CharacterManager* Characters() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}

constexpr zk_int8 kNetworkPlayerChrType = 2;

class GameLink final : public INetPlayerTableGame {
public:
    CharacterCtrl* GetLocalPlayer() override { return LocalPlayerCharacter(); }

    bool IsFriendlyPair(zk_int32 type, zk_int32 other) override { return NetMultiplayTypeTable::IsFriendlyPair(type, other); }

    // The local character's name from the player's game data (empty without it).
    void GetLocalName(zk_wchar (&name)[NetPlayerRecord::kNameUnits]) override {
        const std::u16string own = NetGameSummonFlowOwner::LocalName();
        // One unit is kept back for the terminator, so a name of kNameUnits units or more is cut
        // to kNameUnits - 1.
        const zk_size_t length = std::min<zk_size_t>(own.size(), NetPlayerRecord::kNameUnits - 1);
        std::copy(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(length), name);
        name[length] = 0;
    }

    zk_int32 CountNetworkPlayers() override {
        const CharacterManager* characters = Characters();
        return characters != nullptr ? characters->GetPlayerCount() : 0;
    }

    // Returns null when there is no character manager or the creation fails. Otherwise the caller
    // holds one reference to the result and must end it with ReleaseRemoteCharacter.
    CharacterCtrl* CreateRemoteCharacter(const NetRemotePlayerRequest& request, const NetPlayerRecord& record) override {
        CharacterManager* characters = Characters();
        if (characters == nullptr) return nullptr;
        NetworkPlayerCreateRequest create;
        create.position = {request.position[0], request.position[1], request.position[2], 1.0f};
        create.orientation = {request.rotation[0], request.rotation[1], request.rotation[2], request.rotation[3]};
        // Another player's character: the player body the manager keeps resident, as the character
        // type of the other players that are not ghosts.
        create.characterId = characters->GetResidentCharacterId();
        create.chrType = kNetworkPlayerChrType;
        create.classValue = request.kind;
        create.phantomType = request.type;
        create.displayFlag = request.appearanceOption ? 1 : 0;
        CharacterCtrl* character = characters->CreateNetworkPlayerCharacter(create);
        if (character == nullptr) return nullptr;
        // The hit points are clamped into the character's range by the setter.
        character->GetHpCtrl()->SetHp(record.hitPoints);
        // This is the table's own reference, separate from the manager's hold on the character;
        // ReleaseRemoteCharacter gives it back.
        character->AddReference();
        return character;
    }

    void ReleaseRemoteCharacter(CharacterCtrl* character) override {
        if (character == nullptr) return;
        // The manager deletes the character first, while the table's reference still keeps the
        // object alive. If the world is already gone, only the reference is given back.
        if (CharacterManager* characters = Characters()) characters->DeleteCharacter(character);
        GameObject::ReleaseReference(character);
    }

    // Only the rotation, the position and the hit points are written; the rest of the record keeps
    // what the caller put there.
    void FillRecordFromCharacter(CharacterCtrl* character, NetPlayerRecord& record) override {
        if (character == nullptr) return;
        const Matrix44& world = character->GetWorldMatrix();
        const zk_float32 position[4] = {world.row[3].x, world.row[3].y, world.row[3].z, 1.0f};
        // Yaw about the vertical axis from the forward row.
        const zk_float32 yaw = std::atan2(world.row[2].x, world.row[2].z);
        // A turn by yaw about Y as a quaternion in x, y, z, w order; pitch and roll are dropped. A
        // character whose forward row points along +X has a yaw of 90 degrees, which gives about
        // (0, 0.707, 0, 0.707).
        const zk_float32 rotation[4] = {0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
        // The rotation goes to the start of transform and the position to offset 48; what lies
        // between them is left as it was.
        std::memcpy(record.transform, rotation, sizeof rotation);
        std::memcpy(record.transform + 48, position, sizeof position);
        record.hitPoints = character->GetHpCtrl()->GetHp();
    }

    // A leaving member's character fades out (hidden at the end) unless it fades out already.
    void FadeOut(CharacterCtrl* character, zk_float32 seconds) override {
        CharacterModelCtrl* model = character != nullptr ? character->GetModelCtrl() : nullptr;
        // Only a running fade-out is left alone, so repeated calls do not start it over. A fade-in
        // still under way is replaced by the fade-out.
        if (model == nullptr || (model->IsFading() && model->GetFadeOut() != 0)) return;
        model->StartFade(seconds, 1, 1);
    }

    bool IsFadeDone(CharacterCtrl* character) override {
        const CharacterModelCtrl* model = character != nullptr ? character->GetModelCtrl() : nullptr;
        // A missing character or model counts as done, so a caller that waits for the fade before
        // releasing is not held up by something that can no longer fade.
        return model == nullptr || !model->IsFading();
    }

    bool IsMotionReady(CharacterCtrl* character) override {
        // Judged by the presence of the object that NetworkObject hands out, not by any state of
        // an animation.
        return character != nullptr && character->GetManipulatorOwner() != nullptr;
    }

    bool IsAlive(CharacterCtrl* character) override {
        return character != nullptr && character->GetHpCtrl()->GetHp() > 0;
    }

    zk_int32 GetActiveType() override {
        NetSummonManager* summons = NetGetSummonManager();
        return summons != nullptr ? summons->GetActiveType() : 0;
    }

    bool IsPlayerClass(const CharacterCtrl* character) override {
        return character != nullptr && ChrType::IsPlayerClass(character->GetChrType());
    }

    zk_float32 GetTypeDuration(zk_int32 type) override { return NetMultiplayUtil::GetTypeDuration(type, false); }
};

// The player table is given this object's address, so it has static storage and does not depend on
// the life of any world.
GameLink g_link;

bool PlayerNetworkId(const CharacterCtrl* character, zk_int32* id) {
    const NetPlayerManager* players = NetGetPlayerManager();
    // Membership is asked first, so an id is looked up only for a character the player manager
    // knows. On false, id is not written.
    if (players == nullptr || !players->IsPlayerCharacter(character)) return false;
    *id = players->GetIdOfCharacter(character);
    return true;
}

// A generated character is named by its generator's packed origin (the generator's id in bits
// 8-21, the id the enemy synchronisation knows it by); any other by its handle word.
zk_uint32 EntityWordOf(const CharacterCtrl* character) {
    return character->generatorOrigin != -1 ? static_cast<zk_uint32>(character->generatorOrigin)
                                            : character->GetHandleWord();
}

bool EntityHandleWord(const CharacterCtrl* character, zk_uint32* word) {
    if (character == nullptr) return false;
    *word = EntityWordOf(character);
    return true;
}

// Walks the active characters and returns the first whose word carries the id in bits 8-21, or
// null. A word of 0x00012A05 shifted right by 8 gives 0x12A, so it answers to id 298. The field
// has 14 bits, so a negative id or one above 16383 matches nothing. Characters without a generator
// are compared by the same bits of their handle word.
CharacterCtrl* CharacterByEntityId(zk_int32 entityId) {
    const CharacterManager* characters = Characters();
    if (characters == nullptr) return nullptr;
    for (CharacterCtrlBase* base : characters->GetActiveList()) {
        CharacterCtrl* character = base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr;
        if (character != nullptr && static_cast<zk_int32>((EntityWordOf(character) >> 8) & 0x3FFFu) == entityId)
            return character;
    }
    return nullptr;
}

ChrNetworkDataCtrl* NetworkObject(CharacterCtrl* character) {
    return character != nullptr ? character->GetManipulatorOwner() : nullptr;
}

// The way back from NetworkObject: from a character's network object to the entity that owns it,
// with null passed through.
GameEntity* EntityOfNetworkObject(ChrNetworkDataCtrl* object) {
    return object != nullptr ? object->GetOwner() : nullptr;
}

}  // namespace NetPlayerTableGameLinkDetail

void NetInstallPlayerTableGame() {
    using namespace NetPlayerTableGameLinkDetail;
    NetSetPlayerTableGame(&g_link);
    NetCharacterRefHooks hooks;
    hooks.playerNetworkId = &PlayerNetworkId;
    hooks.entityHandleWord = &EntityHandleWord;
    hooks.characterByEntityId = &CharacterByEntityId;
    hooks.networkObject = &NetworkObject;
    hooks.entityOfNetworkObject = &EntityOfNetworkObject;
    NetSetCharacterRefHooks(hooks);
}
