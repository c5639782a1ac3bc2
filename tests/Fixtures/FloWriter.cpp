/*
 * Serialises a layout description into one buffer by reserving zeroed blocks and storing fields at
 * absolute file offsets. Links to blocks already reserved are written at once; those to later
 * blocks, such as a group's parts, texture names, quad textures and the header's tables, are
 * filled in when the target's place is known. The positions of many records are noted in a
 * FloLayout on the way. The seed files rest on that: one rich description is written whole, then
 * spoiled either in its fields before writing or in its bytes at the noted positions.
 */
#include "Fixtures/FloWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace FloWriterImpl {

// Blocks are named by offset and not by pointer, because a later Reserve may move the bytes. The
// store methods do not grow the buffer, so the space must be reserved first.
struct Out {
    std::vector<zk_uint8> bytes;
    // Answers the start of the new block. The zero fill matters: fields that the writer leaves
    // out, and string terminators, rely on it. A size of 0 answers the current end.
    zk_uint32 Reserve(zk_uint32 size) {
        const zk_uint32 at = static_cast<zk_uint32>(bytes.size());
        bytes.resize(bytes.size() + size, 0);
        return at;
    }
    void U16(zk_uint32 at, zk_uint16 v) { ZKUT::StoreLittleEndian16(&bytes[at], v); }
    void U32(zk_uint32 at, zk_uint32 v) { ZKUT::StoreLittleEndian32(&bytes[at], v); }
    void F32(zk_uint32 at, float v) {
        // Goes through the bit pattern so that floats get the same little-endian order as the
        // integers.
        zk_uint32 bits;
        std::memcpy(&bits, &v, sizeof(bits));
        U32(at, bits);
    }
};

}  // namespace FloWriterImpl

