#include "Fixtures/TpfWriter.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

namespace TpfWriterDetail {

void Put32(Bytes& bytes, size_t at, zk_uint32 value) { ZKUT::StoreLittleEndian32(bytes.data() + at, value); }

void Append32(Bytes& bytes, zk_uint32 value) {
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

// The 32-byte "DCP" description of zlib-format deflate at level 9, alignment 1.
Bytes DeflateDescription() {
    ZKCM::ZKCompressionProfile profile;
    profile.Set("DFLT", 9, 0, 0, 1);
    return Bytes(profile.bytes, profile.bytes + ZKCM::ZKCompressionProfile::kSize);
}

// The bytes an entry stores for its image.
Bytes StoredImage(const TpfEntrySpec& entry, const TpfOptions& options) {
    if (options.encoded) {
        Bytes out;
        Append32(out, static_cast<zk_uint32>(entry.image.size()));
        const Bytes packed = DeflateZlib(entry.image, 9);
        out.insert(out.end(), packed.begin(), packed.end());
        return out;
    }
    if (entry.dcx) return WriteDcx(entry.image).bytes;
    return entry.image;
}

}  // namespace TpfWriterDetail

Bytes WriteTpf(const std::vector<TpfEntrySpec>& entries, const TpfOptions& options) {
    using TpfWriterDetail::Append32;
    using TpfWriterDetail::Put32;
    Bytes out = {'T', 'P', 'F', 0, 0, 0, 0, 0};
    Append32(out, static_cast<zk_uint32>(entries.size()));
    out.push_back(options.byte12);
    out.push_back(0);
    out.push_back(0);
    out.push_back(options.encoded ? 1 : 0);
    if (options.encoded) {
        const Bytes description = TpfWriterDetail::DeflateDescription();
        out.insert(out.end(), description.begin(), description.end());
    }
    std::vector<size_t> records;
    for (const TpfEntrySpec& entry : entries) {
        records.push_back(out.size());
        out.resize(out.size() + 20, 0);
        out[records.back() + 8] = entry.format;
        out[records.back() + 9] = entry.type;
        out[records.back() + 10] = static_cast<zk_uint8>(entry.mipLevels);
        out[records.back() + 11] = entry.dcx ? 2 : 0;
        Put32(out, records.back() + 16, static_cast<zk_uint32>(entry.extras.size()));
        for (const Bytes& extra : entry.extras) {
            Append32(out, 0);
            Append32(out, static_cast<zk_uint32>(extra.size()));
            out.insert(out.end(), extra.begin(), extra.end());
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        Put32(out, records[i] + 12, static_cast<zk_uint32>(out.size()));
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        out.push_back(0);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const Bytes stored = TpfWriterDetail::StoredImage(entries[i], options);
        Put32(out, records[i], static_cast<zk_uint32>(out.size()));
        Put32(out, records[i] + 4, static_cast<zk_uint32>(stored.size()));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    Put32(out, 4, static_cast<zk_uint32>(out.size()));
    return out;
}

TpfEntrySpec MakeTpfEntry(const std::string& name, zk_uint8 type, size_t imageSize, zk_uint8 format) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.format = format;
    entry.image.assign(imageSize, static_cast<zk_uint8>(name.size()));
    return entry;
}

Bytes MakeSingleTpf(const std::string& name, zk_uint8 type) {
    TpfEntrySpec entry;
    entry.name = name;
    entry.type = type;
    entry.image = {'D', 'D', 'S', ' ', 1, 2, 3, 4};
    return WriteTpf({entry});
}

Bytes WriteFrontEndBindBinder(const std::vector<std::pair<std::string, Bytes>>& entries) {
    Binder4Writer writer;
    zk_uint32 id = 0;
    for (const auto& entry : entries) writer.AddEntry(entry.first, entry.second, kBinder4EntryPresent, id++);
    return writer.Build().bytes;
}

}  // namespace ZKTest
