#include "foundation/language.h"

#include "foundation/format.h"

namespace Vantrel::Qor::Utils {
namespace {

std::string message_key(std::string_view code) {
    return std::string("Messages/").append(code);
}

std::string unknown_keyword(std::string_view keyword) {
    return format("Unknown attribute keyword [%s]", keyword);
}

}  // namespace

void Language::Initialize(const std::string& path, const std::string& prefix, const std::string& code) {
    Load(path + prefix + "." + code, true);
}

std::string Language::GetErrorText(std::string_view code) const {
    return GetString(message_key(code), UnknownErrorText(code));
}

std::string Language::GetMessageText(std::string_view key) const {
    return GetString(message_key(key));
}

std::string Language::GetAttributeKeyword(std::string_view keyword) const {
    return GetString(std::string("AttributeKeywords/").append(keyword), unknown_keyword(keyword));
}

std::string Language::FindAttributeByValue(std::string_view text) const {
    return FindByValue(text, unknown_keyword(text));
}

std::string Language::UnknownErrorText(std::string_view code) {
    return format("Unknown error [%s]", code);
}

}  // namespace Vantrel::Qor::Utils
