/*
 * Writes demo files in memory with a fixture writer, opens them with MqbReader and checks the
 * answers, the refusals and the bytes left behind. Open works in place on the caller's block:
 * big-endian input ends up as little-endian bytes, while the refused blocks compared here stay as
 * they were. Most tests go through a small holder that keeps heap, block and reader together,
 * since the reader's answers point into that block. Tables are released before the same block is
 * opened again and before the heap goes away.
 */
#include "Title/Source/Game/Demo/MqbReader.h"

#include <gtest/gtest.h>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/MqbDump.h"
#include "Fixtures/MqbWriter.h"

namespace MqbReaderTest {

using ZKTest::Bytes;
using ZKTest::MqbFileSpec;

struct Opened {
    ZKTest::BufferHeap heap{1 << 20};
    Bytes bytes;
    MqbReader reader;
    MqbReader::OpenResult result;
    // Takes the file by value and moves it in, so a caller's own copy stays untouched while Open
    // rewrites this one. Members are built in declaration order, so heap, bytes and reader all
    // exist before Open runs.
    explicit Opened(Bytes file) : bytes(std::move(file)) {
        result = reader.Open(bytes.data(), static_cast<zk_uint32>(bytes.size()), heap.get());
    }
    // Runs before the members are destroyed, so the heap is still alive when the tables go back to
    // it. It also runs after a refused Open.
    ~Opened() { reader.ReleaseTables(); }
};

TEST(MqbReader, BigEndianOpensToTheLittleEndianBytesAndAnswers) {
    for (zk_uint32 version : {129u, 141u, 142u, 144u, 145u, 147u, 148u}) {
        SCOPED_TRACE(version);
        Opened little(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(version, false, false)));
        Opened big(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(version, true, false)));
        ASSERT_EQ(little.result, MqbReader::OpenResult::kOk);
        ASSERT_EQ(big.result, MqbReader::OpenResult::kOk);
        EXPECT_TRUE(big.reader.IsValid());
        // The conversion touches exactly the fields the format converts: nothing else differs.
        EXPECT_EQ(big.bytes, little.bytes);
        // Equal bytes alone would not show that the reader answers alike, so the dumps compare
        // what its accessors return as well.
        EXPECT_EQ(ZKTest::DumpMqb(big.reader), ZKTest::DumpMqb(little.reader));
        // A second Open of the converted block changes nothing.
        const Bytes converted = big.bytes;
        big.reader.ReleaseTables();
        ASSERT_EQ(big.reader.Open(big.bytes.data(), static_cast<zk_uint32>(big.bytes.size()), big.heap.get()),
                  MqbReader::OpenResult::kOk);
        EXPECT_EQ(big.bytes, converted);
        EXPECT_EQ(big.reader.GetTrack(big.reader.GetCut(0), 0, -1), nullptr);
    }
}

TEST(MqbReader, SingleByteNamesStayByteForByte) {
    MqbFileSpec spec = ZKTest::SampleMqbSpec(148, true, true);
    // These values would show any swap or widening: treated as a 16-bit unit, 81 40 would come out
    // as 40 81. With the spec's last argument true, names take one byte per character.
    spec.resources[0].name = "\x81\x40\xff";
    Opened big(ZKTest::WriteMqb(spec));
    ASSERT_EQ(big.result, MqbReader::OpenResult::kOk);
    const zk_uint8* name = big.reader.GetResource(0)->Name()->Raw();
    EXPECT_EQ(name[0], 0x81);
    EXPECT_EQ(name[1], 0x40);
    EXPECT_EQ(name[2], 0xff);
    const MqbParam* text = big.reader.GetSequenceParam(1);
    // The explicit length of 6 compares just the text and does not rely on a terminator in the
    // payload.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text->Payload()), 6), "abcdef");
}

