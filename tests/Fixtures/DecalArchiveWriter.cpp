/*
 * Builds the decal archives from the bottom up: minimal shader programs and DDS images first, then
 * the containers and binders that hold them. The shader binder generates its own entries and can
 * leave out or spoil chosen ones, while the resource binder packs whatever entries the caller
 * passes, such as the output of MakeDecalTextureContainer.
 */
#include "Fixtures/DecalArchiveWriter.h"

#include <cstdio>

#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/TpfWriter.h"

namespace ZKTest {

namespace DecalArchiveWriterDetail {
void PutWord(Bytes& out, zk_uint32 word) {
    for (int i = 0; i < 4; ++i) out.push_back(zk_uint8(word >> (8 * i)));
}
}  // namespace DecalArchiveWriterDetail

// The program is four tokens: a shader model 3.0 version, a comment header, the tag and the end
// token. The comment's upper half counts the tokens it covers, so it must stay 1 while the tag is
// a single word.
Bytes MakeDecalShaderProgram(bool pixel, zk_uint32 tag) {
    Bytes out;
    DecalArchiveWriterDetail::PutWord(out, pixel ? 0xFFFF0300u : 0xFFFE0300u);
    DecalArchiveWriterDetail::PutWord(out, (1u << 16) | 0xFFFEu);  // a one-token comment
    DecalArchiveWriterDetail::PutWord(out, tag);
    DecalArchiveWriterDetail::PutWord(out, 0x0000FFFFu);
    return out;
}

Bytes WriteDecalShaderBinder(const std::set<std::string>& omit, const std::set<std::string>& broken) {
    static const char* const folders[3] = {"LightPrepass0", "LightPrepass1", "Singlepass"};
    static const char* const files[3] = {"Decal_Dif", "Decal_DifBump", "Decal_DifBumpPrx"};
    Binder4Writer writer;
    zk_uint32 id = 0;
    for (int pass = 0; pass < 3; ++pass) {
        for (int variant = 0; variant < 3; ++variant) {
            for (int pixel = 1; pixel >= 0; --pixel) {
                char name[64];
                std::snprintf(name, sizeof name, "%s\\%s%s", folders[pass], files[variant], pixel ? ".fpo" : ".vpo");
                // The id advances before the omit test, so a missing entry leaves a gap and the
                // others keep their ids. "LightPrepass1\Decal_Dif.fpo" is 7 in every case.
                ++id;
                // Names must match exactly, backslash and extension included. A name in both sets
                // is left out.
                if (omit.count(name) != 0) continue;
                const Bytes bytes = broken.count(name) != 0 ? Bytes{1, 2, 3, 4, 5, 6}
                                                            : MakeDecalShaderProgram(pixel != 0, id);
                writer.AddEntry(name, bytes, kBinder4EntryPresent, id);
            }
        }
    }
    return writer.Build().bytes;
}

Bytes WriteDecalResourceBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Binder4Options options;
    options.sortById = false;
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    // Ids count positions from 0 and are not taken from the entry names.
    for (const auto& [name, bytes] : entries) writer.AddEntry(name, bytes, kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

Bytes MakeDecalImage(zk_uint32 width, zk_uint32 height, zk_uint32 argb) {
    DdsSpec spec;
    spec.width = width;
    spec.height = height;
    Bytes payload;
    // Little-endian words put blue first: 0xFF102030 is stored as 30 20 10 FF. A zero width or
    // height leaves the payload empty, which makes WriteDds fill in its seeded pattern instead.
    for (zk_uint32 i = 0; i < width * height; ++i) DecalArchiveWriterDetail::PutWord(payload, argb);
    return WriteDds(spec, payload);
}

Bytes MakeDecalTextureContainer(const std::vector<Bytes>& images) {
    std::vector<TpfEntrySpec> entries;
    for (size_t i = 0; i < images.size(); ++i) {
        TpfEntrySpec entry;
        entry.name = "tex" + std::to_string(i);
        entry.type = kTpfType2D;
        entry.format = 9;  // A8R8G8B8
        // The substitute bytes lack the DDS magic. The entry itself stays, so later images keep
        // their index and name.
        entry.image = images[i].empty() ? Bytes{0xDE, 0xAD, 0xBE, 0xEF} : images[i];
        entries.push_back(entry);
    }
    return WriteTpf(entries);
}

}  // namespace ZKTest
