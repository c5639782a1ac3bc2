/*
 * Serializes a tree of prefab descriptions into one flat image whose items refer to each other by
 * file offset. WritePfbb reserves the header and the two top arrays, then the Emitter appends what
 * each node and record reaches, depth first, and fills the parent's offset field once the child's
 * position is known. Each non-zero offset field is noted on the way, and that shared list becomes
 * the table at the end. The small builder functions assemble descriptions, and the two seed
 * functions turn them into named images.
 */
#include "Fixtures/PfbbWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/FontFileWriter.h"

namespace ZKTest {

namespace PfbbWriter {

// Appends items 4-aligned and notes every offset field it fills, for the fix-up table.
class Emitter {
public:
    Bytes out;
    // Holds the positions of the offset fields, not their targets. Nested items are written before
    // the field that points to them, so the positions are not in ascending order.
    std::vector<zk_uint32> fixUps;

    // Returns an offset because growing the vector can move its storage, so a pointer into it
    // would not survive the next item. The new bytes are zero, which callers rely on for fields
    // they leave unwritten. A size of 0 returns the aligned end, an offset the next item can
    // share.
    zk_uint32 Reserve(std::size_t size) {
        while (out.size() % 4 != 0) out.push_back(0);
        const auto at = static_cast<zk_uint32>(out.size());
        out.resize(out.size() + size, 0);
        return at;
    }
    void Word(zk_uint32 at, zk_uint32 value) { ZKUT::StoreLittleEndian32(out.data() + at, value); }
    // An offset field: listed for the fix-up unless it is 0 (no item).
    void Pointer(zk_uint32 at, zk_uint32 target) {
        Word(at, target);
        if (target != 0) fixUps.push_back(at);
    }
    // Empty input still yields a non-zero offset, so the field pointing to it is listed for the
    // fix-up.
    zk_uint32 Append(const Bytes& bytes) {
        const zk_uint32 at = Reserve(bytes.size());
        if (!bytes.empty()) std::memcpy(out.data() + at, bytes.data(), bytes.size());
        return at;
    }

    zk_uint32 Name(const std::u16string& name) {
        // The extra unit stays zero and ends the string: "idle" takes 10 bytes, an empty name 2.
        const zk_uint32 at = Reserve((name.size() + 1) * 2);
        for (std::size_t i = 0; i < name.size(); ++i) ZKUT::StoreLittleEndian16(out.data() + at + 2 * i, name[i]);
        return at;
    }

    // Fills a 12-byte slot the caller has reserved: id, chunk count, chunk-block offset. Action
    // nodes use it as well, with their payload as the slot.
    void AttributeAt(zk_uint32 at, const PfbbAttribute& item) {
        Word(at, item.id);
        Word(at + 4, item.hasRawChunkCount ? item.rawChunkCount : static_cast<zk_uint32>(item.chunks.size()));
        // The chunks are written even when nullChunkArray drops the reference to them, so the
        // fault changes the offset field and not the layout.
        const zk_uint32 chunks = item.chunks.empty() ? 0 : Chunks(item.chunks);
        Pointer(at + 8, item.nullChunkArray ? 0 : chunks);
    }

    zk_uint32 Attributes(const std::vector<PfbbAttribute>& items) {
        if (items.empty()) return 0;
        // All slots are reserved before any is filled, because AttributeAt appends chunks and
        // would otherwise break up the array.
        const zk_uint32 at = Reserve(items.size() * 12);
        for (std::size_t i = 0; i < items.size(); ++i) AttributeAt(at + static_cast<zk_uint32>(12 * i), items[i]);
        return at;
    }

    zk_uint32 Chunks(const std::vector<PfbbChunk>& items) {
        const zk_uint32 at = Reserve(items.size() * 8);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const zk_uint32 block = at + static_cast<zk_uint32>(8 * i);
            Word(block, items[i].kind);
            if (items[i].kind == 0) {
                // Data hangs two steps below its block: the block points to this 8-byte item,
                // whose second word points to the bytes. The first word stays 0.
                const zk_uint32 content = Reserve(8);
                Pointer(content + 4, Append(items[i].data));
                Pointer(block + 4, content);
            } else if (items[i].kind == 1) {
                Pointer(block + 4, Program(items[i].program));
            }
        }
        return at;
    }

