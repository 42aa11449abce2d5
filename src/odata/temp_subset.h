#pragma once

#include <string>
#include <vector>

namespace Vantrel::Qor::TM1API {

class TM1ODataAPI;

/// Owns a temporary private subset on the server. The client must outlive it.
class TempSubset {
public:
    /// Creates the subset from an MDX set.
    TempSubset(TM1ODataAPI& api, std::string dimension, std::string hierarchy, const std::string& mdx);

    /// Creates the subset from element names, in their order.
    TempSubset(TM1ODataAPI& api, std::string dimension, std::string hierarchy,
               const std::vector<std::string>& elements);

    TempSubset(const TempSubset&) = delete;
    TempSubset& operator=(const TempSubset&) = delete;

    /// Deletes the subset unless `Delete` has, and ignores a failure. An aborted client sends nothing.
    ~TempSubset();

    const std::string& Name() const { return _name; }

    /// Deletes the subset now and raises a failure, after which the destructor tries once more.
    void Delete();

private:
    TM1ODataAPI& _api;
    std::string _dimension;
    std::string _hierarchy;
    std::string _name;
    bool _deleted = false;
};

}  // namespace Vantrel::Qor::TM1API
