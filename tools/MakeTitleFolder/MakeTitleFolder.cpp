// MakeTitleFolder FOLDER: writes a minimal title folder into FOLDER (made when missing).
#include <cstdio>

#include "Fixtures/TitleFolderWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeTitleFolder FOLDER\n");
        return 2;
    }
    ZKTest::TitleFolderOptions options;
    options.titleProperties = {{"Title.Graphics.Screen.Width", "1280"}, {"Title.Graphics.Screen.Height", "720"}};
    if (!ZKTest::WriteTitleFolder(argv[1], options)) {
        std::fprintf(stderr, "MakeTitleFolder: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
