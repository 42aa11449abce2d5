#pragma once

#include <string>

#include "bench/roads.h"

// What the library is held against: libcurl and rapidjson with nothing around them.
namespace bench {

/// The body that a GET on a new handle gives, with `room` bytes set aside for it. Like the library, it accepts gzip.
std::string BareGet(const std::string& url, std::size_t room = 0);

/// Fetches the reply that the latest read of Sales got, and parses it once into a document.
Sample Floor(const Setting& setting);

}  // namespace bench
