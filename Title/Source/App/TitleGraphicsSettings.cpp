/*
 * Turns entries of the title's settings table into numbers for the graphics setup, passing the
 * caller's value through when an entry gives none.
 */
#include "Title/Source/App/TitleGraphicsSettings.h"

#include "ClassLibrary/Core/System/SettingsTable.h"

namespace TitleGraphicsSettings {

zk_int32 ReadScreenWidth(const ZKSY::SettingsTable& title, zk_int32 current) {
    return title.GetInt(u"Title.Graphics.Screen.Width", current);
}

zk_int32 ReadScreenHeight(const ZKSY::SettingsTable& title, zk_int32 current) {
    return title.GetInt(u"Title.Graphics.Screen.Height", current);
}

zk_int32 ReadMultiSampleType(const ZKSY::SettingsTable& title, zk_int32 current) {
    // With current 2, "2_SAMPLES" gives 1, while a missing key reads as "UNKNOWN", matches nothing
    // below and gives 2.
    const ZKTX::ZKWString word = title.Get(u"Title.Graphics.MultiSampleType", u"UNKNOWN");
    if (word == u"NONE") return 0;
    if (word == u"2_SAMPLES") return 1;
    if (word == u"4_SAMPLES") return 2;
    return current;
}

}  // namespace TitleGraphicsSettings
