// Extension settings and the traits object that holds them. A traits object starts with one
// setting per extension (physical analog modifier, direct, AD and DA converters, virtual analog
// modifier, in that order); the two modifier settings carry entry lists, the converters none.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKTypeKey.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKUID {

class UserInputExtensionSetting {
public:
    virtual const ZKRF::ZKRuntimeClass* GetRuntimeClass() const = 0;
    virtual ~UserInputExtensionSetting() = default;
    virtual ZKRF::ZKTypeKey GetTypeKey() const = 0;
    // The runtime class of the extension this setting configures.
    virtual const ZKRF::ZKRuntimeClass* GetExtensionClass() const = 0;
};

}  // namespace ZKUID

namespace ZKUI {

struct PhysicalAnalogModifierEntry {
    zk_int32 code = 0;
    float deadZone = 0.0f;
    float scale = 1.0f;
    float limit = 1.0f;
    bool normalize = false;
};

struct VirtualAnalogModifierEntry {
    zk_int32 index = 0;
    zk_int32 pairedIndex = -1;
    float pairedDeadZone = 0.0f;
    float deadZone = 0.0f;
    float scale = 1.0f;
    float limit = 0.0f;
    float offset = 0.0f;
};

class ZKUserInputPhysicalAnalogModifierSetting : public ZKUID::UserInputExtensionSetting {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKRF::ZKTypeKey GetTypeKey() const override;
    const ZKRF::ZKRuntimeClass* GetExtensionClass() const override;
    void AddEntry(const PhysicalAnalogModifierEntry& entry) { m_entries.push_back(entry); }
    zk_int32 GetEntryCount() const { return static_cast<zk_int32>(m_entries.size()); }
    // False for an index outside the list.
    bool GetEntry(zk_int32 index, PhysicalAnalogModifierEntry* entry) const;

private:
    std::vector<PhysicalAnalogModifierEntry> m_entries;
};

class ZKUserInputVirtualAnalogModifierSetting : public ZKUID::UserInputExtensionSetting {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKRF::ZKTypeKey GetTypeKey() const override;
    const ZKRF::ZKRuntimeClass* GetExtensionClass() const override;
    void AddEntry(const VirtualAnalogModifierEntry& entry) { m_entries.push_back(entry); }
    zk_int32 GetEntryCount() const { return static_cast<zk_int32>(m_entries.size()); }
    bool GetEntry(zk_int32 index, VirtualAnalogModifierEntry* entry) const;

private:
    std::vector<VirtualAnalogModifierEntry> m_entries;
};

class ZKUserInputDirectConverterSetting : public ZKUID::UserInputExtensionSetting {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKRF::ZKTypeKey GetTypeKey() const override;
    const ZKRF::ZKRuntimeClass* GetExtensionClass() const override;
};

class ZKUserInputADConverterSetting : public ZKUID::UserInputExtensionSetting {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKRF::ZKTypeKey GetTypeKey() const override;
    const ZKRF::ZKRuntimeClass* GetExtensionClass() const override;
};

class ZKUserInputDAConverterSetting : public ZKUID::UserInputExtensionSetting {
public:
    const ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ZKRF::ZKTypeKey GetTypeKey() const override;
    const ZKRF::ZKRuntimeClass* GetExtensionClass() const override;
};

// Owns its settings (created on its allocator).
class ZKUserInputTraits {
public:
    explicit ZKUserInputTraits(ZKKR::ZKAllocator* allocator);
    ~ZKUserInputTraits();
    ZKUserInputTraits(const ZKUserInputTraits&) = delete;
    ZKUserInputTraits& operator=(const ZKUserInputTraits&) = delete;

    // The first setting of that class; when none exists one is made and inserted at the front
    // (atFront) or appended.
    ZKUserInputPhysicalAnalogModifierSetting* GetPhysicalAnalogModifierSetting(bool atFront);
    ZKUserInputDirectConverterSetting* GetDirectConverterSetting(bool atFront);
    ZKUserInputADConverterSetting* GetADConverterSetting(bool atFront);
    ZKUserInputDAConverterSetting* GetDAConverterSetting(bool atFront);
    ZKUserInputVirtualAnalogModifierSetting* GetVirtualAnalogModifierSetting(bool atFront);

    const std::vector<ZKUID::UserInputExtensionSetting*>& GetSettings() const { return m_settings; }
    // Removes (destroys) every setting; for tests of traits without one of the five.
    void RemoveAllSettings();

private:
    template <class Setting>
    Setting* FindOrAdd(bool atFront);

    ZKKR::ZKAllocator* m_allocator;
    std::vector<ZKUID::UserInputExtensionSetting*> m_settings;
};

}  // namespace ZKUI
