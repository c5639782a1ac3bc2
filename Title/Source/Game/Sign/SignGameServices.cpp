// The game's answers to what the sign manager asks (SignWorldServices.h).
#include "Title/Source/Game/Sign/SignWorldServices.h"

#include <cstring>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Event/ChrPromptListStandIn.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace SignWorldServicesDetail {

// The effects' placement arguments: the default category, no wind, shown in every view.
constexpr zk_uint32 kEffectCategory = 0;
constexpr zk_uint8 kEffectWindMode = 255;

// Null without a game world or a local character, so the callers below test it before use.
CharacterCtrl* LocalPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

EventKeyGuideManager* KeyGuides() {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetKeyGuideManager() : nullptr;
}

// The bytes of row 0 of the network parameter block at the offset; null when the row is missing or
// too short.
const zk_uint8* ParamBytes(zk_int32 offset, zk_size_t size) {
    const NetParamContainer* params = NetGetParamContainer();
    // A negative offset has to be turned away before the cast below, which would make a huge
    // unsigned value of it.
    if (params == nullptr || offset < 0) return nullptr;
    const NetParamRow row = params->GetCurrentParam();
    const zk_size_t at = static_cast<zk_size_t>(offset);
    // Holds checks the whole range: offset 224 with size 4 needs bytes 224 to 227. The pointer
    // leads into the row's own data, so the readers below use it at once and do not keep it.
    return row.Holds(at, size) ? row.data + at : nullptr;
}

// Put together byte by byte, so the address needs no alignment and the host's byte order does not
// matter. Bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
zk_uint32 ReadWord(const zk_uint8* at) {
    return zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
}

}  // namespace SignWorldServicesDetail

bool SignWorldServices::GetPlayerPosition(Vector4* out) const {
    const CharacterCtrl* player = SignWorldServicesDetail::LocalPlayer();
    if (player == nullptr) return false;
    // The output may be null when the caller just wants to know whether there is a player. Row 3
    // of the world matrix is the translation.
    if (out != nullptr) *out = player->GetWorldMatrix().row[3];
    return true;
}

bool SignWorldServices::CanPlayerInteract() const {
    CharacterCtrl* player = SignWorldServicesDetail::LocalPlayer();
    return player != nullptr && GetEventKeyGuideActors().CanDoEventAction(player);
}

bool SignWorldServices::GetObserverBlock(SignBlockKey* out) const {
    const MapManager* maps = SignWorldServicesDetail::Maps();
    const MapEntity* part = maps != nullptr ? maps->GetObserverEntity() : nullptr;
    // Without an observer entity the output is left untouched, so callers must test the result
    // before they read the key.
    if (part == nullptr) return false;
    zk_int32 mapId = -1;
    part->GetMapId(&mapId);
    out->area = maps->FindAreaIndex(mapId);
    // The byte is taken as signed, so 0xFF turns into -1 and not 255.
    out->group = static_cast<zk_int8>(part->zoneByte);
    return true;
}

// Goes from area slot to map id, the reverse of FindAreaIndex. A slot of -1, as a failed lookup
// gives, is stopped before GetAreaCtrl and answered with -1.
zk_int32 SignWorldServices::GetMapIdOfArea(zk_int32 area) const {
    const MapManager* maps = SignWorldServicesDetail::Maps();
    const MapAreaCtrl* ctrl = maps != nullptr && area >= 0 ? maps->GetAreaCtrl(area) : nullptr;
    return ctrl != nullptr ? ctrl->mapId : -1;
}

bool SignWorldServices::HasEffectSystem() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetSfxSystem() != nullptr;
}

bool SignWorldServices::CreateEffect(FX4CG::FXCGSfxCtrl* out, zk_int32 effectId, const Matrix44& at) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    // Without an effect system nothing is created and the caller's effect handle is not touched.
    if (effects == nullptr) return false;
    return effects->CreateSfxAtMatrix(out, effectId, at, SignWorldServicesDetail::kEffectCategory,
                                      SignWorldServicesDetail::kEffectWindMode, false);
}

bool SignWorldServices::HasKeyGuideManager() const { return SignWorldServicesDetail::KeyGuides() != nullptr; }

// The returned id is what RemoveKeyGuidePrompt takes, so the caller has to keep it. A 0 comes back
// when there is no key guide manager.
zk_uint32 SignWorldServices::AddKeyGuidePrompt(zk_int32 kind, GameEntity* entity, zk_int32 textId) {
    EventKeyGuideManager* guides = SignWorldServicesDetail::KeyGuides();
    if (guides == nullptr) return 0;
    EventKeyGuideManager::PromptRequest request;
    request.kind = kind;
    request.entity = entity;
    request.textId = textId;
    return guides->AddPrompt(request);
}

// Does nothing once the manager is gone, so an owner may call it late in shutdown.
void SignWorldServices::RemoveKeyGuidePrompt(zk_uint32 actionId) {
    if (EventKeyGuideManager* guides = SignWorldServicesDetail::KeyGuides()) guides->RemovePrompt(actionId);
}

bool SignWorldServices::AddPrompt(zk_int32 textId, GameEntity* entity) {
    // Adding needs a local player, while RemovePrompt below does not ask for one. A prompt can
    // thus still be taken back after the character is gone.
    if (SignWorldServicesDetail::LocalPlayer() == nullptr) return false;
    return GetLocalPlayerPromptList().Add(textId, entity);
}

void SignWorldServices::RemovePrompt(zk_int32 textId, GameEntity* entity) {
    // The prompt is named by its text and entity together, so pass the same pair that was given to
    // AddPrompt.
    GetLocalPlayerPromptList().Remove(textId, entity);
}

// A missing field reads as 0.0, which the caller cannot tell from a stored zero.
zk_float32 SignWorldServices::ParamFloat(zk_int32 offset) const {
    const zk_uint8* at = SignWorldServicesDetail::ParamBytes(offset, 4);
    if (at == nullptr) return 0.0f;
    const zk_uint32 word = SignWorldServicesDetail::ReadWord(at);
    zk_float32 value;
    // Copies the bits without converting the number: the word 0x3F800000 becomes 1.0. Reading the
    // word through a float pointer would break the aliasing rules.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

zk_uint8 SignWorldServices::ParamByte(zk_int32 offset) const {
    const zk_uint8* at = SignWorldServicesDetail::ParamBytes(offset, 1);
    return at != nullptr ? *at : 0;
}

zk_int32 SignWorldServices::ParamWord(zk_int32 offset) const {
    const zk_uint8* at = SignWorldServicesDetail::ParamBytes(offset, 4);
    // The word is reinterpreted as signed, so four bytes of 0xFF read as -1. The 0 for a missing
    // field is also what SignServerLifetime then returns.
    return at != nullptr ? static_cast<zk_int32>(SignWorldServicesDetail::ReadWord(at)) : 0;
}

// One shared object, built on the first call; the callers do not own it.
SignWorldServices& SignWorldServices::Game() {
    static SignWorldServices services;
    return services;
}
