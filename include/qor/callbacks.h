#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "qor/base.h"
#include "qor/definitions.h"
#include "qor/views.h"

// What a host implements. The library calls these on the thread of the call they were given to, and keeps no reference
// to them once that call has returned.

namespace Vantrel::Qor {

/// Sees the objects of a view as they are created: first the `QorView`, whole but for its rows, then each `QorRow`
/// before it is added.
class QOR_API ObjectCreatedCallback {
public:
    virtual ~ObjectCreatedCallback() = default;
    virtual void Invoke(const std::shared_ptr<QorObjects::QorBase>& obj) = 0;
};

/// Receives the JSON document of an SQL query piece by piece, as UTF-8.
class QOR_API OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual void Flush() = 0;
};

/// Resolves the table name of an SQL query to one of the host's published views.
class QOR_API PublishedViewCallbacks {
public:
    virtual ~PublishedViewCallbacks() = default;

    /// Null when no view is published under that name.
    virtual std::shared_ptr<QorObjects::QorPublishedView> GetPublishedView(const std::string& tableName) = 0;
    /// The names and types of the view's columns; may be null, like an empty list, when no statement selects * from
    /// the view.
    virtual std::shared_ptr<QorObjects::QorDataColumnInfos> GetViewColumns(
        const std::shared_ptr<QorObjects::QorPublishedView>& view) = 0;
    /// Never called by the library.
    virtual std::shared_ptr<QorObjects::Hashtable> GetMappedValues(
        const std::shared_ptr<QorObjects::QorPublishedView>& view, const std::shared_ptr<QorObjects::QorRow>& row);
    /// What to read from the server; the query leaves it unchanged. With null, the statement is answered from its
    /// constants.
    virtual std::shared_ptr<QorObjects::QorViewDefn> GetViewDefn(
        const std::shared_ptr<QorObjects::QorPublishedView>& view) = 0;
};

}  // namespace Vantrel::Qor
