// A user's preference values: the built-in "User.*" keys and the typed values the program stores.
#pragma once

#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO

namespace ZKUP {

// The type of a preference value and the size it must have.
enum PreferenceType : zk_int32 {
    kPreferenceBool = 0,    // exactly 1 byte
    kPreferenceInt32 = 1,   // 4 bytes
    kPreferenceInt64 = 2,   // 8 bytes
    kPreferenceFloat = 3,   // 4 bytes
    kPreferenceDouble = 4,  // 8 bytes
    kPreferenceWide = 5,    // UTF-16 text of any size in bytes, terminator included
};

// One user's registry. Reads take a size in/out: a null buffer asks for the size the value needs
// (stored into *size, answer true). Every failure is a false answer; nothing panics. A registry
// follows its own user's sign-in state as a listener.
class ZKRegistry : public ZKUserPreferenceNotifyListener {
public:
    virtual bool Get(const char* key, PreferenceType type, void* buffer, zk_uint32* size) = 0;
    virtual bool Set(const char* key, PreferenceType type, const void* data, zk_uint32 size) = 0;
    // The same read with the type read through a pointer.
    virtual bool Get(const char* key, const PreferenceType* type, void* buffer, zk_uint32* size) = 0;
    virtual bool Contains(const char* key) = 0;
    // The stored values (never the built-in keys) from and to a stream: u32 little-endian count,
    // then per entry the key length with its zero, the key and its zero, type, size, data.
    virtual bool Load(ZKIO::ZKInputStream* stream) = 0;
    virtual bool Save(ZKIO::ZKOutputStream* stream) = 0;
};

}  // namespace ZKUP
