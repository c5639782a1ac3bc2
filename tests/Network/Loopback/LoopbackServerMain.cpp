// LoopbackGameServer --title-dir DIR --port-file FILE [--seconds N]: the loopback login and game
// servers as a program of their own, so that game processes log in to one world and meet through
// it. It reads the login key pair's private half from the title folder (which must be mode 0600),
// listens on 127.0.0.1 alone (ephemeral ports), writes its login port to FILE ("PORT\n", written
// whole before it appears) and then prints one line; it runs until N seconds have passed (300
// unless given) or SIGTERM (or SIGINT) comes, and exits 0. A bad option exits 2, a start-up that
// fails exits 1, each after one line saying why. Test-only: never installed, never shipped.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/LoginKeyPairFiles.h"
#include "Network/Loopback/LoginServerKeys.h"
#include "Network/Loopback/LoopbackGameServer.h"
#include "Network/Loopback/LoopbackLoginServer.h"
#include "Network/Loopback/LoopbackWorld.h"
#include "Platform/Kernel/Winsock.h"

namespace LoopbackServerMainDetail {

constexpr const char* kUsage =
    "usage: LoopbackGameServer --title-dir DIR --port-file FILE [--seconds N]\n"
    "Serves the loopback login and game servers on 127.0.0.1 for N seconds (300 unless given), or\n"
    "until SIGTERM, with the login key pair of the title folder DIR; writes the login port to FILE.\n";

volatile sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

int Refuse(const char* what, const char* detail) {
    std::fprintf(stderr, "LoopbackGameServer: %s%s\n%s", what, detail, kUsage);
    return 2;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "LoopbackGameServer: %s\n", why.c_str());
    return 1;
}

// The port, whole: a reader never sees a part of it.
bool WritePortFile(const std::string& path, unsigned port) {
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fprintf(file, "%u\n", port) > 0;
    if (std::fclose(file) != 0 || !written) return false;
    return std::rename(partial.c_str(), path.c_str()) == 0;
}

}  // namespace LoopbackServerMainDetail

int main(int argc, char** argv) {
    using namespace LoopbackServerMainDetail;
    std::string titleDir;
    std::string portFile;
    long seconds = 300;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option != "--title-dir" && option != "--port-file" && option != "--seconds")
            return Refuse("unknown option ", argv[i]);
        if (i + 1 >= argc) return Refuse(argv[i], " needs a value");
        const char* value = argv[++i];
        if (option == "--title-dir") {
            titleDir = value;
        } else if (option == "--port-file") {
            portFile = value;
        } else {
            char* end = nullptr;
            seconds = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || seconds < 1 || seconds > 86400)
                return Refuse("--seconds takes a whole number from 1 to 86400, not ", value);
        }
    }
    if (titleDir.empty()) return Refuse("no --title-dir", "");
    if (portFile.empty()) return Refuse("no --port-file", "");

    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    std::string privatePem;
    std::string error;
    if (!ZKTest::ReadLoginPrivateKey(titleDir, &privatePem, &error)) return Fail("cannot start: " + error);
    if (!NetworkTest::LoginServerKeys::UsePrivatePem(privatePem)) return Fail("cannot start: the login key does not load");

    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    plat::winsock::WSADATA data;
    if (plat::winsock::WSAStartup(0x0202, &data) != 0) return Fail("cannot start: the sockets do not start");
    if (!Belko::Security::InitializeSecurity(false)) return Fail("cannot start: the client runtime does not start");
    int status = 0;
    {
        NetworkTest::LoopbackWorld world;
        NetworkTest::LoopbackLoginServer login;
        NetworkTest::LoopbackGameServer game;
        if (login.GetPort() == 0 || !game.Open()) {
            status = Fail("cannot start: no port of 127.0.0.1 to listen on");
        } else {
            world.requestLog = stdout;
            game.AttachWorld(world);
            login.script.gamePort = game.GetPort();
            login.script.distinctClientIds = true;
            login.script.ticketsFromAnyProcess = true;
            if (!WritePortFile(portFile, login.GetPort())) {
                status = Fail("cannot start: cannot write " + portFile);
            } else {
                std::printf("LoopbackGameServer: login port %u, game port %u, for %ld s\n", unsigned(login.GetPort()),
                            unsigned(game.GetPort()), seconds);
                std::fflush(stdout);
                typedef std::chrono::steady_clock Clock;
                const Clock::time_point start = Clock::now();
                const Clock::time_point end = start + std::chrono::seconds(seconds);
                uint64_t worldSeconds = 0;
                while (g_stop == 0 && Clock::now() < end) {
                    // The login's socket is where the program waits: a few milliseconds at most.
                    login.Serve(2);
                    game.AdmitFrom(login);
                    game.Update();
                    game.Serve();
                    // The world's clock is the program's own: whole seconds since the start.
                    const uint64_t elapsed =
                        uint64_t(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
                    if (elapsed > worldSeconds) {
                        world.AdvanceSeconds(elapsed - worldSeconds);
                        worldSeconds = elapsed;
                    }
                }
                std::printf("LoopbackGameServer: %s after %llu s, %zu logins, %zu players\n",
                            g_stop != 0 ? "stopped" : "done", static_cast<unsigned long long>(worldSeconds),
                            login.grants.size(), world.players.size());
                std::fflush(stdout);
            }
        }
        game.Close();
    }
    Belko::Security::FinalizeSecurity();
    plat::winsock::WSACleanup();
    return status;
}
