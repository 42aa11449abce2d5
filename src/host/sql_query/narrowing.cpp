#include "host/sql_query/narrowing.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>

#include "foundation/format.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "host/boundary.h"
#include "host/sql_query/member_selection.h"
#include "sql/syntax/walk.h"

namespace Vantrel::Qor::Managed {
namespace {

using namespace QorObjects;
using namespace sql;
using Utils::EqualsIgnoringCase;

enum class Axis { Rows, Titles, Columns };

/// Beyond this many names, a search for each costs the server more than one list of all names.
constexpr std::size_t kMostPatterns = 16;

struct Dimension {
    QorDimensionDefn* defn;
    Axis axis;
    std::string cleanName;
    /// False when a mapping puts something else than the members' names into the column of this name.
    bool showsNames = true;
    bool isNarrowed = false;
};

bool is_comparison(const Expr& expr) {
    constexpr OperatorType kNamed[] = {OP_NOTEQUALS, OP_LESSEQ, OP_GREATEREQ, OP_LIKE, OP_NOT_LIKE, OP_IN, OP_BETWEEN};
    return expr.isCharOp('=') || expr.isCharOp('<') || expr.isCharOp('>') ||
           std::any_of(std::begin(kNamed), std::end(kNamed), [&](OperatorType op) { return expr.isOperator(op); });
}

bool is_text(const Expr& expr) {
    return expr.isType(EXPR_COLUMN_REF) && expr.quoting == Quoting::Single;
}

/// What a comparison or a CASE compares. The tree has `NOT a IN (...)` as `(NOT a) IN (...)`, which SQLite does not.
const Expr* compared_by(const Expr& expr) {
    if (expr.isOperator(OP_CASE)) return expr.operand2.get();
    if (!is_comparison(expr)) return nullptr;
    const Expr* operand = expr.operand1.get();
    while (operand->isOperator(OP_NOT) && !operand->parenthesized) operand = operand->operand1.get();
    return operand;
}

/// What it is compared with.
std::vector<Expr*> values_of(Expr& comparison) {
    std::vector<Expr*> values;
    if (comparison.isOperator(OP_CASE)) {
        for (ExprPtr& when : comparison.list) values.push_back(when->operand1.get());
        return values;
    }
    if (comparison.operand2) values.push_back(comparison.operand2.get());
    for (ExprPtr& item : comparison.list) values.push_back(item.get());
    return values;
}

class Narrower {
public:
    Narrower(PublishedView& view, SelectStatement& statement, const MemberReader& readMembers, bool isPaged)
        : _view(view),
          _statement(statement),
          _query(statement.innermostQuery()),
          _readMembers(readMembers),
          _isPaged(isPaged) {
        add_dimensions(view.defn->RowDims, Axis::Rows);
        add_dimensions(view.defn->TitleDims, Axis::Titles);
        add_dimensions(view.defn->ColumnDims, Axis::Columns);
    }

    void Narrow() {
        int reads = 0;
        walkAndChange(_statement, {.onExpr = [&](Expr& expr) { settle_member_names(expr); },
                                   .onTable = [&](TableRef& table) { reads += _view.IsNamedBy(table); }});

        const std::vector<Expr*> terms = operandsOf(OP_AND, _query.where.get());
        if (reads == 1 && keeps_every_row_of_the_view()) {
            // Sets go first: only the server can apply them, while the database can do every other condition.
            for (Expr* term : terms) apply(*term, set_of(*term));
            for (Expr* term : terms) apply(*term, members_of(*term));
        }
        refuse_sets_left_over();

        const bool allApplied = std::all_of(terms.begin(), terms.end(),
                                            [](const Expr* term) { return term->isType(EXPR_APPLIED_CONDITION); });
        if (_statement.rowLimit > 0 || _query.where) _view.defn->RowLimit = reads == 1 && allApplied ? safe_limit() : 0;
    }

private:
    struct Choice {
        Dimension* dimension;
        MemberSelection selection;
    };

    template <class Defn>
    void add_dimensions(const std::shared_ptr<std::vector<std::shared_ptr<Defn>>>& list, Axis axis) {
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            QorDimensionDefn& defn = Required((*list)[i], "An item of a list");
            // Off the rows, a numeric column named like the dimension holds values, and it is what the name means.
            const PublishedView::Column* column = _view.FindColumn(defn.Name);
            if (axis != Axis::Rows && column && EqualsIgnoringCase(column->type, "Numeric")) continue;
            _dimensions.push_back(
                {&defn, axis, Utils::clean_name(defn.Name), axis != Axis::Rows || shows_names(defn, i)});
        }
    }

