// What the feature schema's message tests share: byte buffers, the heap messages allocate on, and
// round trips between a message and its wire form.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace Marn2MessageTestSupport {

typedef std::vector<zk_uint8> Bytes;

inline ZKKR::ZKAllocator* Heap() {
    return GetSystemHeapAllocator();
}

inline Bytes Serialize(const google_custom_ns::protobuf::MessageLite& message) {
    Bytes out(static_cast<size_t>(message.ByteSize()));
    EXPECT_TRUE(message.SerializeToArray(out.data(), static_cast<int>(out.size())));
    return out;
}

inline bool Parse(google_custom_ns::protobuf::MessageLite& message, const Bytes& b) {
    return message.ParseFromArray(b.data(), static_cast<int>(b.size()));
}

inline std::string Text(const ZKTX::ZKString& s) {
    return std::string(s.data(), s.size());
}

}  // namespace Marn2MessageTestSupport
