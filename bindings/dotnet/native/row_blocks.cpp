// A run of a view's rows, copied out for managed code in one call: managed/RowBlock.cs reads what is laid out here.
// A host that walks a view reads each row, its members' names and its cells' values; one call for hundreds of rows
// replaces a call for each row, list, member, cell and value. The rows and their lists, the members and cells, and what
// is copied of these lie in three parts, each freed on its own, so that a host that keeps rows or cells keeps no more.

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

/// A row's handle or a list's, and what it leads to. A row has three slots: its own, then those of its `RowDimensions`
/// and of its `Columns`; a list's `first` is its first item's index among the items, and `second` its count.
struct Slot {
    Handle handle;
    Kind kind = Kind::Row;
    std::int32_t first = -1;
    std::int32_t second = -1;
};
static_assert(sizeof(Handle) == 32 && sizeof(Slot) == 48 && offsetof(Slot, kind) == 32 && offsetof(Slot, first) == 36 &&
              offsetof(Slot, second) == 40);

/// What is copied of an item: for a member, the offsets of its `ID` and its `Name` in the texts; for a cell, of its
/// `Value` and its `ID`; -1 for a null text.
struct Copied {
    Kind kind = Kind::Member;
    std::int32_t first = kNullText;
    std::int32_t second = kNullText;
};
static_assert(sizeof(Copied) == 12 && offsetof(Copied, first) == 4 && offsetof(Copied, second) == 8);

}  // namespace

/// One of a block's three parts: the rows' slots, the items' handles, or what is copied of the items with the texts.
struct Part {
    // Read by managed code, in this order.
    const void* data = nullptr;
    const char* texts = nullptr;
    std::int32_t count = 0;

    std::vector<Slot> slots;
    std::vector<Handle> handles;
    std::vector<Copied> copied;
    std::string text_store;
};
static_assert(offsetof(Part, data) == 0 && offsetof(Part, texts) == 8 && offsetof(Part, count) == 16);

struct RowBlock {
    Part rows;
    Part items;
    Part copies;
};

namespace {

std::int32_t index_of(const std::vector<Handle>& items) {
    if (items.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw OverflowError("A block of rows is too large.");
    }
    return static_cast<std::int32_t>(items.size());
}

/// Copies a text, or marks it as not copied where its offset would not fit or it is too long for .NET: the getter then
/// asks for it, and fails as it would have.
template <class... Text>
std::int32_t add_text(std::string& texts, const Text&... text) {
    if (texts.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNotCopied;
    const auto offset = static_cast<std::int32_t>(texts.size());
    try {
        Append(texts, text...);
    } catch (const OverflowError&) {
        texts.resize(static_cast<std::size_t>(offset));
        return kNotCopied;
    }
    return offset;
}

std::int32_t add_value(std::string& texts, const BoxedValue& value) {
    return value.IsNull() ? kNullText : add_text(texts, value, true);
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

/// Fills the slot of the list, and adds one for each of its items, which `fill` completes.
template <class Item, class Fill>
void add_list(RowBlock& block, Slot& slot, const std::shared_ptr<std::vector<std::shared_ptr<Item>>>& list,
              Kind item_kind, Names& names, Fill fill) {
    if (!list) return;
    if (list->size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw OverflowError("A list is too long for .NET.");
    }
    std::vector<Handle>& items = block.items.handles;
    slot.handle = HandleOf(list);
    slot.first = index_of(items);
    slot.second = static_cast<std::int32_t>(list->size());
    for (const auto& item : *list) {
        items.push_back(names(item));
        Copied& copied = block.copies.copied.emplace_back(Copied{item_kind});
        if (item) fill(*item, copied);
    }
}

/// The names of the rows', the members' and the cells' classes.
struct RowNames {
    Names rows;
    Names members;
    Names cells;
};

void add_row(RowBlock& block, std::int32_t at, const std::shared_ptr<QorRow>& row, RowNames& names) {
    Slot* slots = block.rows.slots.data() + 3 * static_cast<std::size_t>(at);
    slots[0].handle = names.rows(row);
    slots[1].kind = Kind::Members;
    slots[2].kind = Kind::Cells;
    if (!row) return;
    std::string& texts = block.copies.text_store;
    add_list(block, slots[1], row->RowDimensions, Kind::Member, names.members,
             [&](const QorRowDimension& member, Copied& slot) {
                 slot.first = add_text(texts, std::string_view(member.ID));
                 slot.second = add_text(texts, std::string_view(member.Name));
             });
    add_list(block, slots[2], row->Columns, Kind::Cell, names.cells, [&](const QorColumn& cell, Copied& slot) {
        slot.first = add_value(texts, cell.Value);
        slot.second = add_text(texts, std::string_view(cell.ID));
    });
}

}  // namespace

extern "C" {

/// Up to `wanted` rows of the list from `first` on, or null when `first` lies beyond it or a failure was reported. The
/// result is the rows' part; the items' and the copies' go to `items` and `copies`.
QOR_API Part* qor_rows_block(Handle* list, std::int32_t first, std::int32_t wanted, Part** items,
                             Part** copies) noexcept {
    try {
        *items = *copies = nullptr;
        const auto& rows = *static_cast<const QorRows*>(list->get());
        if (first < 0 || wanted <= 0 || static_cast<std::size_t>(first) >= rows.size()) return nullptr;
        const auto count = static_cast<std::int32_t>(std::min<std::size_t>(wanted, rows.size() - first));
        RowBlock block;
        std::size_t listed = 0;
        for (std::int32_t at = 0; at < count; ++at) {
            if (const auto& row = rows[first + at]) {
                listed +=
                    (row->RowDimensions ? row->RowDimensions->size() : 0) + (row->Columns ? row->Columns->size() : 0);
            }
        }
        block.rows.slots.resize(3 * static_cast<std::size_t>(count));
        block.items.handles.reserve(listed);
        block.copies.copied.reserve(listed);
        // Each item has a text or two of some ten bytes; more room is found as it is needed.
        block.copies.text_store.reserve(listed * 24);
        RowNames names;
        std::int32_t taken = 0;
        while (taken < count && (taken == 0 || block.copies.text_store.size() < kMostTexts)) {
            add_row(block, taken, rows[first + taken], names);
            ++taken;
        }
        // Rows that were not reached keep their empty slots, which nothing refers to.
        auto rows_part = std::make_unique<Part>(std::move(block.rows));
        auto items_part = std::make_unique<Part>(std::move(block.items));
        auto copies_part = std::make_unique<Part>(std::move(block.copies));
        rows_part->data = rows_part->slots.data();
        rows_part->count = taken;
        items_part->data = items_part->handles.data();
        items_part->count = static_cast<std::int32_t>(items_part->handles.size());
        copies_part->data = copies_part->copied.data();
        copies_part->texts = copies_part->text_store.data();
        copies_part->count = items_part->count;
        *items = items_part.release();
        *copies = copies_part.release();
        return rows_part.release();
    } catch (...) {
        ReportFailure();
        return nullptr;
    }
}

QOR_API void qor_part_free(Part* part) {
    delete part;
}
}

}  // namespace Vantrel::Qor::Interop
