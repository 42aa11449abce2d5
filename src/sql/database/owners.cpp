#include "sql/database/owners.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "foundation/escape.h"
#include "foundation/format.h"
#include "foundation/strings.h"
#include "platform/clock.h"
#include "platform/lease.h"
#include "sql/database/sqlite_handle.h"

namespace Vantrel::Qor::Utils {
namespace {

constexpr std::size_t kTokenLength = 12;
constexpr std::string_view kViewSuffix = "_view";
constexpr std::string_view kLeaseMark = "-lease-";

/// Letters in one case only, so that no file system takes two tokens for one.
const std::string& process_token() {
    static const std::string token = ToLower(RandomString(kTokenLength));
    return token;
}

bool is_token(std::string_view text) {
    return text.size() == kTokenLength &&
           std::ranges::all_of(text, [](char c) { return IsDigit(c) || (c >= 'a' && c <= 'z'); });
}

std::string lease_prefix(const std::string& file) {
    return std::filesystem::path(file).filename().string() + std::string(kLeaseMark);
}

std::string lease_of(const std::string& file, std::string_view token) {
    return file + std::string(kLeaseMark) + std::string(token);
}

/// The file that SQLite opened, whatever the name by which it was given: links followed, a URI read. Empty for a
/// temporary database.
std::string opened_file(Sqlite::Handle& handle) {
    const char* file = sqlite3_db_filename(handle.db.get(), "main");
    return file ? file : "";
}

/// What this process does with each database file: the connections that it has open to it, and its lease on it while
/// it has any, or while tables or views of its own are still there.
struct Use {
    int connections = 0;
    /// Counts every connection that joined, so that one who finds none left can tell whether another came meanwhile.
    std::uint64_t joined = 0;
    Platform::Lease lease;
};

struct Uses {
    std::mutex mutex;
    std::map<std::string, Use, std::less<>> files;
    /// Those in whose folder the process has looked for the leases of ended processes that left nothing: once is
    /// enough, since few processes end so.
    std::set<std::string, std::less<>> listed;
};

/// Never destroyed: a connection may close while the process ends.
Uses& uses() {
    static Uses* const all = new Uses;
    return *all;
}

bool is_writers_table(Sqlite::Handle& handle, const std::string& table) {
    const Sqlite::StatementPtr columns = handle.Compile("PRAGMA table_info(" + QuoteSqlName(table) + ")");
    std::string last;
    while (handle.Step(columns.get())) last = Sqlite::ColumnText(columns.get(), 1);
    return last.starts_with(kBatchNumberPrefix);
}

/// Whether the view reads tables that hold the rows of reads, and nothing else: a host may have named a view of its own
/// like one of ours.
bool is_writers_view(Sqlite::Handle& handle, const std::string& view) {
    const std::map<std::int64_t, std::string> tables = Sqlite::TablesByRootPage(handle);
    enum Column { kOpcode = 1, kRootPage = 3 };
    bool readsTables = false;
    const Sqlite::StatementPtr program = handle.Compile("EXPLAIN SELECT * FROM " + QuoteSqlName(view));
    while (handle.Step(program.get())) {
        if (Sqlite::ColumnText(program.get(), kOpcode) != "OpenRead") continue;
        const auto table = tables.find(sqlite3_column_int64(program.get(), kRootPage));
        if (table == tables.end() || !is_writers_table(handle, table->second)) return false;
        readsTables = true;
    }
    return readsTables;
}

struct Object {
    std::string type;
    std::string name;
};

/// The tables and views of the file whose names carry a token, by token; views first, since each reads its own table.
std::map<std::string, std::vector<Object>, std::less<>> objects_by_owner(Sqlite::Handle& handle) {
    std::map<std::string, std::vector<Object>, std::less<>> owned;
    const Sqlite::StatementPtr objects = handle.Compile(
        "SELECT type, name FROM sqlite_master WHERE type IN ('view', 'table') ORDER BY type = 'table', name");
    while (handle.Step(objects.get())) {
        std::string name(Sqlite::ColumnText(objects.get(), 1));
        const std::string_view token = OwnerTokenOf(name);
        if (token.empty()) continue;
        owned[std::string(token)].push_back({std::string(Sqlite::ColumnText(objects.get(), 0)), std::move(name)});
    }
    return owned;
}

/// Drops what the process left, if it is ours; false when something of it is left, for a later sweep.
bool drop_all(Sqlite::Handle& handle, const std::vector<Object>& objects) {
    bool dropped = true;
    for (const auto& [type, name] : objects) {
        // One that cannot be examined or dropped now, such as one that another connection has locked or a view over a
        // table that is gone, is left; the others are not.
        try {
            const bool isView = type == "view";
            if (!(isView ? is_writers_view(handle, name) : is_writers_table(handle, name))) continue;
            const std::string drop = format("DROP %s IF EXISTS %s", isView ? "VIEW" : "TABLE", QuoteSqlName(name));
            dropped = handle.TryRun(drop.c_str()) == SQLITE_OK && dropped;
        } catch (...) {
            dropped = false;
        }
    }
    return dropped;
}

/// Drops the tables and views of the processes that have ended, as far as it can without waiting for a lock, and
/// removes their leases once nothing of theirs is left. A process that holds no lease, because it could not make one
/// or it was removed, may still live: what it made stays. With `listLeases`, also the leases of ended processes that
/// left nothing.
void drop_orphans(Sqlite::Handle& joining, const std::string& file, bool listLeases) {
    // Reading the schema waits for no lock.
    const std::map<std::string, std::vector<Object>, std::less<>> owned = objects_by_owner(joining);
    std::vector<std::pair<Platform::Lease, const std::vector<Object>*>> ended;
    for (const auto& [token, objects] : owned) {
        if (token == process_token()) continue;
        if (Platform::Lease lease = Platform::TakeOverLease(lease_of(file, token))) {
            ended.emplace_back(std::move(lease), &objects);
        }
    }
    if (!ended.empty()) {
        // A connection of its own, which never waits for a lock, so that the one that joined is handed out at once
        // whatever other connections do.
        Sqlite::Handle handle(joining.client.StoppedBy(nullptr).HurriedBy({}));
        sqlite3_busy_handler(handle.db.get(), nullptr, nullptr);
        for (auto& [lease, objects] : ended) {
            if (drop_all(handle, *objects)) lease.Remove();
        }
    }
    if (!listLeases) return;

    const std::string prefix = lease_prefix(file);
    for (const std::string& path : Platform::FilesStartingWith(std::filesystem::path(file).parent_path(), prefix)) {
        const std::string token = std::filesystem::path(path).filename().string().substr(prefix.size());
        if (token == process_token() || owned.contains(token)) continue;
        Platform::TakeOverLease(path).Remove();
    }
}

/// Whether the file holds a table or view that this process made.
bool holds_own_objects(Sqlite::Handle& handle) {
    // The connection is closing: nothing that it calls back may run any more.
    sqlite3_busy_handler(handle.db.get(), nullptr, nullptr);
    sqlite3_progress_handler(handle.db.get(), 0, nullptr, nullptr);
    sqlite3_set_authorizer(handle.db.get(), nullptr, nullptr);
    // Nor may a query's stop check keep the lease from going: this look belongs to the library.
    handle.trusted = true;
    try {
        const Sqlite::StatementPtr objects =
            handle.Compile("SELECT name FROM sqlite_master WHERE type IN ('view', 'table')");
        while (handle.Step(objects.get())) {
            if (OwnerTokenOf(Sqlite::ColumnText(objects.get(), 0)) == process_token()) return true;
        }
        return false;
    } catch (...) {
        return true;
    }
}

}  // namespace

std::string UniqueObjectName(std::string_view stem) {
    static std::atomic<std::uint32_t> count = 0;
    return format("%s_%d_%u_%s", stem, Platform::ClockMilliseconds(), ++count, process_token());
}

std::string_view OwnerTokenOf(std::string_view name) {
    if (name.ends_with(kViewSuffix)) name.remove_suffix(kViewSuffix.size());
    // stem_clock_count_token
    const std::vector<std::string> parts = Split(name, '_');
    const auto is_count = [](const std::string& part) { return !part.empty() && std::ranges::all_of(part, IsDigit); };
    if (parts.size() < 4 || !is_token(parts.back()) || !is_count(parts.end()[-2]) || !is_count(parts.end()[-3])) {
        return {};
    }
    return name.substr(name.size() - kTokenLength);
}

namespace Sqlite {

void JoinOwners(Handle& handle) noexcept {
    try {
        std::string file = opened_file(handle);
        if (file.empty()) return;
        bool listLeases = false;
        {
            // Held for the lease, which must be there before any other connection makes a table; not for SQLite,
            // whose callbacks may open connections while they hold a connection's own lock.
            const std::lock_guard lock(uses().mutex);
            Use& use = uses().files[file];
            ++use.connections;
            ++use.joined;
            handle.owners_file = file;
            if (use.connections > 1) return;
            // Without a lease of its own, this process could not tell others that its tables are in use.
            if (!use.lease) use.lease = Platform::HoldLease(lease_of(file, process_token()));
            if (!use.lease) return;
            listLeases = uses().listed.insert(file).second;
        }
        drop_orphans(handle, file, listLeases);
    } catch (...) {
        // What is left is dropped by a later sweep.
        return;
    }
}

void LeaveOwners(Handle& handle) noexcept {
    if (handle.owners_file.empty()) return;
    try {
        std::uint64_t joined = 0;
        {
            const std::lock_guard lock(uses().mutex);
            const auto use = uses().files.find(handle.owners_file);
            if (use == uses().files.end() || --use->second.connections > 0) return;
            joined = use->second.joined;
            if (!use->second.lease) {
                uses().files.erase(use);
                return;
            }
        }
        // A table or view that could not be dropped keeps the lease until the process ends; then another drops it.
        if (holds_own_objects(handle)) return;
        const std::lock_guard lock(uses().mutex);
        const auto use = uses().files.find(handle.owners_file);
        if (use == uses().files.end() || use->second.connections > 0 || use->second.joined != joined) return;
        use->second.lease.Remove();
        uses().files.erase(use);
    } catch (...) {
        return;
    }
}

}  // namespace Sqlite
}  // namespace Vantrel::Qor::Utils
