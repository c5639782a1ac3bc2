// The effect shader manager: its ten declarations, rows 0-95 bound by name from the shader
// binder, shared vertex programs, missing names, and what ReleasePrograms leaves.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "SfxFramework/Shader/SfxShaderManagerTestSupport.h"
#include "SfxFramework/Source/System/FXCGManager.h"

namespace SfxFxShaderManagerTestLocal {

using SfxShaderManagerTestSupport::DeclarationSize;
using SfxShaderManagerTestSupport::ShaderWorld;

// Casts each UTF-16 unit straight to char, so the result is right only for ASCII names such as the
// program names here. A null pointer gives an empty string.
std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// Empty means all three references are null. An entry that holds just a program or just a
// declaration is neither empty nor, by the tests below, counted as bound.
bool IsEmpty(const SfxFxProgramEntry& entry) {
    return !entry.vertexProgram && !entry.fragmentProgram && !entry.vertexDeclaration;
}

TEST(SfxFxShaderManager, InitializeBuildsTheTenFrameworkDeclarations) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    EXPECT_EQ(manager.GetAllocator(), ZKKR::GetDefaultHeap());
    ASSERT_TRUE(manager.Initialize(world.Resources()));
    EXPECT_EQ(manager.GetResourceManager(), world.Resources());
    // Expected byte size and element count by slot. Slot 6, for instance, has 11 elements, the
    // last a FLOAT16_4 at offset 56, and 56 + 8 gives the 64 listed here.
    const zk_uint32 sizes[10] = {44, 20, 28, 16, 20, 48, 64, 44, 32, 48};
    const UINT counts[10] = {8, 2, 3, 2, 2, 5, 11, 6, 4, 4};
    for (zk_int32 slot = 0; slot < 10; ++slot) {
        SCOPED_TRACE(slot);
        UINT count = 0;
        EXPECT_EQ(DeclarationSize(manager.GetVertexDeclaration(slot), &count), sizes[slot]);
        EXPECT_EQ(count, counts[slot]);
    }
    for (zk_int32 slot = 10; slot < SfxFxShaderManager::kDeclarationSlotCount; ++slot)
        EXPECT_EQ(manager.GetVertexDeclaration(slot), nullptr) << slot;
    // Indexes outside the table on either side must answer null, just as an unused slot does.
    EXPECT_EQ(manager.GetVertexDeclaration(-1), nullptr);
    EXPECT_EQ(manager.GetVertexDeclaration(26), nullptr);
    EXPECT_EQ(manager.GetBuiltDeclarationCount(), 10);

