#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

#include "bench/bare.h"
#include "bench/child.h"
#include "bench/host.h"
#include "bench/prepared_server.h"
#include "bench/roads.h"

namespace bench {
namespace {

constexpr const char* kUsage =
    "usage: qor-bench [--small] [NAME...]\n"
    "Prints each figure as \"name: value\", and what it was made from to standard error. With names of figures or of\n"
    "growth cases it measures only those, as for a profile. --small takes a hundredth of the data: the figures then\n"
    "mean nothing.\n";

struct Case {
    const char* name;
    Road road;
};

const std::vector<Case> kOverFloor = {
    {"view_native", ViewNative}, {"view_host", ViewHost},     {"sql_cold", SqlCold},
    {"sql_cached", SqlCached},
#ifdef QOR_DOTNET_DIR
    {"dotnet_read", DotnetRead}, {"dotnet_walk", DotnetWalk}, {"dotnet_native_walk", DotnetNativeWalk},
    {"dotnet_sql", DotnetSql},
#endif
};
const std::vector<Case> kMemory = {
    {"memory_native", ViewNative},
    {"memory_host", ViewHost},
    {"memory_sql", SqlCold},
#ifdef QOR_DOTNET_DIR
    {"memory_dotnet_walk", DotnetWalk},
#endif
};
const std::vector<Case> kGrowth = {
    {"growth_view", ViewHost},
    {"growth_flattened", FlattenedView},
    {"growth_columns", WideView},
    {"growth_sorted", SortedSubset},
    {"growth_nested", NestedSubset},
    {"growth_paths_uncached", PathsUncached},
    {"growth_paths_into_cache", PathsIntoCache},
    {"growth_paths_from_cache", PathsFromCache},
    {"growth_write", CellWrite},
    {"growth_in_list", LongInList},
};

// Seconds. With the turns that do not count and the memory figures, a whole run takes about three minutes.
constexpr double kOverFloorBudget = 40;
constexpr double kSmallRequestBudget = 1;
constexpr double kGrowthCaseBudget = 9;

using Timing = std::function<double()>;

/// The median of each timing. They take turns, so that whatever else the machine does hits them alike: first one that
/// does not count, in which the server prepares its replies, then an odd number, as many as fit into about `budget`
/// seconds but at least three.
std::vector<double> medians(const std::vector<Timing>& timings, double budget) {
    for (const Timing& timing : timings) timing();

    std::vector<std::vector<double>> seconds(timings.size());
    const auto take_turn = [&] {
        for (std::size_t i = 0; i < timings.size(); ++i) seconds[i].push_back(timings[i]());
    };
    std::size_t turns = 0;
    for (double spent = 0; turns < 3 || turns % 2 == 0 || spent + 2 * spent / turns < budget; ++turns) {
        spent += SecondsOf(take_turn);
    }

    std::vector<double> middles;
    for (std::vector<double>& taken : seconds) {
        std::sort(taken.begin(), taken.end());
        middles.push_back(taken[turns / 2]);
    }
    return middles;
}

Timing timing_of(Road road, const Setting& setting) {
    return [road, &setting] { return road(setting).seconds; };
}

void print(const char* name, double value) {
    std::printf("%s: %.2f\n", name, value);
    std::fflush(stdout);
}

/// Returns the ratio.
double explain(const char* name, double measured, double base, const char* unit) {
    std::fprintf(stderr, "   %-24s %9.1f %s / %7.1f %s = %5.2f\n", name, measured, unit, base, unit, measured / base);
    return measured / base;
}

class Benchmark {
public:
    Benchmark(bool small, std::set<std::string> names)
        : _names(std::move(names)),
          _small(small),
          _large{.model = {small ? 1'000U : 100'000U}},
          _tenth{.model = {_large.model.size / 10}},
          _server([&](const Child::Report& report) {
              const PreparedServer server({_large.model, _tenth.model});
              report(server.Url());
              pause();
          }) {
        _large.url = _tenth.url = _server.Line();
    }

    void Run() const {
        // First, while this process is small and has no thread: its children start out with its memory.
        memory();
        over_floor();
        if (wants("small_request")) small_request();
        if (wants("stop_check")) stop_check();
        growth();
    }

private:
    bool wants(const char* name) const { return _names.empty() || _names.contains(name); }

