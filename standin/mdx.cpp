/*
 * Evaluates MDX sets and SELECT queries against the model while reading them, without a syntax
 * tree in between. Each method of Parser reads one construct from the shared scanner and returns
 * its Set: set() joins terms at '*', and term() picks the construct by the next character. A named
 * subset with an expression of its own starts another Parser, which continues the depth count of
 * the first. Stored views skip the parser unless they hold MDX, but end in the same CubeQuery.
 */
#include "standin/mdx.h"

#include <algorithm>
#include <unordered_set>

namespace standin {
namespace {

// Also ends subsets that are defined by one another.
constexpr int kMaxDepth = 200;

// "*" stands for any text and "?" for one character.
bool matches(std::string_view text, std::string_view pattern) {
    // Compares one by one up to the first '*'. What follows the star is then tried at each
    // remaining position: for "north" and "n*h", "h" is tried on "orth", "rth", "th" and "h", and
    // the last one fits.
    for (; !pattern.empty() && pattern.front() != '*'; pattern.remove_prefix(1)) {
        if (text.empty() || (pattern.front() != '?' && pattern.front() != text.front())) return false;
        // For '?' the UTF-8 continuation bytes go as well, so that it takes "ü" as one character
        // although it has two bytes.
        text.remove_prefix(1);
        while (pattern.front() == '?' && !text.empty() && (text.front() & 0xC0) == 0x80) text.remove_prefix(1);
    }
    if (pattern.empty()) return text.empty();
    // A run of stars counts as one. If nothing follows it, the loop below succeeds at the end of
    // the text, which is why it includes skipped == size.
    pattern.remove_prefix(std::min(pattern.find_first_not_of('*'), pattern.size()));
    for (std::size_t skipped = 0; skipped <= text.size(); ++skipped) {
        if (matches(text.substr(skipped), pattern)) return true;
    }
    return false;
}

// A name that MDX does not find is a fault of the request, not a missing resource.
template <class T>
T& require(T* found, const std::string& name) {
    if (found == nullptr) BadRequest("\"" + name + "\" : " + Lower(T::kKind) + " not found.");
    return *found;
}

// Declared early because it and Parser call each other: the expression of a subset can name
// another subset.
std::vector<Member*> members_of(Context& context, const Subset& subset, int depth);

// Valid MDX that the stand-in does not evaluate.
[[noreturn]] void unserved(const std::string& construct) {
    throw Refusal(501, "The MDX " + construct + " is not served by the stand-in.");
}

// Evaluates as it reads.
class Parser {
public:
    // Starts from the caller's depth, not from 0, so that nested subsets count towards one limit.
    // The text is only viewed and must outlive the parser.
    Parser(Context& context, std::string_view text, int depth) : _context(context), _in(text), _depth(depth) {}

    Set WholeSet() {
        Set result = set();
        _in.ExpectEnd();
        return result;
    }

    CubeQuery Select() {
        if (_in.TakeWord("with")) unserved("WITH clause");
        _in.ExpectWord("select");
        // NonEmpty() on an axis needs the cube and the slicer, so they are read first.
        const Scanner axes = _in;
        while (!_in.TakeWord("from")) {
            if (_in.AtEnd()) _in.Fail("FROM");
            _in.Skip();
        }
        const std::string cube = name();
        _query.cube = &require(_context.model.cubes.Find(cube), cube);
        if (_in.TakeWord("where")) {
            _query.slicer = set();
            if (_query.slicer.Size() != 1) BadRequest("The slicer must be one tuple.");
        }
        if (_in.TakeWord("cell")) unserved("CELL PROPERTIES");
        _in.ExpectEnd();

        // Returns to the saved position and now evaluates the axes. The part from FROM onwards was
        // already checked in the first pass.
        _in = axes;
        // Sorted by number, so a query that gives ROWS before COLUMNS still yields the columns
        // first.
        std::map<std::size_t, AxisQuery> by_number;
        do {
            AxisQuery axis;
            axis.non_empty = _in.TakeWord("non");
            if (axis.non_empty) _in.ExpectWord("empty");
            axis.set = set();
            if (_in.TakeWord("dimension") || _in.TakeWord("properties")) unserved("DIMENSION PROPERTIES");
            if (!by_number.emplace(axis_number(), std::move(axis)).second) BadRequest("An axis is given twice.");
        } while (_in.Take(','));
        _in.ExpectWord("from");
        // With a column axis required and only 0 and 1 as numbers, an axis's number is also its
        // index in the result.
        if (!by_number.contains(0)) BadRequest("A query needs a column axis.");
        for (auto& axis : by_number) _query.axes.push_back(std::move(axis.second));
        // Moves the query out of the parser, so Select works once per Parser.
        return std::move(_query);
    }

private:
    // Axes beyond the second are answered with 501, as is the AXIS(n) form, even for 0 and 1; any
    // other word is a syntax error.
    std::size_t axis_number() {
        _in.ExpectWord("on");
        if (_in.TakeWord("columns") || _in.TakeWord("0")) return 0;
        if (_in.TakeWord("rows") || _in.TakeWord("1")) return 1;
        for (const char* other : {"pages", "chapters", "sections", "axis", "2", "3", "4"}) {
            if (_in.TakeWord(other)) unserved("axis " + Lower(other));
        }
        _in.Fail("COLUMNS or ROWS");
    }

