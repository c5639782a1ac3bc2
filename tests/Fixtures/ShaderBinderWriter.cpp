/*
 * Builds shader binders for tests and supplies a factory that stands in for the device creating
 * their programs. AddPixel and AddVertex store an entry's own path as its bytes, while the Fe and
 * Sfx binders hold the small programs of FilterProgramBytes. RecordingProgramFactory turns bytes
 * into counted shader objects and records the text each came from, so that NameOf can tell which
 * file a program was made from; a lock guards that record. The Sfx functions work from one fixed
 * name table, which the name getters index and AddSfxShaderPrograms walks.
 */
#include "Fixtures/ShaderBinderWriter.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/SfxBinderWriter.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace ShaderBinderWriterDetail {

// Written out in full, as the binders name the files.
constexpr ZKTest::SfxProgramName kNames[ZKTest::kSfxProgramNameCount] = {
    {"SfxSimpleSprite_Default", "SfxSimpleSprite_Default", 0},                                      // 0
    {"SfxSimpleSprite_Default_Bump", "SfxSimpleSprite_Default_Bump", 0},                            // 1
    {"SfxSimpleSprite_Default_ZFeather", "SfxSimpleSprite_Default_ZFeather", 0},                    // 2
    {"SfxSimpleSprite_Default_ZFeather_Bump", "SfxSimpleSprite_Default_ZFeather_Bump", 0},          // 3
    {"SfxLine", "SfxLine", 3},                                                                      // 4
    {"SfxDistortion", "SfxDistortion", 1},                                                          // 5
    {"SfxDistortion_Bump", "SfxDistortion", 1},                                                     // 6
    {"SfxDistortion_Reflection", "SfxDistortion", 1},                                               // 7
    {"SfxDistortion_Rotation", "SfxDistortion", 1},                                                 // 8
    {"SfxDistortion_Textured", "SfxDistortion", 1},                                                 // 9
    {"SfxDistortion_Textured_Bump", "SfxDistortion", 1},                                            // 10
    {"SfxBlur_RadialBlur", "SfxBlur_RadialBlur", 2},                                                // 11
    {"SfxPointSprite", "SfxPointSprite", 4},                                                        // 12
    {"SfxSimpleSprite_Multi_CC", "SfxSimpleSprite_Multi_CC", 5},                                    // 13
    {"SfxSimpleSprite_Multi_CC_ZFeather", "SfxSimpleSprite_Multi_CC_ZFeather", 5},                  // 14
    {"SfxSimpleSprite_Multi_2Sampler_C", "SfxSimpleSprite_Multi_2Sampler_C", 5},                    // 15
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_C", "SfxSimpleSprite_Multi_ZFeather_2Sampler_C", 5},  // 16
    {"SfxSimpleSprite_Multi_AC", "SfxSimpleSprite_Multi_AC", 5},                                    // 17
    {"SfxSimpleSprite_Multi_AA", "SfxSimpleSprite_Multi_AA", 5},                                    // 18
    {"SfxSimpleSprite_Multi_AC_ZFeather", "SfxSimpleSprite_Multi_AC_ZFeather", 5},                  // 19
    {"SfxSimpleSprite_Multi_AA_ZFeather", "SfxSimpleSprite_Multi_AA_ZFeather", 5},                  // 20
    {"SfxSimpleSprite_Multi_2Sampler_A", "SfxSimpleSprite_Multi_2Sampler_A", 5},                    // 21
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_A", "SfxSimpleSprite_Multi_ZFeather_2Sampler_A", 5},  // 22
    {"SfxSimpleSprite_Default_Overlay", "SfxSimpleSprite_Default_Overlay", 0},                      // 23
    {"SfxSimpleSprite_Default_Bump_Overlay", "SfxSimpleSprite_Default_Bump_Overlay", 0},            // 24
    {"SfxSimpleSprite_Default_ZFeather_Overlay", "SfxSimpleSprite_Default_ZFeather_Overlay", 0},    // 25
    {"SfxSimpleSprite_Default_ZFeather_Bump_Overlay", "SfxSimpleSprite_Default_ZFeather_Bump_Overlay",
     0},                                                                                        // 26
    {"SfxSimpleSprite_Default_ZFeather_Volume", "SfxSimpleSprite_Default_ZFeather_Volume", 0},  // 27
    {"SfxSimpleSprite_Default_ZFeather_Bump_Volume", "SfxSimpleSprite_Default_ZFeather_Bump_Volume",
     0},  // 28
    {"SfxSimpleSprite_Default_ZFeather_Overlay_Volume", "SfxSimpleSprite_Default_ZFeather_Overlay_Volume",
     0},  // 29
    {"SfxSimpleSprite_Default_ZFeather_Bump_Overlay_Volume",
     "SfxSimpleSprite_Default_ZFeather_Bump_Overlay_Volume", 0},                                    // 30
    {"SfxSimpleSprite_Multi_CC_Overlay", "SfxSimpleSprite_Multi_CC_Overlay", 5},                    // 31
    {"SfxSimpleSprite_Multi_AC_Overlay", "SfxSimpleSprite_Multi_AC_Overlay", 5},                    // 32
    {"SfxSimpleSprite_Multi_AA_Overlay", "SfxSimpleSprite_Multi_AA_Overlay", 5},                    // 33
    {"SfxSimpleSprite_Multi_CC_ZFeather_Overlay", "SfxSimpleSprite_Multi_CC_ZFeather_Overlay", 5},  // 34
    {"SfxSimpleSprite_Multi_AC_ZFeather_Overlay", "SfxSimpleSprite_Multi_AC_ZFeather_Overlay", 5},  // 35
    {"SfxSimpleSprite_Multi_AA_ZFeather_Overlay", "SfxSimpleSprite_Multi_AA_ZFeather_Overlay", 5},  // 36
    {"SfxSimpleSprite_Multi_CC_ZFeather_Volume", "SfxSimpleSprite_Multi_CC_ZFeather_Volume", 5},    // 37
    {"SfxSimpleSprite_Multi_AC_ZFeather_Volume", "SfxSimpleSprite_Multi_AC_ZFeather_Volume", 5},    // 38
    {"SfxSimpleSprite_Multi_AA_ZFeather_Volume", "SfxSimpleSprite_Multi_AA_ZFeather_Volume", 5},    // 39
    {"SfxSimpleSprite_Multi_CC_ZFeather_Overlay_Volume", "SfxSimpleSprite_Multi_CC_ZFeather_Overlay_Volume",
     5},  // 40
    {"SfxSimpleSprite_Multi_AC_ZFeather_Overlay_Volume", "SfxSimpleSprite_Multi_AC_ZFeather_Overlay_Volume",
     5},  // 41
    {"SfxSimpleSprite_Multi_AA_ZFeather_Overlay_Volume", "SfxSimpleSprite_Multi_AA_ZFeather_Overlay_Volume",
     5},                                                                                          // 42
    {"SfxSimpleSprite_Multi_2Sampler_C_Overlay", "SfxSimpleSprite_Multi_2Sampler_C_Overlay", 5},  // 43
    {"SfxSimpleSprite_Multi_2Sampler_A_Overlay", "SfxSimpleSprite_Multi_2Sampler_A_Overlay", 5},  // 44
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay", "SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay",
     5},  // 45
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay", "SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay",
     5},  // 46
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Volume", "SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Volume",
     5},  // 47
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Volume", "SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Volume",
     5},  // 48
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_Volume",
     "SfxSimpleSprite_Multi_ZFeather_2Sampler_C_Overlay_Volume", 5},  // 49
    {"SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_Volume",
     "SfxSimpleSprite_Multi_ZFeather_2Sampler_A_Overlay_Volume", 5},                            // 50
    {"SfxPointSprite_Overlay", "SfxPointSprite_Overlay", 4},                                    // 51
    {"SfxSimpleSprite_Custom_Default", "SfxSimpleSprite_Custom_Default", 6},                    // 52
    {"SfxSimpleSprite_Custom_Default_Bump", "SfxSimpleSprite_Custom_Default_Bump", 6},          // 53
    {"SfxSimpleSprite_Custom_Default_ZFeather", "SfxSimpleSprite_Custom_Default_ZFeather", 6},  // 54
    {"SfxSimpleSprite_Custom_Default_ZFeather_Bump", "SfxSimpleSprite_Custom_Default_ZFeather_Bump",
     6},                                                                                                // 55
    {"SfxSimpleSprite_Custom_Default_Overlay", "SfxSimpleSprite_Custom_Default_Overlay", 6},            // 56
    {"SfxSimpleSprite_Custom_Default_Bump_Overlay", "SfxSimpleSprite_Custom_Default_Bump_Overlay", 6},  // 57
    {"SfxSimpleSprite_Custom_Default_ZFeather_Overlay", "SfxSimpleSprite_Custom_Default_ZFeather_Overlay",
     6},  // 58
    {"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay",
     "SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay", 6},  // 59
    {"SfxSimpleSprite_Custom_Default_ZFeather_Volume", "SfxSimpleSprite_Custom_Default_ZFeather_Volume",
     6},  // 60
    {"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Volume",
     "SfxSimpleSprite_Custom_Default_ZFeather_Bump_Volume", 6},  // 61
    {"SfxSimpleSprite_Custom_Default_ZFeather_Overlay_Volume",
     "SfxSimpleSprite_Custom_Default_ZFeather_Overlay_Volume", 6},  // 62
    {"SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_Volume",
     "SfxSimpleSprite_Custom_Default_ZFeather_Bump_Overlay_Volume", 6},                           // 63
    {"SfxSimpleSprite_Custom_Multi_CC", "SfxSimpleSprite_Custom_Multi_CC", 8},                    // 64
    {"SfxSimpleSprite_Custom_Multi_AC", "SfxSimpleSprite_Custom_Multi_AC", 8},                    // 65
    {"SfxSimpleSprite_Custom_Multi_AA", "SfxSimpleSprite_Custom_Multi_AA", 8},                    // 66
    {"SfxSimpleSprite_Custom_Multi_CC_ZFeather", "SfxSimpleSprite_Custom_Multi_CC_ZFeather", 7},  // 67
    {"SfxSimpleSprite_Custom_Multi_AC_ZFeather", "SfxSimpleSprite_Custom_Multi_AC_ZFeather", 7},  // 68
    {"SfxSimpleSprite_Custom_Multi_AA_ZFeather", "SfxSimpleSprite_Custom_Multi_AA_ZFeather", 7},  // 69
    {"SfxSimpleSprite_Custom_Multi_CC_Overlay", "SfxSimpleSprite_Custom_Multi_CC_Overlay", 8},    // 70
    {"SfxSimpleSprite_Custom_Multi_AC_Overlay", "SfxSimpleSprite_Custom_Multi_AC_Overlay", 8},    // 71
    {"SfxSimpleSprite_Custom_Multi_AA_Overlay", "SfxSimpleSprite_Custom_Multi_AA_Overlay", 8},    // 72
    {"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay", "SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay",
     7},  // 73
    {"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay", "SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay",
     7},  // 74
    {"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay", "SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay",
     7},  // 75
    {"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Volume", "SfxSimpleSprite_Custom_Multi_CC_ZFeather_Volume",
     7},  // 76
    {"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Volume", "SfxSimpleSprite_Custom_Multi_AC_ZFeather_Volume",
     7},  // 77
    {"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Volume", "SfxSimpleSprite_Custom_Multi_AA_ZFeather_Volume",
     7},  // 78
    {"SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_Volume",
     "SfxSimpleSprite_Custom_Multi_CC_ZFeather_Overlay_Volume", 7},  // 79
    {"SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_Volume",
     "SfxSimpleSprite_Custom_Multi_AC_ZFeather_Overlay_Volume", 7},  // 80
    {"SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_Volume",
     "SfxSimpleSprite_Custom_Multi_AA_ZFeather_Overlay_Volume", 7},                             // 81
    {"SfxSimpleSprite_Custom_Multi_2Sampler_C", "SfxSimpleSprite_Custom_Multi_2Sampler_C", 8},  // 82
    {"SfxSimpleSprite_Custom_Multi_2Sampler_A", "SfxSimpleSprite_Custom_Multi_2Sampler_A", 8},  // 83
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C", "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C",
     7},  // 84
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A", "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A",
     7},  // 85
    {"SfxSimpleSprite_Custom_Multi_2Sampler_C_Overlay", "SfxSimpleSprite_Custom_Multi_2Sampler_C_Overlay",
     8},  // 86
    {"SfxSimpleSprite_Custom_Multi_2Sampler_A_Overlay", "SfxSimpleSprite_Custom_Multi_2Sampler_A_Overlay",
     8},  // 87
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay", 7},  // 88
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay", 7},  // 89
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Volume",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Volume", 7},  // 90
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Volume",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Volume", 7},  // 91
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_Volume",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_C_Overlay_Volume", 7},  // 92
    {"SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_Volume",
     "SfxSimpleSprite_Custom_Multi_ZFeather_2Sampler_A_Overlay_Volume", 7},                  // 93
    {"SfxPointSprite_Custom", "SfxPointSprite_Custom", 9},                                   // 94
    {"SfxPointSprite_Custom_Overlay", "SfxPointSprite_Custom_Overlay", 9},                   // 95
    {"SfxSwordTracer", "SfxSwordTracer", 10},                                                // 96
    {"SfxSwordTracerTexture", "SfxSwordTracer", 10},                                         // 97
    {"SfxSwordTracerWhite", "SfxSwordTracer", 10},                                           // 98
    {"SfxFlicker", "SfxFlicker", 11},                                                        // 99
    {"SfxFlicker_ZFeather", "SfxFlicker_ZFeather", 11},                                      // 100
    {"SfxFlicker_ZFeather_Volume", "SfxFlicker_ZFeather_Volume", 11},                        // 101
    {"SfxFlicker_Overlay", "SfxFlicker_Overlay", 11},                                        // 102
    {"SfxFlicker_ZFeather_Overlay", "SfxFlicker_ZFeather_Overlay", 11},                      // 103
    {"SfxFlicker_ZFeather_Overlay_Volume", "SfxFlicker_ZFeather_Overlay_Volume", 11},        // 104
    {"SfxFlicker_ZFeather_PixelCalc", "SfxFlicker_ZFeather_PixelCalc", 11},                  // 105
    {"SfxFlicker_ZFeather_Volume_PixelCalc", "SfxFlicker_ZFeather_Volume_PixelCalc", 11},    // 106
    {"SfxFlicker_ZFeather_Overlay_PixelCalc", "SfxFlicker_ZFeather_Overlay_PixelCalc", 11},  // 107
    {"SfxFlicker_ZFeather_Overlay_Volume_PixelCalc", "SfxFlicker_ZFeather_Overlay_Volume_PixelCalc",
     11},                                                                                              // 108
    {"SfxBlink", "SfxBlink", 12},                                                                      // 109
    {"SfxBlink_ZFeather", "SfxBlink_ZFeather", 12},                                                    // 110
    {"SfxBlink_ZFeather_Volume", "SfxBlink_ZFeather_Volume", 12},                                      // 111
    {"SfxBlink_Overlay", "SfxBlink_Overlay", 12},                                                      // 112
    {"SfxBlink_ZFeather_Overlay", "SfxBlink_ZFeather_Overlay", 12},                                    // 113
    {"SfxBlink_ZFeather_Overlay_Volume", "SfxBlink_ZFeather_Overlay_Volume", 12},                      // 114
    {"SfxBlink_ZFeather_PixelCalc", "SfxBlink_ZFeather_PixelCalc", 12},                                // 115
    {"SfxBlink_ZFeather_Volume_PixelCalc", "SfxBlink_ZFeather_Volume_PixelCalc", 12},                  // 116
    {"SfxBlink_ZFeather_Overlay_PixelCalc", "SfxBlink_ZFeather_Overlay_PixelCalc", 12},                // 117
    {"SfxBlink_ZFeather_Overlay_Volume_PixelCalc", "SfxBlink_ZFeather_Overlay_Volume_PixelCalc", 12},  // 118
    {"SfxTracer", "SfxTracer", 13},                                                                    // 119
    {"SfxRadialBlur", "SfxRadialBlur", 14},                                                            // 120
};

}  // namespace ShaderBinderWriterDetail

