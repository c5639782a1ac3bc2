// Reads arbitrary bytes as two UTF-16 layout names (map, then model, split at the first zero
// character): the level number is 0-99 only for a "?99?dd" name and 100 otherwise, and a shape
// path is either refused with an empty output or a terminated path inside the buffer of one
// mount and three components ("<mount>:", map, file), none of them "." or "..".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Game/Map/Hit/MapHitNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::vector<zk_wchar> text(size / 2 + 2, 0);
    if (size >= 2) std::memcpy(text.data(), data, (size / 2) * 2);
    const zk_wchar* map = text.data();
    const zk_wchar* model = map;
    while (*model != 0) ++model;
    ++model;  // the terminator, or the extra zero at the end

    const zk_uint8 level = MapHitNames::ParseLevelNumber(model);
    if (level > 99 && level != MapHitNames::kNoLevelNumber) std::abort();

    for (const zk_size_t capacity : {static_cast<zk_size_t>(8), MapHitNames::kPathCapacity}) {
        for (const bool low : {false, true}) {
            std::vector<zk_wchar> out(capacity + 1, 0x7777);
            const bool ok = MapHitNames::FormatShapePath(low, map, model, out.data(), capacity);
            if (out[capacity] != 0x7777) std::abort();
            zk_size_t length = 0;
            while (length < capacity && out[length] != 0) ++length;
            if (length == capacity) std::abort();
            if (!ok && length != 0) std::abort();
            if (!ok) continue;
            zk_int32 colons = 0;
            zk_int32 slashes = 0;
            zk_size_t componentStart = 0;
            for (zk_size_t i = 0; i <= length; ++i) {
                if (i < length && out[i] == u':') ++colons;
                if (i < length && out[i] == u'\\') std::abort();
                if (i < length && out[i] != u'/') continue;
                if (i < length) ++slashes;
                // No component may be "." or "..": dots inside a file name are harmless.
                const zk_size_t n = i - componentStart;
                if ((n == 1 || n == 2) && out[componentStart] == u'.' && out[i - 1] == u'.') std::abort();
                componentStart = i + 1;
            }
            if (colons != 1 || slashes != 2) std::abort();
        }
    }
    return 0;
}
