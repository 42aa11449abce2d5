#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "definitions/subset_defn.h"
#include "foundation/dictionary.h"
#include "foundation/object_base.h"
#include "foundation/query_options.h"
#include "foundation/strings.h"
#include "objects/member.h"

namespace Vantrel::Qor::Objects {

/// The elements that a subset definition selects, read from the server; it also stores definitions there. One thread
/// uses it at a time, except for Abort.
class Subset : public SerializableBase {
public:
    using Defn = std::shared_ptr<const Definitions::SubsetDefn>;

    /// Orders members by name, ignoring letter case. Without a direction no member goes before another.
    struct MemberOrder {
        SortDirectionType Direction = SortDirectionType::None;
        bool operator()(const std::shared_ptr<Member>& a, const std::shared_ptr<Member>& b) const;
    };

    /// The stored subset that was read, or the temporary one that stood for the definition.
    std::string SubsetName;
    std::string DimensionName;
    std::string HierarchyName;
    /// The number of levels, once a read has asked for them.
    std::int32_t DimensionDepth = 0;
    /// All members of a flat read; the top-level ones of a nested read.
    MemberList Members;
    AttributeList Attributes;
    /// Never null. Flat reads with `ExpandHierarchy` add copies of their members, as the server gave them.
    std::shared_ptr<Utils::Dictionary<Member>> MembersByName = std::make_shared<Utils::Dictionary<Member>>();
    std::shared_ptr<TM1API::TM1ODataAPI> API;

    void SetAPI(std::shared_ptr<TM1API::TM1ODataAPI> api) { API = std::move(api); }

    /// Replaces `Members`, reading in pages when the library settings give a subset batch size. The data cache, if
    /// there is one, completes the members. No temporary subset is left on the server, as far as the server allows.
    void GetSubset(const Defn& defn, const QueryOptions& options = {});

    /// Replaces `Members` by those of one whole reply, without the data cache.
    void parse(const Definitions::SubsetDefn& defn, const Utils::SharedText& reply, const QueryOptions& options = {});

    void CreateSubset(const Defn& defn) const;

    /// Replaces the alias and the content. A member list takes two requests: one that empties the subset, and one that
    /// fills it.
    void PatchSubset(const Defn& defn) const;

    /// Writes into the object that a rapidjson writer has open.
    template <class Writer>
    void Serialize(Writer& writer) const;

    std::string ToJson(bool pretty) const;

private:
    void get_subset(const Definitions::SubsetDefn& defn, const QueryOptions& options);

    /// Reads the stored subset `SubsetName` into `Members`.
    void read_pages(const Definitions::SubsetDefn& defn, const QueryOptions& options, bool isPrivate, bool cached);
};

template <class Writer>
void Subset::Serialize(Writer& writer) const {
    const auto list = [&](const char* key, const auto& items) {
        writer.Key(key);
        writer.StartArray();
        for (const auto& item : items) {
            writer.StartObject();
            item->Serialize(writer);
            writer.EndObject();
        }
        writer.EndArray();
    };

    WriteVersion(writer);
    WriteText(writer, "SubsetName", SubsetName);
    WriteText(writer, "DimensionName", DimensionName);
    writer.Key("DimensionDepth");
    writer.Int(DimensionDepth);
    list("Members", Members);
    list("Attributes", Attributes);
}

}  // namespace Vantrel::Qor::Objects
