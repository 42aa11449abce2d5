#pragma once

#include <cstdint>
#include <string>

namespace Vantrel::Qor {

/// Travels with a request for view rows or subset members.
struct QueryOptions {
    /// The rows or members to return; 0 is no limit.
    std::uint64_t Top = 0;
    std::uint64_t Skip = 0;
    /// The batch that a batch callback is handling.
    std::uint64_t BatchNumber = 0;
    bool IsPrivateSubset = false;
    /// When false, a subset request first checks that the subset exists.
    bool SkipValidation = true;
    /// Ask the server for hierarchy information even when the data cache could supply it.
    bool ExpandHierarchy = false;
    /// Read the axes and the cell count only, and keep them under the cellset id.
    bool MetadataOnly = false;
    /// Read the cells without the axes.
    bool CellsOnly = false;
    bool IsLastBatch = true;
    /// The callback is to take only the rows of batch `BatchNumber`.
    bool FilterByBatch = false;
    /// Only remove the view metadata kept under `CellsetId`.
    bool DeleteMetadata = false;
    std::string CellsetId;
};

}  // namespace Vantrel::Qor
