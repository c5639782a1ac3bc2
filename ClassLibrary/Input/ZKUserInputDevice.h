// The uniform input device: a keyboard, mouse or pad that reads its hardware once per update and
// rebuilds its virtual inputs (128 analog values, 256 digital bits) from its physical inputs
// through mapping rules. Clients read the virtual inputs only. All operations are for the main
// thread; an update costs one hardware read plus one pass over the active rules.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Win32Ui/WinTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKUID {

class UserInputExtension;
class ZKUserInputDeviceOutputInterface;

// The virtual inputs of one device, zeroed before every update. Indices outside the block read 0
// (or released) and are never written.
class VirtualInputData {
public:
    static constexpr zk_int32 kAnalogCount = 128;
    static constexpr zk_int32 kDigitalCount = 256;

    VirtualInputData() { Clear(); }
    void Clear();
    float GetAnalog(zk_int32 index) const;
    void SetAnalog(zk_int32 index, float value);
    bool GetDigital(zk_int32 index) const;
    void SetDigital(zk_int32 index);

private:
    float m_analog[kAnalogCount];
    zk_uint32 m_words[(kDigitalCount + 31) / 32];
};

}  // namespace ZKUID

namespace ZKUI {

class ZKUserInputMapper;
class ZKUserInputTraits;
class ZKUserInputMapperSet;

// Device types that GetDeviceType answers.
enum : zk_int32 { kUserInputDevicePad = 0, kUserInputDeviceKeyboard = 1, kUserInputDeviceMouse = 2, kUserInputDeviceNone = -1 };

class ZKUserInputDevice {
public:
    explicit ZKUserInputDevice(ZKKR::ZKAllocator* allocator);
    virtual ~ZKUserInputDevice();
    ZKUserInputDevice(const ZKUserInputDevice&) = delete;
    ZKUserInputDevice& operator=(const ZKUserInputDevice&) = delete;

    virtual zk_int32 QueryReserved1() const { return -1; }
    // 0 connected, -1 disconnected, -2 the dummy device.
    virtual zk_int32 GetStatus() const = 0;
    virtual zk_int32 GetDeviceType() const = 0;
    virtual zk_int32 QueryReserved4() const { return -1; }
    virtual void SetTraits(ZKUserInputTraits* traits) = 0;
    virtual void SetMapper(ZKUserInputMapper* mapper) = 0;
    // Reads the hardware and rebuilds the virtual inputs; false when the device is unusable (its
    // state and virtual inputs then read as cleared).
    virtual bool Update(float seconds) = 0;
    virtual bool QueryReserved8() const { return false; }
    virtual bool QueryReserved9() const { return false; }
    virtual void Clear() = 0;
    virtual void ClearExtensions() = 0;
    virtual void PushMapperSet(zk_int32 slot, ZKUserInputMapperSet* set, bool resetBelow) = 0;
    // False (nothing changes) when the slot is empty or set is given and is not the top one.
    virtual bool PopMapperSet(zk_int32 slot, ZKUserInputMapperSet* set) = 0;
    virtual void SuspendMapping(zk_int32 slot, bool reset) = 0;
    virtual void ResumeMapping(zk_int32 slot) = 0;
    virtual void SetReconnectInterval(float seconds) = 0;
    virtual bool OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The virtual inputs the last update produced.
    float GetVirtualAnalog(zk_int32 index) const { return m_virtualInputs.GetAnalog(index); }
    bool GetVirtualDigital(zk_int32 index) const { return m_virtualInputs.GetDigital(index); }
    ZKUID::VirtualInputData& GetVirtualInputs() { return m_virtualInputs; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    ZKUID::VirtualInputData m_virtualInputs;
    std::vector<ZKUID::UserInputExtension*> m_extensions;
};

}  // namespace ZKUI
