/*
 * Builds map layout files in memory in two stages. Each spec first becomes a self-contained entry:
 * usually a zeroed fixed part with its name and optional data appended behind it, reached by
 * offsets counted from the entry's own start. WriteMsb then copies the finished entries into one
 * buffer and notes file-relative offsets to them, so entry bytes need no change when they move.
 * Appends pad to four bytes, which keeps whatever follows aligned as well. MsbSeeds runs the whole
 * path, then damages copies of a good image at positions the image itself reports.
 */
#include "Fixtures/MsbWriter.h"

#include <cstring>
#include <utility>

#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKTest {

// The position in this array is a contract: MsbSections fills its sections by the same numbers
// (parts 0, models 1, up to bone names 7), so a reordering here must be matched there. MsbSeeds
// also picks the layer name by its index, 5.
const char16_t* const kMsbSectionNames[8] = {
    u"PARTS_PARAM_ST", u"MODEL_PARAM_ST", u"EVENT_PARAM_ST", u"POINT_PARAM_ST",
    u"ROUTE_PARAM_ST", u"LAYER_PARAM_ST", u"MAPSTUDIO_PARTS_POSE_ST", u"MAPSTUDIO_BONE_NAME_STRING",
};

namespace MsbWriterDetail {

// Stores a little-endian word, growing the bytes to hold it.
void Put32(Bytes& bytes, zk_size_t at, zk_uint32 value) {
    // Growth is zero-filled and never shrinks the bytes, so fields may be stored in any order.
    // Shifting the value byte by byte makes the result little-endian whatever the host is.
    if (bytes.size() < at + 4) bytes.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<zk_uint8>(value >> (8 * i));
}

// Keeps the low eight bits, so signed and unsigned fields share this one helper: -1 is stored as
// 0xFF, and a zone of 200 passed through zk_int8 still comes out as 200.
void Put8(Bytes& b, zk_size_t at, zk_int32 v) {
    if (b.size() < at + 1) b.resize(at + 1, 0);
    b[at] = static_cast<zk_uint8>(v);
}
// Takes 32 bits so that both zk_int16 and zk_uint16 fields fit without a cast. The low byte goes
// first: 0x0102 is stored as 02 01, and -1 as FF FF.
void Put16(Bytes& b, zk_size_t at, zk_int32 v) {
    Put8(b, at, v & 0xFF);
    Put8(b, at + 1, (v >> 8) & 0xFF);
}
void PutF(Bytes& b, zk_size_t at, zk_float32 v) {
    zk_uint32 bits;
    // Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &v, 4);
    MsbWriterDetail::Put32(b, at, bits);
}
void Align4(Bytes& b) {
    while (b.size() % 4 != 0) b.push_back(0);
}
// Appends the terminated UTF-16 text (4-aligned after it); answers where it starts.
zk_uint32 AppendText(Bytes& b, const std::u16string& text) {
    // Taken before anything is appended, and counted from the start of this buffer. That makes it
    // entry-relative while an entry is being built and file-relative when WriteMsb calls it.
    const zk_uint32 at = static_cast<zk_uint32>(b.size());
    for (char16_t c : text) {
        b.push_back(static_cast<zk_uint8>(c & 0xFF));
        b.push_back(static_cast<zk_uint8>(c >> 8));
    }
    // Two zero bytes form the UTF-16 terminator. "box" thus takes 6 + 2 = 8 bytes and needs no
    // padding, while "sphere" takes 14 and is padded to 16.
    b.push_back(0);
    b.push_back(0);
    Align4(b);
    return at;
}
// Answers where the data starts. The padding comes after the data, so the start is aligned only if
// the buffer was already a multiple of four long; the fixed parts here all have such sizes.
zk_uint32 AppendBytes(Bytes& b, const Bytes& data) {
    const zk_uint32 at = static_cast<zk_uint32>(b.size());
    b.insert(b.end(), data.begin(), data.end());
    Align4(b);
    return at;
}
// A fixed part of size bytes with the name offset at 0 and the name right after it.
Bytes StartEntry(zk_size_t size, const std::u16string& name) {
    // The fixed part must have its full size before the name is appended, because the name starts
    // at the current end. With size 0x70 the word at 0 becomes 0x70.
    Bytes b(size, 0);
    MsbWriterDetail::Put32(b, 0, AppendText(b, name));
    return b;
}
void PutVec3(Bytes& b, zk_size_t at, const zk_float32 (&v)[3]) {
    for (int i = 0; i < 3; ++i) PutF(b, at + 4 * i, v[i]);
}
void PutMask(Bytes& b, zk_size_t at, const zk_uint32 (&m)[4]) {
    for (int i = 0; i < 4; ++i) MsbWriterDetail::Put32(b, at + 4 * i, m[i]);
}

}  // namespace MsbWriterDetail

