#pragma once

#include <string>
#include <string_view>

// Copies of texts that are fit for a log, a trace or an error's details.
namespace Vantrel::Qor::TM1API {

/// JSON, whole or cut off, without the values of members whose names end in "password".
std::string mask_passwords(std::string_view json);

/// Header lines, of which those with credentials or cookies keep only their names.
std::string mask_headers(std::string_view lines);

/// A URL, or one line that quotes a URL, without the user name and password in it.
std::string mask_url(std::string_view text);

/// One of libcurl's notices, without the cookie or credentials that it may quote.
std::string mask_notice(std::string_view notice);

/// A connection object, well-formed or not, without its passwords, passport and proxy credentials.
std::string mask_connection(const std::string& json);

}  // namespace Vantrel::Qor::TM1API
