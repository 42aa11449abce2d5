#include "standin/filter.h"

#include <array>

namespace standin {
namespace {

// The object under test, and after it the variables of the enclosing `any` and `all`.
using Scope = std::vector<void*>;
using Node = std::function<Json(Context&, Scope&)>;
using Locator = std::function<void*(Context&, Scope&)>;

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
    Json on_null;
};

Json replaced(const std::vector<std::string>& texts) {
    const std::string& find = texts[1];
    std::string result = texts[0];
    for (std::size_t at = 0; !find.empty() && (at = result.find(find, at)) != std::string::npos;) {
        result.replace(at, find.size(), texts[2]);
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

class Compiler {
public:
    Compiler(std::string_view text, const EntityType& type) : _in(text), _variables{{"$it", &type}} {}

    Node Whole() {
        Node node = disjunction();
        _in.ExpectEnd();
        return node;
    }

private:
    Node disjunction() {
        Node node = conjunction();
        while (_in.TakeWord("or")) {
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

    Node comparison() {
        Node node = operand();
        for (const Comparison& test : kComparisons) {
            if (!_in.TakeWord(test.word)) continue;
            return [test, left = std::move(node), right = operand()](Context& context, Scope& scope) {
                const int order = Compare(left(context, scope), right(context, scope));
                return order == 0 ? test.equal : (order < 0 ? test.below : test.above);
            };
        }
        return node;
    }

    Node operand() {
        if (_in.Take('(')) {
            Node node = disjunction();
            _in.Expect(')');
            return node;
        }
        if (_in.TakeWord("not")) {
            return [inner = operand()](Context& context, Scope& scope) { return !inner(context, scope).Flag(); };
        }
        if (_in.TakeWord("null")) return constant({});
        for (const Function& function : kFunctions) {
            if (_in.TakeWord(function.name)) return call(function);
        }
        if (_in.TakeWord("true")) return constant(true);
        if (_in.TakeWord("false")) return constant(false);
        const char next = _in.Peek();
        if (next == '\'') return constant(_in.Quoted());
        if (next == '-' || (next >= '0' && next <= '9')) return constant(_in.Number());

        std::size_t variable = _variables.size() - 1;
        while (variable > 0 && !_in.TakeWord(_variables[variable].first)) --variable;
        if (variable > 0) _in.Expect('/');
        return path(*_variables[variable].second, [variable](Context&, Scope& scope) { return scope[variable]; });
    }

    Node call(const Function& function) {
        _in.Expect('(');
        std::vector<Node> arguments;
        for (std::size_t i = 0; i < function.arity; ++i) {
            if (i > 0) _in.Expect(',');
            arguments.push_back(disjunction());
        }
        _in.Expect(')');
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

    Node path(const EntityType& type, const Locator& owner) {
        const Field* field = &type.Get(_in.Word());
        const Locator holder = [&type, field, owner](Context& context, Scope& scope) {
            void* object = owner(context, scope);
            return object != nullptr && type.Has(object, *field) ? object : nullptr;
        };
        if (field->IsValue()) return value(field, holder);
        if (field->target == nullptr) _in.Fail("a property");
        _in.Expect('/');
        if (field->kind != Field::Kind::One) return quantifier(field, holder);
        return path(field->target(), [field, holder](Context& context, Scope& scope) {
            void* object = holder(context, scope);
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
        _variables.emplace_back(_in.Word(), &field->target());
        _in.Expect(':');
        const Node test = disjunction();
        _variables.pop_back();
        _in.Expect(')');
        return [field, owner, any, test](Context& context, Scope& scope) {
            void* object = owner(context, scope);
            const Items items = object != nullptr ? field->items(context, object) : Items();
            for (std::size_t i = 0; i < items.size; ++i) {
                Scope inner = scope;
                inner.push_back(items.at(i));
                if (test(context, inner).Flag() == any) return any;
            }
            return !any;
        };
    }

    Scanner _in;
    std::vector<std::pair<std::string, const EntityType*>> _variables;
};

}  // namespace

Expression Compile(std::string_view text, const EntityType& type) {
    return [node = Compiler(text, type).Whole()](Context& context, void* object) {
        Scope scope = {object};
        return node(context, scope);
    };
}

int Compare(const Json& left, const Json& right) {
    if (left.IsNull() || right.IsNull()) return static_cast<int>(right.IsNull()) - static_cast<int>(left.IsNull());
    if (left.IsText()) return left.Text().compare(right.Text());
    if (!left.IsNumber()) return static_cast<int>(left.Flag()) - static_cast<int>(right.Flag());
    return static_cast<int>(left.Number() > right.Number()) - static_cast<int>(left.Number() < right.Number());
}

}  // namespace standin
