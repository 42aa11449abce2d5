/*
 * Describes the tree of folders, documents, links and references, and makes new entries for it.
 * All of them are one struct, Entry, whose kind decides which members a reply shows. MakeEntry
 * takes the kind from the body, checks the body against it and adds a suffix to the name, while
 * the title stays as it was sent. The table of references serves both sides: bind_reference reads
 * a body with it, and describe_entry declares the matching members with it.
 */
#include <array>

#include "standin/schema.h"

namespace standin {
namespace {

// An entry of the kind "<name>Reference" binds "<name>@odata.bind", and its ID ends in ".<name>" in lower case.
struct Reference {
    const char* name;
    TypeOf type;
};
constexpr std::array<Reference, 6> kReferences = {{{"View", ViewEntity},
                                                   {"Subset", SubsetEntity},
                                                   {"Dimension", DimensionEntity},
                                                   {"Process", ProcessEntity},
                                                   {"Chore", ChoreEntity},
                                                   {"Cube", CubeEntity}}};

// A "ViewReference" named "Sales" gets the bound view as its target and the name "Sales.view". A
// kind that matches no row, even an empty one, is refused.
void bind_reference(Context& context, Entry& entry, const Json& body) {
    for (const Reference& reference : kReferences) {
        const std::string name = reference.name;
        if (entry.kind != name + "Reference") continue;
        Admit(body, entry.kind, {"Name", name + "@odata.bind"});
        entry.target = Resolve(context, body.At(name + "@odata.bind"), reference.type);
        entry.name += "." + Lower(name);
        return;
    }
    BadRequest("'" + entry.kind + "' is not a type of entry.");
}

// A blob is also found by its bare name.
Items contents_of(Entry& folder) {
    Items items = ItemsOf(folder.contents);
    // The exact name goes first, then the name with ".blob": "logo.png" finds "logo.png.blob". The
    // check of the kind keeps a DocumentReference, which has the same suffix, from being found
    // this way.
    items.find = [&folder](const std::string& key) {
        if (Entry* entry = folder.contents.Find(key)) return entry;
        Entry* blob = folder.contents.Find(key + ".blob");
        return blob != nullptr && blob->kind == "Document" ? blob : nullptr;
    };
    return items;
}

std::size_t size_of(const Entry& document) {
    return document.content.size();
}

const EntityType& document_entity() {
    static const EntityType type = Schema<Entry>("Document")
                                       .Property("ID", &Entry::title)
                                       .Property("Name", &Entry::title)
                                       .Property("Size", size_of)
                                       .Stream("Content", &Entry::content)
                                       .Done();
    return type;
}

EntityType describe_entry() {
    Schema<Entry> schema("Entry");
    schema.Subtype(&Entry::kind).Property("ID", &Entry::name).Property("Name", &Entry::title);
    schema.Property("URL", &Entry::url).Only({"Link"});
    schema.Property("Size", size_of).Only({"Document"});
    schema.Stream("Content", &Entry::content).Only({"Document"});
    schema.One("Document", document_entity, [](Entry& entry) { return &entry; }).Only({"DocumentReference"});
    // EntryEntity is passed and not called, since a call would enter the static that is still
    // being initialised from here.
    schema.Many("Contents", EntryEntity, contents_of)
        .Only({"Folder"})
        .Creates([](Context& context, Entry& folder, const Json& body) -> Entry& {
            return folder.contents.Add(MakeEntry(context, folder, body));
        })
        .Removes<Entry>([](Entry& folder, Entry& entry) { folder.contents.Remove(entry); });
    for (const Reference& reference : kReferences) {
        schema.One(reference.name, reference.type, &Entry::target).Only({reference.name + std::string("Reference")});
    }
    return schema.Done();
}

}  // namespace

std::unique_ptr<Entry> MakeEntry(Context& context, Entry& folder, const Json& body) {
    auto entry = std::make_unique<Entry>(Entry{body.Name(), body.Name(), SubtypeIn(body)});
    if (entry->kind == "Folder") {
        Admit(body, "Folder", {"Name"});
    } else if (entry->kind == "Document") {
        Admit(body, "Document", {"Name"});
        entry->name += ".blob";
        // Only a document directly in "Blobs" stays a Document. Anywhere else it becomes a
        // DocumentReference, which still holds its own content.
        if (&folder != context.model.contents.Find("Blobs")) entry->kind = "DocumentReference";
    } else if (entry->kind == "Link") {
        Admit(body, "Link", {"Name", "URL"});
        entry->url = body.At("URL").Text();
        entry->name += ".extr";
    } else {
        bind_reference(context, *entry, body);
    }
    return entry;
}

const EntityType& EntryEntity() {
    static const EntityType type = describe_entry();
    return type;
}

}  // namespace standin
