#include "Title/Source/Game/Event/Scene/EventWarpRequest.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Equip/PlayerAppearanceMark.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventWarpRequestDetail {

// The one warp that enters a map specially: event point 300020 of "m10_04_00_00".
constexpr zk_int32 kSpecialEntryMapId = MapWorldHooks::MakeMapId(10, 4, 0, 0);
constexpr zk_int32 kSpecialEntryPointId = 300020;
// The map entry that always returns to its event point, and the two bonfires without which a
// return goes to the default map.
constexpr zk_int32 kReturnPointMapId = MapWorldHooks::MakeMapId(20, 21, 0, 0);
constexpr zk_int32 kReturnPointId = 1700000;
constexpr zk_int32 kReturnBonfireA = 4650;
constexpr zk_int32 kReturnBonfireB = 2650;
constexpr zk_int32 kReturnReason = 5;
constexpr zk_uint8 kLoadMode = 3;
// A script warp: reason 3; its mode 1 loads with load mode 6 and a new appearance.
constexpr zk_int32 kScriptReason = 3;
constexpr zk_uint8 kAppearanceLoadMode = 6;
// The local player's input-hold bit (word 0 of its flag word record).
constexpr zk_uint32 kInputHoldBit = 0x1;

enum State : zk_int32 { kIdle = 0, kRequested = 1, kDemoStarting = 2, kDemoPlaying = 3, kWarped = 4 };

DemoManager* Demos(const GameWorld* game) { return game != nullptr ? game->GetDemoManager() : nullptr; }

EventWarpRecord Make(zk_int32 kind, zk_int32 mapId, zk_int32 reason) {
    EventWarpRecord record = EventWarpRecord::MakeDefault();
    record.request.placementKind = kind;
    record.request.transitionType = reason;
    record.request.mapId = mapId;
    record.request.areaByte = kLoadMode;
    return record;
}

}  // namespace EventWarpRequestDetail

EventWarpRecord EventWarpRecord::MakeDefault() {
    EventWarpRecord record;
    record.request.placementKind = -1;
    record.request.transitionType = -1;
    record.request.mapId = -1;
    record.request.cameraMode = -1;
    record.request.cutSceneId = 0;
    record.request.areaByte = 0;
    return record;
}

EventWarpRecord EventWarpRecord::MakeMapDefault(zk_int32 mapId, zk_int32 reason) {
    return EventWarpRequestDetail::Make(2, mapId, reason);
}

EventWarpRecord EventWarpRecord::MakePointWarp(zk_int32 mapId, zk_int32 pointId, zk_int32 reason) {
    using namespace EventWarpRequestDetail;
    EventWarpRecord record = Make(4, mapId, reason);
    record.request.SetPointId(pointId);
    if (mapId == kSpecialEntryMapId && pointId == kSpecialEntryPointId) record.specialEntryMark = 1;
    return record;
}

EventWarpRecord EventWarpRecord::MakeBonfireWarp(const EventBonfireManager& bonfires, zk_int32 bonfireId,
                                                 zk_int32 reason) {
    EventWarpRecord record = EventWarpRequestDetail::Make(3, bonfires.GetBonfireMap(bonfireId), reason);
    record.request.SetPointId(bonfireId);
    return record;
}

// The special entry (m20_21_00_00, mode 1, 1700000) always returns to its point. Any other entry
// returns to the default map unless bonfire 4650 or 2650 is lit; then mode 0 returns to the
// bonfire of the value, mode 1 to the event point of the value and mode 2 to the map's default
// place. Without a bonfire manager the empty record.
EventWarpRecord EventWarpRecord::MakeReturnWarp(const EventBonfireManager* bonfires, zk_int32 mapId, zk_int32 mode,
                                                zk_int32 value) {
    using namespace EventWarpRequestDetail;
    if (bonfires == nullptr) return MakeDefault();
    if (mapId == kReturnPointMapId && mode == 1 && value == kReturnPointId)
        return MakePointWarp(mapId, value, kReturnReason);
    if (!bonfires->IsLit(kReturnBonfireA) && !bonfires->IsLit(kReturnBonfireB))
        return MakeMapDefault(kDefaultEntryMapId, kReturnReason);
    switch (mode) {
        case 0:
            return MakeBonfireWarp(*bonfires, value, kReturnReason);
        case 1:
            return MakePointWarp(mapId, value, kReturnReason);
        case 2:
            return MakeMapDefault(mapId, kReturnReason);
        default:
            return MakeDefault();
    }
}