namespace ZKTest {

namespace ShaderBinderWriterParts {

// Counted like the device's programs: one reference, given back by the last shared holder.
template <class Program>
std::shared_ptr<Program> Counted() {
    // The raw pointer has no owner yet; the AddRef after it takes the reference that the shared
    // pointer stands for. Copies of the shared pointer share that one reference, so copying a
    // program does not touch the object's own count.
    Program* p = ZKGR::NewGfxObject<Program>(GetSystemHeapAllocator(), nullptr, GetSystemHeapAllocator());
    p->AddRef();
    // The deleter gives the reference back and does not delete the object, so the object's own
    // count decides when it goes: code that took a further AddRef can keep it past the last shared
    // pointer.
    return std::shared_ptr<Program>(p, [](Program* q) { q->Unref(); });
}

}  // namespace ShaderBinderWriterParts

// The entry holds its own path as text instead of a program. For kind "A" and name "B" both path
// and bytes are Shader\A\B.fpo, and once RecordingProgramFactory has been given those bytes,
// NameOf returns that path for the program. The text begins with Shader, so it cannot match the
// BAD prefix that the factory refuses.
void ShaderBinderWriter::AddPixel(const std::string& kind, const std::string& name) {
    const std::string path = "Shader\\" + kind + "\\" + name + ".fpo";
    m_writer.AddEntry(path, Bytes(path.begin(), path.end()));
}

// Differs from AddPixel in the extension alone. As the extension is part of the stored text, the
// vertex and pixel entries of one shader still have different contents, and NameOf can tell their
// programs apart.
void ShaderBinderWriter::AddVertex(const std::string& kind, const std::string& name) {
    const std::string path = "Shader\\" + kind + "\\" + name + ".vpo";
    m_writer.AddEntry(path, Bytes(path.begin(), path.end()));
}

// The path is the one AddPixel would form, so the entry looks ordinary by name and only the
// creation of its program fails: the factory returns an empty pointer for bytes that start with
// BAD.
void ShaderBinderWriter::AddBrokenPixel(const std::string& kind, const std::string& name) {
    m_writer.AddEntry("Shader\\" + kind + "\\" + name + ".fpo", Bytes{'B', 'A', 'D'});
}

// Nothing is compiled: the shader object is made without looking at the code in the bytes, which
// serve as the label kept for NameOf.
AppFlverPixelProgram RecordingProgramFactory::CreatePixelProgram(const void* bytes, zk_uint32 size) {
    const std::string text(static_cast<const char*>(bytes), size);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // BAD and BADGE are refused, while BA and Shader\BAD.fpo pass. A refused program leaves before
    // the counter and the record, so it shows up in neither.
    if (text.rfind("BAD", 0) == 0) return {};
    auto program = ShaderBinderWriterParts::Counted<ZKGR::ZKPixelShader>();
    ++creations;
    // Taken only for the append, when the shader object is already made. NameOf takes the same
    // lock, since growing the list while another thread walks it would break that walk.
    std::lock_guard<std::mutex> lock(m_lock);
    // The record keeps the bare address and holds no reference, so it does not keep a program
    // alive. An address can therefore appear twice, once a program has gone and a new one was
    // placed at the same spot.
    m_made.emplace_back(program.get(), text);
    return program;
}

// Follows the steps of CreatePixelProgram with a vertex shader object: the same prefix refusal,
// the same counter and the same list. Because both kinds go into one list, NameOf needs only the
// address and not the kind of program.
AppFlverVertexProgram RecordingProgramFactory::CreateVertexProgram(const void* bytes, zk_uint32 size) {
    const std::string text(static_cast<const char*>(bytes), size);
    if (text.rfind("BAD", 0) == 0) return {};
    auto program = ShaderBinderWriterParts::Counted<ZKGR::ZKVertexShader>();
    ++creations;
    std::lock_guard<std::mutex> lock(m_lock);
    m_made.emplace_back(program.get(), text);
    return program;
}

// Compares addresses only and never reads the object behind the pointer. The name is returned as a
// copy made under the lock, so it stays valid while other threads add programs.
std::string RecordingProgramFactory::NameOf(const void* program) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Newest first, because of reused addresses: if a program made from Shader\A\B.fpo was
    // released and one made from Shader\A\C.fpo now sits at its address, the later record must
    // answer.
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
        if (it->first == program) return it->second;
    // Null and addresses this factory never returned end here. A program made from zero bytes has
    // an empty text too, so the caller cannot tell those cases apart.
    return "";
}

