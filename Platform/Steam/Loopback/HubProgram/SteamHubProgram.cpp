// plat-steam-hub: the loopback hub as a program of its own, for tests that start several
// processes. It listens on 127.0.0.1 (port 0 by default: one the system picks), prints
// "plat-steam-hub port N" on its first line, and serves until its standard input ends, so the
// process that started it stops it by closing the pipe (or by ending it).
//   plat-steam-hub [--port N] [--seed S] [--loss P] [--duplicate P] [--reorder P]
// The last four seed faults of unreliable packets (percentages); at the end it prints on standard
// error how many packets they touched.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Steam/Loopback/SteamLoopbackHub.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamHubProgram {

bool ReadNumber(const char* text, unsigned long limit, unsigned long* value) {
    if (text == nullptr || *text == 0) return false;
    char* end = nullptr;
    *value = std::strtoul(text, &end, 10);
    return *end == 0 && *value <= limit;
}

}  // namespace SteamHubProgram

int main(int argc, char** argv) {
    unsigned long port = 0;
    plat::steam::LoopbackHub::Faults faults;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        unsigned long value = 0;
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        const unsigned long limit = option == "--port" ? 65535ul : option == "--seed" ? 0xFFFFFFFFul : 100ul;
        if (!SteamHubProgram::ReadNumber(next, limit, &value)) {
            std::fprintf(stderr, "plat-steam-hub: %s needs a number\n", option.c_str());
            return 2;
        }
        ++i;
        if (option == "--port") port = value;
        else if (option == "--seed") faults.seed = uint32_t(value);
        else if (option == "--loss") faults.lossPercent = uint32_t(value);
        else if (option == "--duplicate") faults.duplicatePercent = uint32_t(value);
        else if (option == "--reorder") faults.reorderPercent = uint32_t(value);
        else {
            std::fprintf(stderr, "plat-steam-hub: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    plat::steam::testing::Reset();
    std::unique_ptr<plat::steam::LoopbackHub> hub = plat::steam::LoopbackHub::ListenLoopback(uint16_t(port), faults);
    if (!hub) {
        std::fprintf(stderr, "plat-steam-hub: cannot listen on 127.0.0.1:%lu\n", port);
        return 1;
    }
    std::printf("plat-steam-hub port %u\n", unsigned(hub->Port()));
    std::fflush(stdout);
    char buffer[256];
    while (std::fread(buffer, 1, sizeof(buffer), stdin) > 0) {
    }
    const plat::steam::LoopbackHub::FaultCounts counts = hub->GetFaultCounts();
    std::fprintf(stderr, "plat-steam-hub: unreliable packets lost %u, doubled %u, held back %u\n", counts.lost,
                 counts.doubled, counts.heldBack);
    hub.reset();
    return 0;
}
