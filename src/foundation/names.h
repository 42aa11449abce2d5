#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Vantrel::Qor {

/// The names of an enumeration, indexed by its values.
template <std::size_t N>
using NameTable = std::array<std::string_view, N>;

/// The empty text for a value outside the table.
template <class Enum>
constexpr std::string_view NameOf(std::span<const std::string_view> table, Enum value) {
    const auto index = static_cast<std::size_t>(value);
    return index < table.size() ? table[index] : std::string_view{};
}

enum class LetterCase { Exact, Ignore };

std::optional<std::size_t> FindName(std::span<const std::string_view> table, std::string_view name,
                                    LetterCase letterCase);

template <class Enum>
std::optional<Enum> FromName(std::span<const std::string_view> table, std::string_view name,
                             LetterCase letterCase = LetterCase::Ignore) {
    const auto index = FindName(table, name, letterCase);
    return index ? std::optional<Enum>{static_cast<Enum>(*index)} : std::nullopt;
}

inline constexpr std::string_view SerializationVersion = "4.2";

namespace App {

struct SectionStruct {
    /// The area of the library that a log entry or an error belongs to.
    enum class Section : std::int32_t {
        Startup,
        Config,
        Connections,
        ClientRequests,
        ClientResponses,
        ServerRequests,
        ServerResponses,
        SQL,
        Cache,
        Protocol,
        TM1Server,
        Cubes,
        Views,
        Dimensions,
        Hierarchies,
        Subsets,
        Members,
        Attributes,
        Processes,
        Chores,
        Applications,
        Extracts,
        StoredProcedures
    };
};
inline constexpr NameTable<23> Section_names{
    "Startup",         "Config",     "Connections",  "ClientRequests", "ClientResponses", "ServerRequests",
    "ServerResponses", "SQL",        "Cache",        "Protocol",       "TM1Server",       "Cubes",
    "Views",           "Dimensions", "Hierarchies",  "Subsets",        "Members",         "Attributes",
    "Processes",       "Chores",     "Applications", "Extracts",       "StoredProcedures"};

}  // namespace App

namespace Log {

struct LevelStruct {
    /// From the least to the most detailed.
    enum class LevelType : std::int32_t { None, Log, Error, Warning, Info, Trace, Debug };
};
inline constexpr NameTable<8> LevelTypeNames{"None", "Log", "Error", "Warning", "Info", "Trace", "Debug", ""};
inline constexpr NameTable<8> LevelTypeCaption{"", "INFO", "ERROR", "WARN", "INFO", "TRACE", "DEBUG", "INFO"};

enum class FormatType : std::int32_t { Xml, Json, Csv, Tab };
inline constexpr NameTable<4> FormatTypeNames{"xml", "json", "csv", "tab"};

enum class OutputType : std::int32_t { Daily, Rotating };
inline constexpr NameTable<2> OutputTypeNames{"Daily", "Rotating"};

}  // namespace Log

namespace Utils {

inline constexpr std::string_view Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

enum class ValueType : std::int32_t { Unknown, String, Double, Boolean, Int32, Int64, Uint32, Uint64, Null };
inline constexpr NameTable<9> ValueTypeNames{"Unknown", "String", "Double", "Boolean", "Int32",
                                             "Int64",   "Uint32", "Uint64", "Null"};

}  // namespace Utils

namespace TM1API {

enum class ConnectionType : std::int32_t { TM1, TM1OData, ODBC, Unknown };
inline constexpr NameTable<4> ConnectionTypeNames{"TM1", "TM1OData", "ODBC", "Unknown"};

enum class AuthenticationType : std::int32_t { CAMPassport, CAMNamespace, Predefined, Integrated, Basic };
inline constexpr NameTable<5> AuthenticationTypeNames{"CAMPassport", "CAMNamespace", "Predefined", "Integrated",
                                                      "Basic"};

}  // namespace TM1API

namespace Cache {

enum class CacheStartupType : std::int32_t { OnDemand, OnStartup };
inline constexpr NameTable<2> CacheStartupTypeNames{"OnDemand", "OnStartup"};

enum class RefreshType : std::int32_t { Duration, OnDataChange };
inline constexpr NameTable<2> RefreshTypeNames{"Duration", "OnDataChange"};

}  // namespace Cache

