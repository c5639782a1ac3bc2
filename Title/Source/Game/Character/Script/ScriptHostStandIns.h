// Recording stand-ins for what the script hosts ask of modules that come later: the event system's
// flags and the route check of the AI's action request (the character's AI and its search
// controller are in Character/Ai/ChrAiStandIns.h). Each answers from public fields that tests set
// and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Input/ChrInputStandIns.h"

namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}  // namespace Orvane
class ChrOrvaneCtrl;

// The event system's flags (delete when the event system lands): the ids tests switch on.
class EventFlagManager {
public:
    static bool GetFlag(zk_int32 flagId);
    static void SetFlag(zk_int32 flagId, bool on);
    // Every flag off.
    static void Reset();

private:
    static std::set<zk_int32>& Flags();
};

// The route check of the AI's action request toward its search target (delete when the AI's
// script commands land). With a search target the way toward it is tested and the result kept in
// the host's route-blocked byte; without one nothing is tested and the byte keeps its earlier
// value, so an earlier failure still blocks. The stand-in writes the byte from `clear` while
// `hasSearchTarget` holds and keeps the host of every check; Reset gives a target with a clear way.
class ChrOrvaneRouteCheck {
public:
    static void Run(ChrOrvaneCtrl& host);
    static ChrOrvaneRouteCheck& Get();
    static void Reset();

    bool hasSearchTarget = true;
    bool clear = true;
    std::vector<const ChrOrvaneCtrl*> hosts;
};
