/*
 * Fills the member store from the server, either with a whole dimension page by page or with just
 * the names that are not stored yet. Both ways build a temporary subset, request its elements
 * through RequestElements and hand the reply to parse, which checks all of it before it stores
 * anything. A full load reads the attributes first. For single names, fetch_missing sends the
 * misses through fetch_batch in chunks, and fetch_ancestors repeats that for the parents, level by
 * level. The shared tables change under _mutex, which these methods do not hold while a request
 * runs.
 */
#include <algorithm>

#include "definitions/mdx.h"
#include "foundation/json_needs.h"
#include "objects/member_store.h"
#include "odata/temp_subset.h"
#include "odata/tm1_odata_api.h"
#include "platform/clock.h"

namespace Vantrel::Qor::Objects {
namespace {

constexpr Source here{"DimensionCache", "Vantrel::Qor::Cache::DimensionCache"};

/// Paths run through an element's last parent.
std::optional<std::string> parent_name(Json::Node element) {
    // Stays empty for an element without parents, which ends the climb in fetch_ancestors.
    std::optional<std::string> name;
    for (const Json::Node parent : element["Parents"].Items()) name = parent["Name"].String();
    return name;
}

/// What the request asked for and the cache could not do without: without its parents an element would be placed at
/// the top, without its attributes it would have none, and without the weights every member would weigh the same.
void require_members(const Reporter& reporter, Json::Node reply, bool attributes, bool weights) {
    const Site site = here("parse");
    for (const Json::Node element : reply["Elements"].Items()) {
        // parse runs these checks before it stores an element, so parent_name can later read the
        // names of a stored element's parents without checking again.
        Json::Require(reporter, site, Section::Cache, element,
                      {{"Name", Json::Kind::String}, {"Parents", Json::Kind::Array}});
        if (attributes) Json::Require(reporter, site, Section::Cache, element, {{"Attributes", Json::Kind::Object}});
        for (const Json::Node parent : element["Parents"].Items()) {
            Json::Require(reporter, site, Section::Cache, parent, {{"Name", Json::Kind::String}});
        }
    }
    // Only a request with weights expands the Hierarchy, so its absence from any other reply is no
    // error.
    if (!weights) return;
    Json::Require(reporter, site, Section::Cache, reply, {{"Hierarchy", Json::Kind::Object}});
    Json::Require(reporter, site, Section::Cache, reply["Hierarchy"], {{"Members", Json::Kind::Array}});
    for (const Json::Node member : reply["Hierarchy"]["Members"].Items()) {
        Json::Require(reporter, site, Section::Cache, member,
                      {{"Name", Json::Kind::String}, {"Weight", Json::Kind::Number}});
    }
}

}  // namespace

// The depth request reads the members because the parameters have been moved from by then.
// _dimension and _hierarchy must therefore be declared before _depth, as members are initialised
// in the order of their declaration.
MemberStore::MemberStore(TM1API::TM1ODataAPI& api, std::string dimension, std::string hierarchy, Options options)
    : _reporter(api.GetReporter()),
      _dimension(std::move(dimension)),
      _hierarchy(std::move(hierarchy)),
      _options(options),
      _depth(api.DimensionDepthGet(_dimension, _hierarchy)) {}

// Each page is stored as it arrives, so a failure midway leaves the earlier pages in the store.
// With 250 elements, an empty store and a batch size of 100, the requests are top 100, then top
// 100 skip 100, then top 50 skip 200.
void MemberStore::LoadDimension(TM1API::TM1ODataAPI& api) {
    _reporter.Write(here(), Level::Trace, Section::Cache, "", "Loading dimension [%s] into global cache.", _dimension);
    const std::int64_t total = api.DimensionSizeGet(_dimension, _hierarchy);
    // A batch size of 0, or one above the dimension's size, gives a single request: Top stays 0,
    // for which RequestElements writes no $top.
    const bool batched = _options.BatchSize > 0 && _options.BatchSize <= total;
    LoadAttributes(api);
    check_abort(Section::Cache);

    const std::string hierarchy = Definitions::ShortHierarchyMdx(_dimension, _hierarchy);
    TM1API::TempSubset subset(api, _dimension, _hierarchy, "{ TM1SubsetAll(" + hierarchy + ") }");

    double requestTotal = 0;
    double parseTotal = 0;
    QueryOptions page;
    page.Top = batched ? _options.BatchSize : 0;
    for (std::size_t batch = 0;; ++batch) {
        const std::size_t before = size();
        const auto requestStart = Platform::ClockMilliseconds();
        // The weights come for the whole hierarchy at once.
        const Fetch fetch{.api = api, .attributes = true, .weights = batch == 0};
        const auto reply = RequestElements(subset.Name(), fetch, page);
        const double requestSeconds = Platform::SecondsSince(requestStart);
        const auto parseStart = Platform::ClockMilliseconds();
        const std::size_t count = parse(reply, subset.Name(), nullptr, fetch);
        const double parseSeconds = Platform::SecondsSince(parseStart);
        requestTotal += requestSeconds;
        parseTotal += parseSeconds;

        const std::size_t stored = size();
        _reporter.Write(here(), Level::Debug, Section::Cache, "",
                        "Dimension [%s] batch %u - Added: %u, Stored: %u, Response: %fs, Parse: %fs", _dimension, batch,
                        stored - before, stored, requestSeconds, parseSeconds);
        // A later page that adds fewer elements than it asked for ends the loop, so empty replies
        // cannot keep it running. The first page is exempt, since elements stored before this load
        // can make it add fewer.
        const bool ranDry = stored == 0 || (batch > 0 && stored - before < page.Top);
        // A reply longer than its page shows that the limit was not applied, so there is no point
        // in paging on.
        if (!batched || ranDry || count > page.Top || static_cast<std::int64_t>(stored) >= total) break;
        page.Top = std::min(_options.BatchSize, total - static_cast<std::int64_t>(stored));
        // Skip advances by what the reply held, not by what was new to the store, because it
        // counts positions in the subset.
        page.Skip += count;
    }
    subset.Delete();
    _reporter.Write(
        here(), Level::Trace, Section::Cache, "",
        "Finished loading dimension [%s] into global cache. Total response time: %fs  Total parse time: %fs",
        _dimension, requestTotal, parseTotal);
}

const MemberStore::AttributeTable& MemberStore::LoadAttributes(TM1API::TM1ODataAPI& api) {
    std::unique_lock lock(_mutex);
    if (_attributes) return *_attributes;
    // The lock is released for the request, so other users of the store need not wait for the
    // server. Two threads may then both build a table.
    lock.unlock();

    AttributeTable table;
    for (const auto& [name, typeName] : api.DimensionAttributesGet(_dimension, _hierarchy)) {
        AttributeType type = AttributeType::String;
        // Any type name other than these two leaves the attribute a String.
        if (typeName == "Numeric") type = AttributeType::Numeric;
        if (typeName == "Alias") type = AttributeType::Alias;
        table.add(name, Attribute(name, {}, type));
    }
    table.add("Caption", Attribute("Caption"));

    lock.lock();
    // The first table stored wins and a later one is dropped, because callers may already hold a
    // reference to the first.
    if (!_attributes) _attributes = std::move(table);
    return *_attributes;
}

Utils::SharedText MemberStore::RequestElements(const std::string& subset, Fetch fetch,
                                               const QueryOptions& options) const {
    const std::string select = fetch.attributes ? "$select=Name,Attributes,Type,Level,Index" : "$select=Name";
    std::string expand = "?$expand=Elements(" + select + ";$expand=Parents(" + select + ")";
    // Options within Elements(...) are separated by semicolons and must come before its closing
    // bracket, while Hierarchy is a second expanded item and follows after a comma. Names only,
    // with Top 100 and Skip 200, gives
    // ?$expand=Elements($select=Name;$expand=Parents($select=Name);$top=100;$skip=200).
    if (options.Top != 0) expand += ";$top=" + std::to_string(options.Top);
    if (options.Skip != 0) expand += ";$skip=" + std::to_string(options.Skip);
    expand += ")";
    if (fetch.weights) expand += ",Hierarchy($expand=Members($select=Weight,Name))";

    check_abort(Section::Cache);
    return fetch.api.get(TM1API::subset_path(_dimension, _hierarchy, subset, true) + expand);
}

std::size_t MemberStore::parse(const Utils::SharedText& reply, const std::string& subset, const NameSet* requested,
                               Fetch fetch) {
    if (Utils::GetStreamLength(reply) == 0) _reporter.Raise(here(), Section::Cache, "ERR_TM1_NORESPONSE");
    auto document = std::make_unique<const Json::Document>(*reply);
    const Json::Node elements = (*document)["Elements"];
    const Json::Node weights = (*document)["Hierarchy"]["Members"];
    if (!elements.Exists()) {
        _reporter.Raise(here(), Section::Cache, "ERR_PARSE_TOKENNOTFOUND", Utils::ReadStreamHead(reply), "Elements");
    }
    if (!elements.IsArray()) {
        _reporter.Raise(here(), Section::Cache, "ERR_PARSE_UNEXPECTEDTOKENTYPE", Utils::ReadStreamHead(reply),
                        "Elements", "Array");
    }
    require_members(_reporter, document->Root(), fetch.attributes, fetch.weights);
    // Names are compared with the request before the lock is taken, so a reply with a stray
    // element adds nothing to the store. LoadDimension passes null for `requested` and accepts
    // whatever comes.
    for (const Json::Node element : elements.Items()) {
        check_abort(Section::Cache);
        if (requested && !requested->Contains(element["Name"].View())) {
            _reporter.Raise(here(), Section::Cache, "ERR_SUBSET_MEMBERNOTFOUND", "", element["Name"].View(), subset,
                            _dimension);
        }
    }

    // Counts the reply's elements, including those already stored; LoadDimension needs this number
    // for its Skip.
    const std::size_t count = elements.Size();
    const std::lock_guard lock(_mutex);
    _replies.push_back(std::move(document));
    for (const Json::Node member : weights.Items()) _weights.add(member["Name"].String(), member["Weight"].Double());
    bool referredTo = false;
    // The |= matters: with || the first true would keep Add from being called for the remaining
    // elements.
    for (const Json::Node element : elements.Items()) referredTo |= _elements.Add(element["Name"].String(), element);
    // The document is kept only for the sake of nodes that _elements took from it. Since the lock
    // has been held from the push on, the last reply is still the one pushed above.
    if (!referredTo) _replies.pop_back();
    return count;
}

// Each name is a hit, a first miss or a repeated miss. With only A stored, the names A, B, B, A
// give two hits, one miss and one duplicate: a repeated name that is stored counts as a hit every
// time.
void MemberStore::fetch_missing(const Names& names, Fetch fetch) {
    const auto debug = [&](const char* message, const auto&... args) {
        _reporter.Write(here("Load"), Level::Debug, Section::Cache, "", message, args...);
    };
    debug("Evaluating cache for dimension [%s].  Members: %u", _dimension, names.size());

    const auto lookupStart = Platform::ClockMilliseconds();
    Counts counts;
    Names misses;
    NameSet missed;
    for (const std::string& name : names) {
        check_abort(Section::Cache);
        if (find_element(name).Exists()) {
            ++counts.hits;
            debug("Member [%s] found in dimension [%s] cache", name, _dimension);
        } else if (missed.Insert(name)) {
            misses.push_back(name);
            debug("Member [%s] not found in dimension [%s] cache", name, _dimension);
        } else {
            ++counts.duplicates;
            debug("Duplicate subset member [%s] in dimension [%s] cache", name, _dimension);
        }
    }
    counts.misses = misses.size();
    const double lookupSeconds = Platform::SecondsSince(lookupStart);
    debug("Requesting missed cache members for dimension [%s].  Misses: %u", _dimension, misses.size());

    const auto fetchStart = Platform::ClockMilliseconds();
    // Without a batch size all misses go in one chunk. The chunk is 0 only when there are no
    // misses, and then the loop does not run. With 250 misses and a size of 100 the chunks hold
    // 100, 100 and 50 names.
    const std::size_t chunk = _options.BatchSize > 0 ? _options.BatchSize : misses.size();
    std::size_t batches = 0;
    for (auto first = misses.begin(); first != misses.end();) {
        const auto last = first + std::min<std::size_t>(chunk, misses.end() - first);
        fetch_batch(Names(first, last), fetch, ++batches);
        first = last;
    }
    debug("Fetched the missed members of dimension [%s].  Duplicates: %u", _dimension, counts.duplicates);
    log_statistics(counts, batches, lookupSeconds, Platform::SecondsSince(fetchStart));
}

void MemberStore::fetch_batch(const Names& names, Fetch fetch, std::size_t number) {
    // The weights come for the whole hierarchy at once, so only a new element makes it worth asking again.
    fetch.weights = fetch.weights &&
                    !std::ranges::all_of(names, [&](const std::string& name) { return find_weight(name).has_value(); });

    TM1API::TempSubset subset(fetch.api, _dimension, _hierarchy, names);
    const Utils::SharedText reply = RequestElements(subset.Name(), fetch, {});
    NameSet requested;
    for (const std::string& name : names) requested.Insert(name);
    parse(reply, subset.Name(), &requested, fetch);
    // parse has refused elements that were not requested; this is the opposite check, for
    // requested names that the reply left out. What the reply did hold stays stored even if this
    // raises.
    for (const std::string& name : names) {
        if (find_element(name).Exists()) continue;
        _reporter.Raise(here("Load"), Section::Cache, "ERR_SUBSET_MEMBERNOTFOUND", "", name, subset.Name(), _dimension);
    }
    subset.Delete();
    _reporter.Write(here("Load"), Level::Debug, Section::Cache, "",
                    "Batch request %d for dimension [%s] - Members: %u, ResponseSize: %u, ChunkSize: %u", number,
                    _dimension, names.size(), reply->size(), _options.BatchSize);
}

// Elements that were found in the store are followed too: whoever stored them may have failed before their ancestors
// came, or may still be fetching those.
void MemberStore::fetch_ancestors(Names names, Fetch fetch) {
    // Keeps a parent shared by several names from being followed twice, and ends the loop should
    // the parents form a circle. If A and B lie under P, and P under T, the rounds look up P, then
    // T, then stop.
    NameSet seen;
    while (!names.empty()) {
        Names parents;
        for (const std::string& name : names) {
            const auto parent = parent_name(find_element(name));
            if (parent && seen.Insert(*parent)) parents.push_back(*parent);
        }
        const auto isStored = [&](const std::string& name) { return find_element(name).Exists(); };
        // When every parent is stored, the call is skipped, and with it the statistics. Otherwise
        // the whole list is passed, and the stored parents count as hits.
        if (!std::ranges::all_of(parents, isStored)) fetch_missing(parents, fetch);
        names = std::move(parents);
    }
}

void MemberStore::log_statistics(const Counts& counts, std::size_t batches, double lookupSeconds, double fetchSeconds) {
    // The totals are updated after this test, so they cover only requests made while this trace
    // level was wanted.
    if (!_reporter.Wants(Level::Trace, Section::Cache)) return;

    std::unique_lock lock(_mutex);
    _totals.hits += counts.hits;
    _totals.duplicates += counts.duplicates;
    _totals.misses += counts.misses;
    // Copied under the lock so that the averages below come from one consistent state, while the
    // messages are written without holding it.
    const Counts totals = _totals;
    const std::uint64_t requests = ++_requestCount;
    lock.unlock();

    const auto trace = [&](const char* message, const auto&... args) {
        _reporter.Write(here("Load"), Level::Trace, Section::Cache, "", message, args...);
    };
    // At least 1, so that a store asked for no names yet does not divide by zero. Totals of 6
    // hits, 1 duplicate and 3 misses give 60, 10 and 30 percent.
    const std::uint64_t all = std::max<std::uint64_t>(totals.hits + totals.duplicates + totals.misses, 1);
    const auto percent = [&](std::uint64_t part) { return 100.0 * part / all; };
    // Duplicates are settled by the same pass as the hits, and take no time of their own.
    trace("Cache timing for dimension [%s] - Hits: %fs, Duplicates: %fs, Misses: %fs", _dimension, lookupSeconds, 0.0,
          fetchSeconds);
    trace("Cache counts for dimension [%s] - Hits: %u, Duplicates: %u, Misses: %u, Batches: %u, ChunkSize: %u",
          _dimension, counts.hits, counts.duplicates, counts.misses, batches, _options.BatchSize);
    trace(
        "Average cache rates for %d dimension request(s) [%s] - Hits: %d (%.2f%%), Duplicates: %d (%.2f%%), "
        "Misses: %d (%.2f%%)",
        requests, _dimension, totals.hits / requests, percent(totals.hits), totals.duplicates / requests,
        percent(totals.duplicates), totals.misses / requests, percent(totals.misses));
}

}  // namespace Vantrel::Qor::Objects
