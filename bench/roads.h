#pragma once

#include <memory>
#include <string>

#include "bench/model.h"
#include "bench/sample.h"
#include "qor/definitions.h"

// The roads through the library that are measured. Each starts a host of its own, off the clock, and throws unless
// the answer is right and complete.
namespace bench {

struct Setting {
    /// The server's root.
    std::string url;
    Model model;
};

using Road = Sample (*)(const Setting&);

/// All of Sales: `size` rows of two dimensions by kMeasures columns.
std::shared_ptr<QorObjects::QorViewDefn> SalesView(const Model& model);
/// The first measure of all elements of Account, flattened.
std::shared_ptr<QorObjects::QorViewDefn> LedgerView(const Model& model);

/// SalesView through Pylora::GetView.
Sample ViewNative(const Setting& setting);
/// SalesView through Corlen::GetView.
Sample ViewHost(const Setting& setting);
/// LedgerView with each element's level and parents.
Sample FlattenedView(const Setting& setting);
/// Calendar, with a column for each day.
Sample WideView(const Setting& setting);
/// Writes `size` cells.
Sample CellWrite(const Setting& setting);

/// SELECT * over SalesView, to the last byte.
Sample SqlCold(const Setting& setting);
/// The same, a second time, from the view cache.
Sample SqlCached(const Setting& setting);
/// What SqlCold asks of the local database alone, with or without the check through which a query can be stopped.
Sample DatabaseWork(const Setting& setting, bool checked);
/// SELECT * over LedgerView with every account in an IN list.
Sample LongInList(const Setting& setting);

// A .NET host under mono, in a process of its own for each turn. Built only with the assembly.
/// SalesView through Corlen.GetView.
Sample DotnetRead(const Setting& setting);
/// The same, then each row's member names and cell values copied into a table of the host's.
Sample DotnetWalk(const Setting& setting);
/// As DotnetWalk, over the stored view of Sales that holds the same cells.
Sample DotnetNativeWalk(const Setting& setting);
/// SELECT * over SalesView into a MemoryStream.
Sample DotnetSql(const Setting& setting);

// These read all elements of Account.
Sample SortedSubset(const Setting& setting);
Sample NestedSubset(const Setting& setting);
Sample PathsUncached(const Setting& setting);
/// The read that fills the cache.
Sample PathsIntoCache(const Setting& setting);
/// The next one.
Sample PathsFromCache(const Setting& setting);

}  // namespace bench
