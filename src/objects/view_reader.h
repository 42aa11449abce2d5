#pragma once

#include <cstdint>
#include <future>
#include <memory>

#include "objects/data_cache_interface.h"
#include "objects/view_parser.h"

namespace Vantrel::Qor::Objects {

/// The steps of View::GetView, for a view whose Context is set.
class ViewReader {
public:
    explicit ViewReader(View& view);

    void get_view();

private:
    /// A range of rows of the cellset.
    struct Rows {
        std::uint64_t first = 0;
        std::uint64_t end = 0;

        std::uint64_t Count() const { return end > first ? end - first : 0; }
    };

    struct Timing {
        double response = 0;
        double parse = 0;
    };

    void read_view();
    /// Frees the cellset of the read, and gives out no id for it.
    void free_cellset() noexcept;
    bool adopt_metadata();
    void attach_writer();
    bool serve_from_cache();
    void load_column_subsets();
    void read_at_once();
    void read_in_batches(std::uint64_t batchSize);
    Timing read_with_axes(const QueryOptions& options);
    Timing read_page(const QueryOptions& options, const std::shared_future<void>& previous = {}) const;
    void process_batch(const QueryOptions& options, const std::shared_future<void>& previous) const;

    /// The rows that the request asks for, out of `available` ones.
    Rows wanted_rows(std::uint64_t available) const;
    void report_to_context() const;
    /// Returns the seconds that the listener took.
    double notify(const QueryOptions& options) const;

    template <class... Args>
    void trace(const Site& site, std::string_view message, const Args&... args) const {
        _reporter.Write(site, Level::Trace, Section::SQL, {}, message, args...);
    }

    View& _view;
    ViewRequestContext& _context;
    /// A copy, since a read resolves mappings and other threads may share the caller's definition.
    const std::shared_ptr<Definitions::ViewDefn> _defn;
    ViewParser _parser;
    const std::shared_ptr<DataCacheInterface> _cache = g_DataCache.Get();
    const Reporter _reporter = ProcessReporter();
    bool _metadataKnown = false;
    /// The rows of the whole cellset, once its metadata is read.
    std::uint64_t _totalRows = 0;
};

}  // namespace Vantrel::Qor::Objects
