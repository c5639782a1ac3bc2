#include "Fixtures/ShaderBinderWriter.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"

namespace ZKTest {

namespace ShaderBinderWriterParts {

// Counted like the device's programs: one reference, given back by the last shared holder.
template <class Program>
std::shared_ptr<Program> Counted() {
    Program* p = ZKGR::NewGfxObject<Program>(GetSystemHeapAllocator(), nullptr, GetSystemHeapAllocator());
    p->AddRef();
    return std::shared_ptr<Program>(p, [](Program* q) { q->Unref(); });
}

}  // namespace ShaderBinderWriterParts

void ShaderBinderWriter::AddPixel(const std::string& kind, const std::string& name) {
    const std::string path = "Shader\\" + kind + "\\" + name + ".fpo";
    m_writer.AddEntry(path, Bytes(path.begin(), path.end()));
}

void ShaderBinderWriter::AddVertex(const std::string& kind, const std::string& name) {
    const std::string path = "Shader\\" + kind + "\\" + name + ".vpo";
    m_writer.AddEntry(path, Bytes(path.begin(), path.end()));
}

void ShaderBinderWriter::AddBrokenPixel(const std::string& kind, const std::string& name) {
    m_writer.AddEntry("Shader\\" + kind + "\\" + name + ".fpo", Bytes{'B', 'A', 'D'});
}

AppFlverPixelProgram RecordingProgramFactory::CreatePixelProgram(const void* bytes, zk_uint32 size) {
    const std::string text(static_cast<const char*>(bytes), size);
    if (text.rfind("BAD", 0) == 0) return {};
    auto program = ShaderBinderWriterParts::Counted<ZKGR::ZKPixelShader>();
    ++creations;
    std::lock_guard<std::mutex> lock(m_lock);
    m_made.emplace_back(program.get(), text);
    return program;
}

AppFlverVertexProgram RecordingProgramFactory::CreateVertexProgram(const void* bytes, zk_uint32 size) {
    const std::string text(static_cast<const char*>(bytes), size);
    if (text.rfind("BAD", 0) == 0) return {};
    auto program = ShaderBinderWriterParts::Counted<ZKGR::ZKVertexShader>();
    ++creations;
    std::lock_guard<std::mutex> lock(m_lock);
    m_made.emplace_back(program.get(), text);
    return program;
}

std::string RecordingProgramFactory::NameOf(const void* program) const {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
        if (it->first == program) return it->second;
    return "";
}

}  // namespace ZKTest
