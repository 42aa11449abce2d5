#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation/error.h"
#include "foundation/language.h"

namespace Vantrel::Qor {
namespace Utils {

void PrintTo(const Error& error, std::ostream* out);

}  // namespace Utils

namespace Testing {

/// A name with every character that is special somewhere between the host and the server.
inline const std::string kAwkwardName = "O'Hara \"Q\" \\ 5%41 a?b#c&d/e]f+g Côte €";

/// A new empty folder, removed with its content on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(std::string_view name = {}) const;

    /// Writes a file and returns its path.
    std::string Write(std::string_view name, std::string_view content) const;

    /// Empty when there is no such file.
    std::string Read(std::string_view name) const;

private:
    std::string _path;
};

/// Runs `body` in a child process without the rights of root, so that file permissions bind it as they bind a deployed
/// host: root gives them up for the user nobody. The body returns what went wrong, or nothing; so does this.
std::string AsUnprivilegedUser(const std::function<std::string()>& body);

/// The folder of the language files, with its trailing slash.
std::string LanguageFolder();

/// The English message texts, loaded once.
std::shared_ptr<Utils::Language> English();

/// From now on, a raise whose text is missing from the language file or does not fit its arguments fails the test.
void FailOnUnfitMessages();

/// The error record that the call throws; one with an empty code when it throws none.
Utils::Error ErrorOf(const std::function<void()>& call);

/// Polls until the condition holds; false when it does not within half a minute.
bool Eventually(const std::function<bool()>& condition);

}  // namespace Testing
}  // namespace Vantrel::Qor

/// EXPECT_RAISES("ERR_ABORT", statement)
#define EXPECT_RAISES(expectedCode, ...) \
    EXPECT_EQ(::Vantrel::Qor::Testing::ErrorOf([&] { __VA_ARGS__; }).code, expectedCode)
