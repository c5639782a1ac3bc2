/*
 * Encodes entries and lays out a BND4 binder, as one block or as header and data apart, and
 * supplies the entry, record-order and name-area helpers that the BND3 writer shares. An entry is
 * compressed, then enciphered, then digested, each step under its own flag and working on the
 * result of the one before. Build settles field offsets, names and data first, because the records
 * store their offsets and sizes, and applies a requested fault to the finished bytes last. Cipher
 * and digest failures surface as exceptions.
 */
#include "Fixtures/Binder4Writer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

namespace Binder4WriterDetail {

const EVP_CIPHER* CipherFor(const Bytes& key) {
    switch (key.size()) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: throw std::invalid_argument("AES keys are 16, 24 or 32 bytes");
    }
}

Bytes AesCbcEncrypt(const Bytes& data, const Bytes& key, const zk_uint8 iv[16]) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // CBC with the default padding adds 1 to 16 bytes, so 32 spare bytes are enough: 20 bytes come
    // out as 32, and 32 come out as 48.
    Bytes out(data.size() + 32);
    int length = 0;
    int last = 0;
    // The chain stops at the first step that fails. The final call writes the padded last block
    // right behind the update's output, so the two lengths add up to the result's size.
    const bool ok = context != nullptr && EVP_EncryptInit_ex(context, CipherFor(key), nullptr, key.data(), iv) == 1 &&
                    EVP_EncryptUpdate(context, out.data(), &length, data.data(), int(data.size())) == 1 &&
                    EVP_EncryptFinal_ex(context, out.data() + length, &last) == 1;
    // Freed before the throw below; a null context from a failed allocation is accepted here.
    EVP_CIPHER_CTX_free(context);
    if (!ok) throw std::runtime_error("AES-CBC failed");
    out.resize(size_t(length + last));
    return out;
}

Bytes Md5Of(const Bytes& data) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    Bytes digest(16);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 || length != 16)
        throw std::runtime_error("MD5 failed");
    return digest;
}

// Both helpers write in place through a bare pointer, so the block must already reach offset + 4
// or offset + 8.
void Put32(Bytes& bytes, size_t offset, zk_uint32 value) { ZKUT::StoreLittleEndian32(bytes.data() + offset, value); }
void Put64(Bytes& bytes, size_t offset, zk_uint64 value) { ZKUT::StoreLittleEndian64(bytes.data() + offset, value); }

}  // namespace Binder4WriterDetail

// Sixteen bytes, so entries enciphered without a key of their own use AES-128. The static lives
// on, which keeps the returned reference valid.
const Bytes& Binder4TestKey() {
    static const Bytes key = {0x3A, 0x51, 0x07, 0xC4, 0x9E, 0x22, 0x6B, 0xF0, 0x14, 0x8D, 0x39, 0xA2, 0x5C, 0xE7, 0x01, 0x76};
    return key;
}

// From the front, the stored bytes are the digest (16), the IV (16) and the ciphertext, each there
// only if its flag asks for it. A plain entry of 20 bytes, enciphered and digested but not
// compressed, takes 16 + 16 + 32 = 64 bytes.
Bytes EncodeBinder4Entry(const Bytes& plain, zk_uint8 flags, const Bytes& key, zk_uint32 ivSeed) {
    Bytes stored = (flags & kBinder4EntryCompressed) ? DeflateZlib(plain, kBinder4DeflateLevel) : plain;
    if (flags & kBinder4EntryEnciphered) {
        zk_uint8 iv[16];
        // The IV follows from the seed alone, so equal input gives equal bytes on each run. Seed 1
        // starts at 131 + 5 = 136 and goes on with 165 and 194, each step adding 29 within eight
        // bits.
        for (int i = 0; i < 16; ++i) iv[i] = zk_uint8(ivSeed * 131u + zk_uint32(i) * 29u + 5u);
        Bytes sealed(iv, iv + 16);
        const Bytes cipher = Binder4WriterDetail::AesCbcEncrypt(stored, key.empty() ? Binder4TestKey() : key, iv);
        sealed.insert(sealed.end(), cipher.begin(), cipher.end());
        stored = sealed;
    }
    if (flags & kBinder4EntryDigest) {
        // The digest covers the bytes as stored, IV and ciphertext included, not the plain data.
        Bytes digested = Binder4WriterDetail::Md5Of(stored);
        digested.insert(digested.end(), stored.begin(), stored.end());
        stored = digested;
    }
    return stored;
}