    Set set() {
        // Nested constructs all come back through here, so this one count covers them. The
        // outermost set has depth 1 and the 201st level is refused, which also stops a subset
        // whose expression names itself.
        if (++_depth > kMaxDepth) BadRequest("The expression is nested too deeply.");
        Set result = term();
        while (_in.Take('*')) result = CrossJoin(result, term());
        --_depth;
        return result;
    }

    Set term() {
        if (_in.Peek() == '[') return reference();
        if (_in.Take('{')) return list();
        if (_in.Take('(')) return tuple();
        // A bare word is taken for a function, so a reference has to begin with a bracketed name.
        const std::string function = _in.Word();
        _in.Expect('(');
        Set result = call(function);
        _in.Expect(')');
        return result;
    }

    Set list() {
        Set result;
        if (_in.Take('}')) return result;
        do {
            result.Append(set());
        } while (_in.Take(','));
        _in.Expect('}');
        return result;
    }

    // Parentheses also serve for grouping: (a) is a itself, while (a, b) is the cross join of
    // both.
    Set tuple() {
        Set result = set();
        while (_in.Take(',')) result = CrossJoin(result, set());
        _in.Expect(')');
        return result;
    }

    // [dimension].[hierarchy].[element] or [dimension].[hierarchy].Members; the hierarchy may be left out.
    Set reference() {
        Names path = {name()};
        while (_in.Take('.')) {
            if (_in.TakeWord("members")) {
                Hierarchy& all = hierarchy(path);
                return Set::Of(all, all.Members());
            }
            if (_in.Peek() != '[') unserved("member function ." + _in.Word());
            path.push_back(name());
        }
        // In [Region].[North] the last name is the element and the rest names the hierarchy.
        // Before .Members, the whole path names the hierarchy.
        if (path.size() < 2) _in.Fail("a member");
        const std::string element = path.back();
        path.pop_back();
        Hierarchy& home = hierarchy(path);
        return Set::Of(home, {&require(home.Find(element), element).FirstMember()});
    }

    Set call(const std::string& name) {
        const std::string function = Lower(name);
        if (function == "tm1subsetall") {
            Hierarchy& all = hierarchy();
            return Set::Of(all, all.Elements());
        }
        if (function == "tm1subsettoset") return subset_to_set();
        if (function == "tm1filterbypattern") return filter_by_pattern();
        if (function == "head") return head();
        if (function == "distinct") return distinct();
        if (function == "crossjoin") {
            // Read into a variable first, because C++ does not fix the order in which arguments
            // are evaluated and both sets come from the same scanner.
            const Set left = set();
            _in.Expect(',');
            return CrossJoin(left, set());
        }
        // The cube is known only within Select. The expression of a subset has a Parser of its own
        // without a cube, so NonEmpty is refused there even if a query uses the subset.
        if (function == "nonempty" && _query.cube != nullptr) {
            Set result = set();
            DropEmptyTuples(result, *_query.cube, _query.slicer, _context.user);
            return result;
        }
        unserved("function " + name + (function == "nonempty" ? " outside a query" : ""));
    }

    Set subset_to_set() {
        Hierarchy& home = hierarchy();
        _in.Expect(',');
        const std::string subset = text();
        Subset* found = home.subsets[&_context.user].Find(subset);
        // The user's own subset hides one of the same name under the null key, which belongs to no
        // single user.
        if (found == nullptr) found = home.subsets[nullptr].Find(subset);
        return Set::Of(home, members_of(_context, require(found, subset), _depth));
    }

