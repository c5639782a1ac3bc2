// Loading compiled scripts: byte order, the header's refusals, the layout registration, the one
// byte-order pass over the byte code, the load-time validation and releasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Serialize/Light/ZKSerializeLightArchiver.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"
#include "Orvane/Interface/OrvaneTestSupport.h"

namespace OrvaneLoadTest {

using Orvane::OrvaneScriptHandle;
using OrvaneTestSupport::CountingAllocator;
using OrvaneTestSupport::Load;
using ZKTest::Bytes;
using ZKTest::OrvaneByteCode;
using ZKTest::OrvaneScriptCondition;
using ZKTest::OrvaneScriptEvent;
using ZKTest::OrvaneScriptWriter;

// Every kind of operand, so a wrong swap of any of them shows.
OrvaneByteCode Operands() {
    // The value stack grows to three with the text, the float and the double, 140 folds two into
    // one, the integer makes three again, and 164 has to leave a single value before the end,
    // because the load refuses code that ends with more. The code must stay loadable: SampleScript
    // uses it both as a condition's test and as the value of a register event.
    return OrvaneByteCode().Text(u"Ab\u3042").Float(1.5f).Double(-2.25).Op(140).Int(0x01020304).Op(164).End();
}

// Map 100 of three states; states 0 and 1 share condition 0 (to state 2), whose sub-condition is 1;
// the one state of map 200 refers to condition 0 as well.
OrvaneScriptWriter SampleScript() {
    OrvaneScriptWriter script;
    script.name = u"sample";
    // Sixteen different bytes, 1 to 16, so a byte that is moved or swapped shows in the dump.
    for (int i = 0; i < 16; ++i) script.projectId[i] = static_cast<zk_uint8>(i + 1);
    // AddMap returns the place of the map's first state in script.states, which holds the states
    // of both maps in one row. With three states here, the single state of map 200 sits at first +
    // 3.
    const zk_int32 first = script.AddMap(100, 3);
    script.AddMap(200, 1);
    OrvaneScriptCondition shared;
    // References are written as indices: a target counts through script.states, while the
    // condition lists of states and conditions count through script.conditions.
    shared.target = first + 2;
    shared.test = Operands();
    shared.subConditions = {1};
    shared.passEvents.push_back({1, 7, {OrvaneByteCode().Int(-5).End()}});
    OrvaneScriptCondition sub;
    sub.test = OrvaneByteCode().Small(1).End();
    script.conditions = {shared, sub};
    // Three states name the same condition, so its byte code can be reached by several paths. A
    // pass that swapped code once per reference would undo its own work at the second visit.
    script.states[first].conditions = {0};
    script.states[first + 1].conditions = {0};
    script.states[first + 3].conditions = {0};
    // A register event (kind 4) takes two arguments, the register index and the value. A constant
    // index has to lie in 0 to 7 to load, so 3 passes, and the value brings the full operand mix
    // into an event as well.
    script.states[first].entryEvents.push_back({4, 0, {OrvaneByteCode().Small(3).End(), Operands()}});
    script.states[first + 1].whileEvents.push_back({1, 9, {OrvaneByteCode().Float(0.5f).End()}});
    script.states[first + 2].exitEvents.push_back({2, 200, {}});
    return script;
}

// Copies the bytes out, so the result outlives the release of the script. An evaluator without
// code gives an empty vector, which a dump can't tell from code of length 0.
std::vector<zk_uint8> CodeOf(const void* block, const Orvane::OrvaneEvaluatorRecord& evaluator) {
    const zk_uint8* code = evaluator.GetCode(block);
    return code == nullptr ? std::vector<zk_uint8>() : std::vector<zk_uint8>(code, code + evaluator.codeLength);
}

// The loaded records in one comparable form: every number, reference (as an index) and byte code.
std::vector<std::vector<zk_uint8>> Dump(const OrvaneScriptHandle& handle) {
    const Orvane::OrvaneProjectRecord& project = *handle.project;
    const void* block = project.Block();
    std::vector<std::vector<zk_uint8>> out;
    // Keeps only the low 16 bits, low byte first: map id 200 becomes {200, 0} and an index of -1
    // becomes {255, 255}. Values that differ by a multiple of 65536 look equal, so a sample with
    // larger numbers would need more bytes here.
    auto number = [&](zk_int64 value) { out.push_back({static_cast<zk_uint8>(value), static_cast<zk_uint8>(value >> 8)}); };
    auto events = [&](const Orvane::OrvaneEventRecord* list, zk_uint32 count) {
        // The count goes in ahead of the entries, so a list that lost or gained an event can't
        // match by running into the list after it.
        number(count);
        for (zk_uint32 e = 0; e < count; ++e) {
            number(list[e].kind);
            number(list[e].idOrOperand);
            number(list[e].argumentCount);
            for (zk_uint32 a = 0; a < list[e].argumentCount; ++a) out.push_back(CodeOf(block, list[e].GetArguments(block)[a]));
        }
    };
    std::vector<zk_uint8> id(project.projectId, project.projectId + 16);
    out.push_back(id);
    number(project.nameLength);
    for (zk_uint32 i = 0; i < project.nameLength; ++i) number(project.name.Get(block)[i]);
    number(project.mapCount);
    for (zk_uint32 m = 0; m < project.mapCount; ++m) {
        const Orvane::OrvaneMapRecord& map = project.GetMaps()[m];
        number(map.mapId);
        number(map.stateCount);
        // States are compared by position, since the address of the block differs from load to
        // load.
        number(Orvane::IndexOfState(block, map, map.GetInitialState(block)));
        for (zk_uint32 s = 0; s < map.stateCount; ++s) {
            const Orvane::OrvaneStateRecord& state = map.GetStates(block)[s];
            number(state.stateId);
            number(state.conditionCount);
            for (zk_uint32 c = 0; c < state.conditionCount; ++c) {
                const Orvane::OrvaneConditionRecord* condition = state.GetCondition(block, c);
                // The position is taken within the map being dumped. The shared condition leads to
                // a state of map 100, so when it is reached from map 200 it can't come out as the
                // index 2 it has there.
                number(Orvane::IndexOfState(block, map, condition->GetTarget(block)));
                out.push_back(CodeOf(block, condition->test));
                events(condition->GetPassEvents(block), condition->passEventCount);
                number(condition->subConditionCount);
                // Goes one level down and takes only the test of a sub-condition. Its target, pass
                // events and own sub-conditions are not compared; the sample's sub-condition has
                // none of them.
                for (zk_uint32 k = 0; k < condition->subConditionCount; ++k) {
                    out.push_back(CodeOf(block, condition->GetSubCondition(block, k)->test));
                }
            }
            events(state.GetEntryEvents(block), state.entryEventCount);
            events(state.GetExitEvents(block), state.exitEventCount);
            events(state.GetWhileEvents(block), state.whileEventCount);
        }
    }
    return out;
}

TEST(OrvaneLoad, EveryByteOrderOfFileAndCodeLoadsTheSameRecords) {
    CountingAllocator allocator;
    OrvaneScriptWriter reference = SampleScript();
    OrvaneScriptHandle* expected = Load(&allocator, reference.Build());
    ASSERT_NE(expected, nullptr);
    const auto want = Dump(*expected);
    // The operands as this machine reads them: the shared condition's code was swapped once.
    const auto& map = expected->project->GetMaps()[0];
    const auto* condition = map.GetStates(expected->project)[1].GetCondition(expected->project, 0);
    // Encode(false) is the little-endian form, so this expectation ties the test to a
    // little-endian machine, as do the byteCodeOrder values below.
    EXPECT_EQ(CodeOf(expected->project, condition->test), Operands().Encode(false));
    EXPECT_EQ(expected->project->ownerAllocatorWord, 0u);
    EXPECT_EQ(expected->project->runtimeWord, 0u);
    EXPECT_EQ(expected->allocator, &allocator);
    EXPECT_EQ(expected->projectAllocator, &allocator);
    EXPECT_EQ(expected->projectDebugger, nullptr);

    const struct {
        // The order of the file and the order of the code are independent: the first governs the
        // header and the records, the second the operands inside the byte code. The cases cover
        // the four pairs.
        bool fileBig;
        bool codeBig;
        char magic;
        zk_uint32 writerVersion;  // 3: a later writer that version-2 readers convert
        zk_uint32 grow;           // bytes the later writer added to states and conditions
    } cases[] = {{true, true, 'K', 2, 0},  {false, true, 'k', 2, 0}, {true, false, 'K', 2, 0},
                 {false, false, 'k', 3, 0}, {true, true, 'K', 3, 0}, {false, false, 'k', 3, 8},
                 {true, false, 'K', 3, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file big " << c.fileBig << ", code big " << c.codeBig << ", version "
                                        << c.writerVersion << ", grown by " << c.grow);
        OrvaneScriptWriter script = SampleScript();
        script.fileVersion = c.writerVersion;
        // Types 2 and 3 are the state and condition records, 36 and 28 bytes in the registered
        // layout. Grown by 8, the file holds them at 44 and 36 bytes, and the dump must still come
        // out the same.
        script.recordSizes[2] += c.grow;
        script.recordSizes[3] += c.grow;
        script.bigEndian = c.fileBig;
        script.byteCodeBigEndian = c.codeBig;
        const Bytes bytes = script.Build();
        ASSERT_EQ(bytes[0], c.magic);
        OrvaneScriptHandle* handle = Load(&allocator, bytes);
        ASSERT_NE(handle, nullptr);
        // The project keeps the mark of the order its code was written in, even though the code
        // itself is in machine order by now. A big-endian 1 read by a little-endian machine is
        // 0x01000000. The order of the file has no say in it: a big-endian file with little-endian
        // code still gives 1.
        EXPECT_EQ(handle->project->byteCodeOrder, c.codeBig ? 0x01000000u : 1u);
        EXPECT_EQ(Dump(*handle), want);
        Orvane::ReleaseScript(handle);
    }
    Orvane::ReleaseScript(expected);
    EXPECT_EQ(allocator.live, 0);
}

// The project record's run-time words are the loader's to fill: whatever the file left there, the
// script loads with both words 0.
TEST(OrvaneLoad, RunTimeWordsLoadAsZeroWhateverTheFileHeld) {
    CountingAllocator allocator;
    const struct {
        bool big;
        zk_uint32 writerVersion;
        zk_uint32 allocatorWord, runtimeWord;
    } cases[] = {{false, 2, 0x12345678u, 0xDEADBEEFu}, {true, 2, 0xDEADBEEFu, 0x80000000u},
                 {false, 3, 0xFFFFFFF0u, 0x00000004u}, {true, 3, 0x00010000u, 0xFFFFFFFEu}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "big " << c.big << ", version " << c.writerVersion);
        OrvaneScriptWriter script = SampleScript();
        script.bigEndian = c.big;
        script.fileVersion = c.writerVersion;
        // Describe breaks the script into types, instances and fields, so single fields can be
        // changed before the bytes are built.
        ZKTest::SerializeLightWriter light = script.Describe();
        for (auto& field : light.types[0].instances[0]) {
            // Offsets 36 and 40 are the two words that LayoutsRegisterInOrderWithTheirMemberFlags
            // lists with flags 2. The values range from 4, which could pass for an offset into the
            // block, to ones far beyond its end, so neither sort may be taken for a reference.
            if (field.offset == 36) field.value = c.allocatorWord;
            if (field.offset == 40) field.value = c.runtimeWord;
        }
        OrvaneScriptHandle* handle = Load(&allocator, light.Build());
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->project->ownerAllocatorWord, 0u);
        EXPECT_EQ(handle->project->runtimeWord, 0u);
        EXPECT_EQ(handle->project->GetMaps()[0].mapId, 100);
        Orvane::ReleaseScript(handle);
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneLoad, HeaderRefusalsLeaveNothingLoaded) {
    CountingAllocator allocator;
    const Bytes good = SampleScript().Build();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Works on a fresh copy of the good file, so a case carries one change only and the changes
    // don't pile up.
    auto patched = [&](zk_uint32 offset, zk_uint32 value) {
        Bytes bytes = good;
        SampleScript().Describe().PatchWord(bytes, offset, value);
        return bytes;
    };
    Bytes lowerSecond = good;
    // The case of the first letter tells the byte order of the file, so both 'k' and 'K' load. The
    // second letter has no such freedom.
    lowerSecond[1] = 'w';
    cases.push_back({"kwSL", lowerSecond});
    Bytes foreign = good;
    foreign[0] = 'X';
    cases.push_back({"foreign magic", foreign});
    // The three header words have different limits. The container revision may be 0 or 1; a writer
    // layout version of 2 or 3 loads while 1 does not; and a file whose oldest readable version is
    // 3 shuts out this version-2 reader.
    cases.push_back({"container revision 2", patched(4, 2)});
    cases.push_back({"writer layout version 1", patched(8, 1)});
    cases.push_back({"oldest readable version 3", patched(12, 3)});
    // One file is cut inside the layout table, the next loses a single byte at its very end. The
    // bytes that remain are unchanged, so the refusal has to come from the length.
    cases.push_back({"short layout table", Bytes(good.begin(), good.begin() + 40)});
    cases.push_back({"short data block", Bytes(good.begin(), good.end() - 1)});
    cases.push_back({"empty", Bytes()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(&allocator, c.bytes), nullptr);
        // A refused load hands back no handle, so nobody else could release what it allocated on
        // the way. The count has to be 0 right here.
        EXPECT_EQ(allocator.live, 0);
    }
    for (zk_uint32 revision : {0u, 1u}) {
        OrvaneScriptHandle* handle = Load(&allocator, patched(4, revision));
        ASSERT_NE(handle, nullptr) << "container revision " << revision;
        Orvane::ReleaseScript(handle);
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneLoad, LayoutsRegisterInOrderWithTheirMemberFlags) {
    ZKSL::ZKSerializeLightArchiver archiver(GetSystemHeapAllocator(), 2, 2, 0);
    // No script is needed: the layouts go into an empty archiver and are read back. Their order
    // matters, since the type numbers used below are places in the registration.
    Orvane::detail::OrvaneManagerImpl::RegisterScriptLayouts(archiver);
    ASSERT_EQ(archiver.GetTypeCount(), 6u);
    // By place: project, map, state, condition, event and evaluator. The loaded block is read
    // directly through these records, so the sizes must agree with the structs; the project's last
    // word at offset 40, for instance, ends at 44.
    const zk_uint32 sizes[6] = {44, 16, 36, 28, 16, 8};
    for (zk_uint32 k = 0; k < 6; ++k) {
        EXPECT_EQ(archiver.GetType(k)->size, sizes[k]);
        EXPECT_EQ(archiver.GetType(k)->alignment, 4u);
    }
    // Pointer members: type, offset, element size, fixed count, count member, target type, flags.
    const struct {
        // A count of -1 means that the number of elements stands in the member at countOffset, a
        // count of 1 means a single element, and a target of -1 means no type key. So {1, 4, 36,
        // -1, 8, 2, 1} is the state array of a map: the reference at offset 4, elements of 36
        // bytes, their number at offset 8.
        zk_uint32 type;
        zk_int32 offset, size, count, countOffset, target;
        zk_uint32 flags;
    } pointers[] = {
        {0, 20, 16, -1, 24, 1, 1}, {0, 28, 2, -1, 32, -1, 0}, {0, 36, 1, 1, -1, -1, 2}, {0, 40, 1, 1, -1, -1, 2},
        {1, 4, 36, -1, 8, 2, 1},   {1, 12, 36, 1, -1, 2, 3},
        {2, 4, 28, -1, 8, 3, 3},   {2, 12, 16, -1, 16, 4, 1}, {2, 20, 16, -1, 24, 4, 1}, {2, 28, 16, -1, 32, 4, 1},
        {3, 0, 36, 1, -1, 2, 3},   {3, 4, 16, -1, 8, 4, 1},   {3, 12, 28, -1, 16, 3, 3},
        {4, 8, 8, -1, 12, 5, 1},
        {5, 0, 1, -1, 4, -1, 0},
    };
    zk_uint32 seen[6] = {};
    for (const auto& p : pointers) {
        SCOPED_TRACE(testing::Message() << "type " << p.type << " offset " << p.offset);
        // GetPointer goes by registration order, so the rows of one type must stand in that order
        // in the table. The position moves on separately for each type.
        const auto& field = archiver.GetType(p.type)->GetPointer(seen[p.type]++);
        EXPECT_EQ(field.offset, p.offset);
        EXPECT_EQ(field.size, p.size);
        EXPECT_EQ(field.count, p.count);
        EXPECT_EQ(field.countOffset, p.countOffset);
        EXPECT_EQ(field.typeKey, p.target < 0 ? nullptr : archiver.GetType(static_cast<zk_uint32>(p.target))->typeKey);
        EXPECT_EQ(field.flags, p.flags);
    }
    const zk_uint32 values[6] = {2, 1, 1, 0, 2, 0};
    for (zk_uint32 k = 0; k < 6; ++k) {
        // By now seen holds the number of rows per type, so a pointer member registered without a
        // row in the table fails here.
        EXPECT_EQ(archiver.GetType(k)->GetPointerCount(), seen[k]);
        EXPECT_EQ(archiver.GetType(k)->GetPrimitiveCount(), values[k]);
        for (zk_uint32 v = 0; v < values[k]; ++v) EXPECT_EQ(archiver.GetType(k)->GetPrimitive(v).flags, 0u);
    }
    // The condition holds its test evaluator in place instead of by reference: 8 bytes from offset
    // 20 fill the record up to its 28.
    ASSERT_EQ(archiver.GetType(3)->GetNestedCount(), 1u);
    EXPECT_EQ(archiver.GetType(3)->GetNested(0).offset, 20);
    EXPECT_EQ(archiver.GetType(3)->GetNested(0).typeKey, archiver.GetType(5)->typeKey);
}

// A valid sample changed in one way that the runtime could not run safely.
TEST(OrvaneLoad, ValidationRefusesScriptsTheMachinesCouldNotRunSafely) {
    using Orvane::detail::OrvaneScriptCheck;
    CountingAllocator allocator;
    // The event joins a sample that loads by itself, so the event alone decides the outcome.
    auto withEvent = [](OrvaneScriptEvent event) {
        OrvaneScriptWriter script = SampleScript();
        script.states[0].whileEvents.push_back(event);
        return script;
    };
    // Condition 1 is reached only as a sub-condition of condition 0, so a refusal has to look past
    // the conditions that states name directly.
    auto withTest = [](OrvaneByteCode code) {
        OrvaneScriptWriter script = SampleScript();
        script.conditions[1].test = code;
        return script;
    };
    // Builds arguments that are valid one by one, so only their number is tested. An external
    // event takes up to 30, a conditional one up to 31, because its first argument is the
    // condition and is not passed on.
    auto arguments = [](size_t count) { return std::vector<OrvaneByteCode>(count, OrvaneByteCode().Small(1).End()); };
    OrvaneByteCode deep;
    // Pushing n values and folding them with n - 1 operations leaves one, so both codes are
    // balanced and differ only in height: 65 at the peak here, 64 in deepest, which is the highest
    // that loads.
    for (int i = 0; i < 65; ++i) deep.Small(1);
    for (int i = 0; i < 64; ++i) deep.Op(140);
    OrvaneByteCode deepest;
    for (int i = 0; i < 64; ++i) deepest.Small(1);
    for (int i = 0; i < 63; ++i) deepest.Op(140);
    deepest.End();
    deep.End();

    struct Case {
        const char* what;
        OrvaneScriptWriter script;
        bool loads;
    };
    // In the raw codes a byte near 64 pushes its distance from 64: 63 is -1, 65 is 1 and 72 is 8.
    // 161 ends the code, 131 reads an own register and 184 an argument register. A query takes its
    // id from the stack too, hence seven values before the six-argument 138. A register index is
    // checked here only when it is a constant; 72, 72, 140 computes one, which loads and is left
    // to the machine.
    std::vector<Case> cases = {
        {"event kind 0", withEvent({0, 1, {}}), false},
        {"event kind 8", withEvent({8, 1, {}}), false},
        {"event kind 7", withEvent({7, 1, arguments(1)}), true},
        {"register event with one argument", withEvent({4, 0, arguments(1)}), false},
        {"register event with constant index 8", withEvent({4, 0, {OrvaneByteCode().Small(8).End(), OrvaneByteCode().Small(1).End()}}), false},
        {"register event with constant index 7", withEvent({4, 0, {OrvaneByteCode().Small(7).End(), OrvaneByteCode().Small(1).End()}}), true},
        {"external event with 30 arguments", withEvent({1, 1, arguments(30)}), true},
        {"external event with 31 arguments", withEvent({1, 1, arguments(31)}), false},
        {"conditional event with 31 arguments", withEvent({5, 1, arguments(31)}), true},
        {"conditional event with 32 arguments", withEvent({5, 1, arguments(32)}), false},
        {"called child with 9 arguments", withEvent({6, 200, arguments(9)}), false},
        {"opcode 187", withTest(OrvaneByteCode({65, 187, 161})), false},
        {"query of seven arguments", withTest(OrvaneByteCode({65, 65, 65, 65, 65, 65, 65, 65, 139, 161})), false},
        {"query of six arguments", withTest(OrvaneByteCode({65, 65, 65, 65, 65, 65, 65, 138, 161})), true},
        {"no end opcode", withTest(OrvaneByteCode({65, 65, 140})), false},
        {"operand past the end", withTest(OrvaneByteCode({130, 1, 161})), false},
        {"unterminated string", withTest(OrvaneByteCode({165, 65, 0, 161})), false},
        {"pop of an empty stack", withTest(OrvaneByteCode({65, 140, 161})), false},
        {"two values left", withTest(OrvaneByteCode({65, 66, 161})), false},
        {"65 values on the stack", withTest(deep), false},
        {"64 values on the stack", withTest(deepest), true},
        {"register read of constant 8", withTest(OrvaneByteCode({72, 131, 161})), false},
        {"argument register read of constant -1", withTest(OrvaneByteCode({63, 184, 161})), false},
        {"register read of constant 7", withTest(OrvaneByteCode({71, 131, 161})), true},
        {"register read of a computed index", withTest(OrvaneByteCode({72, 72, 140, 131, 161})), true},
        {"no byte code", withTest(OrvaneByteCode()), true},
    };
    {
        OrvaneScriptWriter cycle = SampleScript();
        // Condition 0 already leads to 1 in the sample, so this closes the ring 0, 1, 0.
        cycle.conditions[1].subConditions = {0};
        cases.push_back({"sub-condition cycle", cycle, false});
        OrvaneScriptWriter self = SampleScript();
        self.conditions[1].subConditions = {1};
        cases.push_back({"sub-condition of itself", self, false});
        OrvaneScriptWriter chain = SampleScript();
        for (int i = 0; i < 70; ++i) {
            OrvaneScriptCondition link;
            // The sample has conditions 0 and 1, so the links become 2 to 71 and name the one
            // after them: the first is added at size 2 and refers to 3. The last would name 72,
            // which doesn't exist, so its list is cleared and depth is the only reason left for a
            // refusal.
            link.subConditions = {static_cast<zk_int32>(chain.conditions.size()) + 1};
            if (i == 69) link.subConditions.clear();
            chain.conditions.push_back(link);
        }
        chain.states[2].conditions = {2};
        cases.push_back({"sub-conditions 70 deep", chain, false});
        OrvaneScriptWriter stray = SampleScript();
        stray.states.push_back({});  // held by no map
        // The sample's four states take 0 to 3, so the stray one is 4: a proper state record, but
        // outside the state arrays of both maps.
        stray.conditions[1].target = static_cast<zk_int32>(stray.states.size()) - 1;
        cases.push_back({"target on a state of no map", stray, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrvaneScriptHandle* handle = Load(&allocator, c.script.Build());
        EXPECT_EQ(handle != nullptr, c.loads);
        // The handle is null for refused scripts, and releasing null does nothing, so both
        // outcomes share this line and the count after it.
        Orvane::ReleaseScript(handle);
        EXPECT_EQ(allocator.live, 0);
    }
}

// References the loader lets through because they lie inside the block, on the wrong records.
TEST(OrvaneLoad, ReferencesMustNameRecordsOfTheirType) {
    CountingAllocator allocator;
    const OrvaneScriptWriter script = SampleScript();
    ZKTest::SerializeLightWriter light = script.Describe();
    const ZKTest::LightLayout layout = light.Layout();
    struct Case {
        const char* what;
        // Type 0 stands for a slot of the pointer region, with offset as its index; otherwise
        // type, instance and offset pick one field of one record. So {1, 1, 8, 4} raises the state
        // count of the second map from 1 to 4, and {5, 0, 4, 0x10000} gives the first evaluator a
        // code length of 65536.
        size_t type, instance;
        zk_uint32 offset, value;
    };
    const Case cases[] = {
        {"condition slot on a state", 0, 0, 0, layout.runs[2]},
        {"initial state inside a state", 1, 0, 12, layout.runs[2] + 4},
        {"initial state on a condition", 1, 0, 12, layout.runs[3]},
        {"state array past its run", 1, 1, 8, 4},
        {"argument array on a condition", 4, 0, 8, layout.runs[3]},
        {"byte code past the block", 5, 0, 4, 0x10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZKTest::SerializeLightWriter changed = light;
        if (c.type == 0) {
            changed.pointerRegion[c.offset] = c.value;
        } else {
            auto& fields = changed.types[c.type].instances[c.instance];
            for (auto& field : fields) {
                if (field.offset == c.offset) field.value = c.value;
            }
        }
        EXPECT_EQ(Load(&allocator, changed.Build()), nullptr);
        EXPECT_EQ(allocator.live, 0);
    }
    // The project name one byte off its UTF-16 units, still inside the block.
    ASSERT_FALSE(script.name.empty());
    ZKTest::SerializeLightWriter oddName = light;
    for (auto& field : oddName.types[0].instances[0]) {
        if (field.offset == 28) field.value = layout.region2 + 1;
    }
    // The moved name, at two bytes a unit, still ends inside the block, so the refusal below comes
    // from the odd offset and not from the range.
    ASSERT_LT(layout.region2 + 1 + 2 * script.name.size(), layout.dataSize);
    EXPECT_EQ(Load(&allocator, oddName.Build()), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

// Byte code laid over the project record: 129 is the identifier's last byte, its eight operand bytes
// are the map array and the map count, and 161 is the low byte of an (empty) name's offset. Putting
// the code into this machine's order would turn the checked map array into one far outside the block.
TEST(OrvaneLoad, ByteCodeOverRecordsCannotChangeThemWhenSwapped) {
    CountingAllocator allocator;
    OrvaneScriptWriter script = SampleScript();
    // An empty name has no units to read, which leaves its offset free to carry the byte 161.
    script.name.clear();
    script.byteCodeBigEndian = true;
    script.projectId[15] = 129;
    ZKTest::SerializeLightWriter light = script.Describe();
    ASSERT_GT(light.Layout().dataSize, 161u);
    for (auto& field : light.types[0].instances[0]) {
        if (field.offset == 28) field.value = 161;
    }
    // The code starts at 19 and its 10 bytes end with offset 28: 129 at 19, the operand at 20 to
    // 27, 161 at 28. Reversing the operand would bring the map count 2 from bytes 24 to 27 into
    // the map array as 0x02000000.
    for (auto& field : light.types[5].instances[2]) field.value = field.offset == 0 ? 19 : 10;
    EXPECT_EQ(Load(&allocator, light.Build()), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneLoad, ReleasingAnUnknownOrEmptyHandleChangesNothing) {
    CountingAllocator allocator;
    OrvaneScriptHandle* handle = Load(&allocator, SampleScript().Build());
    ASSERT_NE(handle, nullptr);
    const int live = allocator.live;
    const zk_uint32 loaded = Orvane::GetManager()->GetLoadedCount();
    // The copy has the same contents and the same block pointer but another address. A release
    // that went by contents would free the block under the real handle.
    OrvaneScriptHandle stranger = *handle;
    Orvane::ReleaseScript(&stranger);
    Orvane::ReleaseScript(nullptr);
    OrvaneScriptHandle empty;
    Orvane::ReleaseScript(&empty);
    EXPECT_EQ(allocator.live, live);
    EXPECT_EQ(Orvane::GetManager()->GetLoadedCount(), loaded);
    Orvane::ReleaseScript(handle);
    EXPECT_EQ(allocator.live, 0);
    EXPECT_EQ(Orvane::GetManager()->GetLoadedCount(), loaded - 1);
}

TEST(OrvaneMapRecords, IndexOfStateFindsOnlyRecordStarts) {
    CountingAllocator allocator;
    OrvaneScriptHandle* handle = Load(&allocator, SampleScript().Build());
    ASSERT_NE(handle, nullptr);
    const void* block = handle->project;
    const Orvane::OrvaneMapRecord& map = *handle->FindMap(100);
    const Orvane::OrvaneStateRecord* states = map.GetStates(block);
    EXPECT_EQ(Orvane::IndexOfState(block, map, &states[0]), 0);
    EXPECT_EQ(Orvane::IndexOfState(block, map, &states[1]), 1);
    // 18 is half of a 36-byte state, so a plain division would give index 0; only the remainder
    // tells that no record starts there.
    EXPECT_EQ(Orvane::IndexOfState(block, map, reinterpret_cast<const zk_uint8*>(&states[0]) + 18), -1);
    EXPECT_EQ(Orvane::IndexOfState(block, map, nullptr), -1);
    // A copy outside the block will do, because references are resolved against the block passed
    // in. Only its count differs: with no states, even the address of states[0], a true record
    // start, has no index.
    Orvane::OrvaneMapRecord empty = map;
    empty.stateCount = 0;
    EXPECT_EQ(Orvane::IndexOfState(block, empty, &states[0]), -1);
    EXPECT_TRUE(handle->HasMap(200));
    EXPECT_FALSE(handle->HasMap(300));
    Orvane::ReleaseScript(handle);
}

}  // namespace OrvaneLoadTest
