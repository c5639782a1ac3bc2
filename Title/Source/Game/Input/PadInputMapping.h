// PadInputMapping: binds the input library's four pads and the system keyboard to one mapper and
// one traits object and fills the mapper with the game's assignment of pad buttons, axes and keys
// to the virtual inputs the pad states read, plus the player's key configuration as custom
// records. Setup and Teardown create and release every device (O(rules)); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKUID {
class ZKUserInputManagerImpl;
}
namespace ZKUI {
class ZKUserInputDevice;
class ZKUserInputMapper;
class ZKUserInputTraits;
}  // namespace ZKUI

class PadInputMapping {
public:
    static constexpr zk_int32 kPadCount = 4;
    static constexpr zk_int32 kFurtherCount = 4;

    PadInputMapping() { Reset(); }
    // Every field zero or null, the attach switch 1, the button-swap switch 0.
    void Reset();
    // The input manager that makes and takes back the devices (null: the process-wide one).
    void SetManager(ZKUID::ZKUserInputManagerImpl* manager) { m_manager = manager; }
    // Creates the devices, mapper and traits and adds the fixed mappings and the custom records
    // (virtual, physical, third word). Records null with a non-zero count make no table.
    void Setup(ZKKR::ZKAllocator* allocator, zk_int32 attach, const KeyConfigEntry* records, zk_int32 count);
    // Stops every pad's rumble, gives everything back and resets.
    void Teardown();
    // Teardown, then Setup with the kept allocator and attach switch and the new records (which
    // may be this mapping's own table).
    void Rebuild(const KeyConfigEntry* records, zk_int32 count);
    // To each present pad device, in slot order; the keyboard is not called.
    void ForwardWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ZKUI::ZKUserInputDevice* GetPad(zk_int32 slot) const { return slot >= 0 && slot < kPadCount ? m_pads[slot] : nullptr; }
    ZKUI::ZKUserInputDevice* GetKeyboard() const { return m_further[0]; }
    // The key of a binding's keyboard code (54..197) is down in the keyboard's last poll; false
    // for any other code and without a keyboard.
    bool IsKeyboardCodeDown(zk_int32 code) const;
    ZKUI::ZKUserInputMapper* GetMapper() const { return m_mapper; }
    ZKUI::ZKUserInputTraits* GetTraits() const { return m_traits; }
    const KeyConfigEntry* GetCustomTable() const { return m_custom; }
    zk_int32 GetCustomCount() const { return m_customCount; }
    zk_int32 GetAttach() const { return m_attach; }
    bool GetButtonSwap() const { return m_buttonSwap != 0; }
    void SetButtonSwap(bool swap) { m_buttonSwap = swap ? 1 : 0; }

private:
    void AddFixedMappings();
    ZKUID::ZKUserInputManagerImpl* Manager() const;
    // Where the custom table lives: the given allocator, else the default heap (a mapping set up
    // without an allocator still keeps the key configuration).
    ZKKR::ZKAllocator* TableAllocator() const;

    ZKKR::ZKAllocator* m_allocator;
    ZKUI::ZKUserInputDevice* m_pads[kPadCount];
    ZKUI::ZKUserInputDevice* m_further[kFurtherCount];
    ZKUI::ZKUserInputMapper* m_mapper;
    ZKUI::ZKUserInputTraits* m_traits;
    zk_int32 m_attach;
    KeyConfigEntry* m_custom;
    zk_int32 m_customCount;
    zk_uint8 m_buttonSwap;
    ZKUID::ZKUserInputManagerImpl* m_manager = nullptr;
};

// The pad states' view of a PadInputMapping: its pads' and keyboard's virtual inputs, the pads'
// rumble, the swap switch and the key configuration.
class PadMappingSource : public PadStateSource {
public:
    explicit PadMappingSource(PadInputMapping* mapping) : m_mapping(mapping) {}
    bool UpdatePad(zk_int32 pad, zk_float32 seconds, PadReading& reading, bool& connected) override;
    zk_uint64 UpdateKeyboard(zk_float32 seconds) override;
    void SetRumble(zk_int32 pad, zk_uint16 left, zk_uint16 right) override;
    void StopRumble(zk_int32 pad) override { SetRumble(pad, 0, 0); }
    bool IsButtonSwap() override { return m_mapping->GetButtonSwap(); }
    zk_int32 GetMode() override { return 1; }
    const KeyConfigEntry* GetKeyConfigEntries() override { return m_mapping->GetCustomTable(); }
    zk_int32 GetKeyConfigCount() override { return m_mapping->GetCustomCount(); }
    void Rebind(const KeyConfigEntry* entries, zk_int32 count) override { m_mapping->Rebuild(entries, count); }

private:
    PadInputMapping* m_mapping;
};
