#include "foundation/escape.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"
#include "host/corlen_state.h"
#include "objects/application.h"

namespace Vantrel::Qor {

using namespace Managed;
using namespace QorObjects;

namespace {

struct Kind {
    QorApplicationType type;
    const char* hostName;
    /// The server's type in a listing.
    std::string_view read;
    /// The server's type to create.
    const char* written;
};

constexpr Kind kKinds[] = {
    {QorApplicationType::FolderExternal, "FolderExternal", "Folder", "Folder"},
    {QorApplicationType::Blob, "Blob", "DocumentReference", "Document"},
    {QorApplicationType::Process, "Process", "ProcessReference", "ProcessReference"},
    {QorApplicationType::View, "View", "ViewReference", "ViewReference"},
    {QorApplicationType::Dimension, "Dimension", "DimensionReference", "DimensionReference"},
    {QorApplicationType::Subset, "Subset", "SubsetReference", "SubsetReference"},
    {QorApplicationType::URL, "URL", "Link", "Link"},
    {QorApplicationType::BlobExternal, "BlobExternal", "Link", "Link"},
};

void ApplicationTypeGet(const Objects::Application& item, QorApplication& host) {
    for (const Kind& kind : kKinds) {
        if (kind.read != item.ApplicationType) continue;
        if (kind.type == QorApplicationType::URL && !Utils::ToLower(item.URL).starts_with("http")) continue;
        host.ApplicationTypeEnum = kind.type;
        host.ApplicationType = kind.hostName;
        return;
    }
}

std::string below_root(const std::string& path) {
    constexpr std::string_view kRoot = "Applications/";
    return path.substr(path.starts_with(kRoot) ? kRoot.size() : 0);
}

/// What an entry of the tree and a definition have in common.
void describe(const Objects::Application& item, QorApplication& host) {
    host.ID = item.ID;
    host.Name = item.Name;
    if (item.TM1Path != "Applications") host.TM1Path = below_root(item.TM1Path);
    ApplicationTypeGet(item, host);
    if (item.ApplicationType == "Folder") host.Children = std::make_shared<QorApplications>();
}

void CopyApplications(const std::vector<std::shared_ptr<Objects::Application>>& items, QorApplications& list) {
    for (const auto& item : items) {
        QorApplication& host = AppendNew(list);
        describe(*item, host);
        if (host.Children) CopyApplications(item->Children, *host.Children);
        if (item->ApplicationType == "Link") host.URL = item->URL;
    }
}

std::shared_ptr<QorApplicationDefn> CopyApplicationDefn(const Objects::Application& item) {
    auto host = std::make_shared<QorApplicationDefn>();
    describe(item, *host);
    // The item has the path that it was read by, and writing takes its folder's. Blobs and missing entries have no ID.
    if (!item.ID.empty()) host->TM1Path = below_root(item.TM1Path.substr(0, item.TM1Path.rfind('/')));
    host->URL = UnlessEmpty(item.URL);
    host->SystemName = item.SystemName;
    host->FileSize = static_cast<std::int32_t>(Utils::TruncateToInt64(item.FileSize));
    if (!item.Data.empty())
        host->Data = item.TM1Path.starts_with("Blobs/") ? item.Data : Utils::Base64Encode(item.Data);
    return host;
}

std::shared_ptr<Objects::Application> CopyApplicationDefn(const QorApplicationDefn& host) {
    auto item = std::make_shared<Objects::Application>();
    for (const Kind& kind : kKinds) {
        if (kind.type == host.ApplicationTypeEnum) item->ApplicationType = kind.written;
    }
    item->ID = MarshalManagedString(host.ID);
    item->Name = MarshalManagedString(host.Name);
    item->SystemName = MarshalManagedString(host.SystemName);
    item->URL = MarshalManagedString(host.URL);
    item->TM1Path = MarshalManagedString(host.TM1Path);
    item->Data = host.Data.value_or("");
    item->FileSize = host.FileSize;
    return item;
}

}  // namespace

std::shared_ptr<QorApplications> Corlen::TM1ServerApplications() {
    auto list = std::make_shared<QorApplications>();
    CopyApplications(_state->Call(&Facade::TM1ServerApplications), *list);
    return list;
}

std::shared_ptr<QorApplicationDefn> Corlen::TM1ApplicationDefnGet(const std::string& AppName,
                                                                  const NullableString& FolderPath,
                                                                  bool IncludeContent) {
    std::string path = Given(FolderPath, "FolderPath");
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return CopyApplicationDefn(*_state->Call(&Facade::TM1ApplicationDefnGet, path + AppName, IncludeContent));
}

void Corlen::TM1AplicationCreate(const std::shared_ptr<QorApplicationDefn>& defn) {
    _state->Call(&Facade::TM1ApplicationCreate, CopyApplicationDefn(Required(defn, "defn")));
}

void Corlen::TM1AplicationPatch(const std::shared_ptr<QorApplicationDefn>& defn) {
    _state->Call(&Facade::TM1ApplicationPatch, CopyApplicationDefn(Required(defn, "defn")));
}

void Corlen::TM1AplicationDelete(const std::shared_ptr<QorApplicationDefn>& defn) {
    _state->Call(&Facade::TM1ApplicationDelete, CopyApplicationDefn(Required(defn, "defn")));
}

}  // namespace Vantrel::Qor
