#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/guard.h"
#include "objects/view.h"

// What the source files of View share: its requests, and its way of reporting.
namespace Vantrel::Qor::Objects {

inline constexpr Source kViewSource{"View", "Vantrel::Qor::Objects::View"};

/// Throws std::logic_error when SetAPI was not called.
TM1API::TM1ODataAPI& api_of(const View& view);

/// Asks the server for the first element of an MDX set over the entry's hierarchy.
std::optional<std::string> first_member(const View& view, const Definitions::SubsetDefn& entry, std::string mdx);

/// Asks the server whether the stored view puts anything on rows.
bool stored_view_has_rows(const View& view, const Definitions::ViewDefn& defn);

std::shared_ptr<TM1API::Response> get_named_view_response(const View& view, const Definitions::ViewDefn& defn);
std::shared_ptr<TM1API::Response> get_mdx_view_response(const View& view, const Definitions::ViewDefn& defn);

/// Executes MDX made from the definition's axes, or reads the view's cellset again when it has one. Top and Skip count
/// rows of `view.ColumnCount` cells.
std::shared_ptr<TM1API::Response> get_generated_view_response(const View& view, const Definitions::ViewDefn& defn,
                                                              const QueryOptions& options);

}  // namespace Vantrel::Qor::Objects
