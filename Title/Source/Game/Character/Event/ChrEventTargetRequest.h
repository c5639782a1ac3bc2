// The requests event scripts post to the local player: five script commands become an event target
// request, which ApplyEventTargetRequest writes into the character's request record (its target
// record's request flags and event pairs). Both hold no state; O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Event/ChrEventTargetRequestScript.h"

class CharacterCtrl;
namespace Orvane {
class OrvaneEvent;
}

struct EventTargetRequest {
    // The script commands.
    static constexpr zk_int32 kCommandTargetEntity = 132301;
    static constexpr zk_int32 kCommandTargetEntityAlt = 132302;
    static constexpr zk_int32 kCommandRequestType1 = 132303;
    static constexpr zk_int32 kCommandTargetMapObject = 132305;
    static constexpr zk_int32 kCommandRequestType2 = 132306;
    // A request value that asks for type 3 in place of the event target.
    static constexpr zk_int32 kValueType3 = -9999;
    // The extra value of 132302's target.
    static constexpr zk_int32 kAltTargetExtra = 38;

    // (target id, extra value), (-1, request value), the request type 0..3 and the character
    // that receives it (null: no request).
    zk_int32 target[2] = {0, -1};
    zk_int32 value[2] = {-1, 0};
    zk_int32 type = 0;
    CharacterCtrl* character = nullptr;
};

// The request of the script command (its id and arguments) run by the script: the five commands go
// to the game manager's local player; any other command gives a request without character.
void BuildEventTargetRequest(EventTargetRequest* out, const EventTargetRequestScript* script,
                             const Orvane::OrvaneEvent& command);
// Type 0 stores the event target (request flag bit 22); types 1, 2 and 3 set bits 24, 25 and 23.
// False for a request without character, a character without request record, or another type.
bool ApplyEventTargetRequest(const EventTargetRequest& request);
