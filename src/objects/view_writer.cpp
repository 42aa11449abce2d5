#include "objects/view_writer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "objects/reply_cells.h"
#include "objects/view.h"

namespace Vantrel::Qor::Objects {

void ViewWriter::Prepare(std::vector<MappedField> fields) {
    _fields = std::move(fields);
    SetPrepared(true);
}

void ViewWriter::WriteBatch(const ReplyCells& /*cells*/, View& /*view*/, const QueryOptions& /*options*/) {}

void ViewWriter::SetCachedView(std::shared_ptr<CachedViewLease> cached) {
    _cachedView = std::move(cached);
}

void ViewWriter::AddToCache(DataCacheInterface& /*cache*/, const ViewRequestContext& /*context*/) {}

void ViewWriter::Close() noexcept {
    _cachedView.reset();
}

std::size_t ViewWriter::for_each_row(const ReplyCells& cells, const View& view, const QueryOptions& options,
                                     const std::function<void(std::size_t, std::size_t)>& write) const {
    const std::size_t width = view.Columns.size();
    const std::int64_t limit = _defn ? _defn->RowLimit : 0;
    std::size_t row = options.Skip;
    for (std::size_t cell = 0; width > 0 && cell < cells.Size(); cell += width, ++row) {
        if (limit > 0 && row >= static_cast<std::size_t>(limit)) break;
        check_abort(Section::Views);
        view.check_abort(Section::Views);
        write(row, cell);
    }
    return row - options.Skip;
}

void JsonViewWriter::WriteBatch(const ReplyCells& cells, View& view, const QueryOptions& options) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json;
    const std::size_t rows = for_each_row(cells, view, options, [&](std::size_t row, std::size_t firstCell) {
        if (firstCell > 0) text.Put(',');
        json.Reset(text);
        json.StartArray();
        for (const MappedField& field : _fields) {
            json.StartObject();
            json.Key("Value");
            field.GetValue(cells, row, firstCell, view).WriteValue(json);
            json.EndObject();
        }
        json.EndArray();
    });
    if (view.RowSet) view.RowSet->RowCount += static_cast<std::int64_t>(rows);

    auto batch = std::make_shared<const std::string>(text.GetString(), text.GetSize());
    const std::lock_guard lock(_mutex);
    _batches[static_cast<std::uint32_t>(options.BatchNumber)] = std::move(batch);
}

Utils::SharedText JsonViewWriter::GetBatch(const QueryOptions& options) const {
    const std::lock_guard lock(_mutex);
    const auto batch = _batches.find(static_cast<std::uint32_t>(options.BatchNumber));
    return batch == _batches.end() ? nullptr : batch->second;
}

}  // namespace Vantrel::Qor::Objects
