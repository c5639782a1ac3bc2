/*
 * Drives the platform surveillance through the simulated Steam client: start-up with and without
 * the platform, sign-in and sign-out notices, and the end of the instance. A test sets the
 * client's state first, then initialises the surveillance or posts a callback, and reads the
 * outcome from the signed-in flag, the local player and the logged events. The instance can exist
 * without being initialised, as merely asking for the sign-in state creates it, and its callbacks
 * already work then. The tear-down therefore destroys the instance separately from finalising it.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSurveillance.h"

#include <gtest/gtest.h>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "Platform/Steam/SteamHub.h"

namespace JTSurveillanceTest {

using JTTestSupport::SessionLibraryTest;

// The Event thread runs, so every post is queued and logs its line at once.
class JTSurveillanceTest : public SessionLibraryTest {
protected:
    // The event manager has to run before any surveillance call, because the tests count events by
    // the line logged when a post is queued.
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ASSERT_TRUE(ZKJT::JTEventManager::Initialize());
    }
    // Finalize ends an initialised surveillance, and DestroyInstance covers a test that only
    // created the instance. Both come before the Steam shutdown, so that the callbacks are
    // unregistered while the client still exists.
    void TearDown() override {
        ZKJT::JTSurveillance::Finalize();
        ZKJTD::SteamSurveillance::DestroyInstance();
        SteamAPI_Shutdown();
        SessionLibraryTest::TearDown();
    }

    // Counts the queued posts of one event. The closing bracket after the name keeps an event from
    // matching a longer name that starts the same way.
    int Posted(const char16_t* eventName) const {
        return log.Count(std::u16string(u"イベント<") + eventName + u">を登録しました");
    }
    // The position of the first line containing the part, -1 when none.
    int LineOf(const std::u16string& part) const {
        // Works on a list fetched once, as the event thread may add lines during the search.
        const std::vector<JTTestSupport::LogLine> lines = log.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(part) != std::u16string::npos) return static_cast<int>(i);
        return -1;
    }
    static void PostConnected() {
        SteamServersConnected_t connected{};
        // Posting only queues the notice. SteamAPI_RunCallbacks delivers it on the calling thread,
        // so the handler has finished when this helper returns.
        plat::steam::testing::PostCallback(SteamServersConnected_t::k_iCallback, &connected, sizeof(connected));
        SteamAPI_RunCallbacks();
    }
    static void PostDisconnected(int32_t result) {
        // The result code is what the surveillance logs as the reason, for instance reason=3.
        SteamServersDisconnected_t disconnected{result};
        plat::steam::testing::PostCallback(SteamServersDisconnected_t::k_iCallback, &disconnected,
                                           sizeof(disconnected));
        SteamAPI_RunCallbacks();
    }
};

TEST_F(JTSurveillanceTest, WithoutThePlatformInitializeFailsBeforeDoingAnything) {
    // The mode has to be set before SteamAPI_Init, which then fails and leaves the platform
    // uninitialised for the call under test.
    plat::steam::testing::SetMode(plat::steam::testing::Mode::NotRunning);
    EXPECT_FALSE(SteamAPI_Init());
    EXPECT_FALSE(ZKJT::JTSurveillance::Initialize("front.txt"));
    EXPECT_TRUE(log.Has(u"JTSurveillance::Initialize()の呼び出し前にSteamを初期化する必要があります。",
                        ZKJT::LOG_LEVEL_ERROR));
    EXPECT_EQ(Posted(u"EVENT_LAN_CONNECT"), 0);
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());
    // GetInstance may create the object, so these checks show that a failed start leaves an
    // instance which is neither initialised nor running and has started no player manager.
    ZKJTD::SteamSurveillance* surveillance = ZKJTD::SteamSurveillance::GetInstance();
    EXPECT_FALSE(surveillance->IsInitialized());
    EXPECT_FALSE(surveillance->IsRunning());
    EXPECT_FALSE(surveillance->IsLanConnected());
    EXPECT_FALSE(ZKJTD::PlayerDataManager::IsActive());
}

TEST_F(JTSurveillanceTest, ALoggedOnUserBecomesTheLocalPlayerAndSignsIn) {
    ASSERT_TRUE(SteamAPI_Init());
    // The id and the name are set before Initialize, because that call reads them to build the
    // local player.
    plat::steam::testing::SetSteamId(0x0110000100000abcull);
    plat::steam::Hub::Default().SetPersonaName("Ash Wren");
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));

    ZKJTD::SteamSurveillance* surveillance = ZKJTD::SteamSurveillance::FindInstance();
    ASSERT_NE(surveillance, nullptr);
    EXPECT_TRUE(surveillance->IsRunning());
    EXPECT_STREQ(surveillance->GetName(), "Tessaline Surveillance");
    EXPECT_EQ(surveillance->GetStackSize(), 8192);
    // In microseconds, which comes to about 60 cycles a second.
    EXPECT_EQ(surveillance->GetCycleMicroseconds(), 16666);
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());

    const ZKJT::JTPlayerDataHandle local = ZKJT::GetCurrentPlayer();
    ASSERT_TRUE(local.IsValid());
    EXPECT_TRUE(local.IsLocalPlayer());
    EXPECT_EQ(local.GetSteamId(), 0x0110000100000abcull);
    ZKTX::ZKWString name;
    EXPECT_EQ(JTTestSupport::Text(*local.GetName(&name)), u"Ash Wren");

    // LAN first, then the player, then the sign-in.
    const int lan = LineOf(u"イベント<EVENT_LAN_CONNECT>を登録しました");
    // The id is logged in hexadecimal without its leading zero, so 0x0110000100000abc appears as
    // 0x110000100000abc.
    const int player = LineOf(u"カレントプレイヤー<Ash Wren>を設定しました。SteamID:0x110000100000abc");
    const int signIn = LineOf(u"イベント<EVENT_SIGN_IN>を登録しました");
    // LineOf gives -1 for a missing line. Without this check a lost LAN event would still pass the
    // comparison below, since the other positions are greater than -1.
    EXPECT_GE(lan, 0);
    EXPECT_GT(player, lan);
    EXPECT_GT(signIn, player);

    // A second Initialize answers at once and posts nothing. The event thread may still be
    // logging its deliveries of the first posts, so the posts are what is counted.
    const int postedBefore = log.Count(u"を登録しました");
    const int playersBefore = log.Count(u"カレントプレイヤー<");
    EXPECT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    EXPECT_EQ(log.Count(u"を登録しました"), postedBefore);
    EXPECT_EQ(log.Count(u"カレントプレイヤー<"), playersBefore);
}

TEST_F(JTSurveillanceTest, ConnectionNotificationsFollowTheLoggedOnState) {
    ASSERT_TRUE(SteamAPI_Init());
    // Set between the Steam start and Initialize, so that the surveillance finds a running client
    // with a user who is not logged on.
    plat::steam::testing::SetLoggedOn(false);
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());
    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 0);
    EXPECT_TRUE(ZKJT::GetCurrentPlayer().IsValid());  // set up whether or not the user is logged on

    // Connected while the platform still says not logged on: nothing posted, still signed out.
    PostConnected();
    EXPECT_TRUE(log.Has(u"Steamサーバからの接続通知", ZKJT::LOG_LEVEL_INFO));
    EXPECT_TRUE(log.Has(u"Steamサーバと接続通知がありましたが、接続状態ではありませんでした。", ZKJT::LOG_LEVEL_INFO));
    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 0);
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());

    // The same notice now succeeds, so what decides is the state asked from the platform at that
    // moment and not the notice alone.
    plat::steam::testing::SetLoggedOn(true);
    PostConnected();
    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 1);
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());

    // Every disconnection posts its event, also when already signed out.
    PostDisconnected(3);
    PostDisconnected(7);
    // The first notice signs the user out and the second finds the user already signed out. Both
    // post, so a listener must cope with repeated sign-out events.
    EXPECT_EQ(Posted(u"EVENT_SIGN_OUT"), 2);
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());
    EXPECT_TRUE(log.Has(u"Steamサーバからの切断通知。reason=3", ZKJT::LOG_LEVEL_INFO));
    EXPECT_TRUE(log.Has(u"Steamサーバからの切断通知。reason=7", ZKJT::LOG_LEVEL_INFO));
}

TEST_F(JTSurveillanceTest, CallbacksAreLiveWithoutInitializeAndEndWithTheInstance) {
    EXPECT_FALSE(ZKJT::JTSurveillance::IsSignedIn());  // creates the instance
    // One registration for each callback exists as soon as the instance does, before Steam is
    // started.
    EXPECT_EQ(plat::steam::testing::RegisteredCount(SteamServersConnected_t::k_iCallback), 1);
    EXPECT_EQ(plat::steam::testing::RegisteredCount(SteamServersDisconnected_t::k_iCallback), 1);
    ASSERT_TRUE(SteamAPI_Init());
    PostConnected();
    EXPECT_TRUE(ZKJT::JTSurveillance::IsSignedIn());
    EXPECT_EQ(Posted(u"EVENT_SIGN_IN"), 1);

    // Deleting the instance has to unregister both callbacks, otherwise a later notice would be
    // delivered to a freed object.
    ZKJTD::SteamSurveillance::DestroyInstance();
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
    EXPECT_EQ(plat::steam::testing::RegisteredCount(SteamServersConnected_t::k_iCallback), 0);
    EXPECT_EQ(plat::steam::testing::RegisteredCount(SteamServersDisconnected_t::k_iCallback), 0);
}

TEST_F(JTSurveillanceTest, TheLanConnectionIsPostedOncePerInstance) {
    ASSERT_TRUE(SteamAPI_Init());
    ZKJTD::SteamSurveillance* surveillance = ZKJTD::SteamSurveillance::GetInstance();
    ASSERT_TRUE(surveillance->Initialize());
    // Finalize called on the instance stops it and ends the player manager but keeps the object,
    // and with it the memory that the LAN event was already posted.
    surveillance->Finalize();
    EXPECT_FALSE(surveillance->IsInitialized());
    EXPECT_FALSE(surveillance->IsRunning());
    EXPECT_FALSE(ZKJTD::PlayerDataManager::IsActive());
    ASSERT_TRUE(surveillance->Initialize());  // the same instance initialises again
    EXPECT_EQ(Posted(u"EVENT_LAN_CONNECT"), 1);
    EXPECT_EQ(log.Count(u"LANを接続状態にしました"), 1);

    // The entry point deletes the instance; the next one reports the LAN again.
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    ZKJT::JTSurveillance::Finalize();
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
    ZKJT::JTSurveillance::Finalize();  // a second call does nothing
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    EXPECT_EQ(Posted(u"EVENT_LAN_CONNECT"), 2);
}

TEST_F(JTSurveillanceTest, ProcessExitFinalisesAStartedSurveillance) {
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(ZKJT::JTSurveillance::Initialize(nullptr));
    // Calls the exit hook by hand. The surveillance must have attached itself to it, as the test
    // does not finalise anything before the checks.
    ZKJTD::ExitEvent::GetInstance()->OnExit();
    EXPECT_EQ(ZKJTD::SteamSurveillance::FindInstance(), nullptr);
    EXPECT_FALSE(ZKJTD::PlayerDataManager::IsActive());
    // Exactly one line shows that the resources of the thread were released once.
    EXPECT_EQ(log.Count(u"Tessaline Surveillanceスレッドのリソース開放完了"), 1);
}

}  // namespace JTSurveillanceTest
