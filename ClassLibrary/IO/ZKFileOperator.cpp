#include "ClassLibrary/IO/ZKFileOperator.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace ZKIO {

namespace {

constexpr zk_uint32 kBindingOptionBits = kFileOperatorFirstOption | kFileOperatorFromCache;

ZKKR::ZKAllocator* HeapOrSystem(ZKKR::ZKAllocator* heap) { return heap != nullptr ? heap : GetSystemHeapAllocator(); }

}  // namespace

ZKFileOperator::ZKFileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                               ZKKR::ZKAllocator* heap)
    : m_heap(HeapOrSystem(heap)),
      m_error(0),
      m_owner(owner),
      m_optionBits(0),
      m_device(device),
      m_path(path.size(), path.data(), path.GetEncoding(), ZKTX::GetStringSystemAllocator()) {}

ZKFileOperator::~ZKFileOperator() {}

bool ZKFileOperator::CopyFrom(const ZKFileOperator& other) {
    m_heap = other.m_heap;
    m_error = other.m_error;
    m_owner = other.m_owner;
    m_optionBits = other.m_optionBits & (kFileOperatorPinned | kBindingOptionBits);
    m_device = other.m_device;
    return true;
}

bool ZKFileOperator::SetPath(const ZKTX::ZKWString& path, bool option, bool cache) {
    m_path.assignFrom(path);
    SetOptionBits(option, cache);
    m_error = 0;
    return true;
}

bool ZKFileOperator::SetPath(const ZKTX::ZKStdWString& path, bool option, bool cache) {
    const ZKTX::ZKWString copy(path.size(), path.data(), ZKTX::CS_UTF16, ZKTX::GetStringSystemAllocator());
    return SetPath(copy, option, cache);
}

bool ZKFileOperator::SetPath(const std::u16string& path, bool option, bool cache) {
    const ZKTX::ZKWString copy(path.size(), path.data(), ZKTX::CS_UTF16, ZKTX::GetStringSystemAllocator());
    return SetPath(copy, option, cache);
}

bool ZKFileOperator::SetOptions(bool option, bool cache) {
    SetOptionBits(option, cache);
    m_error = 0;
    return true;
}

bool ZKFileOperator::Reset() {
    m_error = 0;
    m_device = nullptr;
    m_path.clear();
    return true;
}

bool ZKFileOperator::Flush() {
    m_error = kStreamErrorNotSupported;
    return false;
}

void ZKFileOperator::SetPinned(bool pinned) {
    if (pinned)
        m_optionBits |= kFileOperatorPinned;
    else
        m_optionBits &= ~static_cast<zk_uint32>(kFileOperatorPinned);
}

void ZKFileOperator::SetOptionBits(bool option, bool cache) {
    m_optionBits = (m_optionBits & ~kBindingOptionBits) | (option ? kFileOperatorFirstOption : 0u) |
                   (cache ? kFileOperatorFromCache : 0u);
}

}  // namespace ZKIO
