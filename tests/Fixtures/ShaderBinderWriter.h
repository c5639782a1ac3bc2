// Builds model shader binders: BND4 archives of our own program files named
// "Shader\<kind>\<name>.fpo" / ".vpo", plus a program factory that records what it creates.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Fixtures/Binder4Writer.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace ZKTest {

class ShaderBinderWriter {
public:
    // A program whose bytes are its own name (tests tell programs apart by them).
    void AddPixel(const std::string& kind, const std::string& name);
    void AddVertex(const std::string& kind, const std::string& name);
    // An entry whose bytes the factory refuses.
    void AddBrokenPixel(const std::string& kind, const std::string& name);
    void AddEntry(const std::string& path, const Bytes& bytes) { m_writer.AddEntry(path, bytes); }
    Bytes Build() const { return m_writer.Build().bytes; }

private:
    Binder4Writer m_writer;
};

// Creates programs from any bytes except those starting with "BAD"; remembers each program's bytes.
class RecordingProgramFactory : public AppFlverProgramFactory {
public:
    AppFlverPixelProgram CreatePixelProgram(const void* bytes, zk_uint32 size) override;
    AppFlverVertexProgram CreateVertexProgram(const void* bytes, zk_uint32 size) override;
    // The bytes a program was created from, as text ("" for an unknown program).
    std::string NameOf(const void* program) const;

    std::atomic<int> creations{0};

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<const void*, std::string>> m_made;
};

}  // namespace ZKTest
