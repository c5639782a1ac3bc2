/*
 * Holds the settings that decide which extensions a mapper slot creates and in what order. A macro
 * gives the setting classes their type key and the class of their extension; FindOrAdd uses the
 * key to keep one setting per class, and the slot uses the extension class to create the object.
 * The order of m_settings therefore becomes the order in which extensions run.
 */
#include "ClassLibrary/Input/ZKUserInputTraits.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Input/ZKUserInputAllocation.h"
#include "ClassLibrary/Input/ZKUserInputExtension.h"

namespace ZKUI {

// The type key and runtime class belong to the setting, while GetExtensionClass names the
// extension, so swapping the two arguments would break both the lookup and the creation.
#define ZK_USER_INPUT_SETTING_CLASS(Setting, Extension)                                   \
    const ZKRF::ZKRuntimeClass* Setting::GetRuntimeClass() const {                        \
        return ZKRF::ZKRuntimeClassStorage<Setting>::Get();                               \
    }                                                                                     \
    ZKRF::ZKTypeKey Setting::GetTypeKey() const { return ZKRF::TypeKeyOf<Setting>(); }    \
    const ZKRF::ZKRuntimeClass* Setting::GetExtensionClass() const {                      \
        return ZKRF::ZKRuntimeClassStorage<Extension>::Get();                             \
    }
ZK_USER_INPUT_SETTING_CLASS(ZKUserInputPhysicalAnalogModifierSetting, ZKUserInputPhysicalAnalogModifier)
ZK_USER_INPUT_SETTING_CLASS(ZKUserInputDirectConverterSetting, ZKUserInputDirectConverter)
ZK_USER_INPUT_SETTING_CLASS(ZKUserInputADConverterSetting, ZKUserInputADConverter)
ZK_USER_INPUT_SETTING_CLASS(ZKUserInputDAConverterSetting, ZKUserInputDAConverter)
ZK_USER_INPUT_SETTING_CLASS(ZKUserInputVirtualAnalogModifierSetting, ZKUserInputVirtualAnalogModifier)
#undef ZK_USER_INPUT_SETTING_CLASS

bool ZKUserInputPhysicalAnalogModifierSetting::GetEntry(zk_int32 index, PhysicalAnalogModifierEntry* entry) const {
    // On failure the caller's entry is left untouched. On success it receives a copy, so changing
    // it does not alter the setting.
    if (entry == nullptr || index < 0 || index >= GetEntryCount()) return false;
    *entry = m_entries[static_cast<size_t>(index)];
    return true;
}

bool ZKUserInputVirtualAnalogModifierSetting::GetEntry(zk_int32 index, VirtualAnalogModifierEntry* entry) const {
    if (entry == nullptr || index < 0 || index >= GetEntryCount()) return false;
    *entry = m_entries[static_cast<size_t>(index)];
    return true;
}

ZKUserInputTraits::ZKUserInputTraits(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    // The getters are called for their side effect: on an empty list each one appends its setting,
    // so the sequence of these calls fixes the default order.
    GetPhysicalAnalogModifierSetting(false);
    GetDirectConverterSetting(false);
    GetADConverterSetting(false);
    GetDAConverterSetting(false);
    GetVirtualAnalogModifierSetting(false);
}

ZKUserInputTraits::~ZKUserInputTraits() { RemoveAllSettings(); }

// Pointers handed out earlier by the getters dangle after this. The list may be filled again,
// since a getter makes its setting anew when none is found.
void ZKUserInputTraits::RemoveAllSettings() {
    for (ZKUID::UserInputExtensionSetting* setting : m_settings) {
        ZKUID::UserInputAllocation::Delete(setting, m_allocator);
    }
    m_settings.clear();
}

// The position flag matters only when a setting is made; an existing one is returned where it
// stands. After RemoveAllSettings, asking for the direct converter with false and then the
// physical modifier with true gives physical, direct.
template <class Setting>
Setting* ZKUserInputTraits::FindOrAdd(bool atFront) {
    const ZKRF::ZKTypeKey key = ZKRF::TypeKeyOf<Setting>();
    for (ZKUID::UserInputExtensionSetting* setting : m_settings) {
        // Equal type keys mean the object was made as this very class, which is what makes the
        // static_cast valid.
        if (setting->GetTypeKey() == key) return static_cast<Setting*>(setting);
    }
    Setting* made = ZKUID::UserInputAllocation::New<Setting>(m_allocator);
    if (atFront) {
        m_settings.insert(m_settings.begin(), made);
    } else {
        m_settings.push_back(made);
    }
    return made;
}

ZKUserInputPhysicalAnalogModifierSetting* ZKUserInputTraits::GetPhysicalAnalogModifierSetting(bool atFront) {
    return FindOrAdd<ZKUserInputPhysicalAnalogModifierSetting>(atFront);
}
ZKUserInputDirectConverterSetting* ZKUserInputTraits::GetDirectConverterSetting(bool atFront) {
    return FindOrAdd<ZKUserInputDirectConverterSetting>(atFront);
}
ZKUserInputADConverterSetting* ZKUserInputTraits::GetADConverterSetting(bool atFront) {
    return FindOrAdd<ZKUserInputADConverterSetting>(atFront);
}
ZKUserInputDAConverterSetting* ZKUserInputTraits::GetDAConverterSetting(bool atFront) {
    return FindOrAdd<ZKUserInputDAConverterSetting>(atFront);
}
ZKUserInputVirtualAnalogModifierSetting* ZKUserInputTraits::GetVirtualAnalogModifierSetting(bool atFront) {
    return FindOrAdd<ZKUserInputVirtualAnalogModifierSetting>(atFront);
}

}  // namespace ZKUI
