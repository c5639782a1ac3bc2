// Hands arbitrary bytes to the session locator reader, as the game server would pass on a host's
// session: the first byte is the offset (0 to 31) of the locator in the array made of the rest.
// Whatever arrives, the reader stays within the array; a locator it accepts is written back by
// the writer as the same bytes (as far as the reader took them).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)registered;
    if (size == 0) return 0;
    {
        const zk_uint32 offset = data[0] & 31;
        const std::vector<zk_uint8> bytes(data + 1, data + size);
        NetSessionRecord record;
        if (NetReadSessionLocator(bytes, offset, record)) {
            if (!record.searchResult.IsValid()) std::abort();
            ZKJT::JTOnlineIDHandle owner;
            std::vector<zk_uint8> again(bytes.begin(), bytes.begin() + offset);
            if (record.searchResult.GetOwnerOnlineID(&owner)->IsValid()) {
                if (!NetWriteSessionLocator(again, offset, record)) std::abort();
                if (again.size() > bytes.size() || std::memcmp(again.data(), bytes.data(), again.size()) != 0)
                    std::abort();
            }
        }
    }
    ZKJTD::PlayerDataManager::GetInstance()->Update();
    return 0;
}