// The layout is optional; with null the positions go to a local, so the code below need not test
// for it. A layout passed in is cleared first.
std::vector<zk_uint8> WriteFloFile(const FloFileSpec& spec, FloLayout* layout) {
    FloWriterImpl::Out out;
    FloLayout local;
    FloLayout& where = layout != nullptr ? *layout : local;
    where = FloLayout{};
    // The header is reserved first to sit at offset 0, but its tables and counts are stored at the
    // very end.
    out.Reserve(0x38);
    out.U32(0, spec.version);

    // Shape region: the shape table, then quads and UV rectangles.
    const zk_uint32 shapeTable = out.Reserve(static_cast<zk_uint32>(16 * spec.shapes.size()));
    // Quad positions by shape, kept for the texture links made after the texture table exists.
    std::vector<std::vector<zk_uint32>> quadAt(spec.shapes.size());
    for (size_t s = 0; s < spec.shapes.size(); ++s) {
        const zk_uint32 rec = shapeTable + static_cast<zk_uint32>(16 * s);
        where.shapes.push_back(rec);
        out.U16(rec, spec.shapes[s].id);
        out.U16(rec + 2, static_cast<zk_uint16>(spec.shapes[s].quads.size()));
        // All quads of a shape are reserved in one block before any of its UV rectangles, which
        // keeps them contiguous. With one shape of two quads, the table is at 0x38, the quads at
        // 0x48 and 0x78, and the first UV rectangle at 0xA8.
        const zk_uint32 quads = out.Reserve(static_cast<zk_uint32>(48 * spec.shapes[s].quads.size()));
        out.U32(rec + 4, quads);
        for (size_t q = 0; q < spec.shapes[s].quads.size(); ++q) {
            const FloQuadSpec& quad = spec.shapes[s].quads[q];
            const zk_uint32 at = quads + static_cast<zk_uint32>(48 * q);
            where.quads.push_back(at);
            quadAt[s].push_back(at);
            // The stored order is translation, diagonal, then m10 ahead of m01. Part keys use the
            // same order.
            const float v[6] = {quad.tx, quad.ty, quad.m00, quad.m11, quad.m10, quad.m01};
            for (int i = 0; i < 6; ++i) out.F32(at + 4 * i, v[i]);
            std::memcpy(&out.bytes[at + 0x18], quad.colour, 4);
            out.U16(at + 0x22, quad.flags);
            // Without UVs the link at 0x24 stays zero.
            if (quad.hasUV) {
                const zk_uint32 uv = out.Reserve(16);
                for (int i = 0; i < 4; ++i) out.F32(uv + 4 * i, quad.uv[i]);
                out.U32(at + 0x24, uv);
            }
        }
    }
    const zk_uint32 maskTable = out.Reserve(static_cast<zk_uint32>(32 * spec.maskRects.size()));
    for (size_t m = 0; m < spec.maskRects.size(); ++m) {
        const zk_uint32 rec = maskTable + static_cast<zk_uint32>(32 * m);
        const FloMaskRectSpec& r = spec.maskRects[m];
        out.U16(rec, r.id);
        out.F32(rec + 4, r.left);
        out.F32(rec + 8, r.top);
        // Height is stored ahead of width.
        out.F32(rec + 12, r.height);
        out.F32(rec + 16, r.width);
    }
    // Group region: the group table, then the label and event tables.
    const zk_uint32 groupTable = out.Reserve(static_cast<zk_uint32>(48 * spec.groups.size()));
    for (size_t g = 0; g < spec.groups.size(); ++g) {
        const FloGroupSpec& group = spec.groups[g];
        const zk_uint32 rec = groupTable + static_cast<zk_uint32>(48 * g);
        where.groups.push_back(rec);
        out.U16(rec, group.id);
        out.U16(rec + 2, static_cast<zk_uint16>(group.parts.size()));
        // The word at 4, skipped here, is the link to the group's parts and is filled in with the
        // part table.
        out.U32(rec + 8, group.frameCount);
        for (int i = 0; i < 4; ++i) out.U16(rec + 0x20 + 2 * i, static_cast<zk_uint16>(group.rect[i]));
        where.labelHeaders.push_back(0);
        where.eventHeaders.push_back(0);
        // A group without labels keeps a zero link and a zero in the layout's list, so that list
        // stays parallel to the groups. A group with hasLabels set but no labels still gets a
        // header, with count 0.
        if (group.hasLabels) {
            const zk_uint32 header = out.Reserve(8);
            const zk_uint32 array = out.Reserve(static_cast<zk_uint32>(16 * group.labels.size()));
            out.U32(header, array);
            out.U16(header + 4, static_cast<zk_uint16>(group.labels.size()));
            for (size_t l = 0; l < group.labels.size(); ++l) {
                out.U32(array + static_cast<zk_uint32>(16 * l), group.labels[l].id);
                out.U16(array + static_cast<zk_uint32>(16 * l) + 4, group.labels[l].startFrame);
            }
            out.U32(rec + 0x10, header);
            where.labelHeaders.back() = header;
        }
        // Built like the labels: an 8-byte header with the array's offset and count, then the
        // array, here with 32-byte entries.
        if (group.hasEvents) {
            const zk_uint32 header = out.Reserve(8);
            const zk_uint32 array = out.Reserve(static_cast<zk_uint32>(32 * group.events.size()));
            out.U32(header, array);
            out.U16(header + 4, static_cast<zk_uint16>(group.events.size()));
            for (size_t e = 0; e < group.events.size(); ++e) {
                const zk_uint32 at = array + static_cast<zk_uint32>(32 * e);
                out.U32(at, group.events[e].type);
                out.U16(at + 4, group.events[e].frame);
                // The cast keeps the bits of a negative value: -2 is stored as 0xFFFFFFFE.
                out.U32(at + 8, static_cast<zk_uint32>(group.events[e].value));
            }
            out.U32(rec + 0x14, header);
            where.eventHeaders.back() = header;
        }
    }
    // Part region: every group's parts in a row, then the keys.
    size_t partCount = 0;
    // Counted up front because the parts of all groups share one table, reserved in one piece.
    for (const FloGroupSpec& group : spec.groups) partCount += group.parts.size();
    const zk_uint32 partTable = out.Reserve(static_cast<zk_uint32>(32 * partCount));
    zk_uint32 nextPart = partTable;
    for (size_t g = 0; g < spec.groups.size(); ++g) {
        // Parts lie group after group, so a group needs only its first part's offset and its
        // count. If the first group has six parts, the second starts 192 bytes into the table. An
        // empty group gets the place where the next group's parts begin.
        out.U32(groupTable + static_cast<zk_uint32>(48 * g) + 4, nextPart);
        for (const FloPartSpec& part : spec.groups[g].parts) {
            const zk_uint32 rec = nextPart;
            nextPart += 32;
            where.parts.push_back(rec);
            out.U16(rec, part.elementId);
            out.U16(rec + 2, static_cast<zk_uint16>(part.keys.size()));
            out.U16(rec + 8, part.depth);
            out.U16(rec + 0x0A, part.kind);
            out.U16(rec + 0x0C, part.endFrame);
            out.U16(rec + 0x0E, part.startFrame);
            out.U16(rec + 0x10, part.clipDepth);
            out.U32(rec + 0x14, part.lookupId);
        }
    }
    // Counts through the recorded part positions, so these loops must visit groups and parts in
    // the same order as the ones above.
    size_t partIndex = 0;
    for (const FloGroupSpec& group : spec.groups) {
        for (const FloPartSpec& part : group.parts) {
            const zk_uint32 keys = out.Reserve(static_cast<zk_uint32>(48 * part.keys.size()));
            // A part without keys also gets an offset here; its key count of 0 tells that nothing
            // belongs to it.
            out.U32(where.parts[partIndex++] + 4, keys);
            for (size_t k = 0; k < part.keys.size(); ++k) {
                const FloKeySpec& key = part.keys[k];
                const zk_uint32 at = keys + static_cast<zk_uint32>(48 * k);
                where.keys.push_back(at);
                const float v[6] = {key.tx, key.ty, key.m00, key.m11, key.m10, key.m01};
                for (int i = 0; i < 6; ++i) out.F32(at + 4 * i, v[i]);
                std::memcpy(&out.bytes[at + 0x18], key.multiply, 4);
                std::memcpy(&out.bytes[at + 0x1C], key.add, 4);
                out.U32(at + 0x20, key.flags);
                out.U16(at + 0x24, key.frame);
            }
        }
    }
    const zk_uint32 sceneTable = out.Reserve(static_cast<zk_uint32>(32 * spec.scenes.size()));
    for (size_t s = 0; s < spec.scenes.size(); ++s) {
        const zk_uint32 rec = sceneTable + static_cast<zk_uint32>(32 * s);
        where.scenes.push_back(rec);
        out.U32(rec, spec.scenes[s].id);
        // The description names a group by index, the file by the offset of its record. An index
        // past the last group is written as 0.
        out.U32(rec + 8, spec.scenes[s].group < spec.groups.size() ? where.groups[spec.scenes[s].group] : 0);
        out.F32(rec + 0x0C, spec.scenes[s].x);
        out.F32(rec + 0x10, spec.scenes[s].y);
    }
    const zk_uint32 textureTable = out.Reserve(static_cast<zk_uint32>(16 * spec.textures.size()));
    for (size_t t = 0; t < spec.textures.size(); ++t) {
        const zk_uint32 rec = textureTable + static_cast<zk_uint32>(16 * t);
        where.textures.push_back(rec);
        // The name's offset, at the start of the record, has to wait for the string region.
        out.U16(rec + 0x0A, spec.textures[t].width);
        out.U16(rec + 0x0C, spec.textures[t].height);
        out.U16(rec + 0x0E, 0xBEEF);  // the loader writes its own index here
    }
    const zk_uint32 textBoxTable = out.Reserve(static_cast<zk_uint32>(48 * spec.textBoxes.size()));
    for (size_t b = 0; b < spec.textBoxes.size(); ++b) {
        const zk_uint32 rec = textBoxTable + static_cast<zk_uint32>(48 * b);
        const FloTextBoxSpec& box = spec.textBoxes[b];
        out.U16(rec, box.id);
        out.U16(rec + 2, box.lookupId);
        out.U16(rec + 4, box.fontId);
        out.U16(rec + 6, box.flags);
        out.U16(rec + 8, box.size);
        // The edges go out as top, bottom, left, right; the cast below keeps the bits of negative
        // ones.
        const zk_int16 edges[4] = {box.top, box.bottom, box.left, box.right};
        for (int e = 0; e < 4; ++e) out.U16(rec + 0x0A + 2 * e, static_cast<zk_uint16>(edges[e]));
        for (int c = 0; c < 4; ++c) out.bytes[rec + 0x12 + c] = box.colour[c];
        out.bytes[rec + 0x16] = box.letterSpacing;
        out.bytes[rec + 0x17] = box.lineSpacing;
    }
    // Strings last: the string region runs to the end of the file.
    const zk_uint32 strings = static_cast<zk_uint32>(out.bytes.size());
    auto addString = [&out](const std::string& text) {
        // The extra byte is the terminator, already zero from Reserve.
        const zk_uint32 at = out.Reserve(static_cast<zk_uint32>(text.size() + 1));
        std::memcpy(&out.bytes[at], text.data(), text.size());
        return at;
    };
    for (size_t t = 0; t < spec.textures.size(); ++t) out.U32(where.textures[t], addString(spec.textures[t].name));
    for (size_t b = 0; b < spec.textBoxes.size(); ++b) {
        // An empty text gets no string and keeps a zero link, whereas texture names are written
        // even when empty.
        if (!spec.textBoxes[b].text.empty()) {
            out.U32(textBoxTable + static_cast<zk_uint32>(48 * b) + 0x18, addString(spec.textBoxes[b].text));
        }
    }
    // Quads name their textures once the texture table's place is known.
    for (size_t s = 0; s < spec.shapes.size(); ++s) {
        for (size_t q = 0; q < spec.shapes[s].quads.size(); ++q) {
            const zk_int32 t = spec.shapes[s].quads[q].texture;
            // A negative index means no texture and leaves the link zero. Otherwise the link is
            // the texture record's offset: index 2 gives the table's start plus 32.
            if (t >= 0) out.U32(quadAt[s][q] + 0x1C, textureTable + static_cast<zk_uint32>(16 * t));
        }
    }
    // This is the header's order, not the file's: the text box table is named last although it
    // lies before the strings.
    const zk_uint32 tables[8] = {shapeTable, maskTable, groupTable, partTable, sceneTable, textureTable, strings,
                                 textBoxTable};
    for (int i = 0; i < 8; ++i) out.U32(4 + 4 * i, tables[i]);
    // In step with the tables above; the string region has no count and gets 0. The offsets fill
    // 0x04 to 0x23 and the counts 0x24 to 0x33, which puts the single bytes after them at 0x34.
    const size_t counts[8] = {spec.shapes.size(), spec.maskRects.size(), spec.groups.size(), partCount,
                              spec.scenes.size(), spec.textures.size(), 0, spec.textBoxes.size()};
    for (int i = 0; i < 8; ++i) out.U16(0x24 + 2 * i, static_cast<zk_uint16>(counts[i]));
    out.bytes[0x34] = spec.byte34;
    out.bytes[0x35] = spec.relocated;
    out.bytes[0x36] = spec.framesPerSecond;
    return out.bytes;
}

}  // namespace ZKTest

