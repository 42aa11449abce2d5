/*
 * Checks the value types, containers, events, error reporter and stop flags of the foundation. The
 * tests build their own objects and compare results with literal expectations. The two event tests
 * block a second thread and take a wait of 20 milliseconds that times out as proof that it is
 * held. The last test also changes process-wide state: it sets the language texts and raises the
 * shutdown flag, which it has to lower again before it ends.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <future>

#include "foundation/auto_reset_event.h"
#include "foundation/dense_table.h"
#include "foundation/json.h"
#include "foundation/object_base.h"
#include "foundation/process_wide.h"
#include "foundation/reporter.h"
#include "support/support.h"

namespace Vantrel::Qor::Utils {
namespace {

TEST(Variant, ConvertsEveryKind) {
    // A row lists what all seven getters must return for one value. Text is read as far as it
    // makes a number: " +12.5e1abc" is 12 as an integer, which stops at the point, and 125 as a
    // double, which takes in the exponent. A text too large for the type gives 0, so "4294967296"
    // is 0 in 32 bits, while the number UINT32_MAX wraps to -1 as an Int32.
    const struct {
        Variant value;
        const char* text;
        bool flag;
        std::int32_t int32;
        std::int64_t int64;
        std::uint32_t uint32;
        std::uint64_t uint64;
        double real;
    } cases[] = {
        {Variant(), "", false, 0, 0, 0, 0, 0},
        {Variant::Null(), "", false, 0, 0, 0, 0, 0},
        {"Yes", "Yes", true, 0, 0, 0, 0, 0},
        {"Infrastructure", "Infrastructure", false, 0, 0, 0, 0, 0},
        {"Nantes", "Nantes", false, 0, 0, 0, 0, 0},
        {" +12.5e1abc", " +12.5e1abc", false, 12, 12, 12, 12, 125},
        {"-1", "-1", false, -1, -1, UINT32_MAX, UINT64_MAX, -1},
        {"3221225472", "3221225472", false, 0, 3221225472, 3221225472, 3221225472, 3221225472},
        {"4294967296", "4294967296", false, 0, 4294967296, 0, 4294967296, 4294967296},
        {"1e999", "1e999", false, 1, 1, 1, 1, 0},
        {-1.5, "-1.500000", true, -1, -1, UINT32_MAX, UINT64_MAX, -1.5},
        {0x1p63, "9223372036854775808.000000", true, 0, 0, 0, 1ULL << 63, 0x1p63},
        {true, "true", true, 1, 1, 1, 1, 1},
        {-1, "-1", true, -1, -1, UINT32_MAX, UINT64_MAX, -1},
        {UINT32_MAX, "4294967295", true, -1, UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX},
        {UINT64_MAX, "18446744073709551615", true, -1, -1, UINT32_MAX, UINT64_MAX, 0x1p64},
    };
    for (const auto& c : cases) {
        const Variant& v = c.value;
        // Comparing whole tuples checks all the getters at once, so one failure shows the complete
        // row.
        EXPECT_EQ(std::tuple(v.GetString(), v.GetBool(), v.GetInt32(), v.GetInt64(), v.GetUint32(), v.GetUint64(),
                             v.GetDouble()),
                  std::tuple(c.text, c.flag, c.int32, c.int64, c.uint32, c.uint64, c.real));
    }
}

// The kind follows from the size and form of the number: 7 fits 32 bits, 3221225472 is above
// 2147483647 and needs Int64, 9223372036854775808 is one more than Int64 holds, and 7.0 stays a
// Double because of its point.
TEST(Variant, KeepsItsKindFromJsonToJson) {
    const std::pair<std::string, std::string> cases[] = {{"7", "Int32"},
                                                         {"3221225472", "Int64"},
                                                         {"9223372036854775808", "Uint64"},
                                                         {"7.0", "Double"},
                                                         {"true", "Boolean"},
                                                         {"null", "Null"},
                                                         {R"("a\"b")", "String"},
                                                         {"0.30000000000000004", "Double"},
                                                         {"1.478729000000043e-10", "Double"},
                                                         {"1e21", "Double"},
                                                         {"-0.0", "Double"}};
    for (const auto& [json, type] : cases) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        // Serialize adds just the Type and Value members, so the caller has to open and close the
        // object around it.
        Variant(Json::Document(json).Root()).Serialize(writer);
        writer.EndObject();
        // Value is compared with the source text itself, so 0.30000000000000004 must keep its last
        // digit, 1e21 its exponent and -0.0 its sign.
        EXPECT_EQ(buffer.GetString(), R"({"Type":")" + type + R"(","Value":)" + json + "}");
    }
}

TEST(Dictionary, KeepsTheFirstValueAndHandsOutCopies) {
    Dictionary<int> numbers;
    numbers.add("a", 1);
    // Adding a key again is no error; the new value is dropped.
    numbers.add("a", 2);
    *numbers.find("a") = 3;
    // Still 1: the 2 was ignored, and the 3 was written to the copy that find returned.
    EXPECT_EQ(numbers.get("a"), 1);
    // Keys are case-sensitive. For a missing key find returns something that tests false, while
    // get and at throw.
    EXPECT_FALSE(numbers.find("A"));
    EXPECT_THROW(numbers.get("A"), std::exception);
    EXPECT_THROW(numbers.at("A"), std::out_of_range);
}

TEST(DenseTable, FindsEachKeyThroughGrowthAndCollisions) {
    // One hash that spreads its keys, and one that puts them all in one chain of slots, with the same high bits.
    struct Spread {
        // std::hash may return an integer unchanged, which would leave the high bits of small keys
        // at zero; the multiplication carries them up there.
        std::size_t operator()(int key) const { return std::hash<std::uint64_t>()(key) * 0x9E3779B97F4A7C15U; }
    };
    struct Clumped {
        // Keys 0 to 4999 share the hashes 0, 1 and 2. For the absent key -1 the remainder is -1,
        // which converts to the largest size_t.
        std::size_t operator()(int key) const { return key % 3; }
    };
    // The table comes by value, so a caller can pass a temporary and the lambda may still change
    // it.
    const auto check = [](auto table) {
        for (int key = 0; key < 5'000; ++key) table[key] = key * 2;
        // These keys exist already, so operator[] must find them and not insert them again, or
        // Size would exceed 5000. Key 4 ends up as 9 and key 5 as 10.
        for (int key = 0; key < 5'000; key += 2) table[key] += 1;
        EXPECT_EQ(table.Size(), 5'000U);
        for (int key = 0; key < 5'000; ++key) {
            const int* value = table.Find(key);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, key * 2 + (key % 2 == 0 ? 1 : 0));
        }
        EXPECT_EQ(table.Find(-1), nullptr);
        // With Clumped, 5000 has the hash 2 like a third of the stored keys, so the search has to
        // get past all of them and still end.
        EXPECT_EQ(table.Find(5'000), nullptr);
    };
    using Table = DenseTable<int, int, Spread>;
    check(Table());
    check(DenseTable<int, int, Clumped>(10));
    // A lookup must also work in a table that has had nothing added.
    EXPECT_EQ(Table().Find(1), nullptr);

    Table first;
    EXPECT_TRUE(first.Add(7, 1));
    // Unlike operator[], Add leaves an existing value alone and reports that by returning false.
    EXPECT_FALSE(first.Add(7, 2));
    EXPECT_EQ(*first.Find(7), 1);

    TextSet names;
    EXPECT_TRUE(names.Insert("Côte d'Ivoire"));
    EXPECT_FALSE(names.Insert("Côte d'Ivoire"));
    // The name takes 14 bytes, as ô is two in UTF-8. The view ends there without a terminator, so
    // the lookup must go by length and not read on to the comma.
    EXPECT_TRUE(names.Contains(std::string_view("Côte d'Ivoire, Abidjan").substr(0, 14)));
    EXPECT_FALSE(names.Contains("Côte"));
}

TEST(AutoResetEvent, LetsOneWaiterThroughForEachSet) {
    AutoResetEvent event(false, true);
    event.Set();
    // Signals do not add up: two calls of Set with no waiter between them release one WaitOne, so
    // the second one below must block.
    event.Set();
    event.WaitOne();
    // std::launch::async forces a thread of its own; a deferred call would make wait_for return
    // deferred instead of timeout.
    auto second = std::async(std::launch::async, [&] { return event.WaitOne(); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // Without this Set the waiter would stay blocked, and so would get and the destructor of the
    // future, which joins the thread.
    event.Set();
    EXPECT_TRUE(second.get());
}

TEST(AutoResetEvent, AManualOneStaysSetUntilReset) {
    AutoResetEvent event(false, false);
    event.Reset();
    auto waiter = std::async(std::launch::async, [&] { return event.WaitOne(); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    event.Set();
    EXPECT_TRUE(waiter.get());
    // A wait does not use up the signal of a manual event, so further waits return at once.
    EXPECT_TRUE(event.WaitOne());
    EXPECT_TRUE(event.WaitOne());
    event.Reset();
    std::stop_source stop;
    stop.request_stop();
    // The event is unset, so nothing but the stop request can end this wait, and false tells that
    // apart from a signal.
    EXPECT_FALSE(event.WaitOne(stop.get_token()));
}

TEST(Reporter, FillsTheRecordWithOrWithoutTexts) {
    constexpr Source here{"File", "Space::Class"};
    const Error error = Testing::ErrorOf([&] {
        Reporter{Testing::English()}.Raise(here("Run", 7), Section::Cubes, "ERR_CUBE_DELETEFAILED", "why", "100%s");
    });
    // The method name is joined to the class of the source with "::". The detail "100%s" must
    // appear as it is, not be taken for a format.
    EXPECT_THAT(error, testing::FieldsAre(Section::Cubes, "ERR_CUBE_DELETEFAILED", testing::HasSubstr("[100%s]"), "why",
                                          "", "File", "Space::Class::Run", 7));
    // Without texts the message falls back to a fixed phrase that still names the code.
    EXPECT_EQ(Reporter{}.Message("ERR_HTTP"), "Unknown error [ERR_HTTP]");
}

TEST(ObjectBase, ShutdownOutlastsNewObjectsAndWinsOverAbort) {
    using Objects::ObjectBase;
    // The texts expected below come from the same English set, so it has to be in place before
    // check_abort looks one up.
    g_Language.Set(Testing::English());
    ObjectBase aborted;
    aborted.Abort();
    const auto stop = [](const ObjectBase& object, const char* code, int line) {
        EXPECT_THAT(
            Testing::ErrorOf([&] { object.check_abort(Section::Cache); }),
            testing::FieldsAre(Section::Cache, code, Testing::English()->GetErrorText(code), "", "",
                               "pylora/objects/include/Base", "Vantrel::Qor::Objects::ObjectBase::check_abort", line));
    };
    // A copy takes over the aborted state of its original.
    stop(ObjectBase(aborted), "ERR_ABORT", 52);
    EXPECT_RAISES("", ObjectBase().check_abort(Section::Views));

    // The flag belongs to the class, not to an object: one created afterwards is stopped too, and
    // one already aborted now reports the shutdown.
    ObjectBase::Shutdown();
    stop(ObjectBase(), "ERR_SHUTDOWN", 50);
    stop(aborted, "ERR_SHUTDOWN", 50);
    // Left raised, the flag would make check_abort fail in tests that run later in the same
    // process.
    ObjectBase::ClearShutdown();
}

}  // namespace
}  // namespace Vantrel::Qor::Utils
