/*
 * Builds animation images by appending zeroed blocks to one growing byte buffer and patching
 * offsets into earlier blocks once the later ones have a place. AppendAnimation does this for one
 * animation; the single, multi and shared-header writers differ in what they put around it. The
 * sample builders supply descriptions, and Ap2SeedImages runs them through the three writers and
 * adds a few hand-made images.
 */
#include "Fixtures/Ap2Writer.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKTest {

namespace Ap2WriterDetail {

// Answers an offset, not a pointer, because the next growth may move the buffer. A size of 0 adds
// nothing and answers the current end, which is why callers store 0 instead when a table is empty.
zk_uint32 Append(Bytes& out, zk_size_t size) {
    const auto at = static_cast<zk_uint32>(out.size());
    out.resize(out.size() + size, 0);
    return at;
}

// Keeps the low 16 bits, so an index of -1 is stored as 0xFFFF. The bytes must already exist,
// since the Put functions do not grow the buffer.
void Put16(Bytes& out, zk_uint32 at, zk_uint32 value) { ZKUT::StoreLittleEndian16(out.data() + at, static_cast<zk_uint16>(value)); }

void Put32(Bytes& out, zk_uint32 at, zk_uint32 value) { ZKUT::StoreLittleEndian32(out.data() + at, value); }

void PutFloat(Bytes& out, zk_uint32 at, float value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, at, bits);
}

void PutFloats(Bytes& out, zk_uint32 at, const std::array<float, 3>& v) {
    for (int i = 0; i < 3; ++i) PutFloat(out, at + 4 * i, v[i]);
}

// Writes one animation at the end of out (offsets count from the start of out) and answers where
// its header is.
zk_uint32 AppendAnimation(Bytes& out, const Ap2AnimationDescription& a) {
    // Reserved first so that it precedes its data, but filled last, when the table offsets are
    // known.
    const zk_uint32 header = Append(out, 0x34);
    // All records are reserved before any name or track, which keeps them contiguous: record i is
    // at objects + 64 * i.
    const zk_uint32 objects = Append(out, 64 * a.objects.size());
    for (zk_size_t i = 0; i < a.objects.size(); ++i) {
        const Ap2ObjectDescription& o = a.objects[i];
        const zk_uint32 record = objects + static_cast<zk_uint32>(64 * i);
        if (o.hasName) {
            // The extra byte stays 0 and ends the string. Nothing is padded afterwards, so later
            // blocks may start at odd offsets: in the single-file sample "Master" lies at 308,
            // after 52 header and 4 * 64 record bytes, and its key track starts at 315.
            const zk_uint32 name = Append(out, o.name.size() + 1);
            std::memcpy(out.data() + name, o.name.data(), o.name.size());
            Put32(out, record + 0x00, name);
        }
        Put16(out, record + 0x08, o.animated);
        Put16(out, record + 0x12, o.rotationKeyed);
        PutFloats(out, record + 0x14, o.restPosition);
        PutFloats(out, record + 0x20, o.restRotation);
        PutFloats(out, record + 0x2C, o.restScale);
        if (o.hasKeyTrack) {
            const zk_uint32 track = Append(out, 12);
            zk_uint32 keys = 0;
            for (const Ap2KeyDescription& key : o.keys) {
                const Bytes encoded = EncodeAp2Key(o.keyFormat, key);
                const zk_uint32 at = Append(out, encoded.size());
                // 0 can mean "no key yet" because the header always lies before the first key.
                // Only the first offset is kept; the other keys follow it directly at the format's
                // fixed size.
                if (keys == 0) keys = at;
                std::memcpy(out.data() + at, encoded.data(), encoded.size());
            }
            Put32(out, track + 0, o.keys.empty() ? 0 : keys);
            Put32(out, track + 4, static_cast<zk_uint32>(o.keys.size()));
            Put32(out, track + 8, static_cast<zk_uint32>(o.keyFormat));
            Put32(out, record + 0x38, track);
        }
        if (o.hasCameraTrack) {
            // The first word of the camera header stays 0. Each 16-byte camera record carries only
            // its frame number, in its first word.
            const zk_uint32 camera = Append(out, 12);
            const zk_uint32 records = Append(out, 16 * o.cameraFrames.size());
            for (zk_size_t k = 0; k < o.cameraFrames.size(); ++k)
                Put32(out, records + static_cast<zk_uint32>(16 * k), static_cast<zk_uint32>(o.cameraFrames[k]));
            Put32(out, camera + 4, o.cameraFrames.empty() ? 0 : records);
            Put32(out, camera + 8, static_cast<zk_uint32>(o.cameraFrames.size()));
            Put32(out, record + 0x3C, camera);
        }
    }
    // The value tables follow the data of all objects and are shared by them: a key's index
    // selects a 12-byte row here or a 6-byte row in the short table, as storageKinds says for its
    // component.
    const zk_uint32 floats = Append(out, 12 * a.floatValues.size());
    for (zk_size_t i = 0; i < a.floatValues.size(); ++i) PutFloats(out, floats + static_cast<zk_uint32>(12 * i), a.floatValues[i]);
    const zk_uint32 shorts = Append(out, 6 * a.shortValues.size());
    for (zk_size_t i = 0; i < a.shortValues.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            Put16(out, shorts + static_cast<zk_uint32>(6 * i + 2 * c), static_cast<zk_uint16>(a.shortValues[i][c]));
    }
    Put32(out, header + 0x00, a.version);
    Put32(out, header + 0x04, static_cast<zk_uint32>(a.startFrame));
    Put32(out, header + 0x08, static_cast<zk_uint32>(a.endFrame));
    Put32(out, header + 0x0C, a.objects.empty() ? 0 : objects);
    Put32(out, header + 0x10, static_cast<zk_uint32>(a.objects.size()));
    Put32(out, header + 0x14, a.floatValues.empty() ? 0 : floats);
    Put32(out, header + 0x18, a.shortValues.empty() ? 0 : shorts);
    Put32(out, header + 0x1C, static_cast<zk_uint32>(a.floatValues.size()));
    Put32(out, header + 0x20, static_cast<zk_uint32>(a.shortValues.size()));
    // Seven bytes from 0x2C to 0x32; the last byte of the 0x34-byte header stays 0.
    for (int c = 0; c < 7; ++c) out[header + 0x2C + c] = a.storageKinds[c];
    return header;
}

}  // namespace Ap2WriterDetail

