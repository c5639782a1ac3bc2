// Prefab files: the loader's checks and their messages, the offsets it refuses before using them,
// the fix-up that runs once per file, and the views on nodes, records, attributes and chunks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"

namespace PfPrefabProjectTest {

using namespace PrefabLib;
using namespace ZKTest;

// Builds small prefab files in memory, changes one thing at a time and checks how loading and
// reading respond. The fixture sends the library's messages into g_messages, which is shared by
// every load in a test, so tests that expect a certain message, or none, depend on when it was
// last cleared. Loads go through PrefabBinaryData, which keeps its own copy, except in the fix-up
// test, where PfPrefabProject handles attach to the test's buffer directly. Nodes, records,
// attributes and chunks are then read through light handles into the loaded data, so that data has
// to outlive them.
std::vector<std::pair<zk_int32, std::u16string>> g_messages;

// Stores the text as a std::u16string, so a recorded message does not depend on the pointer after
// the callback returns.
void Record(zk_int32 level, const char16_t* text) { g_messages.emplace_back(level, text); }

// Refuses every block while refusing is set.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // The flag is read on each call, so a test can load once, refuse the next block and then
        // allow allocation again on the same allocator.
        return refusing ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool refusing = false;
};

class PfbbTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        SetMessageCallback(&Record);
    }
    // The callback is global; removing it keeps later tests in the same program from recording
    // into this vector.
    void TearDown() override { SetMessageCallback(nullptr); }

    // A prefab with a part node (record 10, a placement), a node of kind 0, two records named
    // "idle" (state 1 with a two-event program, attribute 101) and "open" (state 2).
    static PfbbPrefab Prefab() {
        const zk_float32 translation[3] = {1.0f, 2.0f, 3.0f};
        const zk_float32 rotation[3] = {0.0f, 0.5f, 0.0f};
        PfbbProgram program;
        PfbbProgramNode action;
        action.action = PfbbDataAttribute(5001, PfbbWords({20}));
        program.events = {{3004, {action}}, {3005, {action}}};
        PfbbPrefab pfbb;
        pfbb.nodes = {PfbbPartNode(10, translation, rotation, 1.5f), {0, {}}};
        pfbb.records = {PfbbStateRecord(10, u"idle", 1, &program), PfbbStateRecord(20, u"open", 2)};
        // Lands at index 1 of the record, behind the state attribute 102 that PfbbStateRecord
        // wrote; the view test relies on that position.
        pfbb.records[0].attributes.push_back(PfbbDataAttribute(101, {1, 0}));
        return pfbb;
    }

    static bool Load(PrefabBinaryData& data, const Bytes& bytes) {
        return data.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // Matches the whole text and level 2 only, so the right words reported at another level do not
    // count.
    static bool HasMessage(const std::u16string& text) {
        for (const auto& [level, message] : g_messages)
            if (level == 2 && message == text) return true;
        return false;
    }
};

TEST_F(PfbbTest, EachHeaderCheckRefusesTheFileWithItsOwnMessage) {
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*change)(PfbbPrefab&);
        std::u16string message;
    };
    const Case cases[] = {
        {"magic", [](PfbbPrefab& s) { s.magic[3] = 'X'; }, u"マジックコードが不正です"},
        {"byte order", [](PfbbPrefab& s) { s.byteOrder = 1; }, u"バイトオーダーの不一致"},
        {"bit-field order", [](PfbbPrefab& s) { s.bitFieldOrder = 1; }, u"ビットフィールドオーダーの不一致"},
        {"version 2", [](PfbbPrefab& s) { s.majorVersion = 2; }, u"PFBBINフォーマットのメジャーバージョンが一致しません"},
        {"no fix-up table", [](PfbbPrefab& s) { s.withoutFixUpTable = true; }, u"ポインタフィックスアップテーブルがありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        // A fresh prefab for each case, so exactly one header field is wrong and the message can
        // be tied to it.
        PfbbPrefab pfbb = Prefab();
        c.change(pfbb);
        PrefabBinaryData data(ZKKR::GetDefaultHeap());
        EXPECT_FALSE(Load(data, WritePfbb(pfbb).bytes));
        EXPECT_TRUE(HasMessage(c.message));
        // A refused first load leaves the object as it was before: no project and no data.
        EXPECT_TRUE(data.GetProject().IsNull());
        EXPECT_EQ(data.GetData(), nullptr);
    }
}

