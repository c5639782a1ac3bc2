// Writes the seed corpus of the event task table's fuzz target: "MakeEventTaskTableCorpus
// <folder>". Byte 0 is the control byte (frames and packets); the rest is the task table image:
// tasks of every kind, restart kind and flag, a row one byte short and a row of an unknown kind.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/ParamTableWriter.h"

namespace MakeEventTaskTableCorpusDetail {

struct Task {
    zk_uint32 id;
    zk_uint8 restartKind;
    zk_uint8 kind;
    zk_uint8 flags;
    zk_size_t size = 14;
};

ZKTest::Bytes Seed(zk_uint8 control, const std::vector<Task>& tasks) {
    ZKTest::ParamTableDescription description;
    for (const Task& task : tasks) {
        ZKTest::ParamTableRow row;
        row.id = task.id;
        row.data.assign(task.size, 0);
        if (task.size >= 14) {
            row.data[0] = 10;
            row.data[4] = static_cast<zk_uint8>(task.id);
            row.data[8] = 3;
            row.data[11] = task.restartKind;
            row.data[12] = task.kind;
            row.data[13] = task.flags;
        }
        description.rows.push_back(row);
    }
    ZKTest::Bytes out = {control};
    const ZKTest::Bytes image = ZKTest::WriteParamTable(description).bytes;
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace MakeEventTaskTableCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeEventTaskTableCorpusDetail;
    std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"every-kind", Seed(0x1F, {{10, 0, 0, 1}, {20, 1, 1, 2}, {30, 2, 2, 4}, {40, 3, 3, 7}})},
        {"kindling", Seed(0x27, {{1, 4, 0, 0}, {2, 4, 0, 6}, {3, 1, 0, 0}})},
        {"short-row", Seed(0x0F, {{1, 0, 0, 0}, {2, 0, 0, 0, 13}})},
        {"unknown-kind", Seed(0x07, {{1, 0, 9, 0}})},
        {"packets", Seed(0xF9, {{1, 0, 0, 1}, {2, 0, 0, 1}})},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEventTaskTableCorpus", seeds);
}
