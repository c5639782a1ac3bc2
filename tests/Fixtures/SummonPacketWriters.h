// Writers of summon packet bodies laid out byte by byte (independently of the game's own writers):
// the 31,680-byte world-state block with its fixed sections and counts, the variable parts that
// follow it, member data bodies and request records; and the seed inputs of the summon packet fuzz
// target, which the corpus writer and the tests share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// A world data body: the block, then whatever the caller appends. The counts at 0x7BA0-0x7BB0
// are written only as the caller sets them, so a body can disagree with itself.
class WorldDataWriter {
public:
    static constexpr zk_uint32 kBlockBytes = 31680;

    WorldDataWriter();
    // Fills the fixed sections with recognisable bytes: item packs (12,288 + 4, count 1,024),
    // event banks (2,575 and 1,280), generator state (2,832), the three member records (their id
    // and name texts unterminated to the field's end), member count 3, phantom snapshot (56),
    // event objects and both breakable sets (counts 32).
    WorldDataWriter& FillFixedSections();
    WorldDataWriter& Byte(zk_uint32 offset, zk_uint8 value);
    WorldDataWriter& Word(zk_uint32 offset, zk_uint32 value);
    // The five counts: player entries, enemy entries, event, generator and emitter records.
    WorldDataWriter& Counts(zk_uint32 players, zk_uint32 enemies, zk_uint32 events, zk_uint32 generators,
                            zk_uint32 emitters);
    // One map entry: 16-bit key, 16-bit element count, count elements of 12 bytes (bytes from seed).
    WorldDataWriter& MapEntry(zk_uint16 key, zk_uint16 count, zk_uint8 seed);
    // count records of size bytes each (bytes from seed).
    WorldDataWriter& Records(zk_uint32 count, zk_uint32 size, zk_uint8 seed);

    const Bytes& Body() const { return m_body; }

private:
    Bytes m_body;
};

// Packet 13: a 736-byte head (its name's last unit at 730 non-zero), n at 736, then entries
// entries of 12 bytes.
Bytes MemberDataBody(zk_uint32 n, zk_uint32 entries);
// A 28-byte request record of the type and kind.
Bytes RequestRecordBody(zk_uint8 type, zk_uint8 kind);

// Seeds of the summon packet fuzz target: a first byte picking the packet (4 + low nibble mod 15)
// and the sender (bit 4: the session host), then the body.
std::vector<std::pair<std::string, Bytes>> SummonPacketSeedImages();

}  // namespace ZKTest