TEST(MqbReader, WalkingAnswersAsTheTables) {
    MqbFileSpec spec = ZKTest::SampleMqbSpec(142, false, false);
    Opened tables(ZKTest::WriteMqb(spec));
    // The same spec is written again with only the version lowered, so 141 and 142 differ in how
    // the reader finds records, not in content.
    spec.version = 141;
    Opened walking(ZKTest::WriteMqb(spec));
    EXPECT_TRUE(tables.reader.HasTables());
    EXPECT_FALSE(walking.reader.HasTables());
    std::string a = ZKTest::DumpMqb(tables.reader), b = ZKTest::DumpMqb(walking.reader);
    // The dump names its version, the one expected difference, so 11 characters are swapped before
    // comparing. If the text were absent, find would return npos and replace would throw.
    EXPECT_EQ(a.replace(a.find("version 142"), 11, "version 141"), b);
    EXPECT_NE(a.find("track null"), std::string::npos);  // GetTrack(-1) in both forms
}

TEST(MqbReader, RecordSizes) {
    // Type 10 of 6 bytes moves the next entry by 102, type 11 of 0 bytes by 96.
    MqbFileSpec spec = ZKTest::SampleMqbSpec(148, false, true);
    spec.params = {{"t", 10, 0, {}, Bytes{1, 2, 3, 4, 5, 6}}, {"r", 11, 0, {}, {}}, {"i", 6, 5, {}, {}}};
    Opened file(ZKTest::WriteMqb(spec));
    ASSERT_EQ(file.result, MqbReader::OpenResult::kOk);
    const zk_uint8* p0 = reinterpret_cast<const zk_uint8*>(file.reader.GetSequenceParam(0));
    EXPECT_EQ(reinterpret_cast<const zk_uint8*>(file.reader.GetSequenceParam(1)) - p0, 102);
    // Offsets add up from the first record: 96 + 6 = 102 for the second, then 102 + 96 = 198 for
    // the third.
    EXPECT_EQ(reinterpret_cast<const zk_uint8*>(file.reader.GetSequenceParam(2)) - p0, 198);
    EXPECT_EQ(file.reader.GetSequenceParam(3), nullptr);
    // Transform and target keys: 76 bytes up to version 144, 112 from 145.
    for (zk_uint32 version : {144u, 145u}) {
        Opened keys(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(version, false, false)));
        const MqbKeyBlock* block = keys.reader.GetKeyBlock(keys.reader.GetTrack(nullptr, 0, 0));
        const auto* k0 = reinterpret_cast<const zk_uint8*>(keys.reader.GetTransformKey(block, 0));
        const auto* k1 = reinterpret_cast<const zk_uint8*>(keys.reader.GetTransformKey(block, 1));
        const auto* target = reinterpret_cast<const zk_uint8*>(keys.reader.GetTargetKey(block, 0));
        EXPECT_EQ(k1 - k0, version == 144 ? 76 : 112);
        EXPECT_EQ(keys.reader.GetTransformKey(block, 2), nullptr);
        // The target key is viewed through the transform key type only to use At, which takes a
        // byte offset: 12 is the fourth float.
        EXPECT_FLOAT_EQ(reinterpret_cast<const MqbTransformKey*>(target)->At(12), 10.0f);
        // Target keys are stored after the transform keys of the same block.
        EXPECT_GT(target, k1);
    }
}

TEST(MqbReader, TargetModeRotationXIsNegatedBeforeVersion143) {
    for (zk_uint32 version : {142u, 143u}) {
        Opened file(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(version, true, false)));
        const MqbReader& r = file.reader;
        const MqbKeyBlock* camera = r.GetKeyBlock(r.GetTrack(nullptr, 0, 0));  // target mode
        const MqbKeyBlock* prop = r.GetKeyBlock(r.GetTrack(nullptr, 0, 2));    // not
        // The expected factor for x rotations: a stored 0.25 reads as -0.25 in version 142 and
        // stays 0.25 in 143.
        const float sign = version == 142 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 0)->At(40), sign * 0.25f);
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 0)->At(52), sign * 0.5f);
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 1)->At(40), sign * -0.25f);
        // Offset 44 is the float right after the x rotation at 40. It carries no sign factor, so
        // negating more than x would fail here.
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 1)->At(44), 0.75f);
        EXPECT_FLOAT_EQ(r.GetTargetKey(camera, 0)->At(12), 10.0f);
        // This track is not in target mode, so its x rotation keeps the stored -0.25 in both
        // versions.
        EXPECT_FLOAT_EQ(r.GetTransformKey(prop, 0)->At(40), -0.25f);
        // Opening the same block again leaves the rotations as the first Open made them.
        file.reader.ReleaseTables();
        ASSERT_EQ(file.reader.Open(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), file.heap.get()),
                  MqbReader::OpenResult::kOk);
        camera = r.GetKeyBlock(r.GetTrack(nullptr, 0, 0));
        // A second negation would turn version 142's -0.25 back into 0.25, so this catches an Open
        // that repeats the change on an already opened block.
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 0)->At(40), sign * 0.25f);
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 0)->At(52), sign * 0.5f);
        EXPECT_FLOAT_EQ(r.GetTransformKey(camera, 1)->At(40), sign * -0.25f);
    }
}

