#include "bench/host.h"
#include "bench/roads.h"
#include "facade/pylora.h"
#include "host/copy_definitions.h"
#include "objects/view.h"

namespace bench {
namespace {

using namespace QorObjects;
using namespace Vantrel::Qor;

template <class Defn>
Defn& add_named(std::vector<std::shared_ptr<Defn>>& list, const std::string& name) {
    list.push_back(std::make_shared<Defn>());
    list.back()->Name = name;
    return *list.back();
}

std::shared_ptr<QorViewDefn> view_of(const std::string& cube, const StringList& rows, const std::string& columns) {
    auto defn = std::make_shared<QorViewDefn>();
    defn->CubeName = defn->MethodName = cube;
    for (const std::string& dimension : rows) add_named(*defn->RowDims, dimension);
    add_named(*defn->ColumnDims, columns);
    return defn;
}

void check_amounts(const QorRow& row, std::size_t index, const char* stem, std::size_t columns) {
    Expect(row.Columns->size() == columns, "the number of cells in a row");
    for (std::size_t column = 0; column < columns; ++column) {
        const QorColumn& cell = *row.Columns->at(column);
        Expect(cell.ID == ElementName(stem, column), "a cell's column");
        Expect(cell.Value.ToDouble() == Amount(index, column) && !cell.FormattedValue.empty(), "a cell's value");
    }
}

void check_sales(const QorView& view, std::size_t rows) {
    Expect(view.RowSet->Rows->size() == rows, "the number of rows");
    for (std::size_t index = 0; index < rows; ++index) {
        const QorRow& row = *view.RowSet->Rows->at(index);
        Expect(row.RowDimensions->at(0)->ID == ElementName("Customer", index / kProducts), "a row's customer");
        Expect(row.RowDimensions->at(1)->ID == ElementName("Product", index % kProducts), "a row's product");
        check_amounts(row, index, "Measure", kMeasures);
    }
}

void check_sales(const Objects::View& view, std::size_t rows) {
    Expect(view.RowSet->StructuredRows.size() == rows, "the number of rows");
    for (std::size_t index = 0; index < rows; ++index) {
        const Objects::ViewStructuredRow& row = view.RowSet->StructuredRows[index];
        Expect(row.RowData.at(0)->Name == ElementName("Customer", index / kProducts), "a row's customer");
        Expect(row.RowData.at(1)->Name == ElementName("Product", index % kProducts), "a row's product");
        Expect(row.Columns.size() == kMeasures, "the number of cells in a row");
        for (std::size_t column = 0; column < kMeasures; ++column) {
            const Objects::ViewDataValue& cell = row.Columns[column].Value();
            Expect(cell.Value.GetDouble() == Amount(index, column) && !cell.FormattedValue.empty(), "a cell's value");
        }
    }
}

void check_ledger(const QorView& view, const Model& model) {
    Expect(view.RowSet->Rows->size() == model.Elements(), "the number of rows");
    auto next = view.RowSet->Rows->begin();
    const auto take = [&](const std::string& name, int level, const std::string& parent) -> const QorRow& {
        const QorRow& row = **next++;
        const QorRowDimension& member = *row.RowDimensions->at(0);
        Expect(member.ID == name && member.ParentID.value_or("") == parent, "a row's element and parent");
        Expect(member.Attributes->at(0)->Value == BoxedValue(level), "a row's level");
        return row;
    };
    take("Total", 2, "");
    for (std::size_t account = 0; account < model.size; ++account) {
        const std::string group = ElementName("Group", account / kGroupSize);
        if (account % kGroupSize == 0) take(group, 1, "Total");
        check_amounts(take(model.AccountName(account), 0, group), account, "Measure", 1);
    }
}

template <class Check>
Sample measure_read(const Setting& setting, const std::shared_ptr<QorViewDefn>& defn, const Check& check) {
    Host host(setting.url);
    return Measure([&] { return host.corlen.GetView(defn); }, [&](const auto& view) { check(*view); });
}

}  // namespace

std::shared_ptr<QorViewDefn> SalesView(const Model& model) {
    return view_of(model.Sales(), {model.Customer(), model.Product()}, model.Measure());
}

std::shared_ptr<QorViewDefn> LedgerView(const Model& model) {
    auto defn = view_of(model.Ledger(), {model.Account()}, model.Measure());
    defn->IsFlattened = true;
    *defn->ColumnDims->front()->Members = {ElementName("Measure", 0)};
    return defn;
}

Sample ViewNative(const Setting& setting) {
    const Host host(setting.url);
    Pylora::Pylora facade(host.language->GetObject(), host.logger->GetObject());
    facade.Initialize(host.config->GetObject(), "Default", nullptr);
    facade.IsConnected(true);

    // Made from the host's definition, so that both roads send the same request.
    const auto defn = std::make_shared<Definitions::ViewDefn>(Managed::CopyViewDefn(*SalesView(setting.model), false));
    const auto read = [&] {
        return facade.GetView(std::make_shared<Objects::ViewRequestContext>(defn, nullptr, nullptr));
    };
    return Measure(read, [&](const auto& view) { check_sales(*view, setting.model.size); });
}

Sample ViewHost(const Setting& setting) {
    return measure_read(setting, SalesView(setting.model),
                        [&](const QorView& view) { check_sales(view, setting.model.size); });
}

Sample FlattenedView(const Setting& setting) {
    const auto defn = LedgerView(setting.model);
    for (const char* attribute : {"MemberLevel", "ParentID"}) add_named(*defn->RowDims->front()->Attributes, attribute);
    return measure_read(setting, defn, [&](const QorView& view) { check_ledger(view, setting.model); });
}

Sample WideView(const Setting& setting) {
    const Model& model = setting.model;
    return measure_read(setting, view_of(model.Calendar(), {model.Measure()}, model.Day()), [&](const QorView& view) {
        const QorRows& rows = *view.RowSet->Rows;
        Expect(rows.size() == kMeasures, "the number of rows");
        for (std::size_t index = 0; index < kMeasures; ++index) check_amounts(*rows[index], index, "Day", model.Days());
    });
}

Sample CellWrite(const Setting& setting) {
    const std::size_t rows = setting.model.size / kMeasures;
    Host host(setting.url);
    const auto source = SalesView(setting.model);
    source->RowLimit = static_cast<std::int32_t>(rows);
    const auto cells = host.corlen.GetView(source);

    const auto target = SalesView(setting.model);
    cells->CubeName = target->CubeName = setting.model.Plan();
    const auto write = [&] {
        host.corlen.WriteView(cells, target);
        return true;
    };
    return Measure(write, [&](bool) { check_sales(*host.corlen.GetView(target), rows); });
}

}  // namespace bench
