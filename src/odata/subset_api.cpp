/*
 * Turns subset operations on a hierarchy into OData requests and reads the replies. The checks on
 * names come before any request, so an empty name that is checked costs no round trip. Lasting
 * changes go through `post`, `patch` and `delet`, which also end the sharing of earlier replies on
 * that server. Temporary subsets bypass these and use the session directly; the name that
 * `SubsetCreateTemp` returns is the only handle by which `SubsetDeleteTemp` can find the subset
 * again.
 */
#include "foundation/escape.h"
#include "odata/session.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr Source here{"SubsetAPI", "Vantrel::Qor::TM1API::TM1ODataAPI"};

// Gives one `$expand` item that lets through only the entries whose name matches. A subset that is
// not there thus shows up as an empty array in a successful reply, and the callers need only look
// at its size.
Path named_among(std::string_view collection, const std::string& subset) {
    return Path(collection) + "($filter=" + name_matches("Name", subset) + ")";
}

// Temporary subsets are sent straight to the session: they change no data, so shared replies stay valid.
void delete_temp(Session& session, const Path& subset, Raise raise) {
    session.Send({.verb = Verb::Delete, .path = subset, .raise = raise});
}

/// `content` is the rest of the body, behind the name.
std::string create_temp(Session& session, const std::string& dimension, const std::string& hierarchy,
                        const std::string& content) {
    std::string name = "_tmp_" + Utils::RandomString(10);
    const std::string body = Utils::format(R"({ "Name": "%s", %s })", name, content);
    // Stays 0 when the request fails before any status is known, which the handler below must tell
    // apart from a refusal.
    int status = 0;
    try {
        session.Send({.verb = Verb::Post,
                      .path = hierarchy_path(dimension, hierarchy) + "/PrivateSubsets",
                      .body = body,
                      .status = &status});
    } catch (const Utils::Error&) {
        // When only the reply was lost the subset is there, and nobody else knows its name.
        const bool refused = status >= 300 && status < 500;
        if (!refused && !session.AbortToken().stop_requested()) {
            try {
                // `Raise::Never` keeps a bad status quiet, for instance when the subset was never
                // created. The handler is still needed for a transport failure, which raises
                // regardless.
                delete_temp(session, subset_path(dimension, hierarchy, name, true), Raise::Never);
            } catch (const Utils::Error&) {
                // The first failure is the one to tell.
            }
        }
        // The inner handler has ended by now, so this rethrows the error of the POST and not that
        // of the cleanup.
        throw;
    }
    return name;
}

}  // namespace

void TM1ODataAPI::SubsetGet(Json::Document& document, const std::string& dimension, const std::string& hierarchy,
                            const std::string& subset, bool isPrivate) {
    require_hierarchy(here(), Section::Dimensions, Section::Dimensions, dimension, hierarchy);

    // The "&" must go out unencoded, and the rest of the syntax does so with it.
    const auto key = [](std::string_view collection, const std::string& name) {
        // A quote inside an OData string literal is written twice: O'Neil becomes O''Neil, or else
        // the literal would end after the O. Only the name passes through `path`; the brackets and
        // quotes around it are added as already built.
        return Path(collection) + Path::AsBuilt("('") + path("%s", Utils::replaceString(name, "'", "''")) +
               Path::AsBuilt("')");
    };
    // For a private subset Top of Region this begins
    // `Dimensions('Region')/Hierarchies('Region')/PrivateSubsets('Top')`, followed by the query.
    get_json_response(document, key("Dimensions", dimension) + key("/Hierarchies", hierarchy) +
                                    key(isPrivate ? "/PrivateSubsets" : "/Subsets", subset) +
                                    Path::AsBuilt("?$select=Alias,Expression&$expand=Elements($select=Name)"));
}

std::int32_t TM1ODataAPI::SubsetSizeGet(const std::string& dimension, const std::string& hierarchy,
                                        const std::string& subset) {
    require_hierarchy(here(), Section::Subsets, Section::Attributes, dimension, hierarchy);
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    // Counts a public subset only. The reply to `$count` is a bare number and not JSON, hence
    // `get_int_response`.
    return get_int_response(subset_path(dimension, hierarchy, subset, false) + "/Elements/$count");
}

