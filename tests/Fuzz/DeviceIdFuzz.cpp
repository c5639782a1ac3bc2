// Device ids (UTF-16 little-endian bytes) through the XInput test of controller enumeration: the
// "IG_", "VID_" and "PID_" scan must stay inside every id, however short or malformed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Platform/DInput/DInputTesting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace bank = plat::dinput::testing;
    bank::Reset();
    std::u16string id;
    for (size_t i = 0; i + 1 < size; i += 2) id.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    bank::PadDesc desc;
    desc.deviceId = id;
    bank::AddPad(desc);
    bank::AddDeviceId(id);
    {
        ZKUID::ZKUserInputManagerImpl manager;
        manager.SetWindow(nullptr, true);
        manager.EnumerateGameControllers();
        if (manager.GetEnumerated().size() > 1) __builtin_trap();
    }
    bank::Reset();
    return 0;
}
