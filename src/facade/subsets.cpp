/*
 * Carries the subset operations to the server in two ways: through a SubsetDefn or Subset object
 * that is first given the client, or straight through a call of the client. The direct calls run
 * inside a Guard, which is given the error code and the names for a failure; those that work
 * through a Subset run inside traced, and GetSubsetDefn uses both. The reads of a single property
 * share read_property, which checks the reply before its text is decoded. No subset is kept
 * between calls: the methods share only the client.
 */
#include "definitions/mdx.h"
#include "facade/guard.h"
#include "facade/pylora.h"
#include "foundation/escape.h"
#include "objects/subset.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

/// One text of the entity at the address; empty when it is null or absent.
std::string read_property(TM1API::TM1ODataAPI& api, const Site& site, const TM1API::Path& address,
                          std::string_view name) {
    const Utils::SharedText reply = api.get(address);
    // Tested before the parse, so that an empty reply gets a code of its own and is not mixed up
    // with a malformed one.
    if (Utils::GetStreamLength(reply) == 0)
        ProcessReporter().Raise(site, Section::ServerResponses, "ERR_TM1_NORESPONSE");
    const Json::Document document(*reply);
    // The raw reply goes along with the error, since a text that did not parse has no fields to
    // quote.
    if (!document.IsValid()) ProcessReporter().Raise(site, Section::ServerResponses, "ERR_TM1_INVALIDRESPONSE", *reply);
    return document[name].String();
}

}  // namespace

std::unique_ptr<Objects::Subset> Pylora::GetSubset(const std::shared_ptr<Definitions::SubsetDefn>& defn,
                                                   const QueryOptions& options) {
    return traced(here(), [&] {
        auto subset = std::make_unique<Objects::Subset>();
        // The object is new and has no client until this call, so it must come before the read.
        subset->SetAPI(_api);
        subset->GetSubset(defn, options);
        return subset;
    });
}

std::unique_ptr<Definitions::SubsetDefn> Pylora::GetSubsetDefn(const std::string& dimension,
                                                               const std::string& hierarchy, const std::string& subset,
                                                               bool isPrivate) {
    // Taken once, outside the lambdas, so that traced and Guard are given the same site.
    const Site site = here();
    const auto read = [&] {
        auto defn = std::make_unique<Definitions::SubsetDefn>();
        // parse takes only the three names, so the private flag and the client must be in the
        // object before it runs.
        defn->Private = isPrivate;
        defn->SetAPI(_api);
        defn->parse(dimension, hierarchy, subset);
        return defn;
    };
    return traced(site, [&] {
        // The Guard lies inside traced, so a failure of the read passes the Guard first and traced
        // sees what comes out of it.
        return Guard(site, Section::Subsets, "ERR_SUBSET_DEFINITION_READFAILED", dimension, hierarchy, subset)
            .Run(read);
    });
}

std::string Pylora::GetSubsetExpression(const std::string& dimension, const std::string& hierarchy,
                                        const std::string& subset, bool isPrivate) {
    const Site site = here();
    return Guard(site, Section::Subsets, "ERR_SUBSET_EXPRESSION_READFAILED", dimension, hierarchy, subset).Run([&] {
        const TM1API::Path address = TM1API::subset_path(dimension, hierarchy, subset, isPrivate);
        // A null or absent Expression arrives as an empty text and not as an error, which is how a
        // static subset gives an empty result.
        return Definitions::DecodeExpression(read_property(*_api, site, address, "Expression"));
    });
}

std::string Pylora::GetSubsetAlias(const std::string& dimension, const std::string& hierarchy,
                                   const std::string& subset, bool isPrivate) {
    const Site site = here();
    return Guard(site, Section::Subsets, "ERR_SUBSET_ALIAS_READFAILED", dimension, hierarchy, subset).Run([&] {
        const TM1API::Path address = TM1API::subset_path(dimension, hierarchy, subset, isPrivate);
        // The query is added to the finished address and limits the reply to the one property read
        // here. The decoding turns an alias such as "Long%20Name" into "Long Name".
        return Utils::UrlDecode(read_property(*_api, site, address + "?$select=Alias", "Alias"));
    });
}

int32_t Pylora::TM1SubsetSizeGet(const std::string& dimension, const std::string& hierarchy,
                                 const std::string& subset) {
    // The names for the error run from the subset outwards, while the client takes them from the
    // dimension inwards; the definition, expression and alias reads above use the second order for
    // both.
    return Guard(here(), Section::Subsets, "ERR_SUBSET_SIZE_READFAILED", subset, hierarchy, dimension).Run([&] {
        return _api->SubsetSizeGet(dimension, hierarchy, subset);
    });
}

bool Pylora::TM1SubsetExists(const std::string& dimension, const std::string& hierarchy, const std::string& subset) {
    return Guard(here(), Section::Subsets, "ERR_SUBSET_CHECKFAILED", subset, hierarchy, dimension).Run([&] {
        // The last argument keeps the search to public subsets; private ones have a client call of
        // their own, used by TM1SubsetExistsPrivate.
        return _api->SubsetExists(dimension, hierarchy, subset, false);
    });
}

bool Pylora::TM1SubsetExistsPrivate(const std::string& dimension, const std::string& hierarchy,
                                    const std::string& subset) {
    return Guard(here(), Section::Subsets, "ERR_PRIVATE_SUBSET_CHECKFAILED", subset, hierarchy, dimension).Run([&] {
        return _api->SubsetExistsPrivate(dimension, hierarchy, subset);
    });
}

void Pylora::TM1SubsetDelete(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                             bool isPrivate) {
    Guard(here(), Section::Subsets, "ERR_SUBSET_DELETEFAILED", subset, hierarchy, dimension).Run([&] {
        // A private and a public subset may bear the same name, so the flag decides which of them
        // is lost.
        _api->SubsetDelete(dimension, hierarchy, subset, isPrivate);
    });
}

void Pylora::TM1SubsetEmpty(const std::string& dimension, const std::string& hierarchy, const std::string& subset,
                            bool isPrivate) {
    Guard(here(), Section::Subsets, "ERR_SUBSET_EMPTYFAILED", subset, hierarchy, dimension).Run([&] {
        _api->SubsetEmpty(dimension, hierarchy, subset, isPrivate);
    });
}

void Pylora::TM1SubsetSaveAs(const std::string& dimension, const std::string& hierarchy, const std::string& source,
                             const std::string& destination) {
    // The error names the destination before the source, the reverse of the client call below.
    // Swapping them in that call would copy the wrong way.
    Guard(here(), Section::Subsets, "ERR_SUBSET_SAVEASFAILED", destination, source, hierarchy, dimension).Run([&] {
        _api->SubsetSaveAs(dimension, hierarchy, source, destination);
    });
}

void Pylora::TM1SubsetCreateByDefn(const std::shared_ptr<Definitions::SubsetDefn>& defn) {
    traced(here(), [&] {
        Objects::Subset subset;
        subset.SetAPI(_api);
        // `defn` is handed on as it comes; an empty pointer is left to CreateSubset. The local
        // Subset serves this one call and ends with it.
        subset.CreateSubset(defn);
    });
}

void Pylora::TM1SubsetPatchByDefn(const std::shared_ptr<Definitions::SubsetDefn>& defn) {
    traced(here(), [&] {
        Objects::Subset subset;
        subset.SetAPI(_api);
        subset.PatchSubset(defn);
    });
}

}  // namespace Vantrel::Qor::Pylora
