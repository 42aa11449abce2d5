/*
 * Turns the format table into one constant array and searches it from the top, by text or by name.
 * The first format that takes a text wins, so the order of the rows decides how an ambiguous one
 * is read.
 */
#include "datetime/formats.h"

#include <algorithm>

#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace dates {
namespace {

namespace Utils = Vantrel::Qor::Utils;

template <class Proxy>
std::unique_ptr<dt_format> create(datetime& target) {
    return std::make_unique<Proxy>(target);
}

struct Format {
    const details::Shapes& shapes;
    std::string_view name;
    std::unique_ptr<dt_format> (*create_proxy)(datetime&) = nullptr;
};

#define QOR_NAMED_ROW(tag, name, ...) {tag::kShapes, name, create<details::tag##_proxy>},
#define QOR_UNNAMED_ROW(tag, ...) {tag::kShapes},
constexpr Format kFormats[] = {QOR_DATE_FORMATS(QOR_NAMED_ROW, QOR_UNNAMED_ROW)};

}  // namespace

bool ParseDateTimeAnyFormat(std::string_view text, datetime& value, bool strict) {
    const auto reads = [&](const Format& format) { return details::parse_shapes(format.shapes, text, value); };
    if (std::ranges::any_of(kFormats, reads)) return true;
    // "1234" never gets this far, being read as the time 12:34, while "12345" has the length of no
    // shape and is taken as a number.
    if (strict || !IsNumberText(text)) return false;

    FromVariantTime(Utils::LeadingDouble(text), value);
    return true;
}

bool IsNumberText(std::string_view text) {
    return Utils::is_number(text.substr(0, text.find('\0')));
}

std::unique_ptr<dt_format> CreateFormatProxy(std::string_view name, datetime& target) {
    for (const Format& format : kFormats) {
        // An unnamed row has a null `create_proxy`, so even an empty name cannot select it.
        if (format.create_proxy && format.name == name) return format.create_proxy(target);
    }
    return nullptr;
}

}  // namespace dates
