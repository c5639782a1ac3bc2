// Offers arbitrary bytes as the "MovieTextParam" table: the subtitle cursor of language 1 runs
// over a movie clock that goes forward and back; nothing reads past the table, a shown subtitle
// lasts a positive time and the cursor never goes below its first row.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMovieSubtitles.h"

namespace MovieTextParamFuzzDetail {
class Talk : public FeMovieSubtitleCursor::Talk {
public:
    bool IsIdle() const override { return !open; }
    void Show(zk_int32, zk_float32 seconds) override {
        if (!(seconds > 0.0f)) std::abort();
        open = true;
    }
    void Close() override { open = false; }
    bool open = false;
};
}  // namespace MovieTextParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    const ParamTable table(bytes.data(), bytes.size());
    FeMovieTextRow row;
    for (zk_int32 id = 1000; id < 1010; ++id) (void)ReadFeMovieTextRow(table, id, row);
    FeMovieSubtitleCursor cursor;
    MovieTextParamFuzzDetail::Talk talk;
    cursor.Start(1);
    const zk_float32 times[] = {0.0f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 3.0f, 0.25f, 16.0f, 1.5f, 100.0f, -1.0f};
    for (zk_float32 t : times) {
        cursor.Advance(t, table, talk);
        if (cursor.GetCurrentId() < cursor.GetFirstId()) std::abort();
    }
    cursor.Stop(&talk);
    return 0;
}
