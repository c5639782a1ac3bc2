// The texts the settings pages build from the message files: the help line takes the row's help
// text as a format of one string argument only (through the restricted formatter), and a key
// binding reads "%s%s%s" of the modifier's name, the separator and the key's name, by keyboard
// layout.
#include <gtest/gtest.h>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Game/FrontEnd/InGame/FeSystemSettingTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGame.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingKeyboard.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeSystemSettingTextsTest {

using namespace FeSystemSettingTest;

class FeSystemSettingTextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        texts.files[u"menu:/Text/English/ingamemenu.fmg"] =
            ZKTest::WriteFmg({{2609000, u"Turn %s on %d%n%s%x"}, {2609048, u"the camera"}});
        texts.files[u"menu:/Text/English/win32OnlyMessage.fmg"] =
            ZKTest::WriteFmg({{10214, u"Shift"}, {10213, u"SHIFT"}, {10209, u" + "}, {10262, u"H"},
                              {10269, u"Y"}, {10270, u"Z"}});
        CreateMessageRepository(nullptr, nullptr, &texts, false);
    }
    void TearDown() override { DestroyMessageRepository(); }
    ZKTest::FmgFileSource texts;
    FakeHost host;
};

TEST_F(FeSystemSettingTextsTest, TheHelpLineTakesOneStringArgumentAndLeavesOtherConversionsAlone) {
    FeGroupInGameSystemSettingGame page(nullptr, &host);
    page.Open();
    const std::u16string line(page.GetHelpLine().c_str());
    EXPECT_EQ(line.rfind(u"Turn the camera on ", 0), 0u) << std::string(line.begin(), line.end());
    EXPECT_EQ(line.find(u"the camera", 5), line.rfind(u"the camera"));
}

TEST_F(FeSystemSettingTextsTest, ABindingReadsModifierSeparatorAndKeyByTheKeyboardLayout) {
    FeGroupInGameSystemSettingKeyboard page(nullptr, &host);
    EXPECT_EQ(std::u16string(page.BindingText({0, 72, 0}).c_str()), u"H");
    EXPECT_EQ(std::u16string(page.BindingText({0, 72, 42}).c_str()), u"SHIFT + H");
    // Key 74 has a second name for layout 1 only.
    EXPECT_EQ(std::u16string(page.BindingText({0, 74, 0}).c_str()), u"Y");
    host.layout = 1;
    EXPECT_EQ(std::u16string(page.BindingText({0, 74, 0}).c_str()), u"Z");
    host.layout = 2;
    EXPECT_EQ(std::u16string(page.BindingText({0, 74, 0}).c_str()), u"Y");
}

}  // namespace FeSystemSettingTextsTest