namespace ZKTest {

namespace FloWriterImpl {

// A description with shapes, masks, textures, text, nested groups, labels and events. FloSeedFiles
// patches its output by position, so reordering scenes, groups, parts or quads changes which
// record gets damaged.
FloFileSpec SeedSpec() {
    FloFileSpec spec;
    FloQuadSpec quad;
    quad.texture = 0;
    FloQuadSpec turned = quad;
    turned.m10 = 0.25f;
    turned.hasUV = true;
    turned.uv[2] = 16;
    turned.uv[3] = 16;
    spec.shapes = {{10, {quad, turned}}};
    spec.maskRects = {{20, 0, 0, 32, 32}};
    spec.textures = {{"ui_frame", 64, 64}};
    spec.textBoxes = {{30, 31, "text"}};
    // Every draw flag, a box narrower than its default text and spacings, so a field built from it
    // takes each of its paths.
    FloTextBoxSpec& box = spec.textBoxes[0];
    box.text = "a text wider than its box";
    box.fontId = 1;
    box.flags = 0x7F;
    box.size = 24;
    box.left = -10;
    box.right = 30;
    box.top = 5;
    box.bottom = 40;
    box.letterSpacing = 2;
    box.lineSpacing = 3;
    FloGroupSpec root;
    root.id = 1;
    root.frameCount = 20;
    root.hasLabels = true;
    root.labels = {{101, 1}, {102, 11}};
    root.hasEvents = true;
    // Two events share frame 10, and one carries a negative value.
    root.events = {{3, 10, 0}, {6, 10, 0}, {30, 12, 1}, {20, 15, -2}, {1, 19, 0}};
    FloPartSpec image;
    image.elementId = 10;
    image.lookupId = 5;
    FloKeySpec a, b;
    a.frame = 1;
    a.flags = 0x100 | 1;
    b.frame = 10;
    b.tx = 40;
    b.m00 = 2;
    b.multiply[3] = 128;
    image.keys = {a, b};
    FloPartSpec mask;
    mask.elementId = 20;
    mask.kind = 2;
    mask.clipDepth = 3;
    FloPartSpec nested;
    // Parts name their element by id: 2 is the inner group's id, although its index is 1.
    nested.elementId = 2;
    nested.kind = 4;
    nested.startFrame = 3;
    nested.endFrame = 15;
    FloPartSpec text;
    text.elementId = 30;
    text.kind = 8;
    // An image as a mask, and a group whose images all become masks.
    FloPartSpec imageMask;
    imageMask.elementId = 10;
    imageMask.kind = 2;
    imageMask.clipDepth = 5;
    FloPartSpec maskGroup = imageMask;
    // Still a mask with clip depth 5, copied from imageMask, but now naming the inner group.
    maskGroup.elementId = 2;
    // The nested part has to stay third: the recursive seed rewrites the part at index 2.
    root.parts = {image, mask, nested, text, imageMask, maskGroup};
    FloGroupSpec inner;
    inner.id = 2;
    inner.frameCount = 5;
    FloPartSpec plain;
    plain.elementId = 10;
    inner.parts = {plain};
    spec.groups = {root, inner};
    // Scenes name groups by index, so scene 1 shows the root and scene 2 the inner group.
    spec.scenes = {{1, 0, 10, 20}, {2, 1, 0, 0}};
    return spec;
}

}  // namespace FloWriterImpl

// Answers pairs of file name and contents. Each description variant starts again from the
// unspoiled spec, so the changes do not pile up.
std::vector<std::pair<std::string, std::vector<zk_uint8>>> FloSeedFiles() {
    const FloFileSpec spec = FloWriterImpl::SeedSpec();
    FloLayout at;
    // The recorded positions let the byte patches below find their records without repeating the
    // layout arithmetic.
    const std::vector<zk_uint8> good = WriteFloFile(spec, &at);
    std::vector<std::pair<std::string, std::vector<zk_uint8>>> files = {{"layout.flo", good}};
    FloFileSpec spoiled = spec;
    spoiled.version = 0x00010000;
    files.push_back({"old_version.flo", WriteFloFile(spoiled)});
    spoiled = spec;
    spoiled.byte34 = 1;
    files.push_back({"byte34.flo", WriteFloFile(spoiled)});
    spoiled = spec;
    spoiled.relocated = 1;
    files.push_back({"relocated.flo", WriteFloFile(spoiled)});
    spoiled = spec;
    spoiled.framesPerSecond = 0;
    files.push_back({"no_frame_rate.flo", WriteFloFile(spoiled)});
    spoiled = spec;
    spoiled.groups[0].frameCount = 0;
    spoiled.groups[0].events.push_back({3, 0, 4});
    files.push_back({"no_frames_goto_zero.flo", WriteFloFile(spoiled)});
    // Offsets pointed past their regions and counts past the file.
    std::vector<zk_uint8> bad = good;
    ZKUT::StoreLittleEndian32(&bad[at.scenes[1] + 8], 0xFFFFFFF0u);
    ZKUT::StoreLittleEndian16(&bad[at.parts[0] + 2], 0xFFFF);
    // Offset 4 lies inside the header, well before the texture table.
    ZKUT::StoreLittleEndian32(&bad[at.quads[0] + 0x1C], 4);
    // The label array now starts exactly at the end of the file, while its count still says two.
    ZKUT::StoreLittleEndian32(&bad[at.labelHeaders[0]], static_cast<zk_uint32>(bad.size()));
    // The last byte is the terminator of the text box's string, so that string now runs to the end
    // of the data without a zero.
    bad.back() = 'x';
    files.push_back({"bad_offsets.flo", bad});
    std::vector<zk_uint8> recursive = good;
    // The nested part names its own group: the builder's depth limit ends it.
    ZKUT::StoreLittleEndian16(&recursive[at.parts[2]], 1);
    files.push_back({"recursive.flo", recursive});
    // The offsets and counts survive, but the first table's offset, 0x38, is already the end of
    // the data.
    files.push_back({"header_only.flo", std::vector<zk_uint8>(good.begin(), good.begin() + 0x38)});
    return files;
}

// Four scenes with ids 0 to 3 share one group of six labels, ten frames each. Unlike a group from
// FloTreeSpec, it has no spare frames: the last label starts at 51 and the group ends at 60. The
// image comes in at frame 5, after the first label has started.
FloFileSpec FloLabelledScenesSpec() {
    FloFileSpec spec;
    spec.shapes = {{10, {FloQuadSpec{}}}};
    FloPartSpec image;
    image.elementId = 10;
    image.startFrame = 5;
    FloGroupSpec group;
    group.id = 1;
    group.frameCount = 60;
    group.hasLabels = true;
    group.labels = {{101, 1}, {102, 11}, {103, 21}, {104, 31}, {115, 41}, {116, 51}};
    group.parts = {image};
    spec.groups = {group};
    spec.scenes = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    return spec;
}

}  // namespace ZKTest
