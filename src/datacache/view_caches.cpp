/*
 * Serves cached view tables through counted leases, and retires them before dropping them. Add
 * takes over a writer's table and publishes it in a map; Find hands out a lease after checking the
 * table. Retiring an entry under the lock hides it from new readers, so its reader count can only
 * fall, and remove_unused drops the table once that count is zero. Database steps run with the
 * lock released, so several methods lock, copy pointers, unlock and then act.
 */
#include "datacache/view_caches.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "datacache/cached_table.h"
#include "foundation/strings.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Cache {

struct ViewCache : CacheBase {
    // Table is built from the member Identity, since the parameter has been moved from by then.
    // Identity must therefore stay declared before Table.
    ViewCache(ViewIdentity identity, std::string viewName, const Objects::DatabaseViewWriter& writer,
              const std::stop_token& stop)
        : Identity(std::move(identity)), ViewName(std::move(viewName)), Table(writer, Identity.key, stop) {}

    const ViewIdentity Identity;
    const std::string ViewName;
    const CachedTable Table;
    /// Grows only under the lock, and only while the entry's time is not up.
    std::atomic<int> Users = 0;

    void Retire() { Expires = Clock::time_point::min(); }
};

namespace {

constexpr Source here{"DataCache", "Vantrel::Qor::Cache::DataCache"};

class Use final : public Objects::CachedViewLease {
public:
    // Created with the cache's lock held, so no reader can slip in once an entry is retired. The
    // destructor takes no lock, hence the atomic count.
    explicit Use(std::shared_ptr<ViewCache> entry) : _entry(std::move(entry)) { ++_entry->Users; }
    // A copy would lower the count on destruction without having raised it.
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() override { --_entry->Users; }

    std::string TableName() const override { return _entry->Table.Name(); }

private:
    std::shared_ptr<ViewCache> _entry;
};

bool has_private_subset(const Definitions::ViewDefn& defn) {
    const auto any = [](const auto& axis) { return std::ranges::any_of(axis, &Definitions::SubsetDefn::Private); };
    return any(defn.Titles) || any(defn.Rows) || any(defn.Columns);
}

/// The key of a definition's global entry, or of one user's session entry.
std::string ViewCacheKey(const Objects::ViewRequestContext& context, ViewScope scope) {
    std::string key = context.Defn()->GetCacheKey();
    if (scope == ViewScope::Session) {
        const std::string user = Utils::replaceString(Utils::replaceString(context.UserId, "\\", "_"), " ", "_");
        key = context.ConnectionName + "_" + user + "_" + key;
    }
    return Utils::ToLower(key);
}

}  // namespace

ViewIdentity ViewIdentity::Of(const Objects::ViewRequestContext& context, ViewScope scope) {
    const bool session = scope == ViewScope::Session;
    const Pylora::LibrarySettings& settings = context.Settings;
    // A global entry has an empty userId, so it matches for different users unless a private
    // subset makes the source personal.
    return {
        .scope = scope,
        .key = ViewCacheKey(context, scope),
        .databaseFile = context.DatabaseFilePath,
        // The same name stands for another private subset with each user.
        .source =
            session || has_private_subset(*context.Defn()) ? context.API->Identity() : context.API->ServerIdentity(),
        .userId = session ? context.UserId : "",
        .columnNameSeparator = settings.ColumnNameSeparator,
        .captionSeparator = settings.CaptionSeparator,
        .definition = context.Defn()->GetCacheIdentity(),
    };
}

ViewCaches::Lease ViewCaches::Find(const ViewIdentity& identity) {
    std::unique_lock lock(_mutex);
    const std::shared_ptr<ViewCache> entry = find_live(identity);
    if (!entry) return nullptr;
    // The lease is taken before the lock goes, so a cleanup sees a reader and leaves the table
    // alone during the check below.
    Lease lease = std::make_shared<Use>(entry);
    lock.unlock();

    try {
        if (entry->Table.IsIntact()) return lease;
    } catch (const Utils::Error&) {
        // A failed check says nothing about the table, so the entry stays live for the next
        // request.
        return nullptr;
    }
    lock.lock();
    entry->Retire();
    return nullptr;
}

bool ViewCaches::Contains(const ViewIdentity& identity) const {
    const std::lock_guard lock(_mutex);
    return find_live(identity) != nullptr;
}

