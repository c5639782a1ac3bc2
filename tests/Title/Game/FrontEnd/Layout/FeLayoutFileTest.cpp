// ".flo" files: the header checks of Attach, the loader's flag bits and the bounds every offset is
// read under.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/FloWriter.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeLayoutFileTest {

using ZKTest::FloFileSpec;

// Builds the file the tests below share, with records that refer to each other: scene 7 uses group
// index 0, and that group's part uses shape 3. Tests address quads, keys and textures by position,
// so a change of order here changes what they check.
FloFileSpec OneOfEach() {
    FloFileSpec spec;
    ZKTest::FloShapeSpec shape;
    shape.id = 3;
    ZKTest::FloQuadSpec plain, turned;
    plain.texture = 0;
    plain.tx = 8;
    // This entry makes the matrix more than a translation, which is what causes Attach to clear
    // the bit set on the next line.
    turned.m10 = 0.5f;
    turned.flags = 1;  // a file's stale bit is cleared when the matrix is not translation only
    turned.hasUV = true;
    turned.uv[2] = 32;
    shape.quads = {plain, turned};
    spec.shapes = {shape};
    spec.maskRects = {{9, 1, 2, 3, 4}};
    ZKTest::FloGroupSpec group;
    group.id = 1;
    group.frameCount = 20;
    group.hasLabels = true;
    group.labels = {{101, 1}, {102, 11}};
    group.hasEvents = true;
    group.events = {{1, 10, 0}};
    ZKTest::FloPartSpec part;
    part.elementId = 3;
    // Four keys cover the four outcomes of the flag pass: identity, translation, neither, and one
    // whose flags are set beforehand. The last also has a translation, so computing it afresh
    // would give a different result.
    ZKTest::FloKeySpec identity, moved, scaled, marked;
    moved.tx = 4;
    scaled.m00 = 2;
    marked.tx = 4;
    marked.flags = 0x10000;  // already marked: left alone
    part.keys = {identity, moved, scaled, marked};
    group.parts = {part};
    spec.groups = {group};
    spec.scenes = {{7, 0, 0, 0}};
    spec.textures = {{"ui_frame", 64, 32}, {"ui_icon", 16, 16}};
    spec.textBoxes = {{5, 6, "hello"}};
    return spec;
}

TEST(FeLayoutFile, RefusesABadHeader) {
    struct Case {
        const char* what;
        zk_uint32 version;
        zk_uint8 byte34;
        zk_uint8 fps;
    };
    // Each row spoils one header value and leaves the other two valid, so a refusal can be traced
    // to that value.
    const Case cases[] = {{"old version", 0x00010000, 0, 30}, {"byte 0x34 set", 0x00020000, 1, 30},
                          {"no frame rate", 0x00020000, 0, 0}};
    for (const Case& c : cases) {
        FloFileSpec spec = OneOfEach();
        spec.version = c.version;
        spec.byte34 = c.byte34;
        spec.framesPerSecond = c.fps;
        std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(spec);
        // Attach may write into the buffer it is given. The copy shows that a refused file is left
        // exactly as it was.
        const std::vector<zk_uint8> before = bytes;
        FeLayoutFile file;
        EXPECT_FALSE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()))) << c.what;
        EXPECT_FALSE(file.IsLoaded()) << c.what;
        EXPECT_EQ(bytes, before) << c.what;
    }
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(OneOfEach());
    FeLayoutFile file;
    EXPECT_FALSE(file.Attach(bytes.data(), 0x36));  // shorter than the header
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    // A holder that already has a file refuses another one, even the same buffer, until Clear is
    // called.
    EXPECT_FALSE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));  // holds one already
    file.Clear();
    EXPECT_FALSE(file.IsLoaded());
    // After Clear a lookup finds nothing instead of reaching into the old buffer.
    EXPECT_EQ(file.FindScene(7), nullptr);
}