MsbPartSpec MsbPart(const std::u16string& name, zk_int8 type, zk_int16 index, zk_int16 model) {
    MsbPartSpec spec;
    spec.name = name;
    spec.type = type;
    spec.index = index;
    spec.model = model;
    return spec;
}

MsbModelSpec MsbModel(const std::u16string& name, zk_int8 type, zk_int16 index, zk_int32 objectWord) {
    MsbModelSpec spec;
    spec.name = name;
    spec.type = type;
    spec.index = index;
    spec.objectWord = objectWord;
    return spec;
}

MsbEventSpec MsbEvent(const std::u16string& name, zk_int8 type, zk_int16 index, const Bytes& typeData) {
    MsbEventSpec spec;
    spec.name = name;
    spec.type = type;
    spec.index = index;
    spec.typeData = typeData;
    return spec;
}

MsbPointSpec MsbPoint(const std::u16string& name, zk_int8 kind, zk_int8 shape, zk_int16 index,
                      const std::vector<zk_float32>& shapeValues) {
    MsbPointSpec spec;
    spec.name = name;
    spec.kind = kind;
    spec.shape = shape;
    spec.index = index;
    spec.shapeValues = shapeValues;
    return spec;
}

Bytes MsbCollisionData(const MsbCollisionSpec& s) {
    using namespace MsbWriterDetail;
    // Bytes that no line below sets stay zero, such as 0x10 to 0x13 and 0x20 to 0x25. The last
    // word ends exactly at 0x40, so none of the stores grows the block.
    Bytes b(0x40, 0);
    PutMask(b, 0x00, s.navigationGroups);
    Put8(b, 0x14, s.kind);
    Put8(b, 0x15, s.effect1Mode);
    Put8(b, 0x16, s.areaParamFlag);
    MsbWriterDetail::Put32(b, 0x18, static_cast<zk_uint32>(s.effect1Id));
    MsbWriterDetail::Put32(b, 0x1C, static_cast<zk_uint32>(s.floorValue));
    Put8(b, 0x26, s.passage[0]);
    Put8(b, 0x27, s.passage[1]);
    MsbWriterDetail::Put32(b, 0x28, static_cast<zk_uint32>(s.areaNameNumber));
    Put8(b, 0x2C, s.hidesAreaName);
    Put8(b, 0x34, s.effect2Mode);
    Put16(b, 0x36, s.floorAttribute);
    MsbWriterDetail::Put32(b, 0x38, static_cast<zk_uint32>(s.effect2Id));
    MsbWriterDetail::Put32(b, 0x3C, static_cast<zk_uint32>(s.collisionGroup));
    return b;
}

Bytes MsbObjectData(zk_int32 instanceParamId, zk_uint16 group) {
    Bytes b(8, 0);
    MsbWriterDetail::Put32(b, 0, static_cast<zk_uint32>(instanceParamId));
    // Fills bytes 4 and 5; bytes 6 and 7 stay zero and round the block up to eight.
    MsbWriterDetail::Put16(b, 4, group);
    return b;
}

