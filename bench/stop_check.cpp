#include <atomic>
#include <filesystem>

#include "bench/roads.h"
#include "foundation/error.h"
#include "foundation/strings.h"
#include "sql/database/database_client.h"

namespace bench {
namespace {

using namespace Vantrel::Qor;

/// As a query's check: a few flags, none of them set.
struct Flags {
    std::atomic<bool> shutdown = false;
    std::atomic<bool> aborted = false;
    std::atomic<bool> disposed = false;
};

/// What SqlCold asks of the database: the rows of Sales into a table in one transaction, then read back through an SQL
/// view, every cell as the row stream reads it.
double database_work(const Model& model, const Utils::DatabaseClient& database) {
    constexpr const char* kInsert = "insert into t values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
    database.Execute(
        "create table t (c TEXT, p TEXT, m0 REAL, m1 REAL, m2 REAL, m3 REAL, m4 REAL, m5 REAL, m6 REAL, "
        "m7 REAL, m8 REAL, m9 REAL, __batch_num_t REAL)");
    database.Execute("create view v as select c, p, m0, m1, m2, m3, m4, m5, m6, m7, m8, m9 from t");

    return SecondsOf([&] {
        Utils::Connection connection = database.Open();
        Utils::Transaction batch = connection.BeginTransaction();
        Utils::Statement insert = connection.Prepare(kInsert);
        for (std::size_t row = 0; row < model.size; ++row) {
            insert.BindText(ElementName("Customer", row / kProducts), 1);
            insert.BindText(ElementName("Product", row % kProducts), 2);
            for (std::size_t column = 0; column < kMeasures; ++column) {
                insert.BindDouble(Amount(row, column), static_cast<int>(column) + 3);
            }
            insert.BindInt64(0, kMeasures + 3);
            insert.StepStatement();
        }
        batch.EndTransaction();

        std::size_t cells = 0;
        Utils::Statement rows = database.Open().Prepare("SELECT * FROM v");
        while (rows.Next()) {
            cells += rows.Text(0).size() + rows.Text(1).size();
            for (int column = 2; column < rows.ColumnCount(); ++column) cells += rows.Double(column) > 0;
        }
        Expect(cells > model.size * kMeasures, "the cells read back");
    });
}

}  // namespace

Sample DatabaseWork(const Setting& setting, bool checked) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qor-bench-" + Utils::RandomString(8) + ".db");
    Flags flags;
    Utils::DatabaseClient database(file.string(), nullptr, nullptr);
    if (checked) {
        database = database.StoppedBy([&flags] {
            if (flags.shutdown || flags.aborted || flags.disposed) throw Utils::Error{.message = "stopped"};
        });
    }
    Sample sample{.seconds = database_work(setting.model, database)};
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return sample;
}

}  // namespace bench
