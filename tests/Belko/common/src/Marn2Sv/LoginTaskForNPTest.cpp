// The login task against the loopback login server over TCP on 127.0.0.1, with the game server's
// side played on the recording datagram socket, and the offline platform's tickets.
#include "Belko/common/src/Marn2Sv/LoginTaskForNP.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Platform/Steam/SteamTesting.h"

namespace LoginTaskForNPTest {

using Marn2Sv::RequestStatusEntityBase;
using Marn2Sv::RequestStatusForLoginTask;
using NetworkTest::LoopbackLoginServer;
using RPCSystemTest::Bytes;
namespace steam = plat::steam::testing;

// The platform id set in SetUp as 16 lowercase hex digits with its leading zero, the form in which
// the login sends it.
const char kUserId[] = "0110000100abcdef";

// Runs the real login against a loopback login server, while PlayGameServer acts for the game
// server on the recording socket. Drive moves all sides forward by turns, so a test starts the
// login, drives until a condition holds and then compares what each side recorded.
class LoginTaskTest : public RPCSystemTest::RPCSystemFixture {
protected:
    void SetUp() override {
        steam::Reset();
        ASSERT_TRUE(SteamAPI_Init());
        steam::SetSteamId(0x0110000100abcdefull);
        ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
        ASSERT_TRUE(system.Initialize());
        plat::winsock::testing::AddHost("login.test", 0x7F000001u);
        const std::string& pem = NetworkTest::LoginServerKeys::Get().PublicPem();
        parameters.loginServerHost = "login.test";
        parameters.loginServerPort = server.GetPort();
        parameters.publicKeyPem.assign(pem.begin(), pem.end());
        // The login puts the platform user's id in place of this text; the whole-login test finds
        // kUserId in the query.
        parameters.userId = "to be replaced";
        parameters.applicationVersion = 2;
        parameters.waitLoginValues[0] = 3;  // value_5
        parameters.waitLoginValues[1] = 5;  // language
        parameters.waitLoginValues[2] = 1;  // value_2
    }
    // The references held here are given up before the system is finalized, and the security layer
    // and the platform, which were set up before the system, go after it.
    void TearDown() override {
        if (task != nullptr) task->Unref();
        ZKUT::DropRef(holder);
        system.Finalize();
        Belko::Security::FinalizeSecurity();
        SteamAPI_Shutdown();
        steam::Reset();
    }

    // Login hands back the holder, and the login member is the same object under its own type. The
    // extra reference on the task keeps its step and key words readable after the task system has
    // let it go; TearDown releases one such reference, so call this once in a test.
    void StartLogin() {
        ASSERT_TRUE(system.Login(parameters, &holder));
        login = static_cast<RequestStatusForLoginTask*>(holder);
        task = login->GetTask();
        ASSERT_NE(nullptr, task);
        task->AddRef();
    }
    // Reads through the login member, which must have been set from the holder first.
    bool LoginDone() const { return login->GetState() == RequestStatusEntityBase::kDone; }
    // Steps the client, the login servers, the platform's callbacks and the game server's side
    // until the condition holds; bounded in rounds.
    bool Drive(const std::function<bool()>& until, int rounds = 800) {
        // The condition is tested before each round, so one that already holds moves nothing. The
        // game server's side plays last and sees what the client sent in the same round.
        for (int i = 0; i < rounds; ++i) {
            if (until()) return true;
            system.Update(true);
            server.Serve(1);
            if (second) second->Serve(0);
            SteamAPI_RunCallbacks();
            PlayGameServer();
        }
        // A condition met by the very last round still counts.
        return until();
    }
    // The game server takes the connection and answers the wait for the user's login.
    void PlayGameServer() {
        // The client makes its game socket only late in the login, so the early rounds have
        // nothing to play.
        if (factory.made.empty()) return;
        // A close the client asked for completes, as the peer's answer to it would (a socket the
        // client has already destroyed is not touched again).
        if (socket != nullptr && !socketGone && socket->disconnected.size() > closesSeen) {
            // Remembering the count keeps one request to close from being answered again in the
            // next round.
            closesSeen = socket->disconnected.size();
            ++closesAnswered;
            socket->Raise(2, 0, 0x7F000001u, 4000);
        }
        if (socketGone || socket != factory.made.back()) {
            socket = factory.made.back();
            socketGone = false;
            socket->destroyed = &socketGone;
            // The count belongs to one socket, so it starts again with each new one.
            closesSeen = 0;
            socket->Raise(0, 0, 0x7F000001u, 4000);
        }
        for (const RPCSystemTest::SentRequest& request : TakeSent()) {
            // Every request is kept for the tests to inspect, but only the wait for the user's
            // login, 902, gets an answer.
            gameRequests.push_back(request);
            if (request.messageId != 902) continue;
            Marn2RequestMessage::RequestWaitForUserLoginResponse answer(GetSystemHeapAllocator());
            answer.set_user_id(gameServerUserId.c_str());
            answer.set_player_id(77);
            Bytes body(static_cast<size_t>(answer.ByteSize()));
            answer.SerializeToArray(body.data(), int(body.size()));
            // The request's own header goes back with the answer, which ties it to the waiting
            // request.
            Deliver(0, request.header, RPCSystemTest::ResponseBody(0, 0, 0, {}, body));
        }
    }

