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
    std::vector<zk_uint32> fixUps;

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
    zk_uint32 Append(const Bytes& bytes) {
        const zk_uint32 at = Reserve(bytes.size());
        if (!bytes.empty()) std::memcpy(out.data() + at, bytes.data(), bytes.size());
        return at;
    }

    zk_uint32 Name(const std::u16string& name) {
        const zk_uint32 at = Reserve((name.size() + 1) * 2);
        for (std::size_t i = 0; i < name.size(); ++i) ZKUT::StoreLittleEndian16(out.data() + at + 2 * i, name[i]);
        return at;
    }

    void AttributeAt(zk_uint32 at, const PfbbAttributeSpec& spec) {
        Word(at, spec.id);
        Word(at + 4, spec.hasRawChunkCount ? spec.rawChunkCount : static_cast<zk_uint32>(spec.chunks.size()));
        const zk_uint32 chunks = spec.chunks.empty() ? 0 : Chunks(spec.chunks);
        Pointer(at + 8, spec.nullChunkArray ? 0 : chunks);
    }

    zk_uint32 Attributes(const std::vector<PfbbAttributeSpec>& specs) {
        if (specs.empty()) return 0;
        const zk_uint32 at = Reserve(specs.size() * 12);
        for (std::size_t i = 0; i < specs.size(); ++i) AttributeAt(at + static_cast<zk_uint32>(12 * i), specs[i]);
        return at;
    }

    zk_uint32 Chunks(const std::vector<PfbbChunkSpec>& specs) {
        const zk_uint32 at = Reserve(specs.size() * 8);
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const zk_uint32 block = at + static_cast<zk_uint32>(8 * i);
            Word(block, specs[i].kind);
            if (specs[i].kind == 0) {
                const zk_uint32 content = Reserve(8);
                Pointer(content + 4, Append(specs[i].data));
                Pointer(block + 4, content);
            } else if (specs[i].kind == 1) {
                Pointer(block + 4, Program(specs[i].program));
            }
        }
        return at;
    }

    zk_uint32 Program(const PfbbProgramSpec& spec) {
        const zk_uint32 header = Reserve(8);
        Word(header, static_cast<zk_uint32>(spec.events.size()));
        if (spec.events.empty()) return header;
        const zk_uint32 events = Reserve(spec.events.size() * 12);
        Pointer(header + 4, events);
        for (std::size_t i = 0; i < spec.events.size(); ++i) {
            const zk_uint32 event = events + static_cast<zk_uint32>(12 * i);
            Pointer(event, NodeList(spec.events[i].nodes));
            Pointer(event + 8, Append(PfbbWords({spec.events[i].id})));
        }
        return header;
    }

    // A linked list of program nodes; 0 for none.
    zk_uint32 NodeList(const std::vector<PfbbProgramNodeSpec>& specs) {
        zk_uint32 first = 0, previous = 0;
        for (const PfbbProgramNodeSpec& spec : specs) {
            const zk_uint32 node = Reserve(12);
            Word(node + 4, spec.kind);
            const zk_uint32 payload = Reserve(12);
            if (spec.kind == 1) {
                Word(payload, static_cast<zk_uint32>(spec.operations.size()));
                Pointer(payload + 4, NodeList(spec.children));
                if (!spec.operations.empty()) {
                    const zk_uint32 operations = Reserve(spec.operations.size() * 8);
                    for (std::size_t i = 0; i < spec.operations.size(); ++i) {
                        Word(operations + static_cast<zk_uint32>(8 * i), spec.operations[i].type);
                        Word(operations + static_cast<zk_uint32>(8 * i) + 4, spec.operations[i].value);
                    }
                    Pointer(payload + 8, operations);
                }
            } else {
                AttributeAt(payload, spec.action);
            }
            Pointer(node + 8, payload);
            if (previous != 0) Pointer(previous, node);
            else first = node;
            previous = node;
        }
        return first;
    }
};

}  // namespace PfbbWriter

