// Hands arbitrary bytes to the session property-list reader, as a peer's ProtocolID_SessionProperty
// body would arrive. The reader stays within the data; a list it accepts holds at most 255
// properties, converts every value without fault and writes back to exactly the bytes it read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTSessionProperty.h"
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterTessaline2Module();
        return true;
    }();
    (void)registered;
    ZKIO::ZKMemoryInputStream stream(data, static_cast<zk_uint32>(size));
    ZKJT::JTSessionPropertyList list;
    if (!ZKJTD::ReadSessionProperties(stream, list)) return 0;
    if (list.size() > ZKJTD::kMaxWireProperties) std::abort();
    // Every conversion of every value a peer can send stays defined.
    for (const ZKJT::JTSessionProperty& property : list) {
        ZKTX::ZKWString text;
        property.GetString(&text);
        if (property.GetType() == ZKJT::JTSessionProperty::TYPE_INT32 &&
            property.GetInt64() != static_cast<zk_int64>(property.GetInt32()))
            std::abort();
        (void)property.GetDouble();
    }
    const zk_uint32 consumed = static_cast<zk_uint32>(size) - stream.GetRemainingSize();
    std::vector<zk_uint8> written(consumed + 16);
    ZKIO::ZKMemoryOutputStream out(written.data(), static_cast<zk_uint32>(written.size()));
    if (!ZKJTD::WriteSessionProperties(out, list) || out.GetSize() != consumed ||
        std::memcmp(written.data(), data, consumed) != 0)
        std::abort();
    return 0;
}
