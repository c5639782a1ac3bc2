/*
 * Opens a sequence file held in memory, checks it, brings it to little-endian order in place and
 * answers pointers to its records. Open runs a Walker over the raw bytes; big-endian input then
 * gets a converting Walker and a second check, and versions below 143 get a sign flip in some keys
 * and one more check. From version 142 on, lookup tables are built as well. The accessors rely on
 * those checks: they step from record to record without bounds tests and compute a Layout per key
 * block on demand. The record pointers point into the caller's buffer, which must outlive them.
 */
#include "Title/Source/Game/Demo/MqbReader.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

// Where the parts of one key block lie, as offsets from the block. One computation serves the
// checking walk (over the bytes as stored, bounded) and the accessors (over the converted block).
class MqbReader::Layout {
public:
    zk_uint32 flags = 0;
    bool multi = false;
    zk_int64 transformCount = 0, floatCount = 0, targetCount = 0;
    // Without the multi-channel flag, kinds 0 and 1 have one channel or none, and kinds 2 and 3
    // have none.
    zk_int64 channelCount[4] = {};   // channels present per kind
    zk_uint64 channelOffset[4] = {};  // 0 when the kind has none
    // Start of each kind's array of per-channel key counts. Set only for multi-channel blocks;
    // other blocks keep their counts in the head.
    zk_uint64 countWordOffset[4] = {};
    zk_uint64 keyTotal[4] = {};  // noise keys per kind, all channels
    // Key counts of kinds 0 and 1 from the words at 12 and 16, filled only when the multi-channel
    // flag is clear.
    zk_uint64 singleCount[2] = {};
    // end is the offset just past the last key. The next track or cut begins there, so a wrong end
    // misplaces every record after this block.
    zk_uint64 transformOffset = 0, floatOffset = 0, noiseKeyOffset[4] = {}, targetOffset = 0, end = 0;

    // read(offset) answers the u32 at a block offset; limit is what may lie in the block. False for
    // a negative count or a layout that passes the limit.
    template <class Read>
    bool Compute(Read&& read, zk_uint32 keySize, zk_uint64 limit) {
        // The head takes 32 bytes, and the limit has to cover it before the first read, because
        // the accessors' read has no bounds test of its own.
        if (limit < 32) return false;
        flags = read(0);
        const zk_int32 tk = static_cast<zk_int32>(read(4));
        const zk_int32 fk = static_cast<zk_int32>(read(8));
        const zk_int32 n0 = static_cast<zk_int32>(read(12));
        const zk_int32 n1 = static_cast<zk_int32>(read(16));
        const zk_int32 tg = static_cast<zk_int32>(read(20));
        // The counts are stored signed. A negative one has to go before the casts to unsigned
        // below, which would turn -1 into a huge length.
        if (tk < 0 || fk < 0 || n0 < 0 || n1 < 0 || tg < 0) return false;
        transformCount = tk;
        floatCount = fk;
        targetCount = tg;
        multi = (flags & MqbKeyBlock::kMultiChannel) != 0;
        const bool has[2] = {(flags & MqbKeyBlock::kNoiseKind0) != 0, (flags & MqbKeyBlock::kNoiseKind1) != 0};
        zk_uint64 pos = 32;
        if (!multi) {
            for (int k = 0; k < 2; ++k) {
                if (has[k]) {
                    channelCount[k] = 1;
                    channelOffset[k] = pos;
                    pos += MqbNoiseChannel::kSize;
                }
            }
            // The head's counts apply whether or not the kind's flag is set, so keys of an
            // unflagged kind still take up room and move the arrays behind them.
            singleCount[0] = static_cast<zk_uint64>(n0);
            singleCount[1] = static_cast<zk_uint64>(n1);
            keyTotal[0] = singleCount[0];
            keyTotal[1] = singleCount[1];
        } else {
            // Four signed channel counts follow the head, so the fixed part grows to 32 + 4 * 4 =
            // 48 bytes.
            if (limit < 48) return false;
            zk_int64 c[4];
            for (int k = 0; k < 4; ++k) {
                c[k] = static_cast<zk_int32>(read(32 + 4 * k));
                if (c[k] < 0) return false;
            }
            pos = 48;
            // A kind 0 or 1 whose flag is clear has no channel records, whatever its count says.
            for (int k = 0; k < 2; ++k) {
                if (has[k]) {
                    channelCount[k] = c[k];
                    channelOffset[k] = pos;
                    pos += MqbNoiseChannel::kSize * static_cast<zk_uint64>(c[k]);
                }
            }
            // The count words of kinds 0 and 1 are there even when the flag is clear: counts of 2
            // and 1 move pos by 8 and then 4 bytes in either case.
            countWordOffset[0] = pos;
            pos += 4 * static_cast<zk_uint64>(c[0]);
            countWordOffset[1] = pos;
            pos += 4 * static_cast<zk_uint64>(c[1]);
            for (int k = 2; k < 4; ++k) {
                channelCount[k] = c[k];
                channelOffset[k] = pos;
                pos += MqbNoiseChannel::kSize * static_cast<zk_uint64>(c[k]);
            }
            countWordOffset[2] = pos;
            pos += 4 * static_cast<zk_uint64>(c[2]);
            countWordOffset[3] = pos;
            pos += 4 * static_cast<zk_uint64>(c[3]);
            // The count words are read next, so they must be known to lie inside the limit first.
            // This also bounds the loop, since each turn stands for four bytes of the block.
            if (pos > limit) return false;
            for (int k = 0; k < 4; ++k) {
                // An unflagged kind adds no keys. Its count words are passed over unread, which
                // also means that a converting walk leaves them as stored.
                if (k < 2 && !has[k]) continue;
                for (zk_int64 i = 0; i < c[k]; ++i) {
                    const zk_int32 n = static_cast<zk_int32>(read(countWordOffset[k] + 4 * i));
                    if (n < 0) return false;
                    keyTotal[k] += static_cast<zk_uint64>(n);
                    // Enough count words could carry the total past what the sizes below can
                    // multiply without wrapping; keys that many cannot lie in the block anyway.
                    if (keyTotal[k] > limit / MqbNoiseKey::kSize) return false;
                }
            }
        }
        if (pos > limit) return false;
        // The key arrays follow without gaps. With no noise at all, two transform keys of 76 bytes
        // and three float keys, the transform keys start at 32, the float keys at 32 + 152 = 184
        // and the target keys at 184 + 48 = 232.
        transformOffset = pos;
        pos += static_cast<zk_uint64>(tk) * keySize;
        floatOffset = pos;
        pos += 16 * static_cast<zk_uint64>(fk);
        noiseKeyOffset[0] = pos;
        pos += MqbNoiseKey::kSize * keyTotal[0];
        noiseKeyOffset[1] = pos;
        pos += MqbNoiseKey::kSize * keyTotal[1];
        // Target keys split the noise keys: kinds 0 and 1 lie before them, kinds 2 and 3 after.
        targetOffset = pos;
        pos += static_cast<zk_uint64>(tg) * keySize;
        noiseKeyOffset[2] = pos;
        pos += MqbNoiseKey::kSize * keyTotal[2];
        noiseKeyOffset[3] = pos;
        pos += MqbNoiseKey::kSize * keyTotal[3];
        end = pos;
        return pos <= limit;
    }

