// The value cell of every stack slot, register, event argument and result of a script machine: a
// 32-bit payload and a 32-bit type (float, integer, or a shared wide string holding one reference).
// Copying a string value adds a reference; overwriting or destroying one releases it. Any type other
// than float or integer reads as 0 where a number is needed. One thread at a time per cell; the
// string's count changes atomically so cells on different threads may share one string.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {

class OrvaneValue {
public:
    enum Type : zk_int32 { kFloat = 1, kInteger = 2, kString = 3 };

    // A reference-counted wide string kept on an allocator; the last Unref frees it there.
    class OrvaneSharedString : public ZKUT::ZKReferenceCountObject {
    public:
        // A new string (count 0) holding a copy of length units of text, on allocator (the system
        // heap when null); null when the allocator refuses.
        static OrvaneSharedString* Create(ZKKR::ZKAllocator* allocator, const zk_wchar* text, zk_uint32 length);
        void DeleteSelf() override;
        ~OrvaneSharedString() override;

        // Zero-terminated.
        const zk_wchar* GetText() const { return m_text; }
        zk_uint32 GetLength() const { return m_length; }
        ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    private:
        OrvaneSharedString(ZKKR::ZKAllocator* allocator, zk_wchar* text, zk_uint32 length);

        ZKKR::ZKAllocator* m_allocator;
        zk_wchar* m_text;
        zk_uint32 m_length;
    };

    // Integer 0.
    OrvaneValue();
    OrvaneValue(const OrvaneValue& other);
    OrvaneValue& operator=(const OrvaneValue& other);
    ~OrvaneValue();

    static OrvaneValue FromFloat(zk_float32 value);
    static OrvaneValue FromInt(zk_int32 value);
    // Holds one reference to the string (none for null, which gives integer 0).
    static OrvaneValue FromString(OrvaneSharedString* string);

    zk_int32 GetType() const { return m_type; }
    bool IsFloat() const { return m_type == kFloat; }
    bool IsInt() const { return m_type == kInteger; }
    bool IsString() const { return m_type == kString; }

    // The payload as the type says; the other readings of a mismatched type are 0.
    zk_float32 GetFloat() const;
    zk_int32 GetInt() const;
    OrvaneSharedString* GetString() const;
    // The number as an integer: a float truncated toward zero (clamped to the 32-bit range, NaN 0),
    // an integer as it is, anything else 0.
    zk_int32 ToInt() const;
    // The number as a float: an integer converted, a float as it is, anything else 0.
    zk_float32 ToFloat() const;

    void SetFloat(zk_float32 value);
    void SetInt(zk_int32 value);
    void SetString(OrvaneSharedString* string);
    // Back to integer 0, releasing a string.
    void Reset();

private:
    void Release();

    union {
        zk_float32 m_float;
        zk_int32 m_int;
        OrvaneSharedString* m_string;
    };
    zk_int32 m_type;
};

}  // namespace Orvane
