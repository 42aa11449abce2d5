#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Qor::Platform {

/// Why a decryption gives nothing.
enum class DecryptionFailure { None, Key, Iv, Length, Padding };

/// The plain text, or why there is none.
struct Decrypted {
    std::optional<std::string> plain;
    DecryptionFailure failure = DecryptionFailure::None;
};

/// Decrypts AES-256 in CBC mode and removes the PKCS#7 padding. The key must be 64 hexadecimal digits and the
/// initialisation vector 32 (`Key`, `Iv`), the bytes whole blocks, at least one (`Length`), and their padding sound
/// (`Padding`: they were not encrypted with this key and vector).
Decrypted DecryptAes256Cbc(std::string_view bytes, const std::string& hexKey, const std::string& hexIv);

/// 64 hexadecimal digits that stand for exactly this list of texts within this process, and tell nothing about them.
std::string Fingerprint(std::initializer_list<std::string_view> texts);

}  // namespace Vantrel::Qor::Platform
