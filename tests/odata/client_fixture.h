#pragma once

#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#include "support/server_fixture.h"

namespace Vantrel::Qor::TM1API {

using testing::ElementsAre;
using Testing::ErrorOf;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// A client of a server that holds the sample model.
class ClientFixture : public Testing::ServerFixture {
protected:
    ClientFixture() { server.LoadSample(); }

    void NextReply(int status, std::string body) {
        server.Script(standin::Next(), {.status = status, .body = std::move(body)});
    }
};

/// Runs `work(index)` on that many threads, which start together.
template <class Work>
void InParallel(int count, Work work) {
    std::latch start(count);
    std::vector<std::jthread> threads;
    threads.reserve(count);
    for (int index = 0; index < count; ++index) {
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            const Utils::Error error = ErrorOf([&] { work(index); });
            EXPECT_EQ(error.code, "") << error.details;
        });
    }
}

/// Sets an environment variable for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : _name(name) { setenv(name, value.c_str(), 1); }
    ScopedVariable(const ScopedVariable&) = delete;
    ~ScopedVariable() { unsetenv(_name); }

private:
    const char* _name;
};

}  // namespace Vantrel::Qor::TM1API
