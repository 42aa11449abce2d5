#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/base.h"

namespace QorObjects {

enum class QorApplicationType : std::int32_t {
    Unknown = 0,
    Blob = 1,
    Dimension = 4,
    BlobExternal = 5,
    FolderExternal = 6,
    Process = 9,
    Subset = 10,
    View = 11,
    URL = 12
};

struct QorApplication;
using QorApplications = std::vector<std::shared_ptr<QorApplication>>;

/// An entry of the server's application tree.
struct QOR_API QorApplication : QorBase {
    std::string ID;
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
    std::int32_t FileSize = 0;
    /// A file name whose extension a new document takes.
    std::string SystemName;
};

}  // namespace QorObjects