enum class MemberType : std::int32_t { Unknown, Consolidated, Numeric, String, Attribute };
inline constexpr NameTable<5> MemberTypeNames{"Unknown", "Consolidated", "Numeric", "String", "Attribute"};

enum class AttributeType : std::int32_t { String, Alias, Numeric, Date, Unknown };
inline constexpr NameTable<5> AttributeTypeNames{"String", "Alias", "Numeric", "Date", "Unknown"};

enum class SortDirectionType : std::int32_t { None, ASC, DESC };
inline constexpr NameTable<3> SortDirectionTypeNames{"None", "ASC", "DESC"};

/// How a subset definition selects its members.
enum class SubsetType : std::int32_t { Dimension, MemberList, MDX, Library, ServerSubset };
inline constexpr NameTable<5> SubsetTypeNames{"Dimension", "MemberList", "MDX", "Library", "ServerSubset"};

enum class ViewType : std::int32_t { Definition, MDX, ServerView };
inline constexpr NameTable<3> ViewTypeNames{"Definition", "MDX", "ServerView"};

enum class ViewColumnSourceType : std::int32_t { RowDimension, ColumnDimension };
inline constexpr NameTable<2> ViewColumnSourceTypeNames{"RowDimension", "ColumnDimension"};

/// What writing does with a member that the dimension lacks.
enum class MemberHandlingType : std::int32_t { Ignore, Error, Add, Increment, Renumber, Manual };
inline constexpr NameTable<6> MemberHandlingTypeNames{"Ignore", "Error", "Add", "Increment", "Renumber", "Manual"};

/// Where an added member is inserted.
enum class AutoInsertType : std::int32_t { ByParent, ByDimension };
inline constexpr NameTable<2> AutoInsertTypeNames{"ByParent", "ByDimension"};

enum class RowSetType : std::int32_t { Structured, Tabular };
inline constexpr NameTable<2> RowSetTypeTypeNames{"Structured", "Tabular"};

enum class TriggerType : std::int32_t {
    Unknown,
    BeforeViewRead,
    AfterViewRead,
    AfterElementAdded,
    BeforeViewClear,
    AfterViewClear,
    BeforeViewWrite,
    AfterViewWrite
};
inline constexpr NameTable<8> TriggerTypeNames{"Unknown",           "BeforeViewRead",  "AfterViewRead",
                                               "AfterElementAdded", "BeforeViewClear", "AfterViewClear",
                                               "BeforeViewWrite",   "AfterViewWrite"};

enum class PropertyType : std::int32_t { Unknown, Weight, Type, Index, ParentID, Level };
inline constexpr NameTable<6> PropertyTypeNames{"Unknown", "Weight", "Type", "Index", "ParentID", "Level"};

/// The type of a view column.
enum class DataType : std::int32_t {
    Unknown,
    String,
    Numeric,
    Date,
    Boolean,
    Time,
    Currency,
    Picture,
    Blob,
    DateTime,
    HTML,
    CSS,
    JS,
    Object,
    URL,
    Formula,
    PickList,
    Percent,
    Null
};
inline constexpr NameTable<19> DataTypeNames{"Unknown", "String",  "Numeric",  "Date",    "Boolean", "Time", "Currency",
                                             "Picture", "Blob",    "DateTime", "HTML",    "CSS",     "JS",   "Object",
                                             "URL",     "Formula", "PickList", "Percent", "Null"};

enum class ProcessDatasourceType : std::int32_t { ODBC, TAB, CMA, Txt, CSV, Fixed, ODBO, TM1View, TM1Subset, None };
inline constexpr NameTable<10> ProcessDatasourceTypeNames{"ODBC",  "TAB",  "CMA",     "Txt",       "CSV",
                                                          "Fixed", "ODBO", "TM1View", "TM1Subset", "None"};

enum class ProcessColumnType : std::int32_t { Other, Element, Consolidation, Attribute, Data, Ignore };
inline constexpr NameTable<6> ProcessColumnTypeNames{"Other",     "Element", "Consolidation",
                                                     "Attribute", "Data",    "Ignore"};

using Section = App::SectionStruct::Section;
using Level = Log::LevelStruct::LevelType;

}  // namespace Vantrel::Qor
