// Offers arbitrary bytes as an area's "MapTargetDirParam" table. The wind manager makes one global
// directional wind per usable row (rows from id 0x7FFF and rows too short are skipped), runs a few
// frames with reactors of several kinds, then removes the area's winds: nothing crashes, the
// winds made are exactly the ones listed, and none is left once the area's winds go.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"

namespace MapTargetDirParamFuzzDetail {

class Reactor : public MapWindReactor {
public:
    Reactor(zk_int32 reactorKind, const Vector4& at) : kind(reactorKind), centre(at) {}
    zk_int32 GetKind() const override { return kind; }
    void GetBounds(Vector4* out) const override { *out = centre; }
    bool IsEnabled() const override { return kind == 1; }
    void UpdateWind(MapWind* const* winds, zk_int32 count) override {
        for (zk_int32 i = 0; i < count; ++i)
            if (winds[i] == nullptr || !winds[i]->Reaches(kind)) std::abort();
        received = count;
    }
    void UpdateWindSecondary(zk_float32) override {}

    zk_int32 kind;
    Vector4 centre;
    zk_int32 received = 0;
};

}  // namespace MapTargetDirParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using MapTargetDirParamFuzzDetail::Reactor;
    // A table view of size 0 stands for one of unknown size, whose header is trusted: the empty
    // input is not a table of known size.
    if (size == 0) return 0;
    XorShiftRandom random(3u);
    MapWindManager winds(&random);
    winds.Init();
    Reactor reactors[] = {{0, Vector4{0.0f, 0.0f, 0.0f, 1.0f}},
                          {1, Vector4{9000.0f, -9000.0f, 10.0f, 1.0f}},
                          {5, Vector4{-100.0f, 50.0f, 2400.0f, 1.0f}}};
    for (Reactor& reactor : reactors) winds.AddReactor(&reactor);
    const ParamTable table(data, size);
    const zk_int32 made = winds.AddAreaWinds(7, table);
    if (made < 0 || static_cast<zk_size_t>(made) != winds.GetDirectionalWinds().size()) std::abort();
    for (zk_int32 frame = 0; frame < 4; ++frame) winds.Update(1.0f / 30.0f);
    if (reactors[0].received != made || reactors[2].received != 0) std::abort();
    winds.RemoveAreaWinds(7);
    winds.Update(1.0f / 30.0f);
    if (!winds.GetDirectionalWinds().empty() || reactors[0].received != 0) std::abort();
    for (Reactor& reactor : reactors) winds.RemoveReactor(&reactor);
    return 0;
}