    // The 8-byte header holds the event count and the offset of the event array; without events
    // that offset stays 0 and is not listed.
    zk_uint32 Program(const PfbbProgram& item) {
        const zk_uint32 header = Reserve(8);
        Word(header, static_cast<zk_uint32>(item.events.size()));
        if (item.events.empty()) return header;
        const zk_uint32 events = Reserve(item.events.size() * 12);
        Pointer(header + 4, events);
        for (std::size_t i = 0; i < item.events.size(); ++i) {
            const zk_uint32 event = events + static_cast<zk_uint32>(12 * i);
            Pointer(event, NodeList(item.events[i].nodes));
            // The event refers to its id by offset, so the id gets a 4-byte item of its own. The
            // word at event + 4 stays 0.
            Pointer(event + 8, Append(PfbbWords({item.events[i].id})));
        }
        return header;
    }

    // A linked list of program nodes; 0 for none.
    zk_uint32 NodeList(const std::vector<PfbbProgramNode>& items) {
        // Offset 0 can stand for "none" because the header occupies it, so no node is ever placed
        // there.
        zk_uint32 first = 0, previous = 0;
        for (const PfbbProgramNode& item : items) {
            const zk_uint32 node = Reserve(12);
            Word(node + 4, item.kind);
            // Both kinds use 12 bytes: a condition stores its operation count, child list and
            // operation array, and any other kind an attribute.
            const zk_uint32 payload = Reserve(12);
            if (item.kind == 1) {
                Word(payload, static_cast<zk_uint32>(item.operations.size()));
                // Recurses for the guarded nodes, so a whole subtree lies between this payload and
                // its operations.
                Pointer(payload + 4, NodeList(item.children));
                if (!item.operations.empty()) {
                    const zk_uint32 operations = Reserve(item.operations.size() * 8);
                    for (std::size_t i = 0; i < item.operations.size(); ++i) {
                        Word(operations + static_cast<zk_uint32>(8 * i), item.operations[i].type);
                        Word(operations + static_cast<zk_uint32>(8 * i) + 4, item.operations[i].value);
                    }
                    Pointer(payload + 8, operations);
                }
            } else {
                AttributeAt(payload, item.action);
            }
            Pointer(node + 8, payload);
            // The link to the next node is the first word of the previous one; the last node keeps
            // 0 there.
            if (previous != 0) Pointer(previous, node);
            else first = node;
            previous = node;
        }
        return first;
    }
};

}  // namespace PfbbWriter

PfbbFile WritePfbb(const PfbbPrefab& prefab) {
    PfbbWriter::Emitter e;
    // Must come first: the fixed header offsets depend on it, and it keeps offset 0 free to mean
    // "no item".
    e.Reserve(0x30);
    std::memcpy(e.out.data(), prefab.magic, 4);
    e.out[kPfbbByteOrderOffset] = prefab.byteOrder;
    e.out[kPfbbByteOrderOffset + 1] = prefab.bitFieldOrder;
    e.out[kPfbbFixedUpOffset] = prefab.fixedUp;
    ZKUT::StoreLittleEndian16(e.out.data() + kPfbbVersionOffset, prefab.majorVersion);
    ZKUT::StoreLittleEndian16(e.out.data() + 0x2C, static_cast<zk_uint16>(prefab.nodes.size()));
    ZKUT::StoreLittleEndian16(e.out.data() + 0x2E, static_cast<zk_uint16>(prefab.records.size()));

    PfbbFile file;
    // Both arrays are reserved before their contents so that entries stay 20 and 24 bytes apart.
    // An empty array still gets a non-zero offset: with no nodes and no records both fields hold
    // 48.
    const zk_uint32 nodes = e.Reserve(prefab.nodes.size() * 20);
    const zk_uint32 records = e.Reserve(prefab.records.size() * 24);
    e.Pointer(kPfbbNodeArrayOffset, nodes);
    e.Pointer(kPfbbRecordArrayOffset, records);
    for (std::size_t i = 0; i < prefab.nodes.size(); ++i) {
        const zk_uint32 at = nodes + static_cast<zk_uint32>(20 * i);
        file.nodes.push_back(at);
        e.Word(at + 8, prefab.nodes[i].kind);
        e.Word(at + 12, static_cast<zk_uint32>(prefab.nodes[i].attributes.size()));
        e.Pointer(at + 16, e.Attributes(prefab.nodes[i].attributes));
    }
    for (std::size_t i = 0; i < prefab.records.size(); ++i) {
        const zk_uint32 at = records + static_cast<zk_uint32>(24 * i);
        file.records.push_back(at);
        e.Word(at, prefab.records[i].id);
        e.Pointer(at + 8, e.Name(prefab.records[i].name));
        e.Word(at + 16, static_cast<zk_uint32>(prefab.records[i].attributes.size()));
        e.Pointer(at + 20, e.Attributes(prefab.records[i].attributes));
    }

    // Taken only after every Pointer call, since a later one would be left out of the table. The
    // table's own offset is written with Word and therefore not listed in it.
    const std::vector<zk_uint32> fixUps = e.fixUps;
    const zk_uint32 table = e.Reserve(4 + 4 * fixUps.size());
    e.Word(table, static_cast<zk_uint32>(fixUps.size()));
    for (std::size_t i = 0; i < fixUps.size(); ++i) e.Word(table + 4 + static_cast<zk_uint32>(4 * i), fixUps[i]);
    e.Word(kPfbbFixUpTableOffset, prefab.withoutFixUpTable ? 0 : table);
    // Keeps the real position even when the header field was written as 0.
    file.fixUpTable = table;
    file.bytes = std::move(e.out);
    return file;
}

