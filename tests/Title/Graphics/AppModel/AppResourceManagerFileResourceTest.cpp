// The resource manager's get-or-create of the file resources the map areas hold by path: one
// object per path and class, made on the given heap (the manager's own when none) with the flags
// and its path's category, registered; a found one keeps its flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

namespace AppResourceManagerFileResourceTest {

// The static local is initialised on the first call only, so the modules are registered once per
// process however many tests call this. The framework classes come before the title modules.
void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitlePhysicsModule();
        RegisterTitleFilterModule();
        RegisterTitleAppModelModule();
        return true;
    }();
    (void)registered;
}

TEST(AppResourceManagerFileResource, OnePerPathAndClassMadeWithTheFlagsAndCategoryOfItsPath) {
    RegisterModules();
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    // Declared before the manager and so destroyed after it, since the objects requested below are
    // made on this heap.
    Heap heap{1 << 16, 5207};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    using Get = std::function<FileResourceObject*(const zk_wchar*, ZKKR::ZKAllocator*, zk_uint32)>;
    struct Case {
        const char* kind;
        const zk_wchar* path;
        const ZKRF::ZKRuntimeClass* cls;
        // The resource class is a template argument, which a table cannot hold as data, so a
        // lambda per row fixes the class and passes path, heap and flags through.
        Get get;
    };
    AppResourceManager& m = manager;
    const Case cases[] = {
        {"acb", u"mapbnd:/m10_02_00_00/m10_02_00_00.acb", ZKRF::GetRuntimeClassOf<AcbFileCap>(),
         [&](const zk_wchar* p, ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetOrCreateFileResource<AcbFileCap>(p, h, f);
         }},
        {"breakobj", u"map:/Breakobj/m10_02_00_00.breakobj", ZKRF::GetRuntimeClassOf<PXBreakobjResourceObject>(),
         [&](const zk_wchar* p, ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetOrCreateFileResource<PXBreakobjResourceObject>(p, h, f);
         }},
        {"filter", u"map:/Filter/filter_m10_02_00_00.fltparam",
         ZKRF::GetRuntimeClassOf<RaveloFilterParamResourceObject>(),
         [&](const zk_wchar* p, ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetOrCreateFileResource<RaveloFilterParamResourceObject>(p, h, f);
         }},
        {"collision", u"lohkxbnd:/m10_02_00_00/h0001.hkx.dcx", ZKRF::GetRuntimeClassOf<HkxPhysFileCap>(),
         [&](const zk_wchar* p, ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetOrCreateFileResource<HkxPhysFileCap>(p, h, f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The first request names a heap and flags explicitly, so the checks below can tell these
        // values from the manager's own heap and from the 0x801 of the repeated request.
        FileResourceObject* made = c.get(c.path, heap.get(), 0x200);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetRuntimeClass(), c.cls);
        EXPECT_EQ(std::u16string(made->GetPath()), c.path);
        EXPECT_EQ(std::u16string(made->GetName()), c.path);
        EXPECT_EQ(made->GetReadFlags(), 0x200u);
        EXPECT_EQ(made->GetFileDataAllocator(), heap.get());
        EXPECT_EQ(made->GetUsage().category, GetResourceCategoryFromPath(c.path));
        // The lookup takes path and class together, as the two form the key under which the object
        // was registered.
        EXPECT_EQ(manager.Find(c.path, c.cls), made);
        // Found again whatever the second call says; its flags stay.
        EXPECT_EQ(c.get(c.path, nullptr, 0x801), made);
        EXPECT_EQ(made->GetReadFlags(), 0x200u);
        // A null path makes no object, whatever the class.
        EXPECT_EQ(c.get(nullptr, nullptr, 0), nullptr);
        // No heap: the manager's own.
        FileResourceObject* other = c.get(u"map:/other.bin", nullptr, 1);
        ASSERT_NE(other, nullptr);
        // The class is the same as before but the path differs, so this must be a second object.
        EXPECT_NE(other, made);
        // The next row asks for the same path under its own class. Taking this object out first
        // means that row starts without a leftover under that path.
        manager.Unregister(other);
    }
    // Lets go of the remaining objects while the heap they were made on still exists.
    manager.ReleaseAll();
}

}  // namespace AppResourceManagerFileResourceTest
