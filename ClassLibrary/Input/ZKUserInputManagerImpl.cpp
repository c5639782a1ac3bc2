/*
 * Enumerates controllers, hands them out to pad kinds and builds the device objects on top of
 * DirectInput. An enumeration fills the list of controller GUIDs, AssignGuid picks from that list,
 * and CreateDevice opens the pick and wraps it in a keyboard, mouse or pad object that is kept in
 * m_devices. Pads therefore need an enumeration before they are created, and SetWindow has to come
 * before both to affect them. Assignments outlive a new enumeration, so a kind keeps its
 * controller until ReleaseGuid.
 */
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"

#include <algorithm>
#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/Input/ZKUserInputAllocation.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "ClassLibrary/Input/ZKUserInputTraits.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace ZKUID::UserInputManagerDetail {

// Stand-ins for the four XInput pads in the controller lists; no instance GUID has this shape.
inline constexpr GUID kXInputGuids[4] = {
    {0x58494E50, 0x0000, 0xFFFF, {0x5A, 0x4B, 0x58, 0x49, 0xFF, 0xFF, 0xFF, 0x00}},
    {0x58494E50, 0x0001, 0xFFFF, {0x5A, 0x4B, 0x58, 0x49, 0xFF, 0xFF, 0xFF, 0x01}},
    {0x58494E50, 0x0002, 0xFFFF, {0x5A, 0x4B, 0x58, 0x49, 0xFF, 0xFF, 0xFF, 0x02}},
    {0x58494E50, 0x0003, 0xFFFF, {0x5A, 0x4B, 0x58, 0x49, 0xFF, 0xFF, 0xFF, 0x03}},
};

// Carries the manager through the untyped pointer that DirectInput hands back to the callback.
struct EnumContext {
    ZKUserInputManagerImpl* manager;
};

// Returns DIENUM_CONTINUE even for skipped devices, because stopping would hide the controllers
// after them. The order of appending matters, as AssignGuid shares controllers out in list order.
inline BOOL OnController(const DIDEVICEINSTANCEW* instance, void* raw) {
    ZKUserInputManagerImpl* manager = static_cast<EnumContext*>(raw)->manager;
    if (instance->guidInstance == GUID_SysKeyboard || instance->guidInstance == GUID_SysMouse) return DIENUM_CONTINUE;
    if (manager->IsXInputExcluded() && manager->IsXInputProduct(instance->guidProduct)) return DIENUM_CONTINUE;
    manager->AppendEnumerated(instance->guidInstance);
    return DIENUM_CONTINUE;
}

// The hexadecimal number of up to four digits after the marker; 0 when missing or unparsable.
inline zk_uint32 HexAfter(const std::u16string& id, const std::u16string& marker) {
    const size_t at = id.find(marker);
    if (at == std::u16string::npos) return 0;
    zk_uint32 value = 0;
    size_t i = at + marker.size();
    size_t digits = 0;
    // Stops at four digits or at the first other character, so "VID_12AB&PID_0001" with the marker
    // "VID_" gives 0x12AB.
    for (; i < id.size() && digits < 4; ++i, ++digits) {
        const char16_t c = id[i];
        zk_uint32 d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        } else {
            break;
        }
        value = value * 16 + d;
    }
    return digits == 0 ? 0 : value;
}

}  // namespace ZKUID::UserInputManagerDetail

namespace ZKUID {

using namespace UserInputManagerDetail;

// Members are initialised in declaration order, so m_allocator is already resolved when m_dummy
// receives it; m_allocator has to stay declared ahead of m_dummy.
ZKUserInputManagerImpl::ZKUserInputManagerImpl(ZKKR::ZKAllocator* allocator)
    : m_allocator(UserInputAllocation::Resolve(allocator)), m_dummy(m_allocator) {
    void* made = nullptr;
    if (DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W, &made, nullptr) < 0 || made == nullptr) {
        ZK_PANIC("Failed to initialize DirectInput");
        return;
    }
    m_directInput = static_cast<IDirectInput8W*>(made);
    HRESULT com = CoInitialize(nullptr);
    // CoInitialize reports RPC_E_CHANGED_MODE when the thread already belongs to a multithreaded
    // apartment, so this joins that apartment instead.
    if (com == RPC_E_CHANGED_MODE) com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_FALSE, meaning COM was already initialised on this thread, counts as success too, since it
    // also has to be balanced by CoUninitialize.
    m_comInitialized = com >= 0;
}