TEST(MqbReader, NoiseChannelsByLayout) {
    Opened file(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false)));
    const MqbReader& r = file.reader;
    const MqbKeyBlock* single = r.GetKeyBlock(r.GetTrack(nullptr, 0, 0));
    const MqbKeyBlock* multi = r.GetKeyBlock(r.GetTrack(nullptr, 0, 1));
    zk_int32 counts[4];
    // A null return marks the layout without per-group counts. The array is uninitialised, so it
    // is read only after the second call is known to have succeeded.
    EXPECT_EQ(r.GetNoiseChannelCounts(single, counts), nullptr);
    ASSERT_NE(r.GetNoiseChannelCounts(multi, counts), nullptr);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[3], 2);
    EXPECT_NE(r.GetNoiseChannel(single, 1, 0), nullptr);
    // The single layout answers for group 1 but not for group 2, whereas the multi layout below
    // reaches group 3.
    EXPECT_EQ(r.GetNoiseChannel(single, 2, 0), nullptr);
    EXPECT_EQ(r.GetNoiseChannel(multi, 1, 0), nullptr);  // bit 2 clear
    EXPECT_NE(r.GetNoiseChannel(multi, 3, 1), nullptr);
    EXPECT_EQ(r.GetNoiseKeyCount(single, 0, 0), 1);
    EXPECT_EQ(r.GetNoiseKeyCount(multi, 2, 0), 1);
    EXPECT_FLOAT_EQ(r.GetNoiseKey(multi, 3, 1, 0)->Time(), 10.0f);
    // Key 0 is the last key of this channel, so index 1 gives null rather than a neighbouring
    // record.
    EXPECT_EQ(r.GetNoiseKey(multi, 3, 1, 1), nullptr);
}

TEST(MqbReader, RefusesBadHeaders) {
    struct Case {
        const char* what;
        zk_uint32 version;
        bool big;
        zk_uint8 byte6;
        int corrupt;  // header byte set to 'X', or -1
        MqbReader::OpenResult result;
    };
    // The rows sit on both sides of each limit: byte 6 set is accepted in little-endian 147 but
    // refused in 148, and version 110 is refused where 111 opens.
    const Case cases[] = {
        {"little-endian 148 with byte 6", 148, false, 1, -1, MqbReader::OpenResult::kBadByte6},
        {"little-endian 147 with byte 6", 147, false, 1, -1, MqbReader::OpenResult::kOk},
        {"big-endian with byte 6", 130, true, 1, -1, MqbReader::OpenResult::kBadByte6},
        {"big-endian without byte 6", 130, true, 0, -1, MqbReader::OpenResult::kOk},
        {"version 110", 110, false, 0, -1, MqbReader::OpenResult::kBadVersion},
        {"version 111", 111, false, 0, -1, MqbReader::OpenResult::kOk},
        {"magic", 148, false, 0, 3, MqbReader::OpenResult::kBadMagic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MqbFileSpec spec = ZKTest::SampleMqbSpec(c.version, c.big, false);
        spec.byte6 = c.byte6;
        Bytes bytes = ZKTest::WriteMqb(spec);
        if (c.corrupt >= 0) bytes[static_cast<zk_size_t>(c.corrupt)] = 'X';
        // Taken after the corruption, so the later comparison is with exactly what Open received.
        const Bytes before = bytes;
        Opened file(bytes);
        EXPECT_EQ(file.result, c.result);
        EXPECT_EQ(file.reader.IsValid(), c.result == MqbReader::OpenResult::kOk);
        if (c.result != MqbReader::OpenResult::kOk) {
            EXPECT_EQ(file.reader.GetSequence(), nullptr);
            EXPECT_EQ(file.bytes, before);
        }
    }
}

TEST(MqbReader, RefusesRecordsOutsideTheBlock) {
    // The big-endian pass matters most: a conversion begun before the bounds were checked would
    // leave swapped bytes in a refused block.
    for (bool big : {false, true}) {
        const Bytes whole = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, big, false));
        // Every truncation is refused and leaves the block as it was.
        for (zk_size_t size = 0; size < whole.size(); ++size) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            ZKTest::BufferHeap heap(1 << 16);
            MqbReader reader;
            ASSERT_NE(reader.Open(cut.data(), static_cast<zk_uint32>(size), heap.get()), MqbReader::OpenResult::kOk)
                << size;
            EXPECT_TRUE(std::equal(cut.begin(), cut.end(), whole.begin()));
        }
    }
    struct Corruption {
        const char* what;
        void (*apply)(Bytes&);
    };
    // The patches assume little-endian fields and a sequence at offset 20. Setting byte 3 of a
    // 32-bit count to 0x80 makes it negative; setting byte 2 to 0x7F adds 0x7F0000, about 8.3
    // million, far more than the block can hold.
    const Corruption corruptions[] = {
        {"sequence offset", [](Bytes& b) { b[12] = 0xF0; }},
        {"negative resource count", [](Bytes& b) { b[20 + 68 + 3] = 0x80; }},
        {"huge cut count", [](Bytes& b) { b[20 + 72 + 2] = 0x7F; }},
        {"string table", [](Bytes& b) { b[16 + 2] = 0x7F; }},
    };
    for (const Corruption& c : corruptions) {
        SCOPED_TRACE(c.what);
        Bytes bytes = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false));
        c.apply(bytes);
        Opened file(bytes);
        EXPECT_EQ(file.result, MqbReader::OpenResult::kMalformed);
        EXPECT_FALSE(file.reader.IsValid());
    }
}

