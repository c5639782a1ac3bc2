// The three title graphics settings read from the title property set during pre-initialisation.
// Each answers the current value when the key is missing (or, for the multi-sample type, holds a
// word it does not know).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {
class SettingsTable;
}

namespace TitleGraphicsSettings {

// "Title.Graphics.Screen.Width" / "Title.Graphics.Screen.Height" as decimal integers.
zk_int32 ReadScreenWidth(const ZKSY::SettingsTable& title, zk_int32 current);
zk_int32 ReadScreenHeight(const ZKSY::SettingsTable& title, zk_int32 current);
// "Title.Graphics.MultiSampleType": "NONE" 0, "2_SAMPLES" 1, "4_SAMPLES" 2 (the draw system's
// multi-sample codes); anything else, the default "UNKNOWN" included, keeps the current type.
zk_int32 ReadMultiSampleType(const ZKSY::SettingsTable& title, zk_int32 current);

}  // namespace TitleGraphicsSettings
