// Writes the seed corpus of the network parameter rows' fuzz target: "MakeNetParamRowsCorpus
// <folder>". Byte 0 chooses the table (0 network, 1 area, 2 online event, 3 messages); the rest
// is the table's image: rows that fit, rows cut short inside a field, extreme values, a row count
// beyond the index and a table with named rows.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/NetworkParamWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeNetParamRowsCorpusDetail {

ZKTest::Bytes Seed(zk_uint8 table, const ZKTest::Bytes& image) {
    ZKTest::Bytes out = {table};
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

ZKTest::NetworkParamRowValues Penalised() {
    ZKTest::NetworkParamRowValues values;
    values.penaltyThreshold = 10;
    values.penaltyDuration = 600.0f;
    values.signOutPoints = 4;
    values.dropOutPoints = 3;
    return values;
}

ZKTest::NetworkParamRowValues Extreme() {
    ZKTest::NetworkParamRowValues values;
    values.hostJoinTimeout = std::numeric_limits<zk_float32>::quiet_NaN();
    values.multiplierKind2 = std::numeric_limits<zk_float32>::infinity();
    values.penaltyThreshold = 1;
    values.signOutPoints = 0xFFFF;
    values.dropOutPoints = 0xFFFF;
    values.penaltyDuration = -1.0f;
    values.hostSetupWait = values.guestMessageTime = values.memberWait = 255;
    return values;
}

// Rows of the given sizes under ids 0, 1, ... (named when asked), the first row count overridden.
ZKTest::Bytes Plain(const std::vector<zk_uint32>& sizes, bool named = false, int rowCount = -1) {
    ZKTest::ParamTableDescription description;
    description.namedRows = named;
    for (zk_uint32 i = 0; i < sizes.size(); ++i) {
        ZKTest::ParamTableRow row;
        row.id = i;
        row.data.assign(sizes[i], static_cast<zk_uint8>(0x11 * (i + 1)));
        if (named) row.name = "Row" + std::to_string(i);
        description.rows.push_back(row);
    }
    if (rowCount >= 0) description.rowCount = static_cast<zk_uint16>(rowCount);
    return ZKTest::WriteParamTable(description).bytes;
}

}  // namespace MakeNetParamRowsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeNetParamRowsCorpusDetail;
    ZKTest::NetworkParamRowValues cut = Penalised();
    cut.rowSize = 418;  // ends inside the penalty block
    ZKTest::NetworkParamRowValues tiny;
    tiny.rowSize = 9;  // ends inside the join time-out
    ZKTest::NetworkMessageParamRowValues notice;
    notice.notice = 47;
    for (zk_uint32 i = 0; i < 22; ++i) notice.ids[i] = 1000000u + i;
    const zk_uint8 record[16] = {1, 0, 0x34, 0x12, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"network-penalised", Seed(0, ZKTest::WriteNetworkParamTable(Penalised()))},
        {"network-extreme", Seed(0, ZKTest::WriteNetworkParamTable(Extreme()))},
        {"network-cut-in-penalty-block", Seed(0, ZKTest::WriteNetworkParamTable(cut))},
        {"network-tiny-row", Seed(0, ZKTest::WriteNetworkParamTable(tiny))},
        {"network-named-rows", Seed(0, Plain({436, 436}, true))},
        {"area-rows", Seed(1, ZKTest::WriteNetworkAreaParamTable({{0, 1}, {0x0B010203u, 2}, {0x0A020000u, 15}}))},
        {"area-no-default", Seed(1, ZKTest::WriteNetworkAreaParamTable({{0xFFFFFFFFu, 8}, {0x63000000u, 4}}))},
        {"area-count-beyond-index", Seed(1, Plain({32, 32}, false, 40))},
        {"event-record", Seed(2, ZKTest::WriteOnlineEventParamTable(record))},
        {"event-short", Seed(2, Plain({3}))},
        {"message-notice", Seed(3, ZKTest::WriteNetworkMessageParamTable({notice}))},
        {"message-short-rows", Seed(3, Plain({10, 0, 87}))},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeNetParamRowsCorpus", seeds);
}
