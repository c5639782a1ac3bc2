/*
 * Creates the pads, the keyboard and one shared mapper and traits object, fills the mapper with
 * rules from physical inputs to virtual ones, and lets the pad states read the virtual side
 * through PadMappingSource. Setup copies the custom records first, since AddFixedMappings turns
 * that copy into rules; Teardown releases it all, and Rebuild runs the two in turn to change the
 * key configuration. Between those calls, UpdatePad and UpdateKeyboard poll a device and pack its
 * virtual digital inputs into one 64-bit word.
 */
#include "Title/Source/Game/Input/PadInputMapping.h"

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Input/ZKUserInputDevice.h"
#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"

namespace PadInputMappingParts {

// Gives null for a null device or one of another class, because dynamic_cast then yields null, so
// callers may pass GetPad's result untested.
ZKUI::ZKUserInputDeviceRumbleInterface* RumbleOf(ZKUI::ZKUserInputDevice* device) {
    auto* impl = dynamic_cast<ZKUID::ZKUserInputDeviceImpl*>(device);
    if (impl == nullptr) return nullptr;
    return static_cast<ZKUI::ZKUserInputDeviceRumbleInterface*>(
        impl->GetOutputInterface(ZKRF::ZKRuntimeClassStorage<ZKUI::ZKUserInputDeviceRumbleInterface>::Get()));
}

// The axis and value a custom record on virtual input 18 to 25 pushes.
struct StickPush {
    zk_int32 axis;
    float value;
};
constexpr StickPush kStickPush[8] = {{1, 1.0f}, {1, -1.0f}, {0, -1.0f}, {0, 1.0f},
                                     {3, 1.0f}, {3, -1.0f}, {2, -1.0f}, {2, 1.0f}};

// The device's virtual digital inputs 0 to 63 as one word.
zk_uint64 VirtualBits(const ZKUI::ZKUserInputDevice& device) {
    zk_uint64 bits = 0;
    // The one is widened to 64 bits before the shift, as shifting a 32-bit int by 32 or more is
    // undefined.
    for (zk_int32 bit = 0; bit < 64; ++bit)
        if (device.GetVirtualDigital(bit)) bits |= zk_uint64(1) << bit;
    return bits;
}

}  // namespace PadInputMappingParts

ZKUID::ZKUserInputManagerImpl* PadInputMapping::Manager() const {
    return m_manager != nullptr ? m_manager : ZKUI::GetUserInputManager();
}

ZKKR::ZKAllocator* PadInputMapping::TableAllocator() const {
    return m_allocator != nullptr ? m_allocator : ZKKR::GetDefaultHeap();
}

// Pointers are dropped without being released, so Teardown destroys and frees before it calls
// this. m_manager is left alone: a manager given to SetManager still serves after Teardown and
// through Rebuild.
void PadInputMapping::Reset() {
    m_allocator = nullptr;
    for (auto& pad : m_pads) pad = nullptr;
    for (auto& device : m_further) device = nullptr;
    m_mapper = nullptr;
    m_traits = nullptr;
    m_attach = 1;
    m_custom = nullptr;
    m_customCount = 0;
    m_buttonSwap = 0;
}