ViewCaches::Lease ViewCaches::Add(ViewIdentity identity, const std::string& viewName, std::int64_t timeToLive,
                                  const Objects::DatabaseViewWriter& writer) {
    // Goes first because the table is named from the key, and an old table might still hold that
    // name.
    retire(identity);
    std::shared_ptr<ViewCache> entry;
    try {
        entry = std::make_shared<ViewCache>(std::move(identity), viewName, writer, _stop);
    } catch (const Utils::Error&) {
        return nullptr;
    }
    entry->StartLifetime(timeToLive);

    const std::lock_guard lock(_mutex);
    // Another thread may have added the same identity since retire ran. The later one wins, and
    // the rival's table waits for a cleanup.
    if (const auto rival = find_live(entry->Identity)) rival->Retire();
    _entries.emplace(entry->Identity.key, entry);
    return std::make_shared<Use>(entry);
}

void ViewCaches::RemoveExpired(Clock::time_point now, const Reporter& reporter) {
    std::vector<std::shared_ptr<ViewCache>> expired;
    {
        const std::lock_guard lock(_mutex);
        for (const auto& [key, entry] : _entries) {
            if (!entry->IsExpired(now)) continue;
            entry->Retire();
            expired.push_back(entry);
        }
    }
    for (const auto& entry : expired) {
        if (_stop.stop_requested()) return;
        if (!remove_unused(entry)) continue;
        reporter.Write(here("CleanupCache"), Level::Trace, Section::Cache, "",
                       "View [%s] removed from cache after timeout. Cache ID [%s].", entry->ViewName,
                       entry->Identity.key);
    }
}

std::shared_ptr<ViewCache> ViewCaches::find_live(const ViewIdentity& identity) const {
    for (auto [at, end] = _entries.equal_range(identity.key); at != end; ++at) {
        if (!at->second->IsExpired() && at->second->Identity == identity) return at->second;
    }
    return nullptr;
}

/// Ends the entries of this identity, and drops at once the tables that nobody reads, which frees their names.
void ViewCaches::retire(const ViewIdentity& identity) {
    std::vector<std::shared_ptr<ViewCache>> retired;
    {
        const std::lock_guard lock(_mutex);
        for (auto [at, end] = _entries.equal_range(identity.key); at != end; ++at) {
            if (at->second->Identity == identity) retired.emplace_back(at->second)->Retire();
        }
    }
    for (const auto& entry : retired) remove_unused(entry);
}

/// For a retired entry. One whose table is being read, or cannot be dropped now, stays for a later cleanup.
bool ViewCaches::remove_unused(const std::shared_ptr<ViewCache>& entry) {
    // The entry is retired, so nobody can take a new lease, and a zero read here stays zero
    // without the lock.
    if (entry->Users > 0) return false;
    try {
        // Dropped before the entry is erased, so that a failure leaves it in the map to be tried
        // again.
        entry->Table.Drop();
    } catch (const Utils::Error&) {
        return false;
    }
    const std::lock_guard lock(_mutex);
    const auto [first, end] = _entries.equal_range(entry->Identity.key);
    // Matched by pointer, since several entries can share the key. Finding none means another
    // thread removed it first.
    const auto at = std::find_if(first, end, [&](const auto& other) { return other.second == entry; });
    if (at == end) return false;
    _entries.erase(at);
    return true;
}

void ViewCaches::AddMetadata(std::shared_ptr<const Objects::View> view) {
    std::string cellsetId = view->CellsetId();
    const std::lock_guard lock(_mutex);
    _metadata.set(std::move(cellsetId), std::move(view));
}

std::shared_ptr<const Objects::View> ViewCaches::FindMetadata(const std::string& cellsetId) const {
    const std::lock_guard lock(_mutex);
    const auto* view = _metadata.lookup(cellsetId);
    return view ? *view : nullptr;
}

std::shared_ptr<const Objects::View> ViewCaches::RemoveMetadata(const std::string& cellsetId) {
    const std::lock_guard lock(_mutex);
    const auto* view = _metadata.lookup(cellsetId);
    // The pointer leads into the dictionary, so the view is copied out before its slot is removed.
    std::shared_ptr<const Objects::View> removed = view ? *view : nullptr;
    _metadata.remove(cellsetId);
    return removed;
}

}  // namespace Vantrel::Qor::Cache
