#include "bench/host.h"
#include "bench/roads.h"
#include "foundation/json.h"
#include "foundation/strings.h"

namespace bench {
namespace {

using namespace QorObjects;
using namespace Vantrel::Qor;

/// A host that publishes one view and keeps the document that a query writes.
class Publisher : public PublishedViewCallbacks, public OutputStream {
public:
    Publisher(std::shared_ptr<QorViewDefn> defn, std::size_t measures) : _defn(std::move(defn)) {
        const auto add = [&](const std::string& name, const char* type) {
            QorDataColumnInfo& column = *_columns->emplace_back(std::make_shared<QorDataColumnInfo>());
            column.Name = name;
            column.DataType = type;
        };
        for (const auto& dimension : *_defn->RowDims) add(dimension->Name, "String");
        for (std::size_t i = 0; i < measures; ++i) add(Utils::clean_name(ElementName("Measure", i)), "Numeric");
    }

    /// The document in the pieces in which it was written: keeping it costs the host one copy and no more.
    StringList Query(Host& host, const std::string& sql) {
        host.corlen.QorViewBySql(sql, *this, *this, host.context);
        return std::move(_pieces);
    }

    std::shared_ptr<QorPublishedView> GetPublishedView(const std::string&) override {
        return std::make_shared<QorPublishedView>();
    }
    std::shared_ptr<QorDataColumnInfos> GetViewColumns(const std::shared_ptr<QorPublishedView>&) override {
        return _columns;
    }
    std::shared_ptr<QorViewDefn> GetViewDefn(const std::shared_ptr<QorPublishedView>&) override { return _defn; }
    void Write(const char* data, std::size_t size) override { _pieces.emplace_back(data, size); }
    void Flush() override {}

private:
    const std::shared_ptr<QorViewDefn> _defn;
    const std::shared_ptr<QorDataColumnInfos> _columns = std::make_shared<QorDataColumnInfos>();
    StringList _pieces;
};

/// `names_of` gives the elements of a row, which `measures` amounts follow.
template <class NamesOf>
void check_document(const StringList& pieces, std::size_t rows, std::size_t measures, const NamesOf& names_of) {
    const Json::Document document(Utils::Join(pieces, ""));
    Expect(document.IsValid(), "the document is not JSON");
    if (!document["ErrorInfo"]["Success"].Bool()) throw std::runtime_error(document["ErrorInfo"]["Message"].String());

    Expect(document["Results"]["Rows"].Size() == rows, "the number of rows");
    for (std::size_t index = 0; index < rows; ++index) {
        const Json::Node row = document["Results"]["Rows"].At(index);
        std::size_t cell = 0;
        for (const std::string& name : names_of(index)) Expect(row.At(cell++)["Value"].View() == name, "a row's name");
        for (std::size_t column = 0; column < measures; ++column) {
            Expect(row.At(cell++)["Value"].Double() == Amount(index, column), "a cell's value");
        }
        Expect(row.Size() == cell, "the number of cells in a row");
    }
}

Sample measure_sales(Host& host, const Model& model) {
    Publisher publisher(SalesView(model), kMeasures);
    const auto names_of = [](std::size_t row) {
        return StringList{ElementName("Customer", row / kProducts), ElementName("Product", row % kProducts)};
    };
    return Measure([&] { return publisher.Query(host, "SELECT * FROM " + model.Sales()); },
                   [&](const StringList& pieces) { check_document(pieces, model.size, kMeasures, names_of); });
}

}  // namespace

Sample SqlCold(const Setting& setting) {
    Host host(setting.url);
    return measure_sales(host, setting.model);
}

Sample SqlCached(const Setting& setting) {
    Host host(setting.url, Caching::On);
    measure_sales(host, setting.model);
    return measure_sales(host, setting.model);
}

Sample LongInList(const Setting& setting) {
    const Model& model = setting.model;
    std::string sql = "SELECT * FROM " + model.Ledger() + " WHERE " + model.Account() + " IN (";
    for (std::size_t i = 0; i < model.size; ++i) sql += "'" + model.AccountName(i) + "',";
    sql.back() = ')';

    Host host(setting.url);
    Publisher publisher(LedgerView(model), 1);
    const auto names_of = [&](std::size_t row) { return StringList{model.AccountName(row)}; };
    return Measure([&] { return publisher.Query(host, sql); },
                   [&](const StringList& pieces) { check_document(pieces, model.size, 1, names_of); });
}

}  // namespace bench
