// The file names (without folder and extension) of the menu texts, by text category: the game data
// paths build the message files' paths from them, and the message repository keeps its categories
// in this order.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GameDataPath {

inline constexpr zk_int32 kMenuTextCount = 26;
inline constexpr const zk_wchar* kMenuTextNames[kMenuTextCount] = {
    u"common",
    u"IngameSystem",
    u"keyguide",
    u"charamaking",
    u"talk/charaname",
    u"MapName",
    u"mapevent",
    u"ingamemenu",
    u"ItemName",
    u"SimpleExplanation",
    u"DetailedExplanation",
    u"bofire",
    u"npcMenu",
    u"pluralSelect",
    u"BloodMessageSentence",
    u"BloodMessageWordCategory",
    u"BloodMessageWord",
    u"BloodMessageConjunction",
    u"BonfireName",
    u"shop",
    u"weapontype",
    u"iconHelp",
    u"win32OnlyMessage",
    u"TitleMenu",
    u"TitleFlow",
    u"prologue",
};

}  // namespace GameDataPath