    // Over a block that Open accepted.
    bool ComputeAt(const MqbReader& reader, const MqbKeyBlock* block) {
        // The limit runs to the end of the file, not of the block, because the block's own length
        // is known only once the layout is computed. m_file and m_size must be set before this is
        // called.
        const zk_uint8* p = MqbField::Bytes(block);
        const zk_uint64 limit = reader.m_size - static_cast<zk_uint64>(p - reader.m_file);
        return Compute([p](zk_uint64 offset) { return ZKUT::LoadLittleEndian32(p + offset); },
                       reader.GetTransformKeySize(), limit);
    }
};

// One pass over a whole file: checks that every record, parameter, key array, group table, track
// list and string lies inside the block and, when converting, turns each field into little-endian
// order as it passes it. Every read is bounded; the first failure is sticky and ends the walk.
class MqbReader::Walker {
public:
    // Byte 5 is read here, before Run tests the size, so the caller must already know that the
    // file holds at least six bytes. convert has no effect on little-endian input, which is left
    // unwritten.
    Walker(zk_uint8* file, zk_uint32 size, bool bigEndian, bool convert)
        : m_file(file), m_size(size), m_big(bigEndian), m_convert(convert && bigEndian), m_utf16(file[5] == 0) {}

    // Follows the file in storage order: sequence head and parameters, resources, cuts, then the
    // string table. Each record's start is known only from the end of the one before. A converting
    // Walker may run only once over the same bytes, since a second run would read swapped words.
    bool Run() {
        if (m_size < 16) return Fail();
        m_version = Word(8);
        const zk_uint32 sequence = Word(12);
        // Version 144 and later have one more header word, so such a file needs at least 20 bytes.
        const zk_uint32 strings = m_version >= 144 ? Word(16) : 0;
        if (m_failed) return false;
        // m_version is already set at this point, which lets Open tell an old version from a
        // malformed file.
        if (m_version <= 110) return Fail();
        m_sequenceOffset = sequence;
        if (!Need(sequence, MqbSequence::kHeadSize)) return false;
        Name(sequence);
        // The value is not used; the call is there so that a converting walk swaps the word.
        Word(sequence + 64);
        const zk_int32 resources = S(Word(sequence + 68));
        const zk_int32 cuts = S(Word(sequence + 72));
        const zk_int32 params = S(Word(sequence + 76));
        // A negative parameter count needs no test here because Params refuses it.
        if (resources < 0 || cuts < 0) return Fail();
        zk_uint64 pos = Params(sequence + MqbSequence::kHeadSize, params);
        m_firstResourceOffset = pos;
        for (zk_int32 r = 0; r < resources && !m_failed; ++r) {
            if (!Need(pos, MqbResource::kHeadSize)) break;
            Name(pos);
            for (int w = 64; w < 76; w += 4) Word(pos + w);
            // The parameter count at 76 is read as an argument, so it is converted before Params
            // moves on to the next resource.
            pos = Params(pos + MqbResource::kHeadSize, S(Word(pos + 76)));
        }
        m_firstCutOffset = pos;
        for (zk_int32 c = 0; c < cuts && !m_failed; ++c) pos = Cut(pos);
        if (m_version >= 144 && strings != 0 && m_utf16) Strings(strings, resources);
        return !m_failed;
    }

