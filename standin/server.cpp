/*
 * Ties the service, the stage and the listener together and offers functions to fill the model, to
 * call the service and to steer its replies. A request that arrives over the network goes from the
 * listener to the stage, which has the service at hand, the log of requests and the cues. Calls
 * made through this class go straight to the service and pass neither the listener nor the stage.
 * Direct access to the model happens inside With.
 */
#include "standin/server.h"

#include "standin/schema.h"
#include "standin/stage.h"

namespace standin {
namespace {

// Turns a failed reply into an exception that names the path; other replies pass through
// unchanged.
Reply succeeded(Reply reply, const std::string& path) {
    if (reply.status >= 400) throw Refusal(reply.status, path + ": " + reply.body);
    return reply;
}

Json named(const std::string& name, const std::string& property, Json value) {
    Json::Object members;
    members.emplace_back("Name", name);
    members.emplace_back(property, std::move(value));
    return members;
}

// Works on a copy and appends at the end, so a member of the same name would not be replaced.
Json with(const Json& object, const std::string& property, Json value) {
    Json::Object members = object.Members();
    members.emplace_back(property, std::move(value));
    return members;
}

// The entry is made even if it exists already, because the search uses the name that MakeEntry has
// given it. A known entry wins and the new one is dropped.
Entry& find_or_add(Context& context, Entry& folder, const std::string& name, const std::string& kind) {
    std::unique_ptr<Entry> entry = MakeEntry(context, folder, named(name, "@odata.type", kind));
    Entry* known = folder.contents.Find(entry->name);
    return known != nullptr ? *known : folder.contents.Add(std::move(entry));
}

}  // namespace

// The listener's callback holds the address of this object, so the object must stay where it is;
// Server keeps it behind a pointer.
struct Server::Parts {
    explicit Parts(const Options& options)
        : https(options.https),
          stage(service, options),
          listener(options, [this](Request request) { return stage.Handle(std::move(request)); }) {}

