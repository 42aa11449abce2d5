#include "bench/child.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace bench {

Child::Child(const std::function<void(const Report&)>& work) {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0 || (_pid = fork()) < 0) throw std::runtime_error("can not start a process");
    if (_pid != 0) {
        _pipe = ends[0];
        close(ends[1]);
        return;
    }

    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Tells its samples from the parent's in a profile.
    prctl(PR_SET_NAME, "qor-bench-child");
    try {
        work([&](const std::string& line) { dprintf(ends[1], "%s\n", line.c_str()); });
    } catch (const std::exception& failure) {
        std::cerr << "qor-bench: " << failure.what() << '\n';
    }
    _exit(0);
}

Child::~Child() {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    close(_pipe);
}

std::string Child::Line() const {
    std::string line;
    for (char next = 0; read(_pipe, &next, 1) == 1; line += next) {
        if (next == '\n') return line;
    }
    throw std::runtime_error("a child process failed");
}

}  // namespace bench
