/*
 * Packs the virtual digital inputs 32 to a word and checks each index before use. SetDigital can
 * only press an input, so Clear is the one way to release it.
 */
#include "ClassLibrary/Input/ZKUserInputDevice.h"

#include <cstring>

namespace ZKUID {

void VirtualInputData::Clear() {
    std::memset(m_analog, 0, sizeof(m_analog));
    std::memset(m_words, 0, sizeof(m_words));
}

float VirtualInputData::GetAnalog(zk_int32 index) const {
    return index >= 0 && index < kAnalogCount ? m_analog[index] : 0.0f;
}

void VirtualInputData::SetAnalog(zk_int32 index, float value) {
    if (index >= 0 && index < kAnalogCount) m_analog[index] = value;
}

bool VirtualInputData::GetDigital(zk_int32 index) const {
    if (index < 0 || index >= kDigitalCount) return false;
    return (m_words[index >> 5] >> (index & 31)) & 1u;
}

void VirtualInputData::SetDigital(zk_int32 index) {
    // Index 37 lands in word 1 (37 >> 5) at bit 5 (37 & 31).
    if (index >= 0 && index < kDigitalCount) m_words[index >> 5] |= 1u << (index & 31);
}

}  // namespace ZKUID

namespace ZKUI {

ZKUserInputDevice::ZKUserInputDevice(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

ZKUserInputDevice::~ZKUserInputDevice() = default;

}  // namespace ZKUI
