#include "host/copy_definitions.h"

#include <typeinfo>

#include "foundation/strings.h"
#include "host/field_copy.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;
using namespace Definitions;

namespace {

template <class Host, class Native, class Copy>
void dimension_fields(Host& host, Native& native, Copy copy) {
    copy(host.Name, native.DimName);
    copy(host.HierarchyName, native.HierarchyName);
    copy(host.Alias, native.Alias);
    copy(host.Caption, native.Caption);
    copy(host.HierarchyRoot, native.HierarchyRoot);
    copy(host.MemberLimit, native.MemberLimit);
    copy(host.IsAboveThreshold, native.IsAboveThreshold);
    copy(host.DisplayType, native.DisplayType);
    copy(host.DisplayWeight, native.DisplayWeight);
    copy(host.BreakHierarchy, native.BreakHierarchy);
    copy(host.IncludeHierarchy, native.IncludeHierarchy);
    copy(host.IncludeAttributesInHierarchy, native.IncludeAttributesInHierarchy);
    copy(host.IncludeMemberInHierarchy, native.IncludeMemberInHierarchy);
    copy(host.FillGapsInHierarchy, native.FillGapsInHierarchy);
    copy(host.FillGapsRToL, native.FillGapsRToL);
    copy(host.UseHierarchyRoot, native.UseHierarchyRoot);
}

template <class Host, class Native, class Copy>
void view_fields(Host& host, Native& native, Copy copy) {
    copy(host.CubeName, native.CubeName);
    copy(host.ViewName, native.ViewName);
    copy(host.MethodName, native.MethodName);
    copy(host.SandboxName, native.SandboxName);
    copy(host.RowLimit, native.RowLimit);
    copy(host.PageSize, native.PageSize);
    copy(host.EnableMappings, native.EnableMappings);
    copy(host.AllowWriteback, native.AllowWriteback);
    copy(host.IsPublished, native.IsPublished);
    copy(host.IsFlattened, native.IsFlattened);
    copy(host.EnableSandboxes, native.EnableSandboxes);
    copy(host.EnableAutoNumbering, native.EnableAutoNumbering);
    copy(host.EnableClientAutoNumberControl, native.EnableClientAutoNumberControl);
    copy(host.ClearBeforeWriteback, native.ClearBeforeWriteback);
    copy(host.IgnoreIsUpdated, native.IgnoreIsUpdated);
    copy(host.WriteUpdatesOnly, native.WriteUpdatesOnly);
    copy(host.SpreadConsolidations, native.SpreadConsolidations);
    copy(host.SuppressZerosOnRows, native.SuppressZerosOnRows);
    copy(host.SuppressZerosOnColumns, native.SuppressZerosOnColumns);
}

template <class Host, class Native, class Copy>
void mapping_fields(Host& host, Native& native, Copy copy) {
    copy(host.IsPositional, native.IsPositional);
    copy(host.IsEditable, native.IsEditable);
    copy(host.ColumnName, native.ColumnName);
    copy(host.OutputFormat, native.OutputFormat);
    copy(host.DestPath, native.DestPath);
    copy(host.DestFormula, native.DestFormula);
    copy(host.WritebackFormat, native.WritebackFormat);
}

/// The attributes that also switch on a flag of the definition.
constexpr std::pair<std::string_view, bool SubsetDefn::*> kKeywordFlags[] = {
    {"memberweight", &SubsetDefn::DisplayWeight}, {"membertype", &SubsetDefn::DisplayType},
    {"memberindex", &SubsetDefn::DisplayIndex},   {"memberlevel", &SubsetDefn::DisplayLevel},
    {"parentid", &SubsetDefn::DisplayParentID},   {"memberdepth", &SubsetDefn::DisplayDepth},
};

struct TriggerGroup {
    TriggerType type;
    NullableString QorViewDefn::*action;
    bool QorViewDefn::*background;
    bool QorViewDefn::*notifyOnSuccess;
    bool QorViewDefn::*notifyOnFailure;
};

constexpr TriggerGroup kTriggerGroups[] = {
    {TriggerType::AfterViewRead, &QorViewDefn::TriggerAfterRead, &QorViewDefn::TriggerAfterReadBackground,
     &QorViewDefn::TriggerAfterReadNotifyOnSuccess, &QorViewDefn::TriggerAfterReadNotifyOnFailure},
    {TriggerType::AfterViewWrite, &QorViewDefn::TriggerAfterWrite, &QorViewDefn::TriggerAfterWriteBackground,
     &QorViewDefn::TriggerAfterWriteNotifyOnSuccess, &QorViewDefn::TriggerAfterWriteNotifyOnFailure},
    {TriggerType::BeforeViewClear, &QorViewDefn::TriggerBeforeClear, &QorViewDefn::TriggerBeforeClearBackground,
     &QorViewDefn::TriggerBeforeClearNotifyOnSuccess, &QorViewDefn::TriggerBeforeClearNotifyOnFailure},
    {TriggerType::BeforeViewRead, &QorViewDefn::TriggerBeforeRead, &QorViewDefn::TriggerBeforeReadBackground,
     &QorViewDefn::TriggerBeforeReadNotifyOnSuccess, &QorViewDefn::TriggerBeforeReadNotifyOnFailure},
    {TriggerType::BeforeViewWrite, &QorViewDefn::TriggerBeforeWrite, &QorViewDefn::TriggerBeforeWriteBackground,
     &QorViewDefn::TriggerBeforeWriteNotifyOnSuccess, &QorViewDefn::TriggerBeforeWriteNotifyOnFailure},
    {TriggerType::AfterElementAdded, &QorViewDefn::TriggerOnElementAdd, &QorViewDefn::TriggerOnElementAddBackground,
     &QorViewDefn::TriggerOnElementAddNotifyOnSuccess, &QorViewDefn::TriggerOnElementAddNotifyOnFailure},
};

template <class Host, class Native, class Copy>
void trigger_fields(const TriggerGroup& group, Host& host, Native& native, Copy copy) {
    copy(host.*group.action, native.Action);
    copy(host.*group.background, native.Background);
    copy(host.*group.notifyOnSuccess, native.NotifyOnSuccess);
    copy(host.*group.notifyOnFailure, native.NotifyOnFailure);
}

/// Indexed by DataType.
constexpr NameTable<5> kMappingTypes{"", "string", "numeric", "date", "boolean"};

DataType mapping_type(const NullableString& text) {
    return FromName<DataType>(kMappingTypes, Required(text, "A type of a mapping")).value_or(DataType::Unknown);
}

SortDirectionType sort_direction(const QorSubsetDefn& defn) {
    return SameNumber(defn.SortDirection, SortDirectionType::DESC, SortDirectionType::None);
}

void select_members(const QorDimensionDefn& defn, SubsetDefn& native) {
    native.MDX = MarshalManagedString(defn.MDX);
    native.Subset = MarshalManagedString(defn.Subset);
    if (defn.Members && !defn.Members->empty()) {
        native.Type = SubsetType::MemberList;
        native.Members.reserve(defn.Members->size());
        for (const std::string& name : *defn.Members) native.Members.emplace_back(MarshalManagedString(name));
    } else if (!native.MDX.empty()) {
        native.Type = SubsetType::MDX;
    } else {
        native.Type = native.Subset.empty() ? SubsetType::Dimension : SubsetType::ServerSubset;
    }
    if (std::string library = MarshalManagedString(defn.LibraryToMDX()); !library.empty()) {
        native.MDX = std::move(library);
        native.Type = SubsetType::MDX;
    }
}

template <class Axis>
Axis axis_from_host(const QorDimensionDefn& defn) {
    Axis axis;
    static_cast<SubsetDefn&>(axis) = CopyDimensionDefn(defn);
    return axis;
}

ViewRowDefn CopyRowDefn(const QorRowDefn& defn) {
    auto row = axis_from_host<ViewRowDefn>(defn);
    row.MemberHandlingMethod =
        SameNumber(defn.MemberHandlingMethod, MemberHandlingType::Manual, MemberHandlingType::Ignore);
    row.AutoInsertMethod = SameNumber(defn.AutoInsertMethod, AutoInsertType::ByDimension, AutoInsertType::ByDimension);
    return row;
}

ViewColumnDefn CopyColumnDefn(const QorColumnDefn& defn) {
    auto column = axis_from_host<ViewColumnDefn>(defn);
    column.IncludeAttributesInColumns = defn.IncludeAttributesInColumns;
    return column;
}

ViewMappingDefn CopyMappingDefn(const QorMapping& mapping) {
    ViewMappingDefn native;
    mapping_fields(mapping, native, HostToNative());
    native.Formula = MarshalManagedString(mapping.Formula);
    native.DataType = mapping_type(mapping.DataType);
    native.OutputFormatType = mapping_type(mapping.OutputFormatType);
    native.WritebackFormatType = mapping_type(mapping.WritebackFormatType);
    return native;
}

void append_member_names(const SubsetDefn& defn, QorDimensionDefn& host) {
    for (const MemberDefn& member : defn.Members) host.Members->push_back(member.Name);
}

QorDimensionDefn CopyDimensionDefn(const SubsetDefn& defn, const Utils::Language* language) {
    QorDimensionDefn host;
    dimension_fields(host, defn, NativeToHost());
    if (!defn.MDX.empty()) {
        host.MDX = defn.MDX;
    } else if (!defn.Subset.empty()) {
        host.Subset = defn.Subset;
    } else {
        append_member_names(defn, host);
    }
    const auto append_keyword = [&](const char* keyword) {
        AppendNew(*host.Attributes).Name = language ? language->GetAttributeKeyword(keyword) : keyword;
    };
    if (defn.DisplayWeight) append_keyword("MemberWeight");
    if (defn.DisplayType) append_keyword("MemberType");
    return host;
}

std::shared_ptr<QorRowDefn> CopyRowDefn(const ViewRowDefn& defn, const Utils::Language* language) {
    auto row = std::make_shared<QorRowDefn>(CopyDimensionDefn(defn, language));
    row->IsAboveThreshold = defn.IsAboveThreshold;
    row->UseOriginalViewSubset = defn.UseOriginalViewSubset;
    row->MemberCount = static_cast<std::int32_t>(defn.MemberCount);
    row->MemberHandlingMethod = static_cast<QorMemberHandling>(defn.MemberHandlingMethod);
    row->AutoInsertMethod = static_cast<QorAutoInsert>(defn.AutoInsertMethod);
    return row;
}

std::shared_ptr<QorColumnDefn> CopyColumnDefn(const ViewColumnDefn& defn, const Utils::Language* language) {
    auto column = std::make_shared<QorColumnDefn>(CopyDimensionDefn(defn, language));
    column->IncludeAttributesInColumns = defn.IncludeAttributesInColumns;
    return column;
}

std::shared_ptr<QorMapping> CopyMappingDefn(const ViewMappingDefn& defn) {
    auto mapping = std::make_shared<QorMapping>();
    mapping_fields(*mapping, defn, NativeToHost());
    mapping->Format = defn.Formula;
    mapping->DataType = NameOf(kMappingTypes, defn.DataType);
    mapping->OutputFormatType = NameOf(kMappingTypes, defn.OutputFormatType);
    mapping->WritebackFormatType = NameOf(kMappingTypes, defn.WritebackFormatType);
    return mapping;
}

}  // namespace

