#include "Orvane/Source/Interface/OrvaneValue.h"

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneRegisterSet.h"

namespace Orvane {

OrvaneValue::OrvaneValue() : m_int(0), m_type(kInteger) {}
OrvaneValue::OrvaneValue(const OrvaneValue& other) : m_int(other.m_int), m_type(other.m_type) {}
OrvaneValue& OrvaneValue::operator=(const OrvaneValue& other) {
    m_int = other.m_int;
    m_type = other.m_type;
    return *this;
}
OrvaneValue::~OrvaneValue() {}
OrvaneValue OrvaneValue::FromFloat(zk_float32) { return OrvaneValue(); }
OrvaneValue OrvaneValue::FromInt(zk_int32) { return OrvaneValue(); }
OrvaneValue OrvaneValue::FromString(OrvaneSharedString*) { return OrvaneValue(); }
zk_float32 OrvaneValue::GetFloat() const { return 0.0f; }
zk_int32 OrvaneValue::GetInt() const { return 0; }
OrvaneValue::OrvaneSharedString* OrvaneValue::GetString() const { return nullptr; }
zk_int32 OrvaneValue::ToInt() const { return 0; }
zk_float32 OrvaneValue::ToFloat() const { return 0.0f; }
void OrvaneValue::SetFloat(zk_float32) {}
void OrvaneValue::SetInt(zk_int32) {}
void OrvaneValue::SetString(OrvaneSharedString*) {}
void OrvaneValue::Reset() {}
void OrvaneValue::Release() {}

OrvaneValue::OrvaneSharedString* OrvaneValue::OrvaneSharedString::Create(ZKKR::ZKAllocator*, const zk_wchar*, zk_uint32) {
    return nullptr;
}
void OrvaneValue::OrvaneSharedString::DeleteSelf() {}
OrvaneValue::OrvaneSharedString::~OrvaneSharedString() {}

namespace detail {
OrvaneRegisterSet::OrvaneRegisterSet(ZKKR::ZKAllocator* allocator, zk_int32)
    : m_allocator(allocator), m_values(nullptr), m_count(0) {}
OrvaneRegisterSet::~OrvaneRegisterSet() {}
OrvaneValue OrvaneRegisterSet::Get(zk_int32) const { return OrvaneValue(); }
bool OrvaneRegisterSet::Set(zk_int32, const OrvaneValue&) { return false; }
}  // namespace detail

OrvaneEnvironmentQueryImpl::OrvaneEnvironmentQueryImpl(const OrvaneValue&) : m_count(1) {}
bool OrvaneEnvironmentQueryImpl::AddArgument(const OrvaneValue&) { return false; }
zk_int32 OrvaneEnvironmentQueryImpl::GetId() const { return 0; }
OrvaneValue OrvaneEnvironmentQueryImpl::GetCell(zk_int32) const { return OrvaneValue(); }

}  // namespace Orvane
