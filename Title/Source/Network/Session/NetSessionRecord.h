// What a guest needs to join a host's session: the library's search result and the key of the
// session's packet stream; and the session locator, the byte form in which the online features
// carry it through the game server.
#pragma once

#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSessionRecord {
    static constexpr zk_uint32 kStreamKeySize = 16;

    ZKJT::JTSessionSearchResult searchResult;
    zk_uint8 streamKey[kStreamKeySize] = {};
};

// The most bytes a locator takes: the key as two 64-bit words, then the search data.
inline constexpr zk_uint32 kNetSessionLocatorSize = 163;

// When the record's search result is valid: writes the key and the search data at offset, the
// array grown to offset + 163 while writing and then cut to what was written. False (the array
// as it was) otherwise.
bool NetWriteSessionLocator(std::vector<zk_uint8>& bytes, zk_uint32 offset, const NetSessionRecord& record);
// Reads a locator written at offset: needs offset <= size <= offset + 163. False for anything
// that does not read as one; the record is not to be used then.
bool NetReadSessionLocator(const std::vector<zk_uint8>& bytes, zk_uint32 offset, NetSessionRecord& record);
