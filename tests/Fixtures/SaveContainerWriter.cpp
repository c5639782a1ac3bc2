/*
 * Lays out a BND4 container in one zero-filled buffer, breaks it in one chosen way on request, and
 * parses a container back into a view. Writing sizes the names first, since the data start depends
 * on them, then enciphers and digests each entry, and last fills in header, records, names and
 * data. Faults in an entry's content go in before its digest is taken; the others alter header
 * fields or patch the finished bytes. Reading keeps structural failure (error, parsed) apart from
 * per-entry results (digestMatches, dataOk) and from the layout verdict (tight). OpenSSL failures
 * throw.
 */
#include "Fixtures/SaveContainerWriter.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/CryptoTestSupport.h"

namespace ZKTest {

namespace SaveContainerWriterDetail {

// Integer division drops the remainder after alignment - 1 is added: 26 to 16 gives 41 / 16 * 16 =
// 32, while 0 and exact multiples stay as they are.
zk_uint64 RoundUp(zk_uint64 value, zk_uint64 alignment) { return (value + alignment - 1) / alignment * alignment; }

Bytes Md5Of(const zk_uint8* data, size_t size) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    Bytes digest(16);
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 failed");
    return digest;
}

// AES-128-CBC without OpenSSL's padding: the caller pads to whole blocks.
Bytes AesCbc(const Bytes& data, const Bytes& key, const zk_uint8* iv, bool encrypt) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // One block more than the input, the most a CBC update and final can write; the resize below
    // cuts it to the bytes produced.
    Bytes out(data.size() + 16);
    int length = 0, last = 0;
    // The chain stops at the first failure. With padding off, the final step fails unless the
    // input is a whole number of blocks, so a wrongly padded input ends in the throw below.
    const bool ok = context != nullptr &&
                    EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), iv, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
                    EVP_CipherUpdate(context, out.data(), &length, data.data(), int(data.size())) == 1 &&
                    EVP_CipherFinal_ex(context, out.data() + length, &last) == 1;
    // Freed before the result is checked, so the throw leaks nothing; freeing a null context does
    // nothing.
    EVP_CIPHER_CTX_free(context);
    if (!ok) throw std::runtime_error("AES-CBC failed");
    out.resize(size_t(length + last));
    return out;
}

// The stored bytes of an entry: IV, then the length and the data padded to whole blocks (bytes of
// the pad count, none when already whole) and enciphered; the data itself without a key.
Bytes Stored(const Bytes& data, const SaveContainerOptions& options, zk_uint32 serial, zk_uint32 lengthField) {
    // Without a key lengthField is not written at all, so the two length faults change nothing in
    // a plain container.
    if (options.key.empty()) return data;
    Bytes plain(4);
    ZKUT::StoreLittleEndian32(plain.data(), lengthField);
    plain.insert(plain.end(), data.begin(), data.end());
    // Ten data bytes make 14 with the length, so two bytes of 0x02 follow; twelve make exactly 16
    // and get none. The pad comes from the real size, even when lengthField says something else.
    const size_t pad = plain.size() % 16 == 0 ? 0 : 16 - plain.size() % 16;
    plain.insert(plain.end(), pad, static_cast<zk_uint8>(pad));
    zk_uint8 iv[16];
    // The IV depends on the seed and the entry's serial alone, which makes the output repeatable.
    // The unsigned arithmetic is meant to wrap, and the odd factor on serial gives each entry of a
    // container its own starting state.
    zk_uint32 state = options.ivSeed * 2654435761u + serial * 40503u + 1;
    for (zk_uint8& b : iv) {
        state = state * 1103515245u + 12345u;
        b = static_cast<zk_uint8>(state >> 16);
    }
    Bytes stored(iv, iv + 16);
    const Bytes cipher = AesCbc(plain, options.key, iv, true);
    stored.insert(stored.end(), cipher.begin(), cipher.end());
    return stored;
}

}  // namespace SaveContainerWriterDetail

Bytes RandomSaveKey() {
    ZKCryptoTestSupport::EnsureCryptoReady();
    Bytes key(16);
    do {
        if (RAND_bytes(key.data(), 16) != 1) throw std::runtime_error("no random bytes");
    } while (key == Bytes(16, 0));
    return key;
}