// Only modes 0 and 1 are defined; a mode above 1 (or below 0) loads as mode 0 does, with load
// mode 3 and no appearance mark, rather than with whatever load mode the number would name.
EventWarpRecord EventWarpRecord::MakeScriptWarp(const Orvane::OrvaneValue* arguments, zk_int32 count) {
    using namespace EventWarpRequestDetail;
    auto argument = [&](zk_int32 n) { return arguments != nullptr && n <= count ? arguments[n - 1].ToInt() : 0; };
    EventWarpRecord record =
        MakePointWarp(MapWorldHooks::DecimalToMapId(argument(3)), argument(4), kScriptReason);
    record.request.cutSceneId = argument(2);
    record.cutSceneId = argument(1);
    if (count >= 5 && argument(5) == 1) {
        record.request.areaByte = kAppearanceLoadMode;
        record.appearanceMark = 1;
    }
    return record;
}

void EventWarpRequest::SetWarp(const EventWarpRecord& record) {
    using namespace EventWarpRequestDetail;
    m_record = record.IsValid() ? record : EventWarpRecord::MakeMapDefault(kDefaultEntryMapId, -1);
    GameWorld* game = GetGameWorld();
    if (Demos(game) == nullptr || m_state == kRequested) return;
    if (CharacterCtrl* player = game->GetLocalPlayerCharacter()) player->flagWordRecord.words[0] &= ~kInputHoldBit;
    m_state = kRequested;
}

// States 1-3 move only while the game is in play; the warped state waits for the play it left to
// end (the loading states step the event manager too) and then goes back to idle.
void EventWarpRequest::Update(zk_float32 frameTime) {
    using namespace EventWarpRequestDetail;
    (void)frameTime;
    GameWorld* game = GetGameWorld();
    const bool inPlay = game != nullptr && game->IsInGame();
    if (m_state == kWarped) {
        if (!inPlay) {
            m_record = EventWarpRecord::MakeDefault();
            m_state = kIdle;
        }
        return;
    }
    if (!inPlay) return;
    DemoManager* demos = Demos(game);
    bool warpNow = false;
    switch (m_state) {
        case kRequested:
            if (game->GetDemoWorldFlag() != 0) return;
            if (m_record.cutSceneId > 0) {
                if (demos == nullptr) return;
                demos->RequestDemo(m_record.cutSceneId, false, true);
                m_state = kDemoStarting;
                return;
            }
            warpNow = true;
            break;
        case kDemoStarting:
            if (demos != nullptr && demos->IsPlaying()) m_state = kDemoPlaying;
            return;
        case kDemoPlaying:
            warpNow = demos == nullptr || !demos->IsPlaying();
            break;
        default:
            return;
    }
    if (!warpNow) return;
    if (!m_record.IsValid()) {
        m_record = EventWarpRecord::MakeDefault();
        m_state = kIdle;
        return;
    }
    if (demos != nullptr && game->RequestReload(m_record.request, false)) Warp();
}

void EventWarpRequest::Warp() {
    if (m_record.appearanceMark != 0) MarkPlayerAppearance();
    if (m_record.specialEntryMark != 0) {
        GameWorld* game = GetGameWorld();
        if (EventManager* events = game != nullptr ? game->GetEventManager() : nullptr) events->SetPendingSpecialEntry();
    }
    m_state = EventWarpRequestDetail::kWarped;
}