    zk_uint32 Version() const { return m_version; }
    zk_uint64 SequenceOffset() const { return m_sequenceOffset; }
    zk_uint64 FirstResourceOffset() const { return m_firstResourceOffset; }
    zk_uint64 FirstCutOffset() const { return m_firstCutOffset; }

private:
    static zk_int32 S(zk_uint32 word) { return static_cast<zk_int32>(word); }
    bool Fail() {
        m_failed = true;
        return false;
    }
    // Subtracting from m_size instead of adding offset and length avoids wrap-around. With a size
    // of 100, offset 96 and length 8 fail because 8 > 4. After one failure every later call fails
    // too, which stops the walk.
    bool Need(zk_uint64 offset, zk_uint64 length) {
        if (m_failed || offset > m_size || length > m_size - offset) return Fail();
        return true;
    }
    // The u32 at a file offset as stored; converted in place when converting.
    zk_uint32 Word(zk_uint64 offset) {
        // A failed read answers 0, so callers that go on with the value must also look at
        // m_failed.
        if (!Need(offset, 4)) return 0;
        zk_uint8* p = m_file + offset;
        const zk_uint32 value = m_big ? ZKUT::LoadBigEndian32(p) : ZKUT::LoadLittleEndian32(p);
        // Storing changes what a second read would see: bytes 00 00 00 05 read as 5 and become 05
        // 00 00 00, which would then read as 0x05000000. Converting code must therefore pass each
        // word once.
        if (m_convert) ZKUT::StoreLittleEndian32(p, value);
        return value;
    }
    // Does nothing, not even a bounds test, unless converting. Callers have to check the range
    // themselves on a checking walk.
    void Words(zk_uint64 offset, zk_uint64 count) {
        if (!m_convert || !Need(offset, 4 * count)) return;
        for (zk_uint64 i = 0; i < count; ++i) Word(offset + 4 * i);
    }
    // Unlike Words, this tests the range on a checking walk too; parameter text and strings depend
    // on that.
    void Units(zk_uint64 offset, zk_uint64 count) {
        if (!Need(offset, 2 * count) || !m_convert) return;
        for (zk_uint64 i = 0; i < count; ++i) {
            zk_uint8* p = m_file + offset + 2 * i;
            std::swap(p[0], p[1]);
        }
    }
    // Names are 32 units of 16 bits, 64 bytes in all. Single-byte names have no byte order and are
    // left alone; the caller has already checked the record head that holds them.
    void Name(zk_uint64 offset) {
        if (m_utf16) Units(offset, 32);
    }
    // A NUL-terminated UTF-16 string, converted up to and excluding its terminator.
    void String(zk_uint64 offset) {
        // Both bytes are compared with zero, so the terminator is found in either byte order. A
        // string without one runs into Need at the end of the file and fails.
        for (zk_uint64 p = offset;; p += 2) {
            if (!Need(p, 2)) return;
            if (m_file[p] == 0 && m_file[p + 1] == 0) return;
            Units(p, 1);
        }
    }
    // The table holds one offset per resource, and one further string starts right behind it. With
    // three resources that string lies at table + 12.
    void Strings(zk_uint64 table, zk_int32 resources) {
        if (!Need(table, 4ull * static_cast<zk_uint64>(resources))) return;
        String(table + 4ull * static_cast<zk_uint64>(resources));
        for (zk_int32 r = 0; r < resources && !m_failed; ++r) {
            const zk_uint32 string = Word(table + 4ull * r);
            // An offset of 0 means that the resource has no string.
            if (string != 0) String(string);
        }
    }
    // count parameters from offset; answers the offset after the last.
    zk_uint64 Params(zk_uint64 offset, zk_int32 count) {
        // Callers pass the stored count unchecked, so this is where a negative one is refused for
        // sequences, resources, cuts, tracks and groups alike.
        if (count < 0) {
            Fail();
            return offset;
        }
        // A huge count cannot loop for long: each parameter takes at least a head, so Need fails
        // once the file is used up.
        for (zk_int32 i = 0; i < count && !m_failed; ++i) {
            if (!Need(offset, MqbParam::kHeadSize)) break;
            Name(offset);
            const zk_int32 type = S(Word(offset + 64));
            zk_uint64 payload = 0;
            // The value's bytes stay as stored for these types, so there is nothing to swap.
            if (type >= 1 && type <= 3) {
            } else if (type == 4 || type == 5) {
                // The value is a single 16-bit unit, so swapping a whole word here would put it in
                // the wrong half.
                Units(offset + 72, 1);
            } else if (type == 9) {
                if (m_convert) {
                    zk_uint8* p = m_file + offset + 72;
                    // An eight-byte value is reversed as a whole; swapping it as two words would
                    // leave its halves in the wrong order.
                    std::reverse(p, p + 8);
                }
            } else if (type == 10 || type == 11) {
                // For these two types the word at 72 is a byte length, and that many bytes follow
                // the head. Type 10 is text and gets its units swapped in UTF-16 files; type 11 is
                // raw bytes and does not.
                payload = Word(offset + 72);
                if (!Need(offset + MqbParam::kHeadSize, payload)) break;
                if (type == 10 && m_utf16) Units(offset + MqbParam::kHeadSize, payload / 2);
            } else {
                Word(offset + 72);
            }
            // There is no padding: a payload of 6 bytes puts the next parameter at head size + 6.
            // SkipParams steps by MqbParam::Size(), which has to agree with this sum.
            offset += MqbParam::kHeadSize + payload;
        }
        return offset;
    }
    // Checks one cut with its tracks and groups, and answers the offset where the next cut starts,
    // which is the end of the last track's key block or, without tracks, the end of the
    // parameters.
    zk_uint64 Cut(zk_uint64 pos) {
        const zk_uint64 cut = pos;
        if (!Need(cut, MqbCut::kHeadSize)) return pos;
        Name(cut);
        // Each word is read once: reading converts it.
        const zk_int32 tracks = S(Word(cut + 64));
        Word(cut + 68);
        Word(cut + 72);
        const zk_int32 params = S(Word(cut + 76));
        const zk_int32 groups = S(Word(cut + 80));
        const zk_uint32 groupTable = Word(cut + 84);
        if (tracks < 0) {
            Fail();
            return pos;
        }
        pos = Params(cut + MqbCut::kHeadSize, params);
        m_trackHeads.clear();
        for (zk_int32 t = 0; t < tracks && !m_failed; ++t) {
            if (!Need(pos, MqbTrack::kHeadSize)) break;
            // pos only grows, so the list comes out sorted, as the binary search in Groups
            // requires.
            m_trackHeads.push_back(static_cast<zk_uint32>(pos));
            zk_int32 trackParams = 0;
            // All eleven words of the head are read so that they are converted; only the one at
            // 36, the parameter count, is needed here.
            for (int w = 0; w <= 40; w += 4) {
                const zk_uint32 word = Word(pos + w);
                if (w == 36) trackParams = S(word);
            }
            pos = Params(pos + MqbTrack::kHeadSize, trackParams);
            pos = KeyBlock(pos);
        }
        // Groups come last because their entries are compared with the track heads gathered above.
        // Files before version 130 have no group table to check, and GetTrackGroup answers null
        // for them.
        if (m_version >= 130 && !m_failed) Groups(groupTable, groups, tracks);
        return pos;
    }
    // Group records, their parameters and their track lists are found by file offsets instead of
    // following the cut, so each range is checked separately.
    void Groups(zk_uint64 table, zk_int32 groups, zk_int32 tracks) {
        if (groups < 0 || !Need(table, static_cast<zk_uint64>(groups) * MqbTrackGroup::kSize)) {
            Fail();
            return;
        }
        zk_uint32 firstList = 0;
        for (zk_int32 g = 0; g < groups && !m_failed; ++g) {
            const zk_uint64 group = table + MqbTrackGroup::kSize * static_cast<zk_uint64>(g);
            const zk_uint32 list = Word(group);
            const zk_int32 count = S(Word(group + 4));
            const zk_uint32 params = Word(group + 8);
            const zk_int32 paramCount = S(Word(group + 12));
            Word(group + 16);
            // Kept from this pass because reading the word again on a converting walk would give
            // it swapped.
            if (g == 0) firstList = list;
            if (count < 0) {
                Fail();
                return;
            }
            Params(params, paramCount);
        }
        if (groups == 0 || m_failed) return;
        // The lists lie one after another from group 0's, as many entries as the cut has tracks.
        if (!Need(firstList, 4ull * static_cast<zk_uint64>(tracks))) return;
        // The lists are converted as one run, each entry once: groups of 3 and 2 tracks give 5
        // words from firstList.
        Words(firstList, static_cast<zk_uint64>(tracks));
        if (m_convert) return;  // the entries are checked on the converted block
        // Reading the group words a second time is fine here, since a walk that gets this far
        // stores nothing.
        for (zk_int32 g = 0; g < groups && !m_failed; ++g) {
            const zk_uint64 group = table + MqbTrackGroup::kSize * static_cast<zk_uint64>(g);
            const zk_uint32 list = Word(group);
            const zk_int32 count = S(Word(group + 4));
            if (!Need(list, 4ull * static_cast<zk_uint64>(count))) return;
            for (zk_int32 i = 0; i < count; ++i) {
                const zk_uint32 entry = Word(list + 4ull * i);
                // An entry must be the exact offset of a track head in this cut. GetGroupTrack
                // turns it into a pointer without a further test.
                if (!std::binary_search(m_trackHeads.begin(), m_trackHeads.end(), entry)) {
                    Fail();
                    return;
                }
            }
        }
    }
    // Answers the offset just past the block. The Need call also keeps m_size - block below from
    // wrapping.
    zk_uint64 KeyBlock(zk_uint64 block) {
        if (!Need(block, 32)) return block;
        Layout layout;
        // Transform and target keys have 112 bytes from version 145 on and 76 before, that is 28
        // or 19 words.
        const zk_uint32 keySize = m_version >= 145 ? 112 : 76;
        auto read = [this, block](zk_uint64 offset) { return Word(block + offset); };
        // Both tests are needed: a read past the end answers 0, which Compute could accept as a
        // valid count, and only m_failed shows it.
        if (!layout.Compute(read, keySize, m_size - block) || m_failed) {
            Fail();
            return block;
        }
        // Compute has already converted the head words and count words it read through Word. Only
        // the channel records and key arrays are left, and converting a count word here again
        // would undo it.
        if (m_convert) {
            const zk_uint32 flags = layout.flags;
            const bool kinds[4] = {(flags & MqbKeyBlock::kNoiseKind0) != 0, (flags & MqbKeyBlock::kNoiseKind1) != 0,
                                   layout.multi && (flags & MqbKeyBlock::kNoiseKind23) != 0,
                                   layout.multi && (flags & MqbKeyBlock::kNoiseKind23) != 0};
            for (int k = 0; k < 4; ++k)
                if (kinds[k])
                    Words(block + layout.channelOffset[k], 11 * static_cast<zk_uint64>(layout.channelCount[k]));
            Words(block + layout.transformOffset, static_cast<zk_uint64>(layout.transformCount) * (keySize / 4));
            Words(block + layout.floatOffset, 4 * static_cast<zk_uint64>(layout.floatCount));
            // Kinds 0 and 1 lie next to each other, so one run of ten words per key covers both.
            Words(block + layout.noiseKeyOffset[0], 10 * (layout.keyTotal[0] + layout.keyTotal[1]));
            Words(block + layout.targetOffset, static_cast<zk_uint64>(layout.targetCount) * (keySize / 4));
            Words(block + layout.noiseKeyOffset[2], 10 * (layout.keyTotal[2] + layout.keyTotal[3]));
        }
        return block + layout.end;
    }

