// Writes the stream a user preference registry saves and loads: a u32 little-endian entry count,
// then per entry the key length (terminator included), the key and its zero, the type, the data
// size and the data. Builds sound streams and the damaged ones a loader must refuse.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct UserRegistryEntry {
    std::string key;
    zk_uint32 type = 1;
    std::vector<zk_uint8> data;
};

struct UserRegistryStreamOptions {
    // Written in place of the real count when not negative.
    zk_int64 countOverride = -1;
    // The entry (by index) whose data size is written as sizeOverride, not its real size.
    zk_int32 sizeOverrideEntry = -1;
    zk_uint32 sizeOverride = 0;
    // The entry whose key length is written as keyLengthOverride.
    zk_int32 keyLengthOverrideEntry = -1;
    zk_uint32 keyLengthOverride = 0;
};

std::vector<zk_uint8> WriteUserRegistryStream(const std::vector<UserRegistryEntry>& entries,
                                              const UserRegistryStreamOptions& options = {});

// A 4-byte integer value and a UTF-16 text value (terminator included), as entries carry them.
std::vector<zk_uint8> UserRegistryInt32(zk_int32 value);
std::vector<zk_uint8> UserRegistryWide(const std::u16string& text);

// The seed streams of the registry's fuzz target, by file name: sound ones (empty, several types,
// a repeated key, an empty value) and damaged ones (cut short at every field, counts and sizes far
// beyond the stream).
std::vector<std::pair<std::string, std::vector<zk_uint8>>> MakeUserRegistryCorpus();

}  // namespace ZKTest
