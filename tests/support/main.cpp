#include <cstdlib>

#include "support/support.h"

int main(int argc, char** argv) {
    using namespace Vantrel::Qor;
    testing::InitGoogleMock(&argc, argv);
    // The tests talk to the loopback interface only, whatever proxy the machine is set up with.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
    Testing::FailOnUnfitMessages();
    return RUN_ALL_TESTS();
}
