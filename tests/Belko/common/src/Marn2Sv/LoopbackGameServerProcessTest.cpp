// The loopback game server as a program of its own (CTest LoopbackGameServerProcess names it and
// the sample folder's writer in ZK_LOOPBACK_GAME_SERVER and ZK_MAKE_TITLE_FOLDER; without them
// these tests are skipped): started on a fresh sample folder, a client of this process logs in to
// it and writes and lists a blood message; it ends with 0 when stopped and when its life is over,
// and refuses what it cannot start on. The waits are on the program's output pipe, each bounded
// by a time-out that only fails the test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Fixtures/LoginKeyPairFiles.h"
#include "LoopbackSocketClient.h"
#include "Network/Loopback/NetworkTestSupport.h"
#include "Platform/Steam/SteamTesting.h"

namespace LoopbackGameServerProcessTest {

namespace steam = plat::steam::testing;
using LoopbackSocketTest::LoopbackSocketClient;

extern "C" char** environ;

// A program started with its output on a pipe.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_out = fds[0];
    }
    ~Child() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    // Reads output until it holds the text or the program closed it; false when the time-out
    // (which only fails the test) came first.
    bool WaitForOutput(const std::string& text, int timeoutSeconds = 60) {
        return ReadUntil([&] { return output.find(text) != std::string::npos; }, timeoutSeconds * 1000);
    }
    // Waits for the program to end: its exit status, or -1 when it did not end in time or did not
    // exit by itself.
    int WaitForExit(int timeoutSeconds = 60) {
        if (!ReadUntil([&] { return m_closed; }, timeoutSeconds * 1000)) return -1;
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid) return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Terminate() {
        if (m_pid > 0) kill(m_pid, SIGTERM);
    }
    // At most a millisecond on the pipe: the bounded wait that gives the program its turn while
    // this process steps its side.
    void Poll() { ReadUntil([] { return false; }, 1); }

    std::string output;

private:
    template <class Done>
    bool ReadUntil(Done done, int timeoutMilliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        while (!done() && !m_closed && m_out >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0) break;
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, int(left < 100 ? left : 100)) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(m_out, buffer, sizeof(buffer));
            if (n > 0) output.append(buffer, size_t(n));
            if (n == 0) m_closed = true;
        }
        return done();
    }

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_closed = false;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class LoopbackGameServerProcessTest : public NetworkTest::NetworkFixture {
protected:
    void SetUp() override {
        const char* server = std::getenv("ZK_LOOPBACK_GAME_SERVER");
        const char* maker = std::getenv("ZK_MAKE_TITLE_FOLDER");
        if (server == nullptr || maker == nullptr) GTEST_SKIP() << "run by CTest LoopbackGameServerProcess";
        serverProgram = server;
        char folder[] = "/tmp/LoopbackGameServerProcessXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        work = folder;
        titleDir = work + "/title";
        Child make(maker, {titleDir});
        ASSERT_TRUE(make.Started());
        ASSERT_EQ(0, make.WaitForExit()) << make.output;
    }
    void TearDown() override {
        if (!work.empty()) {
            Child remove("/bin/rm", {"-rf", work});
            remove.WaitForExit();
        }
    }
    std::vector<std::string> Arguments(const std::string& seconds) const {
        return {"--title-dir", titleDir, "--port-file", work + "/port", "--seconds", seconds};
    }

    std::string serverProgram;
    std::string work;
    std::string titleDir;
};

