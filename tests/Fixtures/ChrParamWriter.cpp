#include "Fixtures/ChrParamWriter.h"

namespace ZKTest {

Bytes WriteChrParamTable(const std::vector<ChrParamRow>& rows) {
    ParamTableDescription description;
    for (const ChrParamRow& row : rows) {
        ParamTableRow written;
        written.id = row.id;
        written.data = row.data;
        written.name = "Row" + std::to_string(row.id);
        description.rows.push_back(written);
    }
    return WriteParamTable(description).bytes;
}

std::vector<std::pair<std::string, Bytes>> ChrParamSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Rows long enough for every table, with the values the set-up and the frame read.
    auto full = [](zk_uint32 id) {
        ChrParamRow row(id, kChrCommonRowSize);
        row.I32(0, 7).I32(8, 0).I32(12, 0).I32(28, 1).I32(32, 4).F32(44, 500.0f).U8(38, 1).U8(72, 3);
        row.I32(112, 2).I32(132, 1).F32(148, 1.8f).I32(192, 5).F32(252, 80.0f).I32(272, 900).F32(280, 40.0f);
        row.I32(796, 11).I32(800, 12);
        return row;
    };
    seeds.push_back({"all-tables.param", WriteChrParamTable({full(1), full(999), full(1000), full(999999)})});
    // Main rows only: the common and move tables refuse it, the characters read no common row.
    seeds.push_back(
        {"main-rows-only.param", WriteChrParamTable({ChrParamRow(1, kChrMainRowSize).I32(8, 5).I32(12, 6),
                                                     ChrParamRow(5, kChrMainRowSize)})});
    // Rows one byte short of the main size: refused everywhere.
    seeds.push_back({"short-rows.param", WriteChrParamTable({ChrParamRow(1, kChrMainRowSize - 1),
                                                             ChrParamRow(2, kChrMainRowSize - 1)})});
    // The last row's data cut at the end of the file.
    ParamTableDescription cut;
    ParamTableRow last;
    last.id = 1;
    last.data = Bytes(100, 0);
    cut.rows.push_back(last);
    cut.namedRows = false;
    seeds.push_back({"cut-last-row.param", WriteParamTable(cut).bytes});
    // Extreme floats where the vitals are read.
    ChrParamRow extreme(3, kChrCommonRowSize);
    extreme.F32(44, 3.0e38f).F32(252, -3.0e38f).I32(280, 0x7FC00000);
    seeds.push_back({"extreme-vitals.param", WriteChrParamTable({extreme})});
    seeds.push_back({"no-rows.param", WriteChrParamTable({})});
    // Rows that also serve as ground, damage and damage control rows: each names row 7 as its
    // control row and as its floor attack, with wet ground, a throw distance and a reaction kind.
    auto hit = [](zk_uint32 id) {
        ChrParamRow row(id, kChrCommonRowSize);
        row.I32(0, 7).U8(21, 2).U8(23, 1).I32(24, 7).F32(40, 2.5f).I32(12, 4).I32(156, 66).F32(148, 1.8f);
        return row;
    };
    seeds.push_back({"hit-rows.param", WriteChrParamTable({hit(7), hit(1000)})});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> ChrParamFileSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Ids at the edges of the id ranges, the behaviour and id-0 rules; rows of 900 bytes.
    auto edges = [](bool named) {
        ParamTableDescription description;
        description.namedRows = named;
        for (zk_uint32 id : {0u, 1u, 999u, 1000u, 99999u, 100000u, 999999u, 1000000u, 99999999u, 100000000u,
                             0x7FFFFFFFu, 0xFFFFFFFFu}) {
            ParamTableRow row = MakeParamRow(id, named ? "row" : "");
            row.data.resize(900);
            description.rows.push_back(row);
        }
        return description;
    };
    seeds.push_back({"edges-named.param", WriteParamTable(edges(true)).bytes});
    seeds.push_back({"edges-compact.param", WriteParamTable(edges(false)).bytes});
    // Cut inside the index and inside the last row.
    Bytes cutIndex = WriteParamTable(edges(true)).bytes;
    cutIndex.resize(64 + 12 * 5 + 4);
    seeds.push_back({"cut-in-index.param", cutIndex});
    Bytes cutRow = WriteParamTable(edges(false)).bytes;
    cutRow.resize(cutRow.size() - 450);
    seeds.push_back({"cut-in-last-row.param", cutRow});
    // A row count far beyond the rows written, in both widths.
    for (bool named : {true, false}) {
        ParamTableDescription many = edges(named);
        many.rowCount = 0xFFFF;
        seeds.push_back({named ? "row-count-past-index-named.param" : "row-count-past-index-compact.param",
                         WriteParamTable(many).bytes});
    }
    // Descriptors whose data lies past the end, and rows too short for the character readers.
    ParamTableDescription past = edges(false);
    past.rows[3].dataOffset = 0xFFFFFFF0u;
    seeds.push_back({"descriptor-past-end.param", WriteParamTable(past).bytes});
    ParamTableDescription shortRows = edges(true);
    for (ParamTableRow& row : shortRows.rows) row.data.resize(60);
    seeds.push_back({"short-rows.param", WriteParamTable(shortRows).bytes});
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> ChrRowReadsSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // One row serves every table: character, common and move values, the first fall percentages
    // and load-curve values at 0 (the character row's common and move ids at 8 and 12 stay 0, so
    // those rows are looked up by the character's id), the AI player's status id at 0x10 and its
    // rate at 0x18, the damage adjustment values.
    auto full = [](zk_uint32 id) {
        ChrParamRow row(id, kChrCommonRowSize);
        row.F32(0, 10.0f).F32(4, 20.0f).I32(0x10, 1);
        row.F32(0x18, 80.0f).F32(0x78, 20.0f).F32(0x7C, 60.0f).F32(0x80, 30.0f).I32(0x9C, 40);
        row.F32(0xAC, 0.9f).F32(0xB0, 1.1f).F32(0xCC, 0.7f).F32(0xD0, 0.5f).F32(0xDC, 1.2f);
        row.F32(0x104, 3.0f).F32(0x110, 5.0f).F32(0x120, 9.0f).F32(0x12C, 2.0f).F32(0x130, 6.0f);
        row.F32(0x13C, 0.5f).F32(0x148, 1.25f).F32(0x150, 1.5f).F32(0x154, 1.75f).F32(0x16C, 25.0f);
        row.F32(0x19C, 40.0f).F32(0x1F4, 2.0f).F32(0x1F8, 4.0f).F32(0x1FC, 8.0f).F32(0x200, 16.0f);
        return row;
    };
    seeds.push_back({"value-rows.param", WriteChrParamTable({full(1), full(5), full(1000)})});
    // Rows at and one byte short of each size a table requires (16 fall percentages, 20 load
    // curve, 28 AI-player row, 355 and 868 character rows, 344 damage adjustment, 764 move, 896
    // common).
    for (zk_uint32 need : {16u, 20u, 28u, 344u, 355u, 764u, 868u, 896u}) {
        for (zk_uint32 size : {need - 1, need}) {
            ChrParamRow row(1, size);
            row.F32(0, 1.0f).I32(8, 0).I32(12, 0);
            seeds.push_back({"rows-" + std::to_string(size) + ".param",
                             WriteChrParamTable({row, ChrParamRow(1000, size)})});
        }
    }
    // Extreme floats where the calculator reads: the fall damage, the ramps and the impulses.
    ChrParamRow extreme(1, kChrCommonRowSize);
    const zk_int32 bits[3] = {0x7F800000, 0x7FC00000, 0x7F7FFFFF};  // infinity, NaN, the largest float
    for (zk_uint32 at = 0; at + 4 <= 0x204; at += 4) extreme.I32(at, bits[(at / 4) % 3]);
    extreme.I32(8, 0).I32(12, 0).I32(0x10, 1);
    seeds.push_back({"extreme-values.param", WriteChrParamTable({extreme})});
    seeds.push_back({"no-rows.param", WriteChrParamTable({})});
    return seeds;
}

}  // namespace ZKTest