TEST_F(PfbbTest, AValidFileIsCopiedMarkedFixedUpAndReplacesThePreviousDataOnlyWhenItLoads) {
    RefusingAllocator allocator;
    PrefabBinaryData data(&allocator);
    const Bytes bytes = WritePfbb(Prefab()).bytes;
    ASSERT_TRUE(Load(data, bytes));
    EXPECT_TRUE(g_messages.empty());
    // A different address shows that SetData copied the file instead of keeping the caller's
    // buffer.
    EXPECT_NE(data.GetData(), bytes.data());
    EXPECT_EQ(data.GetSize(), bytes.size());
    EXPECT_TRUE(data.GetProject().IsValid());
    EXPECT_TRUE(data.GetProject().IsFixedUp());
    EXPECT_EQ(bytes[kPfbbFixedUpOffset], 0) << "the caller's bytes stay as they were";
    // Kept for comparison after the two failing loads below.
    const zk_uint8* first = data.GetData();

    PfbbPrefab bad = Prefab();
    bad.majorVersion = 2;
    EXPECT_FALSE(Load(data, WritePfbb(bad).bytes));
    allocator.refusing = true;
    // These bytes loaded a moment ago, so the refused allocation is the only reason left for this
    // load to fail.
    EXPECT_FALSE(Load(data, bytes));
    // Neither failure touched the loaded file: same block, same two records.
    EXPECT_EQ(data.GetData(), first);
    EXPECT_EQ(data.GetProject().GetRecordCount(), 2u);

    allocator.refusing = false;
    PfbbPrefab other;
    // One node and no records, against two of each in the first file, so the counts show which
    // file is in place.
    other.nodes = {{3, {}}};
    ASSERT_TRUE(Load(data, WritePfbb(other).bytes));
    EXPECT_EQ(data.GetProject().GetNodeCount(), 1u);
    EXPECT_EQ(data.GetProject().GetRecordCount(), 0u);
}