PfbbChunk PfbbDataChunk(const Bytes& data) {
    PfbbChunk chunk;
    chunk.kind = 0;
    chunk.data = data;
    return chunk;
}

PfbbChunk PfbbProgramChunk(const PfbbProgram& program) {
    PfbbChunk chunk;
    chunk.kind = 1;
    chunk.program = program;
    return chunk;
}

PfbbAttribute PfbbDataAttribute(zk_uint32 id, const Bytes& data) {
    PfbbAttribute attribute;
    attribute.id = id;
    attribute.chunks.push_back(PfbbDataChunk(data));
    return attribute;
}

Bytes PfbbWords(const std::vector<zk_uint32>& words) {
    Bytes out(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) ZKUT::StoreLittleEndian32(out.data() + 4 * i, words[i]);
    return out;
}

Bytes PfbbFloats(const std::vector<zk_float32>& values) {
    std::vector<zk_uint32> words;
    for (zk_float32 value : values) {
        zk_uint32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        words.push_back(bits);
    }
    return PfbbWords(words);
}

PfbbNode PfbbPartNode(zk_uint32 recordId, const zk_float32 translation[3], const zk_float32 rotation[3], zk_float32 scale) {
    PfbbNode node;
    node.kind = 1;
    node.attributes.push_back(PfbbDataAttribute(1, PfbbWords({recordId})));
    node.attributes.push_back(PfbbDataAttribute(2, PfbbFloats({translation[0], translation[1], translation[2], rotation[0],
                                                               rotation[1], rotation[2], scale})));
    return node;
}

PfbbRecord PfbbStateRecord(zk_uint32 id, const std::u16string& name, zk_uint8 stateId, const PfbbProgram* program) {
    PfbbRecord record;
    record.id = id;
    record.name = name;
    Bytes state(16, 0);
    state[0] = stateId;
    PfbbAttribute definition = PfbbDataAttribute(102, state);
    // The program becomes the second chunk of attribute 102, behind the 16 state bytes.
    if (program != nullptr) definition.chunks.push_back(PfbbProgramChunk(*program));
    record.attributes.push_back(definition);
    return record;
}

PfbbProgramNode PfbbConditionNode(const std::vector<PfbbOperation>& operations,
                                  const std::vector<PfbbProgramNode>& children) {
    PfbbProgramNode node;
    node.kind = 1;
    node.operations = operations;
    node.children = children;
    return node;
}

PfbbProgramNode PfbbActionNode(zk_uint32 category, const Bytes& data) {
    PfbbProgramNode node;
    node.kind = 2;
    // Without data the action still has one chunk, of zero length, so its chunk count is 1.
    node.action = PfbbDataAttribute(category, data);
    return node;
}

zk_uint32 PfbbFloatBits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

PfbbPrefab PfbbProgramPrefab(const PfbbProgram& program) {
    PfbbPrefab prefab;
    prefab.records = {PfbbStateRecord(1, u"state", 1, &program)};
    return prefab;
}