// Slot 0 is a filler so that the format number can index the array directly. These sizes must
// cover the highest field EncodeAp2Key writes for the same format, as its buffer is allocated from
// them.
zk_uint32 Ap2KeySize(zk_int32 format) {
    static const zk_uint32 sizes[16] = {0, 8, 16, 32, 8, 16, 8, 12, 24, 4, 8, 12, 16, 24, 8, 8};
    return format >= 1 && format <= 15 ? sizes[format] : 0;
}

// Fields a format has no room for are left out, and narrow fields keep their low bits, so -1
// becomes 0xFF or 0xFFFF. In format 1, frame 10 with p 1, r 2 and zero tangents gives 0A 00 01 00
// 00 02 00 00. An unknown format gives an empty result, and the default case must write nothing
// into it.
Bytes EncodeAp2Key(zk_int32 format, const Ap2KeyDescription& k) {
    using Ap2WriterDetail::Put16;
    using Ap2WriterDetail::Put32;
    Bytes out(Ap2KeySize(format), 0);
    auto u8 = [&](zk_uint32 at, zk_int32 v) { out[at] = static_cast<zk_uint8>(v); };
    auto u16 = [&](zk_uint32 at, zk_int32 v) { Put16(out, at, static_cast<zk_uint32>(v)); };
    auto u32 = [&](zk_uint32 at, zk_int32 v) { Put32(out, at, static_cast<zk_uint32>(v)); };
    switch (format) {
        case 1: u16(0, k.frame), u8(2, k.p), u8(3, k.pi), u8(4, k.po), u8(5, k.r), u8(6, k.ri), u8(7, k.ro); break;
        case 2:
            u16(0, k.frame), u16(2, k.p), u16(4, k.pi), u16(6, k.po), u16(8, k.r), u16(10, k.ri), u16(12, k.ro), u16(14, k.s);
            break;
        case 3:
            u32(0, k.frame), u32(4, k.p), u32(8, k.pi), u32(12, k.po), u32(16, k.r), u32(20, k.ri), u32(24, k.ro), u32(28, k.s);
            break;
        case 4: u16(0, k.frame), u16(2, k.r), u16(4, k.ri), u16(6, k.ro); break;
        case 5: u32(0, k.frame), u32(4, k.r), u32(8, k.ri), u32(12, k.ro); break;
        case 6: u16(0, k.frame), u8(2, k.p), u8(3, k.pi), u8(4, k.po), u8(5, k.r); break;
        case 7: u16(0, k.frame), u16(2, k.p), u16(4, k.pi), u16(6, k.po), u16(8, k.r), u16(10, k.s); break;
        case 8: u32(0, k.frame), u32(4, k.p), u32(8, k.pi), u32(12, k.po), u32(16, k.r), u32(20, k.s); break;
        case 9: u16(0, k.frame), u16(2, k.r); break;
        case 10: u32(0, k.frame), u32(4, k.r); break;
        // Bytes 5 to 7 stay 0, which puts the packed rotation on a multiple of 4 within the key;
        // format 14 leaves bytes 2 and 3 for the same placement.
        case 11: u16(0, k.frame), u8(2, k.p), u8(3, k.pi), u8(4, k.po), u32(8, static_cast<zk_int32>(k.packedRotation)); break;
        case 12:
            u16(0, k.frame), u16(2, k.p), u16(4, k.pi), u16(6, k.po), u32(8, static_cast<zk_int32>(k.packedRotation)), u16(12, k.s);
            break;
        case 13:
            u32(0, k.frame), u32(4, k.p), u32(8, k.pi), u32(12, k.po), u32(16, static_cast<zk_int32>(k.packedRotation)), u32(20, k.s);
            break;
        case 14: u16(0, k.frame), u32(4, static_cast<zk_int32>(k.packedRotation)); break;
        case 15: u32(0, k.frame), u32(4, static_cast<zk_int32>(k.packedRotation)); break;
        default: break;
    }
    return out;
}

