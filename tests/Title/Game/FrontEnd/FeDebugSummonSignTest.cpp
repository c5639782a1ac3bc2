/*
 * Checks how a summon sign's kind is read and how a requested sign waits until it can be placed. A
 * request comes from a property on the command line or from the run's own option, and both feed
 * one pending state. That state outlives a single test, so the tests that use it clear it first
 * and last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeDebugSummonSignStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace {

TEST(FeDebugSummonSignTest, AKindIsAWholeNumberOfTheSignKinds) {
    struct Case {
        const char16_t* text;
        bool taken;
        zk_int32 kind;
    };
    // A leading zero is accepted, so "07" is 7, while a space, a sign or a trailing letter is not.
    // 19 is the highest kind.
    const Case cases[] = {{u"0", true, 0},   {u"1", true, 1},   {u"19", true, 19}, {u"07", true, 7},
                          {u"20", false, 0}, {u"-1", false, 0}, {u"", false, 0},   {u"1x", false, 0},
                          {u"123", false, 0}, {u" 1", false, 0}};
    for (const Case& c : cases) {
        // A preset outside the kinds, which must survive a refused text.
        zk_int32 kind = -5;
        EXPECT_EQ(FeDebugSummonSign::ParseKind(c.text, kind), c.taken) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(kind, c.taken ? c.kind : -5);
    }
}

TEST(FeDebugSummonSignTest, TheCommandLinesLastEntryWaitsUntilTheManagerIsOnlineInTheWorld) {
    FeDebugSummonSign::Clear();
    EXPECT_TRUE(FeDebugSummonSign::TakeCommandLine({u"--frames", u"3"}));
    EXPECT_FALSE(FeDebugSummonSign::IsPending());
    EXPECT_TRUE(FeDebugSummonSign::TakeCommandLine({u"--ZKsysprop_add_entry", u"Debug.Online.SummonSign=x",
                                                    u"--ZKsysprop_add_entry", u"Debug.Online.SummonSign=2"}));
    EXPECT_TRUE(FeDebugSummonSign::IsPending());
    NetSvrManager offline;  // never initialised: not in the world, not logged in
    // A step with an offline manager must keep the request and not use it up.
    FeDebugSummonSign::Step(offline);
    EXPECT_TRUE(FeDebugSummonSign::IsPending());
    // A malformed last entry places nothing.
    EXPECT_FALSE(FeDebugSummonSign::TakeCommandLine({u"--ZKsysprop_add_entry", u"Debug.Online.SummonSign=33"}));
    EXPECT_FALSE(FeDebugSummonSign::IsPending());
    FeDebugSummonSign::Clear();
}

TEST(FeDebugSummonSignTest, TheRunsOptionWinsOverThePropertyAndABadKindIsRefused) {
    FeDebugSummonSign::Clear();
    std::string error;
    EXPECT_TRUE(FeDebugSummonSign::TakeOption({u"Greyvault2", u"--frames", u"3"}, error));
    EXPECT_FALSE(FeDebugSummonSign::IsPending());
    // The property's malformed line is overruled by the option's kind.
    EXPECT_FALSE(FeDebugSummonSign::TakeCommandLine({u"--ZKsysprop_add_entry", u"Debug.Online.SummonSign=33"}));
    // The option is given twice and still accepted. It leaves a sign pending even though the
    // property was refused just before.
    EXPECT_TRUE(FeDebugSummonSign::TakeOption({u"Greyvault2", u"--summon-sign", u"4", u"--summon-sign", u"1"}, error));
    EXPECT_TRUE(FeDebugSummonSign::IsPending());
    struct Case {
        std::vector<std::u16string> arguments;
        const char* error;
    };
    const Case cases[] = {{{u"Greyvault2", u"--summon-sign"}, "--summon-sign needs a sign kind 0-19"},
                          {{u"Greyvault2", u"--summon-sign", u"20"}, "--summon-sign takes a sign kind 0-19, not \"20\""}};
    for (const Case& c : cases) {
        error.clear();
        // A refusal explains itself in the error text, quoting the bad kind if there was one.
        EXPECT_FALSE(FeDebugSummonSign::TakeOption(c.arguments, error));
        EXPECT_EQ(error, c.error);
    }
    FeDebugSummonSign::Clear();
}

}  // namespace