// wideName stays empty here, so a UTF-16 name area widens name instead.
Binder4EntrySpec MakeBinderEntrySpec(const std::string& name, const Bytes& plain, zk_uint8 flags, zk_uint32 id) {
    Binder4EntrySpec entry;
    entry.name = name;
    entry.plain = plain;
    entry.flags = flags;
    entry.id = id;
    return entry;
}

void AppendBinderName(Bytes& area, const Binder4EntrySpec& entry, bool unicode) {
    if (!unicode) {
        area.insert(area.end(), entry.name.begin(), entry.name.end());
        area.push_back(0);
        return;
    }
    // A given wideName wins over name. Units go low byte first, so 'A' becomes 41 00, and the
    // terminator below is two bytes as well.
    for (char16_t c : entry.wideName.empty() ? Widen(entry.name) : entry.wideName) {
        area.push_back(zk_uint8(c));
        area.push_back(zk_uint8(c >> 8));
    }
    area.push_back(0);
    area.push_back(0);
}

// Gives, for each record position, the index of the entry it holds. The stable sort keeps equal
// ids in the order they were added: ids 7, 3, 7 give 1, 0, 2.
std::vector<zk_uint32> BinderRecordOrder(const std::vector<Binder4EntrySpec>& entries, bool sortById) {
    std::vector<zk_uint32> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    if (sortById)
        std::stable_sort(order.begin(), order.end(),
                         [&](zk_uint32 a, zk_uint32 b) { return entries[a].id < entries[b].id; });
    return order;
}

// offsets[r] belongs to record r, not to the r-th added entry. With namesStart 100 and the 8-bit
// names "ab" and "c", the area is 61 62 00 63 00 and the offsets are 100 and 103. Equal names are
// stored once per record.
Bytes MakeBinderNameArea(const std::vector<Binder4EntrySpec>& entries, const std::vector<zk_uint32>& order,
                         zk_uint32 namesStart, bool unicode, std::vector<zk_uint32>& offsets) {
    Bytes area;
    offsets.assign(order.size(), 0);
    for (size_t r = 0; r < order.size(); ++r) {
        offsets[r] = namesStart + zk_uint32(area.size());
        AppendBinderName(area, entries[order[r]], unicode);
    }
    return area;
}

void Binder4Writer::AddEntry(const std::string& name, const Bytes& plain, zk_uint8 flags, zk_uint32 id) {
    m_entries.push_back(MakeBinderEntrySpec(name, plain, flags, id));
}

