// What the save-load library's tests share: system properties set for one scope, and a fixture
// with a fresh file-device manager that mounts BND4 images, a temporary folder, the AES provider,
// the title id "TitleA" and a cipher context over a key made for the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/System/ZKRegistry.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceService.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/SaveContainerWriter.h"

namespace SaveLoadTestSupport {

using ZKTest::Bytes;

inline std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Sets (or, for null, removes by emptying) a system property and puts the old value back.
class ScopedProperty {
public:
    ScopedProperty(const char16_t* key, const char16_t* value) : m_key(key) {
        ZKSY::SettingsTable* table = ZKSY::GetSystemProperties();
        if (const ZKTX::ZKWString* old = table->Find(key)) m_old = std::u16string(old->data(), old->size());
        m_had = table->Contains(key);
        table->Set(key, value != nullptr ? value : u"");
    }
    ~ScopedProperty() { ZKSY::GetSystemProperties()->Set(m_key.c_str(), m_had ? m_old.c_str() : u""); }
    ScopedProperty(const ScopedProperty&) = delete;
    ScopedProperty& operator=(const ScopedProperty&) = delete;

private:
    std::u16string m_key;
    std::u16string m_old;
    bool m_had = false;
};

// The description the tests use: base name "GREYVII", checksum on, the given entries and sizes.
inline SaveLoad2::SLContentFormat MakeFormat(const std::vector<std::pair<zk_int32, zk_int32>>& entries) {
    SaveLoad2::SLContentFormat format;
    format.SetBaseName(u"GREYVII");
    format.SetSwitch1(false);
    for (const auto& [index, size] : entries) EXPECT_TRUE(format.RegisterEntry(index, size));
    return format;
}

inline Bytes Pattern(size_t size, zk_uint8 seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(seed + i * 7);
    return bytes;
}

class ContainerTest : public ::testing::Test {
protected:
    ContainerTest() {
        key = ZKTest::RandomSaveKey();
        EXPECT_TRUE(cipher.SetUp(key.data(), ZKKR::GetDefaultHeap()));
        EXPECT_TRUE(plain.SetUp(nullptr, ZKKR::GetDefaultHeap()));
    }

    struct RegisterFirst {
        RegisterFirst() { ZKIOD::RegisterBinderModule(); }
    } registered;
    ZKTest::FreshFileDeviceManager fresh;
    ZKTest::DiskTestFolder folder;
    ZKCryptoTestSupport::AesProviderScope aes;
    ScopedProperty title{u"Windows.Title.ID", u"TitleA"};
    Bytes key;
    SaveLoad2::SLCipherContext cipher;
    SaveLoad2::SLCipherContext plain;

    std::u16string Path(const std::string& name) const { return folder.WideNative(name); }
    void Write(const std::string& name, const Bytes& bytes) { ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native(name), bytes)); }
    Bytes Read(const std::string& name) const { return ZKTest::ReadFileBytes(folder.Native(name)); }
};

// Users of the process's preference service as a platform layer would report them: added to the
// sign-in list, signed out, or a change of the sign-in status, each delivered to every listener.
// Destroys every user when it goes.
class ScriptedUsers {
public:
    ScriptedUsers() : m_service(ZKUP::ZKUserPreferenceService::GetInstance()) { m_service->DestroyAllUsers(); }
    ~ScriptedUsers() { m_service->DestroyAllUsers(); }
    ScriptedUsers(const ScriptedUsers&) = delete;
    ScriptedUsers& operator=(const ScriptedUsers&) = delete;

    // A user in the sign-in list; signed in unless told otherwise (the first slot starts signed in).
    ZKUP::UserHandle Add(bool signedIn = true) {
        const ZKUP::UserHandle user = m_service->CreateUser();
        EXPECT_TRUE(m_service->ActivateUser(user));
        if (signedIn) StateChanged(user, 2);
        return user;
    }
    // A user the service knows who is not in the sign-in list.
    ZKUP::UserHandle AddInactive() { return m_service->CreateUser(); }
    void StateChanged(ZKUP::UserHandle user, zk_int32 state) {
        for (ZKUP::ZKUserPreferenceNotifyListener* listener : m_service->GetNotifyService()->GetListeners())
            listener->OnUserStateChanged(user, state);
    }
    void SignInStatusChanged() {
        for (ZKUP::ZKUserPreferenceNotifyListener* listener : m_service->GetNotifyService()->GetListeners())
            listener->OnSignInChanged(2, 0);
    }
    zk_int32 IndexOf(ZKUP::UserHandle user) {
        zk_int32 index = -1;
        zk_uint32 size = 4;
        m_service->GetRegistry(user)->Get("User.UserIndex", ZKUP::kPreferenceInt32, &index, &size);
        return index;
    }

private:
    ZKUP::ZKUserPreferenceService* m_service;
};

}  // namespace SaveLoadTestSupport
