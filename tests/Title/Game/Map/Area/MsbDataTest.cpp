// The map layout's checked view: the section chain, the entries and their type data, the files it
// refuses, and the part and point transforms.
#include "Title/Source/Game/Map/Area/MsbData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MsbWriter.h"

namespace MsbDataTest {

using ZKTest::Bytes;
using ZKTest::MsbImage;

// Keeps the byte vector's size in the 32 bits that Load takes. The fixture's one MsbData is loaded
// again and again through it.
MsbLoadResult Load(MsbData& data, const Bytes& bytes) {
    return data.Load(bytes.data(), static_cast<zk_uint32>(bytes.size()));
}

// Builds a layout with at least one entry in each of the eight sections, and gives its fields
// distinct values so that a getter reading the wrong field is noticed. Two tests besides the main
// one use it as a valid starting point.
ZKTest::MsbLayoutSpec FullLayout() {
    ZKTest::MsbLayoutSpec spec;
    ZKTest::MsbCollisionSpec hit;
    // The collision's values reappear one for one in the getters of the main test; the negative
    // passage value and the top bit of the navigation word check the sign and the full width.
    hit.kind = 30;
    hit.passage[0] = -2;
    hit.passage[1] = 5;
    hit.areaNameNumber = 100201;
    hit.hidesAreaName = 1;
    hit.floorAttribute = 7;
    hit.effect1Id = 11;
    hit.floorValue = 12;
    hit.effect2Id = 13;
    hit.collisionGroup = 14;
    hit.navigationGroups[3] = 0x80000000u;
    // The arguments after the name are the part type, its number within the type and the model
    // index. The collision's model index 2 and the player's 3 lie past the two models below, and
    // the layout is still expected to load.
    ZKTest::MsbPartSpec piece = ZKTest::MsbPart(u"m0000B0", 0, 0, 0);
    piece.typeData = ZKTest::MsbPieceData(3);
    ZKTest::MsbPartSpec object = ZKTest::MsbPart(u"o1234_0000", 1, 0, 1);
    object.typeData = ZKTest::MsbObjectData(1000, 9);
    ZKTest::MsbPartSpec collision = ZKTest::MsbPart(u"h0000B0", 3, 0, 2);
    collision.typeData = ZKTest::MsbCollisionData(hit);
    collision.position[0] = 1.0f;
    collision.floorGroups[1] = 0x10u;
    collision.drawGroups[0] = 3;
    collision.displayGroups[2] = 4;
    collision.condition = 2;
    ZKTest::MsbPartSpec connect = ZKTest::MsbPart(u"h0001B0", 5, 0, 2);
    // The first argument is the index of the collision that this part connects, the other four are
    // the map numbers 10, -1, 0 and 2.
    connect.typeData = ZKTest::MsbConnectData(0, 10, -1, 0, 2);
    ZKTest::MsbPartSpec player = ZKTest::MsbPart(u"c0000", 2, 0, 3);
    player.hasRawTypeDataWord = true;
    // Taken as an offset this would lie far outside the file. It is stored in a part type that has
    // no type data, so the loader must leave the word alone and accept the file.
    player.rawTypeDataWord = 0x7FFFFFF0;
    spec.parts = {piece, object, collision, connect, player};
    ZKTest::MsbModelSpec typeZero = ZKTest::MsbModel(u"m0000B0", 0, 0);
    typeZero.hasRawDataWord = true;
    typeZero.rawDataWord = 0x7FFFFFF0;
    spec.models = {typeZero, ZKTest::MsbModel(u"o1234", 1, 0, 77)};
    // Only the first event carries an origin; the other has a different type and 16 zero bytes, to
    // show that its data is not read as an origin.
    spec.events = {ZKTest::MsbEvent(u"origin", 5, 0, ZKTest::MsbOriginData(1.0f, 2.0f, 3.0f)),
                   ZKTest::MsbEvent(u"light", 1, 0, Bytes(16, 0))};
    ZKTest::MsbPointSpec box = ZKTest::MsbPoint(u"box", 4, 5, 2);
    box.shapeValues = {2.0f, 4.0f, 6.0f};
    spec.points = {box};
    spec.routes = {{u"r0", 0, 0}};
    spec.layers = {u"layer0", u"layer1"};
    // One pose for part 3 with a single bone, named by index 1 in the bone names below, which is
    // Arm.
    spec.poses = {{3, {{1, {0.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {2.0f, 2.0f, 2.0f}}}}};
    spec.boneNames = {u"Root", u"Arm"};
    return spec;
}

class MsbDataTest : public ::testing::Test {
protected:
    MsbData data{GetSystemHeapAllocator()};
};

TEST_F(MsbDataTest, AFullLayoutGivesEverySectionWithItsEntriesAndTypeData) {
    const MsbImage image = ZKTest::WriteMsb(FullLayout());
    ASSERT_EQ(Load(data, image.bytes), kMsbLoaded);
    EXPECT_EQ(data.GetSize(), image.bytes.size());
    // In the order of the section kinds: parts, models, events, points, routes, layers, poses and
    // bone names. The five parts are the piece, object, collision, connect part and player.
    const zk_int32 counts[kMsbSectionCount] = {5, 2, 2, 1, 1, 2, 1, 2};
    for (zk_int32 k = 0; k < kMsbSectionCount; ++k) {
        EXPECT_TRUE(data.HasSection(static_cast<MsbSectionKind>(k))) << k;
        EXPECT_EQ(data.GetEntryCount(static_cast<MsbSectionKind>(k)), counts[k]) << k;
        EXPECT_EQ(data.GetSectionOffset(static_cast<MsbSectionKind>(k)), image.sectionAt[k]) << k;
    }
    // Five parts have the indices 0 to 4, so 5 is the first one outside; both it and -1 answer an
    // invalid entry instead of reading the file.
    EXPECT_FALSE(data.GetPart(5).IsValid());
    EXPECT_FALSE(data.GetPart(-1).IsValid());

    const MsbPartEntry collision = data.GetPart(2);
    EXPECT_TRUE(collision.NameEqualsNoCase(u"H0000b0"));
    // The comparison ignores case but needs the whole name, so a name that is one character short
    // does not match.
    EXPECT_FALSE(collision.NameEqualsNoCase(u"h0000B"));
    EXPECT_EQ(collision.GetPartType(), 3);
    EXPECT_EQ(collision.GetModelIndex(), 2);
    EXPECT_EQ(collision.GetPosition().x, 1.0f);
    // One buffer serves all four getters, and each check looks at the word that the layout set for
    // that kind of group.
    zk_uint32 mask[4];
    collision.GetFloorGroups(mask);
    EXPECT_EQ(mask[1], 0x10u);
    collision.GetDrawGroups(mask);
    EXPECT_EQ(mask[0], 3u);
    collision.GetDisplayGroups(mask);
    EXPECT_EQ(mask[2], 4u);
    collision.GetNavigationGroups(mask);
    EXPECT_EQ(mask[3], 0x80000000u);
    EXPECT_EQ(collision.GetMultiplayCondition(), 2);
    EXPECT_EQ(collision.GetCollisionKind(), 30);
    EXPECT_EQ(collision.GetPassageValueA(), -2);
    EXPECT_EQ(collision.GetPassageValueB(), 5);
    EXPECT_EQ(collision.GetAreaNameNumber(), 100201);
    EXPECT_EQ(collision.GetHidesAreaName(), 1);
    EXPECT_EQ(collision.GetFloorEffect1Id(), 11);
    EXPECT_EQ(collision.GetFloorValue(), 12);
    EXPECT_EQ(collision.GetFloorEffect2Id(), 13);
    EXPECT_EQ(collision.GetCollisionGroup(), 14);
    zk_int16 attribute = 0;
    EXPECT_TRUE(collision.GetFloorAttribute(&attribute));
    EXPECT_EQ(attribute, 7);

    // Another part type answers no collision data.
    EXPECT_FALSE(data.GetPart(1).GetFloorAttribute(&attribute));
    // A getter for another part type's data answers a fixed value, -1 here, without reading the
    // object's own data as a collision.
    EXPECT_EQ(data.GetPart(1).GetAreaNameNumber(), -1);
    EXPECT_EQ(data.GetPart(1).GetInstanceParamId(), 1000);
    EXPECT_EQ(data.GetPart(1).GetObjectGroup(), 9);
    EXPECT_EQ(data.GetPart(0).GetPieceGroup(), 3);
    EXPECT_EQ(data.GetPart(3).GetConnectedCollisionIndex(), 0);
    zk_int8 numbers[4];
    data.GetPart(3).GetConnectedMapNumbers(numbers);
    EXPECT_EQ(numbers[0], 10);
    // The map numbers are signed bytes, so the stored -1 comes back as -1 and not as 255.
    EXPECT_EQ(numbers[1], -1);
    EXPECT_EQ(numbers[3], 2);

    // A type-2 part has no type data: its word at 0x6C stays as stored, even pointing nowhere.
    const MsbPartEntry player = data.GetPart(4);
    // Offset 0 means no type data. The getter decides by the part type and not by the stored word,
    // which the next check finds unchanged.
    EXPECT_EQ(player.GetTypeDataOffset(), 0u);
    EXPECT_EQ(data.ReadU32(player.GetOffset() + 0x6C), 0x7FFFFFF0u);
    // Likewise a type-0 model's word at 0x08; a type-1 model's data holds its word.
    EXPECT_EQ(data.GetModel(0).GetObjectDataOffset(), 0u);
    EXPECT_EQ(data.ReadU32(data.GetModel(0).GetOffset() + 0x08), 0x7FFFFFF0u);
    EXPECT_EQ(data.GetModel(1).GetModelType(), 1);
    EXPECT_EQ(data.GetModel(1).GetObjectModelNumber(), 77);

    const Vector4 origin = data.GetEvent(0).GetOriginOffset();
    EXPECT_EQ(origin.x, 1.0f);
    EXPECT_EQ(origin.z, 3.0f);
    // The event of the other type answers a zero offset.
    EXPECT_EQ(data.GetEvent(1).GetOriginOffset().x, 0.0f);
    EXPECT_EQ(data.GetPoint(0).GetKind(), 4);
    EXPECT_EQ(data.GetPoint(0).GetKindIndex(), 2);
    EXPECT_EQ(data.GetPoint(0).GetShapeValue(2), 6.0f);
    // The box has three values, at indices 0 to 2; the index after them reads as 0.
    EXPECT_EQ(data.GetPoint(0).GetShapeValue(3), 0.0f);
    zk_wchar name[8];
    EXPECT_TRUE(data.GetLayer(1).CopyName(name, 8));
    EXPECT_EQ(std::u16string(name), u"layer1");
    // The six characters of layer1 need seven places with the terminator, so a buffer of 6 is
    // refused while 8 is enough.
    EXPECT_FALSE(data.GetLayer(1).CopyName(name, 6));

    const MsbPartsPoseEntry pose = data.GetPartsPose(0);
    EXPECT_EQ(pose.GetPartIndex(), 3);
    ASSERT_EQ(pose.GetBoneCount(), 1);
    MsbBonePose bone;
    ASSERT_TRUE(pose.GetBone(0, &bone));
    EXPECT_EQ(bone.nameIndex, 1);
    EXPECT_EQ(bone.translation.y, 1.0f);
    EXPECT_EQ(bone.rotation.y, 0.5f);
    EXPECT_EQ(bone.scale.z, 2.0f);
    // There is one bone, so index 1 is already outside, and the false result tells the caller not
    // to use the output.
    EXPECT_FALSE(pose.GetBone(1, &bone));
    // GetBoneName gives the offset of the string in the file; the length counts the characters of
    // Arm without the terminator.
    EXPECT_EQ(data.GetStringLength(data.GetBoneName(1)), 3);
    EXPECT_EQ(data.ReadChar(data.GetBoneName(1)), u'A');
}

// Covers files that load but give fewer entries than a full layout, and shows which section wins
// when a name occurs twice.
TEST_F(MsbDataTest, OtherVersionsEmptySectionsUnknownAndRepeatedNames) {
    // A first word other than 5: loaded, no sections.
    ASSERT_EQ(Load(data, ZKTest::WriteMsb(ZKTest::MsbSections(FullLayout()), 4).bytes), kMsbLoaded);
    for (zk_int32 k = 0; k < kMsbSectionCount; ++k) EXPECT_FALSE(data.HasSection(static_cast<MsbSectionKind>(k)));
    EXPECT_FALSE(data.GetPart(0).IsValid());

    // Sections with N = 1 have no entries and their next-section words are still followed.
    ASSERT_EQ(Load(data, ZKTest::WriteMsb(ZKTest::MsbLayoutSpec{}).bytes), kMsbLoaded);
    for (zk_int32 k = 0; k < kMsbSectionCount; ++k) {
        EXPECT_TRUE(data.HasSection(static_cast<MsbSectionKind>(k))) << k;
        EXPECT_EQ(data.GetEntryCount(static_cast<MsbSectionKind>(k)), 0) << k;
    }

    // An unknown name is walked and skipped; a name met twice keeps the later section.
    const std::vector<ZKTest::MsbSectionSpec> sections = {
        {u"OTHER_ST", {Bytes(8, 1)}},
        {ZKTest::kMsbSectionNames[kMsbLayers], {ZKTest::MsbLayerBytes(u"a")}},
        {ZKTest::kMsbSectionNames[kMsbLayers], {ZKTest::MsbLayerBytes(u"b"), ZKTest::MsbLayerBytes(u"c")}},
    };
    const MsbImage image = ZKTest::WriteMsb(sections);
    ASSERT_EQ(Load(data, image.bytes), kMsbLoaded);
    EXPECT_FALSE(data.HasSection(kMsbParts));
    ASSERT_EQ(data.GetEntryCount(kMsbLayers), 2);
    // sectionAt follows the order of writing in this image, not the section kinds: 2 is the second
    // layer section, with entries b and c.
    EXPECT_EQ(data.GetSectionOffset(kMsbLayers), image.sectionAt[2]);
    EXPECT_TRUE(data.GetLayer(0).NameEqualsNoCase(u"B"));
}

// Starts from a layout that loads, damages one word or cuts the file per case, and expects a fixed
// result code with nothing left loaded.
TEST_F(MsbDataTest, FilesWithBytesOutsideTheBufferOrABackwardChainAreRefused) {
    const MsbImage image = ZKTest::WriteMsb(FullLayout());
    const zk_uint32 parts = image.sectionAt[kMsbParts], models = image.sectionAt[kMsbModels];
    const zk_uint32 events = image.sectionAt[kMsbEvents];
    // Type data, shape data and entry names are stored relative to their entry, so the patches
    // below subtract the entry's offset to aim at a place in the file. Entry and section offsets
    // count from the start of the file.
    const zk_uint32 part0 = image.entryAt[kMsbParts][0], point0 = image.entryAt[kMsbPoints][0];
    const zk_uint32 pose0 = image.entryAt[kMsbPartsPoses][0];
    const zk_uint32 end = static_cast<zk_uint32>(image.bytes.size());
    struct Case {
        const char* what;
        std::function<void(Bytes&)> patch;
        MsbLoadResult result;
    };
    // In a section header the name offset is at 4, the stored count at 8 and the entry offsets
    // start at 0x0C. The next-section word follows them: with two entries it is at 0x0C + 4 * 2 =
    // 0x14. The unterminated name starts two bytes before the end, so its one character fills the
    // file and leaves no room for a terminator. The name before the file is reached by a relative
    // offset that brings the sum to -4.
    const Case cases[] = {
        {"an entry offset of 0", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 0x0C, 0); }, kMsbBadOffset},
        {"an entry past the end", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 0x0C, end); }, kMsbBadOffset},
        {"an entry cut by the end", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 0x0C, end - 8); }, kMsbTruncated},
        {"a count past the end", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 8, 0x10000000u); }, kMsbTruncated},
        {"a count of 0", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 8, 0); }, kMsbBadOffset},
        {"a negative count", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 8, 0xFFFFFFFFu); }, kMsbBadOffset},
        {"a section name past the end", [&](Bytes& b) { ZKTest::PatchU32(b, parts + 4, end + 2); }, kMsbBadString},
        {"a name past the end", [&](Bytes& b) { ZKTest::PatchU32(b, part0, 0x7FFFFFF0u); }, kMsbBadOffset},
        {"a name before the file", [&](Bytes& b) { ZKTest::PatchU32(b, part0, static_cast<zk_uint32>(-static_cast<zk_int32>(part0) - 4)); }, kMsbBadOffset},
        {"an unterminated name", [&](Bytes& b) { ZKTest::PatchU32(b, part0, end - part0 - 2); b[end - 2] = 'x'; b[end - 1] = 0; }, kMsbBadString},
        {"type data past the end", [&](Bytes& b) { ZKTest::PatchU32(b, part0 + 0x6C, end - part0 - 4); }, kMsbBadOffset},
        {"shape data past the end", [&](Bytes& b) { ZKTest::PatchU32(b, point0 + 0x54, end - point0 - 8); }, kMsbBadOffset},
        {"bone records past the end", [&](Bytes& b) { b[pose0 + 3] = 1; }, kMsbBadOffset},
        {"bones without records", [&](Bytes& b) { ZKTest::PatchU32(b, pose0 + 4, 0); }, kMsbBadOffset},
        {"a chain back to itself", [&](Bytes& b) { ZKTest::PatchU32(b, models + 0x0C + 4 * 2, models); }, kMsbBadSectionChain},
        {"a chain back to an earlier section", [&](Bytes& b) { ZKTest::PatchU32(b, events + 0x0C + 4 * 2, models); }, kMsbBadSectionChain},
        {"a chain into its own offset table", [&](Bytes& b) { ZKTest::PatchU32(b, models + 0x0C + 4 * 2, models + 0x0C); }, kMsbBadSectionChain},
        {"a chain past the end", [&](Bytes& b) { ZKTest::PatchU32(b, models + 0x0C + 4 * 2, end + 4); }, kMsbBadOffset},
        {"a file cut in a header", [&](Bytes& b) { b.resize(models + 6); }, kMsbTruncated},
    };
    for (const Case& c : cases) {
        // Each case patches its own copy, so the damage of one case does not reach the next.
        Bytes bytes = image.bytes;
        c.patch(bytes);
        EXPECT_EQ(Load(data, bytes), c.result) << c.what;
        // A refused file leaves neither a buffer nor any of the sections found before the bad one.
        EXPECT_EQ(data.GetBuffer(), nullptr) << c.what;
        EXPECT_FALSE(data.HasSection(kMsbParts)) << c.what;
    }
    const Bytes three = {5, 0, 0};
    // Three bytes cannot hold even the first word of the header.
    EXPECT_EQ(Load(data, three), kMsbTruncated);
    EXPECT_EQ(data.Load(nullptr, 16), kMsbNoData);
    EXPECT_EQ(data.Load(image.bytes.data(), 0), kMsbNoData);
    // A size with the top bit set is answered as no data, like a null pointer or a size of 0.
    EXPECT_EQ(data.Load(image.bytes.data(), 0x80000000u), kMsbNoData);
    // Without an allocator a valid file cannot be kept, which has a result of its own.
    MsbData noHeap(nullptr);
    EXPECT_EQ(Load(noHeap, image.bytes), kMsbNoMemory);
}

