/*
 * Checks that a DemoResource gets its scene's binder from the shared resource manager, under a
 * path with the scene number padded to six digits (100 gives scn000100). No file bytes are fed
 * here, so Load yields an object while the resource stays not ready.
 */
#include "Title/Source/Game/Demo/DemoResource.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/DemoResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace DemoResourceTest {

TEST(DemoResource, LoadsTheScenesBinderOnceThroughTheResourceManager) {
    RegisterTitleDemoModule();
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    DemoResource a(ZKKR::GetFallbackHeap(), &resources);
    DemoResource b(ZKKR::GetFallbackHeap(), &resources);
    EXPECT_FALSE(a.IsLoading());
    EXPECT_FALSE(a.IsReady());
    a.Load(100);
    ASSERT_NE(a.GetObject(), nullptr);
    EXPECT_EQ(std::u16string(a.GetObject()->GetPath()), u"map:/model/scn/scn000100.scnbnd");
    EXPECT_EQ(a.GetObject()->GetBasePriority(), DemoResourceObject::kPriority);
    EXPECT_EQ(a.GetSceneNumber(), 100);
    EXPECT_FALSE(a.IsReady());  // no timeline read
    b.Load(100);
    EXPECT_EQ(b.GetObject(), a.GetObject());  // the registered object
    // b moves to another scene without an Unload between; its object must then differ from the one
    // a holds.
    b.Load(101);
    EXPECT_NE(b.GetObject(), a.GetObject());
    a.Unload();
    b.Unload();
    EXPECT_EQ(a.GetObject(), nullptr);
    EXPECT_EQ(a.GetMqbData(), nullptr);
    EXPECT_EQ(a.GetAnimations(), nullptr);
}

}  // namespace DemoResourceTest
