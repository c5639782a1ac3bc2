/*
 * Puts effect files, textures, models, shader programs and parameter tables into one BND4 binder.
 * The typed Add methods form a path from a directory, a name and an extension and hand the bytes
 * to AddEntry, which numbers the entries; Build then makes the image and BuildDcx wraps it. Effect
 * files made from an id alone need the effect library running while they are saved, which
 * WithEffectLibrary sees to.
 */
#include "Fixtures/SfxBinderWriter.h"

#include <cstdio>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/DecalArchiveWriter.h"
#include "Fixtures/FXEffectArchive.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/TpfWriter.h"

namespace ZKTest {

std::string SfxEffectFileName(zk_int32 id) {
    // Room for any id: the number is zero-filled to seven places, sign included, so 42 gives
    // f0000042.ffx and -7 gives f-000007.ffx, and the longest 32-bit value needs 16 characters and
    // the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "f%07d.ffx", static_cast<int>(id));
    return name;
}

Bytes WithEffectLibrary(const std::function<Bytes()>& write) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    FFX::RegisterEffectLibraryModule();
    // Remembered before the startup so that only the call that started the system stops it; a
    // nested call, or one made while the system already runs, leaves it running.
    const bool started = FFX::IsSystemStarted();
    if (!started) FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    Bytes bytes = write();
    if (!started) FFX::FXSystemShutdown();
    return bytes;
}

Bytes WriteSfxEffectFile(zk_int32 id) {
    return WithEffectLibrary([id] { return SaveEffectDefinition(id); });
}

Bytes WriteSingleTextureContainer(const std::string& name, zk_uint32 argb) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = kTpfType2D;
    entry.format = 9;  // A8R8G8B8
    entry.image = MakeDecalImage(4, 4, argb);
    return WriteTpf({entry});
}

void SfxBinderWriter::AddEffect(zk_int32 id) { AddEffect(id, WriteSfxEffectFile(id)); }

void SfxBinderWriter::AddEffect(zk_int32 id, const Bytes& file) {
    AddEntry(std::string(kSfxEffectDirectory) + SfxEffectFileName(id), file);
}

void SfxBinderWriter::AddTexture(const std::string& name, zk_uint32 argb) {
    AddTextureContainer(name, WriteSingleTextureContainer(name, argb));
}

void SfxBinderWriter::AddTextureContainer(const std::string& name, const Bytes& container) {
    AddEntry(std::string(kSfxTextureDirectory) + name + ".tpf", container);
}

void SfxBinderWriter::AddModel(const std::string& name, const Bytes& flver) {
    AddEntry(std::string(kSfxModelDirectory) + name + ".flv", flver);
}

void SfxBinderWriter::AddProgram(const std::string& name, bool pixel) {
    AddEntry(std::string(kSfxShaderDirectory) + name + (pixel ? ".fpo" : ".vpo"), FilterProgramBytes(pixel));
}

void SfxBinderWriter::AddParamTable(const std::string& name, const Bytes& table) {
    AddEntry(std::string(kSfxParamDirectory) + name + ".sfxparam", table);
}

void SfxBinderWriter::AddEntry(const std::string& path, const Bytes& bytes) {
    m_writer.AddEntry(path, bytes, kBinder4EntryPresent, static_cast<zk_uint32>(m_count++));
}

Bytes SfxBinderWriter::Build() const { return m_writer.Build().bytes; }

// Compresses a freshly built image, so entries added since an earlier build are included.
Bytes SfxBinderWriter::BuildDcx() const { return WriteDcx(Build()).bytes; }

}  // namespace ZKTest