    // The element types that reach the device: the sprite's packed normals and the custom
    // sprite's half-float extras.
    D3DVERTEXELEMENT9 elements[MAXD3DDECLLENGTH + 1];
    // Goes in as the array's capacity and comes back as the number of elements, end marker
    // included.
    UINT count = MAXD3DDECLLENGTH + 1;
    ASSERT_EQ(manager.GetVertexDeclaration(6)->GetNative()->GetDeclaration(elements, &count), D3D_OK);
    EXPECT_EQ(elements[1].Type, D3DDECLTYPE_UBYTE4N);
    EXPECT_EQ(elements[1].Usage, D3DDECLUSAGE_NORMAL);
    EXPECT_EQ(elements[4].Type, D3DDECLTYPE_D3DCOLOR);
    EXPECT_EQ(elements[4].Usage, D3DDECLUSAGE_COLOR);
    EXPECT_EQ(elements[10].Offset, 56);
    EXPECT_EQ(elements[10].Type, D3DDECLTYPE_FLOAT16_4);
    EXPECT_EQ(elements[10].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(elements[10].UsageIndex, 5);
    // The first call overwrote count, so the capacity is set again before the array is reused.
    count = MAXD3DDECLLENGTH + 1;
    ASSERT_EQ(manager.GetVertexDeclaration(7)->GetNative()->GetDeclaration(elements, &count), D3D_OK);
    EXPECT_EQ(elements[4].Type, D3DDECLTYPE_FLOAT16_2);
    EXPECT_EQ(elements[4].UsageIndex, 2);
}

// Compares two static tables, so neither a device nor a ShaderWorld is needed. If one table gains,
// loses or reorders a row and the other doesn't, the first row that differs is named by the trace.
TEST(SfxFxShaderManager, TheNameTableIsTheBinderTable) {
    const SfxFxProgramRow* rows = SfxFxShaderManager::GetBaseRows();
    const ZKTest::SfxProgramName* names = ZKTest::SfxProgramNameTable();
    for (zk_int32 i = 0; i < SfxFxShaderManager::kBaseRowCount; ++i) {
        SCOPED_TRACE(i);
        // A row's index must equal its position, since the other tests use the same number for a
        // row and for its program entry.
        EXPECT_EQ(rows[i].index, i);
        EXPECT_EQ(Narrow(rows[i].vertexName), ZKTest::SfxVertexProgramName(i));
        EXPECT_EQ(Narrow(rows[i].fragmentName), ZKTest::SfxFragmentProgramName(i));
        EXPECT_EQ(rows[i].declaration, names[i].declaration);
    }
    // The shorthand rows read with their named base.
    EXPECT_EQ(Narrow(rows[1].vertexName), "SfxSimpleSprite_Default_Bump_vpo");
    // Literal names check the spelling independently, as the loop above would also pass if both
    // tables held the same mistake.
    EXPECT_EQ(Narrow(rows[1].fragmentName), "SfxSimpleSprite_Default_Bump_fpo");
    EXPECT_EQ(Narrow(rows[35].fragmentName), "SfxSimpleSprite_Multi_AC_ZFeather_Overlay_fpo");
    EXPECT_EQ(Narrow(rows[57].fragmentName), "SfxSimpleSprite_Custom_Default_Bump_Overlay_fpo");
    EXPECT_EQ(Narrow(rows[83].fragmentName), "SfxSimpleSprite_Custom_Multi_2Sampler_A_fpo");
}

TEST(SfxFxShaderManager, LoadProgramsBindsRowsZeroTo95ByName) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(manager.Initialize(world.Resources()));
    ZKGR::ZKShader* distortion = world.Find("SfxDistortion_vpo");
    ASSERT_NE(distortion, nullptr);
    // Read after Initialize but before LoadPrograms, so the later differences count just the
    // references that loading adds.
    const zk_int32 before = distortion->GetRefCount();
    manager.LoadPrograms();
    const ZKTest::SfxProgramName* names = ZKTest::SfxProgramNameTable();
    for (zk_int32 i = 0; i < SfxFxShaderManager::kBaseRowCount; ++i) {
        SCOPED_TRACE(i);
        const SfxFxProgramEntry& entry = *manager.GetProgramEntry(i);
        ASSERT_TRUE(entry.vertexProgram);
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(entry.vertexProgram.Get()),
                  world.Find(ZKTest::SfxVertexProgramName(i)));
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(entry.fragmentProgram.Get()),
                  world.Find(ZKTest::SfxFragmentProgramName(i)));
        // Needed beside the comparison above: if the fragment name were not found, both sides
        // could be null and still compare equal. The declaration gets the same check below.
        EXPECT_NE(entry.fragmentProgram.Get(), nullptr);
        EXPECT_EQ(entry.vertexDeclaration.Get(), manager.GetVertexDeclaration(names[i].declaration));
        EXPECT_NE(entry.vertexDeclaration.Get(), nullptr);
    }
    // The table has more entries than base rows; loading must leave those from 96 up untouched.
    for (zk_int32 i = SfxFxShaderManager::kBaseRowCount; i < SfxFxShaderManager::kProgramEntryCount; ++i)
        EXPECT_TRUE(IsEmpty(*manager.GetProgramEntry(i))) << i;
    EXPECT_EQ(manager.GetProgramEntry(128), nullptr);
    EXPECT_EQ(manager.GetProgramEntry(-1), nullptr);
    EXPECT_EQ(manager.GetBoundProgramCount(), 96);

    // Entries 5-10 share one vertex program object, each holding a reference.
    for (zk_int32 i = 5; i <= 10; ++i)
        EXPECT_EQ(static_cast<ZKGR::ZKShader*>(manager.GetProgramEntry(i)->vertexProgram.Get()), distortion)
            << i;
    // Entries 5 to 10 make six holders of one object, hence six more references. No other entry
    // may use this vertex program, or the sum would be higher.
    EXPECT_EQ(distortion->GetRefCount(), before + 6);
    // A second load replaces rather than adds.
    manager.LoadPrograms();
    // Each entry must let go of its old reference when it takes the new one; a load that only
    // added would give before + 12.
    EXPECT_EQ(distortion->GetRefCount(), before + 6);

    // Release drops the programs, the declarations and the resource manager pointer together, so
    // the manager is back to holding nothing. The count returning to its starting value shows that
    // no entry kept a reference.
    manager.ReleasePrograms();
    EXPECT_EQ(distortion->GetRefCount(), before);
    for (zk_int32 i = 0; i < SfxFxShaderManager::kProgramEntryCount; ++i)
        EXPECT_TRUE(IsEmpty(*manager.GetProgramEntry(i))) << i;
    for (zk_int32 slot = 0; slot < SfxFxShaderManager::kDeclarationSlotCount; ++slot)
        EXPECT_EQ(manager.GetVertexDeclaration(slot), nullptr) << slot;
    EXPECT_EQ(manager.GetResourceManager(), nullptr);
    // With no resource manager a load finds nothing and binds no program.
    manager.LoadPrograms();
    EXPECT_EQ(manager.GetBoundProgramCount(), 0);
}

