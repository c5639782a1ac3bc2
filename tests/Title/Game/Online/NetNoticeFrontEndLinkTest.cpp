// The notices' front end in the game: dialogs open the common selection window with the message
// and the confirm button, a dialog's text goes only into the message's one string conversion, and
// the notices reach the window through the installed link.
#include "Title/Source/Game/Online/NetNoticeFrontEndLink.h"

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"

namespace NetNoticeFrontEndLinkTest {

struct Fixture {
    Fixture() {
        texts.Set(1, 110001, u"The server refused.");
        texts.Set(1, 110002, u"Error %s occurred. 100%% sure.");
        texts.Set(0, 204, u"OK");
    }
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    NetNoticeFrontEndLink link{&front.manager};
};

TEST(NetNoticeFrontEndLink, DialogsOpenTheSelectionWindowWithTheConfirmButton) {
    Fixture f;
    EXPECT_NE(f.link.OpenDialog(110001), 0);
    ASSERT_EQ(f.front.Common()->requests.size(), 1u);
    const FeCommonSelectRequest& plain = f.front.Common()->requests[0];
    EXPECT_EQ(plain.message.category, 1);
    EXPECT_EQ(plain.message.id, 110001);
    EXPECT_EQ(plain.option1.category, 0);
    EXPECT_EQ(plain.option1.id, 204);

    // A code text with its own directives stays as it stands.
    f.link.OpenDialogWithText(110002, u"S%d%s");
    ASSERT_EQ(f.front.Common()->requests.size(), 2u);
    const FeCommonSelectRequest& withText = f.front.Common()->requests[1];
    ASSERT_NE(withText.messageText, nullptr);
    EXPECT_EQ(std::u16string(withText.messageText), u"Error S%d%s occurred. 100% sure.");
    EXPECT_EQ(std::u16string(withText.option1Text), u"OK");
}

TEST(NetNoticeFrontEndLink, ServerResultsReachTheWindowThroughTheInstalledLink) {
    Fixture f;
    NetNotices::SetFrontEnd(&f.link);
    NetNotices::ShowServerResultNotice(1, u"S0001");
    NetNotices::ShowServerResultNotice(71, u"S0001");
    NetNotices::SetFrontEnd(nullptr);
    ASSERT_EQ(f.front.Common()->requests.size(), 1u);
    EXPECT_EQ(std::u16string(f.front.Common()->requests[0].messageText), u"Error S0001 occurred. 100% sure.");
}

TEST(NetNoticeFrontEndLink, WithoutAFrontEndNothingOpens) {
    NetNoticeFrontEndLink link;  // no game world in the tests
    EXPECT_EQ(link.OpenDialog(1), 0);
    EXPECT_EQ(link.OpenMessage(1), 0);
    link.Close(NetNoticeFrontEndLink::kEventMessageHandle);
    std::u16string name;
    EXPECT_FALSE(link.GetCharacterDisplayName(nullptr, name));
}

}  // namespace NetNoticeFrontEndLinkTest
