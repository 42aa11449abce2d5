#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/host_fixture.h"

namespace Vantrel::Qor::Testing {

/// One text per row, its cells joined by "|". Numbers, also those that arrive as texts, are spelled in one way.
using Rows = std::vector<std::string>;

/// Runs statements on a database with nothing but SQLite, and returns the rows of the last one.
Rows PlainSqlite(const std::string& file, const std::string& statements);

/// The document that answered a query. Making it fails the test unless the text is one valid JSON document.
struct Answer {
    explicit Answer(std::string document);

    std::string text;
    bool success = false;
    std::string code;
    std::string message;
    std::string details;
    /// Each as "Name:DataType:ColumnType".
    std::vector<std::string> columns;
    Rows rows;
    std::string cellsetId;
    int rowCount = 0;
};

/// A host that publishes the view "Sales": Region, Product, Year, Units, Revenue for the leaves of the sample cube.
class QueryFixture : public HostFixture, public PublishedViewCallbacks {
protected:
    QueryFixture();

    void EnableCache();
    /// Gives each column a mapping that leaves the view's rows as they are.
    void EnableMappings();
    /// Makes Year a title, fixed at 2019.
    void MakeYearATitle();
    /// Each as "Name:DataType".
    void Announce(const std::vector<std::string>& names);

    Answer Query(const std::string& sql) { return Query(qor(), context, sql); }
    Answer Query(Corlen& corlen, const std::shared_ptr<Managed::RequestContextNet>& request, const std::string& sql);
    /// The rows of a query that must succeed.
    Rows RowsOf(const std::string& sql);
    /// The message of a query that must fail.
    std::string FailureOf(const std::string& sql);

    /// What SQLite answers over a table Sales with the view's rows.
    Rows Expected(const std::string& sql);
    /// The tables and views in the request's database.
    Rows Objects() {
        return PlainSqlite(folder.Path("qor.db"), "SELECT name FROM sqlite_master WHERE type <> 'index'");
    }
    std::string LastMdx() { return server.Last("ExecuteMDX?$expand=Axes").body; }

    std::shared_ptr<QorObjects::QorPublishedView> GetPublishedView(const std::string& tableName) override;
    std::shared_ptr<QorObjects::QorDataColumnInfos> GetViewColumns(
        const std::shared_ptr<QorObjects::QorPublishedView>&) override {
        return columns;
    }
    std::shared_ptr<QorObjects::QorViewDefn> GetViewDefn(
        const std::shared_ptr<QorObjects::QorPublishedView>&) override {
        return defn;
    }

    std::shared_ptr<QorObjects::QorViewDefn> defn = std::make_shared<QorObjects::QorViewDefn>();
    std::shared_ptr<QorObjects::QorDataColumnInfos> columns;

private:
    std::atomic<bool> _hasReference = false;
};

}  // namespace Vantrel::Qor::Testing