TEST_F(LoopbackGameServerProcessTest, AClientLogsInWritesAndListsABloodMessageAndTheServerStopsWithZero) {
    struct stat info{};
    ASSERT_EQ(0, stat((titleDir + "/" + ZKTest::kLoginPrivateKeyFile).c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    const std::string publicPem = ReadFile(titleDir + "/" + ZKTest::kLoginPublicKeyFile);
    ASSERT_NE(std::string::npos, publicPem.find("BEGIN RSA PUBLIC KEY"));

    Child server(serverProgram, Arguments("120"));
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.WaitForOutput("LoopbackGameServer: login port")) << server.output;
    const int port = std::atoi(ReadFile(work + "/port").c_str());
    ASSERT_GT(port, 0);

    // This process's client on the real clock, as the server's is.
    ZKKR::SetClock(nullptr);
    steam::Reset();
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(Belko::Security::InitializeSecurity(false));
    plat::winsock::testing::AddHost("login.test", 0x7F000001u);
    {
        LoopbackSocketClient client(0x0110000100000eeeull);
        auto step = [&] {
            client.Update();
            SteamAPI_RunCallbacks();
            server.Poll();
        };
        ASSERT_TRUE(client.StartLogin("login.test", zk_uint16(port), publicPem));
        for (int i = 0; i < 60000 && !client.LoginDone(); ++i) step();
        ASSERT_TRUE(client.LoggedIn()) << server.output;
        EXPECT_EQ(1u, client.system.GetPlayerId());

        Marn2ClientLib::Marn2BloodMessage* messages = client.client->GetBloodMessageClient();
        Marn2ClientLib::Marn2Vector<zk_uint8> text;
        text.assign({'h', 'e', 'l', 'l', 'o'});
        ASSERT_EQ(0, messages->CreateBloodMessage(&client.Holder(), 5, 60, 1, text));
        for (int i = 0; i < 60000 && !client.Finished(client.Last()); ++i) step();
        zk_uint32 id = 0;
        ASSERT_EQ(0, messages->CreateBloodMessageResult(client.Last(), &id));
        EXPECT_EQ(1u, id);
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
        limits.push_back({1, 5, 5});
        ASSERT_EQ(0, messages->GetBloodMessageList(&client.Holder(), 60, 10, limits));
        for (int i = 0; i < 60000 && !client.Finished(client.Last()); ++i) step();
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData> listed;
        ASSERT_EQ(0, messages->GetBloodMessageListResult(client.Last(), &listed));
        ASSERT_EQ(1u, listed.size());
        EXPECT_EQ(id, listed[0].blood_message_id);
        EXPECT_EQ("0110000100000eee", std::string(listed[0].user_id.begin(), listed[0].user_id.end()));
        EXPECT_EQ("hello", std::string(listed[0].message_data.begin(), listed[0].message_data.end()));
    }
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    Belko::Security::FinalizeSecurity();
    SteamAPI_Shutdown();
    steam::Reset();

    server.Terminate();
    EXPECT_EQ(0, server.WaitForExit()) << server.output;
    EXPECT_NE(std::string::npos, server.output.find("LoopbackGameServer: stopped after")) << server.output;
    EXPECT_NE(std::string::npos, server.output.find("1 logins, 1 players")) << server.output;
}

TEST_F(LoopbackGameServerProcessTest, ItsLifeEndsByItselfWithZero) {
    Child server(serverProgram, Arguments("1"));
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(0, server.WaitForExit()) << server.output;
    EXPECT_NE(std::string::npos, server.output.find("LoopbackGameServer: done after")) << server.output;
}

TEST_F(LoopbackGameServerProcessTest, WhatItCannotStartOnEndsItWithALine) {
    const std::string key = titleDir + "/" + ZKTest::kLoginPrivateKeyFile;
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        mode_t keyMode;
        int status;
        const char* line;
    } cases[] = {
        {"an unknown option", {"--frob"}, 0600, 2, "LoopbackGameServer: unknown option --frob"},
        {"no port file", {"--title-dir", titleDir}, 0600, 2, "LoopbackGameServer: no --port-file"},
        {"a life of no seconds", Arguments("0"), 0600, 2, "--seconds takes a whole number from 1 to 86400, not 0"},
        {"a key others can read", Arguments("5"), 0644, 1, "can be read by others than its owner"},
        {"a folder without the key", {"--title-dir", work, "--port-file", work + "/port"}, 0600, 1, "is missing"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, chmod(key.c_str(), c.keyMode)) << c.name;
        Child server(serverProgram, c.arguments);
        ASSERT_TRUE(server.Started()) << c.name;
        EXPECT_EQ(c.status, server.WaitForExit()) << c.name;
        EXPECT_NE(std::string::npos, server.output.find(c.line)) << c.name << ": " << server.output;
    }
    struct stat info{};
    EXPECT_NE(0, stat((work + "/port").c_str(), &info));
}

}  // namespace LoopbackGameServerProcessTest