    zk_uint8* m_file;
    zk_uint32 m_size;
    bool m_big;
    bool m_convert;
    bool m_utf16;
    bool m_failed = false;
    zk_uint32 m_version = 0;
    zk_uint64 m_sequenceOffset = 0, m_firstResourceOffset = 0, m_firstCutOffset = 0;
    std::vector<zk_uint32> m_trackHeads;  // of the cut being walked, ascending
};

namespace MqbReaderWalk {
// Has no bounds test, so it may only step over parameters that a Walker has accepted.
const zk_uint8* SkipParams(const zk_uint8* p, zk_int32 count) {
    for (zk_int32 i = 0; i < count; ++i) p += reinterpret_cast<const MqbParam*>(p)->Size();
    return p;
}
}  // namespace MqbReaderWalk

MqbReader::OpenResult MqbReader::Open(void* file, zk_uint32 size, ZKKR::ZKAllocator* allocator) {
    // Must run before m_allocator is replaced, because the old tables go back to the allocator
    // they came from. It also lets one reader open several files in turn.
    ReleaseTables();
    m_file = nullptr;
    m_size = 0;
    m_sequence = nullptr;
    m_firstResource = nullptr;
    m_firstCut = nullptr;
    m_allocator = allocator;
    zk_uint8* bytes = static_cast<zk_uint8*>(file);
    if (bytes == nullptr) return OpenResult::kNoFile;
    if (size < 4 || bytes[0] != 'M' || bytes[1] != 'Q' || bytes[2] != 'B' || bytes[3] != ' ')
        return OpenResult::kBadMagic;
    // The Walker constructor and the version test below read bytes 5 to 11, so the size is settled
    // first.
    if (size < 16) return OpenResult::kMalformed;
    // The version word read as stored: for a big-endian file it reads 148 or more for every version.
    if (ZKUT::LoadLittleEndian32(bytes + 8) >= 148 && bytes[6] != 0) return OpenResult::kBadByte6;
    const bool big = bytes[4] != 0;
    // This pass writes nothing, so a file refused here keeps its bytes and its byte order.
    Walker check(bytes, size, big, false);
    if (!check.Run()) return check.Version() <= 110 ? OpenResult::kBadVersion : OpenResult::kMalformed;
    if (big) {
        // The result is not looked at, because the check of the converted bytes below decides.
        Walker(bytes, size, true, true).Run();
        // Marks the buffer as little-endian, so that opening it again does not swap it back.
        bytes[4] = 0;
    }
    m_file = bytes;
    m_size = size;
    // Regions the format places freely (group tables, lists, strings) could overlap records, the
    // header included, so a conversion may have changed what the first walk checked: check the
    // block as it now is, and take the records from the walk that checked what is there.
    Walker converted(bytes, size, false, false);
    const Walker* valid = &check;
    bool ok = true;
    if (big) {
        ok = converted.Run();
        valid = &converted;
    }
    Walker negated(bytes, size, false, false);
    // The flip goes through the accessors, which need m_file and the record pointers, hence
    // SetRecords first. Its stores could also land in overlapping records, so the bytes are
    // checked once more afterwards.
    if (ok && valid->Version() < 143) {
        SetRecords(*valid);
        NegateTargetModeRotations();
        ok = negated.Run();
        valid = &negated;
    }
    if (!ok) {
        // With the pointers cleared, the counts answer 0 and the lookups by index answer null, as
        // before any Open.
        m_file = nullptr;
        m_size = 0;
        m_sequence = nullptr;
        m_firstResource = nullptr;
        m_firstCut = nullptr;
        return OpenResult::kMalformed;
    }
    SetRecords(*valid);
    // Built last, from bytes that no longer change. A table that cannot be allocated is not an
    // error, since the getters then walk the records.
    if (valid->Version() >= 142) BuildTables();
    return OpenResult::kOk;
}