    double budget(double seconds) const { return _small ? 0 : seconds; }

    void memory() const {
        for (const Case& figure : kMemory) {
            if (!wants(figure.name)) continue;
            const auto in_child = [](const auto& work) {
                return std::stod(Child([&](const Child::Report& report) { report(std::to_string(work())); }).Line());
            };
            const double peak = in_child([&] { return figure.road(_large).peak; });
            const double reply = in_child([&] { return BareGet(_large.url + kLatestCellset).size(); });
            print(figure.name, explain(figure.name, peak / 1e6, reply / 1e6, "MB"));
        }
    }

    void over_floor() const {
        std::vector<const char*> names;
        std::vector<Timing> timings;
        for (const Case& figure : kOverFloor) {
            if (!wants(figure.name)) continue;
            names.push_back(figure.name);
            timings.push_back(timing_of(figure.road, _large));
        }
        if (names.empty()) return;

        timings.push_back(timing_of(Floor, _large));
        const std::vector<double> seconds = medians(timings, budget(kOverFloorBudget));
        for (std::size_t i = 0; i < names.size(); ++i) {
            print(names[i], explain(names[i], seconds[i] * 1e3, seconds.back() * 1e3, "ms"));
        }
    }

    void small_request() const {
        const std::string dimension = _large.model.Product();
        const std::string url =
            _large.url + "Dimensions('" + dimension + "')/Hierarchies('" + dimension + "')/Elements/$count";
        const std::string count = std::to_string(kProducts);
        Host host(_large.url);

        const auto ask = [&] { Expect(host.corlen.TM1DimensionSizeGet(dimension, dimension) == kProducts, "a size"); };
        const auto ask_bare = [&] { Expect(BareGet(url) == count, "a bare size"); };
        const std::vector<double> seconds =
            medians({[&] { return SecondsOf(ask); }, [&] { return SecondsOf(ask_bare); }}, budget(kSmallRequestBudget));
        print("small_request", explain("small_request", seconds[0] * 1e6, seconds[1] * 1e6, "us"));
    }

    /// In percent of sql_cold.
    void stop_check() const {
        const std::vector<double> seconds =
            medians({timing_of(SqlCold, _large), [&] { return DatabaseWork(_large, false).seconds; },
                     [&] { return DatabaseWork(_large, true).seconds; }},
                    budget(kOverFloorBudget / 2));
        std::fprintf(stderr, "   %-24s database %.1f ms, checked %.1f ms, sql_cold %.1f ms\n", "stop_check",
                     seconds[1] * 1e3, seconds[2] * 1e3, seconds[0] * 1e3);
        print("stop_check", 100 * (seconds[2] - seconds[1]) / seconds[0]);
    }

    void growth() const {
        double worst = 0;
        for (const Case& figure : kGrowth) {
            if (!wants("growth") && !wants(figure.name)) continue;
            const std::vector<double> seconds =
                medians({timing_of(figure.road, _large), timing_of(figure.road, _tenth)}, budget(kGrowthCaseBudget));
            worst = std::max(worst, explain(figure.name, seconds[0] * 1e3, seconds[1] * 1e3, "ms"));
        }
        if (wants("growth")) print("growth", worst);
    }

    const std::set<std::string> _names;
    const bool _small;
    Setting _large;
    Setting _tenth;
    const Child _server;
};

bool is_known(const std::string& name) {
    const auto lists = [&](const std::vector<Case>& cases) {
        return std::any_of(cases.begin(), cases.end(), [&](const Case& figure) { return name == figure.name; });
    };
    return name == "small_request" || name == "stop_check" || name == "growth" || lists(kOverFloor) || lists(kMemory) ||
           lists(kGrowth);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    std::set<std::string> names(argv + 1, argv + argc);
    const bool small = names.erase("--small") != 0;
    if (!std::all_of(names.begin(), names.end(), bench::is_known)) {
        std::fputs(bench::kUsage, stderr);
        return 2;
    }
    try {
        bench::Benchmark(small, std::move(names)).Run();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "qor-bench: %s\n", failure.what());
        return 1;
    }
}
