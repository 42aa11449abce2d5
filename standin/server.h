#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "standin/exchange.h"
#include "standin/handles.h"

/// A stand-in TM1 server for tests, examples and benchmarks.
///
///     standin::Server server;
///     server.AddDimension("Region").Consolidate("World", {"North", {"South", -1}});
///     server.AddDimension("Measure", {"Units"});
///     server.AddCube("Sales", {"Region", "Measure"}).Set({"North", "Units"}, 5.0);
///     server.Inject(standin::Nth(2, "ExecuteMDX"), standin::Fault::CutOff);
///     // ... log in at server.Url() as standin::kUser ...
///     EXPECT_EQ(server.Lines().back(), "GET Cubes('Sales')/Rules");
namespace standin {

/// The administrator that every server starts with, and what admits it.
inline constexpr const char* kUser = "admin";
inline constexpr const char* kPassword = "pw-of-admin";
inline constexpr const char* kPassport = "passport-of-admin";
/// The CAM namespace of all users.
inline constexpr const char* kNamespace = "LDAP";

struct Options {
    bool https = false;
    /// What the certificate is made out to. With anything else than 127.0.0.1 a client must refuse it.
    std::string certificate_host = "127.0.0.1";
    /// Whether replies are gzipped for a client that accepts it.
    bool compress = true;
    /// Whether requests are kept for Requests(), Lines() and Count().
    bool record = true;
    /// 0 takes a free one.
    int port = 0;
};

struct UserSpec {
    std::string name;
    std::string password;
    /// Members of "ADMIN" are of type Admin.
    Names groups = {"Everyone"};
    /// The CAM passport that admits the user; none when empty.
    std::string passport;
};

struct ProcessRun {
    std::string process;
    std::string user;
    /// As the caller passed them.
    std::map<std::string, Value> parameters;
};

struct Barrier;

/// Keeps requests waiting until it is released or destroyed, or the server stops.
class Gate {
public:
    explicit Gate(std::shared_ptr<Barrier> barrier);
    Gate(Gate&&) noexcept = default;
    ~Gate();

    /// Waits until `count` requests in all have reached the gate; false when the time ran out.
    bool WaitFor(std::size_t count = 1, std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
    /// How many requests have reached the gate, those let through included.
    std::size_t Arrived() const;
    /// Lets the earliest request through that has not passed yet.
    void ReleaseOne();
    /// Opens the gate for good.
    void Release();

private:
    std::shared_ptr<Barrier> _barrier;
};

/// Listens on the loopback interface from construction to destruction, with a thread for each connection. Every method
/// may be called from any thread at any time, and throws std::runtime_error for what the server would refuse.
///
/// It admits Basic, CAMNamespace and CAMPassport credentials, and any NTLM handshake as `kUser`. A live session cookie
/// goes before credentials. It also answers as an HTTP proxy, whatever host the request names.
class Server {
public:
    explicit Server(const Options& options = {});
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server();

    /// The service root: "http://127.0.0.1:<port>/api/v1/".
    std::string Url() const;
    int Port() const;
    /// The self-signed certificate of an HTTPS server as PEM text: what a client's CA file has to hold.
    std::string Certificate() const;
    /// Closes every connection and refuses new ones. The model and the log stay readable.
    void Stop();

    // The model.

    /// Adds the sales model that sample.cpp spells out.
    void LoadSample();
    /// Adds a dimension and returns its hierarchy of the same name, which holds the numeric `leaves`.
    HierarchyHandle AddDimension(const std::string& name, const Names& leaves = {});
    CubeHandle AddCube(const std::string& name, const Names& dimensions);
    /// Adds a user, or replaces the password, groups and passport of one.
    void AddUser(const UserSpec& user);
    /// Parameters are given with their defaults. Running a process carries out the `ViewZeroOut('cube', 'view');` and
    /// `ProcessError;` statements that begin a line of its code, and passes over everything else.
    void AddProcess(const std::string& name, const std::string& prolog = "",
                    const std::vector<std::pair<std::string, Value>>& parameters = {});
    /// Adds "Applications/Plans/Budget.xlsx" with any folder that it needs, or "Blobs/logo.png".
    void AddDocument(const std::string& path, const std::string& content);
    /// An empty `hierarchy` is the one named like the dimension.
    HierarchyHandle Hierarchy(const std::string& dimension, const std::string& hierarchy = "");
    CubeHandle Cube(const std::string& name);

    // Everything else is built and inspected in OData. These calls bypass HTTP, the log and the scripts; `path` lies
    // below the service root and is not percent-encoded.

    /// Any request; a refusal comes back as its error reply.
    Reply Call(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& user = kUser);
    /// `Post("Chores", R"({"Name": ...})")`; returns the reply's body.
    std::string Post(const std::string& path, const std::string& body, const std::string& user = kUser);
    /// The text of a property ("Processes('p')/PrologProcedure"), a count, a document's bytes, or else the JSON.
    std::string Read(const std::string& path, const std::string& user = kUser);
    /// The names in a collection: `List("Cubes('Sales')/PrivateViews")`.
    Names List(const std::string& path, const std::string& user = kUser);
    bool Exists(const std::string& path, const std::string& user = kUser);
    /// The private subsets of all users in all hierarchies whose names begin with "_tmp_".
    Names TemporarySubsets();
    std::vector<ProcessRun> ProcessRuns();

    // Sessions.

    void ExpireSessions();
    std::size_t OpenSessions();
    /// The cellsets that the sessions keep.
    std::size_t OpenCellsets();
    /// How many sessions have ever been opened.
    std::size_t Logins();

    // The log, in order of arrival. Each call keeps to the requests whose `Request::Line` contains `text`.

    std::vector<Request> Requests(const std::string& text = "") const;
    std::vector<std::string> Lines(const std::string& text = "") const;
    std::size_t Count(const std::string& text = "") const;
    /// Throws when there is none.
    Request Last(const std::string& text = "") const;
    /// Waits until `count` such requests have arrived; false when the time ran out.
    bool WaitForRequests(std::size_t count, const std::string& text = "",
                         std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
    void ClearLog();

    // Scripts. All that pick a request apply to it; of several replies or faults, the one scripted last.

    /// Answers with `reply` in place of checking the login and running the request. It is gzipped only once.
    void Script(const When& when, Reply reply);
    /// Calls `hook` before the request runs, on the request's thread. A reply from it is sent as a scripted one.
    void Hook(const When& when, std::function<std::optional<Reply>(const Request&)> hook);
    void Inject(const When& when, Fault fault);
    /// Runs the request, then lets `spoil` change its reply before it is sent. Scripted replies are not spoiled.
    void Spoil(const When& when, std::function<void(Reply&)> spoil);
    /// Stalls requests before they run; they are in the log by then.
    [[nodiscard]] Gate Hold(const When& when);
    /// Stalls requests after they have run, before their reply is sent.
    [[nodiscard]] Gate HoldReply(const When& when);
    /// Forgets all scripts. Requests that wait at a gate stay there.
    void ClearScripts();

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};

}  // namespace standin
