#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

/// The kind of an entry of the application tree. Reading sets it from the server's type of the entry; writing creates
/// the server's type that it names.
enum class QorApplicationType : std::int32_t {
    /// An entry of a type that the others do not name, such as a document itself (rather than a reference to one) or a
    /// reference to a chore. Writing needs one of the others.
    Unknown = 0,
    /// Read, a reference to a document; written, a document whose content is `Data`.
    Blob = 1,
    /// A reference to a dimension.
    Dimension = 4,
    /// A link whose target does not begin with "http"; written as a link.
    BlobExternal = 5,
    /// A folder. Only a folder has `Children`.
    FolderExternal = 6,
    /// A reference to a process.
    Process = 9,
    /// A reference to a subset; its `URL` is "dimension/subset".
    Subset = 10,
    /// A reference to a view; its `URL` is "cube/view".
    View = 11,
    /// A link whose target begins with "http".
    URL = 12
};

struct QorApplication;
using QorApplications = std::vector<std::shared_ptr<QorApplication>>;

/// An entry of the server's application tree.
struct QOR_API QorApplication : QorBase {
    /// The server's identifier of the entry, which addresses it within its folder; empty for a blob or an entry that
    /// was not found.
    std::string ID;
    /// The name that the tree shows.
    std::string Name;
    /// The folder that holds it, such as "Reports/2024"; at the top of the tree, null in a listing and
    /// "Applications" in a definition that was read. Writing a document with a null path means a blob.
    NullableString TM1Path;
    /// The kind that writing goes by.
    QorApplicationType ApplicationTypeEnum = QorApplicationType::Unknown;
    /// The name of that kind; empty for an unknown one.
    std::string ApplicationType;
    /// The target of a link; "cube/view" or "dimension/subset" for a reference to a view or a subset.
    NullableString URL;
    /// Null unless it is a folder.
    std::shared_ptr<QorApplications> Children;
};

/// An entry with its content.
struct QOR_API QorApplicationDefn : QorApplication {
    /// A document's content in Base64; the content of a blob that was read, byte for byte.
    NullableString Data;
    /// The size of a document, as the server reports it; 0 when none was read.
    std::int32_t FileSize = 0;
    /// A file name whose extension a new document takes.
    std::string SystemName;
};

}  // namespace QorObjects
