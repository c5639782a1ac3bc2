// What a sound file handle reads from: a block in memory with a cursor, or a class-library
// input stream. The file callbacks open them; the sound thread serves asynchronous reads on them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKSeekableInputStream;
}

namespace ZKLY {

struct LYFileObject {
    const zk_uint8* memory = nullptr;  // an in-memory file when set
    zk_uint32 memorySize = 0;
    zk_uint32 cursor = 0;
    ZKIO::ZKSeekableInputStream* stream = nullptr;  // otherwise this stream
};

// The read block of one asynchronous read: what was asked for and what came back.
struct LYAsyncReadInfo {
    void* handle = nullptr;
    zk_uint32 offset = 0;
    zk_uint32 sizeBytes = 0;
    void* buffer = nullptr;
    zk_uint32 bytesRead = 0;
    zk_int32 result = 0;
};

}  // namespace ZKLY