Bytes MsbPieceData(zk_int32 pieceGroup) {
    Bytes b(0x0C, 0);
    MsbWriterDetail::Put32(b, 8, static_cast<zk_uint32>(pieceGroup));
    return b;
}

Bytes MsbConnectData(zk_int32 collisionIndex, zk_int8 aa, zk_int8 bb, zk_int8 cc, zk_int8 dd) {
    Bytes b(8, 0);
    MsbWriterDetail::Put32(b, 0, static_cast<zk_uint32>(collisionIndex));
    // The four map numbers take one byte each, in the order AA, BB, CC, DD, right after the
    // collision index.
    b[4] = static_cast<zk_uint8>(aa);
    b[5] = static_cast<zk_uint8>(bb);
    b[6] = static_cast<zk_uint8>(cc);
    b[7] = static_cast<zk_uint8>(dd);
    return b;
}

Bytes MsbOriginData(zk_float32 x, zk_float32 y, zk_float32 z) {
    Bytes b(12, 0);
    MsbWriterDetail::PutF(b, 0, x);
    MsbWriterDetail::PutF(b, 4, y);
    MsbWriterDetail::PutF(b, 8, z);
    return b;
}

Bytes MsbPartBytes(const MsbPartSpec& s) {
    using namespace MsbWriterDetail;
    Bytes b = StartEntry(0x70, s.name);
    Put8(b, 0x04, s.type);
    Put16(b, 0x06, s.index);
    Put16(b, 0x08, s.model);
    PutVec3(b, 0x0C, s.position);
    PutVec3(b, 0x18, s.rotation);
    PutVec3(b, 0x24, s.scale);
    PutMask(b, 0x30, s.drawGroups);
    PutMask(b, 0x40, s.floorGroups);
    PutMask(b, 0x50, s.displayGroups);
    Put8(b, 0x69, static_cast<zk_int8>(s.zone));
    Put8(b, 0x6A, s.condition);
    Put8(b, 0x6B, static_cast<zk_int8>(s.filterId));
    // Without type data the offset stays 0. AppendBytes may reallocate the buffer, which is
    // harmless here because Put32 receives the vector by reference and an index, not a pointer
    // into it.
    if (!s.typeData.empty()) MsbWriterDetail::Put32(b, 0x6C, AppendBytes(b, s.typeData));
    // Must come after the store above, since it replaces the real offset. The type data, if there
    // is any, remains in the entry, so a test can pair good data with a bad offset.
    if (s.hasRawTypeDataWord) MsbWriterDetail::Put32(b, 0x6C, static_cast<zk_uint32>(s.rawTypeDataWord));
    return b;
}

Bytes MsbModelBytes(const MsbModelSpec& s) {
    using namespace MsbWriterDetail;
    Bytes b = StartEntry(0x0C, s.name);
    Put8(b, 0x04, s.type);
    Put16(b, 0x06, s.index);
    // The type alone decides this: a type 1 model gets its data word even when objectWord is 0,
    // and other types ignore objectWord and keep offset 0.
    if (s.type == 1) {
        Bytes word(4, 0);
        MsbWriterDetail::Put32(word, 0, static_cast<zk_uint32>(s.objectWord));
        MsbWriterDetail::Put32(b, 0x08, AppendBytes(b, word));
    }
    if (s.hasRawDataWord) MsbWriterDetail::Put32(b, 0x08, static_cast<zk_uint32>(s.rawDataWord));
    return b;
}

Bytes MsbEventBytes(const MsbEventSpec& s) {
    using namespace MsbWriterDetail;
    Bytes b = StartEntry(0x10, s.name);
    Put8(b, 0x08, s.type);
    Put16(b, 0x0A, s.index);
    if (!s.typeData.empty()) MsbWriterDetail::Put32(b, 0x0C, AppendBytes(b, s.typeData));
    return b;
}

