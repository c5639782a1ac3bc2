/*
 * Keeps a stack of mapper sets, builds the extensions for a set when it is pushed, and runs those
 * of the top set on a device. Extensions live exactly as long as their stack level, so covering a
 * set and uncovering it again keeps their state unless a reset is asked for.
 */
#include "ClassLibrary/Input/ZKUserInputMapperSlot.h"

#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"
#include "ClassLibrary/Input/ZKUserInputExtension.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "ClassLibrary/Input/ZKUserInputTraits.h"

namespace ZKUID {

UserInputMapperSlot::~UserInputMapperSlot() {
    while (!m_stack.empty()) {
        DestroyInstance(m_stack.back());
        m_stack.pop_back();
    }
}

void UserInputMapperSlot::Push(ZKUI::ZKUserInputMapperSet* set, bool resetBelow) {
    // This has to precede the push, while back() is still the instance about to be covered.
    if (resetBelow && !m_stack.empty()) ResetInstance(m_stack.back());
    Instance instance;
    instance.set = set;
    const zk_int32 count = set != nullptr ? set->GetCount() : 0;
    // Entries without traits get an empty list too, so list i stays matched to entry i of the set.
    // A null set yields no lists but still takes up a stack level.
    instance.extensions.resize(static_cast<size_t>(count));
    for (zk_int32 i = 0; i < count; ++i) {
        ZKUI::ZKUserInputTraits* traits = set->GetTraits(i);
        if (traits == nullptr) continue;
        for (const UserInputExtensionSetting* setting : traits->GetSettings()) {
            UserInputExtension* extension = CreateUserInputExtension(setting->GetExtensionClass(), m_allocator);
            if (extension != nullptr) instance.extensions[static_cast<size_t>(i)].push_back(extension);
        }
    }
    m_stack.push_back(std::move(instance));
}

bool UserInputMapperSlot::Pop(ZKUI::ZKUserInputMapperSet* set) {
    if (m_stack.empty()) return false;
    // A null set pops whatever is on top; otherwise a set that is not on top is left alone, even
    // if it lies deeper in the stack.
    if (set != nullptr && m_stack.back().set != set) return false;
    DestroyInstance(m_stack.back());
    m_stack.pop_back();
    return true;
}

void UserInputMapperSlot::Suspend(bool reset) {
    // Suspensions nest: after two calls, Apply stays idle until Resume has run twice.
    ++m_suspendCount;
    if (reset && !m_stack.empty()) ResetInstance(m_stack.back());
}

void UserInputMapperSlot::Apply(ZKUserInputDeviceImpl& device, float seconds) {
    if (m_stack.empty() || m_suspendCount > 0) return;
    Instance& top = m_stack.back();
    // The bound is the list count taken at push time, so entries added to the set later are not
    // run, and a null set is never dereferenced.
    for (size_t i = 0; i < top.extensions.size(); ++i) {
        ZKUI::ZKUserInputMapper* mapper = top.set->GetMapper(static_cast<zk_int32>(i));
        ZKUI::ZKUserInputTraits* traits = top.set->GetTraits(static_cast<zk_int32>(i));
        for (UserInputExtension* extension : top.extensions[i]) {
            extension->ApplyEntry(device, mapper, traits, seconds);
        }
    }
}

void UserInputMapperSlot::ResetInstance(Instance& instance) {
    for (size_t i = 0; i < instance.extensions.size(); ++i) {
        if (instance.set->IsResetProtected(static_cast<zk_int32>(i))) continue;
        for (UserInputExtension* extension : instance.extensions[i]) extension->Reset();
    }
}

void UserInputMapperSlot::DestroyInstance(Instance& instance) {
    for (std::vector<UserInputExtension*>& list : instance.extensions) {
        for (UserInputExtension* extension : list) DestroyUserInputExtension(extension, m_allocator);
        list.clear();
    }
}

}  // namespace ZKUID
