#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qor/definitions.h"

namespace Vantrel::Qor {

/// The members of a dimension that a condition asks for.
struct MemberSelection {
    QorObjects::MemberSelectionMethod method = QorObjects::MemberSelectionMethod::MemberList;
    /// The MDX set or the subset's name.
    std::string value;
    std::vector<std::string> members;
    /// Made from a LIKE.
    bool isPattern = false;
    /// False when it may hold more members than the condition admits.
    bool isExact = true;

    /// What a text such as "mdx:{...}" or "subset:Top10" selects; none for any other text.
    static std::optional<MemberSelection> OfSetText(std::string text);
    /// With `withinPublished`, only members that the dimension's published selection holds can match; else any of its
    /// members can, consolidations too.
    static MemberSelection OfPattern(const QorObjects::QorDimensionDefn& dimension, const std::string& pattern,
                                     bool withinPublished);
    /// Keeps each member once.
    static MemberSelection OfMembers(std::vector<std::string> names);
    /// Each member that has one of the names, once and whatever its parents; a name that no member has selects
    /// nothing, where the server would fail a list that names it. The server compares ignoring letter case, and
    /// takes "*" and "?" in a name as wildcards.
    static MemberSelection OfNames(const QorObjects::QorDimensionDefn& dimension,
                                   const std::vector<std::string>& names);
    /// All members of the dimension's hierarchy, each once.
    static MemberSelection OfAll(const QorObjects::QorDimensionDefn& dimension);

    /// The same members, each once even if the list has it under its name and an alias, which only the server knows.
    MemberSelection WithoutRepeats(const QorObjects::QorDimensionDefn& dimension) const;
};

namespace Utility::Dimension {

/// Replaces whatever the dimension selected.
void AssignMemberSelection(QorObjects::QorDimensionDefn& dimension, const MemberSelection& selection);

}  // namespace Utility::Dimension
}  // namespace Vantrel::Qor
