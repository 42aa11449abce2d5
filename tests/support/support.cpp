#include "support/support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/reporter.h"
#include "platform/files.h"
#include "platform/process.h"

namespace Vantrel::Qor {

void Utils::PrintTo(const Error& error, std::ostream* out) {
    *out << error.code << ": " << error.message << " (" << error.details << ") in " << error.method;
}

namespace Testing {

TempDir::TempDir() : _path(std::filesystem::temp_directory_path() / "qor-test-XXXXXX") {
    if (!mkdtemp(_path.data())) throw std::runtime_error("cannot make " + _path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::Path(std::string_view name) const {
    return _path + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name, std::string_view content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
}

std::string TempDir::Read(std::string_view name) const {
    return Platform::ReadFile(Path(name)).value_or("");
}

std::string LanguageFolder() {
    return QOR_SOURCE_DIR "/lang/";
}

std::shared_ptr<Utils::Language> English() {
    static const auto english = [] {
        auto language = std::make_shared<Utils::Language>();
        language->Initialize(LanguageFolder(), "Qor", "en");
        return language;
    }();
    return english;
}

void FailOnUnfitMessages() {
    Platform::SetDebuggerSink([](std::string_view line) {
        if (line.starts_with(kUnfitMessageNotice)) ADD_FAILURE() << line;
    });
}

Utils::Error ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Utils::Error& error) {
        return error;
    }
    return {};
}

bool Eventually(const std::function<bool()>& condition) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

}  // namespace Testing
}  // namespace Vantrel::Qor
