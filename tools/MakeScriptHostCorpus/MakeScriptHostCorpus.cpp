// Writes the seed corpus of the ScriptHostFuzz target: "MakeScriptHostCorpus <folder>".
#include <cstdint>
#include <initializer_list>

#include "Fixtures/CorpusFolder.h"

namespace MakeScriptHostCorpusDetail {

// Operation kinds and id bases as the target reads them.
enum : std::uint8_t { kCommand = 0, kQuery = 1, kEnter = 2, kFrame = 3, kSuspend = 4, kStop = 5 };
enum : std::uint8_t { kCommon = 0, kMultiFrame = 1, kAi = 2, kPlayer = 3, kSearch = 4, kSearchEdge = 5 };
enum : std::uint8_t { kInt = 0, kFloat = 1, kString = 2, kNone = 3 };

struct Cell {
    std::uint8_t type;
    std::uint32_t payload;
};

class Script {
public:
    explicit Script(std::uint32_t seed) { Word(seed); }
    Script& Op(std::uint8_t kind, std::uint8_t base, std::int16_t offset, std::initializer_list<Cell> cells) {
        bytes.push_back(kind);
        bytes.push_back(base);
        bytes.push_back(static_cast<std::uint8_t>(offset));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(offset) >> 8));
        bytes.push_back(static_cast<std::uint8_t>(cells.size()));
        for (const Cell& cell : cells) {
            bytes.push_back(cell.type);
            Word(cell.payload);
        }
        return *this;
    }
    Script& Simple(std::uint8_t kind, std::uint8_t value) {
        bytes.push_back(kind);
        bytes.push_back(value);
        return *this;
    }
    ZKTest::Bytes bytes;

private:
    void Word(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
};

}  // namespace MakeScriptHostCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeScriptHostCorpusDetail;
    ZKTest::CorpusFileList files;
    // Timers, value slots and the common queries, in and out of range.
    Script timers(1);
    timers.Op(kCommand, kCommon, 4, {{kInt, 1}})
        .Simple(kFrame, 32)
        .Op(kCommand, kCommon, 2, {{kFloat, 0x40000000u}})
        .Op(kCommand, kCommon, 1, {{kInt, 3}, {kInt, 0xFFFFFFFBu}, {kInt, 5}})
        .Op(kQuery, kCommon, 1, {{kInt, 3}})
        .Op(kQuery, kCommon, 2, {{kInt, 9}})
        .Op(kQuery, kCommon, 4, {{kFloat, 0x41200000u}, {kInt, 20}})
        .Op(kQuery, kCommon, 6, {{kInt, 1}})
        .Op(kQuery, kCommon, 40, {})
        .Simple(kEnter, 4)
        .Op(kQuery, kCommon, 3, {});
    files.emplace_back("timers-and-queries", timers.bytes);
    // A multi-frame command over frames, a state entry that ends it, negative and large slots.
    Script nodes(2);
    nodes.Op(kCommand, kMultiFrame, 0, {{kInt, 0}, {kInt, 48}, {kInt, 4}, {kInt, 1}})
        .Simple(kFrame, 4)
        .Op(kCommand, kMultiFrame, 0, {{kInt, 0}, {kInt, 48}, {kInt, 4}, {kInt, 1}})
        .Simple(kFrame, 4)
        .Simple(kEnter, 0)
        .Op(kCommand, kMultiFrame, 1, {{kInt, 0xFFFFFFFFu}, {kInt, 8}})
        .Op(kCommand, kMultiFrame, 2, {{kInt, 5000}, {kInt, 300}, {kInt, 6}})
        .Simple(kSuspend, 1)
        .Simple(kFrame, 1)
        .Op(kCommand, kMultiFrame, 2, {{kInt, 5000}})
        .Simple(kStop, 0)
        .Simple(kFrame, 1);
    files.emplace_back("multi-frame-nodes", nodes.bytes);
    // The search controller's ids and their edges, with strings and missing arguments.
    Script search(3);
    search.Op(kCommand, kSearch, 0, {{kString, 0x80000041u}})
        .Op(kQuery, kSearch, 5, {{kString, 0x42u}})
        .Op(kQuery, kSearchEdge, 1, {})
        .Op(kCommand, kSearchEdge, 0, {{kNone, 0}})
        .Op(kQuery, kAi, 0, {{kFloat, 0x7FC00000u}})
        .Op(kQuery, kPlayer, 8, {})
        .Op(kCommand, kCommon, 3, {{kString, 0}});
    files.emplace_back("search-ids-and-cells", search.bytes);
    // A bound player AI (odd seed) with a search target and a clear route (bits 1 and 2): the
    // player commands, one hand out of range, and every player query.
    Script player(0x0F);
    player.Op(kCommand, kPlayer, 0, {{kInt, 1}, {kInt, 2}, {kInt, 1}})
        .Op(kCommand, kPlayer, 1, {{kInt, 2}, {kInt, 9}})
        .Op(kCommand, kPlayer, 3, {{kInt, 8}, {kInt, 1}})
        .Op(kCommand, kPlayer, 5, {{kInt, 3}});
    for (std::int16_t query = 0; query <= 9; ++query)
        player.Op(kQuery, kPlayer, query, {{kInt, 1}, {kInt, 1}});
    files.emplace_back("player-ai", player.bytes);
    // A player AI whose route check fails, then has no search target to test again.
    Script blocked(0x01 | 0x02);
    blocked.Op(kCommand, kPlayer, 0, {{kInt, 1}, {kInt, 2}, {kInt, 1}})
        .Op(kQuery, kPlayer, 0, {{kInt, 1}, {kInt, 2}});
    files.emplace_back("player-route-blocked", blocked.bytes);
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeScriptHostCorpus", files);
}