    const QorMapping* find_mapping(const std::string& name) const {
        if (!_view.HasMappings()) return nullptr;
        for (const auto& item : *_view.defn->Mappings) {
            const QorMapping& mapping = Required(item, "An item of a list");
            if (EqualsIgnoringCase(Utils::clean_name(mapping.ColumnName), Utils::clean_name(name))) return &mapping;
        }
        return nullptr;
    }

    bool shows_names(const QorDimensionDefn& row, std::size_t index) const {
        const QorMapping* mapping = find_mapping(row.Name);
        const auto shows = [&](const char* field) {
            return EqualsIgnoringCase(Utils::replaceString(mapping->Formula, "${.", "${"),
                                      Utils::format("${RowDimensions[%u].%s}", index, field));
        };
        return !mapping || shows("ID") || (shows("Name") && row.Caption.empty() && row.Alias.empty());
    }

    Dimension* dimension_named_by(const Expr* operand) {
        if (!operand || !operand->isType(EXPR_COLUMN_REF)) return nullptr;
        const std::string name = Utils::clean_name(operand->name);
        for (Dimension& dimension : _dimensions) {
            if (EqualsIgnoringCase(dimension.defn->Name, operand->name)) return &dimension;
        }
        for (Dimension& dimension : _dimensions) {
            if (!name.empty() && EqualsIgnoringCase(dimension.cleanName, name)) return &dimension;
        }
        return nullptr;
    }

    /// A text that a dimension is compared with is a member's name, also when a column is called the same.
    void settle_member_names(Expr& expr) {
        if (!compared_by(expr)) return;
        if (is_written_backwards(expr)) {
            std::swap(expr.operand1, expr.operand2);
            if (is_text(*expr.operand2) && _view.FindColumn(expr.operand2->name)) return;
        }
        const bool comparesMembers = dimension_named_by(compared_by(expr)) != nullptr;
        for (Expr* value : values_of(expr)) {
            if (comparesMembers && is_text(*value)) value->kind = EXPR_LITERAL_STRING;
            if (value->isCharOp('=') && !value->parenthesized) _chained.insert(value);
        }
    }

    /// As in `'France' = Region`.
    bool is_written_backwards(const Expr& expr) {
        if (!expr.isCharOp('=') || _chained.contains(&expr)) return false;
        const Expr& left = *expr.operand1;
        const bool isConstant = left.isLiteral() || (is_text(left) && !dimension_named_by(&left));
        return isConstant && !is_text(*expr.operand2) && dimension_named_by(expr.operand2.get());
    }

    /// An outer join that adds rows without the view must meet the condition itself.
    bool keeps_every_row_of_the_view() const {
        const JoinDefinition* join = _query.from->join.get();
        return !join || (join->kind != JOIN_OUTER && join->kind != JOIN_RIGHT && join->kind != JOIN_RIGHT_OUTER);
    }

    /// The dimension of the view that a condition is about. In a join a bare name may be the other table's.
    Dimension* subject_of(const Expr& condition) {
        Dimension* dimension = condition.isType(EXPR_OPERATOR) ? dimension_named_by(condition.operand1.get()) : nullptr;
        if (!dimension || dimension->isNarrowed) return nullptr;
        const TableRef& from = *_query.from;
        const std::optional<std::string>& qualifier = condition.operand1->table;
        if (!qualifier) return from.join ? nullptr : dimension;
        return EqualsIgnoringCase(*qualifier, (from.join ? *from.join->left : from).getName()) ? dimension : nullptr;
    }

    /// The text of a constant. A number is the text that the database would compare a text column with.
    std::optional<std::string> constant_of(const Expr& value) {
        if (value.isType(EXPR_LITERAL_STRING)) return value.name;
        if (value.isType(EXPR_LITERAL_INT)) return std::to_string(value.intValue);
        if (value.isType(EXPR_LITERAL_FLOAT)) {
            const std::string text = Utils::NumberText(value.doubleValue);
            return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
        }
        const bool isQuoted = value.isType(EXPR_COLUMN_REF) && value.quoting == Quoting::Double;
        if (!isQuoted || _query.from->join || dimension_named_by(&value) || _view.FindColumn(value.getCleanName())) {
            return std::nullopt;
        }
        const auto is_alias = [&](const ExprPtr& item) {
            return item->alias && EqualsIgnoringCase(*item->alias, value.name);
        };
        return std::ranges::any_of(_query.selectList, is_alias) ? std::nullopt : std::optional(value.name);
    }