TEST_F(PfbbTest, AFileIsFixedUpOncePerFile) {
    Bytes bytes = WritePfbb(Prefab()).bytes;
    PfPrefabProject first, second;
    // Attach works on the buffer it is given and sets the flag in it, unlike SetData. The vector
    // must therefore stay alive and must not reallocate while the handles are in use.
    ASSERT_TRUE(first.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_EQ(bytes[kPfbbFixedUpOffset], 1);
    // The second handle finds the flag and does not look at the table again.
    PatchU32(bytes, kPfbbFixUpTableOffset, 0);
    ASSERT_TRUE(second.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_TRUE(second == first);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(PfbbTest, OffsetsOutsideTheFileAreRefusedBeforeAnythingReadsThem) {
    const PfbbFile file = WritePfbb(Prefab());
    const auto size = static_cast<zk_uint32>(file.bytes.size());
    // Joins the low two bytes of the offset stored 16 bytes into the node: 0x90 followed by 0x01
    // gives 0x190. The upper two bytes are ignored, so this holds only while the test file stays
    // below 64 KiB.
    const zk_uint32 nodeAttributes = zk_uint32(file.bytes[file.nodes[0] + 16]) | zk_uint32(file.bytes[file.nodes[0] + 17]) << 8;
    struct Case {
        const char* name;
        zk_uint32 at;
        zk_uint32 value;
    };
    // Most values start inside the file but leave too little room behind them. The large ones
    // probe the arithmetic: in 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, and 0x40000000 items of 4
    // bytes wrap to 0, so a check that wrapped would accept them. The 0x08 case lies within the
    // file and is refused for overlapping the header.
    const Case cases[] = {
        {"node array", kPfbbNodeArrayOffset, size - 8},
        {"node array over the header's fixed-up flag", kPfbbNodeArrayOffset, 0x08},
        {"record array", kPfbbRecordArrayOffset, size},
        {"node attributes", file.nodes[0] + 16, size - 4},
        {"record attributes", file.records[1] + 20, 0xFFFFFFF0u},
        {"attribute count", file.nodes[0] + 12, 0x40000000u},
        {"chunk blocks", nodeAttributes + 8, size - 4},
        {"record name", file.records[0] + 8, size - 2},
        {"fix-up table", kPfbbFixUpTableOffset, size - 2},
        {"fix-up count", file.fixUpTable, 0x7FFFFFFFu},
        {"fix-up entry", file.fixUpTable + 4, size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case patches its own copy, so damage does not add up from one case to the next.
        Bytes bytes = file.bytes;
        PatchU32(bytes, c.at, c.value);
        // At size - 2 there is room for exactly one UTF-16 unit. Were it zero, it would read as a
        // valid empty name, so both bytes are overwritten to leave the name without an end.
        if (std::string(c.name) == "record name") bytes[size - 2] = bytes[size - 1] = 'x';  // no terminator
        PrefabBinaryData data(ZKKR::GetDefaultHeap());
        EXPECT_FALSE(Load(data, bytes));
        EXPECT_FALSE(g_messages.empty());
        // Cleared after the check, or the next case could pass on this case's message.
        g_messages.clear();
    }
    // A chunk's content and a data chunk's bytes.
    for (zk_uint32 word : {4u, 8u}) {
        Bytes bytes = file.bytes;
        // The record-id attribute's data chunk: its content offset, then the data offset in it.
        const zk_uint32 chunks = zk_uint32(bytes[nodeAttributes + 8]) | zk_uint32(bytes[nodeAttributes + 9]) << 8;
        // Follows the chain one step further: attribute to chunk array, chunk to content, with the
        // same two-byte reading as above.
        const zk_uint32 content = zk_uint32(bytes[chunks + 4]) | zk_uint32(bytes[chunks + 5]) << 8;
        // The loop value only selects the patch. 4 moves the chunk's content to size - 4, where it
        // runs over the end; 8 sets the data offset inside the content to size + 1, already past
        // the end.
        PatchU32(bytes, word == 4 ? chunks + 4 : content + 4, word == 4 ? size - 4 : size + 1);
        PrefabBinaryData data(ZKKR::GetDefaultHeap());
        EXPECT_FALSE(Load(data, bytes)) << word;
    }
    // Truncations: short of a header, and short of the last items.
    for (zk_uint32 cut : {0u, 0x2Fu, size / 2, size - 1}) {
        const Bytes bytes(file.bytes.begin(), file.bytes.begin() + cut);
        PrefabBinaryData data(ZKKR::GetDefaultHeap());
        // An empty vector's data() may or may not be null, so the zero-length case passes nullptr
        // explicitly.
        EXPECT_FALSE(data.SetData(bytes.empty() ? nullptr : bytes.data(), cut)) << cut;
    }
}

TEST_F(PfbbTest, AttributeChecksCountTheChunkBlocksAndNeedAnArrayForThem) {
    struct Case {
        const char* name;
        PfbbAttribute attribute;
        bool valid;
        std::u16string message;
    };
    // 1023 and 1024 sit on either side of the limit, so moving it by one in either direction fails
    // a case.
    PfbbAttribute most{7, std::vector<PfbbChunk>(1023, PfbbDataChunk({1}))};
    PfbbAttribute tooMany{7, std::vector<PfbbChunk>(1024, PfbbDataChunk({1}))};
    PfbbAttribute none{7, {}};
    PfbbAttribute noArray = PfbbDataAttribute(7, {1});
    // Keeps the block count but writes no array for it. The case without blocks differs in that it
    // has nothing to point at, and it is valid.
    noArray.nullChunkArray = true;
    const Case cases[] = {
        {"1023 blocks", most, true, u""},
        {"1024 blocks", tooMany, false, u"チャンクブロックの数が多すぎます"},
        {"no blocks", none, true, u""},
        {"blocks without an array", noArray, false, u"pChunkBlockがNULLです"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_messages.clear();
        PfbbPrefab pfbb;
        // A sound attribute with id 1 follows the one under test. If lookup skipped an invalid
        // match, GetRecordIdData would find this one and the null check below would fail.
        pfbb.nodes = {{0, {c.attribute, PfbbDataAttribute(1, PfbbWords({5}))}}};
        pfbb.nodes[0].attributes[0].id = 1;  // the node's attribute 1 is the one under test
        PrefabBinaryData data(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(Load(data, WritePfbb(pfbb).bytes)) << "the file loads; the attribute is judged on use";
        const PfPrefabAttribute attribute = data.GetProject().GetNode(0).GetAttribute(0);
        // Comes before the message check, because using the attribute is what reports the problem.
        EXPECT_EQ(attribute.IsValid(), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(HasMessage(c.message));
            EXPECT_TRUE(attribute.GetChunkBlock(0).IsNull());
            EXPECT_TRUE(data.GetProject().GetNode(0).GetRecordIdData().IsNull()) << "invalid: no data, no fallback";
        } else {
            EXPECT_TRUE(g_messages.empty());
        }
        // Being valid is not enough: the attribute without blocks is valid and still has no data
        // chunk.
        EXPECT_EQ(attribute.HasChunk(PfPrefabChunk::kData), c.valid && !c.attribute.chunks.empty());
    }
}

TEST_F(PfbbTest, NullHandlesReportAndAnswerNothing) {
    const PfPrefabProject project;
    EXPECT_FALSE(project.IsValid());
    EXPECT_FALSE(PfPrefabAttribute().IsValid());
    // ASSERT rather than EXPECT, since the next lines index both entries.
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0], (std::pair<zk_int32, std::u16string>{2, u"PfPrefabProject は初期化されていません"}));
    EXPECT_EQ(g_messages[1], (std::pair<zk_int32, std::u16string>{2, u"PfPrefabAttribute は初期化されていません"}));
    EXPECT_EQ(project.GetNodeCount(), 0u);
    EXPECT_TRUE(project.GetNode(0).IsNull());
    EXPECT_TRUE(project.FindRecord(0).IsNull());
    EXPECT_EQ(PfPrefabNode().GetAttributeCount(), 0u);
    EXPECT_TRUE(PfPrefabRecord().FindAttribute(102).IsNull());
    EXPECT_TRUE(PfPrefabChunk().GetData().IsNull());
    // Without a callback messages are dropped.
    SetMessageCallback(nullptr);
    EXPECT_FALSE(project.IsValid());
    // Still two: the getters called above while the callback was set reported nothing either. Of
    // the calls here, only IsValid speaks up on a null handle.
    EXPECT_EQ(g_messages.size(), 2u);
}

TEST_F(PfbbTest, TheViewsReadNodesRecordsAttributesAndChunksOfTheFile) {
    PfbbPrefab pfbb = Prefab();
    pfbb.records[1].attributes.push_back(PfbbDataAttribute(102, {9}));  // a second 102: the first wins
    pfbb.records.push_back(PfbbStateRecord(10, u"again", 5));           // a second record 10
    PrefabBinaryData data(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(Load(data, WritePfbb(pfbb).bytes));
    const PfPrefabProject& project = data.GetProject();

    ASSERT_EQ(project.GetNodeCount(), 2u);
    EXPECT_TRUE(project.GetNode(2).IsNull());
    const PfPrefabNode part = project.GetNode(0);
    EXPECT_EQ(part.GetKind(), 1u);
    EXPECT_EQ(part.GetAttributeCount(), 2u);
    EXPECT_TRUE(part.GetAttribute(2).IsNull());
    EXPECT_EQ(part.GetRecordIdData().ReadU32(0), 10u);
    // Read offsets are in bytes: 4 is the second translation float, and 24 lies behind six floats,
    // the three of the translation and the three of the rotation.
    EXPECT_EQ(part.GetPlacementData().ReadF32(4), 2.0f);
    EXPECT_EQ(part.GetPlacementData().ReadF32(24), 1.5f);
    EXPECT_TRUE(project.GetNode(1).GetRecordIdData().IsNull());

    ASSERT_EQ(project.GetRecordCount(), 3u);
    EXPECT_TRUE(project.GetRecord(3).IsNull());
    const PfPrefabRecord idle = project.FindRecord(10);
    // Two records carry id 10; the search answers the one stored first.
    EXPECT_TRUE(idle == project.GetRecord(0));
    char16_t name[8];
    EXPECT_EQ(idle.GetName(name, 8), 4u);
    EXPECT_EQ(std::u16string(name), u"idle");
    // The result is the full length whatever the capacity, so a value not below the capacity means
    // the name was cut. Capacity 3 leaves two characters and the terminator, which must really be
    // written because the buffer still holds "idle".
    EXPECT_EQ(idle.GetName(name, 3), 4u);
    EXPECT_EQ(std::u16string(name), u"id");
    EXPECT_EQ(idle.FindAttributeIndex(101), 1);
    EXPECT_EQ(idle.FindAttributeIndex(103), -1);
    // State 2 comes from the first attribute 102; the one appended above would give 9.
    EXPECT_EQ(project.GetRecord(1).FindAttribute(102).GetData().ReadU8(0), 2);

    const PfPrefabAttribute state = idle.FindAttribute(102);
    EXPECT_TRUE(state.HasChunk(PfPrefabChunk::kData));
    EXPECT_TRUE(state.HasChunk(PfPrefabChunk::kProgram));
    EXPECT_FALSE(state.HasChunk(2));
    EXPECT_EQ(state.GetData().ReadU8(0), 1);
    const PfPrefabChunk program = state.GetProgramChunk();
    EXPECT_EQ(program.GetKind(), PfPrefabChunk::kProgram);
    EXPECT_EQ(program.GetEventCount(), 2u);
    EXPECT_NE(program.GetEventArrayOffset(), 0u);
    // A program chunk answers no plain data, and a record written without a program answers a null
    // program chunk.
    EXPECT_TRUE(program.GetData().IsNull());
    EXPECT_TRUE(project.GetRecord(1).FindAttribute(102).GetProgramChunk().IsNull());
    // Data reads past the file's end answer 0.
    const PrefabLib::PfPrefabData bytes = state.GetData();
    // Two of the four bytes are still inside, yet the whole read answers 0 instead of a partial
    // value.
    EXPECT_EQ(bytes.ReadU32(bytes.size - 2), 0u);
    EXPECT_EQ(bytes.ReadU8(bytes.size), 0);
}

TEST_F(PfbbTest, TheLastReleaseFreesTheDataToItsHeap) {
    auto* data = new (ZKKR::GetDefaultHeap()) PrefabBinaryData(ZKKR::GetDefaultHeap());
    // A new object holds no references: this one AddRef and the one Unref below bring it to 0,
    // after which the pointer must not be used.
    data->AddRef();
    ASSERT_TRUE(Load(*data, WritePfbb(Prefab()).bytes));
    EXPECT_EQ(data->Unref(), 0);  // no leak: the sanitizer build checks the copy went too
}

}  // namespace PfPrefabProjectTest
