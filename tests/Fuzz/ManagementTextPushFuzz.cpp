// Feeds push bodies to the reader of the server's text push and answers to the measurement
// reader, chosen by the first byte (0 the text push with a receiver, 1 to 3 the answers to 909,
// 910 and 911). The findings sought are reads past the body and a date that is neither a
// calendar date nor the zero value.
#include <cstdint>
#include <cstdlib>

#include "Belko/common/src/Marn2/ManagementTextPush.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ManagementTextPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Receiver : Marn2ClientLib::ManagementTextMessageReceiver {
    void OnManagementTextMessage(const char* text, const ZKUT::ZKDateTime& dateTime, zk_uint32, zk_uint32) override {
        Check(text != nullptr);
        const bool zero = dateTime.GetFileTime() == 0;
        Check(zero || (dateTime.GetMonth() >= 1 && dateTime.GetMonth() <= 12 && dateTime.GetDay() >= 1));
    }
};

}  // namespace ManagementTextPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ManagementTextPushFuzz;
    if (size < 1 || size > (1u << 16)) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    const int length = static_cast<int>(size - 1);
    if (data[0] % 4 == 0) {
        Receiver receiver;
        Marn2ClientLib::ReadManagementTextPush(data + 1, length, GetSystemHeapAllocator(), &receiver);
    } else {
        zk_int32 elapsed = 0;
        Marn2ClientLib::ReadMeasurementAnswer(908u + data[0] % 4, data + 1, length, 1u << 20, GetSystemHeapAllocator(),
                                              elapsed);
    }
    return 0;
}
