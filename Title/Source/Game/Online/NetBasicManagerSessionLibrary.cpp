// The basic manager's bridge to the session library until the online layer is built: the
// library's start when the basic manager starts and its stop when the basic manager goes, in the
// order the library expects. Its messages go to the trace ("Online"), debug lines left out.
#include <string>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Platform/Steam/SteamApi.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace NetBasicManagerSessionLibrary {

// The library's messages on whatever thread logged them.
void ForwardLog(zk_int32 level, const zk_wchar* message, void*) {
    if (level < ZKJT::LOG_LEVEL_INFO || message == nullptr) return;
    std::string text;
    for (const zk_wchar* at = message; *at != 0; ++at) {
        char32_t c = *at;
        if (c >= 0xD800 && c < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (at[1] - 0xDC00);
            ++at;
        }
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | (c >> 12));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (c >> 18));
            text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    ZKKR::TraceWithCategory("Online", "%s", text.c_str());
}

// No game handler exists yet: every event goes on to the library's other callbacks.
bool OnLibraryEvent(const JTEvent&, void*) { return false; }

}  // namespace NetBasicManagerSessionLibrary

void NetBasicManager::StartSessionLibrary() {
    // The game ends at start-up when the platform does not run; a game without it (a test's) has
    // nothing for the library to watch and leaves it down.
    if (m_sessionLibraryStarted || SteamClient() == nullptr) return;
    m_sessionLibraryStarted = true;
    // The library's player classes: the application registers them at start-up; a game built
    // without the application's start-up gets them here (a second registration does nothing).
    RegisterTessaline2Module();
    // The library lives on the network heap, which the application may have made anew since the
    // library last ran.
    ZKJTD::LibrarySettings::GetInstance()->RebindAllocator();
    ZKJT::JTEventManager::Initialize();
    ZKJT::JTEventManager::GetInstance()->RegisterCallback(&NetBasicManagerSessionLibrary::OnLibraryEvent, this);
    const bool surveillance = ZKJT::JTSurveillance::Initialize("");
    ZKJT::SetLogCallback(&NetBasicManagerSessionLibrary::ForwardLog, this);
    // Without the platform's user the library's network parts stay down.
    if (!surveillance) return;
    m_sessionManagerStarted = ZKJT::JTSessionManager::Initialize(true);
}

void NetBasicManager::BeginSessionLibraryStop() {
    if (!m_sessionLibraryStarted) return;
    if (m_sessionManagerStarted) {
        m_sessionManagerStarted = false;
        // No game voice listener exists yet: clearing it is all there is to do.
        ZKJT::JTSessionManager::GetInstance()->SetVoiceChatListener(nullptr);
    }
    // Also after a start that failed half-way; nothing when the session manager never started.
    ZKJT::JTSessionManager::Finalize();
    ZKJT::JTEventManager::Stop();
}

void NetBasicManager::StopSessionLibrary() {
    if (!m_sessionLibraryStarted) return;
    m_sessionLibraryStarted = false;
    ZKJT::SetLogCallback(nullptr, nullptr);
    ZKJT::JTSurveillance::Finalize();
    ZKJT::JTEventManager::Finalize();
    // The network heap may go before the library runs again; the next start binds it anew.
    ZKJTD::LibrarySettings::GetInstance()->DetachAllocator();
}