std::string SaveKeyText(const Bytes& key) {
    std::string text;
    // Two digits and the terminator; the zero-padded format keeps 0x0a as "0a", so the text has
    // two characters for every key byte.
    char digits[3];
    for (zk_uint8 b : key) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

std::string SaveEntryName(zk_int32 index) {
    if (index == 6) return "PRELOAD_DATA";
    char name[32];
    // Index 7 gives USER_DATA000 and 17 gives USER_DATA010.
    std::snprintf(name, sizeof name, "USER_DATA%03d", static_cast<int>(index - 7));
    return name;
}

std::string SaveTitleChecksum(const std::string& titleId) {
    // The inner call with Z_NULL returns Adler-32's starting value, 1. The title id "A" then gives
    // 00420042: both halves are 1 + 65 = 0x42.
    const uLong sum = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(titleId.data()),
                              static_cast<uInt>(titleId.size()));
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", sum);
    return text;
}

// Layout: a 0x40-byte header, 32-byte records, the names, then one room per entry, each a multiple
// of 16 long. One entry of index 7 has a 26-byte name, so the table ends at 0x60 and the data
// starts at 0x80. Faults needing a first, last or previous record leave the container unchanged
// when there is none.
Bytes WriteSaveContainer(const std::vector<SaveContainerEntry>& entries, const SaveContainerOptions& options,
                         SaveContainerFault fault) {
    using namespace SaveContainerWriterDetail;
    const zk_uint64 count = entries.size();
    std::vector<std::string> names;
    zk_uint64 namesSize = 0;
    for (const SaveContainerEntry& entry : entries) {
        names.push_back(SaveEntryName(entry.index));
        // Names are stored as 16-bit units: two bytes for each character and a two-byte
        // terminator.
        namesSize += 2 * names.back().size() + 2;
    }
    const zk_uint64 tableEnd = 0x40 + 32 * count;
    const zk_uint64 dataStart = tableEnd + RoundUp(namesSize, 16);
    std::vector<Bytes> stored;
    for (size_t i = 0; i < entries.size(); ++i) {
        zk_uint32 lengthField = static_cast<zk_uint32>(entries[i].data.size());
        // The prefix is changed before enciphering and digesting, so the digest still matches and
        // a reader gets as far as the length check.
        if (i == 0 && fault == SaveContainerFault::kOversizedLength) lengthField = 0x100000;
        if (i == 0 && fault == SaveContainerFault::kLengthField) lengthField = options.faultValue;
        Bytes bytes = fault == SaveContainerFault::kDigestOnlyEntry && i == 0
                          ? Bytes()
                          : Stored(entries[i].data, options, static_cast<zk_uint32>(i), lengthField);
        // The digest covers the stored bytes, IV and ciphertext included, and not the plain data.
        // For kDigestOnlyEntry it is the MD5 of nothing, which leaves a 16-byte entry.
        Bytes withDigest = Md5Of(bytes.data(), bytes.size());
        withDigest.insert(withDigest.end(), bytes.begin(), bytes.end());
        stored.push_back(withDigest);
    }
    zk_uint64 size = dataStart;
    for (const Bytes& bytes : stored) size += RoundUp(bytes.size(), 16);
    // The zero fill is relied on below: the high bytes and terminators of names, the gaps between
    // rooms and an omitted checksum are never written.
    Bytes file(size, 0);
    std::memcpy(file.data(), "BND4", 4);
    file[0x0A] = 1;
    ZKUT::StoreLittleEndian32(file.data() + 0x0C, static_cast<zk_uint32>(count));
    ZKUT::StoreLittleEndian64(file.data() + 0x10, 0x40);
    if (options.checksum) {
        // One more character always changes the Adler-32 sum, so this checksum cannot match
        // titleId. With options.checksum off the fault has no effect.
        const std::string sum = SaveTitleChecksum(fault == SaveContainerFault::kForeignChecksum ? options.titleId + "X"
                                                                                                 : options.titleId);
        std::memcpy(file.data() + 0x18, sum.data(), 8);
    }
    ZKUT::StoreLittleEndian64(file.data() + 0x20, 32);
    // Only the header field moves, to 8 bytes before the end of the records; the names and entries
    // stay at their real places.
    ZKUT::StoreLittleEndian64(file.data() + 0x28, fault == SaveContainerFault::kDataStartLow ? tableEnd - 8 : dataStart);
    file[0x30] = 1;
    file[0x31] = 0x20;
    zk_uint64 nameAt = tableEnd, position = dataStart;
    for (size_t i = 0; i < entries.size(); ++i) {
        zk_uint8* record = file.data() + 0x40 + 32 * i;
        const zk_uint64 room = RoundUp(stored[i].size(), 16);
        record[0] = 0x50;
        ZKUT::StoreLittleEndian32(record + 4, 0xFFFFFFFFu);
        // The stored size counts the 16 digest bytes but not the padding, which has its own field
        // at 0x18. Ten plain bytes give 26 stored and 6 padding; enciphered entries are whole
        // blocks and need none.
        ZKUT::StoreLittleEndian64(record + 8, stored[i].size());
        // Offsets are 32-bit fields, so the container has to stay below 4 GiB.
        ZKUT::StoreLittleEndian32(record + 0x10, static_cast<zk_uint32>(position));
        ZKUT::StoreLittleEndian32(record + 0x14, static_cast<zk_uint32>(nameAt));
        ZKUT::StoreLittleEndian32(record + 0x18, static_cast<zk_uint32>(room - stored[i].size()));
        for (char c : names[i]) {
            file[nameAt] = static_cast<zk_uint8>(c);
            nameAt += 2;
        }
        nameAt += 2;
        std::memcpy(file.data() + position, stored[i].data(), stored[i].size());
        position += room;
    }
    switch (fault) {
        case SaveContainerFault::kBadMagic: file[3] = '3'; break;
        case SaveContainerFault::kFlagByte4: file[4] = 1; break;
        case SaveContainerFault::kFlagByte5: file[5] = 1; break;
        // Cuts 12 bytes off the last record and drops all names and data with them.
        case SaveContainerFault::kTruncatedTable: file.resize(0x40 + 32 * count - 12); break;
        case SaveContainerFault::kFlippedDigest:
            if (count > 0) file[ZKUT::LoadLittleEndian32(file.data() + 0x40 + 0x10)] ^= 0x01;
            break;
        case SaveContainerFault::kRecordPastFile:
            // The size alone exceeds the file, so the record is out of bounds whatever its offset.
            if (count > 0) ZKUT::StoreLittleEndian64(file.data() + 0x40 + 32 * (count - 1) + 8, size + 16);
            break;
        case SaveContainerFault::kHiddenRecord:
            if (count > 0) file[0x40] = 0x00;
            break;
        case SaveContainerFault::kHiddenRecordFar:
            if (count > 0) {
                file[0x40] = 0x00;
                ZKUT::StoreLittleEndian32(file.data() + 0x40 + 0x10, 16u << 20);
                ZKUT::StoreLittleEndian32(file.data() + 0x40 + 0x18, 0x1000);
            }
            break;
        default: break;
    }
    // The last record's data offset, set to another's or moved; the previous record's padding.
    zk_uint8* last = count > 0 ? file.data() + 0x40 + 32 * (count - 1) : nullptr;
    zk_uint8* previous = count > 1 ? last - 32 : nullptr;
    auto setLastOffset = [&](zk_uint64 offset) {
        if (last != nullptr) ZKUT::StoreLittleEndian32(last + 0x10, static_cast<zk_uint32>(offset));
    };
    switch (fault) {
        case SaveContainerFault::kOffsetZero: setLastOffset(0); break;
        case SaveContainerFault::kOffsetInRecords: setLastOffset(0x40); break;
        // With a single entry this is the offset it already has, so the fault needs two entries to
        // show.
        case SaveContainerFault::kOffsetOfFirst: setLastOffset(dataStart); break;
        case SaveContainerFault::kOffsetIntoPrevious:
            if (previous != nullptr) setLastOffset(ZKUT::LoadLittleEndian32(previous + 0x10) + 16);
            break;
        case SaveContainerFault::kOffsetOfPrevious:
            if (previous != nullptr) setLastOffset(ZKUT::LoadLittleEndian32(previous + 0x10));
            break;
        case SaveContainerFault::kOffsetUnaligned:
            if (last != nullptr) setLastOffset(ZKUT::LoadLittleEndian32(last + 0x10) + 8);
            break;
        case SaveContainerFault::kPaddingToFileEnd:
            // Makes offset + stored + padding equal the file size. Two plain 10-byte entries give
            // rooms at 192 and 224 in a 256-byte file, so the first one's padding becomes 256 -
            // 192 - 26 = 38.
            if (previous != nullptr)
                ZKUT::StoreLittleEndian32(previous + 0x18, static_cast<zk_uint32>(size - ZKUT::LoadLittleEndian32(previous + 0x10) -
                                                                                ZKUT::LoadLittleEndian64(previous + 8)));
            break;
        case SaveContainerFault::kCountLow: ZKUT::StoreLittleEndian32(file.data() + 0x0C, options.faultValue); break;
        case SaveContainerFault::kForeignFlags:
            if (count > 0) file[0x40] = 0x51;
            break;
        default: break;
    }
    return file;
}

