/*
 * Drives the title flow through its online steps against a scripted connection and checks the
 * sub-states it passes, the option bytes it writes and the texts it prepares. The fixture installs
 * its services and connection as the current ones before a flow exists and takes them out after
 * the flow is gone. Flow tests go through `StartOnline`, which runs to sub-state 21 and gives the
 * start input, then `RunTo` a number and compare the recorded path. Other tests build single
 * sub-states by hand over the same services. The flow record and the first entry state outlast a
 * flow, so a second run within a test resets both.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleOnlineSubStates.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/Title/FeTitleFlowFake.h"
#include "Title/Game/FrontEnd/Title/FeTitleUserPolicyFake.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"

namespace FeTitleOnlineTest {

using Path = std::vector<zk_int32>;
using Entries = std::vector<NetInformationEntry>;

// A scripted online layer: every request starts and ends at once with the scripted results.
class ScriptedConnection : public NetTitleConnection {
public:
    bool IsSteamConnected() const override { return steam; }
    bool IsServerWatchdogExpired() const override { return watchdog; }
    bool IsGameServerLoggedIn() const override { return loggedIn; }
    void SetGameServerLoggedIn(bool on) override { loggedIn = on; }
    // Counts attempts, including refused ones. It does not touch `loggedIn`; that flag changes
    // through `SetGameServerLoggedIn`, through the logout of the services, or by the test.
    bool StartLogin() override {
        ++logins;
        return loginStarts;
    }
    zk_int32 GetLoginResult() const override { return loginResult; }
    bool StartOnlineCheck(zk_uint8 kind) override {
        checkKinds.push_back(kind);
        return true;
    }
    zk_uint32 GetOnlineCheckResult() const override { return checkResult; }
    // The count is recorded even when the request is refused.
    bool StartInformationRequest(zk_int32 count) override {
        requested = count;
        return informationStarts;
    }
    // Null and an empty list are different cases: null leads the flow to notice 45, two empty
    // lists to notice 46.
    const Entries* GetInformationList() const override { return withLists ? &first : nullptr; }
    const Entries* GetInformationList2() const override { return withLists ? &second : nullptr; }
    zk_uint32 GetInformationResult() const override { return informationResult; }

    bool steam = true;
    bool watchdog = false;
    bool loggedIn = false;
    bool loginStarts = true;
    // With 1 and a started login the flow goes on to the information step 44; the other codes used
    // in the tests end in notices 38 to 42.
    zk_int32 loginResult = 1;
    zk_int32 logins = 0;
    std::vector<zk_uint8> checkKinds;
    zk_uint32 checkResult = 0;
    bool informationStarts = true;
    bool withLists = true;
    zk_int32 requested = 0;
    zk_uint32 informationResult = 0;
    Entries first;
    Entries second;
};

// Texts read "<number>" plus " %s" for the messages that take a placeholder.
class OnlineServices : public FeTitleFlowTest::FakeTitleServices {
public:
    // Each text is built once and kept in `texts`. The returned pointer stays valid because map
    // nodes don't move when more texts are added and a filled text is not assigned again.
    const zk_wchar* GetText(const FeTextId& id) override {
        std::u16string& text = texts[{id.category, id.id}];
        if (text.empty()) {
            const std::string number = std::to_string(id.id);
            text.assign(number.begin(), number.end());
            // The placeholder is limited to this category and range, so id 130002 of category 24
            // reads "130002 %s" while 1000002 reads as its bare number. Filling one into the other
            // gives "130002 1000002".
            if (id.category == 24 && id.id >= 130002 && id.id <= 220002) text += u" %s";
        }
        return text.c_str();
    }
    NetTitleConnection& GetConnection() override { return connection; }
    FeSceneTitleUserPolicy* GetUserPolicyScene() override { return withScene ? &scene : nullptr; }
    zk_int32 GetLanguageIndex() override { return language; }
    void PlayFrontEndSound(zk_int32 number) override { sounds.push_back(number); }
    // The base call keeps the "logout" line in the log; clearing the flag makes the connection
    // agree, since `IsGameServerLoggedIn` below reads it there and not from the base class's
    // `loggedIn`.
    void LogoutGameServer() override {
        FakeTitleServices::LogoutGameServer();
        connection.loggedIn = false;
    }
    bool IsGameServerLoggedIn() override { return connection.loggedIn; }

    ScriptedConnection connection;
    FeTitleUserPolicyTest::FakePolicyScene scene{1000.0f};
    bool withScene = true;
    zk_int32 language = 1;
    std::vector<zk_int32> sounds;
    std::map<std::pair<zk_int32, zk_int32>, std::u16string> texts;
};

// Holds one flow at a time together with what it runs on. `flow` is created by `StartOnline`, so
// `Current`, `RunTo` and direct updates need that call first.
class FeTitleOnlineTest : public ::testing::Test {
protected:
    FeTitleOnlineTest() {
        FeTitleResetFirstEntry();
        GetFeTitleFlowRecord().Reset();
        FeTitleFlowServices::SetCurrent(&services);
        NetSetTitleConnection(&services.connection);
        services.scene.Close();
    }
    ~FeTitleOnlineTest() override {
        // The flow goes first, while the services and the connection are still installed, so that
        // whatever it does on its way out still finds them.
        flow.reset();
        NetSetTitleConnection(nullptr);
        FeTitleFlowServices::SetCurrent(nullptr);
        FeTitleResetFirstEntry();
        GetFeTitleFlowRecord().Reset();
    }
    // Gives -1 when no sub-state is current, a value that matches none of the numbers the tests
    // wait for.
    zk_int32 Current() const {
        return flow->GetCurrentSubState() != nullptr ? flow->GetCurrentSubState()->GetNumber() : -1;
    }
    // The number is checked before each update, so nothing is updated if the flow is already
    // there. The default bound is 400 updates of 0.25 seconds, or 100 seconds of flow time, after
    // which a stuck flow fails the test instead of hanging it.
    bool RunTo(zk_int32 number, zk_int32 bound = 400) {
        for (zk_int32 i = 0; i < bound && Current() != number; ++i) flow->Update(0.25f);
        return Current() == number;
    }
    // From the start through the title main screen's start input into the online steps.
    void StartOnline() {
        // The new flow is built before the assignment destroys an earlier one, so in a second run
        // both exist for a moment.
        flow = std::make_unique<FeStateFlow>(heap.Heap(), 0u, &MakeFeStateTitle);
        flow->Start(0);
        ASSERT_TRUE(RunTo(21));
        // The input is held for a single update, so later steps that also read it don't take the
        // same press.
        services.skip = true;
        flow->Update(0.25f);
        services.skip = false;
    }
    // The path from the title main screen on.
    Path AfterMain() const {
        const Path& path = GetFeTitleFlowRecord().path;
        Path tail;
        bool seen = false;
        for (zk_int32 n : path) {
            // `seen` is updated after this test, which keeps the first 21 itself out: a path of
            // 21, 4, 24 gives 4, 24. If 21 is not in the path the result is empty.
            if (seen) tail.push_back(n);
            seen = seen || n == 21;
        }
        return tail;
    }
    // The scene must already have left its reading state, which is why the callers run one update
    // after reaching 35. Left stands for accept and right for decline, and the decide press
    // confirms in the same input. The input stays set until the test replaces it.
    void AnswerPolicy(bool accept) {
        services.scene.scrollInput = FeSceneTitleUserPolicy::ScrollInput{0, 1, 0, 1};
        ASSERT_EQ(services.scene.GetState(), FeSceneTitleUserPolicy::kChoosing);
        services.scene.choiceInput.repeat = accept ? FeInputBit::kLeft : FeInputBit::kRight;
        services.scene.choiceInput.pressed = FeInputBit::kDecide;
    }
    std::u16string ContextText() const { return services.context.text; }

    // Declared before `flow`, which is built on this heap, so the heap is destroyed after it.
    FeJobTest::FeDynamicHeapFixture heap;
    OnlineServices services;
    std::unique_ptr<FeStateFlow> flow;
};

TEST_F(FeTitleOnlineTest, WithoutSteamOrWithAnExpiredWatchdogTheTitleGoesOfflineThroughItsNotice) {
    struct Case {
        bool steam;
        bool watchdog;
        Path path;
    };
    // A missing Steam connection passes through notice 28 and an expired watchdog through 31; both
    // then join at 32 and reach the menu at 47.
    const Case cases[] = {{false, false, {4, 24, 28, 32, 47}}, {true, true, {4, 24, 31, 32, 47}}};
    for (const Case& c : cases) {
        // Without the reset the path would still hold the previous case, and `AfterMain` would
        // return its steps as well.
        GetFeTitleFlowRecord().Reset();
        FeTitleResetFirstEntry();
        services.connection.steam = c.steam;
        services.connection.watchdog = c.watchdog;
        StartOnline();
        ASSERT_TRUE(RunTo(47));
        EXPECT_EQ(AfterMain(), c.path);
        EXPECT_EQ(services.context.networkErrorBits, 0u);
    }
}

TEST_F(FeTitleOnlineTest, TheOfflineDefaultsOfTheRunningGameGoToTheNoticeAndOfflineMode) {
    // Takes the scripted connection away. `plain` is the base fake, which does not override
    // `GetConnection`, so the calls below reach the default connection.
    NetSetTitleConnection(nullptr);
    FeTitleFlowTest::FakeTitleServices plain;
    EXPECT_FALSE(plain.GetConnection().IsSteamConnected());
    EXPECT_FALSE(plain.GetConnection().StartLogin());
    EXPECT_EQ(plain.GetConnection().GetInformationList(), nullptr);
}

TEST_F(FeTitleOnlineTest, AcceptingThePolicyRecordsItSavesLogsInAndShowsTheInformation) {
    services.connection.first = {{"News", 0, "Body", 0}};
    StartOnline();
    ASSERT_TRUE(RunTo(35));
    EXPECT_EQ(services.context.networkErrorBits, FeTitleContext::kNetworkWatchBits);
    ASSERT_EQ(services.scene.GetState(), FeSceneTitleUserPolicy::kReading);
    // English: the common 22, then the regional 18 and the English 17 texts.
    flow->Update(0.25f);
    AnswerPolicy(true);
    ASSERT_TRUE(RunTo(44));
    EXPECT_EQ(services.slots.GetOptionByte(FeTitlePolicyBytes::kAccepted), 1);
    EXPECT_EQ(services.slots.GetOptionByte(FeTitlePolicyBytes::kDeclined), 0);
    EXPECT_TRUE(services.connection.loggedIn);
    EXPECT_EQ(services.connection.logins, 1);
    // The information pages open in the same scene in its acknowledge mode, with the sound once.
    for (int i = 0; i < 20 && services.scene.GetMode() != FeSceneTitleUserPolicy::kModeAcknowledge; ++i)
        flow->Update(0.25f);
    // Ten is also the most pages that `AddPages` keeps.
    EXPECT_EQ(services.connection.requested, 10);
    ASSERT_EQ(services.scene.GetMode(), FeSceneTitleUserPolicy::kModeAcknowledge);
    EXPECT_EQ(std::u16string(services.scene.GetBuffer()), u"#c[ffffff]News#c\n#c[ffffff]Body#c\n\n");
    flow->Update(0.25f);
    EXPECT_EQ(services.sounds, (std::vector<zk_int32>{100000015}));
    // The test gives no new input for these pages; `choiceInput` was last set by `AnswerPolicy`,
    // with the decide press in it.
    ASSERT_TRUE(RunTo(47));
    EXPECT_EQ(AfterMain(), (Path{4, 24, 35, 36, 37, 44, 47}));
    EXPECT_EQ(services.sounds.size(), 1u);

    // Accepted once: the next title goes from the policy straight to the login.
    GetFeTitleFlowRecord().Reset();
    FeTitleResetFirstEntry();
    StartOnline();
    ASSERT_TRUE(RunTo(37));
    EXPECT_EQ(AfterMain(), (Path{4, 24, 35, 37}));
}

TEST_F(FeTitleOnlineTest, DecliningThePolicyGoesOfflineUntilThePlayerChoosesToGoOnline) {
    StartOnline();
    ASSERT_TRUE(RunTo(35));
    flow->Update(0.25f);
    AnswerPolicy(false);
    ASSERT_TRUE(RunTo(47));
    EXPECT_EQ(AfterMain(), (Path{4, 24, 35, 32, 47}));
    EXPECT_EQ(services.slots.GetOptionByte(FeTitlePolicyBytes::kDeclined), 1);
    EXPECT_EQ(services.connection.logins, 0);

    // Go online clears the declined byte, so the policy is asked again.
    services.scene.choiceInput = FeMenuInput{};
    // Set only now that 47 is reached, because `OpenTopMenu` puts the result back to 0. The value
    // 4 leads back to the policy at 35.
    services.menuResult = 4;
    ASSERT_TRUE(RunTo(35));
    EXPECT_EQ(services.slots.GetOptionByte(FeTitlePolicyBytes::kDeclined), 0);
    EXPECT_EQ(services.scene.GetState(), FeSceneTitleUserPolicy::kReading);
}

TEST_F(FeTitleOnlineTest, WithoutThePolicySceneNothingGoesOnline) {
    // A missing scene gives the same path as a declined policy, so no consent is assumed when it
    // can't be asked.
    services.withScene = false;
    StartOnline();
    ASSERT_TRUE(RunTo(47));
    EXPECT_EQ(AfterMain(), (Path{4, 24, 35, 32, 47}));
}

TEST_F(FeTitleOnlineTest, ThePolicyPagesFollowTheMessageLanguage) {
    // `BuildPages` is called directly, without entering the sub-state, so it needs only the
    // services for its texts.
    FeSubStateTitleUserPolicy policy(35, {}, &services);
    struct Case {
        zk_int32 language;
        size_t count;
        std::u16string first;
        std::u16string last;
    };
    // The expected strings are the text numbers that `GetText` returns. The 22 common texts run
    // from 2000040500 to 2000040521. Language 1 puts them first and ends with its own 17, the last
    // being 2000242516, for 57 pages. Languages 2 and 5 start with the 18 regional texts, for 40
    // pages, and language 3 has the common ones alone.
    const Case cases[] = {
        {1, 22 + 18 + 17, u"2000040500", u"2000242516"},
        {2, 18 + 22, u"2000241500", u"2000040521"},
        {5, 18 + 22, u"2000241500", u"2000040521"},
        {3, 22, u"2000040500", u"2000040521"},
    };
    for (const Case& c : cases) {
        const std::vector<std::u16string> pages = policy.BuildPages(c.language);
        ASSERT_EQ(pages.size(), c.count) << c.language;
        EXPECT_EQ(pages.front(), c.first);
        EXPECT_EQ(pages.back(), c.last);
    }
}

TEST_F(FeTitleOnlineTest, LoginResultsLeadToTheirNoticesWithThePlatformText) {
    // With the policy already accepted the flow goes from 35 straight to the login at 37, so no
    // answer is needed.
    services.slots.SetOptionByte(FeTitlePolicyBytes::kAccepted, 1);
    struct Case {
        zk_int32 code;
        bool starts;
        zk_int32 notice;
        std::u16string text;
    };
    // Code 9 and a login that does not start share notice 42; the last case keeps the good result
    // 1 to show that the refused start alone decides it.
    const Case cases[] = {
        {2, true, 38, u"130002 1000002"}, {3, true, 39, u"130004 1000002"}, {4, true, 40, u"130003 1000002"},
        {5, true, 41, u"130005 1000002"}, {9, true, 42, u"130006 1000002"}, {1, false, 42, u"130006 1000002"},
    };
    for (const Case& c : cases) {
        GetFeTitleFlowRecord().Reset();
        FeTitleResetFirstEntry();
        // Cleared so that a text left by the previous case can't match.
        services.context.text.clear();
        services.connection.loginResult = c.code;
        services.connection.loginStarts = c.starts;
        // Starts as logged in, so the check below shows that the failed login logged the player
        // out.
        services.connection.loggedIn = true;
        StartOnline();
        ASSERT_TRUE(RunTo(c.notice)) << c.code;
        EXPECT_EQ(ContextText(), c.text) << c.code;
        EXPECT_FALSE(services.connection.loggedIn);
        EXPECT_TRUE(services.Logged("logout"));
    }
    EXPECT_EQ(FeSubStateTitleGameServerLogin::PlatformText(0).id, 1000001);
    EXPECT_EQ(FeSubStateTitleGameServerLogin::PlatformText(1).id, 1000004);
    EXPECT_EQ(FeSubStateTitleGameServerLogin::PlatformText(3).id, 1000003);
}

TEST_F(FeTitleOnlineTest, TheChecksPassWithoutAWindowWhenNotLoggedInAndAFailureShowsTheErrorCode) {
    // The connection starts as not logged in, so the check is done within `OnEnter` with result 0
    // and sends no request.
    FeSubStateTitleOnlineCheck offline(54, true, 57, 55, u"", &services);
    offline.OnEnter();
    EXPECT_EQ(offline.GetResult(), 0);
    EXPECT_EQ(offline.GetProcessState(), FeSubStateProcessWindowBase::kDone);
    EXPECT_TRUE(services.connection.checkKinds.empty());

    services.connection.loggedIn = true;
    services.connection.checkResult = 0;
    FeSubStateTitleOnlineCheck passing(69, false, 71, 70, u"", &services);
    passing.OnEnter();
    for (int i = 0; i < 8; ++i) passing.Update(0.25f);
    EXPECT_EQ(passing.GetResult(), 0);
    EXPECT_EQ(services.connection.checkKinds, (std::vector<zk_uint8>{0}));

    services.connection.checkResult = 0x0204;  // code 2, subcode 1
    FeSubStateTitleOnlineCheck failing(54, true, 57, 55, u"", &services);
    failing.OnEnter();
    for (int i = 0; i < 8; ++i) failing.Update(0.25f);
    EXPECT_EQ(failing.GetResult(), 1);

    // Reads the `checkResult` that is still set from the failing check, so its message starts with
    // the code 2 and the subcode 1.
    FeSubStateTitleOnlineCheckFailWarn warn(55, 54, 56, &services);
    warn.OnEnter();
    const std::u16string message = warn.GetMessage();
    // `rfind` with position 0 tests for a prefix only. The prefix and the last nine characters, an
    // underscore and eight hex digits, are compared; what lies between them is left open.
    EXPECT_EQ(message.rfind(u"220002 S00000002_00000001_00000001_", 0), 0u) << std::string(message.begin(), message.end());
    EXPECT_EQ(message.substr(message.size() - 9), u"_00000034");

    services.connection.informationResult = 0;
    FeSubStateTitleInformationFailWarn infoWarn(45, 44, 47, &services);
    infoWarn.OnEnter();
    EXPECT_EQ(infoWarn.GetMessage().rfind(u"210003 S00000000_00000000_00000001_", 0), 0u);
    EXPECT_EQ(infoWarn.GetMessage().substr(infoWarn.GetMessage().size() - 9), u"_0000005E");
}

TEST_F(FeTitleOnlineTest, GoingOfflineLogsOutAndGoesOnAtOnce) {
    services.connection.loggedIn = true;
    FeSubStateTitleSetOfflineMode offline(56, 57, &services);
    offline.OnEnter();
    EXPECT_FALSE(services.connection.loggedIn);
    EXPECT_EQ(offline.GetResult(), 57);
    // The single row has the same target as the result, so 57 follows whichever way the sub-state
    // is left.
    ASSERT_EQ(offline.GetRowCount(), 1);
    EXPECT_EQ(offline.GetRow(0).target, 57);

    FeSubStatePenaltyWarn penalty(71, 73, &services);
    penalty.OnEnter();
    penalty.Update(0.25f);
    EXPECT_EQ(penalty.GetResult(), FeSubStateTitleResultStep::kDone);
}

TEST_F(FeTitleOnlineTest, InformationWithoutEntriesOrWithoutAListEndsInItsNotices) {
    services.slots.SetOptionByte(FeTitlePolicyBytes::kAccepted, 1);
    struct Case {
        bool starts;
        bool lists;
        zk_int32 notice;
    };
    // In order: empty lists, no lists, and a request that does not start. Only the first counts as
    // "no information" and goes to 46; the other two are failures and go to 45. No page opens, so
    // the information sound stays silent.
    const Case cases[] = {{true, true, 46}, {true, false, 45}, {false, true, 45}};
    for (const Case& c : cases) {
        GetFeTitleFlowRecord().Reset();
        FeTitleResetFirstEntry();
        services.connection.informationStarts = c.starts;
        services.connection.withLists = c.lists;
        StartOnline();
        ASSERT_TRUE(RunTo(c.notice)) << c.notice;
        EXPECT_TRUE(services.sounds.empty());
    }
}

TEST_F(FeTitleOnlineTest, InformationPagesAreBoundedTaggedAndEscaped) {
    FeSubStateTitleInformation information(44, true, {}, &services);
    Entries eleven(11, NetInformationEntry{"t", 0, "b", 0});
    information.AddPages(eleven);
    // Eleven entries are cut to ten pages, and a further call on a full set adds nothing.
    EXPECT_EQ(information.GetPageCount(), 10);
    information.AddPages(eleven);
    EXPECT_EQ(information.GetPageCount(), 10);

    struct Case {
        NetInformationEntry entry;
        std::u16string title;
        std::u16string body;
    };
    const std::u16string tag = u"#c[ffffff]";
    // A "#" in the received text is doubled, so "#c[000000]x" is shown as text and can't act as a
    // color tag. The number after each text selects its character code: with 0 the bytes c3 a9
    // become one é, and with 2 the single byte e9 does.
    const Case cases[] = {
        {{"a#b", 0, "#c[000000]x", 0}, tag + u"a##b#c\n", tag + u"##c[000000]x#c\n\n"},
        {{"caf\xc3\xa9", 0, "caf\xe9", 2}, tag + u"caf\u00e9#c\n", tag + u"caf\u00e9#c\n\n"},
        // An unknown character code gives an empty text; an invalid sequence ends the text.
        {{"x", 9, "ok\xff\xfe tail", 0}, tag + u"#c\n", tag + u"ok#c\n\n"},
        {{"", 0, "", 0}, tag + u"#c\n", tag + u"#c\n\n"},
    };
    for (const Case& c : cases) {
        // Pages add up across calls, so without clearing, page 0 would still be the first case's.
        information.ClearPages();
        information.AddPages(Entries{c.entry});
        ASSERT_EQ(information.GetPageCount(), 1);
        EXPECT_EQ(std::u16string(information.GetPage(0).title), c.title);
        EXPECT_EQ(std::u16string(information.GetPage(0).body), c.body);
    }

    // A long title is cut to 124 characters before its closing text, a long body to 1019; an
    // escape is never split.
    information.ClearPages();
    information.AddPages(Entries{{std::string(200, 'T'), 0, std::string(5000, '#'), 0}});
    const std::u16string title = information.GetPage(0).title;
    const std::u16string body = information.GetPage(0).body;
    // The 10 characters of the opening tag count toward the limit: 10 + 114 letters make 124, and
    // "#c\n" adds 3. Index 121 is thus the third last letter.
    EXPECT_EQ(title.size(), 124u + 3u);
    EXPECT_EQ(title.substr(121), u"TTT#c\n");
    // Each "#" takes two characters, so 10 + 504 pairs make 1018. One more pair would need 1020
    // and pass the limit of 1019, so it is dropped whole and one place stays unused; the closing
    // text adds 4.
    EXPECT_EQ(body.size(), 1018u + 4u);
    EXPECT_EQ(body.substr(body.size() - 6), u"##" u"#c\n\n");
}

}  // namespace FeTitleOnlineTest
