// The process-wide input manager: owns the input object, enumerates game controllers (XInput
// pads told apart by their device ids when asked), hands controllers to pad kinds in a stable
// order, and creates devices by kind (1 keyboard, 2 mouse, 3..6 pads 0..3). Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"

namespace ZKUI {
class ZKUserInputMapper;
class ZKUserInputTraits;
class ZKUserInputMapperSet;
}

namespace ZKUID {

class ZKUserInputManagerImpl {
public:
    // Panics "Failed to initialize DirectInput" when the input object cannot be made.
    explicit ZKUserInputManagerImpl(ZKKR::ZKAllocator* allocator = nullptr);
    virtual ~ZKUserInputManagerImpl();
    ZKUserInputManagerImpl(const ZKUserInputManagerImpl&) = delete;
    ZKUserInputManagerImpl& operator=(const ZKUserInputManagerImpl&) = delete;

    // The lazily made process-wide manager; after its destruction a request panics
    // "Dead Reference Detected.".
    static ZKUserInputManagerImpl* GetInstance();

    virtual void EnumerateGameControllers();
    // Pads for type 0 (kind "User.UserIndex" + 3), the keyboard for 1, the mouse for 2; null when
    // the user or the value is missing or the type is another.
    virtual ZKUI::ZKUserInputDevice* CreateDeviceForUser(zk_uint32 user, zk_int32 type);
    virtual ZKUI::ZKUserInputDevice* CreateDevice(zk_int32 kind);
    virtual void DestroyDevice(ZKUI::ZKUserInputDevice* device);

    void SetWindow(HWND window, bool excludeXInput);
    HWND GetWindow() const { return m_window; }
    bool IsXInputExcluded() const { return m_excludeXInput; }
    void SetWindowsKeyEnabled(bool enabled);
    bool IsWindowsKeyEnabled() const { return m_windowsKeyEnabled; }

    ZKUI::ZKUserInputMapper* CreateMapper();
    void DestroyMapper(ZKUI::ZKUserInputMapper* mapper);
    ZKUI::ZKUserInputTraits* CreateTraits();
    void DestroyTraits(ZKUI::ZKUserInputTraits* traits);
    ZKUI::ZKUserInputMapperSet* CreateMapperSet();
    void DestroyMapperSet(ZKUI::ZKUserInputMapperSet* set);

    // The caller holds the reference; null for the null GUID or when creation fails.
    IDirectInputDevice8W* CreateDirectInputDevice(const GUID& guid);
    GUID AssignGuid(zk_int32 kind);
    void ReleaseGuid(const GUID& guid);
    void EnumerateXInputPads();
    // 0..3 for the XInput pseudo-GUIDs, -1 otherwise.
    static zk_int32 XInputIndexOfGuid(const GUID& guid);

    const std::vector<GUID>& GetEnumerated() const { return m_enumerated; }
    const std::vector<ZKUI::ZKUserInputDevice*>& GetDevices() const { return m_devices; }
    ZKUI::ZKUserInputDevice* GetDummyDevice() { return &m_dummy; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // The enumeration's test of one controller against the device ids; public for the callback.
    bool IsXInputProduct(const GUID& product) const;
    void AppendEnumerated(const GUID& guid) { m_enumerated.push_back(guid); }

private:
    struct Assignment {
        zk_int32 kind;
        GUID guid;
    };

    ZKKR::ZKAllocator* m_allocator;
    IDirectInput8W* m_directInput = nullptr;
    std::vector<GUID> m_enumerated;
    std::vector<Assignment> m_assignments;
    std::vector<ZKUI::ZKUserInputDevice*> m_devices;
    HWND m_window = nullptr;
    DummyDevice m_dummy;
    bool m_comInitialized = false;
    bool m_excludeXInput = false;
    bool m_windowsKeyEnabled = true;
    // The device ids read once per enumeration.
    std::vector<std::u16string> m_deviceIds;
};

}  // namespace ZKUID

namespace ZKUI {
// The process-wide manager (ZKUID::ZKUserInputManagerImpl::GetInstance).
ZKUID::ZKUserInputManagerImpl* GetUserInputManager();
}
