// Merges arbitrary bytes into one class of the feature message schema, chosen by the first byte,
// straight through its coded-stream merge, after the package's default instances are made as the
// client makes them. The findings sought are reads past the input, leaks or double frees of
// strings, sub-messages and repeated entries, and a message that does not parse back from its own
// serialisation to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Marn2/Marn2MessageClasses.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace Marn2RequestMessageFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

template <typename Message>
void MergeAndRoundTrip(const std::uint8_t* data, int size) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    Message message(heap);
    google_custom_ns::protobuf::io::CodedInputStream input(data, size);
    if (!message.MergePartialFromCodedStream(&input)) return;
    std::vector<zk_uint8> once(static_cast<size_t>(message.ByteSize()));
    Check(message.SerializeToArray(once.data(), static_cast<int>(once.size())));
    Message again(heap);
    Check(again.ParsePartialFromArray(once.data(), static_cast<int>(once.size())));
    Check(again.IsInitialized() == message.IsInitialized());
    std::vector<zk_uint8> twice(static_cast<size_t>(again.ByteSize()));
    Check(again.SerializeToArray(twice.data(), static_cast<int>(twice.size())));
    Check(twice == once);
    again.MergeFrom(message);
    again.Clear();
    Check(again.ByteSize() == 0);
}

typedef void (*Entry)(const std::uint8_t* data, int size);

#define MARN2_REQUEST_MESSAGE_FUZZ_ENTRY(name) &MergeAndRoundTrip<Marn2RequestMessage::name>,
const Entry kEntries[] = {MARN2_REQUEST_MESSAGE_CLASSES(MARN2_REQUEST_MESSAGE_FUZZ_ENTRY)};
#undef MARN2_REQUEST_MESSAGE_FUZZ_ENTRY

}  // namespace Marn2RequestMessageFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Marn2RequestMessageFuzz;
    if (size < 1 || size > (1u << 20)) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    const std::size_t count = sizeof(kEntries) / sizeof(kEntries[0]);
    kEntries[data[0] % count](data + 1, static_cast<int>(size - 1));
    return 0;
}
