// Writes the seed corpus of the compiled-script fuzz target with the fixture's script writer. Run it
// when the writer or the script format handling changes, then check the files in.
//
// Usage: MakeOrvaneCorpus <corpus folder>/OrvaneScriptFuzz   (exit 0 when every file was written,
// 1 when one was not, 2 on a wrong command line)
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/OrvaneScriptWriter.h"

namespace MakeOrvaneCorpus {

using ZKTest::OrvaneByteCode;
using ZKTest::OrvaneScriptCondition;
using ZKTest::OrvaneScriptWriter;

// Two maps; a condition shared by two states with every kind of operand; events of several kinds.
OrvaneScriptWriter Sample() {
    OrvaneScriptWriter script;
    script.name = u"corpus";
    const zk_int32 first = script.AddMap(100, 3);
    script.AddMap(200, 1);
    OrvaneScriptCondition shared;
    shared.target = first + 2;
    shared.test = OrvaneByteCode().Text(u"%d/%s").Float(1.5f).Double(-2.25).Op(140).Text(u"x").Op(164).End();
    shared.subConditions = {1};
    shared.passEvents.push_back({1, 7, {OrvaneByteCode().Int(-5).End()}});
    OrvaneScriptCondition sub;
    sub.test = OrvaneByteCode().Small(5).Small(1).Small(2).Op(134).Op(183).Small(1).Op(131).Op(140).End();
    script.conditions = {shared, sub};
    script.states[first].conditions = {0};
    script.states[first + 1].conditions = {0};
    script.states[first].entryEvents.push_back({4, 0, {OrvaneByteCode().Small(3).End(), OrvaneByteCode().Op(185).End()}});
    script.states[first + 1].whileEvents.push_back({5, 9, {OrvaneByteCode().Float(0.5f).End(), OrvaneByteCode().Small(2).End()}});
    script.states[first + 2].exitEvents.push_back({2, 200, {}});
    script.states[first + 2].entryEvents.push_back({6, 200, {OrvaneByteCode().Small(1).End()}});
    return script;
}

}  // namespace MakeOrvaneCorpus

int main(int argc, char** argv) {
    using namespace MakeOrvaneCorpus;
    ZKTest::CorpusFileList files;
    files.push_back({"sample-le.ovd", Sample().Build()});
    OrvaneScriptWriter big = Sample();
    big.bigEndian = true;
    big.byteCodeBigEndian = true;
    files.push_back({"sample-be.ovd", big.Build()});
    OrvaneScriptWriter code = Sample();
    code.byteCodeBigEndian = true;
    files.push_back({"sample-code-other-order.ovd", code.Build()});
    OrvaneScriptWriter later = Sample();
    later.fileVersion = 3;
    files.push_back({"sample-later-writer.ovd", later.Build()});
    // Junk in the project record's run-time words, which the loader empties: big-endian and converted.
    OrvaneScriptWriter words = Sample();
    words.bigEndian = true;
    words.fileVersion = 3;
    ZKTest::SerializeLightWriter wordsLight = words.Describe();
    for (auto& field : wordsLight.types[0].instances[0]) {
        if (field.offset == 36 || field.offset == 40) field.value = 0xDEADBEEFu;
    }
    files.push_back({"sample-runtime-words-junk.ovd", wordsLight.Build()});
    OrvaneScriptWriter cycle = Sample();
    cycle.conditions[1].subConditions = {0};
    files.push_back({"refused-condition-cycle.ovd", cycle.Build()});
    OrvaneScriptWriter kind = Sample();
    kind.states[0].whileEvents.push_back({8, 0, {}});
    files.push_back({"refused-event-kind.ovd", kind.Build()});
    OrvaneScriptWriter stack = Sample();
    stack.conditions[1].test = OrvaneByteCode({65, 140, 161});
    files.push_back({"refused-stack-underflow.ovd", stack.Build()});
    // Byte code over the project record whose swap would move the map array out of the block.
    OrvaneScriptWriter over = Sample();
    over.name.clear();
    over.byteCodeBigEndian = true;
    over.projectId[15] = 129;
    ZKTest::SerializeLightWriter overLight = over.Describe();
    for (auto& field : overLight.types[0].instances[0]) {
        if (field.offset == 28) field.value = 161;
    }
    for (auto& field : overLight.types[5].instances[0]) field.value = field.offset == 0 ? 19 : 10;
    files.push_back({"refused-code-over-records.ovd", overLight.Build()});
    ZKTest::Bytes cut = Sample().Build();
    cut.resize(cut.size() - 3);
    files.push_back({"refused-data-cut.ovd", cut});
    // Regression cases: sizes the file does not hold, which the loader once allocated before
    // reading (4 GB for the extended header of a 27-byte file; 2.6 GB for the data block).
    const ZKTest::SerializeLightWriter sampleLight = Sample().Describe();
    ZKTest::Bytes extended = sampleLight.Build();
    sampleLight.PatchWord(extended, ZKTest::SerializeLightWriter::kExtendedSizeOffset, 0xF9000004u);
    extended.resize(27);
    files.push_back({"regression-extended-size-4gb.ovd", extended});
    ZKTest::Bytes data = sampleLight.Build();
    sampleLight.PatchWord(data, ZKTest::SerializeLightWriter::kDataSizeOffset, 0x9C000000u);
    files.push_back({"regression-data-size-2gb.ovd", data});
    files.push_back({"bytecode-expression.bin", OrvaneByteCode().Small(5).Small(1).Small(2).Op(134).End().Encode(false)});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeOrvaneCorpus", files);
}
