// Hands arbitrary bytes to a network manipulator as a peer's 24-byte action record: shorter input
// is refused, a whole record is kept and decoded field by field into the character it names (one
// of two characters, an entity that is no character, or nobody), a yaw and the packed values,
// each inside its bit width. Nothing crashes or reads outside.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkManipulator.h"
#include "Title/Source/Game/Map/MapStandIns.h"

namespace ChrNetActionRecordFuzzDetail {

// A peer may send -32768, one step beyond -pi.
constexpr zk_float32 kPiBound = 3.1417f;

}  // namespace ChrNetActionRecordFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace D = ChrNetActionRecordFuzzDetail;
    if (size > 4096) return 0;
    ChrNetworkTestSupport::NetWorld world;
    ChrNetworkTestSupport::NetCharacter character(2);
    ChrNetworkTestSupport::NetCharacter other(14, ZKKR::GetDefaultHeap(), 9);
    MapEntity notACharacter;
    world.AddOnlineId(&character, 1);
    world.AddOnlineId(&other, -5);
    world.AddOnlineId(&notACharacter, 0x100);
    ChrNetworkManipulator manipulator(ZKKR::GetDefaultHeap());
    if (!manipulator.Attach(&character)) std::abort();

    ChrNetActionRecord record;
    const bool whole = ChrNetActionRecord::FromBytes(data, size, &record);
    if (whole != (size >= ChrNetActionRecord::kSize)) std::abort();
    if (whole) manipulator.ReceiveNetworkState(record);
    ChrReceivedState state;
    manipulator.GetReceivedState(&state);
    if (!whole && (state.character != nullptr || state.yaw != 0.0f || state.value16 != 0)) std::abort();
    if (state.character != nullptr && state.character != &character && state.character != &other)
        std::abort();
    if (!std::isfinite(state.yaw) || std::fabs(state.yaw) > D::kPiBound) std::abort();
    if (state.values[0] > 7 || state.values[1] > 3 || state.values[2] > 7) std::abort();
    manipulator.Detach();
    return 0;
}
