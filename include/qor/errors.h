#pragma once

#include <exception>
#include <stdexcept>
#include <string>

#include "qor/export.h"

namespace QorObjects {

/// What every failure of the library or the server is thrown as.
struct QOR_API QorError : std::exception {
    QorError() = default;
    QorError(std::string errorCode, std::string message, std::string details);

    /// `ToString()` of the error as it was made.
    const char* what() const noexcept override;

    /// Code, message and details in one line: "ERR_TM1_ERROR: The TM1 server reported an error. (what it said)". The
    /// details and their parentheses are left out when there are none.
    std::string ToString() const;

    bool Success = false;
    /// A message key such as "ERR_CUBE_NOTSPECIFIED".
    std::string ErrorCode;
    /// The text of the code, with the values of the failing call.
    std::string Message;
    /// What the server or the system said, when there is more to say; often empty.
    std::string Details;

private:
    std::string _text;
};

/// Base of the errors for which a host platform has types of its own. They are never turned into a `QorError`.
struct QOR_API PlatformError : std::runtime_error {
    explicit PlatformError(const std::string& message) : std::runtime_error(message) {}
};

/// A text that must be given is null. `what()` is the name of the parameter.
struct QOR_API ArgumentNullError : PlatformError {
    explicit ArgumentNullError(const std::string& parameter) : PlatformError(parameter) {}
};

/// An object or list that is needed is null, or has been disposed.
struct QOR_API NullReferenceError : PlatformError {
    explicit NullReferenceError(const std::string& message) : PlatformError(message) {}
};

/// A boxed value or an object is not of the type that is needed.
struct QOR_API InvalidCastError : PlatformError {
    explicit InvalidCastError(const std::string& message) : PlatformError(message) {}
};

/// A number does not fit the type that it is handed over in.
struct QOR_API OverflowError : PlatformError {
    explicit OverflowError(const std::string& message) : PlatformError(message) {}
};

}  // namespace QorObjects