// DestroyDevice removes the entry from m_devices, which is what ends the loop. Devices go first,
// while the manager they were given and its DirectInput object still exist.
ZKUserInputManagerImpl::~ZKUserInputManagerImpl() {
    while (!m_devices.empty()) DestroyDevice(m_devices.back());
    if (m_comInitialized) CoUninitialize();
    if (m_directInput != nullptr) m_directInput->Release();
}

ZKUserInputManagerImpl* ZKUserInputManagerImpl::GetInstance() {
    // The manager is built with its default null allocator, which UserInputAllocation::Resolve
    // turns into the one to use.
    struct Holder {
        ZKUserInputManagerImpl manager;
    };
    return &ZKUT::ZKSingleton<Holder>::GetInstance()->manager;
}

bool ZKUserInputManagerImpl::IsXInputProduct(const GUID& product) const {
    for (const std::u16string& id : m_deviceIds) {
        // Only ids containing "IG_" belong to XInput devices; others may share the format but must
        // not exclude a controller.
        if (id.find(u"IG_") == std::u16string::npos) continue;
        const zk_uint32 vid = HexAfter(id, u"VID_");
        const zk_uint32 pid = HexAfter(id, u"PID_");
        // DirectInput puts the vendor id in the low word of the product GUID's Data1 and the
        // product id in the high word, so VID_1234 with PID_ABCD is compared as 0xABCD1234.
        if (((pid << 16) | vid) == product.Data1) return true;
    }
    return false;
}

void ZKUserInputManagerImpl::EnumerateGameControllers() {
    m_enumerated.clear();
    m_deviceIds.clear();
    // The ids must be read before EnumDevices, whose callback tests against them. A failed query
    // drops partial results, and with an empty list no controller is taken for an XInput pad, so
    // all of them stay listed.
    if (m_excludeXInput && m_comInitialized && plat::wmi::QueryPnpDeviceIds(&m_deviceIds) < 0) m_deviceIds.clear();
    if (m_directInput == nullptr) return;
    EnumContext context{this};
    // EnumDevices runs the callback before it returns, so a context on the stack lives long
    // enough.
    m_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, &OnController, &context, DIEDFL_ATTACHEDONLY);
}

// Replaces the same list that EnumerateGameControllers fills, so the latest of the two calls
// decides what AssignGuid can hand out. With pads in slots 0 and 2 the list has two entries, and
// XInputIndexOfGuid maps the second back to slot 2.
void ZKUserInputManagerImpl::EnumerateXInputPads() {
    m_enumerated.clear();
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        XINPUT_STATE state{};
        if (XInputGetState(i, &state) == ERROR_SUCCESS) m_enumerated.push_back(kXInputGuids[i]);
    }
}

zk_int32 ZKUserInputManagerImpl::XInputIndexOfGuid(const GUID& guid) {
    for (zk_int32 i = 0; i < 4; ++i) {
        if (kXInputGuids[i] == guid) return i;
    }
    return -1;
}

