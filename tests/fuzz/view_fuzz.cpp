/*
 * Feeds arbitrary bytes to the view parser as a server reply and checks what must hold for any
 * reply it accepts. The entry point at the end parses each input in three ways: structured,
 * flattened, and flattened with a skip and a row limit. A refused reply ends only its own pass. An
 * accepted flattened reply is parsed again with a JSON writer attached, and for one marked cellset
 * with a database writer, and the plain parse is the reference for both.
 */
#include <unistd.h>

#include <filesystem>

#include "foundation/error.h"
#include "foundation/escape.h"
#include "foundation/json.h"
#include "fuzz.h"
#include "objects/subset.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "odata/response.h"
#include "sql/database/database_client.h"
#include "sql/syntax/sql_parser.h"

namespace {

using namespace Vantrel::Qor;
using namespace Objects;
using Definitions::ViewDefn;
using fuzz::Require;

/// Asks for all that a reply can tell about the dimensions that the seeds name.
std::shared_ptr<ViewDefn> definition(bool flattened, std::int64_t rowLimit) {
    Definitions::ViewSubsetDefn entry;
    entry.Caption = "Code";
    entry.IncludeHierarchy = entry.IncludeAttributesInHierarchy = true;
    entry.DisplayType = entry.DisplayIndex = entry.DisplayLevel = entry.DisplayParentID = true;
    for (const char* name : {"Code", "MemberType", "MemberIndex", "MemberLevel", "ParentID"}) {
        entry.Attributes.emplace_back(name);
    }

    auto defn = std::make_shared<ViewDefn>();
    defn->IsFlattened = flattened;
    defn->RowLimit = rowLimit;
    // `entry` is copied into each axis and the name is set on the copy, so the three axes differ
    // only in their dimension.
    defn->Rows.emplace_back(entry).DimName = "Region";
    defn->Columns.emplace_back(entry).DimName = "Measure";
    defn->Titles.emplace_back(entry).DimName = "Year";
    return defn;
}

/// False when the reply is refused.
bool parse(View& view, ViewDefn& defn, const TM1API::Response& reply, const QueryOptions& options) try {
    // Only a column subset can make a column numeric.
    Member& units =
        *view.ColumnSubsets.emplace_back(std::make_shared<Subset>())->Members.emplace_back(std::make_shared<Member>());
    units.Name = "Units";
    units.Type = MemberType::Numeric;
    // Only `Utils::Error` counts as a refusal. Any other exception leaves this function and ends
    // the fuzz run.
    view.parse(defn, reply, options);
    return true;
} catch (const Utils::Error&) {
    return false;
}

/// The fields of the cells are the last ones of a written row.
void compare(const ViewStructuredRow& row, std::size_t width, Json::Node written) {
    // Checked before the subtraction below, which is unsigned and would wrap. With 5 fields and a
    // width of 2, the cells are the fields 3 and 4.
    Require(written.Size() >= width, "a written row has a field for each column");
    for (std::size_t i = 0; i < row.Columns.size(); ++i) {
        const Utils::Variant field(written.At(written.Size() - width + i)["Value"]);
        // Compared as exact text, so a number has to keep its digits on the way through JSON.
        Require(field.GetExactString() == row.Columns[i].Value().Value.GetExactString(), "both roads give one value");
    }
}

void check_json_writer(const View& plain, const std::shared_ptr<ViewDefn>& defn, const TM1API::Response& reply,
                       const QueryOptions& options) {
    View view;
    const auto writer = std::make_shared<JsonViewWriter>(defn);
    view.Writer = writer;
    const auto& rows = plain.RowSet->StructuredRows;
    // The batch is a list of rows without the outer brackets. A refused reply or a null batch
    // becomes "[]", which passes only if the plain view has no rows either.
    const Utils::SharedText batch = parse(view, *defn, reply, options) ? writer->GetBatch(options) : nullptr;
    const Json::Document written("[" + (batch ? *batch : "") + "]");
    Require(written.IsValid() && written.Root().Size() == rows.size(), "the writer gets the same rows, as JSON");
    for (std::size_t i = 0; i < rows.size(); ++i) compare(rows[i], plain.ColumnCount, written.Root().At(i));
}

struct DatabaseFile {
    ~DatabaseFile() { std::filesystem::remove(path); }

    // The process id keeps parallel fuzz processes off each other's file.
    const std::string path = std::filesystem::temp_directory_path() / ("qor-view-fuzz-" + std::to_string(getpid()));
};

void check_database_writer(const View& plain, const std::shared_ptr<ViewDefn>& defn, const TM1API::Response& reply,
                           const QueryOptions& options) {
    const auto parsed = sql::SQLParser::parseSQLString("SELECT * FROM v");
    // The copy gives the context a statement of its own, apart from the lifetime of `parsed`. The
    // cast holds because the text is a fixed SELECT.
    const auto statement =
        std::make_shared<sql::SelectStatement>(static_cast<const sql::SelectStatement&>(*parsed->getStatement(0)));
    statement->Parse(nullptr);
    const auto context = std::make_shared<ViewRequestContext>(defn, nullptr, statement);
    // Declared before the view and the writer, so it is destroyed after them and the file goes
    // last.
    const DatabaseFile file;
    context->DatabaseFilePath = file.path;

    View view;
    const auto writer = std::make_shared<DatabaseViewWriter>(context);
    view.Writer = writer;
    const auto count = [&](const std::string& table) {
        Utils::Statement query =
            writer->DBClient()->Open().Prepare("SELECT COUNT(*) FROM " + Utils::QuoteSqlName(table));
        // -1 can't be mistaken for the count of an empty table.
        return query.Next() ? query.Int64(0) : -1;
    };
    if (parse(view, *defn, reply, options) && writer->IsPrepared()) {
        Require(count(writer->ViewName()) == plain.RowSet->RowCount, "the database gets as many rows");
    }
    writer->Close();
    // Runs after a refused reply too. `sqlite_master` lists each table, index and view of a SQLite
    // database, so zero means that the writer dropped whatever it made.
    Require(count("sqlite_master") == 0, "the writer leaves nothing in the database");
}

}  // namespace

// The input is the reply to a view read. The database is slow, so only a cellset with the id "db" is written to it.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One reply serves the whole run, which parses it up to six times: once structured, three
    // times flattened and twice with the skip.
    const TM1API::Response reply(std::make_shared<const std::string>(fuzz::AsText(data, size)));

    const struct {
        bool flattened;
        std::uint64_t skip;
        std::int64_t rowLimit;
    } reads[] = {{false, 0, 0}, {true, 0, 0}, {true, 1, 2}};
    for (const auto& read : reads) {
        // Made anew for each pass, because `parse` takes the definition by a reference that it may
        // write through.
        const auto defn = definition(read.flattened, read.rowLimit);
        const QueryOptions options{.Skip = read.skip};
        View view;
        if (!parse(view, *defn, reply, options)) continue;
        for (const ViewStructuredRow& row : view.RowSet->StructuredRows) {
            Require(row.RowData.size() == view.RowDimensions.size(), "a row has a member of each dimension");
            // A row may have fewer cells than there are columns, but no cell beyond the last one.
            Require(row.Columns.size() <= view.ValueColumns().size(), "each cell has a column");
        }
        if (!read.flattened) continue;
        check_json_writer(view, defn, reply, options);
        if (view.CellsetId() == "db" && read.skip == 0) check_database_writer(view, defn, reply, options);
    }
    return 0;
}
