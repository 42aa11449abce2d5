/*
 * Ties a temporary subset to a C++ scope: the constructors create it through the client, and the
 * destructor deletes it unless `Delete` already has.
 */
#include "odata/temp_subset.h"

#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::TM1API {

TempSubset::TempSubset(TM1ODataAPI& api, std::string dimension, std::string hierarchy, const std::string& mdx)
    : _api(api),
      _dimension(std::move(dimension)),
      _hierarchy(std::move(hierarchy)),
      _name(api.SubsetCreateTemp(_dimension, _hierarchy, mdx)) {}

TempSubset::TempSubset(TM1ODataAPI& api, std::string dimension, std::string hierarchy,
                       const std::vector<std::string>& elements)
    : _api(api),
      _dimension(std::move(dimension)),
      _hierarchy(std::move(hierarchy)),
      _name(api.SubsetCreateTemp(_dimension, _hierarchy, elements)) {}

TempSubset::~TempSubset() {
    if (_api.IsAborted()) return;
    try {
        // An exception that left the destructor would end the process.
        Delete();
    } catch (...) {
        // Most likely another failure is on its way to the caller, and that one matters more.
    }
}

void TempSubset::Delete() {
    if (_deleted) return;
    _api.SubsetDeleteTemp(_dimension, _hierarchy, _name);
    // Set only after success, so a failed call can be repeated.
    _deleted = true;
}

}  // namespace Vantrel::Qor::TM1API
