// Reads a message body back key by key, for tests that check what a message wrote: each key with
// its field number and wire type, varint and fixed values, the length of a length-delimited field
// (whose bytes are not entered), and the start and end keys of groups in the order they appear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WireWalker {

struct Key {
    std::uint32_t number = 0;
    std::uint32_t wireType = 0;
    std::uint64_t value = 0;  // a varint or fixed value, or the length of a length-delimited field
    std::vector<std::uint8_t> data;  // the bytes of a length-delimited field
};

// False when the body is malformed: a truncated varint or field, a wire type 6 or 7, or an end
// key without its start key.
inline bool Walk(const std::vector<std::uint8_t>& body, std::vector<Key>* keys) {
    size_t at = 0;
    auto varint = [&](std::uint64_t* out) {
        *out = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= body.size()) return false;
            const std::uint8_t b = body[at++];
            *out |= std::uint64_t(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    };
    std::vector<std::uint32_t> open;
    while (at < body.size()) {
        std::uint64_t tag = 0;
        if (!varint(&tag)) return false;
        Key key;
        key.number = static_cast<std::uint32_t>(tag >> 3);
        key.wireType = static_cast<std::uint32_t>(tag & 7);
        switch (key.wireType) {
            case 0:
                if (!varint(&key.value)) return false;
                break;
            case 1:
            case 5: {
                const size_t width = key.wireType == 1 ? 8 : 4;
                if (body.size() - at < width) return false;
                for (size_t i = 0; i < width; ++i) key.value |= std::uint64_t(body[at + i]) << (8 * i);
                at += width;
                break;
            }
            case 2:
                if (!varint(&key.value) || key.value > body.size() - at) return false;
                key.data.assign(body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + key.value));
                at += static_cast<size_t>(key.value);
                break;
            case 3:
                open.push_back(key.number);
                break;
            case 4:
                if (open.empty() || open.back() != key.number) return false;
                open.pop_back();
                break;
            default:
                return false;
        }
        keys->push_back(key);
    }
    return open.empty();
}

// The keys as "number:wire type" separated by spaces, e.g. "8:3 1:0 2:2 8:4" for one group entry.
inline std::string Keys(const std::vector<std::uint8_t>& body) {
    std::vector<Key> keys;
    if (!Walk(body, &keys)) return "malformed";
    std::string text;
    for (const Key& key : keys) {
        if (!text.empty()) text.push_back(' ');
        text += std::to_string(key.number) + ":" + std::to_string(key.wireType);
    }
    return text;
}

}  // namespace WireWalker
