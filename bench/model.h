#pragma once

#include <cstddef>
#include <string>

namespace standin {
class Service;
}

namespace bench {

inline constexpr std::size_t kProducts = 100;
inline constexpr std::size_t kMeasures = 10;
inline constexpr std::size_t kGroupSize = 10;

/// The dimensions and cubes of one size, which is a multiple of kProducts. Models of several sizes share a server.
struct Model {
    std::size_t size = 0;

    std::string Customer() const { return named("Customer"); }
    std::string Product() const { return named("Product"); }
    std::string Measure() const { return named("Measure"); }
    /// "Total", over Groups() groups of kGroupSize accounts each.
    std::string Account() const { return named("Account"); }
    /// Has Days() elements.
    std::string Day() const { return named("Day"); }

    /// Customer and Product, which make `size` rows, by Measure. Every cell is filled. Its stored view "All" shows
    /// them all, in that layout.
    std::string Sales() const { return named("Sales"); }
    /// As Sales, but empty.
    std::string Plan() const { return named("Plan"); }
    /// Account by Measure. Only the first measure is filled.
    std::string Ledger() const { return named("Ledger"); }
    /// Measure by Day. Every cell is filled.
    std::string Calendar() const { return named("Calendar"); }

    std::size_t Groups() const { return size / kGroupSize; }
    std::size_t Days() const { return size / 10; }
    /// The elements of Account.
    std::size_t Elements() const { return 1 + Groups() + size; }

    /// The accounts are numbered out of their order in the dimension, so that sorting them is work.
    std::string AccountName(std::size_t index) const;

    void Build(standin::Service& service) const;

private:
    std::string named(const char* stem) const { return stem + std::to_string(size); }
};

/// "Product 7"
std::string ElementName(const char* stem, std::size_t index);

/// What a filled cell holds: an amount with two decimals, below 100,000, that follows no pattern.
double Amount(std::size_t row, std::size_t column);

}  // namespace bench
