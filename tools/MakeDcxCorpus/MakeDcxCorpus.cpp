// Writes the seed corpus of the DCX fuzz target (tests/Fuzz/corpus/DcxFuzz) with the fixture
// writer. Run it when the writer or the format handling changes, then check the files in; with the
// writer unchanged it rewrites the folder byte for byte as it is.
//
// Usage: MakeDcxCorpus <folder>   (exit 0 when every file was written, 1 when one was not, 2 on
// a wrong command line)
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DcxWriter.h"

namespace MakeDcxCorpus {

using ZKTest::Bytes;
using ZKTest::DataKind;
using ZKTest::DcxAlgorithm;
using ZKTest::DcxLayout;
using ZKTest::DcxOptions;

// The corpus files by name, in the order they are written.
std::vector<std::pair<std::string, Bytes>> CorpusFiles() {
    // Small files: a text run and a random run, so Edge files with 1 KiB blocks hold both
    // deflated and stored blocks.
    Bytes data = ZKTest::SeededBytes(2000, 1, DataKind::kText);
    const Bytes noise = ZKTest::SeededBytes(1200, 2, DataKind::kRandom);
    data.insert(data.end(), noise.begin(), noise.end());

    DcxOptions dflt;
    DcxOptions gap = dflt;
    gap.gap = 16;
    DcxOptions longProfile = dflt;
    longProfile.extraProfileBytes = 12;
    DcxOptions edge;
    edge.algorithm = DcxAlgorithm::kEdge;
    edge.blockSize = 1024;
    DcxOptions edgeOlder = edge;
    edgeOlder.alternateEdgeTable = true;
    DcxOptions first;
    first.layout = DcxLayout::kDcpFirst;
    first.alignment = 16;
    DcxOptions firstEdge = edge;
    firstEdge.layout = DcxLayout::kDcpFirst;

    std::vector<std::pair<std::string, Bytes>> files;
    const ZKTest::DcxFile dfltFile = ZKTest::WriteDcx(data, dflt);
    const ZKTest::DcxFile edgeFile = ZKTest::WriteDcx(data, edge);
    files.emplace_back("dflt.dcx", dfltFile.bytes);
    files.emplace_back("dflt_gap16.dcx", ZKTest::WriteDcx(data, gap).bytes);
    files.emplace_back("dflt_long_profile.dcx", ZKTest::WriteDcx(data, longProfile).bytes);
    files.emplace_back("dflt_empty.dcx", ZKTest::WriteDcx({}, dflt).bytes);
    files.emplace_back("edge.dcx", edgeFile.bytes);
    files.emplace_back("edge_older_table.dcx", ZKTest::WriteDcx(data, edgeOlder).bytes);
    files.emplace_back("edge_empty.dcx", ZKTest::WriteDcx({}, edge).bytes);
    files.emplace_back("dcp_first_align16.dcx", ZKTest::WriteDcx(data, first).bytes);
    files.emplace_back("dcp_first_edge.dcx", ZKTest::WriteDcx(data, firstEdge).bytes);

    // Cut short and damaged variants.
    files.emplace_back("dflt_cut_in_data.dcx", ZKTest::Truncated(dfltFile.bytes, dfltFile.dataOffset + 300));
    files.emplace_back("dflt_cut_in_header.dcx", ZKTest::Truncated(dfltFile.bytes, 60));
    files.emplace_back("edge_cut_in_data.dcx", ZKTest::Truncated(edgeFile.bytes, edgeFile.dataOffset + 700));
    Bytes version = dfltFile.bytes;
    ZKTest::PutBigEndian32(version, ZKTest::kDcxVersionOffset, 0x00010001);
    files.emplace_back("dflt_version_too_high.dcx", version);
    Bytes stated = dfltFile.bytes;
    ZKTest::PutBigEndian32(stated, dfltFile.dcsOffset + ZKTest::kDcsUncompressedOffset, 0x7FFFFFFF);
    files.emplace_back("dflt_stated_size_huge.dcx", stated);
    Bytes flipped = dfltFile.bytes;
    for (zk_size_t i = dfltFile.dataOffset + 40; i < dfltFile.dataOffset + 60; ++i) flipped[i] ^= 0xA5;
    files.emplace_back("dflt_corrupt_data.dcx", flipped);
    // The zlib checksum cut short or wrong, and bytes after the zlib stream: the first two are
    // refused by the one-go decoder and read by zlib as far as it gets.
    files.emplace_back("dflt_checksum_cut.dcx", ZKTest::Truncated(dfltFile.bytes, dfltFile.bytes.size() - 2));
    Bytes checksum = dfltFile.bytes;
    checksum.back() ^= 0x10;
    files.emplace_back("dflt_checksum_wrong.dcx", checksum);
    Bytes trailing = dfltFile.bytes;
    trailing.insert(trailing.end(), noise.begin(), noise.begin() + 100);
    files.emplace_back("dflt_bytes_after_stream.dcx", trailing);
    // "EgdT" damage: the count (offset 36 of the record), the first entry's offset and stored
    // length, and the block size.
    const zk_size_t table = edgeFile.dcaOffset;
    Bytes count = edgeFile.bytes;
    ZKTest::PutBigEndian32(count, table + 36, 0x10000000);
    files.emplace_back("edge_count_huge.dcx", count);
    Bytes offset = edgeFile.bytes;
    ZKTest::PutBigEndian32(offset, table + 44 + 16, 0x00000001);
    ZKTest::PutBigEndian32(offset, table + 44 + 20, 0xFFFFFF00);
    files.emplace_back("edge_entry_offset_huge.dcx", offset);
    Bytes length = edgeFile.bytes;
    ZKTest::PutBigEndian32(length, table + 44 + 8, 0x00100000);
    files.emplace_back("edge_stored_length_huge.dcx", length);
    Bytes blockSize = edgeFile.bytes;
    ZKTest::PutBigEndian32(blockSize, table + 24, 0);
    files.emplace_back("edge_block_size_zero.dcx", blockSize);
    Bytes dcaSize = edgeFile.bytes;
    ZKTest::PutBigEndian32(dcaSize, table + 4, 20);
    files.emplace_back("edge_dca_too_short_for_table.dcx", dcaSize);

    return files;
}

}  // namespace MakeDcxCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDcxCorpus", MakeDcxCorpus::CorpusFiles());
}
