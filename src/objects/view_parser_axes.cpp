/*
 * Turns the axes of a cellset reply into the view's dimensions, members and output columns.
 * parse_axes reads the slicer, the rows and the columns in that order, after second_axis_is_rows
 * has told whether there is a row axis. RowMembers and ColumnMembers make one object per distinct
 * member, which the tuples then share; their keys point into the reply, so they last no longer
 * than the parsing. MemberCompletion then gets the distinct members, and build_column_names comes
 * last because it uses the members' captions.
 */
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "definitions/mdx.h"
#include "foundation/dense_table.h"
#include "foundation/json_needs.h"
#include "foundation/process_wide.h"
#include "objects/data_cache_interface.h"
#include "objects/subset.h"
#include "objects/view_parser.h"
#include "objects/view_requests.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;

/// The definition's entry for a dimension of the reply, preferably for the same hierarchy; null when there is none.
template <class Entry>
const SubsetDefn* find_entry(const std::vector<Entry>& axis, const ViewDimension& dimension) {
    const SubsetDefn* found = nullptr;
    for (const SubsetDefn& entry : axis) {
        if (!Utils::SameServerName(entry.DimName, dimension.DimName)) continue;
        if (Utils::SameServerName(hierarchy_of(entry), dimension.HierarchyName)) return &entry;
        // The first entry of the dimension is kept as second choice while the search goes on for
        // the hierarchy. With entries for hierarchies A and B of one dimension, a reply for B gets
        // the second and a reply for C the first.
        if (!found) found = &entry;
    }
    return found;
}

// Expects LevelCount to be set already, and fills the attributes first because the placeholders
// may take them over.
void add_placeholders(ViewRowDimension& dimension, const SubsetDefn& entry) {
    for (const auto& wanted : entry.Attributes) {
        dimension.Attributes.emplace_back(std::make_shared<Attribute>())->Name = wanted.Name;
    }
    // With 4 levels there are 4 placeholders, or 3 when the member itself is left out. For a
    // dimension without levels this can be -1, and the loop below does nothing.
    const int levels = entry.IncludeHierarchy ? dimension.LevelCount - (entry.IncludeMemberInHierarchy ? 0 : 1) : 0;
    for (int level = 0; level < levels; ++level) {
        const auto& placeholder = dimension.Hierarchy.emplace_back(std::make_shared<Member>());
        // Copies the pointers: the placeholders and the dimension share the same Attribute
        // objects.
        if (entry.IncludeAttributesInHierarchy) placeholder->Attributes = dimension.Attributes;
    }
}

/// What an attribute of a row member shows of its element.
enum class Fact { None, Type, Index, Level, ParentID };

// The name alone is not enough: unless the entry's matching flag is set, an attribute called
// "MemberType" is treated like any other.
Fact fact_named(const SubsetDefn& entry, std::string_view name) {
    const auto is = [&](std::string_view fact) { return Utils::EqualsIgnoringCase(name, fact); };
    if (entry.DisplayType && is("MemberType")) return Fact::Type;
    if (entry.DisplayIndex && is("MemberIndex")) return Fact::Index;
    if (entry.DisplayLevel && is("MemberLevel")) return Fact::Level;
    if (entry.DisplayParentID && is("ParentID")) return Fact::ParentID;
    return Fact::None;
}

/// Fills the attributes that show the element's type, index, level and parents. What each attribute of the entry shows
/// is found once for the dimension: a member's attributes are made from the entry's, in its order.
class ElementFacts {
public:
    // Keeps a reference to the entry, which has to outlive this object. `_facts` runs parallel to
    // the entry's attributes.
    explicit ElementFacts(const SubsetDefn& entry) : _entry(entry) {
        for (const auto& wanted : entry.Attributes) {
            _facts.push_back(fact_named(entry, wanted.Name));
            if (_facts.back() != Fact::None) _any = true;
        }
    }

    /// Whether any attribute shows one.
    bool Any() const { return _any; }

