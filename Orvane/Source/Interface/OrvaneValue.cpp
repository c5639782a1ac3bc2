/*
 * Implements a value that holds an integer, a float or a counted reference to a string, and two
 * containers built on it: a register set and the cells of an environment query. m_type says which
 * member is valid, and every change of a value first gives up a string reference it may hold.
 * Integer 0 serves as the neutral value for default construction, null strings and reads out of
 * range. Strings are shared between copies, so copying a value adds a reference and leaves the
 * text where it is.
 */
#include "Orvane/Source/Interface/OrvaneValue.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneRegisterSet.h"

namespace Orvane {

namespace OrvaneValueDetail {

// Truncation toward zero, clamped to the 32-bit range so that a huge float cannot trap.
inline zk_int32 TruncateToInt(zk_float64 value) {
    // The limits are tested before the cast, which is undefined for a NaN or an out-of-range
    // value. 3e9 gives 2147483647, -3.7 gives -3, and a NaN gives 0.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 0x7FFFFFFF;
    if (value <= -2147483648.0) return static_cast<zk_int32>(0x80000000u);
    return static_cast<zk_int32>(value);
}

}  // namespace OrvaneValueDetail

OrvaneValue::OrvaneSharedString::OrvaneSharedString(ZKKR::ZKAllocator* allocator, zk_wchar* text, zk_uint32 length)
    : m_allocator(allocator), m_text(text), m_length(length) {}

// Copies the text, so the caller's buffer may go away afterwards. Returns null when there is no
// allocator, the length is too large or memory runs out; nothing stays allocated then.
OrvaneValue::OrvaneSharedString* OrvaneValue::OrvaneSharedString::Create(ZKKR::ZKAllocator* allocator,
                                                                         const zk_wchar* text, zk_uint32 length) {
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    // The limit also keeps length + 1 from wrapping to 0 in the size of the copy.
    if (allocator == nullptr || length > 0x3FFFFFFFu) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(OrvaneSharedString), alignof(OrvaneSharedString));
    if (memory == nullptr) return nullptr;
    zk_wchar* copy = static_cast<zk_wchar*>(allocator->AllocateAligned((length + 1) * sizeof(zk_wchar), alignof(zk_wchar)));
    if (copy == nullptr) {
        allocator->Free(memory);
        return nullptr;
    }
    // With length 0 the source is not touched, so text may be null then.
    if (length != 0) std::memcpy(copy, text, length * sizeof(zk_wchar));
    copy[length] = 0;
    return new (memory) OrvaneSharedString(allocator, copy, length);
}

void OrvaneValue::OrvaneSharedString::DeleteSelf() {
    // The allocator is read first because the member is gone once the destructor has run. The
    // destructor frees the text, and the object's own memory goes back last.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~OrvaneSharedString();
    allocator->Free(this);
}

OrvaneValue::OrvaneSharedString::~OrvaneSharedString() {
    if (m_text != nullptr) m_allocator->Free(m_text);
}

OrvaneValue::OrvaneValue() : m_int(0), m_type(kInteger) {}

OrvaneValue::OrvaneValue(const OrvaneValue& other) : m_int(0), m_type(other.m_type) {
    if (other.m_type == kString) {
        m_string = other.m_string;
        m_string->AddRef();
    } else {
        m_int = other.m_int;
    }
}

OrvaneValue& OrvaneValue::operator=(const OrvaneValue& other) {
    if (this == &other) return *this;
    // Take the new reference before dropping the old one: both may name the same string.
    if (other.m_type == kString) other.m_string->AddRef();
    Release();
    m_type = other.m_type;
    if (other.m_type == kString) {
        m_string = other.m_string;
    } else {
        m_int = other.m_int;
    }
    return *this;
}

OrvaneValue::~OrvaneValue() { Release(); }

// Does nothing for integers and floats. A string value is turned into integer 0 before Unref, so
// it no longer names the string when that call may delete it.
void OrvaneValue::Release() {
    if (m_type == kString) {
        OrvaneSharedString* string = m_string;
        m_type = kInteger;
        m_int = 0;
        string->Unref();
    }
}

OrvaneValue OrvaneValue::FromFloat(zk_float32 value) {
    OrvaneValue result;
    result.SetFloat(value);
    return result;
}

OrvaneValue OrvaneValue::FromInt(zk_int32 value) {
    OrvaneValue result;
    result.SetInt(value);
    return result;
}

