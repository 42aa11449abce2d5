#include "objects/view_reader.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

#include "objects/subset.h"
#include "objects/view_requests.h"
#include "objects/view_writer.h"
#include "odata/tm1_odata_api.h"
#include "platform/clock.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::ViewDefn;

constexpr std::size_t kMaxOutstandingBatches = 10;
constexpr std::chrono::milliseconds kBatchCheckInterval{50};
constexpr std::chrono::milliseconds kBatchStartInterval{100};
constexpr std::uint64_t kAllRows = std::numeric_limits<std::uint64_t>::max();

std::shared_ptr<ViewDefn> working_copy(const ViewRequestContext& context) {
    if (!context.Defn()) throw std::invalid_argument("The request has no view definition.");
    auto defn = std::make_shared<ViewDefn>(*context.Defn());
    // A writer's rows have fields of their own for the row dimensions.
    if (context.Statement() || context.Writer()) defn->IsFlattened = true;
    const auto name_hierarchies = [](auto& axis) {
        for (auto& entry : axis) entry.HierarchyName = hierarchy_of(entry);
    };
    name_hierarchies(defn->Titles);
    name_hierarchies(defn->Rows);
    name_hierarchies(defn->Columns);
    return defn;
}

/// Equal for two reads exactly when one can go on in the other's cellset. The row limit only picks rows out of it.
std::string cellset_origin(const TM1API::TM1ODataAPI& api, ViewDefn defn) {
    defn.RowLimit = 0;
    return defn.GetCacheIdentity() + api.Identity();
}

void log_request(const ViewDefn& defn) {
    const Reporter reporter = ProcessReporter();
    const Site site = kViewSource("GetView");
    if (!reporter.IsTraceEnabled(Section::Views, Level::Trace)) return;
    if (defn.ViewType == ViewType::ServerView) {
        reporter.Write(site, Level::Trace, Section::Views, {}, "View [%s] requested from cube [%s].", defn.ViewName,
                       defn.CubeName);
    } else if (defn.ViewType == ViewType::MDX) {
        reporter.Write(site, Level::Trace, Section::Views, defn.MDX, "View MDX requested from cube [%s].",
                       defn.CubeName);
    }
}

/// The batches that are started and not yet handed over, oldest first. None of their tasks outlives it.
struct RunningBatches {
    struct Batch {
        QueryOptions options;
        std::shared_future<void> task;
    };

    ~RunningBatches() {
        for (const Batch& batch : batches) {
            if (batch.task.valid()) batch.task.wait();
        }
    }

    bool OldestIsDone(std::chrono::milliseconds patience = {}) const {
        return !batches.empty() && batches.front().task.wait_for(patience) == std::future_status::ready;
    }

    std::deque<Batch> batches;
};

}  // namespace

void View::GetView(const std::shared_ptr<ViewRequestContext>& context) {
    const std::shared_ptr<ViewDefn> defn = context ? context->Defn() : nullptr;
    const auto let_go_of_request = [&] {
        Writer.reset();
        Context.reset();
        Listener.reset();
    };
    const auto read = [&] {
        if (!context) throw std::invalid_argument("There is no request.");
        Context = context;
        Listener = context->Listener();
        try {
            if (defn) log_request(*defn);
            ViewReader(*this).get_view();
        } catch (...) {
            if (Writer) Writer->Close();
            let_go_of_request();
            throw;
        }
        let_go_of_request();
    };

    if (defn && defn->ViewType == ViewType::MDX) {
        Guard(kViewSource(), Section::Views, "ERR_VIEW_MDXFAILED", defn->MDX, defn->CubeName).Run(read);
    } else {
        Guard(kViewSource(), Section::Views, "ERR_VIEW_READFAILED", defn ? defn->ViewName : ViewName,
              defn ? defn->CubeName : CubeName)
            .Run(read);
    }
}

ViewReader::ViewReader(View& view)
    : _view(view), _context(*view.Context), _defn(working_copy(_context)), _parser(view, *_defn) {}

