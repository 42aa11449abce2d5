// A run of a view's rows, copied out for managed code in one call: managed/RowBlock.cs reads what is laid out here.
// A host that walks a view reads each row, its members' names and its cells' values; one call for hundreds of rows
// replaces a call for each row, list, member, cell and value. The rows and their lists lie apart from the members, the
// cells and the texts, so that a host that keeps the rows that it read keeps only the smaller part.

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

/// A handle and what it leads to. A row has three slots: its own, then those of its `RowDimensions` and of its
/// `Columns`; a list's `first` is its first item's slot among the items, and `second` its count. For a member, `first`
/// and `second` are the offsets of its `ID` and its `Name` in the texts; for a cell, of its `Value` and its `ID`; -1
/// for a null text.
struct Slot {
    Handle handle;
    Kind kind = Kind::Row;
    std::int32_t first = -1;
    std::int32_t second = -1;
};
static_assert(sizeof(Handle) == 32 && sizeof(Slot) == 48 && offsetof(Slot, kind) == 32 && offsetof(Slot, first) == 36 &&
              offsetof(Slot, second) == 40);

}  // namespace

/// Slots, and the texts that they lead to.
struct Slots {
    // Read by managed code, in this order.
    const Slot* slots = nullptr;
    const char* texts = nullptr;
    std::int32_t count = 0;

    std::vector<Slot> slot_store;
    std::string text_store;
};
static_assert(offsetof(Slots, slots) == 0 && offsetof(Slots, texts) == 8 && offsetof(Slots, count) == 16);

/// The rows of a block with their lists, and the lists' items.
struct RowBlock {
    Slots rows;
    Slots items;
};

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

/// Fills the slot of the list, and adds one for each of its items, which `fill` completes.
template <class Item, class Fill>
void add_list(RowBlock& block, Slot& slot, const std::shared_ptr<std::vector<std::shared_ptr<Item>>>& list,
              Kind item_kind, Names& names, Fill fill) {
    if (!list) return;
    if (list->size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw OverflowError("A list is too long for .NET.");
    }
    std::vector<Slot>& items = block.items.slot_store;
    slot.handle = HandleOf(list);
    slot.first = index_of(items);
    slot.second = static_cast<std::int32_t>(list->size());
    for (const auto& item : *list) {
        Slot added{names(item), item_kind};
        if (item) fill(*item, added);
        items.push_back(std::move(added));
    }
}

/// The names of the rows', the members' and the cells' classes.
struct RowNames {
    Names rows;
    Names members;
    Names cells;
};

void add_row(RowBlock& block, std::int32_t at, const std::shared_ptr<QorRow>& row, RowNames& names) {
    Slot* slots = block.rows.slot_store.data() + 3 * static_cast<std::size_t>(at);
    slots[0].handle = names.rows(row);
    slots[1].kind = Kind::Members;
    slots[2].kind = Kind::Cells;
    if (!row) return;
    std::string& texts = block.items.text_store;
    add_list(block, slots[1], row->RowDimensions, Kind::Member, names.members,
             [&](const QorRowDimension& member, Slot& slot) {
                 slot.first = add_text(texts, std::string_view(member.ID));
                 slot.second = add_text(texts, std::string_view(member.Name));
             });
    add_list(block, slots[2], row->Columns, Kind::Cell, names.cells, [&](const QorColumn& cell, Slot& slot) {
        slot.first = add_value(texts, cell.Value);
        slot.second = add_text(texts, std::string_view(cell.ID));
    });
}

}  // namespace

extern "C" {

/// Up to `wanted` rows of the list from `first` on, or null when `first` lies beyond it or a failure was reported. The
/// rows' part is the result and the items' part goes to `items`; each is freed on its own.
QOR_API Slots* qor_rows_block(Handle* list, std::int32_t first, std::int32_t wanted, Slots** items) noexcept {
    try {
        *items = nullptr;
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
        block.rows.slot_store.resize(3 * static_cast<std::size_t>(count));
        block.items.slot_store.reserve(listed);
        // Each item has a text or two of some ten bytes; more room is found as it is needed.
        block.items.text_store.reserve(listed * 24);
        RowNames names;
        std::int32_t taken = 0;
        while (taken < count && (taken == 0 || block.items.text_store.size() < kMostTexts)) {
            add_row(block, taken, rows[first + taken], names);
            ++taken;
        }
        // Rows that were not reached keep their empty slots, which nothing refers to.
        auto rows_part = std::make_unique<Slots>(std::move(block.rows));
        auto items_part = std::make_unique<Slots>(std::move(block.items));
        rows_part->count = taken;
        for (Slots* part : {rows_part.get(), items_part.get()}) {
            part->slots = part->slot_store.data();
            part->texts = part->text_store.data();
        }
        items_part->count = static_cast<std::int32_t>(items_part->slot_store.size());
        *items = items_part.release();
        return rows_part.release();
    } catch (...) {
        ReportFailure();
        return nullptr;
    }
}

QOR_API void qor_slots_free(Slots* slots) {
    delete slots;
}
}

}  // namespace Vantrel::Qor::Interop