    std::optional<Choice> set_of(const Expr& term) {
        Dimension* dimension = term.isCharOp('=') ? subject_of(term) : nullptr;
        const auto text = dimension ? constant_of(*term.operand2) : std::nullopt;
        const auto selection = text ? MemberSelection::OfSetText(*text) : std::nullopt;
        if (!selection || selection->value.empty()) return std::nullopt;
        return Choice{dimension, *selection};
    }

    std::optional<Choice> members_of(Expr& term) {
        const std::vector<Expr*> alternatives = operandsOf(OP_OR, &term);
        Dimension* dimension = subject_of(*alternatives.front());
        if (!dimension || !dimension->showsNames) return std::nullopt;
        if (term.isOperator(OP_LIKE)) {
            const auto pattern = constant_of(*term.operand2);
            if (!pattern) return std::nullopt;
            // On the rows a pattern keeps to the published members, as the database would over the view's rows:
            // consolidations that the view leaves out would be counted twice with their children.
            const bool onTheRows = dimension->axis == Axis::Rows;
            return on_the_rows(Choice{dimension, MemberSelection::OfPattern(*dimension->defn, *pattern, onTheRows)});
        }

        std::vector<std::string> names;
        for (Expr* condition : alternatives) {
            const bool lists = condition->isCharOp('=') || (condition->isOperator(OP_IN) && !condition->subquery);
            if (!lists || subject_of(*condition) != dimension) return std::nullopt;
            for (const Expr* value : values_of(*condition)) {
                auto name = constant_of(*value);
                if (!name || (condition->isCharOp('=') && MemberSelection::OfSetText(*name))) return std::nullopt;
                names.push_back(std::move(*name));
            }
        }
        MemberSelection selection = MemberSelection::OfMembers(names);
        if (selection.members.empty()) return std::nullopt;
        // The names as they are written, blanks and all: the database checks them as such.
        if (dimension->axis == Axis::Rows) selection = existing(*dimension->defn, std::move(names));
        return on_the_rows(Choice{dimension, std::move(selection)});
    }

    /// On the rows, the members that have the names. SQLite finds no rows for a name that no member has, where the
    /// server would fail a list that holds it.
    MemberSelection existing(const QorDimensionDefn& dimension, std::vector<std::string> names) const {
        // A pattern ignores letter case, but not blanks.
        std::unordered_set<std::string> seen;
        std::erase_if(names, [&](const std::string& name) {
            return name.find_first_not_of(Utils::kWhiteSpace) == std::string::npos ||
                   !seen.insert(Utils::ToLower(name)).second;
        });
        const bool hasWildcards =
            std::ranges::any_of(names, [](const std::string& name) { return name.find_first_of("*?") != name.npos; });
        if (names.size() <= kMostPatterns && !hasWildcards) return MemberSelection::OfNames(dimension, names);

        // One read of all names costs less than a search for each.
        QorDimensionDefn all;
        static_cast<TM1DimensionDefn&>(all) = dimension;
        Utility::Dimension::AssignMemberSelection(all, MemberSelection::OfAll(dimension));
        std::unordered_set<std::string> known;
        for (const std::string& name : _readMembers(all)) known.insert(Utils::ServerKey(name));
        std::erase_if(names, [&](const std::string& name) { return !known.contains(Utils::ServerKey(name)); });
        // An empty set of the hierarchy: a set without one would leave the dimension's column out of the read.
        if (names.empty())
            return {.method = MemberSelectionMethod::MDX,
                    .value = "Head(" + MemberSelection::OfAll(dimension).value + ", 0)"};
        return MemberSelection::OfMembers(std::move(names)).WithoutRepeats(dimension);
    }

    /// The server finds a member also by its alias, or by its name in other letter case or blanks, which the database
    /// would not. Where the database sees the names, it checks them after the server.
    static Choice on_the_rows(Choice choice) {
        if (choice.dimension->axis == Axis::Rows) choice.selection.isExact = false;
        return choice;
    }

