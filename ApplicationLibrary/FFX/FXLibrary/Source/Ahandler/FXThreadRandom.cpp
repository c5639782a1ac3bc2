#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXThreadRandomDetail {
// The thread's payload of the slot: the generator, then whether it was made. Starts zeroed.
struct Payload {
    alignas(XorShiftRandom) unsigned char generator[sizeof(XorShiftRandom)];
    zk_uint8 created;
};
volatile zk_uint32 slot = 0;
}  // namespace FXThreadRandomDetail

XorShiftRandom* GetThreadRandom() {
    auto& payload = ZKKR::TLS::Get<FXThreadRandomDetail::Payload>(FXThreadRandomDetail::slot);
    if (payload.created == 0) {
        new (payload.generator) XorShiftRandom(static_cast<zk_uint32>(ZKKR::GetPerformanceCounter()));
        payload.created = 1;
    }
    return std::launder(reinterpret_cast<XorShiftRandom*>(payload.generator));
}

}  // namespace FFX
