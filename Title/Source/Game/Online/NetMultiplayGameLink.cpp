/*
 * Answers the multiplay utilities' questions by looking up the game world afresh on each call and
 * walking from it, or from a character passed in, to the manager or controller that holds the
 * answer. A null at any step ends the walk with a null, false or -1 answer, or with no action. The
 * link keeps no state of its own, so a replaced world or character is picked up on the next call.
 * The effect and kind methods accept the null that the two character lookups can return, so a
 * lookup's result can be passed on without a check.
 */
#include "Title/Source/Game/Online/NetMultiplayGameLink.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/RumbleManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetMultiplayGameLinkDetail {

// A pad vibration that plays once, not tied to a position.
constexpr zk_uint8 kRumbleFlags = 1;

}  // namespace NetMultiplayGameLinkDetail

NetMultiplayGameLink& NetMultiplayGameLink::Instance() {
    static NetMultiplayGameLink link;
    return link;
}

void NetMultiplayGameLink::StartRumble(zk_int32 rumbleId, zk_float32 strength) {
    GameWorld* world = GetGameWorld();
    RumbleManager* rumble = world != nullptr ? world->GetRumbleManager() : nullptr;
    if (rumble != nullptr) rumble->StartPadRumbleGlobal(rumbleId, strength, NetMultiplayGameLinkDetail::kRumbleFlags);
}

void NetMultiplayGameLink::ReportPhantom(zk_int32 type, zk_int32 flag, const zk_wchar* idText, const zk_wchar* name) {
    // The event results keep the departures of the session's visitors (once per id) for the HUD.
    GameWorld* world = GetGameWorld();
    EventManager* events = world != nullptr ? world->GetEventManager() : nullptr;
    EventResultManager* results = events != nullptr ? events->GetResultManager() : nullptr;
    // Null strings are replaced with empty ones before the call. The type and flag are cut to one
    // byte, so 255 is the highest value that arrives unchanged and 256 would arrive as 0.
    if (results != nullptr)
        results->AddPhantomReturnNotice(static_cast<zk_uint8>(type), idText != nullptr ? idText : u"", -1,
                                        name != nullptr ? name : u"", -1, static_cast<zk_uint8>(flag));
}

CharacterCtrl* NetMultiplayGameLink::GetLocalCharacter() {
    GameWorld* world = GetGameWorld();
    CharacterManager* characters = world != nullptr ? world->GetCharacterManager() : nullptr;
    return characters != nullptr ? CharacterCtrl::CastFrom(characters->FindLocalPlayer()) : nullptr;
}

CharacterCtrl* NetMultiplayGameLink::GetCharacterOfNetworkId(zk_int32 networkId) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const NetPlayerEntry* entry = players != nullptr ? players->FindActiveEntryById(networkId) : nullptr;
    // An active entry decides the answer even when its character is null; the fallback to the
    // local player below runs only when no entry has the id.
    if (entry != nullptr) return entry->character;
    // The world owner's id names the local player while no remote entry holds it.
    return networkId == NetPlayerManager::kHostNetworkId ? GetLocalCharacter() : nullptr;
}

void NetMultiplayGameLink::SendCharacterEvent(CharacterCtrl* from, CharacterCtrl* to, zk_int32 eventId) {
    (void)from, (void)to;
    ZKKR::TraceWithCategory("Online", "character event %d", eventId);
}

bool NetMultiplayGameLink::HasEffect(CharacterCtrl* character, zk_int32 effectId) {
    const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    // False covers three cases that the caller can't tell apart: no character, no effect
    // controller, or an effect that is not present.
    return effects != nullptr && effects->HasSpEffect(effectId);
}

void NetMultiplayGameLink::ApplyEffect(CharacterCtrl* character, zk_int32 effectId) {
    ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    // The request is dropped without a report, since the method returns nothing; a caller that
    // must know can ask HasEffect afterwards.
    if (effects == nullptr) return;
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(0);
    request.overlapMode = 2;
    effects->AddSpEffect(request);
}

zk_int32 NetMultiplayGameLink::GetCharacterKind(CharacterCtrl* character) {
    // The -1 stands for a missing character and keeps it distinct from type 0.
    return character != nullptr ? character->GetChrType() : -1;
}
