#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <fstream>
#include <iostream>

#include "standin/server.h"

namespace {

constexpr const char* kUsage =
    "usage: qor-standin [--port NUMBER] [--https CERTIFICATE_FILE]\n"
    "Serves the sample model and prints its URL. Ends when standard input closes, and on SIGTERM or SIGINT.\n"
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

void wait_for_end(int signals) {
    std::array<pollfd, 2> watched = {{{STDIN_FILENO, POLLIN, 0}, {signals, POLLIN, 0}}};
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
