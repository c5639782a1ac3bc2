// The application's shader manager: slots 10-14 and rows 96-120 on top of the framework's, and the
// Sfx system's hook that makes it.
#include <gtest/gtest.h>

#include <string>

#include "SfxFramework/Shader/SfxShaderManagerTestSupport.h"
#include "Title/Source/Game/Sfx/RaveloSfxFxShaderManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace RaveloSfxFxShaderManagerTestLocal {

using SfxShaderManagerTestSupport::DeclarationSize;
using SfxShaderManagerTestSupport::ShaderWorld;

// The two stages are checked in the order the manager needs them: Initialize fills the declaration
// slots, and LoadPrograms then fills the rows, whose entries point at those declarations.
TEST(RaveloSfxFxShaderManager, AddsSlotsTenToFourteenAndRows96To120) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    RaveloSfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(manager.Initialize(world.Resources()));
    // The index is the slot number and the value is the declaration's size. The last five, 40, 96,
    // 64, 36 and 24, are the application's slots 10 to 14.
    const zk_uint32 sizes[15] = {44, 20, 28, 16, 20, 48, 64, 44, 32, 48, 40, 96, 64, 36, 24};
    for (zk_int32 slot = 0; slot < 15; ++slot)
        EXPECT_EQ(DeclarationSize(manager.GetVertexDeclaration(slot)), sizes[slot]) << slot;
    // The slots above 14 must stay null, so the count of 15 stands for slots 0 to 14 without a
    // gap.
    for (zk_int32 slot = 15; slot < SfxFxShaderManager::kDeclarationSlotCount; ++slot)
        EXPECT_EQ(manager.GetVertexDeclaration(slot), nullptr) << slot;
    EXPECT_EQ(manager.GetBuiltDeclarationCount(), 15);

    manager.LoadPrograms();
    // This table is indexed by the same row number as the manager's entries, and its declaration
    // member is a slot number.
    const ZKTest::SfxProgramName* names = ZKTest::SfxProgramNameTable();
    for (zk_int32 i = 0; i < ZKTest::kSfxProgramNameCount; ++i) {
        SCOPED_TRACE(i);
        const SfxFxProgramEntry& entry = *manager.GetProgramEntry(i);
        // The cast to the common shader base lets the two pointers be compared, so the entry must
        // hold the very object the world holds and not just one of the same name.
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(entry.vertexProgram.Get()),
                  world.Find(ZKTest::SfxVertexProgramName(i)));
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(entry.fragmentProgram.Get()),
                  world.Find(ZKTest::SfxFragmentProgramName(i)));
        EXPECT_EQ(entry.vertexDeclaration.Get(), manager.GetVertexDeclaration(names[i].declaration));
    }
    // Rows 0 to 120 make 121 bound entries; the rows after them must have all three members empty.
    EXPECT_EQ(manager.GetBoundProgramCount(), 121);
    for (zk_int32 i = 121; i < SfxFxShaderManager::kProgramEntryCount; ++i) {
        const SfxFxProgramEntry& entry = *manager.GetProgramEntry(i);
        EXPECT_TRUE(!entry.vertexProgram && !entry.fragmentProgram && !entry.vertexDeclaration) << i;
    }
    // The sword tracer's three entries share one vertex program.
    ZKGR::ZKShader* tracer = world.Find("SfxSwordTracer_vpo");
    // Without this check a name that is not found would give null, and null would match entries
    // that were never bound.
    ASSERT_NE(tracer, nullptr);
    for (zk_int32 i = 96; i <= 98; ++i)
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(manager.GetProgramEntry(i)->vertexProgram.Get()), tracer) << i;

    // The release undoes both stages: it also drops the declarations that Initialize made.
    manager.ReleasePrograms();
    EXPECT_EQ(manager.GetBoundProgramCount(), 0);
    for (zk_int32 slot = 0; slot < SfxFxShaderManager::kDeclarationSlotCount; ++slot)
        EXPECT_EQ(manager.GetVertexDeclaration(slot), nullptr) << slot;
}

TEST(RaveloSfxFxShaderManager, TheApplicationsRowsAreTheBinderTable) {
    const SfxFxProgramRow* rows = RaveloSfxFxShaderManager::GetRows();
    const ZKTest::SfxProgramName* names = ZKTest::SfxProgramNameTable();
    for (zk_int32 k = 0; k < RaveloSfxFxShaderManager::kRowCount; ++k) {
        // Rows are stored from 0 but carry their absolute index, so with a first row of 96 the
        // element at k = 4 must say 100.
        const zk_int32 i = RaveloSfxFxShaderManager::kFirstRow + k;
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[k].index, i);
        const std::string vertex = ZKTest::SfxVertexProgramName(i);
        // The rows hold UTF-16 names and the test table narrow ones. Widening one character at a
        // time is exact only while the names are plain ASCII.
        EXPECT_EQ(std::u16string(rows[k].vertexName), std::u16string(vertex.begin(), vertex.end()));
        const std::string fragment = ZKTest::SfxFragmentProgramName(i);
        EXPECT_EQ(std::u16string(rows[k].fragmentName), std::u16string(fragment.begin(), fragment.end()));
        EXPECT_EQ(rows[k].declaration, names[i].declaration);
    }
}

TEST(RaveloSfxFxShaderManager, TheApplicationsSystemMakesIt) {
    RaveloSfxSystem effects(ZKKR::GetDefaultHeap());
    SfxFxShaderManager* made = effects.CreateShaderManager(ZKKR::GetDefaultHeap());
    EXPECT_NE(dynamic_cast<RaveloSfxFxShaderManager*>(made), nullptr);
    EXPECT_EQ(made->GetAllocator(), ZKKR::GetDefaultHeap());
    // The caller owns what the hook makes, so it is deleted here through the base pointer.
    delete made;
}

}  // namespace RaveloSfxFxShaderManagerTestLocal