    void Copy(Json::Node element, const Member& member) const {
        for (std::size_t position = 0; position < member.Attributes.size(); ++position) {
            Attribute& attribute = *member.Attributes[position];
            // The fact found in advance is used only if the name at this position agrees; a member
            // whose attributes differ from the entry's has them looked up by name.
            const bool asListed = position < _facts.size() && attribute.Name == _entry.Attributes[position].Name;
            copy(element, asListed ? _facts[position] : fact_named(_entry, attribute.Name), attribute);
        }
    }

private:
    static void copy(Json::Node element, Fact fact, Attribute& attribute) {
        switch (fact) {
            case Fact::Type: {
                const std::string_view type = element["Type"].View();
                // The attribute shows the initial, such as "C" for "Consolidated". Any other type
                // leaves its value as it was.
                if (type == "Consolidated" || type == "Numeric" || type == "String") {
                    attribute.Value = Utils::Variant(std::string(1, type.front()));
                }
                break;
            }
            case Fact::Index: attribute.Value = Utils::Variant(element["Index"].Int32()); break;
            case Fact::Level: attribute.Value = Utils::Variant(element["Level"].Int32()); break;
            case Fact::ParentID: {
                // An element without a list of parents leaves the attribute alone, whereas an
                // empty list sets it to the empty text. Parents A and B give "A;B".
                if (!element.Has("Parents")) break;
                std::string names;
                for (const Json::Node parent : element["Parents"].Items()) {
                    if (parent["Name"].IsString()) names.append(parent["Name"].View()) += ';';
                }
                // The separator after the last.
                if (!names.empty()) names.pop_back();
                attribute.Value = Utils::Variant(std::move(names));
                break;
            }
            case Fact::None: break;
        }
    }

    const SubsetDefn& _entry;
    std::vector<Fact> _facts;
    bool _any = false;
};

/// The members of one row dimension, each read once however many tuples name it. Valid as long as the reply.
class RowMembers {
public:
    // `entry` may be null, for a dimension that the definition does not mention. Its members are
    // then parsed with a default entry and Complete does nothing.
    RowMembers(const SubsetDefn* entry, bool flattened) : _entry(entry), _flattened(flattened) {}

    /// Room for as many members as the reply lists elements, or tuples if there are fewer.
    void Reserve(std::size_t tuples, Json::Node elements) {
        if (elements.IsArray()) _byKey.Reserve(std::min(tuples, elements.Size()));
    }

    const std::shared_ptr<Member>& Get(Json::Node json) {
        // An element with several parents is another member under each.
        std::shared_ptr<Member>& member = _byKey[{json["Name"].View(), json["Parent"]["Name"].View()}];
        if (member) return member;

        member = _flattened ? std::make_shared<ViewRowMember>() : std::make_shared<ViewRowData>();
        static const SubsetDefn kPlain;
        member->parse(_entry ? *_entry : kPlain, json);
        // Lists each member once, in first-seen order, so completion works on the distinct
        // members: 10,000 rows over 12 months complete 12 of them.
        _distinct.push_back(member);
        return member;
    }

    void Complete(Json::Node elements, const MemberCompletion& completion) const {
        if (!_entry) return;
        if (const ElementFacts facts(*_entry); facts.Any()) {
            // Indexed by name alone, so the members that one element has under several parents all
            // get the same facts. The index is built only when some attribute needs it.
            Utils::DenseTable<std::string_view, Json::Node, std::hash<std::string_view>> byName(elements.Size());
            for (const Json::Node element : elements.Items()) byName[element["Name"].View()] = element;
            for (const auto& member : _distinct) {
                if (const Json::Node* element = byName.Find(member->Name)) facts.Copy(*element, *member);
            }
        }
        completion.CompleteAxis(*_entry, _distinct);
    }

private:
    using Key = std::pair<std::string_view, std::string_view>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            const std::hash<std::string_view> hash;
            // The factor makes the order count, so that A under B and B under A do not hash alike
            // as a rule.
            return hash(key.first) * 31 + hash(key.second);
        }
    };

    const SubsetDefn* _entry;
    bool _flattened;
    Utils::DenseTable<Key, std::shared_ptr<Member>, KeyHash> _byKey;
    MemberList _distinct;
};