void ViewReader::get_view() {
    // No later read can go on in the cellset of a read that was given no id and gives none out, and the server would
    // keep it until the session ends. One that a metadata read gives out is freed when its entry is dropped.
    const bool ownsCellset = _context.CellsetId.empty();
    try {
        read_view();
    } catch (...) {
        if (ownsCellset) free_cellset();
        throw;
    }
    if (ownsCellset && !_context.Options.MetadataOnly) free_cellset();
}

void ViewReader::free_cellset() noexcept {
    try {
        if (_view.API) _view.API->CellsetDelete(_view.CellsetId());
    } catch (...) {
        // Only an abort raises here, and the session's end frees the cellset then.
    }
    // An id that names no cellset would send the next page to an error.
    _view._cellsetId.clear();
    _context.CellsetId.clear();
}

void ViewReader::read_view() {
    const QueryOptions& options = _context.Options;
    // A cellset belongs to the session that made it, so its pages and its deletion need that session: without one,
    // each request would open a session of its own.
    api_of(_view).IsConnected(false);
    _context.Settings = Pylora::GetLibrarySettings();
    _view.ViewName = _defn->ViewName;
    if (!_view.RowSet) _view.RowSet = std::make_shared<ViewRowSet>();
    _view._cellsetOrigin = cellset_origin(api_of(_view), *_defn);
    _metadataKnown = _defn->ViewType == ViewType::Definition && adopt_metadata();
    attach_writer();

    // The view cache holds whole views as they are now, not pages, and not an earlier cellset.
    const bool cacheable = _cache && _context.Statement() && options.Top == 0 && options.Skip == 0 &&
                           !options.MetadataOnly && _context.CellsetId.empty();
    if (cacheable && serve_from_cache()) return;

    if (_metadataKnown) {
        _parser.PrepareWriter();
    } else {
        load_column_subsets();
    }
    if (_defn->ViewType == ViewType::ServerView)
        return _view.parse(*_defn, *get_named_view_response(_view, *_defn), {});
    if (_defn->ViewType == ViewType::MDX) return _view.parse(*_defn, *get_mdx_view_response(_view, *_defn), {});

    const std::int32_t batchSize = _context.Settings.ViewBatchSize;
    const bool needsWholeView = _context.Statement() && HasGroupingOrOrdering(*_context.Statement());
    if (batchSize > 0 && _view.Writer && !options.MetadataOnly && !needsWholeView) {
        read_in_batches(batchSize);
    } else {
        read_at_once();
    }
    if (cacheable) _view.Writer->AddToCache(*_cache, _context);
}

bool ViewReader::adopt_metadata() {
    const std::string& id = _context.CellsetId;
    // A read with a cellset id goes on in that cellset, whoever opened it, and the server tells when it knows none.
    _view._cellsetId = id;
    const auto known = _cache && !id.empty() ? _cache->GetViewMetadataCache(id) : nullptr;
    if (!known) return false;
    // Its rows would be taken for those of this view.
    if (known->_cellsetOrigin != _view._cellsetOrigin) {
        _reporter.Raise(kViewSource("get_view"), Section::Views, "ERR_VIEW_CELLSETOTHER", {}, id, _defn->ViewName,
                        _defn->CubeName);
    }

    _view.CubeName = known->CubeName;
    _view.LastSchemaUpdate = known->LastSchemaUpdate;
    _view.LastDataUpdate = known->LastDataUpdate;
    _view.TitleDimensions = known->TitleDimensions;
    _view.RowDimensions = known->RowDimensions;
    _view.ColumnDimensions = known->ColumnDimensions;
    _view.Columns = known->Columns;
    _view.ColumnCount = known->ColumnCount;
    _view.CellCount = known->CellCount;
    _view.RowCount = known->RowCount;
    _totalRows = known->RowCount;
    return true;
}