// Reads, writes and string checks near the end of the buffer must take the width of the access
// into account, not just its first byte.
TEST_F(MsbDataTest, AccessorsOutsideTheBufferAnswerZerosAndWritesDoNothing) {
    ASSERT_EQ(Load(data, ZKTest::WriteMsb(FullLayout()).bytes), kMsbLoaded);
    const zk_uint32 size = data.GetSize();
    // Two bytes are left at this offset but four are needed, so the answer is 0 and not a
    // half-read value.
    EXPECT_EQ(data.ReadU32(size - 2), 0u);
    EXPECT_EQ(data.ReadU8(size), 0u);
    // Adding 4 to the largest offset would wrap round to 3, so a bounds check that adds first
    // would let this read through.
    EXPECT_EQ(data.ReadU32(~0ull), 0u);
    // The four bytes would end one past the buffer; the write is refused as a whole.
    EXPECT_FALSE(data.WriteU32(size - 3, 1));
    EXPECT_FALSE(data.Clear(size - 4, 8));
    // A character takes two bytes and one is left, so there is no string here and the length is
    // -1.
    EXPECT_EQ(data.GetStringLength(size - 1), -1);
    EXPECT_FALSE(data.IsTerminatedString(size - 1));
    EXPECT_FALSE(data.IsTerminatedString(size));
    // The last name loses its terminator to a write, and a cleared range ends it again.
    const zk_uint32 arm = data.GetBoneName(1);
    EXPECT_TRUE(data.IsTerminatedString(arm));
    // Overwrites everything from Arm to the end in steps of four bytes, terminator included, with
    // characters that are not 0.
    for (zk_uint32 at = arm; at + 4 <= size; at += 4) EXPECT_TRUE(data.WriteU32(at, 0x41414141u));
    EXPECT_EQ(data.ReadU32(arm), 0x41414141u);
    EXPECT_FALSE(data.IsTerminatedString(arm));
    // Root lies before the range just written, so its terminator is still in place.
    EXPECT_TRUE(data.IsTerminatedString(data.GetBoneName(0)));
    // Two zero bytes make one 16-bit terminator in the last place of the buffer, which is enough
    // to end the name again.
    EXPECT_TRUE(data.Clear(size - 2, 2));
    EXPECT_TRUE(data.IsTerminatedString(arm));
    // A default entry belongs to no file. It answers type -1, zeros and an empty name, so callers
    // can ask it without checking first.
    const MsbPartEntry none;
    EXPECT_EQ(none.GetPartType(), -1);
    EXPECT_EQ(none.GetPosition().x, 0.0f);
    EXPECT_TRUE(none.NameEqualsNoCase(u""));
}

