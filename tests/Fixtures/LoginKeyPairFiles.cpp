/*
 * Creates, stores, checks and reads back a 2048-bit RSA login key pair kept as two PEM files in a
 * folder. Writing first tries to keep the pair already there and makes a new one when a file
 * cannot be read or the halves do not belong together. Reading accepts the private file only if
 * its mode, its text and its key all pass. The helpers in the detail namespace do the PEM and file
 * work for both paths.
 */
#include "Fixtures/LoginKeyPairFiles.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Fixtures/CryptoTestSupport.h"

namespace ZKTest {

namespace LoginKeyPairFilesDetail {

// Returns an empty string on failure, which MakeLoginKeyPair checks for. The encoder allocates the
// output, so it is copied and then freed here.
std::string Encode(EVP_PKEY* key, int selection) {
    std::string text;
    OSSL_ENCODER_CTX* context = OSSL_ENCODER_CTX_new_for_pkey(key, selection, "PEM", "type-specific", nullptr);
    unsigned char* data = nullptr;
    size_t length = 0;
    if (context != nullptr && OSSL_ENCODER_to_data(context, &data, &length) == 1) {
        text.assign(reinterpret_cast<const char*>(data), length);
        OPENSSL_free(data);
    }
    OSSL_ENCODER_CTX_free(context);
    return text;
}

// The key of a private PEM when it is a 2048-bit RSA key; null otherwise.
EVP_PKEY* DecodePrivate(const std::string& privatePem) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    BIO* bio = BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size()));
    EVP_PKEY* key = bio != nullptr ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    // A key of another type or size is freed here and reported as null; otherwise the caller must
    // free the key.
    if (key != nullptr && (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA || EVP_PKEY_get_bits(key) != 2048)) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return key;
}

bool ReadText(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream all;
    all << in.rdbuf();
    *text = all.str();
    return true;
}

bool WriteText(const std::string& path, const std::string& text, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The mode given to open counts only for a new file and is cut by the umask. Setting it again
    // on the descriptor also narrows an existing file, and does so before any key text is written.
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The close comes first in the condition so that the descriptor is also released after a
    // failed write.
    return close(fd) == 0 && ok;
}

}  // namespace LoginKeyPairFilesDetail

bool MakeLoginKeyPair(std::string* publicPem, std::string* privatePem) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr) return false;
    *publicPem = LoginKeyPairFilesDetail::Encode(key, EVP_PKEY_PUBLIC_KEY);
    *privatePem = LoginKeyPairFilesDetail::Encode(key, EVP_PKEY_KEYPAIR);
    EVP_PKEY_free(key);
    return !publicPem->empty() && !privatePem->empty();
}

bool LoginKeyPairMatches(const std::string& publicPem, const std::string& privatePem) {
    EVP_PKEY* key = LoginKeyPairFilesDetail::DecodePrivate(privatePem);
    if (key == nullptr) return false;
    // The public half is derived from the private key and compared as text. The same key in
    // another PEM form or with other line ends therefore counts as no match, and WriteLoginKeyPair
    // would replace the pair.
    const bool match = LoginKeyPairFilesDetail::Encode(key, EVP_PKEY_PUBLIC_KEY) == publicPem;
    EVP_PKEY_free(key);
    return match;
}

bool WriteLoginKeyPair(const std::string& folder) {
    const std::string publicPath = folder + "/" + kLoginPublicKeyFile;
    const std::string privatePath = folder + "/" + kLoginPrivateKeyFile;
    std::string publicPem, privatePem;
    if (LoginKeyPairFilesDetail::ReadText(publicPath, &publicPem) &&
        LoginKeyPairFilesDetail::ReadText(privatePath, &privatePem) && LoginKeyPairMatches(publicPem, privatePem)) {
        // Kept, and the private half narrowed again should it have been widened.
        return chmod(privatePath.c_str(), 0600) == 0;
    }
    // If the second write fails, the new private key is left beside an old or incomplete public
    // file. The next call sees that they do not match and makes a fresh pair.
    return MakeLoginKeyPair(&publicPem, &privatePem) &&
           LoginKeyPairFilesDetail::WriteText(privatePath, privatePem, 0600) &&
           LoginKeyPairFilesDetail::WriteText(publicPath, publicPem, 0644);
}

bool ReadLoginPrivateKey(const std::string& folder, std::string* privatePem, std::string* error) {
    const std::string path = folder + "/" + kLoginPrivateKeyFile;
    struct stat info{};
    if (stat(path.c_str(), &info) != 0) {
        *error = path + " is missing";
        return false;
    }
    // Any permission for group or others is refused: 0640 & 077 leaves 040, while 0600 and 0400
    // leave 0.
    if ((info.st_mode & 077) != 0) {
        *error = path + " can be read by others than its owner (it must be mode 0600)";
        return false;
    }
    if (!LoginKeyPairFilesDetail::ReadText(path, privatePem)) {
        *error = path + " cannot be read";
        return false;
    }
    EVP_PKEY* key = LoginKeyPairFilesDetail::DecodePrivate(*privatePem);
    if (key == nullptr) {
        // The text was already read into the caller's string, so it is emptied before the failure
        // is reported.
        privatePem->clear();
        *error = path + " holds no 2048-bit RSA private key";
        return false;
    }
    // The key was decoded just to check it; the caller gets the PEM text.
    EVP_PKEY_free(key);
    return true;
}

}  // namespace ZKTest