Bytes MsbPointBytes(const MsbPointSpec& s) {
    using namespace MsbWriterDetail;
    Bytes b = StartEntry(0x5C, s.name);
    Put8(b, 0x06, s.kind);
    Put8(b, 0x07, s.shape);
    Put16(b, 0x08, s.index);
    PutVec3(b, 0x0C, s.position);
    PutVec3(b, 0x18, s.rotation);
    if (!s.shapeValues.empty()) {
        // Shape values come before kind data. For a point named "sphere" with one value, the name
        // lies at 0x5C, the value at 0x6C and the kind data at 0x70.
        Bytes values(4 * s.shapeValues.size(), 0);
        for (zk_size_t i = 0; i < s.shapeValues.size(); ++i) PutF(values, 4 * i, s.shapeValues[i]);
        MsbWriterDetail::Put32(b, 0x54, AppendBytes(b, values));
    }
    if (!s.kindData.empty()) MsbWriterDetail::Put32(b, 0x58, AppendBytes(b, s.kindData));
    return b;
}

Bytes MsbLightPointData(const MsbLightPointSpec& s) {
    Bytes b(16, 0);
    b[0x00] = s.type;
    b[0x02] = s.castsShadow;
    for (int i = 0; i < 3; ++i) {
        b[0x04 + i] = s.diffuse[i];
        b[0x08 + i] = s.specular[i];
    }
    // Each intensity shares a word with its colour, as the fourth byte after the three channels.
    // The value is in tenths, so the default 10 means 1.0.
    b[0x07] = s.diffuseTenths;
    b[0x0B] = s.specularTenths;
    return b;
}

Bytes MsbCubeEnvPointData(zk_uint8 priority) { return Bytes{priority, 0, 0, 0}; }

Bytes MsbRouteBytes(const MsbRouteSpec& s) {
    Bytes b = MsbWriterDetail::StartEntry(0x08, s.name);
    MsbWriterDetail::Put16(b, 0x04, s.start);
    MsbWriterDetail::Put16(b, 0x06, s.end);
    return b;
}

Bytes MsbLayerBytes(const std::u16string& name) { return MsbWriterDetail::StartEntry(0x04, name); }

Bytes MsbPoseBytes(const MsbPoseSpec& s) {
    using namespace MsbWriterDetail;
    // A pose has no name, so it does not go through StartEntry and its bones begin directly at 8.
    // The count is stored in 16 bits.
    Bytes b(8, 0);
    Put16(b, 0, s.partIndex);
    Put16(b, 2, static_cast<zk_int32>(s.bones.size()));
    MsbWriterDetail::Put32(b, 4, s.bones.empty() ? 0u : 8u);
    for (const MsbBoneSpec& bone : s.bones) {
        const zk_size_t at = b.size();
        // A bone is a name index and three vectors, 4 + 3 * 12 = 40 bytes, so bone i starts at 8 +
        // 40 * i. Growing by whole bones keeps them contiguous, as the single offset at 4
        // requires.
        b.resize(at + 40, 0);
        MsbWriterDetail::Put32(b, at, static_cast<zk_uint32>(bone.nameIndex));
        PutVec3(b, at + 0x04, bone.translation);
        PutVec3(b, at + 0x10, bone.rotation);
        PutVec3(b, at + 0x1C, bone.scale);
    }
    return b;
}

Bytes MsbBoneNameBytes(const std::u16string& name) {
    // The entry is the text itself, with no offset word in front of it.
    Bytes b;
    MsbWriterDetail::AppendText(b, name);
    return b;
}

