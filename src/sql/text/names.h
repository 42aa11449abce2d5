#pragma once

#include <array>
#include <string_view>

namespace sql {

/// The intervals of TIMESTAMPADD and TIMESTAMPDIFF.
inline constexpr std::array<std::string_view, 9> SQL_TIMESTAMP_INTERVALS{
    "sql_tsi_frac_second", "sql_tsi_second", "sql_tsi_minute",  "sql_tsi_hour", "sql_tsi_day",
    "sql_tsi_week",        "sql_tsi_month",  "sql_tsi_quarter", "sql_tsi_year"};

/// The target types of CONVERT. Hosts spell the time type both as "sql_type_time" and as "sql_type_times".
inline constexpr auto SQL_DATA_TYPES = std::to_array<std::string_view>({"sql_bigint",
                                                                        "sql_binary",
                                                                        "sql_varbinary",
                                                                        "sql_longvarbinary",
                                                                        "sql_bit",
                                                                        "sql_longvarchar",
                                                                        "sql_varchar",
                                                                        "sql_long_varchar",
                                                                        "sql_wchar",
                                                                        "sql_wlongvarchar",
                                                                        "sql_wvarchar",
                                                                        "sql_char",
                                                                        "sql_decimal",
                                                                        "sql_numeric",
                                                                        "sql_double",
                                                                        "sql_guid",
                                                                        "sql_integer",
                                                                        "sql_real",
                                                                        "sql_smallint",
                                                                        "sql_tinyint",
                                                                        "sql_timestamp",
                                                                        "sql_time",
                                                                        "sql_type_timestamp",
                                                                        "sql_type_time",
                                                                        "sql_type_times",
                                                                        "sql_interval_month",
                                                                        "sql_interval_year_to_month",
                                                                        "sql_interval_year",
                                                                        "sql_date"});

}  // namespace sql