TEST(FeLayoutFile, AttachWritesTheFlagBitsOnce) {
    ZKTest::FloLayout at;
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(OneOfEach(), &at);
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    // Byte 0x35 records that the flag pass has been done; later attaches go by it.
    EXPECT_EQ(bytes[0x35], 1);
    // Bit 0 of a quad's flags means that its matrix only translates. It is set for the plain quad
    // and cleared for the turned one.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(&bytes[at.quads[0] + 0x22]) & 1, 1);
    EXPECT_EQ(ZKUT::LoadLittleEndian16(&bytes[at.quads[1] + 0x22]) & 1, 0);
    // Key flags after the pass: 0x10000 for an identity, 0x20000 for a pure translation and 0 for
    // the scaled key. The fourth key moves by 4 but keeps the 0x10000 it came with.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[0] + 0x20]), 0x10000u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[1] + 0x20]), 0x20000u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[2] + 0x20]), 0u);
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[3] + 0x20]), 0x10000u);
    // The pass also writes the texture's own index into its record, here 1 for the second texture.
    EXPECT_EQ(ZKUT::LoadLittleEndian16(&bytes[at.textures[1] + 0x0E]), 1);

    // A buffer already marked is not walked again, on the next holder or from disk.
    FeLayoutFile again;
    ASSERT_TRUE(again.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[1] + 0x20]), 0x20000u);
    // Wiping one key's flag makes a second walk detectable: it would write 0x20000 again, so the 0
    // read at the end shows that the pass was skipped.
    ZKUT::StoreLittleEndian32(&bytes[at.keys[1] + 0x20], 0);
    FeLayoutFile third;
    ASSERT_TRUE(third.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_EQ(ZKUT::LoadLittleEndian32(&bytes[at.keys[1] + 0x20]), 0u);
}

TEST(FeLayoutFile, RecordsAreFoundAndTheirOffsetsResolved) {
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(OneOfEach());
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_EQ(file.GetFramesPerSecond(), 30);
    const zk_uint8* scene = file.FindScene(7);
    ASSERT_NE(scene, nullptr);
    const zk_uint8* groupRecord = file.GetSceneGroup(FloScene::Read(scene));
    // The group reached through the scene's offset must be the same record that a search by id
    // finds.
    ASSERT_EQ(groupRecord, file.FindGroup(1));
    const FloGroup group = FloGroup::Read(groupRecord);
    zk_uint32 count = 0;
    const zk_uint8* labels = file.GetTable(group.labelTableOffset, FloRecords::kLabelSize, count);
    ASSERT_EQ(count, 2u);
    // Label records are 16 bytes long, so this reads the second one, which starts at frame 11.
    EXPECT_EQ(FloLabel::Read(labels + 16).startFrame, 11);
    ASSERT_NE(file.GetGroupParts(group), nullptr);
    const FloPart part = FloPart::Read(file.GetGroupParts(group));
    EXPECT_NE(file.GetPartKeys(part), nullptr);
    const FloShape shape = FloShape::Read(file.FindShape(3));
    const zk_uint8* quads = file.GetShapeQuads(shape);
    ASSERT_NE(quads, nullptr);
    const zk_uint8* texture = file.GetQuadTexture(FloQuad::Read(quads));
    // The index comes back as 0, the texture number the plain quad was given.
    EXPECT_EQ(file.GetTextureIndex(texture), 0);
    EXPECT_STREQ(file.GetString(FloTexture::Read(texture).nameOffset), "ui_frame");
    // A quad written without a UV rectangle gives null, which is a normal result and not an error.
    EXPECT_EQ(file.GetQuadUVRect(FloQuad::Read(quads)), nullptr);
    // Quad records are 48 bytes long, so this is the second quad, the one with a UV rectangle.
    EXPECT_NE(file.GetQuadUVRect(FloQuad::Read(quads + 48)), nullptr);
    EXPECT_NE(file.FindMaskRect(9), nullptr);
    EXPECT_STREQ(file.GetString(FloTextBox::Read(file.FindTextBox(5)).textOffset), "hello");
    EXPECT_EQ(file.FindShape(4), nullptr);
    EXPECT_EQ(file.FindScene(8), nullptr);
}