/// The members of one column dimension, each made once. Valid as long as the reply.
class ColumnMembers {
public:
    /// The reply tells neither an element's type nor its caption: those come from the subset, if there is one.
    ColumnMembers(ViewColumnDimension& dimension, const Subset* subset) : _dimension(dimension) {
        if (!subset) return;
        // The keys and pointers refer into the subset, which must stay unchanged while this object
        // is used. Of two members with the same name the first is kept.
        for (const auto& member : subset->Members) _listed.emplace(member->Name, member.get());
    }

    const std::shared_ptr<ViewColumnMember>& Get(std::string_view name) {
        // Keyed by the reply's text. A null slot marks a name not met before; only then does the
        // dimension gain a member.
        std::shared_ptr<ViewColumnMember>& member = _byName[name];
        if (member) return member;

        member = std::make_shared<ViewColumnMember>();
        member->Name = name;
        // A member that the subset does not list keeps its default type and gets no caption here.
        if (const auto listed = _listed.find(name); listed != _listed.end()) {
            member->Type = listed->second->Type;
            member->Caption = listed->second->Caption;
        }
        _dimension.Members.push_back(member);
        return member;
    }

private:
    ViewColumnDimension& _dimension;
    std::unordered_map<std::string_view, const Member*> _listed;
    std::unordered_map<std::string_view, std::shared_ptr<ViewColumnMember>> _byName;
};

/// A string element makes the cells text, wherever it stands in the tuple. So does knowing none of the members.
DataType column_type(const ViewColumn& column) {
    DataType type = DataType::String;
    for (const auto& member : column.Members) {
        // One string element settles it: numeric with string gives text, consolidated with an
        // unknown member gives a number, and unknown members alone give text.
        if (member->Type == MemberType::String) return DataType::String;
        if (member->Type == MemberType::Consolidated || member->Type == MemberType::Numeric) type = DataType::Numeric;
    }
    return type;
}

}  // namespace

// `rows` is the second axis or a node that does not exist, and this decides whether the slicer is
// looked for at position 2 or 1. Rows go before columns because both append to the view's Columns,
// where the row dimensions come first.
void ViewParser::parse_axes(Json::Node axes, Json::Node rows) {
    if (const Json::Node slicer = axes.At(rows.Exists() ? 2 : 1); slicer.Exists()) parse_title_dimensions(slicer);
    if (rows.Exists()) parse_row_dimensions(rows);
    if (axes.Size() > 0) {
        parse_column_dimensions(axes.At(0));
        build_column_names();
    }
    // Counts the columns that take cells, so the entries for row dimensions are left out.
    _view.ColumnCount = static_cast<std::int32_t>(_view.ValueColumns().size());
}

bool ViewParser::second_axis_is_rows(Json::Node axes) const {
    // One axis can only be the columns, and three or more always include rows. Just the case of
    // two needs a closer look.
    if (axes.Size() != 2) return axes.Size() > 2;
    // A slicer right behind the columns looks like rows of one tuple: its ordinal or the query tells them apart.
    const Json::Node second = axes.At(1);
    // An axis without an ordinal is taken as number 1, which leaves the decision to the tests
    // below.
    if (second["Ordinal"].Int32(1) > 1) return false;
    // A slicer has one tuple, so any other number means rows. For a single tuple the MDX text or
    // the stored view decides.
    if (second["Tuples"].Size() != 1 || _defn.ViewType == ViewType::Definition) return true;
    return _defn.ViewType == ViewType::MDX ? Definitions::HasRowAxis(_defn.MDX) : stored_view_has_rows(_view, _defn);
}

