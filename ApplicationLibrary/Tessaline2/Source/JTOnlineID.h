// Online identifiers: one interned object per Steam ID, shared by every player and search result
// that names the user, so two players are the same exactly when they hold the same object.
#pragma once

#include <atomic>

#include "ApplicationLibrary/Tessaline2/Source/JTRecords.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKJTD {

// The library's counted base. The count starts at 0; the release that brings it to 0 calls
// OnLastRelease, in which each class decides how it goes away (the base frees nothing).
class ReferenceCountObject {
public:
    ReferenceCountObject() : m_referenceCount(0) {}
    virtual void OnLastRelease() {}
    virtual ~ReferenceCountObject() {}

    ReferenceCountObject(const ReferenceCountObject&) = delete;
    ReferenceCountObject& operator=(const ReferenceCountObject&) = delete;

    void AddRef() { m_referenceCount.fetch_add(1); }
    void Release() {
        if (m_referenceCount.fetch_sub(1) <= 1) OnLastRelease();
    }
    zk_int32 GetReferenceCount() const { return m_referenceCount.load(); }

private:
    std::atomic<zk_int32> m_referenceCount;
};

class OnlineIDData;

}  // namespace ZKJTD

namespace ZKJT {

// One counted reference to an identifier, or none. No lock of its own: one handle object must not
// be changed by two threads at once.
class JTOnlineIDHandle {
public:
    JTOnlineIDHandle() : m_data(nullptr) {}
    explicit JTOnlineIDHandle(ZKJTD::OnlineIDData* data);
    JTOnlineIDHandle(const JTOnlineIDHandle& other);
    JTOnlineIDHandle& operator=(const JTOnlineIDHandle& other);
    ~JTOnlineIDHandle() { Reset(); }

    void Reset();
    bool IsValid() const { return m_data != nullptr; }
    ZKJTD::OnlineIDData* Get() const { return m_data; }

    // The 8-byte binary form into data; size gives the room and receives the size written.
    bool GetBinary(void* data, zk_uint32* size) const;
    // The user tag; an empty string for an empty handle.
    ZKTX::ZKWString* GetText(ZKTX::ZKWString* out) const;

private:
    ZKJTD::OnlineIDData* m_data;
};

}  // namespace ZKJT

namespace ZKJTD {

// The size of an identifier's binary form.
zk_uint32 GetBinarySize();

class OnlineIDData : public ReferenceCountObject {
public:
    virtual bool GetBinary(void* data, zk_uint32* size) const = 0;
    virtual ZKTX::ZKWString* GetText(ZKTX::ZKWString* out) const = 0;
    // The same text; the second argument is not used.
    virtual ZKTX::ZKWString* GetText(ZKTX::ZKWString* out, zk_int32 unused) const = 0;
    virtual bool IsSame(const OnlineIDData& other) const = 0;

protected:
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// A Steam user: the 64-bit Steam ID and its text, 16 lower-case hexadecimal digits. Neither
// changes after construction.
class SteamOnlineIDData : public OnlineIDData {
public:
    explicit SteamOnlineIDData(zk_uint64 steamId);

    // Logs, destroys the object and frees it to the library allocator.
    void OnLastRelease() override;
    bool GetBinary(void* data, zk_uint32* size) const override;
    ZKTX::ZKWString* GetText(ZKTX::ZKWString* out) const override;
    ZKTX::ZKWString* GetText(ZKTX::ZKWString* out, zk_int32 unused) const override;
    bool IsSame(const OnlineIDData& other) const override;
    zk_uint64 GetSteamId() const;

private:
    zk_uint64 m_steamId;
    zk_wchar m_text[17];
};

// Interns the identifiers: the array holds one reference to each; CleanUp drops those nobody
// else refers to. Look-up is a linear walk of the few identifiers of current members and results.
class OnlineIDDataManager {
public:
    OnlineIDDataManager();
    virtual void OnCleanUp() = 0;
    // Releases every element; identifiers referred to elsewhere survive.
    virtual ~OnlineIDDataManager();
    // The identifier of the binary form into out (empty on bad input); the last argument is not
    // used.
    virtual ZKJT::JTOnlineIDHandle* CreateFromBinary(ZKJT::JTOnlineIDHandle* out, const void* data, zk_uint32 size,
                                                     zk_int32 unused) = 0;

    // Removes every identifier held only by the array (the order of the rest is not kept), then
    // OnCleanUp.
    void CleanUp();
    zk_uint32 GetCount() const;

protected:
    LibraryVector<ZKJT::JTOnlineIDHandle> m_identifiers;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

class SteamOnlineIDDataManager : public OnlineIDDataManager {
public:
    void OnCleanUp() override {}
    ZKJT::JTOnlineIDHandle* CreateFromBinary(ZKJT::JTOnlineIDHandle* out, const void* data, zk_uint32 size,
                                             zk_int32 unused) override;
};

}  // namespace ZKJTD
