#include <cstdlib>
#include <iostream>

#include "foundation/reporter.h"
#include "platform/process.h"
#include "support/support.h"

int main(int argc, char** argv) {
    using namespace Vantrel::Qor;
    testing::InitGoogleMock(&argc, argv);
    // The tests talk to the loopback interface only, whatever proxy the machine is set up with.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
    // Every error that a test provokes also checks its text in the language file.
    Platform::SetDebuggerSink([](std::string_view line) {
        if (line.starts_with(kUnfitMessageNotice)) ADD_FAILURE() << line;
    });
    return RUN_ALL_TESTS();
}