Json::Node ViewParser::tuple_members(Json::Node tuple, std::size_t position, std::size_t dimensions) const {
    // Cells are placed by their ordinals, so a tuple out of its place would give them the members of another.
    const Json::Node ordinal = tuple["Ordinal"];
    // An ordinal that is no number falls back to the largest value and so never equals the
    // position.
    if (ordinal.Exists() && ordinal.Uint64(std::numeric_limits<std::uint64_t>::max()) != position) {
        RaiseInconsistent(kViewSource(), Utils::format("Tuple %u of an axis is numbered as another.", position));
    }
    // A missing member would move those of all later tuples by one.
    const Json::Node listed = tuple["Members"];
    if (listed.Size() < dimensions) RaiseInconsistent(kViewSource());
    // The server numbers every tuple; one without its number might stand in the place of another.
    if (!ordinal.Exists()) RaiseMissing(kViewSource(), "Ordinal");
    return listed;
}

Json::Node ViewParser::named_member(Json::Node members, std::size_t position) const {
    const Json::Node member = members.At(position);
    Json::Require(_reporter, kViewSource("parse"), Section::Views, member, {{"Name", Json::Kind::String}});
    return member;
}

// Returns just the dimensions added here, in the axis's order, so that index k matches member k of
// a tuple even if the list held others before. If 2 were there and the axis has 3, the result is
// the last 3.
template <class Dimension>
std::vector<std::shared_ptr<Dimension>> ViewParser::parse_hierarchies(
    Json::Node axis, std::vector<std::shared_ptr<Dimension>>& dimensions, const Site& site) const {
    if (!axis["Hierarchies"].IsArray()) RaiseMissing(site, "Hierarchies");
    for (const Json::Node hierarchy : axis["Hierarchies"].Items()) {
        if (!hierarchy["Name"].IsString()) RaiseMissing(site, "Name");
        const auto& dimension = dimensions.emplace_back(std::make_shared<Dimension>());
        dimension->HierarchyName = hierarchy["Name"].String();
        // A reply that does not name the dimension gets the hierarchy's name for it.
        dimension->DimName = hierarchy["Dimension"]["Name"].String(dimension->HierarchyName);
        dimension->LevelCount = static_cast<std::int32_t>(hierarchy["Levels"].Size());
    }
    return {dimensions.end() - axis["Hierarchies"].Size(), dimensions.end()};
}

void ViewParser::parse_title_dimensions(Json::Node axis) {
    const auto dimensions = parse_hierarchies(axis, _view.TitleDimensions, kViewSource());
    // The dimensions are already in the view at this point; without tuples their Member stays
    // null.
    if (!axis["Tuples"].IsArray()) return;

    const MemberCompletion completion(_view.API);
    const SubsetDefn plain;
    for (std::size_t position = 0; position < dimensions.size(); ++position) {
        ViewTitleDimension& dimension = *dimensions[position];
        const SubsetDefn* entry = find_entry(_defn.Titles, dimension);
        const Json::Node tuples = axis["Tuples"];
        for (std::size_t index = 0; index < tuples.Size(); ++index) {
            const Json::Node member = named_member(tuple_members(tuples.At(index), index, dimensions.size()), position);
            // Should the slicer have several tuples, the last one decides the title's member.
            dimension.Member = std::make_shared<ViewTitleMember>();
            dimension.Member->parse(entry ? *entry : plain, member);
        }
        if (!entry || !dimension.Member) continue;
        // The caption stays as the reply gave it, so that it is the same without a cache.
        const std::string caption = dimension.Member->Caption;
        completion.CompleteAxis(*entry, {dimension.Member});
        dimension.Member->Caption = caption;
    }
}

