/*
 * Builds the cache settings from the configuration in one pass. Read starts from a default
 * CacheSettings and offers its defaults as fallbacks for the keys, then passes values it has just
 * read to read_items, which walks the numbered lists of views and dimensions. The scalar values
 * therefore have to be read before the lists.
 */
#include "datacache/cache_settings.h"

#include "foundation/config.h"

namespace Vantrel::Qor::Cache {
namespace {

constexpr const char* kBatchSizeKey = "Configuration/Subsets/BatchSize";

/// The list ends at the first index without a name.
std::vector<CacheItemSettings> read_items(const Utils::Config& config, const std::string& list, bool isGlobal,
                                          std::int64_t batchSize) {
    std::vector<CacheItemSettings> items;
    while (true) {
        // The size of the list doubles as the next index: the first probe ends in "[0]/", and
        // after two items it ends in "[2]/". A gap in the numbering hides the items behind it.
        const std::string item = list + "[" + std::to_string(items.size()) + "]/";
        if (!config.HasSetting(item + "Name", false)) return items;
        items.push_back({
            .Name = config.GetString(item + "Name"),
            .IsGlobal = isGlobal,
            .StartupType = FromName<CacheStartupType>(CacheStartupTypeNames, config.GetString(item + "Method"))
                               .value_or(CacheStartupType::OnDemand),
            .RefreshType = FromName<RefreshType>(RefreshTypeNames, config.GetString(item + "Refresh"))
                               .value_or(RefreshType::Duration),
            .RefreshFrequency = config.GetInt(item + "RefreshFrequency"),
            .TimeToLive = config.GetInt(item + "TimeToLive"),
            .BatchSize = batchSize,
        });
    }
}

}  // namespace

CacheSettings CacheSettings::Read(const Utils::Config& config) {
    const std::string root = "Configuration/Cache/";
    CacheSettings settings;
    settings.Enabled = config.GetBool(root + "Enabled", settings.Enabled);
    settings.DimensionBatchSize = config.GetInt(kBatchSizeKey, settings.DimensionBatchSize);

    SessionCacheSettings& session = settings.SessionCache;
    session.Enabled = config.GetBool(root + "SessionCache/Enabled", session.Enabled);
    session.TimeToLive = config.GetInt(root + "SessionCache/TimeToLive", session.TimeToLive);

    GlobalCacheSettings& global = settings.GlobalCache;
    global.Enabled = config.GetBool(root + "GlobalCache/Enabled", global.Enabled);
    // Items carry the global switch as IsGlobal, so a disabled global cache still lists them, but
    // not as global. Views read the batch size without the fallback of 70000 that dimensions get.
    global.Views = read_items(config, root + "GlobalCache/Views", global.Enabled, config.GetInt(kBatchSizeKey));
    global.Dimensions =
        read_items(config, root + "GlobalCache/Dimensions", global.Enabled, settings.DimensionBatchSize);
    return settings;
}

}  // namespace Vantrel::Qor::Cache
