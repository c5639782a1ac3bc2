// Writes the seed corpus of the damage amounts' fuzz target: "MakeDamageAmountsCorpus <folder>".
// The first four bytes choose the row lengths, the fifth the hit's flags; the rows follow, then
// the rates, factors, hit values and defence block as little-endian floats.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"

namespace MakeDamageAmountsCorpusDetail {

void PutFloat(ZKTest::Bytes& out, float v) {
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

// Rows of the given lengths (zero bytes but for the neutral scales), then every value at `value`.
ZKTest::Bytes Seed(unsigned char damage, unsigned char control, unsigned char common4,
                   unsigned char character2, unsigned char flags, float value) {
    ZKTest::Bytes out = {damage, control, common4, character2, flags};
    ZKTest::Bytes rows(static_cast<size_t>(damage) + control + (common4 * 4u) % 868 + (character2 * 2u) % 308,
                       0);
    if (damage > 32) {
        const float one = 1.0f;
        std::memcpy(rows.data() + 28, &one, 4);
        rows[24] = 5;
    }
    if (control > 19 && (flags & 0x80)) rows[damage + 19] = 1;
    out.insert(out.end(), rows.begin(), rows.end());
    for (int i = 0; i < 12; ++i) out.push_back(50);
    for (int i = 0; i < 120; ++i) PutFloat(out, value);
    return out;
}

}  // namespace MakeDamageAmountsCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeDamageAmountsCorpusDetail;
    const float inf = 1.0f / 0.0f;
    std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"rows-full", Seed(102, 188, 215, 150, 0x01, 10.0f)},
        {"rows-short", Seed(20, 7, 3, 10, 0x03, 10.0f)},
        {"rows-empty", Seed(0, 0, 0, 0, 0x00, 1.0f)},
        {"lethal-back-shield", Seed(102, 188, 215, 150, 0xC0, 100.0f)},
        {"huge-values", Seed(102, 188, 215, 150, 0x05, 3.0e38f)},
        {"infinite-values", Seed(102, 188, 215, 150, 0x21, inf)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeDamageAmountsCorpus", seeds);
}