// m_file must be set first, as the walk only knows offsets. The walk must be the one that checked
// the bytes as they are now.
void MqbReader::SetRecords(const Walker& walk) {
    m_sequence = reinterpret_cast<const MqbSequence*>(m_file + walk.SequenceOffset());
    m_firstResource = reinterpret_cast<const MqbResource*>(m_file + walk.FirstResourceOffset());
    m_firstCut = reinterpret_cast<const MqbCut*>(m_file + walk.FirstCutOffset());
}

bool MqbReader::IsValid() const {
    return m_sequence != nullptr && GetVersion() > 110 && m_file[0] == 'M' && m_file[1] == 'Q' && m_file[2] == 'B' &&
           m_file[3] == ' ';
}

zk_uint32 MqbReader::GetVersion() const { return m_file != nullptr ? MqbField::U32(m_file, 8) : 0; }
zk_int32 MqbReader::GetResourceCount() const { return m_sequence != nullptr ? m_sequence->ResourceCount() : 0; }
zk_int32 MqbReader::GetCutCount() const { return m_sequence != nullptr ? m_sequence->CutCount() : 0; }

// Answers null without an allocator, for a size above 32 bits or when the allocation fails;
// callers then do without the table.
MqbReader::Table* MqbReader::NewTable(ZKKR::ZKAllocator* allocator, zk_uint64 count) {
    if (allocator == nullptr) return nullptr;
    // An empty table still gets room for one entry. A count of 3 takes the head plus three
    // pointers.
    const zk_uint64 bytes = offsetof(Table, entries) + sizeof(void*) * (count == 0 ? 1 : count);
    if (bytes > 0xFFFFFFFFull) return nullptr;
    void* block = allocator->AllocateAligned(static_cast<zk_size_t>(bytes), 8);
    if (block == nullptr) return nullptr;
    // Zeroed entries matter: a null entry in m_trackTables tells GetTrack to walk and
    // ReleaseTables to skip.
    std::memset(block, 0, static_cast<zk_size_t>(bytes));
    Table* table = static_cast<Table*>(block);
    table->self = block;
    table->count = count;
    return table;
}