GUID ZKUserInputManagerImpl::AssignGuid(zk_int32 kind) {
    if (kind == 1) return GUID_SysKeyboard;
    if (kind == 2) return GUID_SysMouse;
    if (kind < 3 || kind > 6) return GUID_NULL;
    zk_int32 below = 0;
    for (const Assignment& assignment : m_assignments) {
        // A kind that already has a controller gets the same one again, which also keeps each kind
        // in the list at most once.
        if (assignment.kind == kind) return assignment.guid;
        if (assignment.kind < kind) ++below;
    }
    // Free controllers are shared out in kind order, leaving one for each lower kind not yet given one.
    zk_int32 n = (kind - 3) - below;
    // With free controllers A, B and C, asking for kind 5 first gives n = 2 and returns C. Kind 3
    // then gets A, and kind 4 has one lower kind served, so n = 0 and it gets B. With only A
    // present, kind 4 gets GUID_NULL and A stays free for kind 3.
    for (const GUID& guid : m_enumerated) {
        const bool taken = std::any_of(m_assignments.begin(), m_assignments.end(),
                                       [&](const Assignment& a) { return a.guid == guid; });
        if (taken) continue;
        if (n-- == 0) {
            m_assignments.push_back({kind, guid});
            return guid;
        }
    }
    return GUID_NULL;
}

// The null, keyboard and mouse GUIDs are never recorded as assignments. A controller is recorded
// for one kind at a time, so the first match is the only one.
void ZKUserInputManagerImpl::ReleaseGuid(const GUID& guid) {
    if (guid == GUID_NULL || guid == GUID_SysKeyboard || guid == GUID_SysMouse) return;
    for (auto it = m_assignments.begin(); it != m_assignments.end(); ++it) {
        if (it->guid == guid) {
            m_assignments.erase(it);
            return;
        }
    }
}

IDirectInputDevice8W* ZKUserInputManagerImpl::CreateDirectInputDevice(const GUID& guid) {
    if (guid == GUID_NULL || m_directInput == nullptr) return nullptr;
    IDirectInputDevice8W* device = nullptr;
    if (m_directInput->CreateDevice(guid, &device, nullptr) < 0) return nullptr;
    return device;
}

// Returns an object for each kind from 1 to 6 even when no hardware could be opened; that object
// then receives a null DirectInput device.
ZKUI::ZKUserInputDevice* ZKUserInputManagerImpl::CreateDevice(zk_int32 kind) {
    if (kind < 1 || kind > 6) return nullptr;
    const GUID guid = AssignGuid(kind);
    IDirectInputDevice8W* device = CreateDirectInputDevice(guid);
    zk_int32 made = 0;  // 1 keyboard, 2 mouse, 3 pad
    if (device != nullptr) {
        DIDEVCAPS caps{};
        // DirectInput rejects the structure unless its size is filled in before the call.
        caps.dwSize = sizeof(caps);
        if (device->GetCapabilities(&caps) >= 0) {
            const DWORD t = caps.dwDevType & 0xFF;
            // These are bit tests, not equality, so their order matters: 0x13 also contains the
            // bits of 0x12, and 0x17 contains those of 0x13. Testing the mouse first would turn
            // keyboards into mice, and testing pads last would lose 0x16 and 0x17 to the other
            // two.
            if ((t & 0x15) == 0x15 || (t & 0x14) == 0x14) {
                made = 3;
            } else if ((t & 0x13) == 0x13) {
                made = 1;
            } else if ((t & 0x12) == 0x12) {
                made = 2;
            }
        }
        if (made == 0) {
            device->Release();
            device = nullptr;
        }
    }
    // Without a usable device the requested kind decides the type; otherwise the reported type
    // wins over the kind.
    if (made == 0) made = kind >= 3 ? 3 : kind;
    ZKUI::ZKUserInputDevice* result = nullptr;
    switch (made) {
        case 1: result = UserInputAllocation::New<KeyboardDevice>(m_allocator, m_allocator, this, m_window, device); break;
        case 2: result = UserInputAllocation::New<MouseDevice>(m_allocator, m_allocator, this, m_window, device); break;
        default:
            result = UserInputAllocation::New<PadDevice>(m_allocator, m_allocator, this, kind,
                                                         device != nullptr ? guid : GUID_NULL, m_window, device);
            // The pad was made without hardware, so its controller goes back to the pool for
            // another kind to claim.
            if (device == nullptr && guid != GUID_NULL) ReleaseGuid(guid);
            break;
    }
    m_devices.push_back(result);
    return result;
}

