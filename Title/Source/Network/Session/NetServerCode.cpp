/*
 * Builds the support code in a narrow buffer and widens it into the caller's. The two outer
 * formatters only gather inputs, from the registry, the session manager or a packed result word,
 * and pass them on to FormatServerCodeWith.
 */
#include "Title/Source/Network/Session/NetServerCode.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"

zk_uint32 ServerCodeFileCrc(const char* sourceFile) {
    if (sourceFile == nullptr) return 0;
    // zlib gives its starting value for a null buffer; the name's bytes are then run on from it,
    // without the terminator.
    const uLong start = crc32(0L, Z_NULL, 0);
    return static_cast<zk_uint32>(
        crc32(start, reinterpret_cast<const Bytef*>(sourceFile), static_cast<uInt>(std::strlen(sourceFile))));
}

zk_size_t FormatServerCodeWith(zk_wchar* out, zk_size_t capacity, zk_int32 a, zk_int32 b, zk_int32 onlineErrorCode,
                               zk_int32 serverListState, const char* sourceFile, zk_int32 line) {
    if (out == nullptr || capacity == 0) return 0;
    char narrow[64];
    // The longest text is 45 characters: the S, five groups of eight digits and four underscores.
    // The mask keeps a negative error code to four digits.
    const int written =
        std::snprintf(narrow, sizeof narrow, "S%08X_%08X_%04X%04X_%08X_%08X", static_cast<unsigned>(a),
                      static_cast<unsigned>(b), static_cast<unsigned>(onlineErrorCode) & 0xFFFFu,
                      serverListState != 5 ? 1u : 0u, static_cast<unsigned>(ServerCodeFileCrc(sourceFile)),
                      static_cast<unsigned>(line));
    zk_size_t length = written > 0 ? static_cast<zk_size_t>(written) : 0;
    // With capacity 10 the first nine characters remain; with capacity 1 only the terminator is
    // written.
    if (length > capacity - 1) length = capacity - 1;
    for (zk_size_t i = 0; i < length; ++i) out[i] = static_cast<zk_wchar>(narrow[i]);
    out[length] = 0;
    return length;
}

zk_size_t FormatServerCode(zk_wchar* out, zk_size_t capacity, zk_int32 a, zk_int32 b, const char* sourceFile,
                           zk_int32 line) {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    const zk_int32 errorCode = registry != nullptr ? registry->onlineErrorCode : 0;
    const INetSessionManager* session = NetGetSessionManager();
    const zk_int32 state = session != nullptr ? session->GetServerListState() : 0;
    return FormatServerCodeWith(out, capacity, a, b, errorCode, state, sourceFile, line);
}

zk_size_t FormatServerCodeFromResult(zk_wchar* out, zk_size_t capacity, zk_uint32 resultWord,
                                     const char* sourceFile, zk_int32 line) {
    // Bit 0 is skipped. The word 0x1FE gives 0xFF here, which is -1 and prints as FFFFFFFF, and 0
    // for b.
    const zk_int32 a = static_cast<zk_int8>((resultWord >> 1) & 0xFFu);
    const zk_int32 b = static_cast<zk_int8>((resultWord >> 9) & 0xFFu);
    return FormatServerCode(out, capacity, a, b, sourceFile, line);
}
