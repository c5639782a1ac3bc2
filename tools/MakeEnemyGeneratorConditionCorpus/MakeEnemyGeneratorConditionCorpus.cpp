// Writes the seed corpus of the generator conditions' fuzz target:
// "MakeEnemyGeneratorConditionCorpus <folder>". An input is a generator row, a character row and a
// placement row, then condition expressions of 16 bytes.
#include <initializer_list>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/CorpusFolder.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"

namespace MakeEnemyGeneratorConditionCorpusDetail {

// One condition in its 16-byte layout: the combinator at 0, the predicates at 1 to 3 and the
// arguments at 4, 8 and 12. Arguments pair with predicates by position.
struct Expression {
    zk_uint8 combinator;
    zk_uint8 predicates[3];
    zk_int32 arguments[3];
};

// Joins the three rows and then the expressions with no lengths or marks between them. A reader
// can only split them by the fixed row sizes, so the order and the sizes must hold.
ZKTest::Bytes Input(const ZKTest::ChrParamRow& param, const ZKTest::ChrParamRow& chr,
                    const ZKTest::ChrParamRow& placement, std::initializer_list<Expression> expressions) {
    ZKTest::Bytes out = param.data;
    out.insert(out.end(), chr.data.begin(), chr.data.end());
    out.insert(out.end(), placement.data.begin(), placement.data.end());
    for (const Expression& e : expressions) {
        // The row writer serves as a plain byte buffer here; only its data goes into the seed, not
        // the id 0.
        ZKTest::ChrParamRow bytes(0, EnemyGeneratorCondition::kSize);
        bytes.U8(0, e.combinator).U8(1, e.predicates[0]).U8(2, e.predicates[1]).U8(3, e.predicates[2]);
        bytes.I32(4, e.arguments[0]).I32(8, e.arguments[1]).I32(12, e.arguments[2]);
        out.insert(out.end(), bytes.data.begin(), bytes.data.end());
    }
    return out;
}

ZKTest::ChrParamRow Param() { return ZKTest::ChrParamRow(0, EnemyGeneratorParamRow::kRowSize); }
ZKTest::ChrParamRow Chr() {
    return ZKTest::ChrParamRow(0, EnemyGeneratorChrRow::kRowSize).I32(0, 1001).I32(4, 1).U8(12, 2).U8(14, 0x05);
}
// The bytes at 12 and 20 are not set here, so they keep what the row writer starts with.
ZKTest::ChrParamRow Placement(zk_uint8 mode, zk_int32 entity = 0) {
    return ZKTest::ChrParamRow(0, EnemyGeneratorPlacementRow::kRowSize)
        .F32(0, 3.0f)
        .F32(4, 1.0f)
        .F32(8, 4.0f)
        .F32(16, 90.0f)
        .U8(24, mode)
        .I32(28, entity);
}

ZKTest::CorpusFileList Seeds() {
    ZKTest::CorpusFileList files;
    files.push_back({"empty", {}});
    // Ten bytes end inside the generator row, which is written up to offset 147 by other seeds.
    files.push_back({"short", ZKTest::Bytes(10, 0x21)});
    files.push_back({"always-spawns", Input(Param().U8(13, 1), Chr(), Placement(0), {})});
    // Runs combinators 0 to 7 and then 255, the largest a byte holds, with only predicates 0 and 1
    // and zero arguments, so the expressions differ mainly in how results are combined.
    files.push_back({"every-combinator",
                     Input(Param().U8(12, 5).U8(13, 1).U8(14, 1).U8(15, 0), Chr(), Placement(2),
                           {{0, {1, 0, 0}, {0, 0, 0}}, {1, {1, 1, 0}, {0, 0, 0}}, {2, {0, 1, 0}, {0, 0, 0}},
                            {3, {1, 1, 1}, {0, 0, 0}}, {4, {0, 0, 1}, {0, 0, 0}}, {5, {1, 0, 1}, {0, 0, 0}},
                            {6, {0, 1, 1}, {0, 0, 0}}, {7, {1, 1, 1}, {0, 0, 0}}, {255, {1, 1, 1}, {0, 0, 0}}})});
    // Predicates 33, 64, 200 and 255 lie above the highest index the other seeds use, 32.
    // Placement mode 9 likewise lies above their 0 to 4.
    files.push_back({"past-the-tables", Input(Param().U8(13, 33).U8(29, 255).U8(132, 200), Chr(), Placement(9),
                                              {{4, {33, 64, 255}, {1, 2, 3}}, {0, {200, 0, 0}, {-1, 0, 0}}})});
    // This seed and the two after it together name every predicate from 0 to 32, so a predicate
    // added to the range needs a place in one of them.
    files.push_back({"placed-on-an-entity", Input(Param().U8(72, 0x22).U8(132, 1).I32(144, 1), Chr(), Placement(3, 1),
                                                  {{2, {4, 5, 0}, {3, 10, 0}}, {3, {31, 32, 1}, {2, 9, 0}}})});
    // By position, the expression with predicates 25, 26 and 27 hands them the arguments 0, 1 and
    // 8.
    files.push_back({"mode-4-and-cycles",
                     Input(Param().U8(0, 0).U8(1, 255).U8(74, 3).F32(128, -1.0f).U8(124, 2).U8(126, 3), Chr(),
                           Placement(4, 2),
                           {{0, {22, 0, 0}, {2, 0, 0}}, {1, {23, 24, 0}, {9, 1, 0}}, {4, {25, 26, 27}, {0, 1, 8}},
                            {6, {28, 29, 30}, {1, 63, 37}}})});
    // The argument 77 given to predicates 7 and 8 equals the value put at offset 4 of the
    // generator row; change both together to keep them equal.
    files.push_back({"regions-flags-events",
                     Input(Param().I32(4, 77).U8(132, 5), Chr(), Placement(1, 1),
                           {{4, {2, 3, 11}, {1, 2, 2}}, {4, {12, 18, 19}, {3, 3, 9}}, {5, {20, 21, 9}, {3, 0, 1}},
                            {3, {7, 8, 10}, {77, 77, 0}}, {2, {13, 14, 15}, {1000, 0, 0}}, {1, {16, 17, 6}, {0, 0, 5}}})});
    return files;
}

}  // namespace MakeEnemyGeneratorConditionCorpusDetail

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEnemyGeneratorConditionCorpus",
                                     MakeEnemyGeneratorConditionCorpusDetail::Seeds());
}
