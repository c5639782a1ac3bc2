// Fixtures the resource-object tests share: resource classes that count their hooks into a tally
// that outlives them, a loader link whose answer the test sets, a scripted watchdog, a manager that
// uses it and a test fixture with a millisecond manual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/LiveResourceManager.h"

namespace ResourceObjectTestSupport {


// What happened to resources, kept outside them so it can be read after they are gone.
struct Tally {
    int doLoad = 0;
    int doUnload = 0;
    int applyPriority = 0;
    int releaseData = 0;
    int registered = 0;
    int unregistered = 0;
    int destroyed = 0;
    std::vector<std::string> log;  // "<name>:<event>" in order
};

class CountingResource : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(CountingResource)

    CountingResource(const zk_wchar* name, Tally* tally) : m_tally(tally), m_label(Narrow(name)) { SetName(name); }
    ~CountingResource() override {
        ++m_tally->destroyed;
        Log("destroyed");
        if (onDestroyed) onDestroyed();
    }

    void ReleaseData() override {
        ++m_tally->releaseData;
        Log("ReleaseData");
    }
    void DoLoad() override {
        ++m_tally->doLoad;
        Log("DoLoad");
        if (onDoLoad) onDoLoad(*this);
    }
    void DoUnload() override {
        ++m_tally->doUnload;
        Log("DoUnload");
        if (onDoUnload) onDoUnload(*this);
    }
    void ApplyPriority() override {
        ++m_tally->applyPriority;
        Log("ApplyPriority");
    }
    void OnRegistered(LiveResourceManager*) override { ++m_tally->registered; }
    void OnUnregistered() override {
        ++m_tally->unregistered;
        Log("OnUnregistered");
        if (onUnregistered) onUnregistered(*this);
    }
    bool CanPurge() override { return canPurge; }
    void OnDependencyReleased(ResourceObject* owner, bool reloading) override {
        Log(std::string("DependencyReleased:") + (reloading ? "reload" : "release"));
        if (onDependencyReleased) onDependencyReleased(*this, owner);
    }
    zk_uint32 GetMemorySize(zk_int32 kind) const override { return sizes[kind]; }
    ZKKR::ZKAllocator* GetDataAllocator() override { return dataAllocator; }

    const std::string& Label() const { return m_label; }

    bool canPurge = true;
    zk_uint32 sizes[3] = {0, 0, 0};
    ZKKR::ZKAllocator* dataAllocator = nullptr;
    std::function<void(CountingResource&)> onDoLoad;
    std::function<void(CountingResource&)> onDoUnload;
    std::function<void(CountingResource&)> onUnregistered;
    std::function<void(CountingResource&, ResourceObject*)> onDependencyReleased;
    std::function<void()> onDestroyed;

private:
    static std::string Narrow(const zk_wchar* name) {
        std::string text;
        for (; name != nullptr && *name != 0; ++name) text += static_cast<char>(*name < 0x80 ? *name : '?');
        return text;
    }
    void Log(const std::string& event) { m_tally->log.push_back(m_label + ":" + event); }

    Tally* m_tally;
    std::string m_label;
};

class DerivedResource : public CountingResource {
public:
    ZK_RESOURCE_RUNTIME_CLASS(DerivedResource)
    using CountingResource::CountingResource;
};

class OtherResource : public CountingResource {
public:
    ZK_RESOURCE_RUNTIME_CLASS(OtherResource)
    using CountingResource::CountingResource;
};

// The module's classes and the test classes, linked as a module would link them.
inline void RegisterTestClasses() {
    static const bool done = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        ZKRF::LinkBaseClass<CountingResource, ResourceObject>();
        ZKRF::LinkBaseClass<DerivedResource, CountingResource>();
        ZKRF::LinkBaseClass<OtherResource, ResourceObject>();
        return true;
    }();
    (void)done;
}

// Resources are made on the fallback heap unless a test names another.
template <class T = CountingResource>
T* MakeResource(const zk_wchar* name, Tally* tally, ZKKR::ZKAllocator* heap = nullptr) {
    return new (heap != nullptr ? heap : ZKKR::GetFallbackHeap()) T(name, tally);
}

// A name (u"r<n>") whose hash falls into bucket of bucketCount buckets; the n-th such name.
inline std::u16string NameInBucket(zk_uint32 bucket, zk_uint32 which = 0, zk_uint32 bucketCount = 109) {
    for (zk_uint32 n = 0;; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, "r%u", n);
        std::u16string name(text, text + std::char_traits<char>::length(text));
        if (ResourceName::Hash(name.c_str()) % bucketCount == bucket && which-- == 0) return name;
    }
}

// Registers each resource and issues its load.
inline void RegisterLoaded(LiveResourceManager& manager, std::initializer_list<CountingResource*> resources) {
    for (CountingResource* resource : resources) {
        manager.Register(resource);
        resource->RequestLoad();
    }
}

class ScriptedWatchDog : public ResourceMemoryWatchDog {
public:
    zk_int32 GetPurgeMode() override { return mode; }
    zk_int32 mode = 0;
};

// The game's thresholds (1000, 500, 0 ms) and 109 buckets, with a watchdog the test scripts.
class TestManager : public LiveResourceManager {
public:
    explicit TestManager(zk_uint32 bucketCount = 109)
        : LiveResourceManager(ZKKR::GetFallbackHeap(), 1000, 500, 0, bucketCount) {
        SetWatchDog(&watchDog);
    }
    ScriptedWatchDog watchDog;
};

class FakeLoaderLink : public ResourceLoaderLink {
public:
    bool LetGo(ResourceObject*) override {
        ++asked;
        return answer;
    }
    bool answer = false;
    int asked = 0;
};

// Installs a millisecond manual clock for one test.
class ResourceClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClasses();
        ZKKR::SetClock(&clock);
    }
    void TearDown() override { ZKKR::SetClock(nullptr); }

    ZKKR::ZKManualClock clock{1000};
};

}  // namespace ResourceObjectTestSupport
