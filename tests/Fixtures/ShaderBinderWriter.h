// Builds model shader binders: BND4 archives of our own program files named
// "Shader\<kind>\<name>.fpo" / ".vpo", plus a program factory that records what it creates. Also
// the effect framework's shader binder as the game ships it: the full program-name table (entries
// 0-120) and two placeholder programs per stem ("shader\<stem>.vpo" and ".fpo") that the headless
// device accepts.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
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

// The front end's shader binder: placeholder programs the headless device accepts under the
// eight entry names of the front-end render system, leaving out the names in skip.
Bytes WriteFeShaderBinder(const std::set<std::string>& skip = {});

class SfxBinderWriter;

// One program entry: its own stem and the stem of the vertex program it binds (the same stem except
// where entries share one vertex program). Resource names are the stems plus "_vpo" / "_fpo".
struct SfxProgramName {
    const char* stem;
    const char* vertexStem;
    zk_int32 declaration;
};

inline constexpr zk_int32 kSfxProgramNameCount = 121;

// Entries 0-120 in order.
const SfxProgramName* SfxProgramNameTable();
std::string SfxVertexProgramName(zk_int32 index);
std::string SfxFragmentProgramName(zk_int32 index);

// Both programs of every stem, in entry order, leaving out the file names in skip
// (for example "SfxLine.fpo").
void AddSfxShaderPrograms(SfxBinderWriter& writer, const std::set<std::string>& skip = {});
Bytes WriteSfxShaderBinder(const std::set<std::string>& skip = {});

}  // namespace ZKTest