    void apply(Expr& term, const std::optional<Choice>& choice) {
        if (!choice) return;
        Dimension& dimension = *choice->dimension;
        if (dimension.axis == Axis::Columns) check_mapped_positions(*dimension.defn, choice->selection);
        Utility::Dimension::AssignMemberSelection(*dimension.defn, choice->selection);
        if (dimension.axis == Axis::Titles) fix_title(*dimension.defn, choice->selection);
        dimension.isNarrowed = true;
        _view.columnsAreNarrowed = _view.columnsAreNarrowed || dimension.axis == Axis::Columns;
        if (!choice->selection.isExact) return as_one_list(term);
        term.kind = EXPR_APPLIED_CONDITION;
        term.opKind = OP_NONE;
        term.operand1 = term.operand2 = {};
        term.list.clear();
    }

    /// Makes `a = x OR a IN (y, z)` into `a IN (x, y, z)`, which the database takes however many alternatives it has.
    static void as_one_list(Expr& term) {
        if (!term.isOperator(OP_OR)) return;
        const std::vector<Expr*> alternatives = operandsOf(OP_OR, &term);
        ExprPtr subject = std::move(alternatives.front()->operand1);
        ExprList values;
        for (Expr* condition : alternatives) {
            if (condition->operand2) values.push_back(std::move(condition->operand2));
            for (ExprPtr& item : condition->list) values.push_back(std::move(item));
        }
        term.opKind = OP_IN;
        term.operand1 = std::move(subject);
        term.operand2 = {};
        term.list = std::move(values);
    }

    /// Mappings address columns by position, so one that is named after a member must keep that member in its place.
    void check_mapped_positions(const QorDimensionDefn& dimension, const MemberSelection& selection) const {
        if (!_view.HasMappings() || !dimension.Members) return;
        const bool isList = selection.method == MemberSelectionMethod::MemberList;
        for (std::size_t i = 0; i < dimension.Members->size(); ++i) {
            const std::string& member = (*dimension.Members)[i];
            const bool stays =
                isList && (i >= selection.members.size() || EqualsIgnoringCase(selection.members[i], member));
            if (!stays && find_mapping(member)) {
                FailQuery("The condition on dimension [" + dimension.Name + "] would put other values into column [" +
                          member + "].");
            }
        }
    }

    /// A title is the first member of its selection. With none it would fall back on the dimension's default member.
    void fix_title(QorDimensionDefn& title, const MemberSelection& selection) const {
        const bool isList = selection.method == MemberSelectionMethod::MemberList;
        MemberSelection found = isList ? selection : MemberSelection::OfMembers(_readMembers(title));
        if (found.members.empty() || (found.members.size() > 1 && (isList || selection.isPattern))) {
            FailQuery(Utils::format("The condition on title dimension [%s] selects %u members; it must select one.",
                                    title.Name, found.members.size()));
        }
        found.members.resize(1);
        Utility::Dimension::AssignMemberSelection(title, found);
    }

    /// The database would compare such a text as it stands, and find nothing.
    void refuse_sets_left_over() {
        walk(_statement, {.onExpr = [&](const Expr& expr) {
                 const Dimension* dimension = is_comparison(expr) ? dimension_named_by(expr.operand1.get()) : nullptr;
                 if (dimension && expr.operand2 && MemberSelection::OfSetText(expr.operand2->name)) {
                     FailQuery("The selection [" + expr.operand2->name + "] cannot be applied to dimension [" +
                               dimension->defn->Name + "] in this statement.");
                 }
             }});
    }

    /// The limit, when the answer is simply the first rows of the view; else 0. The reader would count it from the
    /// view's first row, not from the page's.
    std::int32_t safe_limit() const {
        if (_isPaged || !_query.limit || _query.limit->offset > 0 ||
            _query.limit->limit > std::numeric_limits<std::int32_t>::max()) {
            return 0;
        }
        SelectStatement unlimited = _query;
        unlimited.limit.reset();
        return needsWholeView(unlimited) ? 0 : static_cast<std::int32_t>(_query.limit->limit);
    }

    PublishedView& _view;
    SelectStatement& _statement;
    /// The query that reads the view.
    SelectStatement& _query;
    const MemberReader& _readMembers;
    const bool _isPaged;
    std::vector<Dimension> _dimensions;
    /// The `b = c` of each `a = b = c`. SQLite groups from the left, so its sides cannot change places.
    std::unordered_set<const Expr*> _chained;
};

}  // namespace

void NarrowView(PublishedView& view, SelectStatement& statement, const MemberReader& readMembers, bool isPaged) {
    Narrower(view, statement, readMembers, isPaged).Narrow();
}

}  // namespace Vantrel::Qor::Managed