SubsetDefn CopyDimensionDefn(const QorDimensionDefn& defn) {
    SubsetDefn native;
    dimension_fields(defn, native, HostToNative());
    if (native.HierarchyName.empty()) native.HierarchyName = native.DimName;
    if (typeid(defn) == typeid(QorSubsetDefn)) {
        native.SortDirection = sort_direction(static_cast<const QorSubsetDefn&>(defn));
    }
    native.DisplayIndex = true;
    native.DisplayLevel = true;
    select_members(defn, native);
    ForEach(defn.Attributes, [&](const QorAttributeDefn& attribute) {
        const std::string& name = native.Attributes.emplace_back(MarshalManagedString(attribute.Name)).Name;
        for (const auto& [keyword, flag] : kKeywordFlags) {
            if (Utils::EqualsIgnoringCase(name, keyword)) native.*flag = true;
        }
    });
    return native;
}

SubsetDefn CopySubsetDefn(const QorSubsetDefn& defn) {
    SubsetDefn native = CopyDimensionDefn(defn);
    native.Private = defn.Private;
    native.IsPublished = defn.IsPublished;
    native.Name = MarshalManagedString(defn.Name);
    if (defn.DimName) native.DimName = MarshalManagedString(defn.DimName);
    if (defn.HierarchyName.empty()) native.HierarchyName = native.DimName;
    native.SortDirection = sort_direction(defn);
    return native;
}

