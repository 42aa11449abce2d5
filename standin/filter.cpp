/*
 * Turns filter and sort-key text into nested closures in one recursive-descent pass, so a text is
 * parsed once and then run against many objects. Compile drives the Compiler, whose methods each
 * consume their piece of the text and return a node that holds the nodes below it. Parsing and
 * evaluation meet in two parallel lists: the position of a variable in `_variables` while parsing
 * is its index in the Scope while running. A missing object travels through paths as a null
 * pointer and comes out as a null value. Compare supplies the order on which the comparison
 * operators rest.
 */
#include "standin/filter.h"

#include <array>

namespace standin {
namespace {

// The object under test, and after it the variables of the enclosing `any` and `all`.
using Scope = std::vector<void*>;
using Node = std::function<Json(Context&, Scope&)>;
using Locator = std::function<void*(Context&, Scope&)>;

// An operator is the set of orderings that it accepts: "le" takes below and equal, so 3 le 5 holds
// through `below` and 5 le 5 through `equal`.
struct Comparison {
    const char* word;
    bool below;
    bool equal;
    bool above;
};
constexpr std::array<Comparison, 6> kComparisons = {{{"eq", false, true, false},
                                                     {"ne", true, false, true},
                                                     {"lt", true, false, false},
                                                     {"le", true, true, false},
                                                     {"gt", false, false, true},
                                                     {"ge", false, true, true}}};

// The functions of texts that the server serves. Each takes texts; a null one makes the result null, or false.
struct Function {
    const char* name;
    std::size_t arity;
    Json (*apply)(const std::vector<std::string>&);
    // Returned as soon as an argument is null, so `apply` sees texts only. With a null name,
    // tolower yields null, and a contains around it yields false.
    Json on_null;
};

Json replaced(const std::vector<std::string>& texts) {
    const std::string& find = texts[1];
    std::string result = texts[0];
    // An empty search text would be found at every position, so it leaves the text as it is.
    for (std::size_t at = 0; !find.empty() && (at = result.find(find, at)) != std::string::npos;) {
        result.replace(at, find.size(), texts[2]);
        // Continues behind the inserted text, or a replacement that contains the search text would
        // be replaced again without end. Replacing "a" by "aa" in "aa" gives "aaa" with `at` 2,
        // then "aaaa" with `at` 4, and stops.
        at += texts[2].size();
    }
    return result;
}

const std::array<Function, 4> kFunctions = {{
    {"tolower", 1, [](const std::vector<std::string>& texts) { return Json(Lower(texts[0])); }, Json()},
    {"replace", 3, replaced, Json()},
    {"contains", 2,
     [](const std::vector<std::string>& texts) { return Json(texts[0].find(texts[1]) != std::string::npos); }, false},
    {"startswith", 2, [](const std::vector<std::string>& texts) { return Json(texts[0].starts_with(texts[1])); },
     false},
}};

Node constant(const Json& value) {
    return [value](Context&, Scope&) { return value; };
}

// A node of a comparison, and what is known of it before it is evaluated.
struct Operand {
    Node node;
    /// The property that it reads, as the schema declares it.
    const DeclaredMember* property = nullptr;
    /// Set for a literal.
    std::optional<Json> literal;
    /// The enumeration that a qualified literal names.
    const DeclaredEnum* enumeration = nullptr;
};

Operand literal(const Json& value) {
    return {constant(value), nullptr, value};
}

// Null counts as the same kind as everything, so that it reaches Compare, which has a place for
// it.
bool same_kind(const Json& left, const Json& right) {
    return left.IsNull() || right.IsNull() || (left.IsText() && right.IsText()) ||
           (left.IsNumber() && right.IsNumber()) || (left.IsBool() && right.IsBool());
}

const DeclaredEnum* enumeration_of(const Operand& operand) {
    return operand.property != nullptr ? FindEnum(operand.property->type) : nullptr;
}

// Members of an enumeration compare by their numbers. A literal that is compared with one names a member by its name
// or its number.
void as_member(Operand& operand, const Operand& other) {
    // Wraps the property's node to turn a member's name into its number at evaluation. A value
    // that is no text, or names no member, passes unchanged.
    if (const DeclaredEnum* own = enumeration_of(operand)) {
        operand.node = [node = std::move(operand.node), own](Context& context, Scope& scope) {
            const Json value = node(context, scope);
            const std::optional<int> number = value.IsText() ? own->Number(value.Text()) : std::nullopt;
            return number ? Json(*number) : value;
        };
    }
    const DeclaredEnum* expected = enumeration_of(other);
    // From here on the operand is a literal, and at least one side names an enumeration. If
    // `expected` is null, `operand.enumeration` is therefore set, which the error message below
    // relies on.
    if (!operand.literal || (expected == nullptr && operand.enumeration == nullptr)) return;
    const std::string type(expected != nullptr ? expected->name : operand.enumeration->name);
    if (expected == nullptr || (operand.enumeration != nullptr && operand.enumeration != expected)) {
        BadRequest("A literal of " + std::string(operand.enumeration->name) + " can not be compared here.");
    }
    const Json& value = *operand.literal;
    // A null literal stays null, so that a property can still be tested with `eq null`.
    if (value.IsNull()) return;
    const std::string text = value.IsNumber() ? NumberText(value.Number()) : value.Text();
    const std::optional<int> number = expected->Number(text);
    if (!number) BadRequest("'" + text + "' is not a member of " + type + ".");
    // The literal is resolved once, while compiling; a misspelt member is refused then, even if no
    // object is ever tested.
    operand.node = constant(*number);
}

// Precedence follows from the call chain: disjunction calls conjunction, which calls comparison,
// which calls operand. So `a or b and c` groups as `a or (b and c)`. An instance serves for one
// text, since `_in` moves forward as it is read.
class Compiler {
public:
    Compiler(std::string_view text, const EntityType& type) : _in(text), _variables{{"$it", &type}} {}

