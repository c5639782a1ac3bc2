// Offers arbitrary bytes as the staff roll's credits file: the blocks are built and rolled with
// the default world (skip pressed on the second playthrough half-way): nothing reads past the
// file, no ring text is longer than its 191 units, every block's lines lie inside the file's
// count and the roll ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollCredits.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollWorld.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeGroupEndroll.h"

namespace StaffrollCreditsFuzzDetail {
class SecondPlaythrough : public FeEndrollWorld {
public:
    zk_int32 GetPlaythrough() const override { return 2; }
    void ShowSlot(zk_int32 column, zk_int32 n, const std::u16string& text, zk_float32, zk_float32) override {
        if (column < 0 || column > 1 || n < 0 || n >= FeGroupEndroll::kSlotsPerColumn) std::abort();
        if (text.size() > static_cast<std::size_t>(FeEndrollCredits::kRingTextUnits)) std::abort();
    }
};
}  // namespace StaffrollCreditsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace StaffrollCreditsFuzzDetail;
    std::vector<zk_uint8> bytes(data, data + size);
    FeEndrollCredits credits;
    if (!credits.SetText(bytes.data(), bytes.size())) return 0;
    // Bounded work per input: very long tables are only read for their blocks.
    SecondPlaythrough world;
    struct UnitMeasure : FeEndrollCredits::Measurer {
        zk_int32 Measure(const std::u16string& text, zk_int32) override { return static_cast<zk_int32>(text.size()); }
    } measure;
    const std::vector<FeEndrollBlock> blocks = credits.BuildBlocks(world.GetRegion(), measure);
    for (const FeEndrollBlock& block : blocks) {
        if (block.firstLine < 0 || block.endLine < block.firstLine || block.endLine > credits.GetCount()) std::abort();
        if (credits.LoadBlockText(block, 2).size() > static_cast<std::size_t>(FeEndrollCredits::kRingTextUnits))
            std::abort();
    }
    FeGroupEndroll roll(credits, world);
    roll.OnOpen();
    for (int frame = 0; frame < 200 && roll.IsOpen(); ++frame) {
        if (frame == 100) roll.HandleInput(FeGroupEndroll::kSkipBit);
        roll.AfterInput(0.5f);
        if (roll.GetRingCount() >= FeGroupEndroll::kRingSize) std::abort();
    }
    if (roll.IsOpen()) std::abort();
    return 0;
}