ViewDefn CopyViewDefn(const QorViewDefn& defn, bool is_private) {
    ViewDefn native;
    view_fields(defn, native, HostToNative());
    native.MDX = MarshalManagedString(defn.MDX);
    native.IsPrivate = is_private;
    ForEach(defn.TitleDims, [&](const auto& title) { native.Titles.push_back(axis_from_host<ViewTitleDefn>(title)); });
    ForEach(defn.RowDims, [&](const auto& row) { native.Rows.push_back(CopyRowDefn(row)); });
    ForEach(defn.ColumnDims, [&](const auto& column) { native.Columns.push_back(CopyColumnDefn(column)); });
    ForEach(defn.Mappings, [&](const auto& mapping) { native.Mappings.push_back(CopyMappingDefn(mapping)); });
    for (const TriggerGroup& group : kTriggerGroups) {
        ViewTriggerDefn& trigger = native.Triggers.emplace_back();
        trigger.TriggerType = group.type;
        trigger_fields(group, defn, trigger, HostToNative());
    }
    return native;
}

std::shared_ptr<QorViewDefn> CopyViewDefn(const ViewDefn& defn, const Utils::Language* language) {
    auto host = std::make_shared<QorViewDefn>();
    view_fields(*host, defn, NativeToHost());
    host->MDX = UnlessEmpty(defn.MDX);
    for (const auto& title : defn.Titles) {
        host->TitleDims->push_back(std::make_shared<QorTitleDefn>(CopyDimensionDefn(title, language)));
    }
    for (const auto& row : defn.Rows) host->RowDims->push_back(CopyRowDefn(row, language));
    for (const auto& column : defn.Columns) host->ColumnDims->push_back(CopyColumnDefn(column, language));
    for (const auto& mapping : defn.Mappings) host->Mappings->push_back(CopyMappingDefn(mapping));
    for (const ViewTriggerDefn& trigger : defn.Triggers) {
        for (const TriggerGroup& group : kTriggerGroups) {
            if (group.type == trigger.TriggerType) trigger_fields(group, *host, trigger, NativeToHost());
        }
    }
    return host;
}

std::shared_ptr<QorSubsetDefn> CopySubsetDefn(const SubsetDefn& defn, const Utils::Language* language) {
    auto host = std::make_shared<QorSubsetDefn>(CopyDimensionDefn(defn, language));
    host->DimName = defn.DimName;
    host->Subset = defn.Subset;
    host->Private = defn.Private;
    if (host->Members->empty()) append_member_names(defn, *host);
    return host;
}

}  // namespace Vantrel::Qor::Managed