Binder4File Binder4Writer::Build(Binder4Fault fault) const {
    using Binder4WriterDetail::Put32;
    using Binder4WriterDetail::Put64;
    const Binder4Options& o = m_options;
    const zk_uint32 count = zk_uint32(m_entries.size());
    const bool longOffsets = (o.format & kBinder4FormatLongOffsets) != 0;
    const bool ids = (o.format & kBinder4FormatIds) != 0;
    const bool names = (o.format & (kBinder4FormatNames10 | kBinder4FormatNames20)) != 0;
    // Fields pack without gaps behind the stored size at 8. With uncompressed sizes, long offsets,
    // ids and names, the data offset is at 24, the id at 32 and the name offset at 36, which makes
    // fields 40.
    const zk_uint32 dataField = (o.format & kBinder4FormatUncompressedSizes) ? 24 : 16;
    const zk_uint32 idField = dataField + (longOffsets ? 8 : 4);
    const zk_uint32 nameField = idField + (ids ? 4 : 0);
    const zk_uint32 fields = nameField + (names ? 4 : 0);

    Binder4File file;
    // The extra bytes lie behind the last field of each record and stay 0.
    file.entrySize = fields + o.extraEntryBytes;
    file.recordOrder = BinderRecordOrder(m_entries, ids && o.sortById);

    // Names after the records.
    const zk_uint32 namesStart = 64 + count * file.entrySize;
    std::vector<zk_uint32> nameOffsets;
    const Bytes nameArea =
        names ? MakeBinderNameArea(m_entries, file.recordOrder, namesStart, o.unicode, nameOffsets) : Bytes{};
    nameOffsets.resize(count, 0);
    file.headerSize = namesStart + nameArea.size();

    // Data area.
    Bytes& data = o.oneBlock ? file.bytes : file.data;
    file.bytes.assign(file.headerSize, 0);
    // The data starts on a multiple of 16, but headerSize keeps the unpadded length: with 130
    // bytes of header, the first data offset is 144.
    if (o.oneBlock) file.bytes.resize((file.headerSize + 15) & ~zk_uint64(15), 0);
    file.dataOffsets.resize(count);
    file.stored.resize(count);
    for (zk_uint32 r = 0; r < count; ++r) {
        const Binder4EntrySpec& e = m_entries[file.recordOrder[r]];
        // The seed moves with the entry's added index, not its record position, so sorting by id
        // leaves each entry's IV unchanged.
        file.stored[r] = EncodeBinder4Entry(e.plain, e.flags, o.key, o.ivSeed + file.recordOrder[r]);
        file.dataOffsets[r] = data.size();
        data.insert(data.end(), file.stored[r].begin(), file.stored[r].end());
        data.resize(data.size() + e.paddingAfter, 0);
    }

    Bytes& h = file.bytes;
    std::copy(o.magic, o.magic + 4, h.begin());
    h[4] = o.flagByteA;
    h[5] = o.flagByteB;
    Put32(h, 0x08, o.wordAt08);
    Put32(h, 0x0C, count);
    std::copy(o.version, o.version + 8, h.begin() + 0x18);
    Put64(h, 0x20, file.entrySize);
    Put64(h, 0x28, file.headerSize);
    h[0x30] = o.unicode ? 1 : 0;
    h[0x31] = o.format;
    h[0x32] = o.extraFlags;
    for (zk_uint32 r = 0; r < count; ++r) {
        const Binder4EntrySpec& e = m_entries[file.recordOrder[r]];
        const size_t record = 64 + size_t(r) * file.entrySize;
        h[record] = e.flags;
        // This size counts digest, IV and cipher padding, while the optional field after it holds
        // the length before encoding: 64 and 20 in the example at EncodeBinder4Entry.
        Put64(h, record + 8, file.stored[r].size());
        if (o.format & kBinder4FormatUncompressedSizes) Put64(h, record + 16, e.plain.size());
        if (longOffsets)
            Put64(h, record + dataField, file.dataOffsets[r]);
        else
            Put32(h, record + dataField, zk_uint32(file.dataOffsets[r]));
        if (ids) Put32(h, record + idField, e.id);
        if (names) Put32(h, record + nameField, nameOffsets[r]);
    }
    std::copy(nameArea.begin(), nameArea.end(), h.begin() + namesStart);

    switch (fault) {
        case Binder4Fault::kNone: break;
        case Binder4Fault::kCountPastBlock: Put32(h, 0x0C, count + zk_uint32(h.size() / std::max<zk_uint32>(file.entrySize, 1)) + 1); break;
        case Binder4Fault::kHeaderSizePastBlock: Put64(h, 0x28, h.size() + 1); break;
        // One byte short of the fields themselves, whatever extraEntryBytes adds, so the last
        // field no longer fits in a record.
        case Binder4Fault::kEntrySizeTooSmall: Put64(h, 0x20, fields - 1); break;
        case Binder4Fault::kNameOffsetPastBlock:
            if (count > 0 && names) Put32(h, 64 + size_t(count - 1) * file.entrySize + nameField, zk_uint32(h.size() + 10));
            break;
        case Binder4Fault::kUnterminatedName:
            if (count > 0 && names) {
                // headerSize ends with the last name's terminator, so these bytes are that
                // terminator, two of them for UTF-16. The block is not cut, so the name is open
                // only up to headerSize, and padding or data may follow.
                h[file.headerSize - 1] = 'x';
                if (o.unicode) h[file.headerSize - 2] = 'x';
            }
            break;
        case Binder4Fault::kBadMagic: std::copy_n("BND3", 4, h.begin()); break;
    }
    return file;
}

Binder4File MakeNumberedBinder4(zk_uint32 count, zk_uint32 dirs, const Binder4Options& options) {
    Binder4Writer writer(options);
    for (zk_uint32 i = 0; i < count; ++i) {
        const std::string name = "dir" + std::to_string(i % std::max<zk_uint32>(dirs, 1)) + "\\file" + std::to_string(i) + ".bin";
        // Ids are even, so an odd id matches no entry. The content is the low byte of i, its next
        // byte and 0x5A: entry 258 holds 02 01 5A.
        writer.AddEntry(name, Bytes{zk_uint8(i), zk_uint8(i >> 8), 0x5A}, kBinder4EntryPresent, 2 * i);
    }
    return writer.Build();
}

}  // namespace ZKTest