bool TM1ODataAPI::SubsetExists(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                               bool includePrivate) {
    require_hierarchy(here(), Section::Subsets, Section::Attributes, dimension, hierarchy);
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);

    Path query = hierarchy_path(dimension, hierarchy) + "?$expand=" + named_among("Subsets", subset);
    // The comma adds a second item to the same `$expand`, so both collections are answered in one
    // round trip.
    if (includePrivate) query += Path(",") + named_among("PrivateSubsets", subset);
    const Json::Document reply = get_json(query);
    // `PrivateSubsets` is looked at only when it was asked for, as the reply has no reason to hold
    // it otherwise.
    return (includePrivate && reply["PrivateSubsets"].Size() > 0) || reply["Subsets"].Size() > 0;
}

bool TM1ODataAPI::SubsetExistsPrivate(const std::string& dimension, const std::string& hierarchy,
                                      const std::string& subset) {
    require(dimension, here(), Section::Subsets, "ERR_DIMENSION_NOTSPECIFIED");
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    // Only the private collection is expanded, so a public subset of the same name does not count.
    const Path query = hierarchy_path(dimension, hierarchy) + "?$expand=" + named_among("PrivateSubsets", subset);
    return get_json(query)["PrivateSubsets"].Size() > 0;
}

std::string TM1ODataAPI::SubsetCreateTemp(const std::string& dimension, const std::string& hierarchy,
                                          const std::string& mdx) {
    require_hierarchy(here(), Section::Subsets, Section::Subsets, dimension, hierarchy);
    require(mdx, here(), Section::Subsets, "ERR_DIMENSION_MDXNOTSPECIFIED", dimension);
    // The MDX becomes part of a JSON string, where an unescaped quote or backslash would break the
    // body.
    return create_temp(*_session, dimension, hierarchy,
                       Utils::format(R"("Expression": "{{ %s }}")", Utils::EscapeJson(mdx)));
}

std::string TM1ODataAPI::SubsetCreateTemp(const std::string& dimension, const std::string& hierarchy,
                                          const std::vector<std::string>& elements) {
    require_hierarchy(here(), Section::Subsets, Section::Subsets, dimension, hierarchy);
    std::string bindings;
    for (const std::string& element : elements) {
        // The separator depends on whether anything has been written yet: two elements give
        // `"path1","path2"`, and an empty vector leaves the array as `[]`. The order of the vector
        // is kept.
        bindings.append(bindings.empty() ? "\"" : ",\"").append(element_bind_path(dimension, hierarchy, element)) +=
            '"';
    }
    return create_temp(*_session, dimension, hierarchy, R"("Elements@odata.bind": [)" + bindings + "]");
}

std::string TM1ODataAPI::SubsetDeleteTemp(const std::string& dimension, const std::string& hierarchy,
                                          const std::string& subset) {
    require_hierarchy(here(), Section::Subsets, Section::Subsets, dimension, hierarchy);
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    // Unlike the cleanup in `create_temp`, a failure here reaches the caller, and the name is
    // returned only after success.
    delete_temp(*_session, subset_path(dimension, hierarchy, subset, true), Raise::Always);
    return subset;
}

void TM1ODataAPI::SubsetDelete(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                               bool isPrivate) {
    require_hierarchy(here(), Section::Subsets, Section::Subsets, dimension, hierarchy);
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    delet(subset_path(dimension, hierarchy, subset, isPrivate));
}

void TM1ODataAPI::SubsetEmpty(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                              bool isPrivate) {
    require_hierarchy(here(), Section::Subsets, Section::Subsets, dimension, hierarchy);
    require(subset, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    // The last argument marks the body as JSON; `patch` sends plain bytes by default.
    patch(subset_path(dimension, hierarchy, subset, isPrivate), R"({"Expression":""})", true);
}

void TM1ODataAPI::SubsetSaveAs(const std::string& dimension, const std::string& hierarchy, const std::string& source,
                               const std::string& destination) {
    require_hierarchy(here(), Section::Dimensions, Section::Dimensions, dimension, hierarchy);
    require(source, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    require(destination, here(), Section::Subsets, "ERR_SUBSET_NOTSPECIFIED", dimension);
    // The source is addressed in the public collection by the path, while the new name travels in
    // the body and is therefore escaped for JSON.
    post(subset_path(dimension, hierarchy, source, false) + "/tm1.SaveAs",
         Utils::format(R"({"Name" : "%s" })", Utils::EscapeJson(destination)));
}

}  // namespace Vantrel::Qor::TM1API