void MqbReader::BuildTables() {
    const zk_int32 cuts = GetCutCount();
    const zk_int32 resources = GetResourceCount();
    // Comes first because the track tables below take their cuts from it, falling back to WalkCut
    // when it is missing.
    m_cutTable = NewTable(m_allocator, static_cast<zk_uint64>(cuts));
    if (m_cutTable != nullptr)
        for (zk_int32 c = 0; c < cuts; ++c) m_cutTable->entries[c] = WalkCut(c);
    m_resourceTable = NewTable(m_allocator, static_cast<zk_uint64>(resources));
    if (m_resourceTable != nullptr) {
        const zk_uint8* p = MqbField::Bytes(m_firstResource);
        for (zk_int32 r = 0; r < resources; ++r) {
            m_resourceTable->entries[r] = p;
            const MqbResource* resource = reinterpret_cast<const MqbResource*>(p);
            p = MqbReaderWalk::SkipParams(p + MqbResource::kHeadSize, resource->ParamCount());
        }
    }
    m_trackTables = NewTable(m_allocator, static_cast<zk_uint64>(cuts));
    if (m_trackTables != nullptr) {
        for (zk_int32 c = 0; c < cuts; ++c) {
            const MqbCut* cut = m_cutTable != nullptr ? static_cast<const MqbCut*>(m_cutTable->entries[c]) : WalkCut(c);
            const zk_int32 tracks = cut->TrackCount();
            Table* table = NewTable(m_allocator, static_cast<zk_uint64>(tracks));
            m_trackTables->entries[c] = table;
            // The null stays in the outer table, so only this cut is walked on lookup while the
            // others keep their tables.
            if (table == nullptr) continue;
            for (zk_int32 t = 0; t < tracks; ++t) table->entries[t] = WalkTrack(cut, t);
        }
    }
}

// Frees the inner track tables before the outer one that holds their addresses. The pointers are
// cleared afterwards, so calling it twice does no harm. Without an allocator NewTable made no
// tables, and there is nothing to free.
void MqbReader::ReleaseTables() {
    if (m_allocator != nullptr) {
        if (m_trackTables != nullptr) {
            for (zk_uint64 c = 0; c < m_trackTables->count; ++c)
                if (m_trackTables->entries[c] != nullptr)
                    m_allocator->Free(const_cast<void*>(static_cast<const Table*>(m_trackTables->entries[c])->self));
            m_allocator->Free(m_trackTables->self);
        }
        if (m_resourceTable != nullptr) m_allocator->Free(m_resourceTable->self);
        if (m_cutTable != nullptr) m_allocator->Free(m_cutTable->self);
    }
    m_trackTables = nullptr;
    m_resourceTable = nullptr;
    m_cutTable = nullptr;
}

// Changes the file bytes in place: in target-mode blocks, three floats of each transform key get
// the opposite sign. It runs before the tables exist and therefore uses the walking functions.
void MqbReader::NegateTargetModeRotations() {
    const zk_int32 cuts = GetCutCount();
    const zk_uint32 keySize = GetTransformKeySize();
    for (zk_int32 c = 0; c < cuts; ++c) {
        const MqbCut* cut = WalkCut(c);
        for (zk_int32 t = 0; t < cut->TrackCount(); ++t) {
            const MqbKeyBlock* block = GetKeyBlock(WalkTrack(cut, t));
            const zk_uint32 flags = block->Flags();
            // The flag stored below makes this happen once per buffer; opening the same bytes
            // again would otherwise flip the signs back.
            if ((flags & MqbKeyBlock::kTargetMode) == 0 || (flags & MqbKeyBlock::kRotationsNegated) != 0) continue;
            ZKUT::StoreLittleEndian32(const_cast<zk_uint8*>(MqbField::Bytes(block)),
                                      flags | MqbKeyBlock::kRotationsNegated);
            Layout layout;
            layout.ComputeAt(*this, block);
            zk_uint8* keys = const_cast<zk_uint8*>(MqbField::Bytes(block)) + layout.transformOffset;
            for (zk_int64 k = 0; k < layout.transformCount; ++k) {
                for (zk_size_t offset : {40u, 52u, 64u}) {
                    // With 76-byte keys, the float at offset 40 of key 2 lies at 2 * 76 + 40 = 192
                    // from the first key.
                    zk_uint8* p = keys + k * keySize + offset;
                    // Flipping the sign bit is the multiplication by -1.0 for every float.
                    ZKUT::StoreLittleEndian32(p, ZKUT::LoadLittleEndian32(p) ^ 0x80000000u);
                }
            }
        }
    }
}

// Steps over each earlier cut, so the cost grows with the index. The caller must have checked the
// index and opened the file.
const MqbCut* MqbReader::WalkCut(zk_int32 index) const {
    const zk_uint8* p = MqbField::Bytes(m_firstCut);
    for (zk_int32 c = 0; c < index; ++c) {
        const MqbCut* cut = reinterpret_cast<const MqbCut*>(p);
        const zk_int32 tracks = cut->TrackCount();
        // Without tracks there is no key block to mark the end, so the next cut starts right after
        // the parameters.
        if (tracks == 0) {
            p = MqbReaderWalk::SkipParams(p + MqbCut::kHeadSize, cut->ParamCount());
            continue;
        }
        // The end of the last track's key block is where the next cut starts. Finding that track
        // walks the ones before it.
        const MqbTrack* last = WalkTrack(cut, tracks - 1);
        Layout layout;
        const MqbKeyBlock* block = GetKeyBlock(last);
        layout.ComputeAt(*this, block);
        p = MqbField::Bytes(block) + layout.end;
    }
    return reinterpret_cast<const MqbCut*>(p);
}

// Each track is a head, its parameters and a key block, and only the block's layout tells where
// the next track starts. trackIndex must be below the cut's track count.
const MqbTrack* MqbReader::WalkTrack(const MqbCut* cut, zk_int32 trackIndex) const {
    const zk_uint8* p = MqbReaderWalk::SkipParams(MqbField::Bytes(cut) + MqbCut::kHeadSize, cut->ParamCount());
    for (zk_int32 t = 0; t < trackIndex; ++t) {
        const MqbKeyBlock* block = GetKeyBlock(reinterpret_cast<const MqbTrack*>(p));
        Layout layout;
        layout.ComputeAt(*this, block);
        p = MqbField::Bytes(block) + layout.end;
    }
    return reinterpret_cast<const MqbTrack*>(p);
}