// Multiplies the point as a row vector with w taken as 1, whatever p holds, so row 3 of the matrix
// adds the translation. The result's w stays 0 and is not meant to be read.
Vector4 Apply(const Matrix44& m, const Vector4& p) {
    Vector4 r{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_float32 in[4] = {p.x, p.y, p.z, 1.0f};
    for (int i = 0; i < 4; ++i) {
        r.x += in[i] * m.row[i].x;
        r.y += in[i] * m.row[i].y;
        r.z += in[i] * m.row[i].z;
    }
    return r;
}

TEST(MsbTransform, PartsScaleThenTurnAboutXThenZThenYAndPointsLeaveTheScaleOut) {
    // (0, 1, 0) turned by 90 degrees about x, then z, then y ends on x; other orders end elsewhere.
    const Vector4 position{10.0f, 20.0f, 30.0f, 1.0f}, rotation{90.0f, 90.0f, 90.0f, 0.0f};
    const Matrix44 part = MakeMsbPartMatrix(position, rotation, {1.0f, 2.0f, 1.0f, 0.0f});
    // The point is scaled to (0, 2, 0). The turn about x takes it to (0, 0, 2), the turn about z
    // leaves it there, the turn about y takes it to (2, 0, 0), and the position makes it (12, 20,
    // 30).
    const Vector4 moved = Apply(part, {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_NEAR(moved.x, 12.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 20.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 30.0f, 1e-5f);
    // The translation stands in row 3 as given, untouched by the scale or the turns.
    EXPECT_EQ(part.row[3].x, 10.0f);
    EXPECT_EQ(part.row[3].w, 1.0f);
    const Matrix44 point = MakeMsbPointMatrix(position, rotation);
    const Vector4 turned = Apply(point, {0.0f, 1.0f, 0.0f, 1.0f});
    // The same turns without the scale of 2 move the point by 1 along x: 10 + 1 = 11.
    EXPECT_NEAR(turned.x, 11.0f, 1e-5f);
    // One axis at a time: 90 degrees about y takes x to -z.
    const Vector4 yaw = Apply(MakeMsbPointMatrix({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 90.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(yaw.z, -1.0f, 1e-5f);
    // The comparison is exact: the quotient is taken in double precision and rounded to a float
    // once.
    EXPECT_EQ(kMsbDegreesToRadians, static_cast<zk_float32>(3.14159265358979323846 / 180.0));
}

}  // namespace MsbDataTest
