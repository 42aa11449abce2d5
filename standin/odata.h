#pragma once

#include <string>

#include "standin/exchange.h"
#include "standin/model.h"

namespace standin {

/// A request below the service root, with its path and each of its query options decoded.
struct Operation {
    std::string method;
    std::string path;
    Names options;
};

/// Takes apart what follows the service root in a request target.
Operation FromWire(const std::string& method, std::string_view target);
/// The same for a path that is not percent-encoded.
Operation FromPlain(const std::string& method, std::string_view path);

/// Carries out the operation; throws a Refusal.
Reply Perform(Context& context, const Operation& operation, const std::string& body);

Reply ErrorReply(const Refusal& refusal);

}  // namespace standin