// Overwrites the device, mapper and traits pointers without releasing them, so it must start from
// a reset mapping.
void PadInputMapping::Setup(ZKKR::ZKAllocator* allocator, zk_int32 attach, const KeyConfigEntry* records,
                            zk_int32 count) {
    m_allocator = allocator;
    m_attach = attach;
    if (records != nullptr && count > 0) {
        void* block = TableAllocator()->Allocate(static_cast<zk_size_t>(count) * sizeof(KeyConfigEntry));
        // When the allocation fails, the table stays null with a count of 0 and only the fixed
        // mappings are added.
        if (block != nullptr) {
            std::memcpy(block, records, static_cast<zk_size_t>(count) * sizeof(KeyConfigEntry));
            m_custom = static_cast<KeyConfigEntry*>(block);
            m_customCount = count;
        }
    }

    ZKUID::ZKUserInputManagerImpl* manager = Manager();
    manager->EnumerateGameControllers();
    m_mapper = manager->CreateMapper();
    m_traits = manager->CreateTraits();
    // The pads are devices 3 to 6 and the keyboard is device 1; slots 1 to 3 of m_further stay
    // null.
    for (zk_int32 i = 0; i < kPadCount; ++i) m_pads[i] = manager->CreateDevice(3 + i);
    m_further[0] = manager->CreateDevice(1);

    if (m_mapper != nullptr) AddFixedMappings();

    // An attach switch of 0 leaves the pads without mapper and traits; the keyboard gets them
    // either way.
    if (m_attach != 0) {
        for (ZKUI::ZKUserInputDevice* pad : m_pads) {
            if (pad == nullptr) continue;
            pad->SetMapper(m_mapper);
            pad->SetTraits(m_traits);
        }
    }
    for (ZKUI::ZKUserInputDevice* device : m_further) {
        if (device == nullptr) continue;
        device->SetMapper(m_mapper);
        device->SetTraits(m_traits);
    }
}

// Reads the physical input, not a virtual one, so the answer does not depend on the mapper's
// rules.
bool PadInputMapping::IsKeyboardCodeDown(zk_int32 code) const {
    const auto* keyboard = dynamic_cast<const ZKUID::ZKUserInputDeviceImpl*>(GetKeyboard());
    return keyboard != nullptr && keyboard->GetDigital(code);
}

// A digital rule names the virtual input first and the physical one second, and rules may share
// either side: physical 8 sets virtual 12 through the first loop and virtual 16 through the button
// list.
void PadInputMapping::AddFixedMappings() {
    ZKUI::ZKUserInputMapper& m = *m_mapper;
    for (zk_int32 i = 0; i < 4; ++i) {
        m.AddD2D(12 + i, 8 + i);
        m.AddD2D(12 + i, 50 + i);
    }
    const zk_int32 buttons[][2] = {{6, 12}, {6, 48},  {7, 13}, {7, 49}, {10, 16}, {10, 46}, {11, 17}, {11, 47},
                                   {4, 15}, {4, 44},  {5, 14}, {5, 45}, {16, 8},  {16, 50}, {17, 9},  {17, 51}};
    for (const auto& b : buttons) m.AddD2D(b[0], b[1]);
    // Axis 5 is split in two: 0.5 to 1.0 sets virtual 8, -1.0 to -0.5 sets virtual 9, and a
    // reading such as 0.2 sets neither.
    m.AddA2D(8, 5, 0.5f, 1.0f);
    m.AddA2D(9, 5, -1.0f, -0.5f);
    m.AddA2D(8, 11, 0.5f, 1.0f);
    m.AddA2D(9, 12, 0.5f, 1.0f);
    m.AddA2A(2, 6);
    m.AddA2A(3, 7);
    m.AddA2A(0, 3);
    m.AddA2A(1, 4);
    // Axes 6 and 7 already feed virtual axes 2 and 3; here they also set virtual inputs 22 to 25,
    // so the same stick can be read as values or as directions.
    m.AddStickDirections(22, 23, 24, 25, 6, 7, 0.5f, 1.0f, 0.5f);
    m.AddStickDirections(18, 19, 20, 21, 3, 4, 0.5f, 1.0f, 0.5f);
    m.AddStickDirections(0, 1, 2, 3, 9, 10, 0.5f, 1.0f, 0.5f);
    for (zk_int32 i = 0; i < 4; ++i) m.AddD2D(i, 40 + i);
    for (zk_int32 i = 0; m_custom != nullptr && i < m_customCount; ++i) {
        const KeyConfigEntry& record = m_custom[i];
        // Physical inputs 0 to 13 are mouse buttons and clicks, which the pad states handle.
        if (record.key >= 0 && record.key <= 13) continue;
        m.AddD2D(record.action, record.key);
        // Actions 18 to 25 are stick directions, so the key must push the axis as well as set the
        // bit. Action 20 takes entry 2 and pushes axis 0 to -1.0; the range test keeps the index
        // within the eight entries.
        if (record.action >= 18 && record.action <= 25) {
            const auto& push = PadInputMappingParts::kStickPush[record.action - 18];
            m.AddD2A(push.axis, record.key, push.value);
        }
    }
    // Left Shift, Control and Alt land on virtual 42, 43 and 44, the same numbers
    // KeyConfiguration::ModifierFromByte gives for those key bytes.
    m.AddD2D(42, 95);
    m.AddD2D(43, 82);
    m.AddD2D(44, 109);
}

