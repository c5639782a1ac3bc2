// Stand-in for: front end — the sign window's placing of an own summon sign: a kind given as "Debug.Online.SummonSign=<kind>" (a system property, or a --ZKsysprop_add_entry line of the command line) or by the run's --summon-sign KIND is placed once the player is logged in and in the world
// Until the sign window lands, this is how a run offers the player to others. The kind is a
// whole number 0-19 (a summon-sign kind); anything else is refused with one line and no sign is
// placed.
//
// Contract: main thread only; O(1) a frame.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetSvrManager;

class FeDebugSummonSign {
public:
    static constexpr const char16_t* kKey = u"Debug.Online.SummonSign";
    static constexpr zk_int32 kKindCount = 20;
    // The run's option that names the kind; it wins over the property.
    static constexpr const char16_t* kOption = u"--summon-sign";

    // The kind of a text; false (out untouched) when it is not a whole number 0-19.
    static bool ParseKind(const std::u16string& text, zk_int32& out);
    // Takes the kind from the command line's "--ZKsysprop_add_entry" lines (the last one for the
    // key counts); false when one was given but does not read.
    static bool TakeCommandLine(const std::vector<std::u16string>& arguments);
    // Takes the kind from the last --summon-sign KIND of the arguments (nothing without one); false
    // with the reason when its value is missing or no kind.
    static bool TakeOption(const std::vector<std::u16string>& arguments, std::string& error);
    // Takes the kind from the system properties when the command line gave none.
    static void TakeSystemProperty();
    // Places the pending sign once the online manager is in the world and logged in and the
    // summon-sign feature takes it; a refused attempt is tried again the next frame.
    static void Step(NetSvrManager& server);
    static bool IsPending();
    static void Clear();
};
