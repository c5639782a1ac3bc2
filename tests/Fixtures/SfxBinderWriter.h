// Builds effect binders (BND4, optionally DCX-compressed) as the Sfx system loads them, for the
// binder tests, their fuzz seeds, benchmarks and the sample data set: effect files named
// "f%07d.ffx" by their id, texture containers, models, vertex and pixel programs and "sfxp"
// parameter tables, each under its own directory. Effect files come from the effect library's
// own serializer; everything else is written as given.
#pragma once

#include <functional>
#include <string>

#include "Fixtures/Binder4Writer.h"

namespace ZKTest {

// The directories the entries are stored under, and the effect file-name pattern.
inline constexpr const char* kSfxEffectDirectory = "effect\\";
inline constexpr const char* kSfxTextureDirectory = "tex\\";
inline constexpr const char* kSfxModelDirectory = "model\\";
inline constexpr const char* kSfxShaderDirectory = "shader\\";
inline constexpr const char* kSfxParamDirectory = "param\\";

// "f0002000.ffx" for 2000.
std::string SfxEffectFileName(zk_int32 id);
// A whole effect file: an effect definition with the id as its key, one state, no actions. Starts
// (and then stops) the effect library's environment when it is not running; empty when the save
// fails.
Bytes WriteSfxEffectFile(zk_int32 id);
// What `write` returns, called with the effect library's modules registered and its system
// running: a definition lives on the library's allocators only while it is saved, so the system
// is started for the call, and shut down after it, when it was not running.
Bytes WithEffectLibrary(const std::function<Bytes()>& write);
// A texture container of one 4×4 A8R8G8B8 2D texture named name, of one colour.
Bytes WriteSingleTextureContainer(const std::string& name, zk_uint32 argb = 0xFFFFFFFFu);

class SfxBinderWriter {
public:
    // effect\f<id>.ffx with WriteSfxEffectFile(id), or with the given bytes.
    void AddEffect(zk_int32 id);
    void AddEffect(zk_int32 id, const Bytes& file);
    // tex\<name>.tpf with WriteSingleTextureContainer(name), or with the given container.
    void AddTexture(const std::string& name, zk_uint32 argb = 0xFFFFFFFFu);
    void AddTextureContainer(const std::string& name, const Bytes& container);
    // model\<name>.flv.
    void AddModel(const std::string& name, const Bytes& flver);
    // shader\<name>.vpo or .fpo: a program the headless device accepts (version token and end).
    void AddProgram(const std::string& name, bool pixel);
    // param\<name>.sfxparam.
    void AddParamTable(const std::string& name, const Bytes& table);
    // Any other entry, path as given.
    void AddEntry(const std::string& path, const Bytes& bytes);

    zk_int32 GetEntryCount() const { return m_count; }
    // The BND4 image (entry ids 0, 1, 2... in the order added).
    Bytes Build() const;
    // The same image in a DCX file ("DFLT").
    Bytes BuildDcx() const;

private:
    Binder4Writer m_writer;
    zk_int32 m_count = 0;
};

}  // namespace ZKTest