    Node Whole() {
        Node node = disjunction();
        // Without this, text left over after a complete expression, such as the second `eq` in `a
        // eq b eq c`, would be ignored silently.
        _in.ExpectEnd();
        return node;
    }

private:
    Node disjunction() {
        Node node = conjunction();
        while (_in.TakeWord("or")) {
            // Each round makes the tree so far the left branch of a new node. The right side is
            // not evaluated when the left one is true.
            node = [left = std::move(node), right = conjunction()](Context& context, Scope& scope) {
                return left(context, scope).Flag() || right(context, scope).Flag();
            };
        }
        return node;
    }

    Node conjunction() {
        Node node = comparison();
        while (_in.TakeWord("and")) {
            node = [left = std::move(node), right = comparison()](Context& context, Scope& scope) {
                return left(context, scope).Flag() && right(context, scope).Flag();
            };
        }
        return node;
    }

    // A value that the schema declares of no particular type, such as a cell's, is unequal to, and neither below nor
    // above, a value of another kind.
    Node comparison() {
        Operand left = operand();
        for (const Comparison& test : kComparisons) {
            if (!_in.TakeWord(test.word)) continue;
            Operand right = operand();
            // Both directions are needed, as either side may be the property and the other the
            // literal. The first call does not disturb the second, which looks at the declared
            // property and not at the node.
            as_member(left, right);
            as_member(right, left);
            const auto loose = [](const Operand& side) {
                return side.property != nullptr && side.property->type == "PrimitiveType";
            };
            return [test, left = std::move(left.node), right = std::move(right.node),
                    any_kind = loose(left) || loose(right)](Context& context, Scope& scope) {
                const Json a = left(context, scope);
                const Json b = right(context, scope);
                // Only "ne" accepts both below and above, so a text in a cell compared with 5 is
                // true for `ne` and false for the other five. Without a loosely typed side, the
                // values go to Compare as they are.
                if (any_kind && !same_kind(a, b)) return test.below && test.above;
                const int order = Compare(a, b);
                return order == 0 ? test.equal : (order < 0 ? test.below : test.above);
            };
        }
        // No operator followed, so the operand stands alone: a boolean such as `contains(...)`, a
        // function's argument or a sort key.
        return left.node;
    }

