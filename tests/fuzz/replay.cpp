#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "fuzz.h"

namespace {

void replay(const std::filesystem::path& file) {
    std::cerr << file.string() << '\n';
    std::vector<std::uint8_t> input(std::filesystem::file_size(file));
    std::ifstream stream(file, std::ios::binary);
    stream.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()));
    fuzz::Require(stream.good(), "the input can be read");
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

// Runs a fuzz target over every file in a folder, where libFuzzer is not there to do it.
int main(int argc, char** argv) {
    if (argc != 2 || !std::filesystem::is_directory(argv[1]) || std::filesystem::is_empty(argv[1])) {
        std::cerr << "usage: " << argv[0] << " <folder of inputs>\n";
        return 2;
    }
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) replay(entry.path());
}
