#include <algorithm>
#include <set>

#include "bench/host.h"
#include "bench/roads.h"

namespace bench {
namespace {

using namespace QorObjects;

std::shared_ptr<QorSubsetDefn> all_accounts(const Model& model) {
    auto defn = std::make_shared<QorSubsetDefn>();
    defn->Name = model.Account();
    return defn;
}

template <class Check>
Sample measure_read(Host& host, const std::shared_ptr<QorSubsetDefn>& defn, const Check& check) {
    return Measure([&] { return host.corlen.GetSubset(defn); }, [&](const auto& subset) { check(*subset->Members); });
}

Sample measure_paths(Host& host, const Model& model) {
    const auto defn = all_accounts(model);
    defn->IncludeHierarchy = true;
    return measure_read(host, defn, [&](const QorMembers& members) {
        Expect(members.size() == model.Elements(), "the number of members");
        for (std::size_t account = 0; account < model.size; ++account) {
            const std::size_t group = account / kGroupSize;
            // Before it stand the total, and its own group and all earlier ones.
            const QorMember& member = *members[account + group + 2];
            Expect(member.ID == model.AccountName(account), "a member's name");
            const QorMembers& path = *member.Hierarchy;
            Expect(path.size() == 2 && path[0]->ID == "Total" && path[1]->ID == ElementName("Group", group), "a path");
        }
    });
}

}  // namespace

Sample SortedSubset(const Setting& setting) {
    const Model& model = setting.model;
    Host host(setting.url);
    const auto defn = all_accounts(model);
    defn->SortDirection = QorSortDirection::ASC;
    return measure_read(host, defn, [&](const QorMembers& members) {
        std::set<std::string> names{"Total"};
        for (std::size_t i = 0; i < model.Groups(); ++i) names.insert(ElementName("Group", i));
        for (std::size_t i = 0; i < model.size; ++i) names.insert(model.AccountName(i));
        const auto same = [](const std::string& name, const auto& member) { return name == member->ID; };
        Expect(std::equal(names.begin(), names.end(), members.begin(), members.end(), same), "the members' order");
    });
}

Sample NestedSubset(const Setting& setting) {
    const Model& model = setting.model;
    Host host(setting.url);
    const auto defn = all_accounts(model);
    defn->BreakHierarchy = false;
    return measure_read(host, defn, [&](const QorMembers& roots) {
        Expect(roots.size() == 1 && roots[0]->Children->size() == model.Groups(), "the top of the tree");
        for (std::size_t account = 0; account < model.size; ++account) {
            const QorMembers& group = *roots[0]->Children->at(account / kGroupSize)->Children;
            Expect(group.size() == kGroupSize && group[account % kGroupSize]->ID == model.AccountName(account),
                   "the accounts of a group");
        }
    });
}

Sample PathsUncached(const Setting& setting) {
    Host host(setting.url);
    return measure_paths(host, setting.model);
}

Sample PathsIntoCache(const Setting& setting) {
    Host host(setting.url, Caching::On);
    return measure_paths(host, setting.model);
}

Sample PathsFromCache(const Setting& setting) {
    Host host(setting.url, Caching::On);
    measure_paths(host, setting.model);
    return measure_paths(host, setting.model);
}

}  // namespace bench
