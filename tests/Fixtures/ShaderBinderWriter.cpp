#include "Fixtures/ShaderBinderWriter.h"

#include "ClassLibrary/Graphics/ZKShader.h"

namespace ZKTest {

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
    auto program = std::make_shared<ZKGR::ZKPixelShader>(nullptr, nullptr);
    ++creations;
    std::lock_guard<std::mutex> lock(m_lock);
    m_made.emplace_back(program.get(), text);
    return program;
}

AppFlverVertexProgram RecordingProgramFactory::CreateVertexProgram(const void* bytes, zk_uint32 size) {
    const std::string text(static_cast<const char*>(bytes), size);
    if (text.rfind("BAD", 0) == 0) return {};
    auto program = std::make_shared<ZKGR::ZKVertexShader>(nullptr, nullptr);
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
