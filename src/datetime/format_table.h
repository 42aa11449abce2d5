#pragma once

// Every format, in the order in which ParseDateTimeAnyFormat tries them: NAMED(tag, factory name, shapes...) or
// UNNAMED(tag, shapes...). A shape has one symbol for each character of the text:
//
//   Y M D h m s f   digits of the year, month, day, hour, minute, second and millisecond
//   y               as Y, and it opens a block of eight digits that must be 101 or more
//   *               one to three digits of a fraction of a second, and whatever follows them
//   b w             letters of a month's abbreviation, and of a day's name, which is not stored
//   + ~             the sign of an offset; for ~, anything but a minus counts as a plus
//   o p             digits of the offset's hours and minutes
//   a n             a zone of one letter, and of three
//   Z U             themselves, and the offset is 0
//   ?               any character
//
// Every other symbol stands for itself.

// clang-format off
#define QOR_DATE_FORMATS(NAMED, UNNAMED)                                                                  \
    NAMED(date_format00,     "YYYYMMDD",                "yyyyMMDD")                                       \
    NAMED(date_format01,     "YYYYDDMM",                "yyyyDDMM")                                       \
    NAMED(date_format02,     "YYYY/MM/DD",              "YYYY/MM/DD")                                     \
    NAMED(date_format03,     "YYYY/DD/MM",              "YYYY/DD/MM")                                     \
    NAMED(date_format04,     "DD/MM/YYYY",              "DD/MM/YYYY")                                     \
    NAMED(date_format05,     "MM/DD/YYYY",              "MM/DD/YYYY")                                     \
    NAMED(date_format06,     "YYYY-MM-DD",              "YYYY-MM-DD")                                     \
    NAMED(date_format07,     "YYYY-DD-MM",              "YYYY-DD-MM")                                     \
    NAMED(date_format08,     "DD-MM-YYYY",              "DD-MM-YYYY")                                     \
    NAMED(date_format09,     "MM-DD-YYYY",              "MM-DD-YYYY")                                     \
    NAMED(date_format10,     "DD.MM.YYYY",              "DD.MM.YYYY")                                     \
    NAMED(date_format11,     "MM.DD.YYYY",              "MM.DD.YYYY")                                     \
    NAMED(date_format12,     "DD-Mon-YY",               "DD-bbb-YY")                                      \
    NAMED(date_format13,     "?D-Mon-YY",               "DD-bbb-YY", "D-bbb-YY")                          \
    NAMED(date_format14,     "DD-Mon-YYYY",             "DD-bbb-YYYY")                                    \
    NAMED(date_format15,     "?D-Mon-YYYY",             "DD-bbb-YYYY", "D-bbb-YYYY")                      \
    UNNAMED(date_format_month_year,                     "bbb-YYYY")                                       \
    NAMED(time_format0,      "HH:MM:SS.mss",            "hh:mm:ss.fff")                                   \
    NAMED(time_format1,      "HH:MM:SS",                "hh:mm:ss")                                       \
    NAMED(time_format2,      "HH MM SS mss",            "hh mm ss fff")                                   \
    NAMED(time_format3,      "HH MM SS",                "hh mm ss")                                       \
    NAMED(time_format4,      "HH.MM.SS.mss",            "hh.mm.ss.fff")                                   \
    NAMED(time_format5,      "HH.MM.SS",                "hh.mm.ss")                                       \
    NAMED(time_format6,      "HHMM",                    "hhmm")                                           \
    NAMED(time_format7,      "HHMMSS",                  "hhmmss")                                         \
    NAMED(time_format8,      "HHMMSSmss",               "hhmmssfff")                                      \
    NAMED(datetime_format00, "YYYYMMDD HH:MM:SS.mss",   "yyyyMMDD hh:mm:ss.fff")                          \
    NAMED(datetime_format01, "YYYY/MM/DD HH:MM:SS.mss", "YYYY/MM/DD hh:mm:ss.fff")                        \
    NAMED(datetime_format02, "DD/MM/YYYY HH:MM:SS.mss", "DD/MM/YYYY hh:mm:ss.fff")                        \
    NAMED(datetime_format03, "YYYYMMDD HH:MM:SS",       "YYYYMMDD hh:mm:ss")                              \
    NAMED(datetime_format04, "YYYY/MM/DD HH:MM:SS",     "YYYY/MM/DD hh:mm:ss")                            \
    NAMED(datetime_format05, "DD/MM/YYYY HH:MM:SS",     "DD/MM/YYYY hh:mm:ss")                            \
    NAMED(datetime_format06, "YYYY-MM-DD HH:MM:SS.mss", "YYYY-MM-DD hh:mm:ss.*")                          \
    NAMED(datetime_format07, "DD-MM-YYYY HH:MM:SS.mss", "DD-MM-YYYY hh:mm:ss.fff")                        \
    NAMED(datetime_format08, "YYYY-MM-DD HH:MM:SS",     "YYYY-MM-DD hh:mm:ss")                            \
    NAMED(datetime_format09, "DD-MM-YYYY HH:MM:SS",     "DD-MM-YYYY hh:mm:ss")                            \
    NAMED(datetime_format10, "YYYY-MM-DDTHH:MM:SS",     "YYYY-MM-DDThh:mm:ss")                            \
    NAMED(datetime_format11, "YYYY-MM-DDTHH:MM:SS.mss", "YYYY-MM-DDThh:mm:ss.fff")                        \
    NAMED(datetime_format12, "YYYYMMDDTHH:MM:SS",       "yyyyMMDDThh:mm:ss")                              \
    NAMED(datetime_format13, "YYYYMMDDTHH:MM:SS.mss",   "yyyyMMDDThh:mm:ss?fff")                          \
    NAMED(datetime_format14, "DD-MM-YYYYTHH:MM:SS.mss", "DD-MM-YYYYThh:mm:ss.fff")                        \
    NAMED(datetime_format15, "DD-MM-YYYYTHH:MM:SS",     "DD-MM-YYYYThh:mm:ss")                            \
    NAMED(datetime_format16, "YYYYMMDDTHHMM",           "yyyyMMDDThhmm")                                  \
    NAMED(datetime_format17, "YYYYMMDDTHHMMSS",         "yyyyMMDDThhmmss")                                \
    NAMED(datetime_format18, "YYYYMMDDTHHMMSSMSS",      "yyyyMMDDThhmmssfff")                             \
    NAMED(datetime_format19, "ISO8601-0",               "YYYY-MM-DDThh:mm:ssZ",                           \
                                                        "YYYY-MM-DDThh:mm:ss+oo:pp")                      \
    NAMED(datetime_format20, "ISO8601-1",               "YYYY-MM-DDThh:mmZ", "YYYY-MM-DDThh:mm+oo:pp")    \
    NAMED(datetime_format21, "CommonLog",               "DD/bbb/YYYY:hh:mm:ss +oopp")                     \
    NAMED(datetime_format22, "RFC822",                  "www? DD bbb YYYY hh:mm:ss a",                    \
                                                        "www? DD bbb YYYY hh:mm:ss UT",                   \
                                                        "www? DD bbb YYYY hh:mm:ss nnn",                  \
                                                        "www? DD bbb YYYY hh:mm:ss ~oopp")
// clang-format on
