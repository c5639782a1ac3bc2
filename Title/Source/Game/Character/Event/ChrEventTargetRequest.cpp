/*
 * Turns a script command into a request for the local player, then writes that request into the
 * character's target record. BuildEventTargetRequest fills a plain request and
 * ApplyEventTargetRequest carries it out, so nothing on the character changes until the second
 * call. A null character marks a request that must not be applied.
 */
#include "Title/Source/Game/Character/Event/ChrEventTargetRequest.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrEventTargetRequest {
// Argument n as an int: an int as it is, a float truncated (a value a script cannot hold as an
// int gives 0), any other kind 0.
zk_int32 ArgumentAsInt(const Orvane::OrvaneEvent& command, zk_int32 n) {
    if (n >= command.GetCellCount()) return 0;
    const Orvane::OrvaneValue argument = command.GetCell(n);
    if (argument.IsInt()) return argument.GetInt();
    if (!argument.IsFloat()) return 0;
    const zk_float32 f = argument.GetFloat();
    // Converting NaN, infinity or an out-of-range float to an int is undefined in C++, so these
    // give 0 before the cast. Inside the bounds the cast drops the fraction: 3.9 gives 3 and -3.9
    // gives -3.
    if (!std::isfinite(f) || f <= -2147483648.0f || f >= 2147483648.0f) return 0;
    return static_cast<zk_int32>(f);
}

void SetValue(EventTargetRequest* out, zk_int32 value) {
    out->value[0] = -1;
    out->value[1] = value;
    // The value picks the type: 5 gives type 0 with the pair (-1, 5), while -9999 gives type 3,
    // for which ApplyEventTargetRequest ignores both pairs.
    out->type = value == EventTargetRequest::kValueType3 ? 3 : 0;
}

zk_int32 MapObjectHandle(const EventTargetRequestScript* script, zk_int32 id) {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    // Without a map or a script no lookup is made and the handle word is 0.
    if (map == nullptr || script == nullptr) return 0;
    return static_cast<zk_int32>(GameEntityHandle::FromEntity(map->FindMapObject(script->GetMapId(), id)).GetWord());
}
}  // namespace ChrEventTargetRequest

void BuildEventTargetRequest(EventTargetRequest* out, const EventTargetRequestScript* script,
                             const Orvane::OrvaneEvent& event) {
    using namespace ChrEventTargetRequest;
    if (out == nullptr) return;
    *out = EventTargetRequest();
    const zk_int32 command = event.GetId();
    switch (command) {
        case EventTargetRequest::kCommandTargetEntity:
        case EventTargetRequest::kCommandTargetEntityAlt:
            out->target[0] = script != nullptr ? script->GetTargetHandle() : 0;
            out->target[1] = command == EventTargetRequest::kCommandTargetEntity ? -1 : EventTargetRequest::kAltTargetExtra;
            // Here the request value is argument 1, as the target comes from the script; the map
            // object command uses 1 and 2 for its target and so takes the value from 3.
            SetValue(out, ArgumentAsInt(event, 1));
            break;
        case EventTargetRequest::kCommandTargetMapObject:
            out->target[0] = MapObjectHandle(script, ArgumentAsInt(event, 1));
            out->target[1] = ArgumentAsInt(event, 2);
            SetValue(out, ArgumentAsInt(event, 3));
            break;
        case EventTargetRequest::kCommandRequestType1:
            out->type = 1;
            break;
        case EventTargetRequest::kCommandRequestType2:
            out->type = 2;
            break;
        default:
            // Returning here skips the character assignment below, which is what makes
            // ApplyEventTargetRequest refuse an unknown command.
            return;
    }
    out->character = LocalPlayerCharacter();
}

bool ApplyEventTargetRequest(const EventTargetRequest& request) {
    ChrTargetRecord* record = request.character != nullptr ? request.character->GetTargetRecord() : nullptr;
    if (record == nullptr) return false;
    switch (request.type) {
        case 0:
            record->SetEventTarget(request.target, request.value);
            return true;
        case 1:
            // The flag is added with OR, so requests already waiting in the record are kept.
            record->requestFlags |= ChrTargetRecord::kRequestEvent;
            return true;
        case 2:
            record->requestFlags |= ChrTargetRecord::kRequestEventPhase5;
            return true;
        case 3:
            record->requestFlags |= ChrTargetRecord::kRequestEventPhase3;
            return true;
        default:
            return false;
    }
}
