/*
 * Serves the host's requests about the server's application folders. Reading the tree starts at
 * the "Applications" folder and makes one listing request per folder, linking each result to its
 * parent through Children. The other operations handle a single item: it is given the facade's
 * connection first and then carries out its own request.
 */
#include <stdexcept>

#include "facade/guard.h"
#include "facade/pylora.h"
#include "foundation/json_needs.h"
#include "objects/application.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

using Items = std::vector<std::shared_ptr<Objects::Application>>;

/// Far beyond any real tree; it ends the walk on a server that lists a folder inside itself.
constexpr int kMaxFolderDepth = 256;

// Returns one folder's entries, each folder among them already filled with everything below it. A
// folder with ID "Sales" at the top is read as "Applications/Sales" at depth 1. Depth 256 is still
// read; 257 throws.
Items read_application_folder(TM1API::TM1ODataAPI& api, const std::string& folder, int depth) {
    if (depth > kMaxFolderDepth) throw std::runtime_error("The application folders are nested too deeply.");
    Json::Document listing;
    api.ServerApplicationsGet(listing, folder);
    Json::Require(api.GetReporter(), here(), Section::Applications, listing.Root(), {{"value", Json::Kind::Array}});

    Items items;
    for (const Json::Node entry : listing["value"].Items()) {
        // The reference is to the shared object, not to the vector's slot, so it stays valid when
        // `items` grows.
        auto& item = *items.emplace_back(std::make_shared<Objects::Application>());
        item.TM1Path = folder;
        item.parse_item(entry);
        // Without an ID there is no path to descend into, so such a folder is listed without
        // reading its children.
        if (item.ApplicationType == "Folder" && !item.ID.empty()) {
            item.Children = read_application_folder(api, folder + "/" + item.ID, depth + 1);
        }
    }
    return items;
}

}  // namespace

std::vector<std::shared_ptr<Objects::Application>> Pylora::TM1ServerApplications() {
    return Guard(here(), Section::Applications, "ERR_SERVER_APPLICATIONS_READFAILED").Run([&] {
        return read_application_folder(*_api, "Applications", 0);
    });
}

std::unique_ptr<Objects::Application> Pylora::TM1ApplicationDefnGet(const std::string& path, bool includeContent) {
    return traced(here(), [&] {
        auto item = std::make_unique<Objects::Application>();
        item->SetAPI(_api);
        item->GetApplication(path, includeContent);
        return item;
    });
}

void Pylora::TM1ApplicationCreate(const std::shared_ptr<Objects::Application>& item) {
    item->SetAPI(_api);
    Guard(here(), Section::Applications, "ERR_APPLICATION_CREATEFAILED").Run([&] { item->Create(); });
}

void Pylora::TM1ApplicationPatch(const std::shared_ptr<Objects::Application>& item) {
    item->SetAPI(_api);
    Guard(here(), Section::Applications, "ERR_APPLICATION_PATCHFAILED").Run([&] { item->Patch(); });
}

void Pylora::TM1ApplicationDelete(const std::shared_ptr<Objects::Application>& item) {
    item->SetAPI(_api);
    Guard(here(), Section::Applications, "ERR_APPLICATION_DELETEFAILED").Run([&] { item->Delete(); });
}

}  // namespace Vantrel::Qor::Pylora
