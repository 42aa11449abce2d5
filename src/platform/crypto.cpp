/*
 * Decrypts AES-256-CBC data and makes keyed digests of lists of texts, both through OpenSSL.
 * DecryptAes256Cbc checks key, vector and length in that order and returns the first failure as a
 * value; the padding is judged by the final cipher step. Fingerprint uses one random key for the
 * whole process, so its results can be compared within a run but not between runs.
 */
#include "platform/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <memory>
#include <stdexcept>

namespace Vantrel::Qor::Platform {
namespace {

constexpr std::size_t kBlockSize = 16;
using Key = std::array<unsigned char, 32>;

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

template <std::size_t N>
bool read_hex(const std::string& hex, std::array<unsigned char, N>& out) {
    std::size_t length = 0;
    // The decoder refuses a text too long for the array; the length check refuses a shorter one,
    // which would leave zero bytes at the end.
    return OPENSSL_hexstr2buf_ex(out.data(), N, &length, hex.c_str(), '\0') == 1 && length == N;
}

Key random_key() {
    Key key{};
    if (RAND_bytes(key.data(), key.size()) != 1) throw std::runtime_error("The system gives no random bytes");
    return key;
}

}  // namespace

Decrypted DecryptAes256Cbc(std::string_view bytes, const std::string& hexKey, const std::string& hexIv) {
    Key key{};
    std::array<unsigned char, kBlockSize> iv{};
    // Left in the thread's queue, a failure would be blamed on the next TLS call.
    const auto fail = [](DecryptionFailure failure) {
        ERR_clear_error();
        return Decrypted{std::nullopt, failure};
    };
    if (!read_hex(hexKey, key)) return fail(DecryptionFailure::Key);
    if (!read_hex(hexIv, iv)) return fail(DecryptionFailure::Iv);
    // The upper limit keeps the cast to int below in range, with one block to spare.
    if (bytes.empty() || bytes.size() % kBlockSize != 0 || bytes.size() > INT_MAX - kBlockSize) {
        return fail(DecryptionFailure::Length);
    }

    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipher(EVP_CIPHER_CTX_new(),
                                                                                 EVP_CIPHER_CTX_free);
    std::string plain(bytes.size() + kBlockSize, '\0');
    auto* const out = reinterpret_cast<unsigned char*>(plain.data());
    int head = 0;
    int tail = 0;
    if (!cipher || EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_DecryptUpdate(cipher.get(), out, &head, bytes_of(bytes), static_cast<int>(bytes.size())) != 1 ||
        EVP_DecryptFinal_ex(cipher.get(), out + head, &tail) != 1) {
        return fail(DecryptionFailure::Padding);
    }
    // The final step drops the padding: 32 bytes in give a head of 16 and a tail of 0 to 15.
    plain.resize(head + tail);
    return {std::move(plain)};
}

std::string Fingerprint(std::initializer_list<std::string_view> texts) {
    static const Key key = random_key();

    std::string joined;
    // Each length goes before its text so that the borders count: "ab", "c" becomes 2:ab1:c, while
    // "a", "bc" becomes 1:a2:bc.
    for (const std::string_view text : texts) joined.append(std::to_string(text.size())).append(":").append(text);

    std::array<unsigned char, 32> digest{};
    if (!HMAC(EVP_sha256(), key.data(), key.size(), bytes_of(joined), joined.size(), digest.data(), nullptr)) {
        throw std::runtime_error("SHA-256 is not available");
    }
    // Two digits for each of the 32 bytes and a closing zero make 65 characters.
    std::array<char, 2 * digest.size() + 1> hex{};
    OPENSSL_buf2hexstr_ex(hex.data(), hex.size(), nullptr, digest.data(), digest.size(), '\0');
    return hex.data();
}

}  // namespace Vantrel::Qor::Platform