void ViewReader::attach_writer() {
    if (_context.Statement()) {
        _context.Defn(_defn);
        _context.Writer(std::make_shared<DatabaseViewWriter>(_view.Context));
        _context.API = _view.API;
        _context.ConnectionName = _view.API->ConnectionName();
        if (_context.UserId.empty()) _context.UserId = _view.API->Username();
    }
    _view.Writer = _context.Writer();
}

bool ViewReader::serve_from_cache() {
    std::shared_ptr<CachedViewLease> cached = _cache->GetCachedView(_context);
    if (!cached) return false;
    _view.check_abort(Section::Views);

    if (_defn->HasMappings()) {
        for (auto& mapping : _defn->Mappings) ExpandTemplate(mapping, _view);
    }
    _view.Writer->SetCachedView(std::move(cached));
    trace(kViewSource("get_view"), "View [%s] sent to the response stream.  Elapsed: %fs", _view.ViewName, notify({}));
    return true;
}

void ViewReader::load_column_subsets() {
    QueryOptions options;
    options.ExpandHierarchy = true;
    std::uint64_t columns = _defn->Columns.empty() ? 0 : 1;
    for (const Definitions::SubsetDefn& entry : _defn->Columns) {
        const auto defn = std::make_shared<Definitions::SubsetDefn>(entry);
        defn->BreakHierarchy = true;
        // The axis is not cut to the limit, and every member on it needs its type.
        defn->MemberLimit = 0;

        const auto subset = std::make_shared<Subset>();
        subset->SetAPI(_view.API);
        subset->GetSubset(defn, options);
        _view.ColumnSubsets.push_back(subset);
        columns = std::min<std::uint64_t>(columns * subset->Members.size(), std::numeric_limits<std::int32_t>::max());
    }
    _view.ColumnCount = static_cast<std::int32_t>(columns);
}

void ViewReader::read_at_once() {
    const Rows rows = wanted_rows(kAllRows);
    QueryOptions options = _context.Options;
    if (rows.end != kAllRows) options.Top = rows.Count();
    options.CellsOnly = _metadataKnown;
    options.IsLastBatch = true;

    // A Top of 0 would ask for all rows, not for none.
    QueryOptions request = options;
    request.MetadataOnly |= rows.Count() == 0;
    Timing timing;
    if (!_metadataKnown) {
        timing = read_with_axes(request);
    } else if (!request.MetadataOnly) {
        timing = read_page(request);
    }
    trace(kViewSource("get_view"), "View [%s] processed.  Response: %fs  Parse: %fs", _view.ViewName, timing.response,
          timing.parse);

    report_to_context();
    trace(kViewSource("get_view"), "View [%s] sent to the response stream.  Elapsed: %fs", _view.ViewName,
          notify(options));
}

void ViewReader::read_in_batches(std::uint64_t batchSize) {
    if (!_metadataKnown) {
        QueryOptions counting;
        counting.MetadataOnly = true;
        read_with_axes(counting);
    }
    report_to_context();

    const Rows rows = wanted_rows(_totalRows);
    const std::uint64_t count = (rows.Count() + batchSize - 1) / batchSize;
    _view.RowCount = static_cast<std::int32_t>(rows.Count());
    trace(kViewSource("get_view"), "View [%s].  Total records: %u  Batch size %u.  Splitting up into %u batches.",
          _view.ViewName, rows.Count(), batchSize, count);
    if (count == 0) notify({});

    RunningBatches running;
    auto& batches = running.batches;
    for (std::uint64_t started = 0; started < count || !batches.empty();) {
        _view.check_abort(Section::Cache);
        if (started < count && batches.size() < kMaxOutstandingBatches) {
            if (started > 0) std::this_thread::sleep_for(kBatchStartInterval);
            auto previous = batches.empty() ? std::shared_future<void>() : batches.back().task;
            QueryOptions& options = batches.emplace_back().options;
            options.Skip = rows.first + started * batchSize;
            options.Top = std::min(batchSize, rows.end - options.Skip);
            options.BatchNumber = started++;
            options.FilterByBatch = options.CellsOnly = true;
            options.IsLastBatch = started == count;
            // The task drops its predecessor when it ends, so that finished tasks do not pile up in a chain.
            batches.back().task = std::async(std::launch::async, [this, options, previous]() mutable {
                process_batch(options, std::exchange(previous, {}));
            });
        } else {
            running.OldestIsDone(kBatchCheckInterval);
        }

        for (; running.OldestIsDone(); batches.pop_front()) {
            const auto& [options, task] = batches.front();
            task.get();
            trace(kViewSource("get_view"),
                  "View [%s] batch %u sent to the response stream.  Top: %u  Skip: %u  Elapsed: %fs", _view.ViewName,
                  options.BatchNumber, options.Top, options.Skip, notify(options));
        }
    }
}

