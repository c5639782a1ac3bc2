// A user's preference store that holds only its user index ("User.UserIndex"), or nothing, for
// tests of what the game reads from the current user's preferences.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/System/ZKRegistry.h"

namespace ZKTest {

class UserIndexStore final : public ZKUP::ZKRegistry {
public:
    explicit UserIndexStore(zk_int32 index, bool present = true) : m_index(index), m_present(present) {}

    bool Get(const char* key, ZKUP::PreferenceType type, void* buffer, zk_uint32* size) override {
        if (!m_present || std::strcmp(key, "User.UserIndex") != 0 || type != ZKUP::kPreferenceInt32 ||
            size == nullptr)
            return false;
        if (buffer == nullptr || *size < sizeof(m_index)) {
            *size = sizeof(m_index);
            return buffer == nullptr;
        }
        std::memcpy(buffer, &m_index, sizeof(m_index));
        *size = sizeof(m_index);
        return true;
    }
    bool Get(const char* key, const ZKUP::PreferenceType* type, void* buffer, zk_uint32* size) override {
        return type != nullptr && Get(key, *type, buffer, size);
    }
    bool Set(const char*, ZKUP::PreferenceType, const void*, zk_uint32) override { return false; }
    bool Contains(const char* key) override { return m_present && std::strcmp(key, "User.UserIndex") == 0; }
    bool Load(ZKIO::ZKInputStream*) override { return false; }
    bool Save(ZKIO::ZKOutputStream*) override { return false; }
    void OnUserStateChanged(ZKUP::UserHandle, zk_int32) override {}
    void OnUserEvent(zk_int32) override {}
    void OnSignInChanged(zk_int32, zk_int32) override {}

private:
    zk_int32 m_index;
    bool m_present;
};

}  // namespace ZKTest
