// The runtime's test messages, generated from TestSchema.proto, and what their tests share.
#pragma once

#include <cstdlib>
#include <vector>

#include "tests/Belko/common/src/Protobuf/TestSchema.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ProtobufTestMessages {

using ProtobufTestSchema::Empty;
using ProtobufTestSchema::Every;
using ProtobufTestSchema::Notice;
using ProtobufTestSchema::Small;

inline std::vector<zk_uint8> Serialize(const google_custom_ns::protobuf::MessageLite& message) {
    std::vector<zk_uint8> out(static_cast<size_t>(message.ByteSize()));
    if (!message.SerializeToArray(out.data(), static_cast<int>(out.size()))) std::abort();
    return out;
}

}  // namespace ProtobufTestMessages
