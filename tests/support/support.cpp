/*
 * Gives the test programs scratch folders, a child process stripped of root's rights, the English
 * texts, and helpers that turn a thrown error or a late event into a value to compare. A TempDir
 * owns its folder from constructor to destructor. AsUnprivilegedUser runs its body in a forked
 * copy, so what the body changes in memory is lost and its verdict comes back as text through a
 * pipe.
 */
#include "support/support.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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
    // mkdtemp replaces the six X in place, so _path holds the real folder name from here on.
    if (!mkdtemp(_path.data())) throw std::runtime_error("cannot make " + _path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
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

std::string AsUnprivilegedUser(const std::function<std::string()>& body) {
    constexpr uid_t kNobody = 65534;
    std::array<int, 2> channel{};
    if (pipe(channel.data()) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string verdict;
        // The groups go first and the user last: after setuid the process no longer has the right
        // to change its groups.
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            verdict = "cannot give up root";
        } else {
            try {
                verdict = body();
            } catch (const std::exception& failure) {
                verdict = failure.what();
            } catch (const Utils::Error& error) {
                verdict = error.code + ": " + error.message + " (" + error.details + ")";
            }
        }
        [[maybe_unused]] const ssize_t written = write(channel[1], verdict.data(), verdict.size());
        // _exit skips the exit handlers and the output buffers inherited from the parent, which
        // would otherwise run or be flushed twice.
        _exit(0);
    }
    // With its own write end still open, the parent would never see the end of the data below.
    close(channel[1]);
    std::string verdict;
    std::array<char, 512> chunk{};
    for (ssize_t count; (count = read(channel[0], chunk.data(), chunk.size())) > 0;)
        verdict.append(chunk.data(), count);
    close(channel[0]);
    int status = 0;
    // Waiting comes after reading, because a child whose verdict is larger than the pipe holds
    // blocks until someone reads.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) verdict += " (the child did not end)";
    return verdict;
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