void PadInputMapping::Teardown() {
    ZKUID::ZKUserInputManagerImpl* manager = Manager();
    manager->EnumerateGameControllers();
    for (auto& pad : m_pads) {
        if (pad != nullptr) {
            if (ZKUI::ZKUserInputDeviceRumbleInterface* rumble = PadInputMappingParts::RumbleOf(pad)) rumble->StopRumble();
            manager->DestroyDevice(pad);
        }
        pad = nullptr;
    }
    if (m_further[0] != nullptr) manager->DestroyDevice(m_further[0]);
    m_further[0] = nullptr;
    // The mapper and traits go after the devices that were handed them, so no device is left
    // holding a destroyed one.
    if (m_mapper != nullptr) manager->DestroyMapper(m_mapper);
    if (m_traits != nullptr) manager->DestroyTraits(m_traits);
    // Must run before Reset clears m_allocator, or TableAllocator would name the default heap
    // instead of the allocator the block came from.
    if (m_custom != nullptr) TableAllocator()->Free(m_custom);
    Reset();
}

void PadInputMapping::Rebuild(const KeyConfigEntry* records, zk_int32 count) {
    // Saved because Teardown ends in Reset, which sets them to null and 1.
    ZKKR::ZKAllocator* allocator = m_allocator;
    const zk_int32 attach = m_attach;
    // The records may be this mapping's own table (read back through GetCustomTable), which
    // Teardown frees: copy them first.
    std::vector<KeyConfigEntry> kept;
    if (records != nullptr && count > 0) kept.assign(records, records + count);
    Teardown();
    Setup(allocator, attach, records != nullptr ? kept.data() : nullptr, count);
}

void PadInputMapping::ForwardWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (ZKUI::ZKUserInputDevice* pad : m_pads)
        if (pad != nullptr) pad->OnWindowMessage(window, message, wParam, lParam);
}

// The connection is reported even when the update fails, while reading is written only when the
// result is true.
bool PadMappingSource::UpdatePad(zk_int32 pad, zk_float32 seconds, PadReading& reading, bool& connected) {
    ZKUI::ZKUserInputDevice* device = m_mapping->GetPad(pad);
    connected = false;
    if (device == nullptr) return false;
    const bool updated = device->Update(seconds);
    connected = device->GetStatus() == 0;
    if (!updated) return false;
    reading.bits = PadInputMappingParts::VirtualBits(*device);
    for (zk_int32 i = 0; i < 6; ++i) reading.analog[i] = device->GetVirtualAnalog(i);
    return true;
}

// Gives 0 without a keyboard or after a failed update, which the caller cannot tell from no key
// being down.
zk_uint64 PadMappingSource::UpdateKeyboard(zk_float32 seconds) {
    ZKUI::ZKUserInputDevice* keyboard = m_mapping->GetKeyboard();
    if (keyboard == nullptr || !keyboard->Update(seconds)) return 0;
    return PadInputMappingParts::VirtualBits(*keyboard);
}

void PadMappingSource::SetRumble(zk_int32 pad, zk_uint16 left, zk_uint16 right) {
    if (ZKUI::ZKUserInputDeviceRumbleInterface* rumble = PadInputMappingParts::RumbleOf(m_mapping->GetPad(pad)))
        rumble->SetRumble(left, right);
}
