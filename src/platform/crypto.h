#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Qor::Platform {

/// Decrypts AES-256 in CBC mode and removes the PKCS#7 padding. The key is 64 hexadecimal digits and the initialisation
/// vector 32. Nothing when either is malformed or the bytes were not encrypted with them.
std::optional<std::string> DecryptAes256Cbc(std::string_view bytes, const std::string& hexKey,
                                            const std::string& hexIv);

/// 64 hexadecimal digits that stand for exactly this list of texts within this process, and tell nothing about them.
std::string Fingerprint(std::initializer_list<std::string_view> texts);

}  // namespace Vantrel::Qor::Platform
