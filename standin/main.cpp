#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <iostream>

#include "standin/server.h"

namespace {

constexpr const char* kUsage =
    "usage: qor-standin [--port NUMBER] [--https CERTIFICATE_FILE]\n"
    "Serves the sample model and prints its URL. Ends on SIGTERM or SIGINT, and when standard input is a pipe or the\n"
    "terminal in whose foreground it runs, also when that closes. With any other input, such as the /dev/null of a\n"
    "background job, or in the background of a terminal, it serves until a signal stops it.\n"
    "With --https, the certificate that a client has to trust is written to the file.\n";

// Must come before any thread is started, so that all of them inherit the mask.
int catch_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

// Input that can end is watched; a file or /dev/null, which a background job reads, is at its end from the start. A
// terminal counts only while the stand-in is in its foreground: a background job that read it would be stopped.
bool input_can_close() {
    struct stat input {};
    if (fstat(STDIN_FILENO, &input) != 0) return false;
    return S_ISFIFO(input.st_mode) || (isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp());
}

void wait_for_end(int signals) {
    std::array<pollfd, 2> watched = {{{input_can_close() ? STDIN_FILENO : -1, POLLIN, 0}, {signals, POLLIN, 0}}};
    std::array<char, 256> ignored{};
    while (poll(watched.data(), watched.size(), -1) > 0 && watched[1].revents == 0 &&
           read(STDIN_FILENO, ignored.data(), ignored.size()) > 0) {
    }
}

int serve(const std::vector<std::string>& arguments) {
    standin::Options options{.record = false};
    std::string certificate_file;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const bool has_value = i + 1 < arguments.size();
        if (has_value && arguments[i] == "--port") {
            options.port = std::stoi(arguments[i + 1]);
        } else if (has_value && arguments[i] == "--https") {
            options.https = true;
            certificate_file = arguments[i + 1];
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }

    const int signals = catch_signals();
    standin::Server server(options);
    server.LoadSample();
    if (options.https && !(std::ofstream(certificate_file) << server.Certificate() << std::flush)) {
        throw std::runtime_error("can not write " + certificate_file);
    }
    std::cout << server.Url() << std::endl;
    wait_for_end(signals);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return serve({argv + 1, argv + argc});
    } catch (const std::exception& failure) {
        std::cerr << "qor-standin: " << failure.what() << '\n';
        return 1;
    }
}
