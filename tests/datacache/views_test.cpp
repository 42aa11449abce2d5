#include <filesystem>

#include "cache_fixture.h"

namespace Vantrel::Qor::Cache {
namespace {

using Context = Objects::ViewRequestContext;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr const char* kRows = "Belgium 1.0;Japan 2.0;";
constexpr const char* kChangedRows = "Belgium 7.0;Japan 2.0;";

auto As(const std::string& user) {
    return [user](Context& context) { context.UserId = user; };
}

class ViewsTest : public CacheFixture {
protected:
    /// From now on a fresh read can be told from a cached one.
    void ChangeData() { server.Cube("Sales").Set({"Belgium", "2019", "Units"}, 7.0); }
};

TEST_F(ViewsTest, ASessionEntryServesItsOwnUserUntilItExpires) {
    Start(R"("SessionCache": {"TimeToLive": 600})");
    EXPECT_EQ(Select(Sales(), As("CORP\\sales user")).rows, kRows);
    EXPECT_THAT(Tables(), ElementsAre("default_corp_sales_user_" + Utils::ToLower(Sales().GetCacheKey())));
    ChangeData();

    cache->CleanupCache(After(500));
    EXPECT_EQ(Requests([&] { EXPECT_EQ(Select(Sales(), As("CORP\\sales user")).rows, kRows); }), 0);
    EXPECT_EQ(Select(Sales(), As("CORP\\sales_user")).rows, kChangedRows);
    SwitchToGuest();
    EXPECT_EQ(Select(Sales(), As("CORP\\sales user")).rows, kChangedRows);

    cache->CleanupCache(After(600));
    EXPECT_THAT(Tables(), IsEmpty());
}

TEST_F(ViewsTest, DefinitionsThatShareAKeyKeepTheirOwnRows) {
    std::vector<ViewDefn> views{Sales(), Sales({"Japan", "Belgium"}), Sales({"Belgium", "Japan"}, {"Revenue"}),
                                Sales({"Belgium", "Japan", "Turkey", "Turkey"})};
    views.emplace_back(Sales()).Rows[0].Attributes.emplace_back("Title");
    views.emplace_back(Sales()).Rows[0].IncludeHierarchy = true;
    views.emplace_back(views.back()).Rows[0].HierarchyName = "Climate";
    views.emplace_back(Sales()).EnableMappings = true;
    views.back().Mappings.emplace_back().ColumnName = "Place";
    views.back().Mappings[0].Formula = "${RowDimensions[0].ID}";

    Start(R"("Enabled": false)");
    Names fresh;
    for (const ViewDefn& view : views) {
        ASSERT_EQ(view.GetCacheKey(), Sales().GetCacheKey());
        fresh.push_back(Select(view).rows);
    }
    EXPECT_THAT(Tables(), IsEmpty());

    Start();
    const auto readAll = [&] {
        for (std::size_t i = 0; i < views.size(); ++i) EXPECT_EQ(Select(views[i]).rows, fresh[i]);
    };
    readAll();
    EXPECT_EQ(Requests(readAll), 0);
    EXPECT_THAT(Tables(), SizeIs(views.size()));
}

TEST_F(ViewsTest, AGlobalEntryServesEveryoneForTheLastMatchingItemsTime) {
    Start(R"("GlobalCache": {"Views": [{"Name": "Sales", "TimeToLive": 100}, {"Name": "SALES", "TimeToLive": 900}]})");
    EXPECT_TRUE(cache->IsCachedGlobally(*Select(Sales(), As("first")).context));
    EXPECT_THAT(Tables(), ElementsAre(Utils::ToLower(Sales().GetCacheKey())));
    ChangeData();

    cache->CleanupCache(After(800));
    SwitchToGuest();
    EXPECT_EQ(Select(Sales(), As("second")).rows, kRows);
    EXPECT_EQ(Select(Sales(), [&](Context& context) { context.DatabaseFilePath = folder.Path("other.db"); }).rows,
              kChangedRows);
    cache->CleanupCache(After(900));
    EXPECT_EQ(Select(Sales()).rows, kChangedRows);
}

TEST_F(ViewsTest, AGlobalEntryOverAPrivateSubsetIsNotShared) {
    server.Hierarchy("Region").Subset("Mine", {"Belgium"}, standin::kUser).Subset("Mine", {"Japan"}, "guest");
    ViewDefn view = Sales();
    view.Rows[0].Type = SubsetType::ServerSubset;
    view.Rows[0].Subset = "Mine";
    view.Rows[0].Private = true;
    Start(R"("GlobalCache": {"Views": [{"Name": "Sales", "TimeToLive": 100}]})");
    EXPECT_EQ(Select(view).rows, "Belgium 1.0;");
    SwitchToGuest();
    EXPECT_EQ(Select(view).rows, "Japan 2.0;");
}

TEST_F(ViewsTest, SwitchingTheSessionCacheOffStopsServingAndKeeping) {
    Start();
    Select(Sales());
    ChangeData();
    cache->ReadConfig(Config(R"("SessionCache": {"Enabled": false})"));
    EXPECT_EQ(Select(Sales()).rows, kChangedRows);
    Select(Sales({"Japan"}));
    EXPECT_THAT(Tables(), SizeIs(1));
}

TEST_F(ViewsTest, AnEntryKeepsTheSeparatorsThatItsColumnsWereNamedWith) {
    ViewDefn view = Sales();
    view.Columns.push_back(Listing<Definitions::ViewColumnDefn>("Year", {"2019"}));
    view.Titles.clear();
    const auto separator = [](const char* text) {
        Pylora::LibrarySettings settings;
        settings.ColumnNameSeparator = text;
        Pylora::SetLibrarySettings(settings);
    };
    // The names of the columns that the read answers with, after which the separator may change.
    const auto columns = [&](const char* next = nullptr) {
        std::string names;
        Select(view, [&](Context& context) {
            context.Listener()->Callback = [&, next](const auto& read, const QueryOptions&) {
                const auto table =
                    Database().RunQuery("SELECT * FROM " + Utils::QuoteSqlName(read->Writer()->ViewName()));
                Names shown = table.columns;
                std::erase_if(shown, [](const std::string& name) { return name.starts_with("__batch_num_"); });
                names = Utils::Join(shown, " ");
                if (next) separator(next);
            };
        });
        return names;
    };
    Start();
    separator("_");
    EXPECT_EQ(columns("__"), "Region Units_2019");
    EXPECT_EQ(columns(), "Region Units__2019");
    EXPECT_EQ(Requests([&] { EXPECT_EQ(columns(), "Region Units__2019"); }), 0);
    separator("_");
    EXPECT_EQ(Requests([&] { EXPECT_EQ(columns(), "Region Units_2019"); }), 0);
}

TEST_F(ViewsTest, PagedAndMetadataReadsNeitherEnterNorUseTheCache) {
    Start();
    const auto partialReads = [&] {
        EXPECT_EQ(Select(Sales(), [](Context& context) { context.Options.Top = 1; }).rows, "Belgium 1.0;");
        EXPECT_EQ(Select(Sales(), [](Context& context) { context.Options.Skip = 1; }).rows, "Japan 2.0;");
        EXPECT_EQ(Select(Sales(), [](Context& context) { context.Options.MetadataOnly = true; }).rows, "");
    };
    partialReads();
    EXPECT_THAT(Tables(), IsEmpty());
    EXPECT_EQ(Select(Sales()).rows, kRows);
    partialReads();
}

TEST_F(ViewsTest, ATableIsDroppedOnlyAfterItsLastReader) {
    Start();
    std::optional<Query> first = Select(Sales());
    std::optional<Query> second = Select(Sales());
    const std::string table = second->context->Writer()->TableName();
    ChangeData();

    first.reset();
    cache->CleanupCache(After(10000));
    EXPECT_EQ(Select(Sales()).rows, kChangedRows) << "an expired entry gets no new readers";
    EXPECT_EQ(RowsOf(table, request.DatabaseFilePath), kRows);

    second.reset();
    cache->CleanupCache();
    EXPECT_THAT(Tables(), ElementsAre(table + "#2"));
    EXPECT_EQ(Requests([&] { EXPECT_EQ(Select(Sales()).rows, kChangedRows); }), 0);
}

TEST_F(ViewsTest, TablesThatOthersMadeOrRemovedNeitherServeNorSuffer) {
    Start();
    const std::string key = Select(Sales()).context->Writer()->TableName();
    Start();
    Select(Sales());
    EXPECT_THAT(Tables(), ElementsAre(key)) << "an earlier run's table is replaced";

    ChangeData();
    Database().Delete(key);
    Database().Execute("CREATE TABLE " + key + " AS SELECT 'the host''s'");
    EXPECT_EQ(Select(Sales()).rows, kChangedRows);
    cache->CleanupCache(After(10000));
    EXPECT_THAT(Tables(), ElementsAre(key));
    EXPECT_EQ(RowsOf(key, request.DatabaseFilePath), "the host's;");

    Select(Sales());
    std::filesystem::remove(request.DatabaseFilePath);
    EXPECT_EQ(Select(Sales()).rows, kChangedRows);
    std::filesystem::remove(request.DatabaseFilePath);
    cache->CleanupCache(After(10000));
    EXPECT_FALSE(std::filesystem::exists(request.DatabaseFilePath));
}

TEST_F(ViewsTest, MetadataIsKeptByCellsetIdApartFromTheViewsAndNeverExpires) {
    Start();
    const std::string key = Select(Sales()).context->Writer()->TableName();
    const auto view = Select(Sales(), [](Context& context) { context.Options.MetadataOnly = true; }).view;
    cache->AddViewMetadataCache(view);
    cache->AddViewMetadataCache(std::make_shared<Objects::View>());
    EXPECT_EQ(cache->GetViewMetadataCache(""), nullptr);

    cache->DeleteViewMetadataCache(key);
    EXPECT_EQ(Requests([&] { Select(Sales()); }), 0);

    cache->CleanupCache(After(10000));
    EXPECT_EQ(cache->GetViewMetadataCache(view->CellsetId()), view);
    cache->DeleteViewMetadataCache(view->CellsetId());
    EXPECT_EQ(cache->GetViewMetadataCache(view->CellsetId()), nullptr);
}

}  // namespace
}  // namespace Vantrel::Qor::Cache