std::vector<MsbSectionSpec> MsbSections(const MsbLayoutSpec& spec) {
    // All eight exist from the start, so a kind without entries still yields a named, empty
    // section.
    std::vector<MsbSectionSpec> sections(8);
    for (int i = 0; i < 8; ++i) sections[i].name = kMsbSectionNames[i];
    for (const auto& e : spec.parts) sections[0].entries.push_back(MsbPartBytes(e));
    for (const auto& e : spec.models) sections[1].entries.push_back(MsbModelBytes(e));
    for (const auto& e : spec.events) sections[2].entries.push_back(MsbEventBytes(e));
    for (const auto& e : spec.points) sections[3].entries.push_back(MsbPointBytes(e));
    for (const auto& e : spec.routes) sections[4].entries.push_back(MsbRouteBytes(e));
    for (const auto& e : spec.layers) sections[5].entries.push_back(MsbLayerBytes(e));
    for (const auto& e : spec.poses) sections[6].entries.push_back(MsbPoseBytes(e));
    for (const auto& e : spec.boneNames) sections[7].entries.push_back(MsbBoneNameBytes(e));
    return sections;
}

MsbImage WriteMsb(const std::vector<MsbSectionSpec>& sections, zk_int32 version) {
    using namespace MsbWriterDetail;
    MsbImage image;
    Bytes& b = image.bytes;
    for (zk_size_t s = 0; s < sections.size(); ++s) {
        const MsbSectionSpec& section = sections[s];
        const zk_size_t at = b.size();
        // One slot more than there are entries: the last holds the offset of the next section.
        // With two entries n is 3, the entry offsets lie at 0x0C and 0x10, and the link at 0x14.
        // An empty section has n = 1.
        const zk_size_t n = section.entries.size() + 1;
        image.sectionAt.push_back(static_cast<zk_uint32>(at));
        // Reserves the header and all its slots before the name and entries are appended behind
        // them. The zero fill also provides the 0 that ends the chain in the last section.
        b.resize(at + 0x0C + 4 * n, 0);
        MsbWriterDetail::Put32(b, at, static_cast<zk_uint32>(version));
        MsbWriterDetail::Put32(b, at + 4, AppendText(b, section.name));
        MsbWriterDetail::Put32(b, at + 8, static_cast<zk_uint32>(n));
        // Added for empty sections too, so that entryAt[s] and sectionAt[s] stay in step with
        // sections[s].
        image.entryAt.emplace_back();
        for (zk_size_t e = 0; e < section.entries.size(); ++e) {
            const zk_uint32 entryAt = AppendBytes(b, section.entries[e]);
            image.entryAt.back().push_back(entryAt);
            MsbWriterDetail::Put32(b, at + 0x0C + 4 * e, entryAt);
        }
        // The next section starts where this one ends; the last one says 0.
        if (s + 1 < sections.size()) MsbWriterDetail::Put32(b, at + 0x0C + 4 * (n - 1), static_cast<zk_uint32>(b.size()));
    }
    return image;
}

