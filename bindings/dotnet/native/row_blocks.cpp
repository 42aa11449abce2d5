// A run of a view's rows, copied out for managed code in one call: managed/RowBlock.cs reads what is laid out here.
// A host that walks a view reads each row, its members' names and its cells' values; one call for thousands of rows
// replaces a call for each row, list, member, cell and value.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "native/crossing.h"

namespace Vantrel::Qor::Interop {

using namespace QorObjects;

namespace {

enum class Kind : std::int32_t { Row, Members, Cells, Member, Cell };

// The offset of a null text, and the mark of one that was not copied.
constexpr std::int32_t kNullText = -1;
constexpr std::int32_t kNotCopied = -2;
// A block ends after the row whose texts pass this.
constexpr std::size_t kMostTexts = std::size_t{1} << 28;

/// A handle and what it leads to. For a row: the slots of its two lists, or -1 for null. For a list: its first item's
/// slot and its count. For a member: the offsets of its `ID` and `Name` in the texts; for a cell, of its `Value` and
/// `ID`; -1 for a null text.
struct Slot {
    Handle handle;
    Kind kind = Kind::Row;
    std::int32_t first = -1;
    std::int32_t second = -1;
};
static_assert(sizeof(Handle) == 32 && sizeof(Slot) == 48 && offsetof(Slot, kind) == 32 && offsetof(Slot, first) == 36 &&
              offsetof(Slot, second) == 40);

}  // namespace

/// The rows from `first` on come first, one slot each.
struct RowBlock {
    // Read by managed code, in this order.
    const Slot* slots = nullptr;
    const char* texts = nullptr;
    std::int32_t count = 0;

    std::vector<Slot> slot_store;
    std::string text_store;
};
static_assert(offsetof(RowBlock, slots) == 0 && offsetof(RowBlock, texts) == 8 && offsetof(RowBlock, count) == 16);

namespace {

std::int32_t index_of(const std::vector<Slot>& slots) {
    if (slots.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw OverflowError("A block of rows is too large.");
    }
    return static_cast<std::int32_t>(slots.size());
}

/// Copies a text, or marks it as not copied where its offset would not fit or it is too long for .NET: the getter then
/// asks for it, and fails as it would have.
template <class Text>
std::int32_t add_text(std::string& texts, const Text& text) {
    if (texts.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNotCopied;
    const auto offset = static_cast<std::int32_t>(texts.size());
    try {
        Append(texts, text);
    } catch (const OverflowError&) {
        texts.resize(static_cast<std::size_t>(offset));
        return kNotCopied;
    }
    return offset;
}

std::int32_t add_value(std::string& texts, const BoxedValue& value) {
    return value.IsNull() ? kNullText : add_text(texts, value);
}

/// The class names of objects that come in runs of one class, without a look-up for each.
class Names {
public:
    template <class T>
    Handle operator()(const std::shared_ptr<T>& object) {
        if (!object) return {};
        const std::type_info& type = typeid(*object);
        if (&type != _type) {
            _type = &type;
            _name = ClassName(*object);
        }
        return HandleOf(object, _name);
    }

private:
    const std::type_info* _type = nullptr;
    const char* _name = nullptr;
};

/// Adds a slot for the list and one for each of its items, which `fill` completes.
template <class Item, class Fill>
std::int32_t add_list(RowBlock& block, const std::shared_ptr<std::vector<std::shared_ptr<Item>>>& list, Kind kind,
                      Kind item_kind, Names& names, Fill fill) {
    if (!list) return -1;
    if (list->size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw OverflowError("A list is too long for .NET.");
    }
    const std::int32_t at = index_of(block.slot_store);
    block.slot_store.push_back({HandleOf(list), kind, at + 1, static_cast<std::int32_t>(list->size())});
    for (const auto& item : *list) {
        Slot slot{names(item), item_kind};
        if (item) fill(*item, slot);
        block.slot_store.push_back(std::move(slot));
    }
    return at;
}

/// The names of the rows', the members' and the cells' classes.
struct RowNames {
    Names rows;
    Names members;
    Names cells;
};

void add_row(RowBlock& block, std::int32_t at, const QorRow& row, RowNames& names) {
    std::string& texts = block.text_store;
    const std::int32_t members = add_list(block, row.RowDimensions, Kind::Members, Kind::Member, names.members,
                                          [&](const QorRowDimension& member, Slot& slot) {
                                              slot.first = add_text(texts, std::string_view(member.ID));
                                              slot.second = add_text(texts, std::string_view(member.Name));
                                          });
    const std::int32_t cells =
        add_list(block, row.Columns, Kind::Cells, Kind::Cell, names.cells, [&](const QorColumn& cell, Slot& slot) {
            slot.first = add_value(texts, cell.Value);
            slot.second = add_text(texts, std::string_view(cell.ID));
        });
    block.slot_store[at].first = members;
    block.slot_store[at].second = cells;
}

}  // namespace

extern "C" {

/// Up to `wanted` rows of the list from `first` on, or null when `first` lies beyond it or a failure was reported.
QOR_API RowBlock* qor_rows_block(Handle* list, std::int32_t first, std::int32_t wanted) noexcept {
    try {
        const auto& rows = *static_cast<const QorRows*>(list->get());
        if (first < 0 || wanted <= 0 || static_cast<std::size_t>(first) >= rows.size()) return nullptr;
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(wanted, rows.size() - first));
        auto block = std::make_unique<RowBlock>();
        std::size_t slots = 0;
        for (std::int32_t at = 0; at < count; ++at) {
            if (const auto& row = rows[first + at]) {
                slots += 3 + (row->RowDimensions ? row->RowDimensions->size() : 0) +
                         (row->Columns ? row->Columns->size() : 0);
            }
        }
        block->slot_store.reserve(slots);
        // Each item has a text or two of some ten bytes; more room is found as it is needed.
        block->text_store.reserve(slots * 24);
        block->slot_store.resize(count);
        RowNames names;
        std::int32_t taken = 0;
        while (taken < count && (taken == 0 || block->text_store.size() < kMostTexts)) {
            const auto& row = rows[first + taken];
            block->slot_store[taken].handle = names.rows(row);
            if (row) add_row(*block, taken, *row, names);
            ++taken;
        }
        // Rows that were not reached keep their empty slots, which nothing refers to.
        block->count = taken;
        block->slots = block->slot_store.data();
        block->texts = block->text_store.data();
        return block.release();
    } catch (...) {
        ReportFailure();
        return nullptr;
    }
}

QOR_API void qor_rows_block_free(RowBlock* block) {
    delete block;
}
}

}  // namespace Vantrel::Qor::Interop