TEST(SfxFxShaderManager, AMissingNameEmptiesOnlyThatProgram) {
    // Names to skip are file names with a dot, while lookups use an underscore: leaving out
    // SfxDistortion.vpo makes SfxDistortion_vpo unfindable.
    ShaderWorld world({"SfxLine.fpo", "SfxDistortion.vpo"});
    ASSERT_TRUE(world.ready);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(manager.Initialize(world.Resources()));
    manager.LoadPrograms();
    const SfxFxProgramEntry& line = *manager.GetProgramEntry(4);
    EXPECT_TRUE(line.vertexProgram);
    EXPECT_FALSE(line.fragmentProgram);
    // The declaration is bound even though the fragment program is missing, because the parts of
    // an entry are filled independently.
    EXPECT_EQ(line.vertexDeclaration.Get(), manager.GetVertexDeclaration(3));
    // The shared vertex program is gone from all six distortion entries; their fragments stay.
    for (zk_int32 i = 5; i <= 10; ++i) {
        EXPECT_FALSE(manager.GetProgramEntry(i)->vertexProgram) << i;
        EXPECT_TRUE(manager.GetProgramEntry(i)->fragmentProgram) << i;
    }
    // One line entry plus six distortion entries lack a program, leaving 89. An entry missing
    // either program is not counted, even if its other parts are there.
    EXPECT_EQ(manager.GetBoundProgramCount(), 96 - 7);
}

TEST(SfxFxShaderManager, WithoutAResourceAllocatorTheSlotsStayEmpty) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    ZKGR::GraphicsAllocators* allocators = ZKGR::GraphicsAllocators::GetInstance();
    ZKKR::ZKAllocator* saved = allocators->GetResourceAllocator();
    // The allocators object is shared by the whole process, so the null is in place only around
    // Initialize and the saved allocator goes back right after.
    allocators->SetResourceAllocator(nullptr);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    // EXPECT rather than ASSERT: a failed ASSERT would return from the test before the allocator
    // is restored and so upset later tests. Initialize still reports success with no declarations
    // made.
    EXPECT_TRUE(manager.Initialize(world.Resources()));
    allocators->SetResourceAllocator(saved);
    EXPECT_EQ(manager.GetVertexDeclaration(0), nullptr);
    manager.LoadPrograms();
    // The programs are bound; the declaration is empty.
    EXPECT_TRUE(manager.GetProgramEntry(0)->vertexProgram);
    EXPECT_FALSE(manager.GetProgramEntry(0)->vertexDeclaration);
    // Both this count and the one for built declarations depend on the declaration; programs alone
    // don't make an entry bound.
    EXPECT_EQ(manager.GetBoundProgramCount(), 0);
}

TEST(SfxFxShaderManager, AnEntryWhoseDeclarationDidNotBuildIsNotCountedBound) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    SfxFxShaderManager manager(ZKKR::GetDefaultHeap());
    // No current device: the declaration objects are made but cannot build.
    ZKGR::SetCurrentDrawDevice(nullptr);
    // EXPECT again, so that a failure still reaches the next line and the world's device becomes
    // current again.
    EXPECT_TRUE(manager.Initialize(world.Resources()));
    ZKGR::SetCurrentDrawDevice(world.device.Get());
    // Unlike the case without an allocator, the slot holds an object here; what it lacks is a
    // built native declaration.
    ASSERT_NE(manager.GetVertexDeclaration(0), nullptr);
    EXPECT_EQ(manager.GetBuiltDeclarationCount(), 0);
    manager.LoadPrograms();
    EXPECT_TRUE(manager.GetProgramEntry(0)->vertexProgram);
    EXPECT_EQ(manager.GetProgramEntry(0)->vertexDeclaration.Get(), manager.GetVertexDeclaration(0));
    // The entry has its programs and a non-null declaration, yet counts as unbound, so the count
    // must look at whether the declaration was built and not just at the pointer.
    EXPECT_EQ(manager.GetBoundProgramCount(), 0);
}

TEST(SfxFxShaderManager, TheSfxSystemMakesItAndBindsItsRowsOnceTheBindersSettle) {
    ShaderWorld world;
    ASSERT_TRUE(world.ready);
    // The test never calls Initialize or LoadPrograms on the manager. A single step of zero
    // seconds has to bring the system to state 5 with the rows already bound.
    world.system->Step(0.0f);
    ASSERT_EQ(world.system->GetStateNumber(), 5);
    const SfxFxShaderManager* shaders = world.system->GetManager()->GetShaderManager();
    ASSERT_NE(shaders, nullptr);
    EXPECT_EQ(shaders->GetResourceManager(), world.Resources());
    EXPECT_EQ(shaders->GetBuiltDeclarationCount(), 10);
    EXPECT_EQ(shaders->GetBoundProgramCount(), 96);
    EXPECT_EQ(static_cast<ZKGR::ZKShader*>(shaders->GetProgramEntry(12)->fragmentProgram.Get()),
              world.Find("SfxPointSprite_fpo"));
}

}  // namespace SfxFxShaderManagerTestLocal