void ViewReader::process_batch(const QueryOptions& options, const std::shared_future<void>& previous) const {
    const Timing timing = read_page(options, previous);
    trace(kViewSource(), "View [%s] batch %u processed.  Top: %u  Skip: %u  Response: %fs  Parse: %fs", _view.ViewName,
          options.BatchNumber, options.Top, options.Skip, timing.response, timing.parse);
}

ViewReader::Timing ViewReader::read_with_axes(const QueryOptions& options) {
    const std::int32_t assumedColumns = _view.ColumnCount;
    const std::int64_t start = Platform::ClockMilliseconds();
    auto response = get_generated_view_response(_view, *_defn, options);
    Timing timing{Platform::SecondsSince(start)};

    CellsetReply reply = _parser.ParseJson(*response);
    response.reset();
    if (!reply.Document["Axes"].IsArray()) _parser.RaiseMissing(kViewSource("parse"), "Axes");
    _parser.ReadMetadata(reply.Document.Root());
    _totalRows = _view.RowCount;

    const bool paged = options.Top != 0 || options.Skip != 0;
    if (!options.MetadataOnly && paged && _view.ColumnCount != assumedColumns) {
        // The page was cut by the sizes of the column subsets, but the cellset has other columns: empty ones are gone.
        QueryOptions page = options;
        page.CellsOnly = true;
        timing.response += read_page(page).response;
    } else if (!options.MetadataOnly) {
        _parser.ReadCells(reply, options);
    }
    timing.parse = Platform::SecondsSince(start) - timing.response;
    return timing;
}

ViewReader::Timing ViewReader::read_page(const QueryOptions& options, const std::shared_future<void>& previous) const {
    const std::uint64_t left = _totalRows - std::min(_totalRows, options.Skip);
    const std::uint64_t rows = options.Top == 0 ? left : std::min(left, options.Top);
    if (rows == 0) return {};
    if (_view.CellsetId().empty()) _parser.RaiseMissing(kViewSource("parse"), "ID");

    const std::int64_t start = Platform::ClockMilliseconds();
    auto response = get_generated_view_response(_view, *_defn, options);
    const double waited = Platform::SecondsSince(start);
    CellsetReply reply = _parser.ParseJson(*response);
    response.reset();

    // Pages are fetched side by side but written in turn, so that the table holds the rows in the view's order.
    if (previous.valid()) previous.get();
    _parser.ReadCells(reply, options);
    return {waited, Platform::SecondsSince(start) - waited};
}

ViewReader::Rows ViewReader::wanted_rows(std::uint64_t available) const {
    const QueryOptions& options = _context.Options;
    Rows rows{options.Skip, available};
    if (_defn->RowLimit > 0) rows.end = std::min<std::uint64_t>(rows.end, _defn->RowLimit);
    if (options.Top != 0 && options.Top < rows.Count()) rows.end = rows.first + options.Top;
    return rows;
}

void ViewReader::report_to_context() const {
    _context.RowCount = _view.RowCount;
    _context.CellsetId = _view.CellsetId();
}

double ViewReader::notify(const QueryOptions& options) const {
    const std::int64_t start = Platform::ClockMilliseconds();
    if (_view.Listener) _view.Listener->Notify(_view.Context, options);
    return Platform::SecondsSince(start);
}

}  // namespace Vantrel::Qor::Objects