PfbbFile WritePfbb(const PfbbSpec& spec) {
    PfbbWriter::Emitter e;
    e.Reserve(0x30);
    std::memcpy(e.out.data(), spec.magic, 4);
    e.out[kPfbbByteOrderOffset] = spec.byteOrder;
    e.out[kPfbbByteOrderOffset + 1] = spec.bitFieldOrder;
    e.out[kPfbbFixedUpOffset] = spec.fixedUp;
    ZKUT::StoreLittleEndian16(e.out.data() + kPfbbVersionOffset, spec.majorVersion);
    ZKUT::StoreLittleEndian16(e.out.data() + 0x2C, static_cast<zk_uint16>(spec.nodes.size()));
    ZKUT::StoreLittleEndian16(e.out.data() + 0x2E, static_cast<zk_uint16>(spec.records.size()));

    PfbbFile file;
    const zk_uint32 nodes = e.Reserve(spec.nodes.size() * 20);
    const zk_uint32 records = e.Reserve(spec.records.size() * 24);
    e.Pointer(kPfbbNodeArrayOffset, nodes);
    e.Pointer(kPfbbRecordArrayOffset, records);
    for (std::size_t i = 0; i < spec.nodes.size(); ++i) {
        const zk_uint32 at = nodes + static_cast<zk_uint32>(20 * i);
        file.nodes.push_back(at);
        e.Word(at + 8, spec.nodes[i].kind);
        e.Word(at + 12, static_cast<zk_uint32>(spec.nodes[i].attributes.size()));
        e.Pointer(at + 16, e.Attributes(spec.nodes[i].attributes));
    }
    for (std::size_t i = 0; i < spec.records.size(); ++i) {
        const zk_uint32 at = records + static_cast<zk_uint32>(24 * i);
        file.records.push_back(at);
        e.Word(at, spec.records[i].id);
        e.Pointer(at + 8, e.Name(spec.records[i].name));
        e.Word(at + 16, static_cast<zk_uint32>(spec.records[i].attributes.size()));
        e.Pointer(at + 20, e.Attributes(spec.records[i].attributes));
    }

    const std::vector<zk_uint32> fixUps = e.fixUps;
    const zk_uint32 table = e.Reserve(4 + 4 * fixUps.size());
    e.Word(table, static_cast<zk_uint32>(fixUps.size()));
    for (std::size_t i = 0; i < fixUps.size(); ++i) e.Word(table + 4 + static_cast<zk_uint32>(4 * i), fixUps[i]);
    e.Word(kPfbbFixUpTableOffset, spec.withoutFixUpTable ? 0 : table);
    file.fixUpTable = table;
    file.bytes = std::move(e.out);
    return file;
}

PfbbChunkSpec PfbbDataChunk(const Bytes& data) {
    PfbbChunkSpec chunk;
    chunk.kind = 0;
    chunk.data = data;
    return chunk;
}

PfbbChunkSpec PfbbProgramChunk(const PfbbProgramSpec& program) {
    PfbbChunkSpec chunk;
    chunk.kind = 1;
    chunk.program = program;
    return chunk;
}

PfbbAttributeSpec PfbbDataAttribute(zk_uint32 id, const Bytes& data) {
    PfbbAttributeSpec attribute;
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

PfbbNodeSpec PfbbPartNode(zk_uint32 recordId, const zk_float32 translation[3], const zk_float32 rotation[3], zk_float32 scale) {
    PfbbNodeSpec node;
    node.kind = 1;
    node.attributes.push_back(PfbbDataAttribute(1, PfbbWords({recordId})));
    node.attributes.push_back(PfbbDataAttribute(2, PfbbFloats({translation[0], translation[1], translation[2], rotation[0],
                                                               rotation[1], rotation[2], scale})));
    return node;
}

PfbbRecordSpec PfbbStateRecord(zk_uint32 id, const std::u16string& name, zk_uint8 stateId, const PfbbProgramSpec* program) {
    PfbbRecordSpec record;
    record.id = id;
    record.name = name;
    Bytes state(16, 0);
    state[0] = stateId;
    PfbbAttributeSpec definition = PfbbDataAttribute(102, state);
    if (program != nullptr) definition.chunks.push_back(PfbbProgramChunk(*program));
    record.attributes.push_back(definition);
    return record;
}

std::vector<std::pair<std::string, Bytes>> PfbbSeeds() {
    const zk_float32 translation[3] = {1.0f, 2.0f, 3.0f};
    const zk_float32 rotation[3] = {0.0f, 0.5f, 0.0f};
    PfbbProgramSpec program;
    PfbbProgramNodeSpec action;
    action.action = PfbbDataAttribute(5001, PfbbWords({20}));
    PfbbProgramNodeSpec condition;
    condition.kind = 1;
    condition.operations = {{2, 2000}, {0, 1}, {1, 10}};
    condition.children = {action};
    program.events = {{3004, {condition}}, {3005, {action}}};

    PfbbSpec prefab;
    prefab.nodes = {PfbbPartNode(10, translation, rotation, 1.0f), {0, {}}};
    prefab.records = {PfbbStateRecord(10, u"idle", 1, &program), PfbbStateRecord(20, u"open", 2)};
    prefab.records[0].attributes.push_back(PfbbDataAttribute(101, {1, 0}));

    PfbbSpec minimal;
    PfbbSpec badMagic = prefab;
    badMagic.magic[0] = 'X';
    PfbbSpec version2 = prefab;
    version2.majorVersion = 2;
    PfbbSpec noTable = prefab;
    noTable.withoutFixUpTable = true;
    PfbbSpec manyChunks = minimal;
    PfbbRecordSpec big;
    big.id = 1;
    big.name = u"big";
    PfbbAttributeSpec blocks;
    blocks.id = 7;
    blocks.chunks.assign(1024, PfbbDataChunk({}));
    big.attributes.push_back(blocks);
    manyChunks.records.push_back(big);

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
