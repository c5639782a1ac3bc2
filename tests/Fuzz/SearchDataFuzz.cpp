// Hands arbitrary bytes to the session search-data reader, as the game server would pass on a
// peer's offer. Whatever arrives, the reader stays within the data; what it accepts is a valid
// result whose owner name fits its bound, and writing it again gives back exactly the bytes read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        ZKJTD::PlayerDataManager::Start();
        return true;
    }();
    (void)registered;
    {
        ZKIO::ZKMemoryInputStream stream(data, static_cast<zk_uint32>(size));
        ZKJT::JTSessionSearchResult result;
        if (result.ReadSearchData(stream)) {
            if (!result.IsValid()) std::abort();
            ZKTX::ZKWString name;
            if (result.GetOwnerName(&name)->size() >= ZKJT::JTSessionSearchResult::kMaxOwnerNameUnits)
                std::abort();
            const zk_uint32 consumed = static_cast<zk_uint32>(size) - stream.GetRemainingSize();
            zk_uint8 written[2048];
            ZKIO::ZKMemoryOutputStream out(written, sizeof(written));
            ZKJT::JTOnlineIDHandle owner;
            if (result.GetOwnerOnlineID(&owner)->IsValid() && result.WriteSearchData(out) &&
                (out.GetSize() != consumed || std::memcmp(written, data, consumed) != 0))
                std::abort();
        }
    }
    ZKJTD::PlayerDataManager::GetInstance()->Update();
    return 0;
}
