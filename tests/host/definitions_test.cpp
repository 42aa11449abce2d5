/*
 * Converts host definitions to native ones and back, and compares both results with what was set.
 * Tables of member pointers pair the fields, so one loop can set a single flag or trigger and
 * check that the others stay as they were. Where the two sides don't mirror each other, the
 * expected values record the rule: unknown names and enum values get a fallback, some texts return
 * in another form, and null is told apart from empty. The tests need no server and share no state.
 */
#include "host/copy_definitions.h"
#include "lists.h"

// The conversions of the definitions field by field. Most of these fields are the host's own, which no server keeps, so
// only here can a lost or swapped one show.

namespace Vantrel::Qor::Testing {
namespace {

using Definitions::SubsetDefn;
using Definitions::ViewDefn;
using Managed::CopyDimensionDefn;
using Managed::CopySubsetDefn;
using Managed::CopyViewDefn;

/// Each flag is set on its own, so that a flag that lands on another one shows.
template <class Host, class Native>
void expect_flags_apart(const std::vector<std::pair<bool Host::*, bool Native::*>>& flags,
                        const std::function<Native(const Host&)>& toNative,
                        const std::function<std::shared_ptr<Host>(const Native&)>& toHost) {
    // With n flags this makes n rounds of n comparisons each way. The 13 view flags give 169 for
    // the way to native and 169 for the way back.
    for (std::size_t set = 0; set < flags.size(); ++set) {
        Host host;
        // Inverted rather than set to true, because a flag that is on by default would then not
        // differ from its start.
        host.*flags[set].first = !(host.*flags[set].first);
        const Native native = toNative(host);
        // Made from the native copy, so a flag lost on the way out is missing here as well.
        const auto back = toHost(native);
        for (std::size_t k = 0; k < flags.size(); ++k) {
            // Compared with the host object itself, so the defaults of the two types have to agree
            // too.
            EXPECT_EQ(native.*flags[k].second, host.*flags[k].first) << "set " << set << ", native " << k;
            EXPECT_EQ((*back).*flags[k].first, host.*flags[k].first) << "set " << set << ", back " << k;
        }
    }
}

TEST(ViewDefinitions, EveryFlagCrossesOnItsOwnBothWays) {
    using F = std::pair<bool QorViewDefn::*, bool ViewDefn::*>;
    // The types are given explicitly, because they can't be deduced from a lambda passed for a
    // `std::function`. The lambdas also choose the overload of `CopyViewDefn` and fill in its
    // second argument.
    expect_flags_apart<QorViewDefn, ViewDefn>(
        {F{&QorViewDefn::EnableMappings, &ViewDefn::EnableMappings},
         F{&QorViewDefn::AllowWriteback, &ViewDefn::AllowWriteback},
         F{&QorViewDefn::IsPublished, &ViewDefn::IsPublished}, F{&QorViewDefn::IsFlattened, &ViewDefn::IsFlattened},
         F{&QorViewDefn::EnableSandboxes, &ViewDefn::EnableSandboxes},
         F{&QorViewDefn::EnableAutoNumbering, &ViewDefn::EnableAutoNumbering},
         F{&QorViewDefn::EnableClientAutoNumberControl, &ViewDefn::EnableClientAutoNumberControl},
         F{&QorViewDefn::ClearBeforeWriteback, &ViewDefn::ClearBeforeWriteback},
         F{&QorViewDefn::IgnoreIsUpdated, &ViewDefn::IgnoreIsUpdated},
         F{&QorViewDefn::WriteUpdatesOnly, &ViewDefn::WriteUpdatesOnly},
         F{&QorViewDefn::SpreadConsolidations, &ViewDefn::SpreadConsolidations},
         F{&QorViewDefn::SuppressZerosOnRows, &ViewDefn::SuppressZerosOnRows},
         F{&QorViewDefn::SuppressZerosOnColumns, &ViewDefn::SuppressZerosOnColumns}},
        [](const QorViewDefn& host) { return CopyViewDefn(host, false); },
        [](const ViewDefn& native) { return CopyViewDefn(native, nullptr); });
}

TEST(ViewDefinitions, TextsNumbersAndThePrivateFlagCross) {
    // Each text has a value of its own, so two swapped fields can't compare equal.
    QorViewDefn host;
    host.CubeName = "Sales";
    host.ViewName = "O'Hara";
    host.MDX = "SELECT {} ON 0 FROM [Sales]";
    host.MethodName = "Published";
    host.SandboxName = "Sandbox";
    host.RowLimit = -5;
    host.PageSize = 40;
    // The second argument alone decides `IsPrivate`: the same host object gives true here and
    // false in the later call.
    const ViewDefn native = CopyViewDefn(host, true);
    EXPECT_EQ(std::tuple(native.CubeName, native.ViewName, native.MDX, native.MethodName, native.SandboxName),
              std::tuple("Sales", "O'Hara", *host.MDX, "Published", "Sandbox"));
    // The negative row limit passes through unchanged and is not raised to zero.
    EXPECT_EQ(std::tuple(native.RowLimit, native.PageSize, native.IsPrivate, native.LargeSubsetThreshold),
              std::tuple(-5, 40, true, 0));
    // The type is Definition although the host object has both a view name and an MDX text.
    EXPECT_EQ(native.ViewType, ViewType::Definition);
    EXPECT_FALSE(CopyViewDefn(host, false).IsPrivate);

    const auto back = CopyViewDefn(native, nullptr);
    EXPECT_EQ(std::tuple(back->CubeName, back->ViewName, back->MDX, back->MethodName, back->SandboxName),
              std::tuple(host.CubeName, host.ViewName, host.MDX, host.MethodName, host.SandboxName));
    EXPECT_EQ(std::tuple(back->RowLimit, back->PageSize), std::tuple(-5, 40));
    // A native definition without MDX comes back with null, not with an empty text.
    EXPECT_EQ(CopyViewDefn(ViewDefn(), nullptr)->MDX, std::nullopt);
}

TEST(ViewDefinitions, EachTriggerGroupKeepsItsOwnType) {
    // The host keeps a trigger as four flat fields, the native side as one entry of a list with a
    // type. This ties the four fields to their type.
    struct Group {
        NullableString QorViewDefn::*command;
        bool QorViewDefn::*background;
        bool QorViewDefn::*onSuccess;
        bool QorViewDefn::*onFailure;
        TriggerType type;
    };
    // The order matters: the entry at index k is compared with the native trigger at index k, so
    // this is the order in which the conversion lists them.
    const Group groups[] = {
        {&QorViewDefn::TriggerAfterRead, &QorViewDefn::TriggerAfterReadBackground,
         &QorViewDefn::TriggerAfterReadNotifyOnSuccess, &QorViewDefn::TriggerAfterReadNotifyOnFailure,
         TriggerType::AfterViewRead},
        {&QorViewDefn::TriggerAfterWrite, &QorViewDefn::TriggerAfterWriteBackground,
         &QorViewDefn::TriggerAfterWriteNotifyOnSuccess, &QorViewDefn::TriggerAfterWriteNotifyOnFailure,
         TriggerType::AfterViewWrite},
        {&QorViewDefn::TriggerBeforeClear, &QorViewDefn::TriggerBeforeClearBackground,
         &QorViewDefn::TriggerBeforeClearNotifyOnSuccess, &QorViewDefn::TriggerBeforeClearNotifyOnFailure,
         TriggerType::BeforeViewClear},
        {&QorViewDefn::TriggerBeforeRead, &QorViewDefn::TriggerBeforeReadBackground,
         &QorViewDefn::TriggerBeforeReadNotifyOnSuccess, &QorViewDefn::TriggerBeforeReadNotifyOnFailure,
         TriggerType::BeforeViewRead},
        {&QorViewDefn::TriggerBeforeWrite, &QorViewDefn::TriggerBeforeWriteBackground,
         &QorViewDefn::TriggerBeforeWriteNotifyOnSuccess, &QorViewDefn::TriggerBeforeWriteNotifyOnFailure,
         TriggerType::BeforeViewWrite},
        {&QorViewDefn::TriggerOnElementAdd, &QorViewDefn::TriggerOnElementAddBackground,
         &QorViewDefn::TriggerOnElementAddNotifyOnSuccess, &QorViewDefn::TriggerOnElementAddNotifyOnFailure,
         TriggerType::AfterElementAdded},
    };
    // Fills one group per round and leaves the other five at their defaults, so a command or flag
    // that lands in a neighbour shows.
    for (const Group& set : groups) {
        QorViewDefn host;
        host.*set.command = "RunProcess";
        host.*set.background = true;
        // `onSuccess` stays false while `onFailure` is true, so a swap of the two is caught.
        host.*set.onFailure = true;
        const ViewDefn native = CopyViewDefn(host, false);
        // All six triggers are made even though five have no command. The loop indexes them, hence
        // the ASSERT.
        ASSERT_EQ(native.Triggers.size(), std::size(groups));
        for (std::size_t k = 0; k < std::size(groups); ++k) {
            const auto& trigger = native.Triggers[k];
            const bool mine = groups[k].type == set.type;
            EXPECT_EQ(trigger.TriggerType, groups[k].type);
            // In the round for AfterViewRead, the first trigger must be ("RunProcess", true,
            // false, true) and each other one ("", false, false, false).
            EXPECT_EQ(std::tuple(trigger.Action, trigger.Background, trigger.NotifyOnSuccess, trigger.NotifyOnFailure),
                      std::tuple(mine ? "RunProcess" : "", mine, false, mine));
        }

        const auto back = CopyViewDefn(native, nullptr);
        for (const Group& group : groups) {
            const bool mine = group.type == set.type;
            // The groups without a command return as empty texts and not as null, because their
            // native triggers exist.
            EXPECT_EQ((*back).*group.command, mine ? "RunProcess" : "");
            EXPECT_EQ(std::tuple((*back).*group.background, (*back).*group.onSuccess, (*back).*group.onFailure),
                      std::tuple(mine, false, mine));
        }
    }

    // The host has no fields for a trigger of this type, so its action is dropped. With no trigger
    // for the six known groups, their commands stay null, unlike the empty texts above.
    ViewDefn cleared;
    cleared.Triggers.emplace_back().TriggerType = TriggerType::AfterViewClear;
    cleared.Triggers.back().Action = "ignored";
    const auto back = CopyViewDefn(cleared, nullptr);
    for (const Group& group : groups) EXPECT_EQ((*back).*group.command, std::nullopt);
}

TEST(ViewDefinitions, MappingsAndAxesCross) {
    QorViewDefn host;
    QorMapping& mapping = Append(host.Mappings);
    mapping.IsEditable = true;
    mapping.ColumnName = "Share";
    // Type names match in any letter case, as "NUMERIC" and "Date" show. "words" is no type and
    // becomes Unknown.
    mapping.DataType = "NUMERIC";
    mapping.OutputFormatType = "Date";
    mapping.WritebackFormatType = "words";
    // This text must arrive natively as the formula and come back in the host's `Format`, which is
    // compared below.
    mapping.Formula = "${Columns[0].Value}";
    mapping.OutputFormat = "0.0";
    mapping.DestPath = "path";
    mapping.DestFormula = "formula";
    mapping.WritebackFormat = "#";
    QorRowDefn& row = Append(host.RowDims);
    row.Name = "Region";
    row.MemberHandlingMethod = QorMemberHandling::Renumber;
    row.AutoInsertMethod = QorAutoInsert::ByParent;
    // 9 is outside the enum. The conversion has to map it to Ignore instead of passing the number
    // on.
    Append(host.RowDims).MemberHandlingMethod = static_cast<QorMemberHandling>(9);
    Append(host.ColumnDims).IncludeAttributesInColumns = true;
    Append(host.TitleDims).Name = "Product";

    const ViewDefn native = CopyViewDefn(host, false);
    // A size is asserted before the list is indexed with brackets. The axes further down use `at`,
    // which throws on a missing element.
    ASSERT_EQ(native.Mappings.size(), 1U);
    const auto& copied = native.Mappings[0];
    // `IsPositional` is never set here and must stay false beside `IsEditable`, which is true.
    EXPECT_EQ(std::tuple(copied.IsPositional, copied.IsEditable, copied.ColumnName, copied.Formula),
              std::tuple(false, true, "Share", "${Columns[0].Value}"));
    EXPECT_EQ(std::tuple(copied.DataType, copied.OutputFormatType, copied.WritebackFormatType),
              std::tuple(DataType::Numeric, DataType::Date, DataType::Unknown));
    EXPECT_EQ(std::tuple(copied.OutputFormat, copied.DestPath, copied.DestFormula, copied.WritebackFormat),
              std::tuple("0.0", "path", "formula", "#"));
    ASSERT_EQ(native.Rows.size(), 2U);
    EXPECT_EQ(std::tuple(native.Rows[0].MemberHandlingMethod, native.Rows[0].AutoInsertMethod),
              std::tuple(MemberHandlingType::Renumber, AutoInsertType::ByParent));
    EXPECT_EQ(native.Rows[1].MemberHandlingMethod, MemberHandlingType::Ignore);
    EXPECT_TRUE(native.Columns.at(0).IncludeAttributesInColumns);
    EXPECT_EQ(native.Titles.at(0).DimName, "Product");

    const auto back = CopyViewDefn(native, nullptr);
    const QorMapping& returned = *back->Mappings->at(0);
    // The types come back in lower case whatever the spelling was, so "NUMERIC" returns as
    // "numeric". Unknown returns as an empty text, so "words" is lost.
    EXPECT_EQ(std::tuple(returned.DataType, returned.OutputFormatType, returned.WritebackFormatType, returned.Format),
              std::tuple("numeric", "date", "", mapping.Formula));
    EXPECT_EQ(std::tuple(returned.ColumnName, returned.OutputFormat, returned.DestPath, returned.DestFormula,
                         returned.WritebackFormat, returned.IsEditable),
              std::tuple("Share", "0.0", "path", "formula", "#", true));
    EXPECT_EQ(std::tuple(back->RowDims->at(0)->Name, back->RowDims->at(0)->MemberHandlingMethod,
                         back->RowDims->at(0)->AutoInsertMethod),
              std::tuple("Region", QorMemberHandling::Renumber, QorAutoInsert::ByParent));
    EXPECT_TRUE(back->ColumnDims->at(0)->IncludeAttributesInColumns);
    EXPECT_EQ(back->TitleDims->at(0)->Name, "Product");
}

TEST(DimensionDefinitions, EveryFlagCrossesOnItsOwnBothWays) {
    using F = std::pair<bool QorDimensionDefn::*, bool SubsetDefn::*>;
    // These ten flags copy one to one. `DisplayIndex` and `DisplayLevel` are not in the table,
    // because the conversion switches them on without being asked, as the next test shows.
    expect_flags_apart<QorDimensionDefn, SubsetDefn>(
        {F{&QorDimensionDefn::IsAboveThreshold, &SubsetDefn::IsAboveThreshold},
         F{&QorDimensionDefn::DisplayType, &SubsetDefn::DisplayType},
         F{&QorDimensionDefn::DisplayWeight, &SubsetDefn::DisplayWeight},
         F{&QorDimensionDefn::BreakHierarchy, &SubsetDefn::BreakHierarchy},
         F{&QorDimensionDefn::IncludeHierarchy, &SubsetDefn::IncludeHierarchy},
         F{&QorDimensionDefn::IncludeAttributesInHierarchy, &SubsetDefn::IncludeAttributesInHierarchy},
         F{&QorDimensionDefn::IncludeMemberInHierarchy, &SubsetDefn::IncludeMemberInHierarchy},
         F{&QorDimensionDefn::FillGapsInHierarchy, &SubsetDefn::FillGapsInHierarchy},
         F{&QorDimensionDefn::FillGapsRToL, &SubsetDefn::FillGapsRToL},
         F{&QorDimensionDefn::UseHierarchyRoot, &SubsetDefn::UseHierarchyRoot}},
        [](const QorDimensionDefn& host) { return CopyDimensionDefn(host); },
        [](const SubsetDefn& native) { return CopySubsetDefn(native, nullptr); });
}

TEST(DimensionDefinitions, KeywordAttributesSwitchOnTheirFlags) {
    using Flag = bool SubsetDefn::*;
    // The spellings vary in letter case on purpose of the match, which ignores it. A null flag
    // marks an ordinary attribute that switches nothing on.
    const std::pair<const char*, Flag> keywords[] = {
        {"MEMBERWEIGHT", &SubsetDefn::DisplayWeight},
        {"membertype", &SubsetDefn::DisplayType},
        {"MemberDepth", &SubsetDefn::DisplayDepth},
        {"ParentId", &SubsetDefn::DisplayParentID},
        {"Currency", nullptr},
    };
    // One attribute per round on a new definition, so no flag is left over from the round before.
    for (const auto& [name, flag] : keywords) {
        QorDimensionDefn host;
        Append(host.Attributes).Name = name;
        const SubsetDefn native = CopyDimensionDefn(host);
        ASSERT_EQ(native.Attributes.size(), 1U);
        // The attribute also stays in the list with its own spelling. The keyword adds a flag and
        // doesn't replace the attribute.
        EXPECT_EQ(native.Attributes[0].Name, name);
        for (const auto& [other, otherFlag] : keywords) {
            if (otherFlag) {
                // With "membertype" only `DisplayType` may be on. With "Currency" `flag` is null
                // and equals none of the four, so all of them must be off.
                EXPECT_EQ(native.*otherFlag, otherFlag == flag) << name << " and " << other;
            }
        }
        // Holds in each round, also for "Currency", so these two don't depend on the attributes.
        EXPECT_TRUE(native.DisplayIndex && native.DisplayLevel);
    }
}

TEST(DimensionDefinitions, TextsAndTheSubsetsOwnFieldsCross) {
    QorSubsetDefn host;
    // Differs from the dimension's name, so a conversion that mixes up `Name` and `DimName` is
    // caught.
    host.Name = "the definition";
    host.DimName = "O'Hara";
    host.HierarchyName = "Other";
    host.Alias = "Short";
    host.Caption = "Code";
    host.HierarchyRoot = "World";
    // A negative limit crosses unchanged in both directions.
    host.MemberLimit = -1;
    host.Subset = "Leaves";
    host.Private = host.IsPublished = true;
    host.SortDirection = QorSortDirection::DESC;
    const SubsetDefn native = CopySubsetDefn(host);
    EXPECT_EQ(std::tuple(native.Name, native.DimName, native.HierarchyName, native.Alias, native.Caption,
                         native.HierarchyRoot, native.Subset),
              std::tuple("the definition", "O'Hara", "Other", "Short", "Code", "World", "Leaves"));
    // The sort order arrives because `host` is itself a `QorSubsetDefn`; the checks below show
    // what happens for another type.
    EXPECT_EQ(std::tuple(native.MemberLimit, native.Private, native.IsPublished, native.SortDirection, native.Type),
              std::tuple(-1, true, true, SortDirectionType::DESC, SubsetType::ServerSubset));

    // Only a definition of exactly this type has a sort order.
    struct Derived : QorSubsetDefn {};
    Derived derived;
    derived.SortDirection = QorSortDirection::ASC;
    // `Derived` adds no field, yet its ASC is dropped, so the conversion looks for the exact type
    // and not for a base class.
    EXPECT_EQ(CopyDimensionDefn(derived).SortDirection, SortDirectionType::None);
    // A reference to the base class still gives DESC: the type of the object decides, not that of
    // the reference.
    EXPECT_EQ(CopyDimensionDefn(static_cast<const QorDimensionDefn&>(host)).SortDirection, SortDirectionType::DESC);

    const auto back = CopySubsetDefn(native, nullptr);
    EXPECT_EQ(std::tuple(back->DimName, back->HierarchyName, back->Alias, back->Caption, back->HierarchyRoot,
                         back->Subset, back->MemberLimit, back->Private),
              std::tuple(host.DimName, "Other", "Short", "Code", "World", host.Subset, -1, true));
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
