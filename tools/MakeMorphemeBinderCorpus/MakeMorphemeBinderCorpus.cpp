// Writes the seed corpus of the MorphemeBinderFuzz target: "MakeMorphemeBinderCorpus <folder>".
// A character binder (a network bundle, two clips and a file that is neither), a borrowed binder of
// clips in every format name, and damaged ones: cut in half, a bundle that is no bundle, clips the
// formats refuse.
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/MorphemeWriter.h"

namespace MakeMorphemeBinderCorpus {

std::pair<std::string, ZKTest::MorphemeBytes> Clip(int index, const char* format) {
    return {"a\\anim_" + std::to_string(index) + "." + format,
            ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip(format, 3, 4, 30.0f, float(index)))};
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    const ZKTest::MorphemeBytes character = ZKTest::WriteMorphemeBinder(
        {{"c\\c0000.nmb", ZKTest::MakeMorphemeTestBundle(0x00ab12cd)}, Clip(0, "nsa"), Clip(1, "nsa"),
         {"c\\readme.txt", {1, 2, 3}}});
    files.push_back({"character", character});
    files.push_back({"borrowed", ZKTest::WriteMorphemeBinder({Clip(0, "mba"), Clip(1, "asa"), Clip(2, "nsa"),
                                                              Clip(3, "qsa"), Clip(4, "dwa")})});
    files.push_back({"cut", ZKTest::MorphemeBytes(character.begin(), character.begin() + character.size() / 2)});
    files.push_back({"bundle_not_a_bundle", ZKTest::WriteMorphemeBinder({{"c\\c0000.nmb", {1, 2, 3}}, Clip(0, "nsa")})});
    files.push_back({"clips_refused", ZKTest::WriteMorphemeBinder({{"a.nsa", {1, 2}}, {"b.asa", {3}}})});
    return files;
}

}  // namespace MakeMorphemeBinderCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeMorphemeBinderCorpus", MakeMorphemeBinderCorpus::Files());
}