ZKUI::ZKUserInputDevice* ZKUserInputManagerImpl::CreateDeviceForUser(zk_uint32 user, zk_int32 type) {
    ZKUP::ZKRegistry* registry = ZKUP::ZKUserPreferenceService::GetInstance()->GetRegistry(user);
    if (registry == nullptr) return nullptr;
    zk_int32 index = 0;
    zk_uint32 size = sizeof(index);
    // The keyboard and the mouse need this value as well, although only pads use its number.
    if (!registry->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size)) return nullptr;
    switch (type) {
        // Index 2 becomes kind 5. The range check also keeps a stray -2 from becoming kind 1 and
        // producing a keyboard.
        case 0: return index >= 0 && index <= 3 ? CreateDevice(index + 3) : nullptr;
        case 1: return CreateDevice(1);
        case 2: return CreateDevice(2);
        default: return nullptr;
    }
}

// Deletes only what CreateDevice registered. The dummy is a member of the manager and must not be
// freed, and an unknown pointer is ignored.
void ZKUserInputManagerImpl::DestroyDevice(ZKUI::ZKUserInputDevice* device) {
    if (device == nullptr || device == &m_dummy) return;
    auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end()) return;
    m_devices.erase(it);
    UserInputAllocation::Delete(device, m_allocator);
}

// Only stores the values: the window goes to devices created afterwards, and the flag takes effect
// at the next EnumerateGameControllers.
void ZKUserInputManagerImpl::SetWindow(HWND window, bool excludeXInput) {
    m_window = window;
    m_excludeXInput = excludeXInput;
}

void ZKUserInputManagerImpl::SetWindowsKeyEnabled(bool enabled) {
    // Stored before the loop so that a device asking the manager during its notification sees the
    // new setting.
    m_windowsKeyEnabled = enabled;
    for (ZKUI::ZKUserInputDevice* device : m_devices) {
        // The cast relies on m_devices holding only the keyboard, mouse and pad objects that
        // CreateDevice adds.
        static_cast<ZKUserInputDeviceImpl*>(device)->OnWindowsKeySettingChanged();
    }
}

// Unlike devices, mappers, traits and mapper sets are not tracked by the manager, so its
// destructor doesn't free them and each needs its matching Destroy call while the manager exists.
ZKUI::ZKUserInputMapper* ZKUserInputManagerImpl::CreateMapper() {
    return UserInputAllocation::New<ZKUI::ZKUserInputMapper>(m_allocator, m_allocator);
}
void ZKUserInputManagerImpl::DestroyMapper(ZKUI::ZKUserInputMapper* mapper) {
    UserInputAllocation::Delete(mapper, m_allocator);
}
ZKUI::ZKUserInputTraits* ZKUserInputManagerImpl::CreateTraits() {
    return UserInputAllocation::New<ZKUI::ZKUserInputTraits>(m_allocator, m_allocator);
}
void ZKUserInputManagerImpl::DestroyTraits(ZKUI::ZKUserInputTraits* traits) {
    UserInputAllocation::Delete(traits, m_allocator);
}
ZKUI::ZKUserInputMapperSet* ZKUserInputManagerImpl::CreateMapperSet() {
    return UserInputAllocation::New<ZKUI::ZKUserInputMapperSet>(m_allocator);
}
void ZKUserInputManagerImpl::DestroyMapperSet(ZKUI::ZKUserInputMapperSet* set) {
    UserInputAllocation::Delete(set, m_allocator);
}

}  // namespace ZKUID

namespace ZKUI {
ZKUID::ZKUserInputManagerImpl* GetUserInputManager() { return ZKUID::ZKUserInputManagerImpl::GetInstance(); }
}
