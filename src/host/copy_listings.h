#pragma once

#include <memory>
#include <string>
#include <vector>

#include "odata/records.h"
#include "qor/listings.h"

namespace Vantrel::Qor::Managed {

/// A list of plain items.
std::shared_ptr<QorObjects::QorList> CopyNames(QorObjects::QorListType type, const std::vector<std::string>& names);
/// A list of `QorViewItem`s.
std::shared_ptr<QorObjects::QorList> CopyViewNames(QorObjects::QorListType type, const TM1API::ScopedNames& names);
std::shared_ptr<QorObjects::QorSubsetList> CopySubsetNames(const TM1API::ScopedNames& names);
std::shared_ptr<QorObjects::QorDimensionList> CopyDimensions(const std::vector<TM1API::DimensionListItem>& dimensions);
/// Only the cubes carry an ID; what lies below them carries a name, and whether it is private.
std::shared_ptr<QorObjects::QorCubeList> CopyCubes(const std::vector<TM1API::CubeListItem>& cubes);

}  // namespace Vantrel::Qor::Managed
