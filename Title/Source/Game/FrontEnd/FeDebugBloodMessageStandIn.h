// Stand-in for: front end — the message window's writing of a blood message: a content given as "Debug.Online.BloodMessage=<content>" (a system property, or a --ZKsysprop_add_entry line of the command line) is written once the player is logged in and in the world
// Until the message window lands, this is how a run writes a message. The content is one to five
// comma-separated whole numbers: the two templates and two words (-1 for none, at most 32767) and
// the conjunction (0-255, 255 for none); the ones left out are none. A malformed content is
// refused with one line and nothing is written.
//
// Contract: main thread only; O(1) a frame.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

class NetSvrManager;

class FeDebugBloodMessage {
public:
    // The property's key as the command line's line starts it.
    static constexpr const char16_t* kKey = u"Debug.Online.BloodMessage";

    // The content of a text; false (out untouched) when it is malformed.
    static bool ParseContent(const std::u16string& text, PlayerMessageContent& out);
    // Takes the content from the command line's "--ZKsysprop_add_entry" lines (the last one for
    // the key counts); false when one was given but does not read.
    static bool TakeCommandLine(const std::vector<std::u16string>& arguments);
    // Takes the content from the system properties when the command line gave none.
    static void TakeSystemProperty();
    // Writes the pending message once the online manager is in the world and logged in (and the
    // blood-message feature takes it); a refused attempt is tried again the next frame.
    static void Step(NetSvrManager& server);
    static bool IsPending();
    static void Clear();
};
