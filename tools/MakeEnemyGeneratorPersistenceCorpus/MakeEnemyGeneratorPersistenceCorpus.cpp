// Writes the seed corpus of the generators' persistence fuzz target:
// "MakeEnemyGeneratorPersistenceCorpus <folder>". An input is a selector byte (0 packet, 1 saved
// block, 2 host block, 3 transfer items) and its bytes: for a packet its type, a sender byte
// (0 host, 1 world owner, 2 stranger) and the payload.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EnemyGeneratorDeadCounterWriter.h"

namespace MakeEnemyGeneratorPersistenceCorpusDetail {

// Baseline map id for the block seeds. The other-map seed uses this value plus one, 0x0A0B0001, so
// a change here moves both.
constexpr zk_int32 kMapId = 0x0A0B0000;

// Braces make the selector the single first element; parentheses would ask for that many zero
// bytes instead.
ZKTest::Bytes With(zk_uint8 selector, const std::vector<zk_uint8>& bytes) {
    ZKTest::Bytes out{selector};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The selector is added last, through With, so Packet(77, 0, {2}) gives the bytes 00 4D 00 02:
// selector, type, sender, payload.
ZKTest::Bytes Packet(zk_uint8 type, zk_uint8 sender, const std::vector<zk_uint8>& payload) {
    std::vector<zk_uint8> bytes{type, sender};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return With(0, bytes);
}

// Stores the float's bits low byte first, whatever the host's byte order: 1.0f is 0x3F800000 and
// becomes 00 00 80 3F. The indexing is unchecked, so the caller must already have sized the vector
// to at least at + 4 bytes.
void PutFloat(std::vector<zk_uint8>* out, zk_size_t at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<zk_uint8>(bits >> (8 * i));
}

// Builds a 24-byte spawn payload whose unset bytes stay zero. The yaw goes in low byte first:
// 16383 (0x3FFF) becomes FF 3F, and -32767 becomes 01 80.
std::vector<zk_uint8> Spawn(zk_uint8 index, zk_float32 x, zk_int16 yaw) {
    std::vector<zk_uint8> out(24, 0);
    PutFloat(&out, 0, x);
    PutFloat(&out, 4, 1.0f);
    PutFloat(&out, 8, -2.0f);
    out[12] = static_cast<zk_uint8>(yaw);
    // The cast to unsigned comes before the shift, so a negative yaw is shifted as its plain
    // 16-bit pattern.
    out[13] = static_cast<zk_uint8>(static_cast<zk_uint16>(yaw) >> 8);
    out[14] = index;
    out[15] = 1;
    out[20] = 1;
    return out;
}

// One 52-byte transfer item.
std::vector<zk_uint8> Item(zk_int32 hitPoints, zk_float32 x, zk_int16 yaw, zk_uint8 flags42, zk_uint8 flags43) {
    std::vector<zk_uint8> out(52, 0);
    // A negative value is written as its two's complement pattern, so -1 fills all four bytes with
    // FF.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<zk_uint8>(static_cast<zk_uint32>(hitPoints) >> (8 * i));
    PutFloat(&out, 4, x);
    PutFloat(&out, 8, 0.5f);
    PutFloat(&out, 12, -3.0f);
    out[18] = static_cast<zk_uint8>(yaw);
    out[19] = static_cast<zk_uint8>(static_cast<zk_uint16>(yaw) >> 8);
    out[24] = 0x01;
    out[26] = 0x01;
    out[42] = flags42;
    out[43] = flags43;
    return out;
}

ZKTest::CorpusFileList Seeds() {
    using ZKTest::WriteDeadCounterBlock;
    ZKTest::CorpusFileList files;
    // This input lacks even the selector byte, so it covers a target called with no data at all.
    files.push_back({"empty", {}});
    files.push_back({"packet-alert", Packet(77, 0, {2})});
    files.push_back({"packet-respawn-owner", Packet(78, 1, {5})});
    files.push_back({"packet-spawn", Packet(79, 0, Spawn(3, 4.0f, 16383))});
    files.push_back({"packet-spawn-not-finite", Packet(79, 0, Spawn(3, NAN, -32767))});
    // Differs from the plain spawn seed mainly in its index, 200 instead of 3.
    files.push_back({"packet-spawn-index-beyond", Packet(79, 0, Spawn(200, 1.0f, 0))});
    files.push_back({"packet-death", Packet(80, 0, {1, 1})});
    files.push_back({"packet-death-stranger", Packet(80, 2, {1, 1})});
    files.push_back({"packet-reset-to-spawn", Packet(81, 0, {7})});
    files.push_back({"packet-long", Packet(81, 0, {7, 7, 7})});
    // Type 82 lies just past 77 to 81, the types the other packet seeds use.
    files.push_back({"packet-other-type", Packet(82, 0, {0})});
    // Shared by several block seeds, which then differ only in map id, count or selector. The
    // first fields ascend (3, 6, 9, 40); the descending seed breaks exactly that order.
    const std::vector<ZKTest::DeadCounterEntry> entries = {
        {3, 1, 0, 0x00800000}, {6, 255, 0x11, 0x000FFC00}, {9, 2, 0, 0x00400000}, {40, 0, 0, 0}};
    files.push_back({"saved-block", With(1, WriteDeadCounterBlock(kMapId, entries))});
    files.push_back({"saved-block-free", With(1, WriteDeadCounterBlock(-1, entries))});
    files.push_back({"saved-block-other-map", With(1, WriteDeadCounterBlock(kMapId + 1, entries))});
    files.push_back({"saved-block-full", With(1, WriteDeadCounterBlock(kMapId, ZKTest::DeadCounterRun(1, 1, 256, 4)))});
    // The explicit count of 257 disagrees with the four entries passed, and is one more than the
    // 256 of the full seed.
    files.push_back({"saved-block-count-257", With(1, WriteDeadCounterBlock(kMapId, entries, 257))});
    files.push_back(
        {"saved-block-descending", With(1, WriteDeadCounterBlock(kMapId, {{9, 1, 0, 0}, {3, 1, 0, 0}}))});
    ZKTest::Bytes shortBlock = WriteDeadCounterBlock(kMapId, entries);
    // The block is resized before With adds the selector, so the finished input is 2001 bytes
    // long.
    shortBlock.resize(2000);
    files.push_back({"saved-block-short", With(1, shortBlock)});
    files.push_back({"host-block", With(2, WriteDeadCounterBlock(kMapId, entries, 3))});
    // An all-zero entry sits between two used ones, so a reader that stops at the first empty
    // entry never sees the third.
    files.push_back({"host-block-gap", With(2, WriteDeadCounterBlock(kMapId, {{3, 1, 0, 0}, {0, 0, 0, 0}, {5, 1, 0, 0}}))});
    // The first flag byte works out as 0x01 + 0x0C + 0x40 + 0x80 = 0xCD.
    std::vector<zk_uint8> items = Item(100, 2.0f, 16383, 0x01 | (3 << 2) | 0x40 | 0x80, 0x07);
    // Extreme values throughout: hit points of -1, an infinite coordinate, the lowest 16-bit yaw
    // and every flag bit set.
    const std::vector<zk_uint8> second = Item(-1, INFINITY, -32768, 0xFF, 0xFF);
    items.insert(items.end(), second.begin(), second.end());
    files.push_back({"transfer-items", With(3, items)});
    // Two items make 104 bytes; this grows them to 134, leaving a third item of 30 bytes out of
    // 52. The whole seed was copied before this, so it keeps its 104.
    items.resize(items.size() + 30, 0xAB);
    files.push_back({"transfer-items-cut", With(3, items)});
    return files;
}

}  // namespace MakeEnemyGeneratorPersistenceCorpusDetail

// The seeds are built before the call, so they are made even when the command line turns out to be
// wrong. The writer's result becomes the exit code.
int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEnemyGeneratorPersistenceCorpus",
                                     MakeEnemyGeneratorPersistenceCorpusDetail::Seeds());
}