// The rows are in static storage, so the pointer stays good for the whole run, but no length comes
// with it: callers must stop at kSfxProgramNameCount. That constant also sizes the array, so a row
// too many does not compile, while raising it without adding rows leaves zeroed rows at the end.
const SfxProgramName* SfxProgramNameTable() { return ShaderBinderWriterDetail::kNames; }

// Several rows may share a vertex stem: rows 5 to 10 all give SfxDistortion_vpo, although their
// fragment names differ. A row's position is its index, so moving rows changes what an index
// names. The index is not checked and must be from 0 to kSfxProgramNameCount - 1.
std::string SfxVertexProgramName(zk_int32 index) {
    return std::string(ShaderBinderWriterDetail::kNames[index].vertexStem) + "_vpo";
}

// Takes the row's own stem, so row 6 gives SfxDistortion_Bump_fpo beside the vertex name
// SfxDistortion_vpo. The suffix has an underscore where the binder's file name has a dot:
// AddSfxShaderPrograms stores this program as SfxDistortion_Bump.fpo. The index must be in range
// here too.
std::string SfxFragmentProgramName(zk_int32 index) {
    return std::string(ShaderBinderWriterDetail::kNames[index].stem) + "_fpo";
}

// Adds a vertex and a pixel program for each row, 242 entries for the 121 rows when nothing is
// skipped. The names in skip are file names with extension but no directory, such as SfxLine.vpo,
// and must match exactly; one that matches no row has no effect. A skipped program uses up no
// entry id, so the ids after it move down by one.
void AddSfxShaderPrograms(SfxBinderWriter& writer, const std::set<std::string>& skip) {
    for (const SfxProgramName& name : ShaderBinderWriterDetail::kNames) {
        // Both files take the row's own stem, not its vertex stem, so SfxDistortion_Bump.vpo is
        // written although SfxVertexProgramName gives SfxDistortion_vpo for that row. Skipping
        // SfxDistortion.vpo therefore removes the vertex program that rows 5 to 10 name, even with
        // their other files present.
        const std::string stem = name.stem;
        if (skip.count(stem + ".vpo") == 0) writer.AddProgram(stem, false);
        if (skip.count(stem + ".fpo") == 0) writer.AddProgram(stem, true);
    }
}

