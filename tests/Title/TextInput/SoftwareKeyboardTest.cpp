// The on-screen keyboard over the offline platform's scripted gamepad text input: showing a
// request, the callbacks' states, fetching the text (and distrusting it) and the client's rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Title/Source/TextInput/SoftwareKeyboardClient.h"
#include "Title/TextInput/ScriptedGamepadKeyboard.h"

namespace {

namespace steam = plat::steam::testing;
namespace kbd = ScriptedGamepadKeyboard;
using SoftwareKeyboard::SoftwareKeyboardClient;
using SoftwareKeyboard::SoftwareKeyboardParam;
using SoftwareKeyboard::detail::SoftwareKeyboardManagerImpl;

// The length goes through SetMaxLength, which raises anything below 1 to 1. Request(u"Name", 0)
// therefore asks for one character.
SoftwareKeyboardParam Request(const std::u16string& text, zk_int32 maxLength) {
    SoftwareKeyboardParam request;
    request.SetText(text);
    request.SetMaxLength(maxLength);
    return request;
}

// States as the tests see them: -1 idle, 0 shown and waiting, 2 cancelled, 3 submitted. An ended
// entry stays at 2 or 3 until GetText takes it, which brings the manager back to -1.
class OnScreenKeyboard : public ::testing::Test {
protected:
    // Managers and clients made in a test body are locals, so they are destroyed before the
    // platform is stopped here.
    void TearDown() override { kbd::Stop(); }
    // Shows a request on a manager of the test's own and lets the platform's callbacks arrive.
    bool ShowAndRun(SoftwareKeyboardManagerImpl& manager, zk_int32 maxLength = 16) {
        const bool shown = manager.Show(Request(u"Name", maxLength));
        // Steam hands out callbacks from this call, so a scripted outcome does not reach the
        // manager until it runs.
        SteamAPI_RunCallbacks();
        return shown;
    }
};

TEST_F(OnScreenKeyboard, ShowsTheRequestOnceAndRegistersBothCallbacks) {
    kbd::Start();
    SoftwareKeyboardParam request;
    EXPECT_EQ(request.GetMaxLength(), 512);
    EXPECT_EQ(request.GetEncoding(), 1);
    // Zero and negative lengths are raised to 1, so a request cannot ask the platform for an empty
    // or a wrapped-around length.
    for (const zk_int32 low : {0, -7}) {
        request.SetMaxLength(low);
        EXPECT_EQ(request.GetMaxLength(), 1) << low;
    }
    SoftwareKeyboardManagerImpl manager;
    // Lower bounds, because another registration in the same process may be counted too.
    EXPECT_GE(steam::RegisteredCount(714), 1);
    EXPECT_GE(steam::RegisteredCount(331), 1);
    EXPECT_EQ(manager.GetState(), -1);
    ASSERT_TRUE(manager.Show(Request(u"Nom \u00e9", 12)));
    EXPECT_EQ(manager.GetState(), 0);
    steam::GamepadTextInputCalls calls = steam::GetGamepadTextInputCalls();
    EXPECT_EQ(calls.show, 1);
    EXPECT_EQ(calls.lastInputMode, 0);
    EXPECT_EQ(calls.lastLineMode, 0);
    EXPECT_EQ(calls.lastDescription, "Nom \xC3\xA9");
    EXPECT_EQ(calls.lastCharMax, 12u);
    EXPECT_EQ(manager.GetMaxLength(), 12);

    EXPECT_FALSE(manager.Show(Request(u"Again", 4))) << "already shown";
    calls = steam::GetGamepadTextInputCalls();
    EXPECT_EQ(calls.show, 1) << "the platform is not asked again";
    // One query from the first Show. The second is turned down on the manager's own state, before
    // the overlay is looked at.
    EXPECT_EQ(calls.isOverlayEnabled, 1) << "the platform is not asked again";
    // Close reports failure and leaves the entry waiting, so it ends through a callback.
    EXPECT_FALSE(manager.Close());
    EXPECT_EQ(manager.GetState(), 0);
}

TEST_F(OnScreenKeyboard, ShowFailsWithoutThePlatformItsOverlayOrItsConsent) {
    struct Case {
        const char* what;
        bool started, overlay, accepted;
    };
    for (const Case& c : {Case{"not started", false, true, true}, Case{"overlay off", true, false, true},
                          Case{"refused", true, true, false}}) {
        kbd::Script script = kbd::Overlay(c.overlay);
        script.showAccepted = c.accepted;
        kbd::Start(script);
        // Shut down after Start, so the script would accept the request and the missing platform
        // is the sole reason for the failure.
        if (!c.started) SteamAPI_Shutdown();
        SoftwareKeyboardManagerImpl manager;
        EXPECT_FALSE(ShowAndRun(manager)) << c.what;
        EXPECT_EQ(manager.GetState(), -1) << c.what;
        std::u16string text = u"kept";
        // A failed Show leaves the manager idle, and GetText then returns false without touching
        // the string. After an entry that ended, a false result comes with an emptied string
        // instead.
        EXPECT_FALSE(manager.GetText(text)) << c.what;
        EXPECT_EQ(text, u"kept") << c.what << ": idle leaves the text alone";
    }
}

TEST_F(OnScreenKeyboard, EachOutcomeEndsAtIdleWithItsText) {
    struct Case {
        const char* what;
        kbd::Script script;
        zk_int32 state;
        bool taken;
        std::u16string text;
    };
    kbd::Script overlayClosed = kbd::Overlay();
    overlayClosed.outcome = kbd::Script::Outcome::OverlayClosed;
    kbd::Script fetchFails = kbd::Submitted("Hero");
    // The entry still counts as submitted, state 3, because that is known before the text is
    // fetched. The failure shows up in GetText, which gives no text and yet returns to idle.
    fetchFails.fetchSucceeds = false;
    const std::vector<Case> cases = {
        {"submitted", kbd::Submitted("Hero"), 3, true, u"Hero"},
        {"submitted empty", kbd::Submitted(""), 3, true, u""},
        {"dismissed", kbd::Dismissed(), 2, false, u""},
        {"overlay closed", overlayClosed, 2, false, u""},
        {"fetch fails", fetchFails, 3, false, u""},
        {"four-byte character", kbd::Submitted("a\xF0\x9F\x98\x80"), 3, true, u"a\U0001F600"},
    };
    for (const Case& c : cases) {
        kbd::Start(c.script);
        SoftwareKeyboardManagerImpl manager;
        ASSERT_TRUE(ShowAndRun(manager)) << c.what;
        EXPECT_EQ(manager.GetState(), c.state) << c.what;
        // Starts out filled, to tell an emptied string from an untouched one. A dismissed entry
        // and a failed fetch both have to clear it.
        std::u16string text = u"stale";
        EXPECT_EQ(manager.GetText(text), c.taken) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(manager.GetState(), -1) << c.what;
        EXPECT_TRUE(manager.Show(Request(u"Next", 4))) << c.what << ": a new entry may start at once";
    }
}

TEST_F(OnScreenKeyboard, ALateDismissalOverwritesTheOverlaysCancellation) {
    kbd::Script script = kbd::Submitted("Late");
    // With no scripted outcome, showing leaves the entry waiting, and the test posts the callbacks
    // itself in the order it needs.
    script.outcome = kbd::Script::Outcome::None;
    kbd::Start(script);
    SoftwareKeyboardManagerImpl manager;
    steam::PostOverlayActivated(false);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(manager.GetState(), -1) << "the overlay closing changes only a shown entry";
    ASSERT_TRUE(ShowAndRun(manager));
    steam::PostOverlayActivated(false);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(manager.GetState(), 2);
    // The flag true means submitted. It turns state 2 into 3, so a cancellation reported by the
    // overlay is not final until GetText has taken the result.
    steam::PostGamepadTextInputDismissed(true);
    SteamAPI_RunCallbacks();
    EXPECT_EQ(manager.GetState(), 3);
    std::u16string text;
    EXPECT_TRUE(manager.GetText(text));
    EXPECT_EQ(text, u"Late");
}

// The platform's length and bytes are not trusted: the buffer is at most 4 bytes a character of
// the maximum and a terminator, whatever the platform reports.
TEST_F(OnScreenKeyboard, ThePlatformsTextIsCappedTerminatedAndValidated) {
    struct Case {
        const char* what;
        kbd::Script script;
        zk_int32 maxLength;
        // The reported length plus a terminator, but at most 4 * maxLength + 1: a report of 3
        // gives 4, and a huge report with a maximum of 4 gives 17. A maximum of 1000000 stops at
        // 0x10001. The limit has to hold before the 1 is added, as 0xFFFFFFFF + 1 is 0 in 32 bits.
        uint32_t bufferSize;
        bool taken;
        std::u16string text;
    };
    const std::string forty(40, 'a');
    // Text is cut at whole characters. With a maximum of 1 the buffer takes four bytes, "abc" and
    // the first of three for the next character; that stray byte is dropped and then "abc" is cut
    // to "a". A maximum of 2 units would split the surrogate pair after the a, so the whole pair
    // goes.
    const std::vector<Case> cases = {
        {"length reported huge", kbd::Overlong(forty, 0xFFFFFFFFu), 4, 17, true, u"aaaa"},
        {"huge maximum", kbd::Overlong("abc", 0xFFFFFFFFu), 1000000, 0x10001, true, u"abc"},
        {"no terminator in the buffer", kbd::Overlong(forty, 3), 4, 4, true, u"aaa"},
        {"more characters than the maximum", kbd::Submitted("abcdef"), 4, 7, true, u"abcd"},
        {"cap cuts a character", kbd::Overlong("abc\xE2\x82\xAC", 7), 1, 5, true, u"a"},
        {"malformed", kbd::Submitted("ok\xC3\x28"), 8, 5, false, u""},
        {"maximum cuts a surrogate pair", kbd::Submitted("a\xF0\x9F\x98\x80"), 2, 6, true, u"a"},
    };
    for (const Case& c : cases) {
        kbd::Start(c.script);
        SoftwareKeyboardManagerImpl manager;
        ASSERT_TRUE(ShowAndRun(manager, c.maxLength)) << c.what;
        std::u16string text = u"stale";
        EXPECT_EQ(manager.GetText(text), c.taken) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(steam::GetGamepadTextInputCalls().lastTextSize, c.bufferSize) << c.what;
        // Malformed text ends the entry as well, so the manager does not stay stuck on bytes it
        // refuses.
        EXPECT_EQ(manager.GetState(), -1) << c.what;
    }
}

TEST(OnScreenKeyboardUtf8, OnlyWellFormedSequencesDecode) {
    struct Case {
        std::string bytes;
        // cutTail allows a sequence to stop short at the very end of the bytes, which happens when
        // the buffer limit cuts a character. A wrong byte inside a sequence still fails.
        bool cutTail, ok;
        std::u16string text;
    };
    // A failure gives no text at all, not even the good "ab" before the bad bytes. The last
    // literal is split in two because the b would otherwise be read as part of the hex escape.
    const std::vector<Case> cases = {
        {"A\xC3\xA9\xE2\x82\xAC", false, true, u"A\u00e9\u20ac"},
        {"\xF4\x8F\xBF\xBF", false, true, u"\U0010FFFF"},
        {"\xC0\x80", false, false, u""},          // overlong NUL
        {"\xE0\x80\x80", false, false, u""},      // overlong three bytes
        {"\xF0\x80\x80\x80", false, false, u""},  // overlong four bytes
        {"\xED\xA0\x80", false, false, u""},      // a surrogate half
        {"\xF4\x90\x80\x80", false, false, u""},  // past U+10FFFF
        {"\x80", false, false, u""},              // a lone continuation
        {"\xE2\x28\xA1", false, false, u""},      // a broken continuation
        {"ab\xE2\x82", false, false, u""},        // cut off
        {"ab\xE2\x82", true, true, u"ab"},        // cut off where a cut is allowed
        {"ab\xE2" "b", true, false, u""},         // not a cut: a plain byte follows the lead
    };
    for (const Case& c : cases) {
        std::u16string text = u"x";
        // The length is passed explicitly, so the decoder does not depend on a terminator.
        EXPECT_EQ(SoftwareKeyboard::detail::DecodeStrictUtf8(c.bytes.data(), c.bytes.size(), c.cutTail, text), c.ok)
            << c.bytes;
        EXPECT_EQ(text, c.text) << c.bytes;
    }
}

TEST_F(OnScreenKeyboard, TheClientKeepsOneRequestAndTakesTheTextOnceTheEntryEnded) {
    kbd::Start();
    // The client adds its own rules to the manager's: the request is set first and then shown, and
    // it stays fixed until the text has been taken.
    SoftwareKeyboardClient client;
    std::u16string text = u"kept";
    EXPECT_FALSE(client.GetText(text)) << "not shown";
    EXPECT_FALSE(client.Close()) << "not shown";
    ASSERT_TRUE(client.SetParam(Request(u"Name", 0)));
    EXPECT_EQ(client.GetParam().GetMaxLength(), 1);
    ASSERT_TRUE(client.Show());
    EXPECT_EQ(steam::GetGamepadTextInputCalls().lastCharMax, 1u);
    EXPECT_FALSE(client.Show()) << "already shown";
    EXPECT_FALSE(client.SetParam(Request(u"Other", 8))) << "a shown client refuses a new request";
    // While the entry waits, GetText returns false and leaves both the string and the shown state
    // alone, so it can be called repeatedly until the entry ends.
    EXPECT_FALSE(client.GetText(text)) << "still waiting";
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(client.Close()) << "the gamepad keyboard can not be closed";
    EXPECT_TRUE(client.IsShown());

    // The text is scripted after Show and before the dismissal is delivered. The outcome None
    // leaves posting that dismissal to the test.
    steam::GamepadTextInputScript script = kbd::Submitted("Z");
    script.outcome = kbd::Script::Outcome::None;
    steam::SetGamepadTextInput(script);
    steam::PostGamepadTextInputDismissed(true);
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(client.GetText(text));
    EXPECT_EQ(text, u"Z");
    // Taking the text is what ends the shown state, and a new request is accepted from then on.
    EXPECT_FALSE(client.IsShown());
    EXPECT_TRUE(client.SetParam(Request(u"Other", 8)));
}

}  // namespace