OrvaneValue OrvaneValue::FromString(OrvaneSharedString* string) {
    OrvaneValue result;
    result.SetString(string);
    return result;
}

// The Get methods do not convert, unlike ToInt and ToFloat: for the float 2.5 GetInt gives 0 and
// ToInt gives 2.
zk_float32 OrvaneValue::GetFloat() const { return m_type == kFloat ? m_float : 0.0f; }
zk_int32 OrvaneValue::GetInt() const { return m_type == kInteger ? m_int : 0; }
// The pointer is returned without an added reference, so a caller that keeps it beyond this
// value's life must take its own.
OrvaneValue::OrvaneSharedString* OrvaneValue::GetString() const { return m_type == kString ? m_string : nullptr; }

zk_int32 OrvaneValue::ToInt() const {
    if (m_type == kInteger) return m_int;
    if (m_type == kFloat) return OrvaneValueDetail::TruncateToInt(m_float);
    return 0;
}

zk_float32 OrvaneValue::ToFloat() const {
    if (m_type == kFloat) return m_float;
    if (m_type == kInteger) return static_cast<zk_float32>(m_int);
    return 0.0f;
}

void OrvaneValue::SetFloat(zk_float32 value) {
    Release();
    m_type = kFloat;
    m_float = value;
}

void OrvaneValue::SetInt(zk_int32 value) {
    Release();
    m_type = kInteger;
    m_int = value;
}

void OrvaneValue::SetString(OrvaneSharedString* string) {
    // Null becomes integer 0, so a value of type kString has a non-null pointer, which copying and
    // Release rely on.
    if (string == nullptr) {
        SetInt(0);
        return;
    }
    // Added before Release, since this value may hold the last reference to the very same string.
    string->AddRef();
    Release();
    m_type = kString;
    m_string = string;
}

void OrvaneValue::Reset() { SetInt(0); }

namespace detail {

// If count is not positive or memory fails, the set stays empty: Get then returns integer 0 and
// Set returns false.
OrvaneRegisterSet::OrvaneRegisterSet(ZKKR::ZKAllocator* allocator, zk_int32 count)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()), m_values(nullptr), m_count(0) {
    if (count <= 0 || m_allocator == nullptr) return;
    void* memory = m_allocator->AllocateAligned(sizeof(OrvaneValue) * static_cast<zk_size_t>(count), alignof(OrvaneValue));
    if (memory == nullptr) return;
    m_values = static_cast<OrvaneValue*>(memory);
    // The memory is raw, so each value must be constructed before Set can assign to it; assignment
    // would read m_type.
    for (zk_int32 i = 0; i < count; ++i) new (&m_values[i]) OrvaneValue();
    m_count = count;
}

OrvaneRegisterSet::~OrvaneRegisterSet() {
    // Destroying the values gives back their string references, which freeing the array alone
    // would not do.
    for (zk_int32 i = 0; i < m_count; ++i) m_values[i].~OrvaneValue();
    if (m_values != nullptr) m_allocator->Free(m_values);
}

OrvaneValue OrvaneRegisterSet::Get(zk_int32 index) const {
    if (index < 0 || index >= m_count) return OrvaneValue();
    return m_values[index];
}

bool OrvaneRegisterSet::Set(zk_int32 index, const OrvaneValue& value) {
    if (index < 0 || index >= m_count) return false;
    m_values[index] = value;
    return true;
}

}  // namespace detail

// The id takes cell 0 as an integer, and m_count counts it. A float id of 12.7 is stored as 12, a
// string id as 0.
OrvaneEnvironmentQueryImpl::OrvaneEnvironmentQueryImpl(const OrvaneValue& id) : m_count(1) {
    m_cells[0].SetInt(id.ToInt());
}

bool OrvaneEnvironmentQueryImpl::AddArgument(const OrvaneValue& value) {
    // As m_count includes the id, it equals kMaxArguments while one argument still fits. That
    // argument goes into cell kMaxArguments, and the next call is refused without a change.
    if (m_count > kMaxArguments) return false;
    m_cells[m_count++] = value;
    return true;
}

zk_int32 OrvaneEnvironmentQueryImpl::GetId() const { return m_cells[0].ToInt(); }

// Cell 0 is the id and arguments start at 1; an index outside the filled cells gives integer 0.
OrvaneValue OrvaneEnvironmentQueryImpl::GetCell(zk_int32 index) const {
    if (index < 0 || index >= m_count) return OrvaneValue();
    return m_cells[index];
}

}  // namespace Orvane