Bytes WriteAp2Single(const Ap2AnimationDescription& animation) {
    Bytes out;
    Ap2WriterDetail::AppendAnimation(out, animation);
    return out;
}

Bytes WriteAp2Multi(const std::vector<Ap2AnimationDescription>& animations, zk_uint32 zeroEntries) {
    using namespace Ap2WriterDetail;
    Bytes out;
    // The zero entries count towards the total but are never filled below. Fifteen animations and
    // one zero entry make 16 table slots in bytes 8 to 71, so the first header is at 72.
    const zk_uint32 total = static_cast<zk_uint32>(animations.size()) + zeroEntries;
    Append(out, 8);
    const zk_uint32 table = Append(out, 4 * zk_size_t(total));
    Put32(out, 0, total);
    Put32(out, 4, table);
    for (zk_size_t i = 0; i < animations.size(); ++i) {
        const zk_uint32 header = AppendAnimation(out, animations[i]);
        Put32(out, table + static_cast<zk_uint32>(4 * i), header);
    }
    return out;
}

Bytes WriteAp2SharedHeaders(const Ap2AnimationDescription& animation, zk_uint32 headers, zk_uint32 entriesPerHeader) {
    using namespace Ap2WriterDetail;
    Bytes out;
    const zk_uint32 total = headers * entriesPerHeader;
    Append(out, 8);
    const zk_uint32 table = Append(out, 4 * zk_size_t(total));
    Put32(out, 0, total);
    Put32(out, 4, table);
    // Written even when headers is 0, in which case no table entry names it.
    const zk_uint32 first = AppendAnimation(out, animation);
    for (zk_uint32 h = 0; h < headers; ++h) {
        zk_uint32 header = first;
        if (h > 0) {
            header = Append(out, 0x34);
            // Both addresses are taken after Append, which may have moved the buffer. The copied
            // offsets count from the file start, so they remain right at the new place.
            std::memcpy(out.data() + header, out.data() + first, 0x34);
            Put32(out, header + 0x08, static_cast<zk_uint32>(animation.endFrame) + h);
        }
        // With 3 headers of 4 entries, header 1 fills table slots 4 to 7.
        for (zk_uint32 e = 0; e < entriesPerHeader; ++e) Put32(out, table + 4 * (h * entriesPerHeader + e), header);
    }
    return out;
}

