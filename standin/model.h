#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/cellset.h"
#include "standin/json.h"
#include "standin/server.h"

namespace standin {

struct User {
    static constexpr const char* kKind = "User";

    std::string name;
    std::string password;
    Names groups;
    std::string passport;
};

struct Process {
    static constexpr const char* kKind = "Process";

    std::string name;
    /// Everything but the name, as it is served.
    std::map<std::string, Json> properties;
};

struct Task {
    std::size_t step = 0;
    Process* process = nullptr;
    Json parameters;
};

struct Chore {
    static constexpr const char* kKind = "Chore";

    std::string name;
    std::string start_time;
    std::string frequency;
    bool active = false;
    bool dst_sensitive = false;
    std::string execution_mode;
    std::vector<Task> tasks;
};

/// An entry of the application tree or a blob.
struct Entry {
    static constexpr const char* kKind = "Entry";

    /// The ID: the title, with the suffix of its kind.
    std::string name;
    std::string title;
    std::string kind = "Folder";
    std::string url;
    std::string content;
    /// What a reference refers to; `kind` tells its type.
    void* target = nullptr;
    Catalog<Entry> contents;
};

/// All that the server holds.
struct Model {
    Model();

    /// With an empty hierarchy of the same name.
    Dimension& AddDimension(const std::string& name);
    void RemoveDimension(Dimension& dimension);
    Cube& AddCube(const std::string& name, const std::vector<Dimension*>& cube_dimensions);
    /// The first attribute of a dimension brings the control dimension and cube "}ElementAttributes_<dimension>".
    Element& AddAttribute(Dimension& dimension, const std::string& name, AttributeType type);
    /// Gives the cellset its id and keeps it for the session that made it.
    Cellset& Keep(std::unique_ptr<Cellset> cellset, const std::string& session);

    int port = 0;
    bool https = false;
    Catalog<Dimension> dimensions;
    Catalog<Cube> cubes;
    Catalog<Process> processes;
    Catalog<Chore> chores;
    Catalog<User> users;
    /// The folders "Applications" and "Blobs".
    Catalog<Entry> contents;
    /// By session, and within one by id: no other session can reach a cellset, and it goes with its session.
    std::map<std::string, std::map<std::string, std::unique_ptr<Cellset>>> cellsets;
    std::size_t cellsets_made = 0;
    std::vector<ProcessRun> process_runs;
};

/// The model as one user works with it.
struct Context {
    Model& model;
    User& user;
    /// The session's cookie; a user's direct calls from the tests share one of their own.
    std::string session = {};
};

}  // namespace standin
