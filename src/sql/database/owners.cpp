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

/// Drops the tables and views whose processes no longer hold their leases, and removes those leases.
void drop_orphans(Sqlite::Handle& handle, const std::string& file) {
    std::map<std::string, bool, std::less<>> held;
    const auto has_ended = [&](std::string_view token) {
        auto found = held.find(token);
        if (found == held.end()) found = held.emplace(token, Platform::IsLeaseHeld(lease_of(file, token))).first;
        return !found->second;
    };

    std::vector<std::pair<std::string, std::string>> orphans;
    const Sqlite::StatementPtr objects = handle.Compile(
        "SELECT type, name FROM sqlite_master WHERE type IN ('view', 'table') ORDER BY type = 'table', name");
    while (handle.Step(objects.get())) {
        const std::string name(Sqlite::ColumnText(objects.get(), 1));
        const std::string_view token = OwnerTokenOf(name);
        if (!token.empty() && token != process_token() && has_ended(token)) {
            orphans.emplace_back(Sqlite::ColumnText(objects.get(), 0), name);
        }
    }
    // Views first: each reads its own table.
    for (const auto& [type, name] : orphans) {
        const bool isOurs = type == "table" ? is_writers_table(handle, name) : is_writers_view(handle, name);
        if (!isOurs) continue;
        handle.TryRun(format("DROP %s IF EXISTS %s", type == "view" ? "VIEW" : "TABLE", QuoteSqlName(name)).c_str());
    }

    // And the leases of processes that left nothing behind.
    const std::string own = lease_prefix(file) + process_token();
    const std::string folder = std::filesystem::path(file).parent_path().string();
    for (const std::string& lease : Platform::FilesStartingWith(folder, lease_prefix(file))) {
        if (std::filesystem::path(lease).filename() != own) Platform::IsLeaseHeld(lease);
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
    const std::string& file = handle.client.DatabaseFile();
    // A temporary database, or a URI, which names no file that a lease could sit beside.
    if (file.empty() || file == ":memory:" || file.starts_with("file:")) return;
    static std::mutex mutex;
    static std::set<std::string> joined;
    try {
        {
            // Held for the lease, which must be there before any other connection makes a table; not for SQLite,
            // whose callbacks may open connections while they hold a connection's own lock.
            const std::lock_guard lock(mutex);
            // The path as given first, so that later connections cost no look-up in the file system.
            if (!joined.insert(file).second) return;
            std::error_code error;
            const std::string key = std::filesystem::weakly_canonical(file, error).string();
            if (!error && key != file && !joined.insert(key).second) return;
            // Without a lease of its own, this process could not tell others that its tables are in use.
            if (!Platform::HoldLease(lease_of(file, process_token()))) return;
        }
        drop_orphans(handle, file);
    } catch (...) {
        // What is left is dropped by the next process.
        return;
    }
}

}  // namespace Sqlite
}  // namespace Vantrel::Qor::Utils
