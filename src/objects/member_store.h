#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dense_table.h"
#include "foundation/dictionary.h"
#include "foundation/json.h"
#include "foundation/object_base.h"
#include "foundation/query_options.h"
#include "foundation/reporter.h"
#include "foundation/strings.h"
#include "objects/member.h"

namespace Vantrel::Qor::TM1API {
class TM1ODataAPI;
}

namespace Vantrel::Qor::Objects {

/// Whether the definition asks for attributes that these members were read without.
bool LacksAttributes(const Definitions::SubsetDefn& defn, const MemberList& members);

/// The elements of one hierarchy as far as they have been fetched, from which members get their attributes, parents,
/// weights and hierarchy paths. The data cache keeps such stores; without a cache one serves a single call.
///
/// Elements are kept as the server sent them, and read anew for each definition by the Member::parse that reads every
/// other reply: so a member is the same whichever way it came. Nothing is ever removed, and any number of threads may
/// use a store at once. Each brings its own client, of the same server and user, and waits for no other's request.
class MemberStore : public ObjectBase {
public:
    struct Options {
        /// Serves any definition: every element is fetched with its attributes, weight and ancestors.
        bool IsGlobal = false;
        /// Elements per request; 0 or less asks for all in one.
        std::int64_t BatchSize = 0;
    };

    /// Asks the server for the depth of the hierarchy.
    MemberStore(TM1API::TM1ODataAPI& api, std::string dimension, std::string hierarchy, Options options);

    /// Fetches all there is, so that no later Load needs the server.
    void LoadDimension(TM1API::TM1ODataAPI& api);

    /// Completes the members in place as far as the definition asks, fetching the elements that the store lacks. An
    /// attribute that a member has already stays as it is. The members nested under them get no weight and no path.
    void Load(TM1API::TM1ODataAPI& api, const Definitions::SubsetDefn& defn, const MemberList& members);

private:
    using Names = std::vector<std::string>;
    using NameSet = Utils::TextSet;
    using AttributeTable = Utils::Dictionary<Attribute>;

    struct Counts {
        std::uint64_t hits = 0;
        std::uint64_t duplicates = 0;
        std::uint64_t misses = 0;
    };

    /// Through whom elements are requested, and what is asked for besides names and parents.
    struct Fetch {
        TM1API::TM1ODataAPI& api;
        bool attributes = false;
        bool weights = false;
    };

    // Fetching.
    const AttributeTable& LoadAttributes(TM1API::TM1ODataAPI& api);
    Utils::SharedText RequestElements(const std::string& subset, Fetch fetch, const QueryOptions& options) const;
    /// Stores the reply's elements and returns their number. With `requested`, any other element is an error, and so is
    /// a reply without what `fetch` asked for.
    std::size_t parse(const Utils::SharedText& reply, const std::string& subset, const NameSet* requested, Fetch fetch);
    void fetch_missing(const Names& names, Fetch fetch);
    void fetch_batch(const Names& names, Fetch fetch, std::size_t number);
    void fetch_ancestors(Names names, Fetch fetch);
    void log_statistics(const Counts& counts, std::size_t batches, double lookupSeconds, double fetchSeconds);

    // Completing.
    /// Absent for an element that has not been fetched.
    Json::Node find_element(const std::string& name) const;
    std::optional<double> find_weight(const std::string& name) const;
    std::size_t size() const;
    Member FindMember(const Definitions::SubsetDefn& defn, const std::string& name, const AttributeTable* types) const;
    void ExpandMembers(const Definitions::SubsetDefn& defn, const MemberList& members) const;
    std::shared_ptr<Member> make_ancestor(const Definitions::SubsetDefn& defn, const std::string& name) const;

    const Reporter _reporter;
    const std::string _dimension;
    const std::string _hierarchy;
    const Options _options;
    const std::int32_t _depth;

    /// Guards everything below, and is never held during a request.
    mutable std::mutex _mutex;
    /// Once it is there, it does not change.
    std::optional<AttributeTable> _attributes;
    std::vector<std::unique_ptr<const Json::Document>> _replies;
    Utils::DenseTable<std::string, Json::Node, std::hash<std::string>> _elements;
    Utils::Dictionary<double> _weights;
    Counts _totals;
    std::uint64_t _requestCount = 0;
};

}  // namespace Vantrel::Qor::Objects