Ap2AnimationDescription MakeAp2Sample(zk_int32 endFrame) {
    Ap2AnimationDescription a;
    a.endFrame = endFrame;
    // 0: zero, 1: forward 3 units, 2: a quarter turn about y (x, y, z of the quaternion), 3: unit
    // scale, 4: marker offset.
    a.floatValues = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 3.0f}, {0.0f, 0.70710677f, 0.0f}, {1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.0f}};
    auto object = [&](const char* name, zk_int32 p1, zk_int32 r1, zk_int32 p0 = 0) {
        Ap2ObjectDescription o;
        o.name = name;
        o.keyFormat = 8;
        Ap2KeyDescription first;
        // The tangents point at the zero vector and the scale at row 3. ri and ro stay -1, which
        // does not matter in format 8 because it does not store them.
        first.frame = 0, first.p = p0, first.pi = 0, first.po = 0, first.r = 0, first.s = 3;
        Ap2KeyDescription last = first;
        last.frame = endFrame, last.p = p1, last.r = r1;
        o.keys = {first, last};
        return o;
    };
    a.objects.push_back(object("Master", 1, 2));
    a.objects.push_back(object("Root", 0, 0));
    // Equal first and last position indices hold the marker at its offset; the second marker also
    // turns.
    a.objects.push_back(object("adjust_marker00", 4, 0, 4));
    a.objects.push_back(object("adjust_marker02", 4, 2, 4));
    return a;
}

std::vector<Ap2AnimationDescription> MakeAp2EveryFormat() {
    std::vector<Ap2AnimationDescription> all;
    for (zk_int32 format = 1; format <= 15; ++format) {
        Ap2AnimationDescription a;
        a.endFrame = 10;
        // Row for row the short table is a scaled float table: 1.0 becomes 1000, and 0.38268343
        // becomes 12539, its product with 32767 cut to a whole number.
        a.floatValues = {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.38268343f, 0.0f}, {1.0f, 1.0f, 1.0f}};
        a.shortValues = {{0, 0, 0}, {1000, 2000, 3000}, {0, 12539, 0}, {1000, 1000, 1000}};
        // Odd formats take rotation and scale from the short table, even ones from the float
        // table; positions and tangents always use floats.
        a.storageKinds = {0, 0, 0, static_cast<zk_uint8>(format % 2), 0, 0, static_cast<zk_uint8>(format % 2)};
        Ap2ObjectDescription o;
        o.name = "Bone";
        o.keyFormat = format;
        o.keys = {{0, 0, 0, 0, 0, 0, 0, 3, 0x00000400u}, {10, 1, 0, 0, 2, 0, 0, 3, 0x7FFFF200u}};
        a.objects.push_back(o);
        all.push_back(a);
    }
    return all;
}

std::vector<std::pair<std::string, Bytes>> Ap2SeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("sample.ani", WriteAp2Single(MakeAp2Sample()));
    const std::vector<Ap2AnimationDescription> formats = MakeAp2EveryFormat();
    for (zk_size_t i = 0; i < formats.size(); ++i)
        seeds.emplace_back("format" + std::to_string(i + 1) + ".ani", WriteAp2Single(formats[i]));
    seeds.emplace_back("multi.ani", WriteAp2Multi(formats, 1));
    Ap2AnimationDescription camera = MakeAp2Sample();
    camera.objects[1].hasCameraTrack = true;
    camera.objects[1].cameraFrames = {0, 5, 10, 30};
    camera.objects[2].animated = 0;
    camera.objects[3].hasName = false;
    camera.version = 0x20051014u | 0xC0000000u;
    seeds.emplace_back("camera.ani", WriteAp2Single(camera));
    // Here even the table offset is 0, whereas WriteAp2Multi stores 8 for an empty list; the next
    // seed ends after the count word.
    seeds.emplace_back("empty-multi.ani", Bytes{0, 0, 0, 0, 0, 0, 0, 0});
    seeds.emplace_back("empty-multi-word.ani", Bytes{0, 0, 0, 0});
    // Repeated table entries share a header; three headers share one set of object records,
    // which fits the file; thirty-two claim more records than it holds.
    seeds.emplace_back("shared-headers.ani", WriteAp2SharedHeaders(MakeAp2Sample(), 3, 4));
    // One sample takes 652 bytes. Three headers claim 3 * 4 * 64 = 768 record bytes in an 812-byte
    // file; thirty-two claim 8192 in one of 2400.
    seeds.emplace_back("shared-objects.ani", WriteAp2SharedHeaders(MakeAp2Sample(), 32, 1));
    return seeds;
}

}  // namespace ZKTest