    bool https;
    // The order of these three matters. The stage is built on the service, and the callback of the
    // listener needs the stage. Members are destroyed in reverse, so the listener goes first,
    // while what it calls still exists.
    Service service;
    Stage stage;
    Listener listener;
};

Server::Server(const Options& options) : _parts(std::make_unique<Parts>(options)) {
    // The port can be asked for only after the listener has been built, so the model gets it here,
    // for "HTTPPortNumber" to report.
    _parts->service.With([this](Context& context) {
        context.model.port = Port();
        context.model.https = _parts->https;
    });
}

Server::~Server() {
    Stop();
}

std::string Server::Url() const {
    return (_parts->https ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(Port()) +
           std::string(kServiceRoot);
}

int Server::Port() const {
    return _parts->listener.Port();
}

std::string Server::Certificate() const {
    return _parts->listener.Certificate();
}

// Opening the barriers lets go of requests that Hold or HoldReply still keep waiting. The
// destructor calls this again after an explicit Stop, so both steps have to bear being repeated.
void Server::Stop() {
    _parts->listener.Close();
    _parts->stage.OpenBarriers();
}

// The leaves are added through the handle of the hierarchy that has the dimension's name, after
// the first access to the model has ended.
HierarchyHandle Server::AddDimension(const std::string& name, const Names& leaves) {
    _parts->service.With([&](Context& context) { context.model.AddDimension(name); });
    return Hierarchy(name).Add(leaves);
}

// The dimensions must have been added before; they are handed on in the order of the names.
CubeHandle Server::AddCube(const std::string& name, const Names& dimensions) {
    _parts->service.With([&](Context& context) {
        std::vector<Dimension*> found;
        for (const std::string& dimension : dimensions) found.push_back(&context.model.dimensions.Get(dimension));
        context.model.AddCube(name, found);
    });
    return Cube(name);
}

void Server::AddUser(const UserSpec& user) {
    _parts->service.With([&](Context& context) {
        User* known = context.model.users.Find(user.name);
        User& added = known != nullptr ? *known : context.model.users.Add(user.name);
        // A known user is overwritten in place, so references to it stay valid. All of the fields
        // are replaced: without groups in the new specification, the user loses the old ones.
        added = {user.name, user.password, user.groups, user.passport};
    });
}

// Goes through Post, so the process is built and checked like one that a client creates, and a
// refusal is thrown. The type of a parameter follows from its value: 5 is declared "Numeric" and
// "5" is declared "String".
void Server::AddProcess(const std::string& name, const std::string& prolog,
                        const std::vector<std::pair<std::string, Value>>& parameters) {
    Json::Array declared;
    for (const auto& parameter : parameters) {
        const Json value = Json::Of(parameter.second);
        const Json prompted = with(named(parameter.first, "Prompt", ""), "Value", value);
        declared.push_back(with(prompted, "Type", value.IsNumber() ? "Numeric" : "String"));
    }
    Post("Processes", with(named(name, "PrologProcedure", prolog), "Parameters", declared).ToString());
}

// The first part of the path has to be an entry at the root already. Folders that do not exist are
// added on the way, and the content of a known document is overwritten. A path without a slash
// sets the content of the root entry itself.
void Server::AddDocument(const std::string& path, const std::string& content) {
    _parts->service.With([&](Context& context) {
        std::size_t slash = path.find('/');
        Entry* entry = &context.model.contents.Get(path.substr(0, slash));
        while (slash != std::string::npos) {
            const std::size_t start = slash + 1;
            slash = path.find('/', start);
            // For "R/f/d" the first round takes "f" as a folder and the second "d" as a document.
            // In the last round slash is npos, and substr cuts the huge length down to the end of
            // the path.
            entry = &find_or_add(context, *entry, path.substr(start, slash - start),
                                 slash == std::string::npos ? "Document" : "Folder");
        }
        entry->content = content;
    });
}

HierarchyHandle Server::Hierarchy(const std::string& dimension, const std::string& hierarchy) {
    return {_parts->service, dimension, hierarchy.empty() ? dimension : hierarchy};
}

CubeHandle Server::Cube(const std::string& name) {
    return {_parts->service, name};
}

Reply Server::Call(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& user) {
    return _parts->service.Call(method, path, body, user);
}

std::string Server::Post(const std::string& path, const std::string& body, const std::string& user) {
    return succeeded(Call("POST", path, body, user), path).body;
}

// Unwraps the reply. A body that is not JSON comes back as it is, {"value": "x"} gives x without
// quotes, and {"value": [1, 2]} gives the array as JSON.
std::string Server::Read(const std::string& path, const std::string& user) {
    const Reply reply = succeeded(Call("GET", path, "", user), path);
    if (!reply.content_type.starts_with("application/json")) return reply.body;
    const Json json = Json::Parse(reply.body);
    const Json* value = json.Find("value");
    if (value != nullptr) return value->IsText() ? value->Text() : value->ToString();
    // An object without "value" loses its first member, whichever it is, so it must have at least
    // one.
    return Json(Json::Object(json.Members().begin() + 1, json.Members().end())).ToString();
}

// The path has to lead to a collection whose items each have a "Name".
Names Server::List(const std::string& path, const std::string& user) {
    const Json items = Json::Parse(Read(path, user));
    Names names;
    for (const Json& item : items.Items()) names.push_back(item.At("Name").Text());
    return names;
}

bool Server::Exists(const std::string& path, const std::string& user) {
    const Reply reply = Call("GET", path, "", user);
    // The 404 is tested first, since succeeded would throw on it. Other errors are thrown, and a
    // success other than 200 counts as false.
    return reply.status != 404 && succeeded(reply, path).status == 200;
}

Names Server::TemporarySubsets() {
    return _parts->service.With([](Context& context) {
        Names names;
        for (const Dimension* dimension : context.model.dimensions.All()) {
            // The qualifier is needed because Hierarchy alone would mean the member function in
            // this class.
            for (const standin::Hierarchy* hierarchy : dimension->hierarchies.All()) {
                for (const auto& owned : hierarchy->subsets) {
                    for (const Subset* subset : owned.second.All()) {
                        // Subsets under the null owner are left out, even if their names start
                        // with the prefix.
                        if (owned.first != nullptr && subset->name.starts_with("_tmp_")) names.push_back(subset->name);
                    }
                }
            }
        }
        return names;
    });
}

// Returns a copy, so later runs do not show in it. Aborted runs are included.
std::vector<ProcessRun> Server::ProcessRuns() {
    return _parts->service.With([](Context& context) { return context.model.process_runs; });
}

void Server::ExpireSessions() {
    _parts->service.ExpireSessions();
}

std::size_t Server::OpenSessions() {
    return _parts->service.OpenSessions();
}

std::size_t Server::OpenCellsets() {
    return _parts->service.OpenCellsets();
}

std::size_t Server::Logins() {
    return _parts->service.Logins();
}

std::vector<Request> Server::Requests(const std::string& text) const {
    return _parts->stage.Requests(text);
}

std::vector<std::string> Server::Lines(const std::string& text) const {
    std::vector<std::string> lines;
    for (const Request& request : Requests(text)) lines.push_back(request.Line());
    return lines;
}

std::size_t Server::Count(const std::string& text) const {
    return _parts->stage.Count(text);
}

Request Server::Last(const std::string& text) const {
    const std::vector<Request> requests = Requests(text);
    // Without this test, back() on an empty vector would be undefined.
    if (requests.empty()) throw std::runtime_error("No request with \"" + text + "\" has arrived.");
    return requests.back();
}

bool Server::WaitForRequests(std::size_t count, const std::string& text, std::chrono::milliseconds limit) const {
    return _parts->stage.WaitFor(count, text, limit);
}

void Server::ClearLog() {
    _parts->stage.ClearLog();
}

void Server::Script(const When& when, Reply reply) {
    // The function refers to the parameter and moves from it, so Add has to call it before
    // returning, and no more than once. Hook and Spoil depend on the same.
    _parts->stage.Add(when, [&](Cue& cue) { cue.reply = std::make_shared<const Reply>(std::move(reply)); });
}

void Server::Hook(const When& when, std::function<std::optional<Reply>(const Request&)> hook) {
    _parts->stage.Add(when, [&](Cue& cue) { cue.hook = std::move(hook); });
}

void Server::Inject(const When& when, Fault fault) {
    _parts->stage.Add(when, [&](Cue& cue) { cue.fault = fault; });
}

void Server::Spoil(const When& when, std::function<void(Reply&)> spoil) {
    _parts->stage.Add(when, [&](Cue& cue) { cue.spoil = std::move(spoil); });
}

// The cue and the gate share the barrier, so it lives until both have let go of it. HoldReply
// differs just in the place of the cue where the barrier is put.
Gate Server::Hold(const When& when) {
    const std::shared_ptr<Barrier> barrier = _parts->stage.NewBarrier();
    _parts->stage.Add(when, [&](Cue& cue) { cue.before_running = barrier; });
    return Gate(barrier);
}

Gate Server::HoldReply(const When& when) {
    const std::shared_ptr<Barrier> barrier = _parts->stage.NewBarrier();
    _parts->stage.Add(when, [&](Cue& cue) { cue.before_replying = barrier; });
    return Gate(barrier);
}

void Server::ClearScripts() {
    _parts->stage.ClearCues();
}

}  // namespace standin
