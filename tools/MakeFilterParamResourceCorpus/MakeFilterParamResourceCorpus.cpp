// Writes the seed corpus of the filter parameter resource's fuzz target:
// "MakeFilterParamResourceCorpus <folder>". Byte 0 chooses the file's name (0 a map's, 1 one that
// names no map, 2 the bytes that follow up to a zero); the rest is the file: each version, a
// wrong magic, a file cut short, and a name of the input's own.
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/FilterParamWriter.h"

namespace MakeFilterParamResourceCorpusDetail {

ZKTest::FilterParamDescription Sample(zk_int32 version) {
    ZKTest::FilterParamDescription file;
    file.version = version;
    ZKTest::FilterParamGroup ssao{"SSAO",
                                  {ZKTest::MakeFilterField<float>("Alpha", 9, {0.5f, 0.75f, 1.0f}, {3, 5, 7}),
                                   ZKTest::MakeFilterField<zk_uint8>("On", 11, {1, 0})}};
    ssao.declares = version == 2;
    ssao.declaredKeys = {3, 5};
    file.groups = {ssao, {"Bloom", {ZKTest::MakeFilterField<zk_int32>("Count", 3, {4})}}};
    file.sets = {{1, 10, 11}, {2, 20, 21}};
    return file;
}

ZKTest::Bytes Seed(zk_uint8 name, const ZKTest::Bytes& file) {
    ZKTest::Bytes out = {name};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

}  // namespace MakeFilterParamResourceCorpusDetail

int main(int argc, char** argv) {
    using namespace MakeFilterParamResourceCorpusDetail;
    ZKTest::FilterParamDescription badMagic = Sample(2);
    badMagic.magic = "FILT";
    ZKTest::Bytes cut = ZKTest::WriteFilterParam(Sample(1));
    cut.resize(cut.size() / 2);
    const std::string name = "filter_m10_02_00_00.fltparam";
    ZKTest::Bytes named(name.begin(), name.end());
    named.push_back(0);
    const ZKTest::Bytes version2 = ZKTest::WriteFilterParam(Sample(2));
    named.insert(named.end(), version2.begin(), version2.end());
    const std::vector<std::pair<std::string, ZKTest::Bytes>> seeds = {
        {"version0", Seed(0, ZKTest::WriteFilterParam(Sample(0)))},
        {"version1", Seed(1, ZKTest::WriteFilterParam(Sample(1)))},
        {"version2", Seed(0, version2)},
        {"bad-magic", Seed(0, ZKTest::WriteFilterParam(badMagic))},
        {"cut-short", Seed(0, cut)},
        {"own-name", Seed(2, named)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeFilterParamResourceCorpus", seeds);
}
