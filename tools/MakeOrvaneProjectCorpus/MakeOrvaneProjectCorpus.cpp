// Writes the seed corpus of the script project archive fuzz target: projects built in code and
// saved as binary and XML archives, a hand-written archive of the oldest versions, and damaged
// variants. Run it when the model or the archives change, then check the files in.
//
// Usage: MakeOrvaneProjectCorpus <corpus folder>/OrvaneProjectFuzz   (exit 0 when every file was
// written, 1 when one was not, 2 on a wrong command line)
#include <string>

#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/OrvaneProjectBuilder.h"
#include "Fixtures/XmlArchiveIO.h"

namespace MakeOrvaneProjectCorpus {

ZKTest::Bytes Saved(int mapCount, int statesPerMap, zk_int32 kind) {
    ZKTest::BufferHeap heap(8 << 20);
    Orvane23Loader::OrvaneProject* project = ZKTest::BuildOrvaneProject(heap.get(), mapCount, statesPerMap);
    const ZKTest::SavedArchive saved = ZKTest::SaveBinary(*project, heap.get(), kind);
    ZKTest::DestroyOrvaneProject(project);
    return ZKTest::Bytes(saved.bytes.begin(), saved.bytes.end());
}

ZKTest::Bytes Xml(const std::string& content) {
    const std::vector<std::uint8_t> bytes = ZKTest::OrvaneXmlDocument(content);
    return ZKTest::Bytes(bytes.begin(), bytes.end());
}

}  // namespace MakeOrvaneProjectCorpus

int main(int argc, char** argv) {
    using namespace MakeOrvaneProjectCorpus;
    ZKTest::RegisterOrvaneProjectClasses();
    ZKTest::CorpusFileList files;
    files.push_back({"project-2x3.bin", Saved(2, 3, 0)});
    files.push_back({"project-1x1.bin", Saved(1, 1, 0)});
    files.push_back({"project-2x3.xml", Saved(2, 3, 1)});
    files.push_back({"project-1x2.xml", Saved(1, 2, 1)});
    files.push_back({"version-one-map.xml", Xml(ZKTest::OrvaneVersionOneMapXml())});
    // A six-slot event whose stored parameter count asks for seven arguments.
    std::string over = "<OrvaneProject version=\"3\"><ZKVector size=\"1\"><pointer type=\"OrvaneMap\" id=\"1\">"
                       "<OrvaneMap version=\"2\"><zk_uint32 value=\"1\"/>" + ZKTest::OrvaneEmptyPointerXml("OrvaneMapState") +
                       "<ZKVector size=\"1\"><pointer type=\"OrvaneMapState\" id=\"2\"><OrvaneMapState version=\"3\">"
                       "<zk_uint32 value=\"1\"/><ZKVector size=\"0\"/><ZKVector size=\"1\">"
                       "<pointer type=\"OrvaneExternalEvent\" id=\"3\"><OrvaneExternalEvent version=\"2\">"
                       "<zk_uint32 value=\"1\"/><zk_uint32 value=\"8\"/>";
    for (int i = 0; i < 7; ++i) over += "<buffer size=\"1\"><buffer value=\"0a\"/></buffer>";
    over += "</OrvaneExternalEvent></pointer></ZKVector><ZKVector size=\"0\"/><ZKVector size=\"0\"/></OrvaneMapState></pointer>"
            "</ZKVector><ZKVector size=\"0\"/></OrvaneMap></pointer></ZKVector></OrvaneProject>";
    files.push_back({"refused-parameter-count.xml", Xml(over)});
    // The map's state list naming the project itself.
    files.push_back({"refused-id-pointing-back.xml",
                     Xml("<OrvaneProject version=\"3\"><ZKVector size=\"1\"><pointer type=\"OrvaneMap\" id=\"1\">"
                         "<OrvaneMap version=\"2\"><zk_uint32 value=\"1\"/>" + ZKTest::OrvaneEmptyPointerXml("OrvaneMapState") +
                         "<ZKVector size=\"1\"><pointer type=\"OrvaneMap\" ref_id=\"1\"/></ZKVector><ZKVector size=\"0\"/>"
                         "</OrvaneMap></pointer></ZKVector></OrvaneProject>")});
    ZKTest::Bytes cut = Saved(2, 3, 0);
    cut.resize(cut.size() / 2);
    files.push_back({"refused-cut.bin", cut});
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeOrvaneProjectCorpus", files);
}
