#pragma once

#include <algorithm>
#include <functional>

#include "datacache/data_cache.h"
#include "facade/pylora.h"
#include "foundation/escape.h"
#include "objects/subset.h"
#include "objects/view.h"
#include "objects/view_writer.h"
#include "sql/database/database_client.h"
#include "sql/syntax/select_statement.h"
#include "sql/syntax/sql_parser.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Cache {

using Definitions::SubsetDefn;
using Definitions::ViewDefn;
using Names = std::vector<std::string>;
using Testing::kAwkwardName;

/// A cache, and a facade that reads through it, on a model whose dimension Region is ragged, has an element with two
/// parents, and has an alternate hierarchy.
class CacheFixture : public Testing::ServerFixture {
protected:
    CacheFixture() {
        // Belgium lies three levels below World, Japan two and Antarctica one, which makes the
        // hierarchy ragged. Turkey belongs to Europe with weight 0.25 and to Asia with 0.75.
        const auto region = server.AddDimension("Region")
                                .Consolidate("World", {"Europe", {"Asia", 2}, "Antarctica"})
                                .Consolidate("Europe", {"Benelux", {"Turkey", 0.25}, kAwkwardName})
                                .Consolidate("Benelux", {"Belgium", {"Holland", -1}})
                                .Consolidate("Asia", {"Japan", {"Turkey", 0.75}});
        // Titles are given to some elements only, so tests also meet members without one, such as
        // Japan.
        region.Attribute("Title", standin::AttributeType::String,
                         {{"World", "Everywhere"}, {"Europe", "Old World"}, {"Belgium", "BE"}, {"Turkey", "TR"}});
        region.Attribute("Area", standin::AttributeType::Numeric, {{"Belgium", 30.5}, {"Asia", 44579.0}});
        region.Alternate("Climate").Consolidate("All", {"Mild"}).Consolidate("Mild", {{"Belgium", 3}, "Japan"});
        server.AddDimension("Year")
            .Consolidate("Years", {"2019", "2020"})
            .Attribute("Title", standin::AttributeType::String, {{"2019", "Last year"}});
        server.AddDimension("Measure", {"Units", "Revenue"})
            .Attribute("Title", standin::AttributeType::String, {{"Units", "Pieces"}});
        // The cells are sparse on purpose of contrast: Turkey has Units but no Revenue, and
        // nothing is set for 2020.
        server.AddCube("Sales", {"Region", "Year", "Measure"})
            .Set({"Belgium", "2019", "Units"}, 1.0)
            .Set({"Belgium", "2019", "Revenue"}, 10.0)
            .Set({"Japan", "2019", "Units"}, 2.0)
            .Set({"Japan", "2019", "Revenue"}, 20.0)
            .Set({"Turkey", "2019", "Units"}, 4.0);
        server.AddUser({.name = "guest", .passport = "guest-passport"});
        request.DatabaseFilePath = folder.Path("cache.db");
    }

    ~CacheFixture() override {
        // Disposal has to come before the members are destroyed, because the cache was given the
        // address of `request` and works on a file in `folder`.
        if (cache) cache->Dispose();
        Pylora::SetLibrarySettings({});
    }

