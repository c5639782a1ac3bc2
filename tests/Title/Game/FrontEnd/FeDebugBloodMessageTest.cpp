/*
 * Checks how a blood message is read from comma-separated numbers and how one given on the command
 * line waits to be written. ParseContent is tried alone on good and bad texts. The second test
 * works on the pending state shared by TakeCommandLine, Step and IsPending, so it clears that
 * state at its start and end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeDebugBloodMessageStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace {

TEST(FeDebugBloodMessageTest, ContentIsOneToFiveNumbersInTheirRanges) {
    struct Case {
        const char16_t* text;
        bool taken;
        zk_int16 template1, template2, word1, word2;
        zk_uint8 conjunction;
    };
    // Numbers left out become -1, and 255 for the conjunction: "3" gives 3, -1, -1, -1, 255. A
    // trailing comma or a sixth number refuses the whole text.
    const Case cases[] = {
        {u"3", true, 3, -1, -1, -1, 255},
        {u"3,-1,12,40,2", true, 3, -1, 12, 40, 2},
        {u"32767,0,0,0,0", true, 32767, 0, 0, 0, 0},
        {u"", false, 0, 0, 0, 0, 0},
        {u"3,", false, 0, 0, 0, 0, 0},
        {u"1,2,3,4,5,6", false, 0, 0, 0, 0, 0},
        {u"32768", false, 0, 0, 0, 0, 0},
        {u"-2", false, 0, 0, 0, 0, 0},
        {u"1,1,1,1,256", false, 0, 0, 0, 0, 0},
        {u"1;2", false, 0, 0, 0, 0, 0},
        {u"9999999999", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        PlayerMessageContent out;
        // A marker that no case yields, to show that a refused text leaves the output alone.
        out.template1 = 77;
        const bool taken = FeDebugBloodMessage::ParseContent(c.text, out);
        EXPECT_EQ(taken, c.taken) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (!c.taken) {
            EXPECT_EQ(out.template1, 77) << "untouched";
            continue;
        }
        EXPECT_EQ(out.template1, c.template1);
        EXPECT_EQ(out.template2, c.template2);
        EXPECT_EQ(out.word1, c.word1);
        EXPECT_EQ(out.word2, c.word2);
        EXPECT_EQ(out.conjunction, c.conjunction);
    }
}

TEST(FeDebugBloodMessageTest, TheCommandLinesLastEntryIsKeptUntilTheManagerIsOnlineInTheWorld) {
    FeDebugBloodMessage::Clear();
    // True means that nothing was malformed, not that an entry was found.
    EXPECT_TRUE(FeDebugBloodMessage::TakeCommandLine({u"--frames", u"3"}));
    EXPECT_FALSE(FeDebugBloodMessage::IsPending());
    EXPECT_TRUE(FeDebugBloodMessage::TakeCommandLine(
        {u"--ZKsysprop_add_entry", u"Debug.Online.BloodMessage=x", u"--ZKsysprop_add_entry",
         u"Debug.Online.BloodMessage=4,-1,7", u"--ZKsysprop_add_entry", u"Other=1"}));
    EXPECT_TRUE(FeDebugBloodMessage::IsPending());
    NetSvrManager offline;  // never initialised: not in the world, not logged in
    FeDebugBloodMessage::Step(offline);
    EXPECT_TRUE(FeDebugBloodMessage::IsPending());
    // A malformed last entry writes nothing.
    EXPECT_FALSE(FeDebugBloodMessage::TakeCommandLine({u"--ZKsysprop_add_entry", u"Debug.Online.BloodMessage=1,x"}));
    // The malformed entry also drops the earlier 4,-1,7.
    EXPECT_FALSE(FeDebugBloodMessage::IsPending());
    FeDebugBloodMessage::Clear();
}

}  // namespace
