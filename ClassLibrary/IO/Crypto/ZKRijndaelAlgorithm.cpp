/*
 * Runs the AES block cipher in both directions, on single blocks or on runs of them in
 * cipher-block chaining. PrepareSchedule first expands the key, or finds the kept expansion still
 * good, and leaves the round keys in the schedule twice: as words for the table rounds and as
 * bytes for the processor's AES instructions. The engine choice then decides which of the two
 * forms is read. The tables come from field arithmetic at compile time. A schedule holds one
 * direction at a time, so it has to be prepared for the direction about to run.
 */
#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Crypto/ZKAesInstructions.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"

namespace ZKCR {
namespace AES {

namespace ZKRijndaelDetail {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr zk_uint8 Multiply(zk_uint8 a, zk_uint8 b) {
    zk_uint8 product = 0;
    while (b != 0) {
        if (b & 1) product ^= a;
        // Doubles a; when the top bit falls out, the 0x1B stands for the rest of the modulus and
        // brings the result back into a byte. Multiply(0x80, 2) skips the first bit, turns a into
        // 0x1B here, then adds it for the second bit and returns 0x1B.
        a = static_cast<zk_uint8>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

constexpr zk_uint8 RotateByteLeft(zk_uint8 b, int n) {
    return static_cast<zk_uint8>((b << n) | (b >> (8 - n)));
}
// n has to be 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit word.
// This is why MakeTables treats row 0 apart.
constexpr zk_uint32 RotateRight(zk_uint32 w, int n) {
    return (w >> n) | (w << (32 - n));
}
constexpr zk_uint32 Word(zk_uint8 b0, zk_uint8 b1, zk_uint8 b2, zk_uint8 b3) {
    return (zk_uint32(b0) << 24) | (zk_uint32(b1) << 16) | (zk_uint32(b2) << 8) | zk_uint32(b3);
}

// The S-box and its inverse, and the round tables: enc[k][x] and dec[k][x] are one column of
// SubBytes plus MixColumns (InvSubBytes plus InvMixColumns) for a byte of row k, rotated into place.
struct Tables {
    zk_uint8 sbox[256];
    zk_uint8 inverse[256];
    zk_uint32 enc[4][256];
    zk_uint32 dec[4][256];
};

constexpr Tables MakeTables() {
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        // The multiplicative inverse is x^254 (0 for 0).
        zk_uint8 inv = 1;
        zk_uint8 power = static_cast<zk_uint8>(x);
        // Square and multiply over the bits of 254, so the power takes eight rounds of the loop
        // instead of 253 products.
        for (int e = 254; e != 0; e >>= 1) {
            if (e & 1) inv = Multiply(inv, power);
            power = Multiply(power, power);
        }
        if (x == 0) inv = 0;
        // The affine step of the S-box. For x = 1 the inverse is 1, the five rotations combine to
        // 0x1F, and 0x1F ^ 0x63 gives 0x7C; for x = 0 only the constant 0x63 is left.
        const zk_uint8 s = static_cast<zk_uint8>(inv ^ RotateByteLeft(inv, 1) ^ RotateByteLeft(inv, 2) ^
                                                 RotateByteLeft(inv, 3) ^ RotateByteLeft(inv, 4) ^ 0x63);
        t.sbox[x] = s;
        t.inverse[s] = static_cast<zk_uint8>(x);
    }
    // A second pass, because inverse[x] is filled in the order of the S-box values and is complete
    // only once the first loop has ended.
    for (int x = 0; x < 256; ++x) {
        const zk_uint8 s = t.sbox[x];
        const zk_uint8 i = t.inverse[x];
        // The column a row 0 byte adds to, top byte first. For x = 0, s is 0x63 and e is
        // 0xC66363A5; the table of row 1 holds the same word turned right by 8 bits, 0xA5C66363.
        const zk_uint32 e = Word(Multiply(s, 2), s, s, Multiply(s, 3));
        const zk_uint32 d = Word(Multiply(i, 14), Multiply(i, 9), Multiply(i, 13), Multiply(i, 11));
        for (int k = 0; k < 4; ++k) {
            t.enc[k][x] = k == 0 ? e : RotateRight(e, 8 * k);
            t.dec[k][x] = k == 0 ? d : RotateRight(d, 8 * k);
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();

// Index 0 is the most significant byte, matching the order in which Word packs and the big-endian
// loads read.
constexpr zk_uint8 Byte(zk_uint32 w, int index) {
    return static_cast<zk_uint8>(w >> (24 - 8 * index));
}

zk_uint32 SubWord(zk_uint32 w) {
    return Word(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)],
                kTables.sbox[Byte(w, 3)]);
}

// Turns encryption round keys into those of the equivalent inverse cipher: the order of the
// rounds reversed and InvMixColumns applied to every round key but the first and the last.
void InvertSchedule(zk_uint32* w, zk_int32 rounds) {
    // With 10 rounds, round keys 0 to 4 change places with 10 to 6, and round key 5 stays where it
    // is.
    for (zk_int32 i = 0, j = rounds; i < j; ++i, --j) {
        for (int k = 0; k < 4; ++k) {
            const zk_uint32 swap = w[4 * i + k];
            w[4 * i + k] = w[4 * j + k];
            w[4 * j + k] = swap;
        }
    }
    for (zk_int32 i = 4; i < 4 * rounds; ++i) {
        const zk_uint32 x = w[i];
        // dec starts with the inverse S-box, so looking the byte up in sbox first cancels that
        // step and leaves InvMixColumns alone. The range 4 to 4 * rounds - 1 leaves out the first
        // and last round keys, which meet no mixed column.
        w[i] = kTables.dec[0][kTables.sbox[Byte(x, 0)]] ^ kTables.dec[1][kTables.sbox[Byte(x, 1)]] ^
               kTables.dec[2][kTables.sbox[Byte(x, 2)]] ^ kTables.dec[3][kTables.sbox[Byte(x, 3)]];
    }
}

// One block through the rounds. The cipher and its equivalent inverse differ only in their
// tables and in which column each row's byte comes from: column (j + rowShift * row) for the
// row-th byte of output column j, a left shift of the rows (rowShift 1) or a right one (3).
template <int RowShift>
void Transform(const zk_uint32 (&round)[4][256], const zk_uint8* last, const zk_uint32* rk, zk_int32 rounds,
               const zk_uint8* in, zk_uint8* out) {
    zk_uint32 s[4];
    // All 16 input bytes are in s before any output is written, which lets in and out be the same
    // block.
    for (int j = 0; j < 4; ++j) s[j] = ZKUT::LoadBigEndian32(in + 4 * j) ^ rk[j];
    for (zk_int32 r = 1; r < rounds; ++r) {
        rk += 4;
        // Each new column draws on all four old ones, so the results wait in t until the round is
        // complete. With RowShift 3 the column index (j + 3 * row) & 3 equals j - row modulo 4,
        // the opposite shift.
        zk_uint32 t[4];
        for (int j = 0; j < 4; ++j) {
            t[j] = round[0][s[j] >> 24] ^ round[1][(s[(j + RowShift) & 3] >> 16) & 0xFF] ^
                   round[2][(s[(j + 2 * RowShift) & 3] >> 8) & 0xFF] ^
                   round[3][s[(j + 3 * RowShift) & 3] & 0xFF] ^ rk[j];
        }
        for (int j = 0; j < 4; ++j) s[j] = t[j];
    }
    rk += 4;
    for (int j = 0; j < 4; ++j) {
        // The last round has no MixColumns, so it reads the plain byte table instead of the round
        // tables.
        const zk_uint32 word =
            Word(last[s[j] >> 24], last[(s[(j + RowShift) & 3] >> 16) & 0xFF],
                 last[(s[(j + 2 * RowShift) & 3] >> 8) & 0xFF], last[s[(j + 3 * RowShift) & 3] & 0xFF]);
        ZKUT::StoreBigEndian32(out + 4 * j, word ^ rk[j]);
    }
}

void EncryptTable(const zk_uint32* words, zk_int32 rounds, const zk_uint8* input, zk_uint8* output) {
    Transform<1>(kTables.enc, kTables.sbox, words, rounds, input, output);
}

void DecryptTable(const zk_uint32* words, zk_int32 rounds, const zk_uint8* input, zk_uint8* output) {
    Transform<3>(kTables.dec, kTables.inverse, words, rounds, input, output);
}

// Whether a key of 16, 24 or 32 bytes is the one kept, in 8-byte steps rather than a call.
inline bool SameKey(const zk_uint8* kept, const zk_uint8* key, zk_uint32 keyBytes) {
    zk_uint64 differ = 0;
    for (zk_uint32 i = 0; i < keyBytes; i += 8) {
        zk_uint64 a = 0;
        zk_uint64 b = 0;
        std::memcpy(&a, kept + i, 8);
        std::memcpy(&b, key + i, 8);
        differ |= a ^ b;
    }
    return differ == 0;
}

// Apart from the check above, so that check stays small enough to go inline into every block.
[[gnu::noinline]] void Expand(ZKAesKeySchedule* schedule, const zk_uint8* data, zk_uint32 size, zk_uint32 keyBytes,
                             zk_int32 rounds, bool decryption) {
    // A shorter key fills only part of the arrays (44 of the 60 words for 10 rounds), and clearing
    // first keeps nothing of an earlier, longer key behind. As data is read after this, it must
    // not point into the schedule itself.
    schedule->Clear();
    ExpandEncryptionKey(data, keyBytes, rounds, schedule->words);
    if (decryption) InvertSchedule(schedule->words, rounds);
    // Made from the words after a possible inversion, so that both engines find round keys of the
    // same direction.
    ZKAesInstructions::MemoryOrderKeys(schedule->words, rounds, schedule->bytes);
    schedule->rounds = rounds;
    schedule->keySize = size;
    schedule->inverse = decryption;
    std::memcpy(schedule->key, data, keyBytes);
}

bool UseInstructions() {
    // A function-local static is initialised once, even with several threads arriving together, so
    // the answer stays the same for the life of the process.
    static const bool use = ZKAesInstructions::Available();
    return use;
}

}  // namespace ZKRijndaelDetail

ZKAesEngine GetAesEngine() {
    return ZKRijndaelDetail::UseInstructions() ? ZKAesEngine::kInstructions : ZKAesEngine::kTables;
}

void EncryptBlocks(ZKAesEngine engine, const ZKAesKeySchedule& schedule, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks) {
    if (engine == ZKAesEngine::kInstructions) {
        ZKAesInstructions::EncryptBlocks(schedule.bytes, schedule.rounds, input, output, blocks);
        return;
    }
    for (zk_size_t i = 0; i < blocks; ++i)
        ZKRijndaelDetail::EncryptTable(schedule.words, schedule.rounds, input + 16 * i, output + 16 * i);
}

void DecryptBlocks(ZKAesEngine engine, const ZKAesKeySchedule& schedule, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks) {
    if (engine == ZKAesEngine::kInstructions) {
        ZKAesInstructions::DecryptBlocks(schedule.bytes, schedule.rounds, input, output, blocks);
        return;
    }
    for (zk_size_t i = 0; i < blocks; ++i)
        ZKRijndaelDetail::DecryptTable(schedule.words, schedule.rounds, input + 16 * i, output + 16 * i);
}

void EncryptChained(ZKAesEngine engine, const ZKAesKeySchedule& schedule, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks) {
    if (engine == ZKAesEngine::kInstructions) {
        ZKAesInstructions::EncryptChained(schedule.bytes, schedule.rounds, chain, input, output, blocks);
        return;
    }
    for (zk_size_t i = 0; i < blocks; ++i) {
        // chain doubles as the working block: it takes the plaintext in, is enciphered in place,
        // and is then already the value the next block needs. With no blocks it stays as it was.
        for (int k = 0; k < 16; ++k) chain[k] = static_cast<zk_uint8>(chain[k] ^ input[16 * i + k]);
        ZKRijndaelDetail::EncryptTable(schedule.words, schedule.rounds, chain, chain);
        std::memcpy(output + 16 * i, chain, 16);
    }
}

void DecryptChained(ZKAesEngine engine, const ZKAesKeySchedule& schedule, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks) {
    if (engine == ZKAesEngine::kInstructions) {
        ZKAesInstructions::DecryptChained(schedule.bytes, schedule.rounds, chain, input, output, blocks);
        return;
    }
    for (zk_size_t i = 0; i < blocks; ++i) {
        zk_uint8 cipher[16];
        zk_uint8 plain[16];
        // The ciphertext is copied before output is written, because output may be the same memory
        // as input and this block is still needed as the next chain value.
        std::memcpy(cipher, input + 16 * i, 16);
        ZKRijndaelDetail::DecryptTable(schedule.words, schedule.rounds, cipher, plain);
        for (int k = 0; k < 16; ++k) output[16 * i + k] = static_cast<zk_uint8>(plain[k] ^ chain[k]);
        std::memcpy(chain, cipher, 16);
    }
}

bool ZKCipherAlgorithm::EncryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                       ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    for (zk_size_t i = 0; i < blocks; ++i) {
        zk_uint8 work[16];
        for (int k = 0; k < 16; ++k) work[k] = static_cast<zk_uint8>(chain[k] ^ input[16 * i + k]);
        // Enciphering happens in a local block, so a failure leaves chain at the last finished
        // ciphertext block and the output of the failed block unwritten.
        if (!EncryptBlock(work, work, 16, schedule, key)) return false;
        std::memcpy(output + 16 * i, work, 16);
        std::memcpy(chain, work, 16);
    }
    return true;
}

bool ZKCipherAlgorithm::DecryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                       ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    for (zk_size_t i = 0; i < blocks; ++i) {
        zk_uint8 cipher[16];
        zk_uint8 plain[16];
        std::memcpy(cipher, input + 16 * i, 16);
        if (!DecryptBlock(cipher, plain, 16, schedule, key)) return false;
        for (int k = 0; k < 16; ++k) output[16 * i + k] = static_cast<zk_uint8>(plain[k] ^ chain[k]);
        // Advanced only after plain has been combined with the old chain; the other order would
        // exclusive-or the block with its own ciphertext.
        std::memcpy(chain, cipher, 16);
    }
    return true;
}

// A size is accepted in bytes or in bits. The rounds are the key's 32-bit words plus 6: 16 bytes
// are 4 words and give 10. Callers take a result of 0 as failure.
zk_int32 RoundsForKeySize(zk_uint32 size, zk_uint32* keyBytes) {
    switch (size) {
        case 16:
        case 128:
            *keyBytes = 16;
            return 10;
        case 24:
        case 192:
            *keyBytes = 24;
            return 12;
        case 32:
        case 256:
            *keyBytes = 32;
            return 14;
        default:
            *keyBytes = 0;
            return 0;
    }
}

// keyBytes and rounds have to be a matching, non-zero pair from RoundsForKeySize: nk is a divisor
// below, and w must have room for 44, 52 or 60 words.
void ExpandEncryptionKey(const zk_uint8* key, zk_uint32 keyBytes, zk_int32 rounds, zk_uint32* w) {
    namespace D = ZKRijndaelDetail;
    const zk_uint32 nk = keyBytes / 4;
    const zk_uint32 total = 4 * (static_cast<zk_uint32>(rounds) + 1);
    for (zk_uint32 i = 0; i < nk; ++i) w[i] = ZKUT::LoadBigEndian32(key + 4 * i);
    zk_uint8 rcon = 1;
    for (zk_uint32 i = nk; i < total; ++i) {
        zk_uint32 temp = w[i - 1];
        if (i % nk == 0) {
            // The rotation moves the top byte to the bottom, 0x01020304 becoming 0x02030401,
            // before the S-box and the round constant are applied.
            temp = D::SubWord((temp << 8) | (temp >> 24)) ^ (zk_uint32(rcon) << 24);
            // Doubling in the field rather than by a shift matters for 16-byte keys, which use ten
            // constants: after 0x80 come 0x1B and 0x36.
            rcon = D::Multiply(rcon, 2);
        } else if (nk > 6 && i % nk == 4) {
            // Reached only with 32-byte keys, where nk is 8: the word halfway through each group
            // of eight gets the S-box too, without rotation or constant.
            temp = D::SubWord(temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
}

void EncryptBlockWithRoundKeys(const zk_uint32* words, zk_int32 rounds, const zk_uint8* input, zk_uint8* output) {
    if (ZKRijndaelDetail::UseInstructions()) {
        // Room for the 15 round keys of 14 rounds, 16 bytes each. The conversion is repeated on
        // each call, as the caller holds the words alone.
        zk_uint8 keys[240];
        ZKAesInstructions::MemoryOrderKeys(words, rounds, keys);
        ZKAesInstructions::EncryptBlock(keys, rounds, input, output);
    } else {
        ZKRijndaelDetail::EncryptTable(words, rounds, input, output);
    }
}

void ZKAesKeySchedule::Clear() {
    // Leaves rounds at 0, a value PrepareSchedule never matches, so the next use expands the key
    // again.
    std::memset(this, 0, sizeof(*this));
}

// On false the schedule is left untouched. The direction is part of the match, so alternating
// between encryption and decryption on one schedule expands the key at every change; a schedule
// for each direction avoids that. The size is compared as given, so 16 and 128 count as different
// even with equal key bytes.
bool ZKRijndaelAlgorithm::PrepareSchedule(ZKAesKeySchedule* schedule, const ZKCipherKey* key,
                                          bool decryption) {
    namespace D = ZKRijndaelDetail;
    const zk_uint32 size = key->GetSize();
    const zk_uint8* data = key->GetData();
    zk_uint32 keyBytes = 0;
    const zk_int32 rounds = RoundsForKeySize(size, &keyBytes);
    if (rounds == 0 || data == nullptr) return false;
    // The expansion is kept while the key object's size and bytes stay what they were.
    if (schedule->rounds == rounds && schedule->keySize == size && schedule->inverse == decryption &&
        D::SameKey(schedule->key, data, keyBytes)) [[likely]]
        return true;
    D::Expand(schedule, data, size, keyBytes, rounds, decryption);
    return true;
}

bool ZKRijndaelAlgorithm::EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size,
                                       ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    if (input == nullptr || output == nullptr || size == 0 || schedule == nullptr || key == nullptr)
        return false;
    if (!PrepareSchedule(schedule, key, false)) return false;
    if (ZKRijndaelDetail::UseInstructions())
        ZKAesInstructions::EncryptBlock(schedule->bytes, schedule->rounds, input, output);
    else
        ZKRijndaelDetail::EncryptTable(schedule->words, schedule->rounds, input, output);
    return true;
}

bool ZKRijndaelAlgorithm::EncryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                         ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    if (input == nullptr || output == nullptr || chain == nullptr || schedule == nullptr || key == nullptr)
        return false;
    if (!PrepareSchedule(schedule, key, false)) return false;
    // The AES:: prefix is needed: inside the class the plain name finds the member function, which
    // hides the free one. The key has been compared once for the whole run, where the base class
    // form goes through EncryptBlock for every block.
    AES::EncryptChained(GetAesEngine(), *schedule, chain, input, output, blocks);
    return true;
}

bool ZKRijndaelAlgorithm::DecryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                         ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    if (input == nullptr || output == nullptr || chain == nullptr || schedule == nullptr || key == nullptr)
        return false;
    if (!PrepareSchedule(schedule, key, true)) return false;
    AES::DecryptChained(GetAesEngine(), *schedule, chain, input, output, blocks);
    return true;
}

bool ZKRijndaelAlgorithm::DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size,
                                       ZKAesKeySchedule* schedule, const ZKCipherKey* key) const {
    if (input == nullptr || output == nullptr || size == 0 || schedule == nullptr || key == nullptr)
        return false;
    // Asks for the inverse round keys, which DecryptTable and the decrypting instructions expect;
    // the forward schedule would give wrong plaintext without any error.
    if (!PrepareSchedule(schedule, key, true)) return false;
    if (ZKRijndaelDetail::UseInstructions())
        ZKAesInstructions::DecryptBlock(schedule->bytes, schedule->rounds, input, output);
    else
        ZKRijndaelDetail::DecryptTable(schedule->words, schedule->rounds, input, output);
    return true;
}

}  // namespace AES
}  // namespace ZKCR
