// Parses arbitrary bytes as the generated test message with every field kind, whole and partial.
// The findings sought are reads past the input, unbounded nesting, leaks or double frees of
// strings and sub-messages, and a message that parses but does not parse back from its own
// serialisation to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Protobuf/TestMessages.h"

namespace ProtobufParseFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace ProtobufParseFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ProtobufParseFuzz::Check;
    using ProtobufTestMessages::Serialize;
    if (size > (1u << 20)) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ProtobufTestMessages::Every message(heap);
    const bool whole = message.ParseFromArray(data, static_cast<int>(size));
    ProtobufTestMessages::Every partial(heap);
    const bool some = partial.ParsePartialFromArray(data, static_cast<int>(size));
    if (whole) Check(some);
    if (!some) return 0;
    const std::vector<zk_uint8> once = Serialize(partial);
    ProtobufTestMessages::Every again(heap);
    Check(again.ParsePartialFromArray(once.data(), static_cast<int>(once.size())));
    Check(Serialize(again) == once);
    // Merging and clearing walk every present field.
    again.MergeFrom(partial);
    again.Clear();
    Check(again.ByteSize() == 0);
    ProtobufTestMessages::Empty empty(heap);
    empty.ParseFromArray(data, static_cast<int>(size));
    return 0;
}
