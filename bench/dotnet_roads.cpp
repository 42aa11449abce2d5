#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/roads.h"

extern char** environ;

namespace bench {
namespace {

/// Runs DotnetRoads.exe once, in a process of its own, and takes the sample that it prints.
Sample dotnet_road(const Setting& setting, const char* road) {
    std::vector<std::string> arguments = {QOR_MONO,    QOR_DOTNET_DIR "/DotnetRoads.exe",  QOR_SOURCE_DIR "/lang/",
                                          setting.url, std::to_string(setting.model.size), road};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) throw std::runtime_error("can not make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);

    std::string line;
    for (char next = 0; failed == 0 && read(ends[0], &next, 1) == 1 && next != '\n';) line += next;
    close(ends[0]);
    int status = 0;
    if (failed == 0) waitpid(pid, &status, 0);
    Sample sample;
    std::istringstream fields(line);
    if (failed != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(fields >> sample.seconds >> sample.peak)) {
        throw std::runtime_error(std::string("the .NET road ") + road + " failed");
    }
    return sample;
}

}  // namespace

Sample DotnetRead(const Setting& setting) {
    return dotnet_road(setting, "read");
}

Sample DotnetWalk(const Setting& setting) {
    return dotnet_road(setting, "walk");
}

Sample DotnetNativeWalk(const Setting& setting) {
    return dotnet_road(setting, "native_walk");
}

Sample DotnetSql(const Setting& setting) {
    return dotnet_road(setting, "sql");
}

}  // namespace bench
