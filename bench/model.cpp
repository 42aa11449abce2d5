#include "bench/model.h"

#include <cstdint>

#include "standin/handles.h"
#include "standin/service.h"

namespace bench {
namespace {

standin::Names numbered(const char* stem, std::size_t count) {
    standin::Names names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(ElementName(stem, i));
    return names;
}

standin::HierarchyHandle add_dimension(standin::Service& service, const std::string& name) {
    service.With([&](standin::Context& context) { context.model.AddDimension(name); });
    return {service, name, name};
}

standin::CubeHandle add_cube(standin::Service& service, const std::string& name, const standin::Names& dimensions) {
    service.With([&](standin::Context& context) {
        std::vector<standin::Dimension*> found;
        for (const std::string& dimension : dimensions) found.push_back(&context.model.dimensions.Get(dimension));
        context.model.AddCube(name, found);
    });
    return {service, name};
}

}  // namespace

std::string ElementName(const char* stem, std::size_t index) {
    return stem + (' ' + std::to_string(index));
}

double Amount(std::size_t row, std::size_t column) {
    std::uint64_t mixed = (row * 100'003 + column + 1) * 0x9E3779B97F4A7C15;
    mixed = (mixed ^ (mixed >> 31)) * 0xBF58476D1CE4E5B9;
    return static_cast<double>(1 + (mixed >> 20) % 9'999'999) / 100;
}

std::string Model::AccountName(std::size_t index) const {
    constexpr std::size_t kPrime = 7919;
    return ElementName("Account", index * kPrime % size);
}

void Model::Build(standin::Service& service) const {
    const standin::Names customers = numbered("Customer", size / kProducts);
    const standin::Names products = numbered("Product", kProducts);
    const standin::Names measures = numbered("Measure", kMeasures);
    const standin::Names days = numbered("Day", Days());
    const standin::Names groups = numbered("Group", Groups());
    add_dimension(service, Customer()).Add(customers);
    add_dimension(service, Product()).Add(products);
    add_dimension(service, Measure()).Add(measures);
    add_dimension(service, Day()).Add(days);

    const auto account = add_dimension(service, Account()).Consolidate("Total", {});
    account.Add(groups, standin::ElementType::Consolidated).Consolidate("Total", {groups.begin(), groups.end()});
    for (std::size_t group = 0; group < groups.size(); ++group) {
        std::vector<standin::Component> components;
        for (std::size_t i = 0; i < kGroupSize; ++i) components.emplace_back(AccountName(group * kGroupSize + i));
        account.Consolidate(groups[group], components);
    }

    add_cube(service, Plan(), {Customer(), Product(), Measure()});
    const auto sales = add_cube(service, Sales(), {Customer(), Product(), Measure()});
    const auto ledger = add_cube(service, Ledger(), {Account(), Measure()});
    const auto calendar = add_cube(service, Calendar(), {Measure(), Day()});
    for (std::size_t row = 0; row < size; ++row) {
        for (std::size_t column = 0; column < kMeasures; ++column) {
            sales.Set({customers[row / kProducts], products[row % kProducts], measures[column]}, Amount(row, column));
        }
        ledger.Set({AccountName(row), measures.front()}, Amount(row, 0));
    }
    sales.View("All",
               {.rows = {{.dimension = Customer()}, {.dimension = Product()}}, .columns = {{.dimension = Measure()}}});
    for (std::size_t row = 0; row < kMeasures; ++row) {
        for (std::size_t day = 0; day < days.size(); ++day) calendar.Set({measures[row], days[day]}, Amount(row, day));
    }
}

}  // namespace bench