SaveContainerView ReadSaveContainer(const Bytes& file, const Bytes& key) {
    using namespace SaveContainerWriterDetail;
    SaveContainerView view;
    // Returns a copy of the view as filled so far: the header fields and earlier records stay
    // readable, and parsed remains false.
    auto fail = [&](const char* why) {
        view.error = why;
        return view;
    };
    if (file.size() < 0x40 || std::memcmp(file.data(), "BND4", 4) != 0) return fail("no BND4 header");
    view.count = ZKUT::LoadLittleEndian32(file.data() + 0x0C);
    view.headerSize = ZKUT::LoadLittleEndian64(file.data() + 0x10);
    view.checksum.assign(reinterpret_cast<const char*>(file.data() + 0x18), 8);
    view.recordSize = ZKUT::LoadLittleEndian64(file.data() + 0x20);
    view.dataStart = ZKUT::LoadLittleEndian64(file.data() + 0x28);
    // The 64-bit factor matters: a count of 0x08000000 times 32 would wrap to 0 in 32 bits and
    // pass. The loop's record reads depend on this bound.
    if (0x40 + 32ull * view.count > file.size() || view.dataStart > file.size()) return fail("table past the file");
    zk_uint64 end = view.dataStart;
    view.tight = true;
    for (zk_uint32 i = 0; i < view.count; ++i) {
        const zk_uint8* at = file.data() + 0x40 + 32 * i;
        SaveContainerRecord record;
        record.flags = at[0];
        record.stored = ZKUT::LoadLittleEndian64(at + 8);
        record.dataOffset = ZKUT::LoadLittleEndian32(at + 0x10);
        record.nameOffset = ZKUT::LoadLittleEndian32(at + 0x14);
        record.padding = ZKUT::LoadLittleEndian32(at + 0x18);
        // Stops at a zero unit or the end of the file, so a name offset past the file gives an
        // empty name and no error.
        for (zk_uint64 n = record.nameOffset; n + 1 < file.size() && (file[n] | file[n + 1]) != 0; n += 2)
            record.name += static_cast<char>(file[n]);
        // The lower bound keeps stored - 16 below from wrapping.
        if (record.stored < 16 || record.dataOffset + record.stored > file.size()) return fail("entry past the file");
        const zk_uint8* data = file.data() + record.dataOffset;
        // A mismatch is only recorded; the entry is still deciphered and the walk goes on. The
        // flags are not consulted either, so hidden records are read like the others.
        record.digestMatches = Md5Of(data + 16, record.stored - 16) == Bytes(data, data + 16);
        const Bytes stored(data + 16, data + record.stored);
        if (key.empty()) {
            record.data = stored;
            record.dataOk = true;
        } else if (stored.size() >= 32 && (stored.size() - 16) % 16 == 0) {
            const Bytes plain = AesCbc(Bytes(stored.begin() + 16, stored.end()), key, stored.data(), false);
            const zk_uint32 length = ZKUT::LoadLittleEndian32(plain.data());
            // The plain text has at least 16 bytes here, so the subtraction cannot wrap.
            if (length <= plain.size() - 4) {
                record.data.assign(plain.begin() + 4, plain.begin() + 4 + length);
                // The pad bytes hold their count, and only a short last block is padded.
                const size_t pad = plain.size() - 4 - length;
                // A length of 10 in a 16-byte plain text leaves a pad of 2, and 14 % 16 equals 16
                // - 2. A length that leaves 16 or more bytes over is refused, though data is still
                // filled.
                record.dataOk = pad < 16 && (4 + length) % 16 == (pad == 0 ? 0 : 16 - pad);
                for (size_t p = 4 + length; p < plain.size(); ++p) record.dataOk = record.dataOk && plain[p] == pad;
            }
        }
        // Each room must begin where the previous one ended, the first at dataStart; a gap, an
        // overlap or a reordering clears the flag for good.
        if (record.dataOffset != end || (record.stored + record.padding) % 16 != 0) view.tight = false;
        end = record.dataOffset + record.stored + record.padding;
        view.records.push_back(record);
    }
    view.tight = view.tight && end == file.size() && view.dataStart % 16 == 0;
    // Says only that the tables could be walked; callers check digestMatches and dataOk for each
    // record.
    view.parsed = true;
    return view;
}

Bytes ReadFileBytes(const std::string& path) {
    // Binary mode keeps line-end bytes untouched. An unreadable file and an empty one give the
    // same result.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ZKTest