    // Tries the fixed words and literals before paths, because a path would take any word as a
    // property's name.
    Operand operand() {
        if (_in.Take('(')) {
            Node node = disjunction();
            _in.Expect(')');
            return {node};
        }
        if (_in.TakeWord("not")) {
            // Takes a single operand and so binds tighter than a comparison: `not A eq 1` compares
            // the negated A with 1, while `not (A eq 1)` negates the comparison.
            return {[inner = operand().node](Context& context, Scope& scope) { return !inner(context, scope).Flag(); }};
        }
        if (_in.TakeWord("null")) return literal({});
        for (const Function& function : kFunctions) {
            if (_in.TakeWord(function.name)) return {call(function)};
        }
        if (_in.TakeWord("true")) return literal(true);
        if (_in.TakeWord("false")) return literal(false);
        const char next = _in.Peek();
        if (next == '\'') return literal(_in.Quoted());
        if (next == '-' || (next >= '0' && next <= '9')) return literal(_in.Number());
        if (const DeclaredEnum* enumeration = qualified_type()) {
            Operand member = literal(_in.Quoted());
            member.enumeration = enumeration;
            return member;
        }

        // Searches from the innermost variable outwards, so an inner one hides an outer one of the
        // same name. Index 0 is the fallback for a path that starts with no variable: it reads the
        // object under test, even inside `any` or `all`.
        std::size_t variable = _variables.size() - 1;
        while (variable > 0 && !_in.TakeWord(_variables[variable].first)) --variable;
        if (variable > 0) _in.Expect('/');
        return path(*_variables[variable].second, [variable](Context&, Scope& scope) { return scope[variable]; });
    }

    // The enumeration before the quoted member of a literal such as ibm.tm1.api.v1.ElementType'Consolidated', which
    // may also take the schema's alias: tm1.ElementType'3'.
    const DeclaredEnum* qualified_type() {
        // Reads ahead on a copy, since a property path also starts with a word. `_in` advances
        // only once the enumeration is certain; a null result leaves it in place for the path.
        Scanner ahead = _in;
        std::string name;
        while (ahead.Peek() != '\'') {
            if (!name.empty() && !ahead.Take('.')) return nullptr;
            const std::string word = ahead.Word();
            name += (name.empty() ? "" : ".") + word;
        }
        // Splits at the last dot, because the namespace has dots of its own: "tm1.ElementType"
        // gives "tm1" and "ElementType".
        const std::size_t dot = std::min(name.rfind('.'), name.size());
        const std::string_view space = std::string_view(name).substr(0, dot);
        if (name.empty() || (space != kSchemaNamespace && space != kSchemaAlias)) return nullptr;
        const DeclaredEnum* enumeration = FindEnum(std::string_view(name).substr(dot + 1));
        if (enumeration == nullptr) BadRequest("'" + name + "' is not an enumeration.");
        _in = ahead;
        return enumeration;
    }

    Node call(const Function& function) {
        _in.Expect('(');
        std::vector<Node> arguments;
        for (std::size_t i = 0; i < function.arity; ++i) {
            if (i > 0) _in.Expect(',');
            // An argument is a full expression, so calls nest, as in
            // `contains(tolower(Name),'ab')`.
            arguments.push_back(disjunction());
        }
        _in.Expect(')');
        // Holds the function by reference, which is sound because the entries of `kFunctions` live
        // as long as the program.
        return [&function, arguments](Context& context, Scope& scope) {
            std::vector<std::string> texts;
            for (const Node& argument : arguments) {
                const Json value = argument(context, scope);
                if (value.IsNull()) return function.on_null;
                texts.push_back(value.Text());
            }
            return function.apply(texts);
        };
    }

