#pragma once

#include <string_view>

#include "foundation/json.h"
#include "foundation/reporter.h"
#include "objects/reply_cells.h"
#include "objects/view.h"

namespace Vantrel::Qor::Objects {

/// Reads the cellset replies of one read into its view.
class ViewParser {
public:
    ViewParser(View& view, Definitions::ViewDefn& defn) : _view(view), _defn(defn) {}

    /// Raises for a reply that is empty or not JSON. The cells are read apart, as the view will take them: only their
    /// values when it has a writer.
    CellsetReply ParseJson(const TM1API::Response& response) const;

    /// Reads the id, the cube, the axes and the counts, and prepares the writer once there are axes.
    void ReadMetadata(Json::Node cellset);

    /// Hands the cells, which start at row `options.Skip`, to the writer, or else adds them to the row set. Raises
    /// "ERR_VIEW_INCONSISTENT" unless the reply holds exactly the cells of those rows, by their ordinals, in any order.
    void ReadCells(CellsetReply& reply, const QueryOptions& options) const;

    /// Gives the writer, if there is one, the fields of the view's dimensions and columns.
    void PrepareWriter() const;

    [[noreturn]] void RaiseMissing(const Site& site, std::string_view token) const;
    [[noreturn]] void RaiseInconsistent(const Site& site, std::string_view details = {}) const;

private:
    bool second_axis_is_rows(Json::Node axes) const;
    void parse_axes(Json::Node axes, Json::Node rows);
    void parse_title_dimensions(Json::Node axis);
    void parse_row_dimensions(Json::Node axis);
    void parse_column_dimensions(Json::Node axis);
    void build_column_names();
    /// The members of the tuple at `position` of its axis; raises unless it has one for each of the axis's
    /// `dimensions` and, if it is numbered, is numbered by its position.
    Json::Node tuple_members(Json::Node tuple, std::size_t position, std::size_t dimensions) const;
    /// The member at `position` of a tuple's members; raises unless it has its name.
    Json::Node named_member(Json::Node members, std::size_t position) const;
    /// Puts the reply's cells in the order of their ordinals.
    void order_cells(CellsetReply& reply, const QueryOptions& options) const;
    void parse_cells(ReplyCells& cells, std::size_t firstRow, std::size_t rows) const;

    /// Appends one dimension per hierarchy of the axis, and returns those.
    template <class Dimension>
    std::vector<std::shared_ptr<Dimension>> parse_hierarchies(Json::Node axis,
                                                              std::vector<std::shared_ptr<Dimension>>& dimensions,
                                                              const Site& site) const;

    View& _view;
    Definitions::ViewDefn& _defn;
    const Reporter _reporter = ProcessReporter();
};

}  // namespace Vantrel::Qor::Objects