const MqbResource* MqbReader::GetResource(zk_int32 index) const {
    if (m_sequence == nullptr || index < 0 || index >= GetResourceCount()) return nullptr;
    if (m_resourceTable != nullptr) return static_cast<const MqbResource*>(m_resourceTable->entries[index]);
    const zk_uint8* p = MqbField::Bytes(m_firstResource);
    for (zk_int32 r = 0; r < GetResourceCount(); ++r) {
        const MqbResource* resource = reinterpret_cast<const MqbResource*>(p);
        // The walk goes by the index stored in each record and answers null when no record carries
        // it.
        if (resource->Index() == index) return resource;
        p = MqbReaderWalk::SkipParams(p + MqbResource::kHeadSize, resource->ParamCount());
    }
    return nullptr;
}

const MqbCut* MqbReader::GetCut(zk_int32 index) const {
    // The cast folds two tests into one: -1 becomes 4294967295, which is never below the count.
    if (m_sequence == nullptr || static_cast<zk_uint32>(index) >= static_cast<zk_uint32>(GetCutCount())) return nullptr;
    if (m_cutTable != nullptr) return static_cast<const MqbCut*>(m_cutTable->entries[index]);
    return WalkCut(index);
}

const MqbTrack* MqbReader::GetTrack(const MqbCut* cut, zk_int32 cutIndex, zk_int32 trackIndex) const {
    if (m_sequence == nullptr) return nullptr;
    // With the tables present, cutIndex picks the cut and the cut argument is ignored. Without
    // them it is the other way round, so callers should pass a matching pair.
    if (m_trackTables != nullptr) {
        if (cutIndex < 0 || cutIndex >= GetCutCount()) return nullptr;
        const Table* table = static_cast<const Table*>(m_trackTables->entries[cutIndex]);
        if (table != nullptr) {
            if (trackIndex < 0 || static_cast<zk_uint64>(trackIndex) >= table->count) return nullptr;
            return static_cast<const MqbTrack*>(table->entries[trackIndex]);
        }
        cut = GetCut(cutIndex);  // this cut's table could not be allocated: walk it
    }
    if (cut == nullptr || trackIndex < 0 || trackIndex >= cut->TrackCount()) return nullptr;
    return WalkTrack(cut, trackIndex);
}

const MqbResource* MqbReader::GetTrackResource(const MqbTrack* track) const {
    return track != nullptr ? GetResource(track->ResourceIndex()) : nullptr;
}

namespace MqbReaderWalk {
// head is the size of the record's fixed part, behind which the parameters start. Reaching
// parameter i steps over the i before it, as their sizes differ.
const MqbParam* Param(const void* record, zk_uint32 head, zk_int32 count, zk_int32 i) {
    if (record == nullptr || i < 0 || i >= count) return nullptr;
    return reinterpret_cast<const MqbParam*>(SkipParams(MqbField::Bytes(record) + head, i));
}
}  // namespace MqbReaderWalk

const MqbParam* MqbReader::GetSequenceParam(zk_int32 i) const {
    if (m_sequence == nullptr) return nullptr;
    return MqbReaderWalk::Param(m_sequence, MqbSequence::kHeadSize, m_sequence->ParamCount(), i);
}
const MqbParam* MqbReader::GetResourceParam(const MqbResource* resource, zk_int32 i) const {
    if (resource == nullptr) return nullptr;
    return MqbReaderWalk::Param(resource, MqbResource::kHeadSize, resource->ParamCount(), i);
}
const MqbParam* MqbReader::GetCutParam(const MqbCut* cut, zk_int32 i) const {
    if (cut == nullptr) return nullptr;
    return MqbReaderWalk::Param(cut, MqbCut::kHeadSize, cut->ParamCount(), i);
}
const MqbParam* MqbReader::GetTrackParam(const MqbTrack* track, zk_int32 i) const {
    if (track == nullptr) return nullptr;
    return MqbReaderWalk::Param(track, MqbTrack::kHeadSize, track->ParamCount(), i);
}
const MqbParam* MqbReader::GetTrackGroupParam(const MqbTrackGroup* group, zk_int32 i) const {
    if (group == nullptr || i < 0 || i >= group->ParamCount()) return nullptr;
    // A group's parameters lie at a file offset of their own, not behind the group record.
    return reinterpret_cast<const MqbParam*>(MqbReaderWalk::SkipParams(m_file + group->ParamOffset(), i));
}

// A track's key block starts where its parameters end, so a track without parameters has it right
// behind the head.
const MqbKeyBlock* MqbReader::GetKeyBlock(const MqbTrack* track) const {
    if (track == nullptr) return nullptr;
    return reinterpret_cast<const MqbKeyBlock*>(
        MqbReaderWalk::SkipParams(MqbField::Bytes(track) + MqbTrack::kHeadSize, track->ParamCount()));
}

const MqbTrackGroup* MqbReader::GetTrackGroup(const MqbCut* cut, zk_int32 index) const {
    // The walk leaves the group table unchecked below version 130, so its offset must not be
    // followed for such files.
    if (cut == nullptr || GetVersion() < 130 || index < 0 || index >= cut->GroupCount()) return nullptr;
    return reinterpret_cast<const MqbTrackGroup*>(m_file + cut->GroupTableOffset() +
                                                  MqbTrackGroup::kSize * static_cast<zk_uint64>(index));
}

const MqbTrack* MqbReader::GetGroupTrack(const MqbTrackGroup* group, zk_int32 i) const {
    if (group == nullptr || i < 0 || i >= group->TrackCount()) return nullptr;
    // The list entry is itself a file offset, which Groups compared with the track heads when the
    // file was opened.
    return reinterpret_cast<const MqbTrack*>(m_file +
                                             MqbField::U32(m_file, group->TrackListOffset() + 4ull * i));
}

