/*
 * Answers questions about dimensions, their hierarchies, subsets and elements without changing
 * anything on the server. Each method passes its arguments to the shared API object inside a Guard
 * and returns the API's result as it is. The guard receives an error code of the operation's own,
 * so a failed check can be told from a failed listing.
 */
#include "facade/guard.h"
#include "facade/pylora.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {

bool Pylora::TM1DimensionExists(const std::string& dimension) {
    return Guard(here(), Section::Subsets, "ERR_DIMENSION_CHECKFAILED", dimension).Run([&] {
        return _api->DimensionExists(dimension);
    });
}

// A failure is reported under the guard's error code; there is no special number that stands for
// an unknown size.
int32_t Pylora::TM1DimensionSizeGet(const std::string& dimension, const std::string& hierarchy) {
    return Guard(here(), Section::Dimensions, "ERR_DIMENSION_SIZE_READFAILED", dimension, hierarchy).Run([&] {
        return _api->DimensionSizeGet(dimension, hierarchy);
    });
}

int32_t Pylora::TM1DimensionDepthGet(const std::string& dimension, const std::string& hierarchy) {
    return Guard(here(), Section::Dimensions, "ERR_DIMENSION_DEPTH_READFAILED", dimension).Run([&] {
        return _api->DimensionDepthGet(dimension, hierarchy);
    });
}

int32_t Pylora::TM1DimensionSubsetCountGet(const std::string& dimension, const std::string& hierarchy) {
    return Guard(here(), Section::Dimensions, "ERR_SUBSET_COUNT_READFAILED", dimension, hierarchy).Run([&] {
        return _api->DimensionSubsetCountGet(dimension, hierarchy);
    });
}

// `includePrivate` is only passed on; the API's result, not this method, keeps the scopes of the
// names apart.
TM1API::ScopedNames Pylora::TM1DimensionSubsets(const std::string& dimension, const std::string& hierarchy,
                                                bool includePrivate) {
    return Guard(here(), Section::Subsets, "ERR_SUBSETS_READFAILED", dimension, hierarchy).Run([&] {
        return _api->DimensionSubsetsGet(dimension, hierarchy, includePrivate);
    });
}

std::vector<TM1API::DimensionListItem> Pylora::TM1ServerDimensions(const TM1API::QueryFilters& filters) {
    return Guard(here(), Section::Subsets, "ERR_SERVER_DIMENSIONS_READFAILED").Run([&] {
        return _api->ServerDimensionsGet(filters);
    });
}

// Makes the same API call that TM1DimensionElementInsert uses to choose between inserting an
// element and linking it.
bool Pylora::TM1MemberExists(const std::string& dimension, const std::string& hierarchy, const std::string& element) {
    return Guard(here(), Section::Members, "ERR_MEMBER_READFAILED", dimension, hierarchy, element).Run([&] {
        return _api->DimensionElementExists(dimension, hierarchy, element);
    });
}

}  // namespace Vantrel::Qor::Pylora