TEST(MqbReader, RefusesGroupListsThatNameNoTrack) {
    Opened good(ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false)));
    const MqbTrackGroup* group = good.reader.GetTrackGroup(good.reader.GetCut(0), 2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(good.reader.GetTrackGroup(good.reader.GetCut(0), 3), nullptr);
    EXPECT_EQ(good.reader.GetTrackGroup(good.reader.GetCut(0), -1), nullptr);
    Bytes bytes = ZKTest::WriteMqb(ZKTest::SampleMqbSpec(148, false, false));
    // The good file supplies the position to patch. This works because the same spec is written
    // twice, giving the same layout, and the offset counts from the start of the file.
    const zk_uint32 list = group->TrackListOffset();
    bytes[list] = static_cast<zk_uint8>(bytes[list] + 4);  // inside a track, not its head
    Opened bad(bytes);
    EXPECT_EQ(bad.result, MqbReader::OpenResult::kMalformed);
}

TEST(MqbReader, OpensACutWhoseGroupsLeaveATrackOut) {
    auto spec = [](bool big) {
        MqbFileSpec file = ZKTest::SampleMqbSpec(148, big, false);
        file.cuts.resize(1);
        file.stringTable = false;
        for (ZKTest::MqbGroupSpec& group : file.cuts[0].groups) group.params.clear();
        // With the group parameters cleared and no string table, nothing follows the track lists,
        // so their end has to be checked against the block's end itself.
        file.cuts[0].groups[2].tracks = {0};  // the body track belongs to no group, the lists end the file
        return ZKTest::WriteMqb(file);
    };
    Opened little(spec(false));
    Opened big(spec(true));
    ASSERT_EQ(little.result, MqbReader::OpenResult::kOk);
    ASSERT_EQ(big.result, MqbReader::OpenResult::kOk);
    // Pointers let the loop check the opened objects themselves; a copied reader would still refer
    // to the original's block.
    for (Opened* file : {&little, &big}) {
        const MqbTrackGroup* group = file->reader.GetTrackGroup(file->reader.GetCut(0), 2);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->TrackCount(), 1);
        ASSERT_NE(file->reader.GetGroupTrack(group, 0), nullptr);
        EXPECT_EQ(file->reader.GetGroupTrack(group, 0)->ResourceIndex(), 0);
    }
}

}  // namespace MqbReaderTest
