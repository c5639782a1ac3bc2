// Reads one effect definition from the bytes of an effect file: a binary archive whose root is an
// FXSerializableEffect record. The result is the runtime object the record held (a definition or
// a set of them); the caller owns it and destroys it with ZKSZ::DestroyOwned.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKEndianInputStreamReader;
}
namespace ZKKR {
class ZKAllocator;
}
namespace ZKSZ {
class ZKSerializer;
}

namespace FFX {

class FXCreatableEffect;
class FXSerializableEffect;

class FXSerializer {
public:
    // True when a root was read completely; rootOut then holds it, else null (a failed read never
    // hands out a partial root). Without keepBuffer the root's cache is released, also after a
    // failed read. The reader is closed on every path. Panics before FXSystemStartup.
    static bool Load(FXCreatableEffect** rootOut, ZKIO::ZKEndianInputStreamReader* reader,
                     ZKKR::ZKAllocator* allocator, bool keepBuffer);
    // One run of serializer over the record (a read when it has an input): its error code, 0 on
    // success (5 bad header, 6 bad footer, 9 no archive).
    static zk_int32 Serialize(ZKSZ::ZKSerializer* serializer, FXSerializableEffect& holder);
};

}  // namespace FFX
