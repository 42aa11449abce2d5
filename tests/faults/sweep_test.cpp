/*
 * Pairs each call in a table of host calls with each fault in a table of faults. A first run
 * without a fault records the right answer and counts the requests; then the call is repeated once
 * per request, each time on a new host and database, with the fault due at that request. A faulted
 * run may give the right answer or a proper error, but must leave no threads, temporary objects or
 * stray tables behind, and the same call must succeed right after it. Answers are flattened into
 * lines of text so that results of different kinds compare in the same way.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "foundation/format.h"
#include "foundation/strings.h"
#include "odata/data_request.h"
#include "sql_query/query_fixture.h"

// Fails or spoils each request of each main road in turn, in every way that a server or the network can.

namespace Vantrel::Qor::Testing {
namespace {

using namespace QorObjects;
using standin::Fault;
using testing::HasSubstr;
using testing::IsEmpty;

std::ptrdiff_t thread_count() {
    // Linux keeps one entry per thread in this directory; the default iterator `{}` marks its end.
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

// Goes down the tree by recursion and indents each level by one space. "Germany=Germany
// x1|20/World/Europe" reads as ID, name, weight, one attribute value and two ancestors; "
// Cost=Cost x-1" is a child one level down with weight -1.
void describe(Rows& lines, const QorMembers& members, const std::string& indent = "") {
    for (const auto& member : members) {
        std::string line = Utils::format("%s%s=%s x%g", indent, member->ID, member->Name, member->Weight);
        for (const auto& attribute : *member->Attributes) line += "|" + attribute->Value.ToString();
        for (const auto& ancestor : *member->Hierarchy) line += "/" + ancestor->ID;
        lines.push_back(line);
        describe(lines, *member->Children, indent + " ");
    }
}

// Title members come first, one to a line, then one line per row. Here ancestors stand before the
// name, so "World/Europe/DE|80|3640" is a row for DE with two cells.
Rows describe(const QorView& view) {
    Rows lines;
    for (const auto& title : *view.TitleDimensions) lines.push_back(title->ID);
    for (const auto& row : *view.RowSet->Rows) {
        std::string& line = lines.emplace_back();
        for (const auto& member : *row->RowDimensions) {
            for (const auto& ancestor : *member->Hierarchy) line += ancestor->ID + "/";
            line += member->Name;
        }
        for (const auto& cell : *row->Columns) line += "|" + cell->Value.ToString();
    }
    return lines;
}

/// The calls that are swept. Each returns its answer as lines of text, or throws the host's error.
class Roads : public QueryFixture {
public:
    Rows LogIn() {
        EXPECT_TRUE(qor().IsConnected(true));
        const auto information = qor().GetServerInformation();
        return {information->ServerName, information->ProductVersion, qor().ActiveUser()->Name,
                Utils::Join(*qor().UserGroups(), ","), qor().IsAdmin() ? "an administrator" : "a user"};
    }

    Rows List() {
        QueryFilters everything;
        everything.IncludeViews = everything.IncludeDimensions = true;
        Rows lines;
        // Serves both the dimensions of a cube and those of the server. The indent tells them
        // apart: a hierarchy gets two spaces below a cube but one in the server's own list, so the
        // expected line " Region: Leaves ..." can come only from the latter.
        const auto list_dimensions = [&](const QorDimensionList& dimensions, const std::string& indent) {
            for (const auto& dimension : *dimensions.Items) {
                lines.push_back(indent + dimension->Name);
                for (const auto& hierarchy : *dimension->Hierarchies->Items) {
                    std::string line = indent + " " + hierarchy->Name + ":";
                    for (const auto& subset : *hierarchy->Subsets->Items) line += " " + subset->Name;
                    for (const auto& attribute : *hierarchy->Attributes->Items) line += " @" + attribute->Name;
                    lines.push_back(line);
                }
            }
        };
        const auto cubes = qor().TM1ServerCubes(everything);
        for (const auto& cube : *cubes->Items) {
            std::string line = cube->Name + ":";
            for (const auto& view : *cube->Views->Items) line += " " + view->Name;
            // Parentheses mark private views, so a view that turns up in the wrong list changes
            // the line.
            for (const auto& view : *cube->PrivateViews->Items) line += " (" + view->Name + ")";
            lines.push_back(line);
            list_dimensions(*cube->Dimensions, " ");
        }
        list_dimensions(*qor().TM1ServerDimensions({}), "");
        const auto processes = qor().TM1ServerProcesses(false, false);
        for (const auto& process : *processes->Items) lines.push_back(process->Name);
        return lines;
    }

    Rows ReadView() {
        // Works on a clone because `defn` is also the view published for the SQL roads, and serves
        // again at the next call.
        const auto detailed = Extensions::Clone(defn);
        detailed->RowDims->front()->IncludeHierarchy = true;
        detailed->RowDims->front()->Caption = "Code";
        return describe(*qor().GetView(detailed));
    }

    Rows ReadStoredView() { return describe(*qor().GetNativeView("Sales", "My Bikes", true)); }

    Rows ReadSubset() {
        const auto subset = std::make_shared<QorDimensionDefn>();
        subset->Name = "Measure";
        subset->MDX = "{[Measure].[Margin], [Measure].[Revenue], [Measure].[Cost]}";
        subset->BreakHierarchy = false;
        subset->DisplayWeight = true;
        Rows lines;
        describe(lines, *qor().GetSubset(subset)->Members);
        return lines;
    }

    Rows ReadAncestors() {
        const auto subset = std::make_shared<QorDimensionDefn>();
        subset->Name = "Region";
        *subset->Members = {"Germany", "Kenya"};
        subset->IncludeHierarchy = subset->DisplayWeight = true;
        subset->Attributes->emplace_back(std::make_shared<QorAttributeDefn>())->Name = "Stores";
        Rows lines;
        describe(lines, *qor().GetSubset(subset)->Members);
        return lines;
    }

    /// The answer is what the server holds afterwards.
    Rows WriteCells() {
        // The test server lives on from one call to the next, so the cells still hold the 7 of an
        // earlier write. Setting them to 1 first makes sure that a 7 found afterwards was written
        // by this call.
        set_bikes(1);
        const auto view = qor().GetNativeView("Sales", "My Bikes", true);
        for (const auto& row : *view->RowSet->Rows) row->Columns->back()->Value = 7;
        qor().WriteView(view, nullptr);
        return bikes();
    }

    Rows WriteAfterExpiry() {
        // The session ends before the first request, so this road starts by logging in again. An
        // expiry injected on top of that can be the second for one request, which is why the sweep
        // allows this road to fail then.
        server.ExpireSessions();
        return WriteCells();
    }

    Rows ZeroOutCells() {
        // The cells need a value other than 0, or a call that did nothing would look like a
        // success.
        set_bikes(1);
        qor().ZeroOutView("Sales", "Bikes", false);
        return bikes();
    }

    Rows SelectAll() { return select("SELECT * FROM Sales"); }
    Rows SelectSome() { return select("SELECT Region, Units FROM Sales WHERE Region LIKE '%an%' ORDER BY Units"); }

    /// Two pages of one cellset, which is freed at the end whatever became of them.
    Rows SelectPages() {
        // This first query supplies the cellset's id for the pages. If it fails there is no id to
        // free, so it stays outside the `try`.
        const Answer counted = query("SELECT * FROM Sales [vexlink.metadata=true]");
        const auto page = [&](int skip) {
            return select(Utils::format("SELECT * FROM Sales [vexlink.cellset_id=%s;vexlink.skip=%d;vexlink.limit=3]",
                                        counted.cellsetId, skip));
        };
        // Uses `Query`, which returns a failure instead of throwing it, so trouble in freeing
        // cannot take the place of an error from a page.
        const auto free = [&] { Query("[vexlink.delete=true;vexlink.cellset_id=" + counted.cellsetId + "]"); };
        try {
            // With a limit of 3, skipping 1 gives rows 1 to 3 and skipping 4 gives rows 4 to 6,
            // counted from 0, so the pages join without a gap or an overlap.
            Rows rows = page(1);
            for (std::string& row : page(4)) rows.push_back(std::move(row));
            free();
            return rows;
        } catch (...) {
            free();
            throw;
        }
    }

protected:
    Roads() {
        defn->RowDims->resize(1);
        AddAxis(defn->TitleDims, "Product").MDX = "{[Product].[Helmet]}";
        AddAxis(defn->TitleDims, "Year", {"2018"});
        Announce({"Region:String", "Units:Numeric", "Revenue:Numeric"});
        // Covers the very cells that `set_bikes` fills and `bikes` reads: Units of both bikes for
        // France in 2021. Change the three together.
        server.Cube("Sales").View("Bikes", {.rows = {{"Product", kBikes}},
                                            .columns = {{"Measure", {"Units"}}},
                                            .titles = {{"Region", {"France"}}, {"Year", {"2021"}}}});
    }

    /// The rows that the last SQL document held before it reported its failure.
    Rows rowsBeforeFailure;

private:
    // Turns a failed answer into the exception that the other roads throw, so the sweep can treat
    // SQL like any other call. The rows that came before the failure would be lost with the
    // answer, so they are put aside first.
    Answer query(const std::string& sql) {
        Answer answer = Query(sql);
        if (answer.success) return answer;
        rowsBeforeFailure = answer.rows;
        throw QorError(answer.code, answer.message, "");
    }

    Rows select(const std::string& sql) { return query(sql).rows; }

    void set_bikes(double units) {
        for (const std::string& bike : kBikes) server.Cube("Sales").Set({"France", bike, "2021", "Units"}, units);
    }

    // Asks the test server directly and not through the host, so that the check does not rest on
    // the code under test. A cell that holds no number counts as 0.
    Rows bikes() {
        Rows lines;
        for (const std::string& bike : kBikes) {
            const standin::Value cell = server.Cube("Sales").Get({"France", bike, "2021", "Units"});
            lines.push_back(
                Utils::format("%s %g", bike, std::holds_alternative<double>(cell) ? std::get<double>(cell) : 0));
        }
        return lines;
    }

    inline static const standin::Names kBikes = {"Road Bike", "E-Bike"};
};

/// With the last two, the cache loads Region or Sales at start-up, and it is the loading that is swept.
enum class Caching { Off, OnDemand, Dimension, View };

struct Road {
    const char* name;
    Rows (Roads::*call)();
    /// A line of the right answer, and a part of a request that shows that the road is the one meant.
    const char* line;
    const char* request;
    // Becomes the chunk size for views and subsets alike. The roads that set it look for a "$skip"
    // in a request, which shows that a later chunk was fetched and not just the first.
    int batchSize = 0;
    Caching caching = Caching::Off;
};

const Road kRoads[] = {
    {"Login", &Roads::LogIn, "an administrator", "GET Configuration"},
    {"Listings", &Roads::List, " Region: Leaves Continents Starting with C @Code @Currency @Stores", "GET Processes"},
    {"View", &Roads::ReadView, "World/Europe/DE|80|3640", "ExecuteMDX"},
    {"StoredView", &Roads::ReadStoredView, "Road Bike|25", "tm1.Execute"},
    {"ViewInBatches", &Roads::SelectAll, "France|43|1956.5", "$skip=16", 4},
    {"SubsetInPages", &Roads::ReadSubset, " Cost=Cost x-1", "$skip=2", 2},
    {"SubsetThroughTheCache", &Roads::ReadAncestors, "Germany=Germany x1|20/World/Europe", "Weight", 0,
     Caching::OnDemand},
    {"Write", &Roads::WriteCells, "E-Bike 7", "UpdateCells"},
    {"WriteAfterExpiry", &Roads::WriteAfterExpiry, "E-Bike 7", "UpdateCells"},
    {"ZeroOut", &Roads::ZeroOutCells, "E-Bike 0", "POST Processes"},
    {"Sql", &Roads::SelectSome, "France|43", "ExecuteMDX"},
    {"SqlPages", &Roads::SelectPages, "Germany|80|3640", "Cellsets", 0, Caching::OnDemand},
    {"SqlPagesUncached", &Roads::SelectPages, "Germany|80|3640", "Cellsets"},
    {"SqlThroughTheCache", &Roads::SelectAll, "France|43|1956.5", "$skip=10", 5, Caching::OnDemand},
    {"DimensionLoad", &Roads::ReadAncestors, "Germany=Germany x1|20/World/Europe", "$skip=12", 6, Caching::Dimension},
    {"ViewLoad", &Roads::SelectAll, "France|43|1956.5", "$skip=10", 5, Caching::View},
};

/// Changes a reply's body as a faulty server or a hostile network might; leaves alone what it cannot change.
using Spoiler = void (*)(std::string& body);

struct Way {
    const char* name;
    // Counts only when `spoil` is null; the ways that spoil a body leave it at `{}`.
    Fault fault;
    Spoiler spoil = nullptr;
};

/// Lets `change` work on the body's JSON, and writes it back when it made a change.
void change_json(std::string& body, const std::function<bool(rapidjson::Document&)>& change) {
    rapidjson::Document json;
    // Full precision keeps the numbers that are not meant to change: a double that lost its last
    // digit on the way through would look like a wrong answer. A body that is not a JSON object
    // stays as it is.
    if (json.Parse<rapidjson::kParseFullPrecisionFlag>(body.c_str()).HasParseError() || !json.IsObject()) return;
    if (!change(json)) return;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    json.Accept(writer);
    body = text.GetString();
}

void change_cells(std::string& body, const std::function<void(rapidjson::Value&, rapidjson::Document&)>& change) {
    change_json(body, [&](rapidjson::Document& json) {
        // Two cells are the least with which a swap changes anything and a removal leaves
        // something behind.
        if (!json.HasMember("Cells") || !json["Cells"].IsArray() || json["Cells"].Size() < 2) return false;
        change(json["Cells"], json);
        return true;
    });
}

/// The members that readers go by: an object's name, a cell's ordinal.
bool is_key_member(const rapidjson::Value::Member& member) {
    const std::string_view name(member.name.GetString(), member.name.GetStringLength());
    return name == "Name" || name == "Ordinal";
}

/// The last (`last`) or first object of the tree that has a key member.
rapidjson::Value* keyed_object(rapidjson::Value& value, bool last) {
    rapidjson::Value* found = nullptr;
    const auto visit = [&](rapidjson::Value& child) {
        if (rapidjson::Value* inner = keyed_object(child, last); inner && (last || !found)) found = inner;
    };
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            if (is_key_member(member) && !found) found = &value;
        }
        // For the first object the search can end here, since a parent comes before its children;
        // for the last, a deeper match still replaces it.
        if (found && !last) return found;
        for (auto& member : value.GetObject()) visit(member.value);
    } else if (value.IsArray()) {
        for (auto& item : value.GetArray()) visit(item);
    }
    return found;
}

const Way kWays[] = {
    {"Dropped", Fault::Drop},
    {"ReplyDropped", Fault::DropReply},
    {"CutOff", Fault::CutOff},
    {"500", Fault::InternalError},
    {"503", Fault::Unavailable},
    {"Expired", Fault::ExpireSession},
    {"CellRemoved",
     {},
     [](std::string& body) {
         // Takes the one in the middle: of five cells, the third. Both ends stay intact, so
         // looking at the first or last cell does not give the loss away.
         change_cells(body, [](rapidjson::Value& cells, auto&) { cells.Erase(cells.Begin() + cells.Size() / 2); });
     }},
    {"CellsSwapped",
     {},
     [](std::string& body) {
         // Whole cells change places, so an ordinal moves along with its value and only the order
         // in the array is wrong.
         change_cells(body, [](rapidjson::Value& cells, auto&) { cells[0].Swap(cells[cells.Size() - 1]); });
     }},
    {"CellAdded",
     {},
     [](std::string& body) {
         change_cells(body, [](rapidjson::Value& cells, rapidjson::Document& json) {
             // `PushBack` moves its argument, so the cell is copied first; pushing `cells[0]`
             // itself would leave a null in its place. The reply then ends with a second copy of
             // its first cell.
             rapidjson::Value copy(cells[0], json.GetAllocator());
             cells.PushBack(copy, json.GetAllocator());
         });
     }},
    {"MemberRemoved",
     {},
     [](std::string& body) {
         change_json(body, [](rapidjson::Document& json) {
             rapidjson::Value* object = keyed_object(json, true);
             if (!object) return false;
             // An ordinal is removed in preference to a name, while the next way prefers the name,
             // so an object with both is hit in two places.
             object->RemoveMember(object->HasMember("Ordinal") ? "Ordinal" : "Name");
             return true;
         });
     }},
    {"MemberOfWrongType",
     {},
     [](std::string& body) {
         change_json(body, [](rapidjson::Document& json) {
             rapidjson::Value* object = keyed_object(json, false);
             if (!object) return false;
             rapidjson::Value& member = (*object)[object->HasMember("Name") ? "Name" : "Ordinal"];
             // The new value is plausible but has the wrong type: a name becomes the number 7, an
             // ordinal the text "7".
             if (member.IsString()) {
                 member.SetInt(7);
             } else {
                 member.SetString("7");
             }
             return true;
         });
     }},
    {"EmptyObject",
     {},
     [](std::string& body) {
         // Still valid JSON, but without any of the members that a reader looks for.
         if (body.starts_with('{')) body = "{}";
     }},
    {"ValueNotAnArray",
     {},
     [](std::string& body) {
         change_json(body, [](rapidjson::Document& json) {
             // Takes the first of these names that the reply has at its top level, and puts an
             // empty object where the array was.
             for (const char* name : {"value", "Cells", "Elements"}) {
                 if (!json.HasMember(name)) continue;
                 json[name].SetObject();
                 return true;
             }
             return false;
         });
     }},
    {"NestedDeep",
     {},
     [](std::string& body) {
         // The first array of the reply holds an array, which holds an array, two million deep.
         static constexpr std::string_view kPlace = "\"nested here\"";
         // The nesting is put in as text, after the JSON is written. RapidJSON writes a tree by
         // recursion, so a tree this deep would use up the test's own stack.
         change_json(body, [](rapidjson::Document& json) {
             for (auto& member : json.GetObject()) {
                 if (!member.value.IsArray()) continue;
                 // `kPlace` includes the quotes that the writer will add, so they are left off
                 // here. The value points at these characters without copying them, which works
                 // because they are static.
                 member.value.SetString(kPlace.substr(1, kPlace.size() - 2).data(), kPlace.size() - 2);
                 return true;
             }
             return false;
         });
         if (const std::size_t at = body.find(kPlace); at != std::string::npos) {
             body.replace(at, kPlace.size(), std::string(2'000'000, '[') + std::string(2'000'000, ']'));
         }
     }},
    {"CutInAString",
     {},
     [](std::string& body) {
         // Looks for a quote in the second half and keeps one character after it: with the quote
         // at index 12, 14 characters remain. Without such a quote, or with too little text behind
         // it, the body stays whole.
         const std::size_t quote = body.find('"', body.size() / 2);
         if (quote != std::string::npos && quote + 2 < body.size()) body.resize(quote + 2);
     }},
};

void PrintTo(const Road& road, std::ostream* out) {
    *out << road.name;
}

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}

class Sweep : public Roads, public testing::WithParamInterface<std::tuple<Road, Way>> {
protected:
    Sweep() {
        config->ViewChunkSize = config->SubsetChunkSize = road.batchSize;
        if (road.caching != Caching::Off) EnableCache();
        // A host reads these settings when it starts, so they are made here, before the first
        // `Begin`.
        config->CacheSettings->Global = loadsAtStartup;
        if (road.caching == Caching::Dimension) keep(*config->GlobalCacheDimensions, "Region");
        if (road.caching == Caching::View) keep(*config->GlobalCacheViews, "Sales");
        context->SetPublishedViews(std::make_shared<QorViewDefns>(QorViewDefns{defn}));
    }

    /// Starts a new host on a new database, with the fault due at the road's nth request; 0 is never.
    void Begin(int nth) {
        const auto arm = [&] {
            // From here on, request `nth` is line `nth - 1` of the server's log, and the count
            // leaves out whatever came before.
            server.ClearLog();
            if (nth > 0 && way.spoil) {
                server.Spoil(standin::Nth(nth), [spoil = way.spoil](standin::Reply& reply) { spoil(reply.body); });
            } else if (nth > 0) {
                server.Inject(standin::Nth(nth), way.fault);
            }
        };
        _database = folder.Path(Utils::format("%d.db", nth));
        context->SetDatabaseFilePath(_database);
        rowsBeforeFailure.clear();
        // Loading happens during `Start`, so for those roads the fault must be armed before it.
        // The others connect first and are armed afterwards, which keeps the login out of their
        // sweep.
        if (loadsAtStartup) arm();
        Start();
        // Waits until background work has ended, so a load at start-up is over, for good or ill,
        // before the call is made.
        ASSERT_TRUE(ThreadsHaveEnded());
        if (loadsAtStartup) return;
        // The login road is left unconnected, because connecting is what it sweeps.
        ASSERT_TRUE(road.call == &Roads::LogIn || qor().IsConnected(true));
        arm();
    }

    Rows Call() { return std::invoke(road.call, *this); }

    /// A cache keeps one thread, which cleans it up.
    bool ThreadsHaveEnded() const {
        // Threads may take a moment to end, so the count is polled and not checked just once.
        return Eventually([&] { return thread_count() <= _idleThreads + (road.caching == Caching::Off ? 0 : 1); });
    }

    // Reads the file with SQLite alone, past the host, to see what is really stored.
    Rows Tables() const { return PlainSqlite(_database, "SELECT name FROM sqlite_master WHERE type <> 'index'"); }

    void ExpectNothingLeftBut(const Rows& cachedTables) {
        EXPECT_TRUE(ThreadsHaveEnded());
        // A subset is enough: after a fault the cached table may be missing, but no other may be
        // there.
        EXPECT_THAT(Tables(), testing::IsSubsetOf(cachedTables));
        EXPECT_EQ(TM1API::DataRequestManager::Instance().Size(), 0U);
        EXPECT_LE(server.OpenCellsets(), cellsets);
        EXPECT_THAT(server.TemporarySubsets(), IsEmpty());
        // Catches a process that a call created on the server for its own use and did not delete.
        EXPECT_EQ(server.List("Processes"), _processes);
    }

    const Road& road = std::get<Road>(GetParam());
    const Way& way = std::get<Way>(GetParam());
    const bool loadsAtStartup = road.caching == Caching::Dimension || road.caching == Caching::View;
    /// What the server keeps for the sessions: a fault may cost a cellset, which lives on until its session ends.
    std::size_t cellsets = 0;

private:
    template <class Item>
    static void keep(std::vector<std::shared_ptr<Item>>& items, const char* name) {
        Item& item = *items.emplace_back(std::make_shared<Item>());
        item.Name = name;
        item.TTL = 3600;
    }

    // Taken after the base fixtures are built but before `Begin` starts a host, so any thread
    // above this number belongs to a host.
    const std::ptrdiff_t _idleThreads = thread_count();
    const standin::Names _processes = server.List("Processes");
    std::string _database;
};

TEST_P(Sweep, AnswersOrFailsCleanly) {
    Begin(0);
    // Read before the call, which may send requests of its own; for roads that load at start-up,
    // only the requests up to here are swept.
    const std::size_t loading = server.Count();
    const Rows right = Call();
    ASSERT_THAT(right, testing::Contains(road.line));
    ASSERT_THAT(server.Lines(), testing::Contains(HasSubstr(road.request)));
    const int requests = static_cast<int>(loadsAtStartup ? loading : server.Count());
    const Rows cachedTables = Tables();
    ASSERT_LE(cachedTables.size(), road.caching == Caching::Off ? 0U : 1U);
    ASSERT_EQ(server.OpenCellsets(), 0U);

    for (int nth = 1; nth <= requests && !HasFailure(); ++nth) {
        Begin(nth);
        // If the call throws, the comparison is skipped and the error is kept for the checks
        // below; if it returns, the answer has to be right in full.
        const QorError error = HostErrorOf([&] { EXPECT_EQ(Call(), right) << "request " << nth; });
        const std::string sent = server.Lines().at(nth - 1);
        SCOPED_TRACE(Utils::format("request %d, %s: %s %s", nth, sent, error.ErrorCode, error.Message));
        // The host never hears of a failed load, nor of an ended session unless it ends twice for one request, or
        // between two requests of one cellset, which has gone with it.
        const bool cellsetLost = way.fault == Fault::ExpireSession && sent.starts_with("GET Cellsets(");
        const bool mustSucceed = loadsAtStartup || (way.fault == Fault::ExpireSession && !cellsetLost &&
                                                    road.call != &Roads::WriteAfterExpiry);
        if (cellsetLost && !loadsAtStartup) {
            EXPECT_EQ(error.ErrorCode, "ERR_VIEW_CELLSETUNKNOWN");
        }
        if (!error.ErrorCode.empty() || !error.Message.empty()) {
            EXPECT_FALSE(mustSucceed);
            EXPECT_THAT(error.ErrorCode, testing::StartsWith("ERR_"));
            // A space shows that the message is made of words and is not just a bare code.
            EXPECT_THAT(error.Message, HasSubstr(" "));
            // Rows sent before a failure must be the first rows of the right answer, in order:
            // after a, b, c, a failure may follow a, b but not a, c. `min` keeps the range inside
            // `right` if there were too many.
            EXPECT_EQ(rowsBeforeFailure,
                      Rows(right.begin(), right.begin() + std::min(rowsBeforeFailure.size(), right.size())));
        }
        // Whatever cellsets the fault cost are accepted as the new limit, and the next call may
        // not add to them.
        cellsets = server.OpenCellsets();
        ExpectNothingLeftBut(cachedTables);

        // The fault was due at one request and is now past, so the same host, with whatever state
        // the fault left in it, has to give the full answer.
        EXPECT_EQ(HostErrorOf([&] { EXPECT_EQ(Call(), right); }).Message, "") << "the next call";
        ExpectNothingLeftBut(cachedTables);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Sweep, testing::Combine(testing::ValuesIn(kRoads), testing::ValuesIn(kWays)),
                         [](const auto& test) {
                             // GoogleTest allows only letters, digits and underscores here, so the
                             // names in both tables must keep to those and be unique within their
                             // table.
                             return std::string(std::get<Road>(test.param).name) + "_" + std::get<Way>(test.param).name;
                         });

}  // namespace
}  // namespace Vantrel::Qor::Testing
