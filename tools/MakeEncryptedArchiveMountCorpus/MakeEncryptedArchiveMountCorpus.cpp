// Writes the seed corpus of the EncryptedArchiveMountFuzz target: "MakeEncryptedArchiveMountCorpus
// <folder>". Each file is one archive in the target's input form (key-file length, PEM public key,
// data-file length, data file, enciphered header), made by the archive writer with a key pair of
// this run (only its public half is written): a sound archive of plain, sealed and colliding
// entries, one with a 2048-bit key, and the writer's bad variants (header faults, a key file of
// the other PEM form, entries outside the data file). A new run makes a new key, so the files
// differ from run to run.
#include <string>

#include "Fixtures/CorpusFolder.h"
#include "Fixtures/EncryptedArchiveWriter.h"

namespace MakeEncryptedArchiveMountCorpus {

ZKTest::Bytes Seed(const ZKTest::EncryptedArchiveWriter& writer, const ZKTest::ArchiveKeyPair& key,
                   ZKTest::ArchiveFault fault) {
    const std::string pem =
        fault == ZKTest::ArchiveFault::kSubjectPublicKeyInfo ? key.GetSubjectPublicKeyInfoPem() : key.GetPkcs1PublicPem();
    const std::vector<uint8_t> data = writer.BuildData();
    std::vector<uint8_t> header = ZKTest::EncryptedArchiveWriter::EncipherHeader(writer.BuildPlainHeader(fault), key);
    if (fault == ZKTest::ArchiveFault::kLengthNotMultiple) header.push_back(0);
    ZKTest::Bytes seed;
    seed.push_back(static_cast<uint8_t>(pem.size()));
    seed.push_back(static_cast<uint8_t>(pem.size() >> 8));
    seed.insert(seed.end(), pem.begin(), pem.end());
    for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
    seed.insert(seed.end(), data.begin(), data.end());
    seed.insert(seed.end(), header.begin(), header.end());
    return seed;
}

}  // namespace MakeEncryptedArchiveMountCorpus

int main(int argc, char** argv) {
    using namespace MakeEncryptedArchiveMountCorpus;
    using ZKTest::ArchiveFault;
    ZKTest::EncryptedArchiveWriter writer;
    std::vector<uint8_t> hundred(100), twoHundred(200);
    for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<uint8_t>(1 + i * 13);
    for (size_t i = 0; i < twoHundred.size(); ++i) twoHundred[i] = static_cast<uint8_t>(2 + i * 13);
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    writer.AddPlainEntry("/plain/hundred.bin", hundred);
    writer.AddSealedEntry("/sealed/data.bin", twoHundred, key);
    writer.AddPlainEntry("/aa", std::vector<uint8_t>(10, 3));  // "/aa" and "/b<" share a hash
    writer.AddPlainEntry("/b<", std::vector<uint8_t>(20, 4));
    const ZKTest::ArchiveKeyPair& pair = ZKTest::SharedArchiveKeyPair();
    const ZKTest::ArchiveKeyPair big(2048);
    ZKTest::CorpusFileList files = {
        {"sound", Seed(writer, pair, ArchiveFault::kNone)},
        {"sound_2048", Seed(writer, big, ArchiveFault::kNone)},
        {"size_field_past_end", Seed(writer, pair, ArchiveFault::kSizeFieldPastEnd)},
        {"record_high_word", Seed(writer, pair, ArchiveFault::kRecordHighWord)},
        {"data_offset_top_bit", Seed(writer, pair, ArchiveFault::kDataOffsetTopBit)},
        {"entry_past_data", Seed(writer, pair, ArchiveFault::kEntryPastData)},
        {"record_past_header", Seed(writer, pair, ArchiveFault::kOffsetOutOfRange)},
        {"length_not_multiple", Seed(writer, pair, ArchiveFault::kLengthNotMultiple)},
        {"subject_public_key_info", Seed(writer, pair, ArchiveFault::kSubjectPublicKeyInfo)},
    };
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeEncryptedArchiveMountCorpus", files);
}