// Offsets outside their region (bounds inclusive), arrays that run past the file and strings
// without their terminator read as missing, whatever byte 0x35 says.
TEST(FeLayoutFile, OffsetsOutsideTheirBoundsReadAsNull) {
    // Run with byte 0x35 clear and set, since the bounds have to hold whether or not the file
    // claims to have been through the flag pass.
    for (const zk_uint8 relocated : {0, 1}) {
        FloFileSpec spec = OneOfEach();
        spec.relocated = relocated;
        ZKTest::FloLayout at;
        std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(spec, &at);
        // The header holds the start of the part table at 0x10 and of the scene table at 0x14; the
        // damage below is placed relative to them.
        const zk_uint32 partTable = ZKUT::LoadLittleEndian32(&bytes[0x10]);
        const zk_uint32 sceneTable = ZKUT::LoadLittleEndian32(&bytes[0x14]);
        const zk_uint32 size = static_cast<zk_uint32>(bytes.size());
        // The scene's group in the part region; the group's parts at the scene table's start (the
        // inclusive bound: valid) but one past it for the key array count.
        ZKUT::StoreLittleEndian32(&bytes[at.scenes[0] + 8], partTable + 4);
        ZKUT::StoreLittleEndian32(&bytes[at.groups[0] + 0x10], 2);          // label header before its region
        // The count becomes 65535 keys, so the array would end far beyond the buffer although its
        // start is valid.
        ZKUT::StoreLittleEndian16(&bytes[at.parts[0] + 2], 0xFFFF);         // keys past the end of the file
        ZKUT::StoreLittleEndian32(&bytes[at.quads[0] + 0x1C], sceneTable);  // texture outside its region
        ZKUT::StoreLittleEndian32(&bytes[at.textures[1]], size);            // name at the end of the file
        bytes.back() = 'x';                                                 // last string loses its terminator
        FeLayoutFile file;
        // Attach still succeeds with all this damage, because offsets are checked when a record is
        // read and not up front.
        ASSERT_TRUE(file.Attach(bytes.data(), size));
        EXPECT_EQ(file.GetSceneGroup(FloScene::Read(file.FindScene(7))), nullptr);
        const FloGroup group = FloGroup::Read(file.FindGroup(1));
        // Starts at 9 so that the reset to 0 on a failed lookup can be seen.
        zk_uint32 count = 9;
        EXPECT_EQ(file.GetTable(group.labelTableOffset, FloRecords::kLabelSize, count), nullptr);
        EXPECT_EQ(count, 0u);
        // The event table is intact and still resolves, so one bad offset does not spoil the rest
        // of the group.
        EXPECT_NE(file.GetTable(group.eventTableOffset, FloRecords::kEventSize, count), nullptr);
        EXPECT_EQ(file.GetPartKeys(FloPart::Read(file.GetGroupParts(group))), nullptr);
        const zk_uint8* quads = file.GetShapeQuads(FloShape::Read(file.FindShape(3)));
        EXPECT_EQ(file.GetQuadTexture(FloQuad::Read(quads)), nullptr);
        EXPECT_EQ(file.GetString(FloTexture::Read(file.GetTexture(1)).nameOffset), nullptr);
        EXPECT_EQ(file.GetString(FloTextBox::Read(file.FindTextBox(5)).textOffset), nullptr);
        // The scene table's start is the last offset accepted for the part region; one byte
        // further gives null.
        EXPECT_EQ(file.GetArray(sceneTable, FeLayoutFile::kPartRegion, 1, 1), bytes.data() + sceneTable);
        EXPECT_EQ(file.GetArray(sceneTable + 1, FeLayoutFile::kPartRegion, 1, 1), nullptr);
    }
}

TEST(FeLayoutFile, TablesThatRunPastTheFileHaveNoRecordsThere) {
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(OneOfEach());
    // The count is a 16-bit field at 0x2C. Attach accepts the inflated value, so the lookups have
    // to guard themselves.
    ZKUT::StoreLittleEndian16(&bytes[0x2C], 5000);  // scene count far past the file
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_NE(file.GetScene(0), nullptr);
    // Index 4999 is below the stored count but its record lies past the end of the file, so the
    // file size decides.
    EXPECT_EQ(file.GetScene(4999), nullptr);
    // The search meets the same limit and gives up with null instead of running through all 5000
    // claimed records.
    EXPECT_EQ(file.FindScene(12345), nullptr);
}

}  // namespace FeLayoutFileTest