    Set filter_by_pattern() {
        Set result = set();
        // The members of all tuples lie in one flat list, so with two hierarchies the removal of
        // single entries would tear tuples apart.
        if (result.hierarchies.size() > 1) BadRequest("TM1FilterByPattern takes a set of one hierarchy.");
        _in.Expect(',');
        // Both sides are lowered, so case does not matter. The pattern must cover the whole name:
        // "ort" does not match "North", but "*ort*" does.
        const std::string pattern = Lower(text());
        std::erase_if(result.members,
                      [&](const Member* member) { return !matches(Lower(member->element->name), pattern); });
        return result;
    }

    Set distinct() {
        Set result = set();
        if (result.hierarchies.size() > 1) BadRequest("Distinct is supported here only for a set of one hierarchy.");
        std::unordered_set<const Member*> seen;
        // Compares members by address and keeps the first of each, in the given order.
        std::erase_if(result.members, [&](const Member* member) { return !seen.insert(member).second; });
        return result;
    }

    Set head() {
        Set result = set();
        // Without a count, one tuple is taken. A negative count gives none, a count that is too
        // large gives the whole set, and 2.7 gives 2.
        const double count = std::clamp(_in.Take(',') ? _in.Number() : 1, 0.0, static_cast<double>(result.Size()));
        // Counts in tuples: the first 2 tuples of a set over 3 hierarchies are 6 entries.
        result.members.resize(static_cast<std::size_t>(count) * result.hierarchies.size());
        return result;
    }

    Hierarchy& hierarchy() {
        Names path = {name()};
        while (_in.Take('.')) path.push_back(name());
        return hierarchy(path);
    }

    // With a single name, front and back are the same, so [Region] means the hierarchy that is
    // named like its dimension.
    Hierarchy& hierarchy(const Names& path) {
        if (path.size() > 2) _in.Fail("a shorter name");
        const Dimension& dimension = require(_context.model.dimensions.Find(path.front()), path.front());
        return require(dimension.hierarchies.Find(path.back()), path.back());
    }

    std::string name() { return _in.Peek() == '[' ? _in.Enclosed(']') : _in.Word(); }
    std::string text() { return _in.Peek() == '"' ? _in.Enclosed('"') : _in.Quoted(); }

    Context& _context;
    Scanner _in;
    int _depth;
    CubeQuery _query;
};

std::vector<Member*> members_of(Context& context, const Subset& subset, int depth) {
    if (!subset.expression.empty()) {
        // Starts from the subset's own hierarchy, to which the result of the expression is
        // appended. An expression takes precedence over a stored list of elements.
        Set set = Set::Of(*subset.hierarchy, {});
        set.Append(Parser(context, subset.expression, depth).WholeSet());
        return std::move(set.members);
    }
    std::vector<Member*> members;
    for (const std::string& name : subset.elements) {
        // Names that the hierarchy does not hold are skipped, whereas a reference to one in MDX is
        // refused.
        if (Element* element = subset.hierarchy->elements.Find(name)) members.push_back(&element->FirstMember());
    }
    return members;
}

void join(Set& axis, const Set& more) {
    // An axis without hierarchies has not been started, so the first set is taken as it is. One
    // that has a hierarchy but no members is still cross-joined.
    axis = axis.hierarchies.empty() ? more : CrossJoin(axis, more);
}

AxisQuery query_of(Context& context, const std::vector<ViewAxis>& entries, bool non_empty) {
    AxisQuery axis{{}, non_empty};
    for (const ViewAxis& entry : entries) {
        join(axis.set, Set::Of(*entry.subset->hierarchy, MembersOf(context, *entry.subset)));
    }
    return axis;
}

}  // namespace

CubeQuery ParseQuery(Context& context, const std::string& mdx) {
    return Parser(context, mdx, 0).Select();
}

// MDX in the view takes precedence over its stored axes. Otherwise the column axis is added even
// if it has no entries, which keeps it at index 0, while rows are left out when there are none.
CubeQuery QueryOf(Context& context, const View& view) {
    if (!view.mdx.empty()) return ParseQuery(context, view.mdx);
    CubeQuery query{view.cube};
    query.axes.push_back(query_of(context, view.columns, view.suppress_empty_columns));
    if (!view.rows.empty()) query.axes.push_back(query_of(context, view.rows, view.suppress_empty_rows));
    for (const ViewAxis& title : view.titles) {
        Hierarchy& hierarchy = *title.subset->hierarchy;
        // Each title adds one selected member, so the slicer remains a single tuple, as Select
        // demands of a WHERE clause.
        join(query.slicer, Set::Of(hierarchy, {&hierarchy.Get(title.selected).FirstMember()}));
    }
    return query;
}

std::vector<Member*> MembersOf(Context& context, const Subset& subset) {
    return members_of(context, subset, 0);
}

}  // namespace standin
