// Offers arbitrary bytes as a fog gate's MapObjectWhiteDoorParam row, builds a gate of it and runs
// its stream-in, pass updates, pass box and stream-out without a game: every field past the row's
// end reads 0, any gate type or float (NaN, infinities) picks a mode, and nothing reads outside
// the bytes or crashes.
#include <cstddef>
#include <cstdint>

#include "Title/Source/Game/Map/Gimmick/MapObjWhiteDoorComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MapObjWhiteDoorRow row = MapObjWhiteDoorRow::FromBytes(data, size);
    MapObjWhiteDoorComponent gate(&row);
    if (!gate.Initialize()) return 0;
    gate.OnBackreadActivate(nullptr, 0, 1);
    for (int frame = 0; frame < 4; ++frame) gate.UpdatePass(row.passTime * 0.5f);
    (void)gate.IsPassable();
    MapObjPassBox box;
    gate.GetPassBox(&box);
    (void)box.Contains({0.0f, 0.0f, 0.0f, 1.0f});
    gate.OnBackreadDeactivate(nullptr, 0, 1);
    gate.Finalize();
    return 0;
}