void ViewParser::parse_row_dimensions(Json::Node axis) {
    const auto dimensions = parse_hierarchies(axis, _view.RowDimensions, kViewSource());
    const Json::Node tuples = axis["Tuples"];
    // Parallel to `dimensions`: both are indexed by the member's position in the tuple.
    std::vector<RowMembers> members;
    for (const auto& dimension : dimensions) {
        const SubsetDefn* entry = find_entry(_defn.Rows, *dimension);
        if (entry) add_placeholders(*dimension, *entry);
        members.emplace_back(entry, _defn.IsFlattened);
    }
    // Placed after the loop above, so the placeholders and attributes exist even when the reply
    // lists no tuples.
    if (!tuples.IsArray()) return;
    for (std::size_t position = 0; position < dimensions.size(); ++position) {
        members[position].Reserve(tuples.Size(), axis["Hierarchies"].At(position)["Elements"]);
    }

    for (std::size_t row = 0; row < tuples.Size(); ++row) {
        _view.check_abort(Section::Views);
        const Json::Node listed = tuple_members(tuples.At(row), row, dimensions.size());
        for (std::size_t position = 0; position < dimensions.size(); ++position) {
            // Adds one entry per tuple, repeated members included, so that Members[row] belongs to
            // that row. ViewParser::ReadCells and parse_cells rely on this.
            dimensions[position]->Members.push_back(members[position].Get(named_member(listed, position)));
        }
    }

    const MemberCompletion completion(_view.API);
    for (std::size_t position = 0; position < dimensions.size(); ++position) {
        // A flattened view gets no output column for its row dimensions, so its Columns hold
        // nothing but column tuples.
        if (!_defn.IsFlattened) {
            ViewColumn& column = *_view.Columns.emplace_back(std::make_shared<ViewColumn>());
            column.ID = column.Name = column.DimName = dimensions[position]->DimName;
        }
        // Waits until all tuples are read, when the distinct members are known.
        members[position].Complete(axis["Hierarchies"].At(position)["Elements"], completion);
    }
}

void ViewParser::parse_column_dimensions(Json::Node axis) {
    const auto dimensions = parse_hierarchies(axis, _view.ColumnDimensions, kViewSource());
    if (!axis["Tuples"].IsArray()) return;

    const auto& subsets = _view.ColumnSubsets;
    std::vector<ColumnMembers> members;
    for (std::size_t position = 0; position < dimensions.size(); ++position) {
        // Subsets are matched by position, not by name; a dimension beyond the end of the list
        // does without one.
        members.emplace_back(*dimensions[position], position < subsets.size() ? subsets[position].get() : nullptr);
    }
    const Json::Node tuples = axis["Tuples"];
    for (std::size_t index = 0; index < tuples.Size(); ++index) {
        const Json::Node listed = tuple_members(tuples.At(index), index, dimensions.size());
        // Each tuple becomes a column. Two measures crossed with three months give 6 columns,
        // while the dimensions list 2 and 3 members.
        ViewColumn& column = *_view.Columns.emplace_back(std::make_shared<ViewColumn>());
        column.Source = ViewColumnSourceType::ColumnDimension;
        for (std::size_t position = 0; position < dimensions.size(); ++position) {
            column.Members.push_back(members[position].Get(named_member(listed, position)["Name"].View()));
            // Overwritten for each dimension, so the column ends up with the name of the innermost
            // one.
            column.DimName = dimensions[position]->DimName;
        }
        column.DataType = column_type(column);
    }

    const MemberCompletion completion(_view.API);
    for (const auto& dimension : dimensions) {
        if (const SubsetDefn* entry = find_entry(_defn.Columns, *dimension)) {
            // The columns hold the same member objects, so whatever is completed here shows in
            // them too.
            completion.CompleteAxis(*entry, dimension->Members);
        }
    }
}

void ViewParser::build_column_names() {
    // A running read uses the settings of its context; without a context the library's current
    // ones apply.
    const Pylora::LibrarySettings settings = _view.Context ? _view.Context->Settings : Pylora::GetLibrarySettings();
    for (const auto& column : _view.ValueColumns()) {
        std::vector<std::string> names;
        std::vector<std::string> captions;
        for (const auto& member : column->Members) {
            // Stored in the shared member, not just in the joined text, so other columns with this
            // member see the caption as well.
            if (member->Caption.empty()) member->Caption = member->Name;
            names.push_back(member->Name);
            captions.push_back(member->Caption);
        }
        // With "|" as separator, the members "2024" and "Sales" give the ID "2024|Sales". The
        // captions are joined likewise, with a separator of their own.
        column->ID = Utils::Join(names, settings.ColumnNameSeparator);
        column->Name = Utils::Join(captions, settings.CaptionSeparator);
    }
}

}  // namespace Vantrel::Qor::Objects
