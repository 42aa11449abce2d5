/*
 * Supplies the view tests with a small cube of known values, helpers that define views over it,
 * and a plain text form for comparing rows. Axis() and Define() build a definition, Read() runs it
 * against the fixture's server, and RowsOf() flattens the result for comparison with kPlanRows.
 * The batch size is a global library setting, which the destructor puts back.
 */
#pragma once

#include <string>
#include <vector>

#include "objects/view.h"
#include "objects/view_writer.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Testing {

using Texts = std::vector<std::string>;

/// An axis entry: the listed elements, or all of the dimension.
inline Definitions::ViewSubsetDefn Axis(const std::string& dimension, const Texts& elements = {}) {
    Definitions::ViewSubsetDefn axis;
    axis.DimName = axis.HierarchyName = dimension;
    axis.Type = elements.empty() ? SubsetType::Dimension : SubsetType::MemberList;
    for (const std::string& element : elements) axis.Members.emplace_back(element);
    return axis;
}

// Starts from the overload above with no elements and then overrides its type. For MDX the text is
// the set expression, otherwise it is the name of a subset.
inline Definitions::ViewSubsetDefn Axis(const std::string& dimension, SubsetType type, const std::string& text) {
    Definitions::ViewSubsetDefn axis = Axis(dimension);
    axis.Type = type;
    (type == SubsetType::MDX ? axis.MDX : axis.Subset) = text;
    return axis;
}

inline std::shared_ptr<Definitions::ViewDefn> Define(const std::string& cube,
                                                     const std::vector<Definitions::ViewSubsetDefn>& rows,
                                                     const std::vector<Definitions::ViewSubsetDefn>& columns,
                                                     const std::vector<Definitions::ViewSubsetDefn>& titles = {}) {
    auto defn = std::make_shared<Definitions::ViewDefn>();
    defn->CubeName = cube;
    defn->ViewName = defn->MethodName = "V";
    for (const auto& axis : rows) defn->Rows.emplace_back(axis);
    for (const auto& axis : columns) defn->Columns.emplace_back(axis);
    for (const auto& axis : titles) defn->Titles.emplace_back(axis);
    return defn;
}

/// Each row as "member|member|cell|cell"; an empty cell is the empty text.
inline Texts RowsOf(const Objects::View& view) {
    Texts rows;
    for (const auto& row : view.RowSet->StructuredRows) {
        // A view without row dimensions adds no member parts, so its row with three empty cells
        // comes out as "||".
        Texts parts;
        for (const auto& member : row.RowData) parts.push_back(member->Name);
        for (const auto& cell : row.Columns) {
            parts.push_back(cell.Value().DataType == DataType::Null ? "" : cell.Value().Value.GetExactString());
        }
        rows.push_back(Utils::Join(parts, "|"));
    }
    return rows;
}

/// The cube Plan: seven cities by three months by two versions. February is empty throughout, and so is Cusco.
class ViewFixture : public ServerFixture {
protected:
    ViewFixture() {
        const Texts cities{"Oslo", "Bern", "Cusco", "Lima", "Quito", "Rome", "Nice"};
        // The subset Leaves lists the cities alone, so a view over it has no rows for the totals
        // World and Europe.
        server.AddDimension("City", cities)
            .Consolidate("World", {"Europe", "Lima"})
            .Consolidate("Europe", {"Oslo", "Bern"})
            .Attribute("Code", standin::AttributeType::String, {{"Oslo", "OSL"}, {"Bern", "BRN"}, {"Europe", "EU"}})
            .Subset("Leaves", cities);
        // Note belongs to this dimension too, so an axis over the whole of it has four members.
        // Plan() lists the three months to leave it out.
        server.AddDimension("Month", {"Jan", "Feb", "Mar"})
            .Attribute("Long", standin::AttributeType::String, {{"Jan", "January"}})
            .Add({"Note"}, standin::ElementType::String);
        server.AddDimension("Version", {"Actual", "Budget"}).Subset("It's", {"Budget", "Actual"}).Subset("None", {});

        const standin::CubeHandle plan = server.AddCube("Plan", {"City", "Version", "Month"});
        // Values follow the position in `cities`: Oslo at 0 gets 1 and 10.5, Lima at 3 gets 4 and
        // 13.5. Skipping Cusco at 2 is why no row has 3 in January.
        for (std::size_t i = 0; i < cities.size(); ++i) {
            if (cities[i] == "Cusco") continue;
            plan.Set({cities[i], "Actual", "Jan"}, i + 1.0).Set({cities[i], "Actual", "Mar"}, i + 10.5);
        }
        plan.Set({"Oslo", "Budget", "Jan"}, 100.0).Set({"Oslo", "Actual", "Note"}, "cold");
    }

    // The settings outlive the fixture, so a batch size set by one test would otherwise reach the
    // next.
    ~ViewFixture() override { Pylora::SetLibrarySettings({}); }

    // Builds a new definition on each call, so a test can change its own without affecting
    // another.
    static std::shared_ptr<Definitions::ViewDefn> Plan() {
        return Define("Plan", {Axis("City", SubsetType::ServerSubset, "Leaves")},
                      {Axis("Month", {"Jan", "Feb", "Mar"})}, {Axis("Version", {"Actual"})});
    }

    // Replaces the settings as a whole, so the others go back to their defaults.
    static void SetBatchSize(std::int32_t size) { Pylora::SetLibrarySettings({.ViewBatchSize = size}); }

    std::shared_ptr<Objects::View> NewView() const {
        auto view = std::make_shared<Objects::View>();
        view->SetAPI(api);
        return view;
    }

    std::shared_ptr<Objects::View> Read(const std::shared_ptr<Objects::ViewRequestContext>& context) const {
        auto view = NewView();
        view->GetView(context);
        return view;
    }

    std::shared_ptr<Objects::View> Read(const std::shared_ptr<Definitions::ViewDefn>& defn,
                                        const QueryOptions& options = {}) const {
        // With neither listener nor statement, the rows end up in the view's StructuredRows, where
        // RowsOf() looks for them.
        const auto context = std::make_shared<Objects::ViewRequestContext>(defn, nullptr, nullptr);
        context->Options = options;
        return Read(context);
    }

    // January to March for Actual. Cusco is missing because empty rows are dropped by default,
    // while the empty February stays because empty columns are not.
    const Texts kPlanRows{"Oslo|1||10.5",  "Bern|2||11.5", "Lima|4||13.5",
                          "Quito|5||14.5", "Rome|6||15.5", "Nice|7||16.5"};
};

}  // namespace Vantrel::Qor::Testing