std::vector<std::pair<std::string, Bytes>> MsbSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    MsbLayoutSpec full;
    MsbCollisionSpec hit;
    hit.areaNameNumber = 100200;
    hit.floorAttribute = 7;
    MsbPartSpec piece = MsbPart(u"m0000B0", 0, 0, 0);
    piece.typeData = MsbPieceData(3);
    MsbPartSpec object = MsbPart(u"o1234_0000", 1, 0, 1);
    object.typeData = MsbObjectData(1000, 2);
    object.rotation[1] = 90.0f;
    MsbPartSpec collision = MsbPart(u"h0000B0", 3, 0, 2);
    collision.typeData = MsbCollisionData(hit);
    collision.floorGroups[0] = 1;
    MsbPartSpec connect = MsbPart(u"h0001B0", 5, 0, 2);
    connect.typeData = MsbConnectData(0, 10, 1, 0, 0);
    connect.condition = 2;
    connect.displayGroups[0] = 0xFFFFFFFFu;
    MsbPartSpec player = MsbPart(u"c0000_0000", 2, 0, 3);
    // The last argument of each MsbPart above is a position in the models list below: the
    // collision and the connect part share model 2, and the player uses 3. Reordering the models
    // means changing those numbers.
    full.parts = {piece, object, collision, connect, player};
    full.models = {MsbModel(u"m0000B0", 0, 0), MsbModel(u"o1234", 1, 0), MsbModel(u"h0000B0", 3, 0),
                   MsbModel(u"c0000", 2, 0)};
    full.events = {MsbEvent(u"origin", 5, 0, MsbOriginData(1.0f, 2.0f, 3.0f)), MsbEvent(u"light", 1, 0, Bytes(16, 0))};
    MsbPointSpec box = MsbPoint(u"box", 4, 5, 0);
    box.shapeValues = {2.0f, 4.0f, 6.0f};
    box.rotation[1] = 45.0f;
    MsbPointSpec sphere = MsbPoint(u"sphere", 9, 2, 0);
    sphere.shapeValues = {1.5f};
    sphere.kindData = Bytes(8, 0);
    full.points = {box, sphere};
    full.routes = {MsbRouteSpec{u"r0", 0, 1}, MsbRouteSpec{u"r1", 1, 0}};
    full.layers = {u"layer0"};
    // Refers to part 1, the object, and its only bone takes name 0, "Root".
    full.poses = {{1, {{0, {0.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}}}}};
    full.boneNames = {u"Root"};
    const MsbImage image = WriteMsb(full);
    seeds.emplace_back("full", image.bytes);
    MsbLayoutSpec lit;
    MsbPointSpec lamp = MsbPoint(u"lamp", MsbPointEntry::kLightPoint, MsbPointEntry::kSphere, 0, {4.0f});
    lamp.kindData = MsbLightPointData({});
    MsbPointSpec spot = MsbPoint(u"spot", MsbPointEntry::kLightPoint, MsbPointEntry::kBox, 1, {2.0f, 2.0f, 6.0f});
    MsbLightPointSpec spotData;
    spotData.type = 1;
    spot.kindData = MsbLightPointData(spotData);
    MsbPointSpec cube = MsbPoint(u"cube", MsbPointEntry::kCubeEnvPoint, MsbPointEntry::kBox, 0, {10.0f, 10.0f, 10.0f});
    cube.kindData = MsbCubeEnvPointData(2);
    // Has no kind data, unlike the cube before it, so its offset at 0x58 stays 0.
    MsbPointSpec bareCube = MsbPoint(u"cube1", MsbPointEntry::kCubeEnvPoint, MsbPointEntry::kBox, 1, {10.0f, 10.0f, 10.0f});
    lit.points = {lamp, spot, cube, bareCube};
    seeds.emplace_back("lights-and-cubes", WriteMsb(lit).bytes);
    seeds.emplace_back("empty-sections", WriteMsb(MsbLayoutSpec{}).bytes);
    seeds.emplace_back("version-4", WriteMsb(MsbSections(full), 4).bytes);
    std::vector<MsbSectionSpec> odd = {{u"OTHER_ST", {Bytes(8, 1)}}, {kMsbSectionNames[5], {MsbLayerBytes(u"a")}},
                                       {kMsbSectionNames[5], {MsbLayerBytes(u"b"), MsbLayerBytes(u"c")}}};
    seeds.emplace_back("unknown-and-repeated", WriteMsb(odd).bytes);
    // Overwrites the first word of the first part, its name offset, with a value far beyond the
    // end of the file.
    Bytes badName = image.bytes;
    MsbWriterDetail::Put32(badName, image.entryAt[0][0], 0x7FFFFFF0u);
    seeds.emplace_back("bad-name-offset", badName);
    Bytes backward = image.bytes;
    // Slot 4 is the link to the next section because the full layout has four models. It now
    // points at the start of its own section. Adding or removing a model moves this slot.
    MsbWriterDetail::Put32(backward, image.sectionAt[1] + 0x0C + 4 * 4, image.sectionAt[1]);
    seeds.emplace_back("backward-chain", backward);
    // Ends the file six bytes into the fourth section's header: the version is whole, but only
    // half of the name offset is left.
    Bytes cut(image.bytes.begin(), image.bytes.begin() + image.sectionAt[3] + 6);
    seeds.emplace_back("cut", cut);
    return seeds;
}

}  // namespace ZKTest