const MqbTransformKey* MqbReader::GetTransformKey(const MqbKeyBlock* block, zk_int32 i) const {
    if (block == nullptr || i < 0 || i >= block->TransformKeyCount()) return nullptr;
    Layout layout;
    // The layout is computed anew on each call, which for multi-channel blocks means adding up the
    // count words. In a loop over keys it is cheaper to fetch the first key and step by the key
    // size.
    layout.ComputeAt(*this, block);
    return reinterpret_cast<const MqbTransformKey*>(MqbField::Bytes(block) + layout.transformOffset +
                                                    static_cast<zk_uint64>(i) * GetTransformKeySize());
}

const MqbFloatKey* MqbReader::GetFloatKey(const MqbKeyBlock* block, zk_int32 i) const {
    if (block == nullptr || i < 0 || i >= block->FloatKeyCount()) return nullptr;
    Layout layout;
    layout.ComputeAt(*this, block);
    return reinterpret_cast<const MqbFloatKey*>(MqbField::Bytes(block) + layout.floatOffset + 16ull * i);
}

const MqbTransformKey* MqbReader::GetTargetKey(const MqbKeyBlock* block, zk_int32 i) const {
    if (block == nullptr || i < 0 || i >= block->TargetKeyCount()) return nullptr;
    Layout layout;
    layout.ComputeAt(*this, block);
    return reinterpret_cast<const MqbTransformKey*>(MqbField::Bytes(block) + layout.targetOffset +
                                                    static_cast<zk_uint64>(i) * GetTransformKeySize());
}

zk_int32 MqbReader::GetNoiseChannelCount(const MqbKeyBlock* block, zk_int32 kind) const {
    if (block == nullptr || kind < 0 || kind > 3) return 0;
    Layout layout;
    layout.ComputeAt(*this, block);
    return static_cast<zk_int32>(layout.channelCount[kind]);
}

const MqbNoiseChannel* MqbReader::GetNoiseChannel(const MqbKeyBlock* block, zk_int32 kind, zk_int32 i) const {
    if (block == nullptr || kind < 0 || kind > 3 || i < 0) return nullptr;
    Layout layout;
    layout.ComputeAt(*this, block);
    // This test also keeps channelOffset from being used for a kind without channels, where it is
    // 0 and would point at the block's head.
    if (i >= layout.channelCount[kind]) return nullptr;
    return reinterpret_cast<const MqbNoiseChannel*>(MqbField::Bytes(block) + layout.channelOffset[kind] +
                                                    MqbNoiseChannel::kSize * static_cast<zk_uint64>(i));
}

const zk_int32* MqbReader::GetNoiseChannelCounts(const MqbKeyBlock* block, zk_int32 out[4]) const {
    if (block == nullptr || !block->IsMultiChannel()) return nullptr;
    // These are the stored counts, not filtered by the flags, so they can differ from
    // GetNoiseChannelCount for a kind 0 or 1 whose flag is clear. For null or single-channel
    // blocks out is left untouched.
    for (int k = 0; k < 4; ++k) out[k] = MqbField::S32(block, 32 + 4 * k);
    return out;
}

zk_int32 MqbReader::GetNoiseKeyCount(const MqbKeyBlock* block, zk_int32 kind, zk_int32 channel) const {
    if (block == nullptr || kind < 0 || kind > 3 || channel < 0) return 0;
    const zk_uint32 flags = block->Flags();
    // The stored counts alone do not tell: an unflagged kind can still have count words or a head
    // count, but its keys are not offered.
    if (kind < 2 && (flags & (kind == 0 ? MqbKeyBlock::kNoiseKind0 : MqbKeyBlock::kNoiseKind1)) == 0) return 0;
    Layout layout;
    layout.ComputeAt(*this, block);
    if (!layout.multi) return kind < 2 && channel == 0 ? static_cast<zk_int32>(layout.singleCount[kind]) : 0;
    // Past this test the channel has a count word of its own, so the read below stays inside the
    // kind's array.
    if (channel >= MqbField::S32(block, 32 + 4 * kind)) return 0;
    return MqbField::S32(block, layout.countWordOffset[kind] + 4ull * channel);
}

const MqbNoiseKey* MqbReader::GetNoiseKey(const MqbKeyBlock* block, zk_int32 kind, zk_int32 channel,
                                          zk_int32 i) const {
    // GetNoiseKeyCount answers 0 for a null block, a bad kind or a bad channel, so this one test
    // covers those cases as well.
    if (i < 0 || i >= GetNoiseKeyCount(block, kind, channel)) return nullptr;
    Layout layout;
    layout.ComputeAt(*this, block);
    // The keys of a kind lie channel after channel. With counts 3, 2 and 4, key 1 of channel 2 is
    // preceded by 3 + 2 = 5 keys and is the kind's key 6, counted from 0.
    zk_uint64 before = 0;
    if (layout.multi)
        for (zk_int32 c = 0; c < channel; ++c)
            before += static_cast<zk_uint64>(MqbField::S32(block, layout.countWordOffset[kind] + 4ull * c));
    return reinterpret_cast<const MqbNoiseKey*>(MqbField::Bytes(block) + layout.noiseKeyOffset[kind] +
                                                MqbNoiseKey::kSize * (before + static_cast<zk_uint64>(i)));
}

// Copies up to 32 units and answers their number. A name that fills all 32 has no terminator in
// the file, which is why out has a 33rd place. name must not be null.
zk_int32 MqbReader::ReadName(const MqbName* name, zk_wchar (&out)[33]) const {
    const zk_uint8* raw = name->Raw();
    zk_int32 n = 0;
    if (IsSingleByteText()) {
        for (; n < 32 && raw[n] != 0; ++n) out[n] = raw[n];
    } else {
        for (; n < 32; ++n) {
            // The bytes are put together low byte first, the order that Open leaves in the file:
            // 41 00 gives 0x0041.
            const zk_wchar unit = static_cast<zk_wchar>(raw[2 * n] | (raw[2 * n + 1] << 8));
            if (unit == 0) break;
            out[n] = unit;
        }
    }
    out[n] = 0;
    return n;
}
