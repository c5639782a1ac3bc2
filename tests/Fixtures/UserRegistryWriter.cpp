#include "Fixtures/UserRegistryWriter.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace UserRegistryWriterDetail {

void PutWord(std::vector<zk_uint8>& out, zk_uint32 value) {
    zk_uint8 bytes[4];
    ZKUT::StoreLittleEndian32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace UserRegistryWriterDetail

namespace ZKTest {

std::vector<zk_uint8> WriteUserRegistryStream(const std::vector<UserRegistryEntry>& entries,
                                              const UserRegistryStreamOptions& options) {
    using UserRegistryWriterDetail::PutWord;
    std::vector<zk_uint8> out;
    PutWord(out, options.countOverride >= 0 ? static_cast<zk_uint32>(options.countOverride)
                                            : static_cast<zk_uint32>(entries.size()));
    for (zk_size_t i = 0; i < entries.size(); ++i) {
        const UserRegistryEntry& entry = entries[i];
        const bool keyOverride = static_cast<zk_int32>(i) == options.keyLengthOverrideEntry;
        PutWord(out, keyOverride ? options.keyLengthOverride : static_cast<zk_uint32>(entry.key.size() + 1));
        out.insert(out.end(), entry.key.begin(), entry.key.end());
        out.push_back(0);
        PutWord(out, entry.type);
        const bool sizeOverride = static_cast<zk_int32>(i) == options.sizeOverrideEntry;
        PutWord(out, sizeOverride ? options.sizeOverride : static_cast<zk_uint32>(entry.data.size()));
        out.insert(out.end(), entry.data.begin(), entry.data.end());
    }
    return out;
}

std::vector<zk_uint8> UserRegistryInt32(zk_int32 value) {
    std::vector<zk_uint8> out;
    UserRegistryWriterDetail::PutWord(out, static_cast<zk_uint32>(value));
    return out;
}

std::vector<zk_uint8> UserRegistryWide(const std::u16string& text) {
    std::vector<zk_uint8> out;
    for (const char16_t unit : text) {
        out.push_back(static_cast<zk_uint8>(unit & 0xFF));
        out.push_back(static_cast<zk_uint8>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<std::pair<std::string, std::vector<zk_uint8>>> MakeUserRegistryCorpus() {
    const std::vector<UserRegistryEntry> sound = {
        {"Game.Volume", 1, UserRegistryInt32(80)},
        {"Game.Subtitles", 0, {1}},
        {"Game.Name", 5, UserRegistryWide(u"Aria")},
        {"Game.Seed", 2, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    const std::vector<zk_uint8> valid = WriteUserRegistryStream(sound);
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> corpus;
    corpus.push_back({"empty", WriteUserRegistryStream({})});
    corpus.push_back({"valid", valid});
    corpus.push_back({"repeated-key", WriteUserRegistryStream({sound[0], {"Game.Volume", 1, UserRegistryInt32(20)}})});
    corpus.push_back({"empty-value", WriteUserRegistryStream({{"Game.Empty", 5, {}}})});
    // Cut inside the count, a key length, a key, a type, a size and the data.
    for (const zk_size_t cut : {2u, 6u, 10u, 21u, 25u, 30u})
        corpus.push_back({"truncated-" + std::to_string(cut), std::vector<zk_uint8>(valid.begin(), valid.begin() + cut)});
    UserRegistryStreamOptions hugeCount;
    hugeCount.countOverride = 0xFFFFFFFFu;
    corpus.push_back({"count-huge", WriteUserRegistryStream(sound, hugeCount)});
    UserRegistryStreamOptions oneMore;
    oneMore.countOverride = static_cast<zk_int64>(sound.size() + 1);
    corpus.push_back({"count-one-more", WriteUserRegistryStream(sound, oneMore)});
    UserRegistryStreamOptions hugeSize;
    hugeSize.sizeOverrideEntry = 1;
    hugeSize.sizeOverride = 0x7FFFFFF0u;
    corpus.push_back({"size-huge", WriteUserRegistryStream(sound, hugeSize)});
    UserRegistryStreamOptions hugeKey;
    hugeKey.keyLengthOverrideEntry = 2;
    hugeKey.keyLengthOverride = 0xFFFFFFFFu;
    corpus.push_back({"key-length-huge", WriteUserRegistryStream(sound, hugeKey)});
    UserRegistryStreamOptions zeroKey;
    zeroKey.keyLengthOverrideEntry = 0;
    zeroKey.keyLengthOverride = 0;
    corpus.push_back({"key-length-zero", WriteUserRegistryStream(sound, zeroKey)});
    return corpus;
}

}  // namespace ZKTest