    // Follows one segment and calls itself for the next, wrapping the locator each time. The
    // resulting nodes keep pointers to the type and its fields, which must outlive the expression.
    Operand path(const EntityType& type, const Locator& owner) {
        const Field* field = &type.Get(_in.Word());
        const Locator holder = [&type, field, owner](Context& context, Scope& scope) {
            void* object = owner(context, scope);
            // An object without this field counts as missing, so the rest of the path yields null
            // instead of reading a field that is not there.
            return object != nullptr && type.Has(object, *field) ? object : nullptr;
        };
        if (field->IsValue()) {
            // Must be looked at before `value` runs, which consumes the slash and the part behind
            // it.
            const bool whole = _in.Peek() != '/';
            return {value(field, holder), whole ? DeclaredProperty(type, *field) : nullptr};
        }
        if (field->target == nullptr) _in.Fail("a property");
        _in.Expect('/');
        if (field->kind != Field::Kind::One) return {quantifier(field, holder)};
        return path(field->target(), [field, holder](Context& context, Scope& scope) {
            void* object = holder(context, scope);
            // A single navigation is a list of at most one used item; an empty list ends the path
            // in null.
            const Items items = object != nullptr ? field->items(context, object) : Items();
            return items.size > 0 ? items.at(0) : nullptr;
        });
    }

    Node value(const Field* field, const Locator& owner) {
        const std::string part = _in.Take('/') ? _in.Word() : "";
        return [field, owner, part](Context& context, Scope& scope) {
            void* object = owner(context, scope);
            if (object == nullptr) return Json();
            const Json whole = field->value(context, object);
            return part.empty() ? whole : whole.At(part);
        };
    }

    Node quantifier(const Field* field, const Locator& owner) {
        const bool any = _in.TakeWord("any");
        if (!any) _in.ExpectWord("all");
        _in.Expect('(');
        // The name is known only while the test is parsed. Its index equals the size of the Scope
        // at run time, because both lists grow by one per enclosing quantifier.
        _variables.emplace_back(_in.Word(), &field->target());
        _in.Expect(':');
        const Node test = disjunction();
        _variables.pop_back();
        _in.Expect(')');
        return [field, owner, any, test](Context& context, Scope& scope) {
            void* object = owner(context, scope);
            const Items items = object != nullptr ? field->items(context, object) : Items();
            for (std::size_t i = 0; i < items.size; ++i) {
                // Each item gets its own copy, so the item lands at the index that the parser
                // assigned and the caller's scope stays unchanged.
                Scope inner = scope;
                inner.push_back(items.at(i));
                // Stops at the first item that decides: a true one for `any`, a false one for
                // `all`. With no items, `any` is false and `all` is true.
                if (test(context, inner).Flag() == any) return any;
            }
            return !any;
        };
    }

    Scanner _in;
    std::vector<std::pair<std::string, const EntityType*>> _variables;
};

}  // namespace

// The parser is gone when this returns; the nodes own their literals and names, so `text` need not
// outlive the call, but `type` must.
Expression Compile(std::string_view text, const EntityType& type) {
    return [node = Compiler(text, type).Whole()](Context& context, void* object) {
        Scope scope = {object};
        return node(context, scope);
    };
}

int Compare(const Json& left, const Json& right) {
    // Two nulls give 0; null against 5 gives 0 - 1 = -1, so null sorts first.
    if (left.IsNull() || right.IsNull()) return static_cast<int>(right.IsNull()) - static_cast<int>(left.IsNull());
    if (left.IsText()) return left.Text().compare(right.Text());
    if (!left.IsNumber()) return static_cast<int>(left.Flag()) - static_cast<int>(right.Flag());
    return static_cast<int>(left.Number() > right.Number()) - static_cast<int>(left.Number() < right.Number());
}

}  // namespace standin
