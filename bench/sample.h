#pragma once

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/process.h"

namespace bench {

/// One run of one road.
struct Sample {
    double seconds = 0;
    /// The most memory that the process had held when the result was there, in bytes.
    std::uint64_t peak = 0;
};

template <class Work>
double SecondsOf(const Work& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Times `call` and the release of its result. In between, off the clock, `check` sees the result.
template <class Call, class Check>
Sample Measure(const Call& call, const Check& check) {
    // Or this run would find the pages ready that an earlier one had to ask the system for.
    malloc_trim(0);

    using Result = decltype(call());
    Result result{};
    Sample sample{.seconds = SecondsOf([&] { result = call(); })};
    sample.peak = Vantrel::Qor::Platform::ProcessMemory().peak;
    check(result);
    sample.seconds += SecondsOf([&] { result = Result(); });
    return sample;
}

/// A wrong answer ends the benchmark, however fast it came.
inline void Expect(bool right, const char* what) {
    if (!right) throw std::runtime_error(std::string("wrong answer: ") + what);
}

}  // namespace bench