    /// `settings` and `more` are the members of "Configuration/Cache", and further ones of "Configuration".
    std::shared_ptr<Utils::Config> Config(const std::string& settings = "", const std::string& more = "") const {
        auto config = std::make_shared<Utils::Config>();
        // `settings` and `more` are pasted in as JSON text without outer braces. The comma before
        // `more` is added only when there is something to follow it, as a trailing comma would not
        // be valid JSON.
        config->Initialize(Utils::format(
            R"({"Configuration": {"Cache": {%s} %s}, "Connections": {"Default": {"ConnectionType": "tm1odata",
                "TM1ODataUrl": "%s", "AuthenticationType": "CAMPassport", "CAMPassport": "%s"}}})",
            settings, more.empty() ? "" : "," + more, server.Url(), standin::kPassport));
        return config;
    }

    /// Replaces the cache by an empty one.
    void Start(const std::string& settings = "", const std::string& more = "") {
        // The old cache is disposed of before the new one is made, since both use the same
        // database file.
        if (cache) cache->Dispose();
        cache = std::make_shared<DataCache>(Testing::English(), log, &request);
        // The list is copied but its entries are shared pointers. Entries must therefore be added
        // before Start, and it has to precede Initialize, which may begin loading views at once.
        cache->PublishedViews(std::make_shared<DataCache::ViewDefns>(published));
        const auto config = Config(settings, more);
        cache->Initialize(config, "Default");
        facade.Initialize(config, "Default", cache);
    }

    void SwitchToGuest() { facade.UpdateConnection("", "", "", "guest-passport"); }

    // Describes members of a dimension's hierarchy of the same name, as a plain subset or as the
    // title, row or column part of a view. Without members it stands for the whole dimension.
    template <class Defn = SubsetDefn>
    static Defn Listing(const std::string& dimension, const Names& members, const Names& attributes = {}) {
        Defn defn;
        defn.DimName = defn.HierarchyName = dimension;
        defn.Type = members.empty() ? SubsetType::Dimension : SubsetType::MemberList;
        for (const std::string& name : members) defn.Members.emplace_back(name);
        for (const std::string& name : attributes) defn.Attributes.emplace_back(name);
        return defn;
    }

    // With the defaults this selects the Units of Belgium and Japan in 2019, which Select reports
    // as "Belgium 1.0;Japan 2.0;".
    static ViewDefn Sales(const Names& regions = {"Belgium", "Japan"}, const Names& measures = {"Units"}) {
        ViewDefn defn;
        defn.MethodName = defn.CubeName = "Sales";
        defn.Titles = {Listing<Definitions::ViewTitleDefn>("Year", {"2019"})};
        defn.Rows = {Listing<Definitions::ViewRowDefn>("Region", regions)};
        defn.Columns = {Listing<Definitions::ViewColumnDefn>("Measure", measures)};
        return defn;
    }

    Objects::MemberList Read(const SubsetDefn& defn) {
        return facade.GetSubset(std::make_shared<SubsetDefn>(defn), {})->Members;
    }

    /// The names along the hierarchy path of one region: "World/Asia/".
    std::string PathOf(const std::string& region, const std::function<void(SubsetDefn&)>& change = {}) {
        SubsetDefn defn = Listing("Region", {region});
        defn.IncludeHierarchy = true;
        defn.FillGapsRToL = false;
        // The change is applied last, so it can override the defaults set above.
        if (change) change(defn);
        const Objects::MemberList members = Read(defn);
        Names names;
        // Belgium gives "World/Europe/Benelux". Japan has one level fewer, so its last entry has
        // an empty name and the joined text "World/Asia/" ends in a slash.
        for (const auto& entry : members.at(0)->Hierarchy) names.push_back(entry->Name);
        return Utils::Join(names, "/");
    }

    /// An SQL read that has run. It holds on to its table for as long as it lives.
    struct Query {
        std::string rows;
        std::shared_ptr<Objects::ViewRequestContext> context;
        std::shared_ptr<Objects::View> view;
    };

    /// `SELECT *` over the view; the rows read "Belgium 1.0;Japan 2.0;".
    Query Select(const ViewDefn& defn, const std::function<void(Objects::ViewRequestContext&)>& change = {}) {
        const auto parsed = sql::SQLParser::parseSQLString("SELECT * FROM " + Utils::QuoteSqlText(defn.MethodName));
        // The statement is copied out of the parse result, because the context keeps it after that
        // local result is gone.
        auto statement =
            std::make_shared<sql::SelectStatement>(dynamic_cast<const sql::SelectStatement&>(*parsed->getStatement(0)));
        statement->Parse(nullptr);

        Query query;
        const auto listener = std::make_shared<Objects::ViewEventListener>();
        // The callback writes to the local `query` by reference, so it has to run before Select
        // returns, that is, during GetView.
        listener->Callback = [&](const auto& context, const QueryOptions&) {
            query.rows = RowsOf(context->Writer()->ViewName(), context->DatabaseFilePath);
        };
        query.context =
            std::make_shared<Objects::ViewRequestContext>(std::make_shared<ViewDefn>(defn), listener, statement);
        // The same file as the cache's is used, so that RowsOf finds the table there. `change`
        // runs afterwards and may replace this or set a user.
        query.context->DatabaseFilePath = request.DatabaseFilePath;
        if (change) change(*query.context);
        query.view = facade.GetView(query.context);
        return query;
    }

    static std::string RowsOf(const std::string& table, const std::string& file) {
        const auto result =
            Utils::DatabaseClient(file, nullptr, nullptr).RunQuery("SELECT * FROM " + Utils::QuoteSqlName(table));
        std::string text;
        for (const auto& row : result.rows) {
            Names values;
            for (std::size_t i = 0; i < row.size(); ++i) {
                // The batch number columns are left out, so the text does not depend on how the
                // rows were fetched.
                if (!result.columns[i].starts_with("__batch_num_")) values.push_back(row[i].value_or("NULL"));
            }
            text += Utils::Join(values, " ") + ";";
        }
        return text;
    }

    Utils::DatabaseClient Database() const { return {request.DatabaseFilePath, nullptr, nullptr}; }

    /// The tables and views of the database, by name.
    Names Tables() const {
        Names names;
        // The fixed order makes Tables()[0] predictable, and each call reads the database afresh,
        // so tests can poll it.
        for (const auto& row : Database().RunQuery("SELECT name FROM sqlite_master ORDER BY name").rows) {
            names.push_back(*row[0]);
        }
        return names;
    }

    /// How many requests the call makes whose line holds the text.
    std::size_t Requests(const std::function<void()>& call, const std::string& text = "") {
        // This is a difference of two counts, so requests that background threads make during the
        // call are counted too. With the empty default text every line counts.
        const std::size_t before = server.Count(text);
        call();
        return server.Count(text) - before;
    }

    // Serves as a deadline, and as a pretended present for CleanupCache: 10000 seconds ahead is
    // past the default lifetime of 7200.
    static Clock::time_point After(int seconds) { return Clock::now() + std::chrono::seconds(seconds); }

    // Members are destroyed in reverse order, so the folder and the request outlast the cache and
    // the facade that use them.
    Testing::TempDir folder;
    Objects::RequestContext request;
    DataCache::ViewDefns published;
    // Null unless a test sets it before Start, since the cache receives it on construction.
    std::shared_ptr<Log::TraceLog> log;
    std::shared_ptr<DataCache> cache;
    Pylora::Pylora facade{Testing::English(), nullptr};
};

}  // namespace Vantrel::Qor::Cache
