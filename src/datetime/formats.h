#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "datetime/datetime.h"
#include "datetime/format_table.h"

// Reading dates and times. A format is strict about shape and checks no ranges. It writes only its own fields, and
// leaves the record as it was when the text does not fit, unless all that fails is a month name, a zone or the digits
// of an ISO 8601 offset: what was read before is written then, and an unknown month name as month 0. Parsing allocates
// nothing and keeps no state.
namespace dates {

/// Tries every format in turn, so a text that several would take is read day first: 04/13/2006 has month 13. Unless
/// `strict` is set, a number that fits none is read as by FromVariantTime, and counts as read whatever its value.
bool ParseDateTimeAnyFormat(std::string_view text, datetime& value, bool strict);

/// Only digits, points, commas and minus signs, with at least one digit.
bool IsNumberText(std::string_view text);

/// A format bound to the record that it fills.
class dt_format {
public:
    virtual ~dt_format() = default;
    virtual bool parse(const char* begin, const char* end) = 0;
};

/// Null when no format has exactly this name. The target must outlive the proxy.
std::unique_ptr<dt_format> CreateFormatProxy(std::string_view name, datetime& target);

namespace details {

/// The shapes of one format, as format_table.h writes them; those that it does not need are empty.
using Shapes = std::array<std::string_view, 4>;

bool parse_shapes(const Shapes& shapes, std::string_view text, datetime& value);

}  // namespace details

/// Reads one format, named by its tag: `parse<date_format06>("2006-03-17", value)`.
template <class Tag>
bool parse(std::string_view text, datetime& value) {
    return details::parse_shapes(Tag::kShapes, text, value);
}

template <class Tag>
bool parse(const char* begin, const char* end, datetime& value) {
    return parse<Tag>(std::string_view(begin, end), value);
}

namespace details {

template <class Tag>
class format_proxy final : public dt_format {
public:
    explicit format_proxy(datetime& target) : _target(target) {}
    bool parse(const char* begin, const char* end) override { return dates::parse<Tag>(begin, end, _target); }

private:
    datetime& _target;
};

}  // namespace details

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names being declared.
#define QOR_TAG(tag, ...)                                      \
    struct tag {                                               \
        static constexpr details::Shapes kShapes{__VA_ARGS__}; \
    };
#define QOR_TAG_AND_PROXY(tag, name, ...)  \
    QOR_TAG(tag, __VA_ARGS__)              \
    namespace details {                    \
    using tag##_proxy = format_proxy<tag>; \
    }
// NOLINTEND(bugprone-macro-parentheses)
QOR_DATE_FORMATS(QOR_TAG_AND_PROXY, QOR_TAG)
#undef QOR_TAG_AND_PROXY
#undef QOR_TAG

}  // namespace dates