// Here skip must hold the names exactly as FeRenderSystem gives them, since they are compared and
// passed on with nothing added in front or behind. A name that two pairs share is added once for
// each pair.
Bytes WriteFeShaderBinder(const std::set<std::string>& skip) {
    ShaderBinderWriter writer;
    for (zk_int32 i = 0; i < FeRenderSystem::kShaderPairCount; ++i) {
        const std::u16string vertex = FeRenderSystem::GetVertexShaderName(i);
        const std::u16string pixel = FeRenderSystem::GetPixelShaderName(i);
        // Narrows each UTF-16 unit to one char, which keeps a name intact only when it is ASCII: a
        // unit such as 0x0142 would lose its high byte and become 0x42.
        const std::string vertexName(vertex.begin(), vertex.end());
        const std::string pixelName(pixel.begin(), pixel.end());
        // These entries hold program bytes and not the path text that AddPixel stores, so
        // RecordingProgramFactory would record the raw bytes, and NameOf would not return a file
        // name for them.
        if (skip.count(vertexName) == 0) writer.AddEntry(vertexName, FilterProgramBytes(false));
        if (skip.count(pixelName) == 0) writer.AddEntry(pixelName, FilterProgramBytes(true));
    }
    return writer.Build();
}

// Starts from an empty writer, so the entry ids run from 0 and the result holds programs alone,
// without DCX compression. To have effects or textures in the same binder, call
// AddSfxShaderPrograms on the writer that holds them.
Bytes WriteSfxShaderBinder(const std::set<std::string>& skip) {
    SfxBinderWriter writer;
    AddSfxShaderPrograms(writer, skip);
    return writer.Build();
}

}  // namespace ZKTest
