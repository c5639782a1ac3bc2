/*
 * Adds the game's own effect programs and vertex layouts to the framework's shader manager.
 * Initialize builds the base's declarations and then slots 10-14, and LoadPrograms loads the
 * base's rows and then rows 96-120, each of which names the slot its vertices use. The constant
 * tables are tied together by position and by hand-written counts, so a change to one usually
 * needs a change to another. Rows 99-108 (flicker) and 109-118 (blink) list the same ten variants
 * in the same order, so a blink entry is its flicker entry plus 10.
 */
#include "Title/Source/Game/Sfx/RaveloSfxFxShaderManager.h"

#include "ClassLibrary/Graphics/ZKBuffer.h"

namespace RaveloSfxFxShaderManagerDetail {

// The class library's element type codes and the usage codes of the declarations below.
constexpr zk_uint32 kFloat1 = 0;
constexpr zk_uint32 kFloat2 = 1;
constexpr zk_uint32 kFloat3 = 2;
constexpr zk_uint32 kFloat4 = 3;
// An element type, four bytes wide, as the step from offset 32 to 36 in kSlot10 shows. It differs
// by one letter from kColour, which is a usage code; the type stands third in an element and the
// usage fourth.
constexpr zk_uint32 kColor = 16;
constexpr zk_uint32 kPosition = 0;
constexpr zk_uint32 kTexCoord = 5;
constexpr zk_uint32 kColour = 10;

// In these tables the second number is the element's byte offset and the last tells apart elements
// of the same usage. The elements are packed without gaps: here 16 + 16 + 4 + 4 gives a 40-byte
// vertex.
constexpr ZKGR::ZKVertexElement kSlot10[] = {{0, 0, kFloat4, kPosition, 0},
                                             {0, 16, kFloat4, kTexCoord, 0},
                                             {0, 32, kColor, kColour, 0},
                                             {0, 36, kColor, kColour, 1}};
// The single float at 80 is followed directly by the three floats at 84, which fills the last 16
// bytes and makes the vertex 96 bytes.
constexpr ZKGR::ZKVertexElement kSlot11[] = {{0, 0, kFloat4, kPosition, 0},  {0, 16, kFloat4, kTexCoord, 0},
                                             {0, 32, kFloat4, kTexCoord, 1}, {0, 48, kFloat4, kTexCoord, 2},
                                             {0, 64, kFloat4, kTexCoord, 3}, {0, 80, kFloat1, kTexCoord, 4},
                                             {0, 84, kFloat3, kTexCoord, 5}};
// Packed like kSlot11 but with two four-float texture coordinates fewer, so the vertex is 64
// bytes.
constexpr ZKGR::ZKVertexElement kSlot12[] = {{0, 0, kFloat4, kPosition, 0},
                                             {0, 16, kFloat4, kTexCoord, 0},
                                             {0, 32, kFloat4, kTexCoord, 1},
                                             {0, 48, kFloat1, kTexCoord, 2},
                                             {0, 52, kFloat3, kTexCoord, 3}};
constexpr ZKGR::ZKVertexElement kSlot13[] = {
    {0, 0, kFloat4, kPosition, 0}, {0, 16, kFloat4, kTexCoord, 0}, {0, 32, kColor, kColour, 0}};
constexpr ZKGR::ZKVertexElement kSlot14[] = {{0, 0, kFloat4, kPosition, 0}, {0, 16, kFloat2, kTexCoord, 0}};

// Entry i describes slot kFirstDeclaration + i, so entry 3 is slot 13 and the order must not
// change. The second number has to match the length of its table, because the pointer carries no
// length.
constexpr SfxFxDeclarationTable kDeclarations[RaveloSfxFxShaderManager::kDeclarationCount] = {
    {kSlot10, 4}, {kSlot11, 7}, {kSlot12, 5}, {kSlot13, 3}, {kSlot14, 2}};

// Rows 96-120: entry index, vertex program, fragment program, declaration slot.
constexpr SfxFxProgramRow kRows[RaveloSfxFxShaderManager::kRowCount] = {
    {96, u"SfxSwordTracer_vpo", u"SfxSwordTracer_fpo", 10},
    {97, u"SfxSwordTracer_vpo", u"SfxSwordTracerTexture_fpo", 10},
    {98, u"SfxSwordTracer_vpo", u"SfxSwordTracerWhite_fpo", 10},
    {99, u"SfxFlicker_vpo", u"SfxFlicker_fpo", 11},
    {100, u"SfxFlicker_ZFeather_vpo", u"SfxFlicker_ZFeather_fpo", 11},
    {101, u"SfxFlicker_ZFeather_Volume_vpo", u"SfxFlicker_ZFeather_Volume_fpo", 11},
    {102, u"SfxFlicker_Overlay_vpo", u"SfxFlicker_Overlay_fpo", 11},
    {103, u"SfxFlicker_ZFeather_Overlay_vpo", u"SfxFlicker_ZFeather_Overlay_fpo", 11},
    {104, u"SfxFlicker_ZFeather_Overlay_Volume_vpo", u"SfxFlicker_ZFeather_Overlay_Volume_fpo", 11},
    {105, u"SfxFlicker_ZFeather_PixelCalc_vpo", u"SfxFlicker_ZFeather_PixelCalc_fpo", 11},
    {106, u"SfxFlicker_ZFeather_Volume_PixelCalc_vpo", u"SfxFlicker_ZFeather_Volume_PixelCalc_fpo", 11},
    {107, u"SfxFlicker_ZFeather_Overlay_PixelCalc_vpo", u"SfxFlicker_ZFeather_Overlay_PixelCalc_fpo", 11},
    {108, u"SfxFlicker_ZFeather_Overlay_Volume_PixelCalc_vpo",
     u"SfxFlicker_ZFeather_Overlay_Volume_PixelCalc_fpo", 11},
    {109, u"SfxBlink_vpo", u"SfxBlink_fpo", 12},
    {110, u"SfxBlink_ZFeather_vpo", u"SfxBlink_ZFeather_fpo", 12},
    {111, u"SfxBlink_ZFeather_Volume_vpo", u"SfxBlink_ZFeather_Volume_fpo", 12},
    {112, u"SfxBlink_Overlay_vpo", u"SfxBlink_Overlay_fpo", 12},
    {113, u"SfxBlink_ZFeather_Overlay_vpo", u"SfxBlink_ZFeather_Overlay_fpo", 12},
    {114, u"SfxBlink_ZFeather_Overlay_Volume_vpo", u"SfxBlink_ZFeather_Overlay_Volume_fpo", 12},
    {115, u"SfxBlink_ZFeather_PixelCalc_vpo", u"SfxBlink_ZFeather_PixelCalc_fpo", 12},
    {116, u"SfxBlink_ZFeather_Volume_PixelCalc_vpo", u"SfxBlink_ZFeather_Volume_PixelCalc_fpo", 12},
    {117, u"SfxBlink_ZFeather_Overlay_PixelCalc_vpo", u"SfxBlink_ZFeather_Overlay_PixelCalc_fpo", 12},
    {118, u"SfxBlink_ZFeather_Overlay_Volume_PixelCalc_vpo",
     u"SfxBlink_ZFeather_Overlay_Volume_PixelCalc_fpo", 12},
    {119, u"SfxTracer_vpo", u"SfxTracer_fpo", 13},
    {120, u"SfxRadialBlur_vpo", u"SfxRadialBlur_fpo", 14},
};

}  // namespace RaveloSfxFxShaderManagerDetail