std::vector<std::pair<std::string, Bytes>> PfbbProgramSeeds() {
    const zk_uint32 one = PfbbFloatBits(1.0f), two = PfbbFloatBits(2.0f);
    PfbbProgram chain;
    // if (2.0 < 1.0) 5001 else if (accessor 2205 != 0 or function 1025) { 5003; 5000 } ; 5004
    chain.events = {{3004,
                     {PfbbConditionNode({{0, two}, {0, one}, {1, 7}}, {PfbbActionNode(5001, PfbbWords({7}))}),
                      PfbbConditionNode({{2, 2205}, {0, 5}, {3, 1025}, {1, 15}},
                                        {PfbbActionNode(5003), PfbbActionNode(5000, PfbbWords({1, 2}))}),
                      PfbbActionNode(5004)}},
                    {3005, {PfbbActionNode(5002), PfbbActionNode(5016, PfbbWords({3}))}}};
    PfbbProgram operators;
    std::vector<PfbbProgramNode> nodes;
    // One condition for each operator value 0 to 15. The action categories run 5005 to 5016 and
    // then start over, so index 12 gives 5005 again.
    for (zk_uint32 index = 0; index < 16; ++index)
        nodes.push_back(
            PfbbConditionNode({{0, two}, {0, one}, {1, index}, {3, 1024}, {1, 13}}, {PfbbActionNode(5005 + index % 12)}));
    // The second event uses values outside the ranges above: operator 16, one past the loop's
    // last, and operation type 4, which PfbbOperation does not list.
    operators.events = {{3001, nodes}, {3003, {PfbbConditionNode({{1, 16}, {2, 2999}, {3, 77}, {4, 0}})}}};
    PfbbProgram deep;
    PfbbProgramNode inner = PfbbActionNode(5006);
    // Wraps from the inside out, so the outermost condition reads accessor 2005 and the innermost,
    // directly around action 5006, reads 2000.
    for (int depth = 0; depth < 6; ++depth) inner = PfbbConditionNode({{2, 2000 + static_cast<zk_uint32>(depth)}}, {inner});
    deep.events = {{3006, {inner, PfbbActionNode(5007)}}};
    return {{"chain.pfbbin", WritePfbb(PfbbProgramPrefab(chain)).bytes},
            {"operators.pfbbin", WritePfbb(PfbbProgramPrefab(operators)).bytes},
            {"deep.pfbbin", WritePfbb(PfbbProgramPrefab(deep)).bytes}};
}

std::vector<std::pair<std::string, Bytes>> PfbbSeeds() {
    const zk_float32 translation[3] = {1.0f, 2.0f, 3.0f};
    const zk_float32 rotation[3] = {0.0f, 0.5f, 0.0f};
    PfbbProgram program;
    PfbbProgramNode action;
    action.action = PfbbDataAttribute(5001, PfbbWords({20}));
    PfbbProgramNode condition;
    condition.kind = 1;
    condition.operations = {{2, 2000}, {0, 1}, {1, 10}};
    condition.children = {action};
    program.events = {{3004, {condition}}, {3005, {action}}};

    PfbbPrefab prefab;
    prefab.nodes = {PfbbPartNode(10, translation, rotation, 1.0f), {0, {}}};
    prefab.records = {PfbbStateRecord(10, u"idle", 1, &program), PfbbStateRecord(20, u"open", 2)};
    // Appended after the state record was built, so attribute 101 follows 102 in the file.
    prefab.records[0].attributes.push_back(PfbbDataAttribute(101, {1, 0}));

    // Comes to 60 bytes: the 48-byte header, then a table with count 2 and the positions of the
    // two array fields.
    PfbbPrefab minimal;
    // The variants are copied once the prefab is complete, so each differs from it in a single
    // header setting.
    PfbbPrefab badMagic = prefab;
    badMagic.magic[0] = 'X';
    PfbbPrefab version2 = prefab;
    version2.majorVersion = 2;
    PfbbPrefab noTable = prefab;
    noTable.withoutFixUpTable = true;
    PfbbPrefab manyChunks = minimal;
    PfbbRecord big;
    big.id = 1;
    big.name = u"big";
    PfbbAttribute blocks;
    blocks.id = 7;
    // Each empty chunk costs 16 bytes, 8 for its block and 8 for its content item, so the blocks
    // alone take 8192 bytes.
    blocks.chunks.assign(1024, PfbbDataChunk({}));
    big.attributes.push_back(blocks);
    manyChunks.records.push_back(big);

    // Patched after writing, so the field is still listed in the fix-up table. Its new value is
    // the file size, one past the last byte.
    PfbbFile outside = WritePfbb(prefab);
    // The first node's attribute array points past the end of the file.
    PatchU32(outside.bytes, outside.nodes[0] + 16, static_cast<zk_uint32>(outside.bytes.size()));

    return {{"prefab.pfbbin", WritePfbb(prefab).bytes},
            {"minimal.pfbbin", WritePfbb(minimal).bytes},
            {"bad-magic.pfbbin", WritePfbb(badMagic).bytes},
            {"version-2.pfbbin", WritePfbb(version2).bytes},
            {"no-fixup-table.pfbbin", WritePfbb(noTable).bytes},
            {"1024-chunks.pfbbin", WritePfbb(manyChunks).bytes},
            {"outside.pfbbin", outside.bytes}};
}

}  // namespace ZKTest
