// Hands arbitrary bytes, as a map layout file, to an area's wind control: its wind regions make
// winds in a wind manager, which places and steps them for a few frames; releasing the control
// must leave the manager without them after its next update. No region may make more than one
// wind, and no read may leave the layout.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Wind/MapAreaWindCtrl.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/Map/Wind/MapWindManager.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ZKTest::CappedAllocator allocator;
    MsbData msb(&allocator);
    if (msb.Load(data, static_cast<zk_uint32>(size)) != kMsbLoaded) return 0;
    MapAreaCtrl area;
    MapAreaLayout layout(&allocator, &area);
    layout.Load(&msb);
    XorShiftRandom random{11u};
    MapWindManager winds(&random);
    winds.Init();
    {
        MapAreaWindCtrl control;
        control.Setup(&layout, &winds);
        const std::size_t regions = static_cast<std::size_t>(layout.GetPointCount(MsbPointEntry::kWindPoint));
        const std::size_t made = winds.GetPointWinds().size() + winds.GetDirectionalWinds().size();
        if (made > regions || static_cast<std::size_t>(control.GetCount()) != regions) std::abort();
        for (int frame = 0; frame < 3; ++frame) winds.Update(1.0f / 30.0f);
        control.SetWindFlags(4, 8);
        // Without a game the controls cannot tell whether the map still has a wind manager, so
        // they leave the remove request to their owner.
        for (MapPointWind* wind : winds.GetPointWinds()) wind->SetBit0b();
        for (MapTargetDirectionalWind* wind : winds.GetDirectionalWinds()) wind->SetBit0b();
    }
    winds.Update(1.0f / 30.0f);
    if (!winds.GetPointWinds().empty() || !winds.GetDirectionalWinds().empty()) std::abort();
    return 0;
}
