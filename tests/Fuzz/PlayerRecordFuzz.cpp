// Hands arbitrary bytes to the session library's player-record reader, as a peer's session message
// would. Whatever arrives, the reader yields an empty handle or a handle whose name is a
// terminated text of at most 32 units; the player-data manager is cleaned up after every input.
#include <cstdint>
#include <cstdlib>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)registered;
    ZKIO::ZKMemoryInputStream stream(data, static_cast<zk_uint32>(size));
    ZKIO::ZKEndianInputStreamReader reader(&stream, ZKIO::kLittleEndian);
    {
        ZKJT::JTPlayerDataHandle player = ZKJTD::CreatePlayerDataHandleFromStream(reader);
        if (player.IsValid()) {
            ZKTX::ZKWString name;
            player.GetName(&name);
            if (name.size() > 32) std::abort();
            ZKTX::ZKWString tag;
            player.GetUserTag(&tag);
            if (!tag.empty() && tag.size() != 16) std::abort();
        }
    }
    ZKJTD::PlayerDataManager::GetInstance()->Update();
    if (ZKJTD::PlayerDataManager::GetInstance()->GetEntryCount() != 0) std::abort();
    return 0;
}
