/*
 * Parses a chore from the reply, writes the parameters of its tasks back as JSON and checks that
 * kind and value survive.
 */
#include "definitions/chore_defn.h"
#include "definitions/parameter_value.h"
#include "foundation/json.h"
#include "fuzz.h"

// The input is the reply to a chore read.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel::Qor;

    const Json::Document reply{std::string(fuzz::AsText(data, size))};
    Definitions::ChoreDefn chore;
    // The document is not tested for validity first, so parse must cope with the root of a broken
    // reply without throwing.
    chore.parse(reply.Root());

    for (const auto& task : chore.Tasks) {
        for (const auto& parameter : task.Parameters) {
            const Json::Document json(Definitions::ParameterJson(parameter.Name, parameter.Value, parameter.IsNumeric));
            const Json::Node value = json.Root();
            // Numbers are compared as doubles, so their spelling may change; text must match
            // exactly.
            fuzz::Require(parameter.IsNumeric ? value.IsNumber() && value.Double() == parameter.Value.GetDouble()
                                              : value.IsString() && value.View() == parameter.Value.text,
                          "a parameter is written as it was read");
        }
    }
    return 0;
}
