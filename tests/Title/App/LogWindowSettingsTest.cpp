// The log windows' settings in the user properties: five keys per window, written as the
// application finalises.
#include <gtest/gtest.h>

#include "Title/App/AppTestSupport.h"

namespace LogWindowSettingsTest {

class LogWindowSettingsTest : public AppTestSupport::AppTest {};

TEST_F(LogWindowSettingsTest, EachWindowsPlaceSizeAndLinesGoToItsKeys) {
    ASSERT_TRUE(Start());
    Win32LogWindowManager* manager = app->GetLogWindowManager();
    ASSERT_NE(manager, nullptr);
    Win32LogWindow* main = manager->Add(u"Main");
    ASSERT_NE(main, nullptr);
    main->SetGeometry(-20, 40, 640, 480);
    main->SetLineCount(300);
    // Only the line count is set for this window, so its position is saved as it was created,
    // expected at 0 below.
    manager->Add(u"Net")->SetLineCount(7);
    manager->SaveSettings(*app);
    const struct {
        const zk_wchar* key;
        zk_int32 value;
    } expected[] = {{u"Debug.Logger.Window.Main.PosX", -20},   {u"Debug.Logger.Window.Main.PosY", 40},
                    {u"Debug.Logger.Window.Main.Width", 640},  {u"Debug.Logger.Window.Main.Height", 480},
                    {u"Debug.Logger.Window.Main.LineNum", 300}, {u"Debug.Logger.Window.Net.LineNum", 7},
                    {u"Debug.Logger.Window.Net.PosX", 0}};
    // The fallback 12345 equals none of the expected values, so a key that was not written fails
    // the check, even where 0 is expected.
    for (const auto& e : expected) EXPECT_EQ(app->GetIntProperty(e.key, 12345), e.value);
    // Starts from the current count, so just the free places are filled. The repeated name takes a
    // new place each time, or the count would not reach kCapacity.
    for (zk_int32 i = manager->GetCount(); i < Win32LogWindowManager::kCapacity; ++i)
        EXPECT_NE(manager->Add(u"w"), nullptr) << i;
    EXPECT_EQ(manager->Add(u"one too many"), nullptr);
    EXPECT_EQ(manager->GetCount(), Win32LogWindowManager::kCapacity);
    Stop();
}

}  // namespace LogWindowSettingsTest