    LoopbackLoginServer server;
    // Present only in the redirect test; Drive serves it whenever it is set.
    std::unique_ptr<LoopbackLoginServer> second;
    Marn2Sv::LoginParameters parameters;
    // Carries the reference that Login handed out; the login member below is the same object and
    // holds no reference of its own.
    RequestStatusEntityBase* holder = nullptr;
    RequestStatusForLoginTask* login = nullptr;
    Marn2Sv::LoginTaskForNP* task = nullptr;
    // What the client sent over its game sockets, in order of sending.
    std::vector<RPCSystemTest::SentRequest> gameRequests;
    size_t closesSeen = 0;
    // The closes the client asked for on its game sockets, each answered once.
    size_t closesAnswered = 0;
    // Set when the game socket PlayGameServer follows is destroyed; the socket forgets it first
    // if it outlives the test (the system that owns it goes after this fixture's members).
    bool socketGone = false;
    // The user the game server claims to have admitted; a name other than kUserId makes the client
    // warn.
    std::string gameServerUserId = kUserId;

public:
    // The socket holds a pointer to socketGone, which dies with this class while the socket may
    // live on in the base fixture's system. A socket already destroyed must not be written to.
    ~LoginTaskTest() override {
        if (socket != nullptr && !socketGone) socket->destroyed = nullptr;
    }
};

TEST_F(LoginTaskTest, AWholeLoginReachesTheGameServerWithTheKeysAndTicketItWasGiven) {
    // A ticket answer for another handle is no answer to this login.
    const zk_uint32 settings[10] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
    // Each value is 1000 plus its index, so the checks below can tell which setting arrived where.
    std::copy(settings, settings + 10, server.script.settings);
    // Queued before the login starts, with the result 2 that would end a login if it were taken
    // for its own ticket's answer.
    const GetAuthSessionTicketResponse_t foreign{999, 2};
    steam::PostCallback(GetAuthSessionTicketResponse_t::k_iCallback, &foreign, sizeof(foreign));
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    EXPECT_EQ(0, login->GetResultCode());
    // The two halves differ, so high and low words exchanged on the way would show.
    EXPECT_EQ(0x01020304u, login->GetClientIdLow());
    EXPECT_EQ(0x0A0B0C0Du, login->GetClientIdHigh());
    EXPECT_TRUE(system.IsLoggedIn());
    EXPECT_EQ(77u, system.GetPlayerId());
    // 5 asks for the server information, and 3 goes out only once the ticket has been obtained.
    EXPECT_EQ((std::vector<zk_uint32>{5, 6, 2, 1, 3}), server.messageIds);
    EXPECT_FALSE(server.envelopeFailed);

    // The query names the platform user; the service status is language, user id and version.
    Marn2RequestMessage::RequestQueryLoginServerInfo query(GetSystemHeapAllocator());
    ASSERT_TRUE(query.ParseFromArray(server.queryPlain.data(), int(server.queryPlain.size())));
    EXPECT_EQ(kUserId, std::string(query.user_id().data(), query.user_id().size()));
    // Field 1 is the language, 5; field 2 the user id, 0x10 or 16 bytes long; field 4, tagged
    // 0x20, the application version, 2.
    Bytes status = {0x08, 0x05, 0x12, 0x10};
    status.insert(status.end(), kUserId, kUserId + 16);
    status.insert(status.end(), {0x20, 0x02});
    EXPECT_EQ(status, server.statusPlain);
    ASSERT_EQ(16u, server.clientKey.size());

    // The key request is the two generator words, big-endian.
    Bytes words;
    NetworkTest::PutU32(words, task->GetSessionKeyRequestWord(0));
    NetworkTest::PutU32(words, task->GetSessionKeyRequestWord(1));
    EXPECT_EQ(words, server.sessionWords);
    EXPECT_TRUE(server.ticketValid);
    EXPECT_EQ(0x0110000100abcdefull, server.ticketOwner);

    // The information answer named the server already connected: no second connect. The game
    // connection got the settings and the wait request with the login's values.
    const std::vector<std::u16string> lines = Lines();
    int connects = 0;
    // Counts the log lines that name a login server to connect to.
    for (const std::u16string& line : lines) connects += line.find(u"LoginServer(") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(1, connects);
    EXPECT_TRUE(Has(lines, u"UDP接続設定を更新しました. sendBufSize=1000, recvBufSize=1001, encryptBufSize=1002"));
    // The ten settings reach the game connection's socket in the manager's option order, and its
    // cipher hook takes the buffer sizes and the growth step.
    ASSERT_NE(nullptr, socket);
    // Pairs of option number and value: option 9 gets setting 1, option 12 setting 0, option 34
    // setting 6, and so on. Settings 2 and 4 are absent here because they go to the cipher hook.
    EXPECT_EQ((std::vector<std::pair<zk_uint32, zk_uint32>>{
                  {9, 1001}, {12, 1000}, {34, 1006}, {35, 1005}, {41, 1007}, {40, 1008}, {39, 1009}}),
              socket->options);
    EXPECT_EQ(1002u, socket->cryptoArguments[1]);
    EXPECT_EQ(1004u, socket->cryptoArguments[3]);

    ASSERT_FALSE(gameRequests.empty());
    Marn2RequestMessage::RequestWaitForUserLogin wait(GetSystemHeapAllocator());
    ASSERT_TRUE(wait.ParseFromArray(gameRequests[0].payload.data(), int(gameRequests[0].payload.size())));
    EXPECT_EQ(kUserId, std::string(wait.user_id().data(), wait.user_id().size()));
    // The three values come from waitLoginValues in the order 2, 1, 0.
    EXPECT_EQ(1u, wait.value_2());
    EXPECT_EQ(5u, wait.language());
    EXPECT_EQ(3u, wait.value_5());
    // The finished task must leave the task system within ten more rounds; the fixture's reference
    // keeps the object itself alive.
    EXPECT_TRUE(Drive([this] { return system.GetTaskSystem()->GetTaskCount() == 0; }, 10));
}

TEST_F(LoginTaskTest, TheSessionKeyWordsComeFromTheRandomSourceNotTheDateSeededGenerator) {
    // Every word of the random source carries a mark the date-seeded generator would not give
    // twice in a row.
    struct MarkedWords : Belko::Security::RandomWordSource {
        // The top byte is the mark and the low 24 bits count the words handed out, so the first is
        // 0xA5000001 and the second 0xA5000002.
        zk_uint32 NextWord() override { return 0xA5000000u | ++count; }
        zk_uint32 count = 0;
    } source;
    Belko::Security::SetRandomWordSource(&source);
    StartLogin();
    const bool done = Drive([this] { return LoginDone(); });
    // Taken out before the first assertion that can leave the test, because the source is a local
    // and must not stay registered after it is gone.
    Belko::Security::SetRandomWordSource(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(0, login->GetResultCode());
    for (zk_uint32 i = 0; i < 2; ++i) {
        EXPECT_EQ(0xA5000000u, task->GetSessionKeyRequestWord(i) & 0xFF000000u) << i;
        EXPECT_LE(task->GetSessionKeyRequestWord(i) & 0xFFFFFFu, source.count) << i;
    }
    // The two request words are consecutive draws, with nothing else taking a word between them.
    EXPECT_EQ(task->GetSessionKeyRequestWord(0) + 1, task->GetSessionKeyRequestWord(1));
}

TEST_F(LoginTaskTest, EachRefusalOfTheServersEndsTheLoginWithItsResult) {
    struct Case {
        const char* name;
        std::function<void(LoopbackLoginServer::Script&)> script;
        zk_int32 result;
        const char16_t* line;
    };
    // Result 6 stands for a service that is not open, 5 for a refused version, 9 for a ban and 1
    // for the other failures. The port 0x10000 has no bits among its low 16, so the log shows port
    // 0. A login result of 40 bytes is too short for the 56 that the reader requires.
    const Case cases[] = {
        {"broken information", [](auto& s) { s.truncateInfo = true; }, 1, u"ありえないサイズを指定しました. size=255"},
        {"port above 16 bits", [](auto& s) { s.infoPort = 0x10000; s.infoAddress = 0x7F000009u; }, 1,
         u"LoginServer(127.0.0.9:0)"},
        {"not started", [](auto& s) { s.serviceStatus = 0; s.serviceMessage = "later"; }, 6, u"サービスが開始されていません"},
        {"maintenance", [](auto& s) { s.serviceStatus = 1; s.serviceMessage = "maint"; }, 6, u"メンテナンス中"},
        {"status 3", [](auto& s) { s.serviceStatus = 3; }, 6, nullptr},
        {"version", [](auto& s) { s.statusResult = 5; }, 5, u"アプリケーションバージョンが不正です"},
        {"banned", [](auto& s) { s.loginResult = 1; s.loginDetail = 17; }, 9, u"VACによりBANされています"},
        {"login refused", [](auto& s) { s.loginResult = 1; }, 1, u"ログインに失敗しました。"},
        {"wrong key", [](auto& s) { s.echoSessionWords = false; }, 1, u"取得されたセッションキーが不正です"},
        {"short result", [](auto& s) { s.loginResultSize = 40; }, 1, u"ログインに失敗しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case starts from the default script, so one refusal cannot leak
        // into the next.
        LoopbackLoginServer fresh;
        c.script(fresh.script);
        parameters.loginServerPort = fresh.GetPort();
        // StartLogin is not used here because it would take a task reference in every case, while
        // TearDown gives back only one.
        ASSERT_TRUE(system.Login(parameters, &holder));
        login = static_cast<RequestStatusForLoginTask*>(holder);
        Lines();
        bool done = false;
        for (int i = 0; i < 800 && !done; ++i) {
            system.Update(true);
            fresh.Serve(1);
            SteamAPI_RunCallbacks();
            done = LoginDone();
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(c.result, login->GetResultCode());
        const std::vector<std::u16string> lines = Lines();
        if (c.line != nullptr) EXPECT_TRUE(Has(lines, c.line));
        // The service's state and message must reach the system even though the login fails. State
        // 3 has no log line of its own, so neither known line may appear.
        if (c.result == 6) {
            EXPECT_EQ(zk_int32(fresh.script.serviceStatus), system.GetServiceState());
            EXPECT_EQ(fresh.script.serviceMessage, *system.GetServiceMessage());
            if (c.line == nullptr) {
                EXPECT_FALSE(Has(lines, u"サービスが開始されていません"));
                EXPECT_FALSE(Has(lines, u"メンテナンス中"));
            }
        }
        EXPECT_FALSE(system.IsLoggedIn());
        // A few more updates let the finished task leave the task system before the holder is
        // released.
        for (int i = 0; i < 5; ++i) system.Update(true);
        EXPECT_EQ(0u, system.GetTaskSystem()->GetTaskCount());
        ZKUT::DropRef(holder);
    }
    // The object it pointed to was released with the last case's holder.
    login = nullptr;
}

TEST_F(LoginTaskTest, TheServiceStatusSetsTheServerLogLevelOnlyWithBothItsFields) {
    struct Case {
        zk_int32 enabled;
        zk_int32 level;
        zk_int32 levelAfter;
    };
    // With both fields sent, switch 1 sets level 3 and switch 0 sets level 0. The cases with -1 in
    // either place expect the preset 7 to stay.
    const Case cases[] = {{1, 3, 3}, {0, 3, 0}, {1, -1, 7}, {-1, 2, 7}};
    for (const Case& c : cases) {
        LoopbackLoginServer fresh;
        fresh.script.serviceStatus = 1;  // the login ends after the status, which is enough here
        fresh.script.logEnabled = c.enabled;
        fresh.script.logLevel = c.level;
        parameters.loginServerPort = fresh.GetPort();
        // Set anew for each case, to a level that no case sends, so an untouched level can be told
        // from one set by the server.
        system.SetServerLogLevel(7);
        ASSERT_TRUE(system.Login(parameters, &holder));
        login = static_cast<RequestStatusForLoginTask*>(holder);
        for (int i = 0; i < 800 && !LoginDone(); ++i) {
            system.Update(true);
            fresh.Serve(1);
        }
        ASSERT_TRUE(LoginDone());
        EXPECT_EQ(6, login->GetResultCode());
        EXPECT_EQ(c.levelAfter, system.GetServerLogLevel()) << c.enabled << " " << c.level;
        for (int i = 0; i < 5; ++i) system.Update(true);
        ZKUT::DropRef(holder);
    }
    login = nullptr;
}

TEST_F(LoginTaskTest, AnInformationAnswerWithoutAnAddressNamesAddressZeroAndTheTaskReconnects) {
    server.script.nameServer = false;
    StartLogin();
    bool reconnected = false;
    // Reading the log empties it, so the lambda must remember a match from one round to the next.
    ASSERT_TRUE(Drive([&] {
        for (const std::u16string& line : Lines())
            reconnected = reconnected || line.find(u"LoginServer(0.0.0.0:") != std::u16string::npos;
        return reconnected;
    }));
    // The drive stops at the reconnect, when only the information query has been sent.
    EXPECT_EQ((std::vector<zk_uint32>{5}), server.messageIds);
}

TEST_F(LoginTaskTest, AFailedTicketEndsTheLoginWithOne) {
    steam::SetTicketResult(2);
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    EXPECT_EQ(1, login->GetResultCode());
    EXPECT_TRUE(Has(Lines(), u"チケット取得失敗 : result=2"));
    // Without a valid ticket the login must stop before message 3.
    EXPECT_EQ((std::vector<zk_uint32>{5, 6, 2, 1}), server.messageIds);
}

// The platform's callbacks may run between the answer being posted and the handle being returned;
// the answer still counts, where an ignored one would leave the login to its time-out.
TEST_F(LoginTaskTest, ATicketAnswerDeliveredBeforeItsHandleIsStoredStillCounts) {
    steam::SetTicketPostedHook(&SteamAPI_RunCallbacks);
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    EXPECT_EQ(0, login->GetResultCode());
    EXPECT_TRUE(server.ticketValid);
    EXPECT_EQ((std::vector<zk_uint32>{5, 6, 2, 1, 3}), server.messageIds);
}

TEST_F(LoginTaskTest, AFailedTicketAnswerDeliveredBeforeItsHandleIsStoredEndsTheLogin) {
    steam::SetTicketPostedHook(&SteamAPI_RunCallbacks);
    // The early answer must not be passed over as one for another handle: its failure still ends
    // the login with 1.
    steam::SetTicketResult(2);
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    EXPECT_EQ(1, login->GetResultCode());
    EXPECT_TRUE(Has(Lines(), u"チケット取得失敗 : result=2"));
    EXPECT_EQ((std::vector<zk_uint32>{5, 6, 2, 1}), server.messageIds);
}

TEST_F(LoginTaskTest, EveryResolvedAddressIsTriedOnceBeforeTheLoginGivesUp) {
    plat::winsock::testing::AddHost("refused.test", 0x7F000002u);
    plat::winsock::testing::AddHost("refused.test", 0x7F000003u);
    plat::winsock::testing::AddHost("refused.test", 0x7F000004u);
    parameters.loginServerHost = "refused.test";
    // Nothing listens on this port, so each of the three loopback addresses refuses its
    // connection.
    parameters.loginServerPort = NetworkTest::LoopbackPeer::UnusedPort();
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }, 3000));
    EXPECT_EQ(1, login->GetResultCode());
    const std::vector<std::u16string> lines = Lines();
    EXPECT_TRUE(Has(lines, u"全てのログインサーバーへの接続に失敗しました"));
    const std::vector<std::u16string> addresses = {u"LoginServer(127.0.0.2:", u"LoginServer(127.0.0.3:",
                                                   u"LoginServer(127.0.0.4:"};
    for (const std::u16string& address : addresses) {
        int tries = 0;
        // The text searched for runs up to the colon before the port, so each connection attempt
        // counts once for its address.
        for (const std::u16string& line : lines) tries += line.find(address) != std::u16string::npos ? 1 : 0;
        EXPECT_EQ(1, tries);
    }
}

TEST_F(LoginTaskTest, ASilentServerLeavesTheLoginToItsTimeOut) {
    server.script.silentAt = 2;
    StartLogin();
    // Messages 5, 6 and 2 have arrived by now, and the third stays unanswered.
    ASSERT_TRUE(Drive([this] { return server.messageIds.size() == 3; }));
    // Updates alone must not end the login; only the passing of time may.
    for (int i = 0; i < 20; ++i) system.Update(true);
    EXPECT_FALSE(LoginDone());
    AdvanceSeconds(31);
    // A single update after the clock has moved 31 seconds gives result 3. The next one clears the
    // task out of the task system.
    system.Update(false);
    EXPECT_EQ(3, login->GetResultCode());
    EXPECT_EQ(Marn2Sv::LoginTaskForNP::kFailureStep, task->GetStep());
    system.Update(true);
    EXPECT_EQ(0u, system.GetTaskSystem()->GetTaskCount());
}

TEST_F(LoginTaskTest, ARedirectRepeatsTheHandshakeWithTheNamedServerUnderANewKey) {
    second = std::make_unique<LoopbackLoginServer>();
    // With this detail the login result names another login server instead of ending the login.
    server.script.loginDetail = 16;
    server.script.redirectAddress = 0x7F000001u;
    server.script.redirectPort = second->GetPort();
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    EXPECT_EQ(0, login->GetResultCode());
    // The named server is not asked for its information, so message 5 is absent and the exchange
    // starts at the handshake, 6.
    EXPECT_EQ((std::vector<zk_uint32>{6, 2, 1, 3}), second->messageIds);
    ASSERT_EQ(16u, second->clientKey.size());
    EXPECT_NE(server.clientKey, second->clientKey);
    EXPECT_TRUE(second->ticketValid);
}

TEST_F(LoginTaskTest, AReconnectRequestLogsInAgainWhileTheUserStaysLoggedIn) {
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    ASSERT_EQ(0, login->GetResultCode());
    // Waits until the login server is through with its first client, so the second login meets a
    // server ready for it.
    ASSERT_TRUE(Drive([this] { return server.clientsServed == 1; }));
    const size_t firstSocket = factory.made.size();
    const zk_uint32 tickets = steam::IssuedTicketCount();
    // Message 903 is the server's request to reconnect, and the system reports reconnecting as
    // soon as it is delivered.
    Deliver(903, RPCSystemTest::IdBytes(0), {});
    ASSERT_TRUE(system.IsReconnecting());
    bool alwaysLoggedIn = true;
    ASSERT_TRUE(Drive([&] {
        // Sampled before every round, so even a short drop of the logged-in state during the
        // second login would be caught.
        alwaysLoggedIn = alwaysLoggedIn && system.IsLoggedIn();
        return !system.IsReconnecting();
    }));
    EXPECT_TRUE(alwaysLoggedIn);
    EXPECT_TRUE(system.IsLoggedIn());
    EXPECT_TRUE(system.IsConnectedToGameServer());
    // A whole second login on a new login connection and a new game connection, with a new ticket.
    EXPECT_EQ((std::vector<zk_uint32>{5, 6, 2, 1, 3, 5, 6, 2, 1, 3}), server.messageIds);
    EXPECT_EQ(firstSocket + 1, factory.made.size());
    // The first game socket was asked to close once (and is gone now).
    EXPECT_EQ(1u, closesAnswered);
    EXPECT_EQ(tickets + 1, steam::IssuedTicketCount());
    EXPECT_TRUE(server.ticketValid);
    EXPECT_EQ(77u, system.GetPlayerId());
}

TEST_F(LoginTaskTest, ADisconnectRequestClosesTheGameConnection) {
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    ASSERT_TRUE(system.IsLoggedIn());
    Deliver(904, RPCSystemTest::IdBytes(0), {});
    EXPECT_TRUE(Has(Lines(), u"サーバーから切断要求が来たため、切断します"));
    // The request only asks the socket to close. The connection counts as gone once PlayGameServer
    // has answered that close, hence the drive below.
    EXPECT_EQ(1u, socket->disconnected.size());
    ASSERT_TRUE(Drive([this] { return !system.IsConnectedToGameServer(); }));
    EXPECT_FALSE(system.IsLoggedIn());
    EXPECT_FALSE(system.IsReconnecting());
}

TEST_F(LoginTaskTest, AnotherUserOnTheGameServerOnlyWarns) {
    gameServerUserId = "ffff000000000000";
    StartLogin();
    ASSERT_TRUE(Drive([this] { return LoginDone(); }));
    // The mismatch does not fail the login; it shows only as a warning naming both users.
    EXPECT_EQ(0, login->GetResultCode());
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::WARN), u"server=ffff000000000000, client=0110000100abcdef"));
}

}  // namespace LoginTaskForNPTest