// Runs before the base destructor, while this class's part of the object still exists.
RaveloSfxFxShaderManager::~RaveloSfxFxShaderManager() {
    ReleasePrograms();
}

bool RaveloSfxFxShaderManager::Initialize(SfxFxResourceManager* resources) {
    // The base comes first, and when it fails none of the game's slots are built.
    if (!SfxFxShaderManager::Initialize(resources)) return false;
    for (zk_int32 i = 0; i < kDeclarationCount; ++i)
        BuildDeclaration(kFirstDeclaration + i, RaveloSfxFxShaderManagerDetail::kDeclarations[i]);
    return true;
}

void RaveloSfxFxShaderManager::LoadPrograms() {
    SfxFxShaderManager::LoadPrograms();
    // kRowCount must equal the number of rows written, 120 - 96 + 1 = 25. With fewer rows the
    // array would still compile, its tail filled with entry index 0 and null program names.
    LoadRows(RaveloSfxFxShaderManagerDetail::kRows, kRowCount);
}

const SfxFxProgramRow* RaveloSfxFxShaderManager::GetRows() {
    return RaveloSfxFxShaderManagerDetail::kRows;
}

// The pointer is indexed from 0, not by slot: slot 12 is entry 2. Callers bound it with
// kDeclarationCount.
const SfxFxDeclarationTable* RaveloSfxFxShaderManager::GetDeclarations() {
    return RaveloSfxFxShaderManagerDetail::kDeclarations;
}
