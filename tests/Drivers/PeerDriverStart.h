// What the two-process drivers share: the library's log lines written to a file as UTF-8, and the
// start and end of one player on the loopback hub (PLAT_STEAM_HUB, PLAT_STEAM_ID, PLAT_STEAM_NAME):
// connect, become the process's platform user, start the platform, the player data and the event
// manager, and stop them again in the opposite order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Platform/Steam/Loopback/SteamLoopbackClient.h"
#include "Platform/Steam/SteamApi.h"

namespace PeerDriverStart {

struct LogFile {
    std::FILE* file = nullptr;
    std::mutex mutex;
    static void Receive(zk_int32 level, const zk_wchar* message, void* context) {
        LogFile* self = static_cast<LogFile*>(context);
        std::string text;
        for (const zk_wchar* at = message; at != nullptr && *at != 0; ++at) {
            uint32_t code = *at;
            if (code >= 0xD800 && code < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(at[1]) - 0xDC00);
                ++at;
            }
            if (code < 0x80) {
                text += char(code);
            } else if (code < 0x800) {
                text += char(0xC0 | code >> 6);
                text += char(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                text += char(0xE0 | code >> 12);
                text += char(0x80 | ((code >> 6) & 0x3F));
                text += char(0x80 | (code & 0x3F));
            } else {
                text += char(0xF0 | code >> 18);
                text += char(0x80 | ((code >> 12) & 0x3F));
                text += char(0x80 | ((code >> 6) & 0x3F));
                text += char(0x80 | (code & 0x3F));
            }
        }
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->file != nullptr) {
            std::fprintf(self->file, "[%d] %s\n", int(level), text.c_str());
            std::fflush(self->file);
        }
    }
};

// Opens the log (null path: none), connects and starts the player; null, after a "failed:" line,
// when the hub or the platform is not there.
inline std::unique_ptr<plat::steam::LoopbackClient> Start(LogFile& log, const char* logPath) {
    if (logPath != nullptr) log.file = std::fopen(logPath, "w");
    ZKJT::SetLogCallback(&LogFile::Receive, &log);
    ZKRF::RegisterReflectionModule();
    RegisterTessaline2Module();
    plat::steam::LoopbackClient::ConnectResult result;
    std::unique_ptr<plat::steam::LoopbackClient> client = plat::steam::LoopbackClient::ConnectFromEnvironment(&result);
    if (!client) {
        std::printf("failed: no hub (%d)\n", int(result));
        return nullptr;
    }
    client->InstallAsProcessUser();
    if (!SteamAPI_Init()) {
        std::printf("failed: SteamAPI_Init\n");
        return nullptr;
    }
    ZKJTD::PlayerDataManager::Start();
    ZKJT::JTEventManager::Initialize();
    return client;
}

// After the driver's own shutdown: the event manager, the player data, the platform, the hub
// connection and the log.
inline void Stop(std::unique_ptr<plat::steam::LoopbackClient>& client, LogFile& log) {
    ZKJT::JTEventManager::Finalize();
    ZKJTD::PlayerDataManager::Stop();
    SteamAPI_Shutdown();
    client.reset();
    ZKJT::SetLogCallback(nullptr, nullptr);
    if (log.file != nullptr) std::fclose(log.file);
    log.file = nullptr;
}

}  // namespace PeerDriverStart
