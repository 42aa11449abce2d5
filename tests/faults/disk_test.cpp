/*
 * Runs queries while the storage under SQLite fails, and checks that each gives the whole answer
 * or reports a failure, and works again once the storage does. One test lets the disk fill up
 * after ever more writes, the other makes the database read-only. The full disk is played by a
 * function put in place of SQLite's own write call; its count of writes is shared by the whole
 * process, so only one such disk may exist at a time.
 */
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "sql_query/query_fixture.h"

namespace Vantrel::Qor::Testing {
namespace {

using testing::HasSubstr;

/// While it lives, SQLite's files can grow only `writes` more times. What they already hold can still be overwritten.
class FillingDisk {
public:
    explicit FillingDisk(int writes) {
        _writesLeft = writes;
        install(reinterpret_cast<sqlite3_syscall_ptr>(&write));
    }
    FillingDisk(const FillingDisk&) = delete;
    FillingDisk& operator=(const FillingDisk&) = delete;
    // A null pointer makes SQLite go back to its default system call.
    ~FillingDisk() { install(nullptr); }

    // The count drops below zero only at a refusal: with 2 allowed, two growing writes bring it to
    // 0 and the third to -1.
    bool HasRefused() const { return _writesLeft < 0; }

private:
    static void install(sqlite3_syscall_ptr call) {
        sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
        // Which of the two names SQLite calls depends on how it was built, so both are replaced.
        for (const char* name : {"pwrite", "pwrite64"}) files->xSetSystemCall(files, name, call);
    }

    static ssize_t write(int file, const void* data, std::size_t size, off_t offset) {
        struct stat status {};
        // 4096 bytes at offset 0 of a 4096-byte file overwrite and are free; at offset 4096 they
        // make it grow and count.
        const bool grows = fstat(file, &status) == 0 && offset + static_cast<off_t>(size) > status.st_size;
        // Single bytes extend the log's index. Refusing them would fail every later read too, and so hide a lost write.
        if (grows && size > 1 && --_writesLeft < 0) {
            errno = ENOSPC;
            return -1;
        }
        return pwrite(file, data, size, offset);
    }

    // Static because SQLite takes a plain function pointer, which cannot carry an object.
    inline static std::atomic<int> _writesLeft = 0;
};

struct Reading {
    const char* name;
    const char* sql;
    int batchSize = 0;
    bool cached = false;
};

void PrintTo(const Reading& reading, std::ostream* out) {
    *out << reading.name;
}

class Disk : public QueryFixture, public testing::WithParamInterface<Reading> {
protected:
    Disk() {
        defn->RowDims->resize(1);
        Announce({"Region:String", "Units:Numeric", "Revenue:Numeric"});
        AddAxis(defn->TitleDims, "Product", {"Helmet"});
        AddAxis(defn->TitleDims, "Year", {"2018"});
        config->ViewChunkSize = GetParam().batchSize;
        if (GetParam().cached) EnableCache();
    }
};

TEST_P(Disk, ThatFillsUpGivesTheWholeAnswerOrAFailure) {
    const std::string sql = GetParam().sql;
    const Rows right = RowsOf(sql);
    ASSERT_THAT(right, testing::Not(testing::IsEmpty()));

    int failures = 0;
    // A page goes to the log in two writes.
    for (int writes = 0; !HasFailure(); writes += 2) {
        SCOPED_TRACE(writes);
        context->SetDatabaseFilePath(folder.Path(std::to_string(writes) + ".db"));
        {
            const FillingDisk disk(writes);
            const Answer answer = Query(sql);
            if (answer.success) {
                EXPECT_EQ(answer.rows, right);
            } else {
                ++failures;
                EXPECT_THAT(answer.message, HasSubstr("disk"));
                EXPECT_THAT(answer.rows, testing::IsSubsetOf(right));
            }
            if (!disk.HasRefused()) break;
        }
        // The disk went out of scope above, so this runs on the same database file with normal
        // writes.
        EXPECT_EQ(RowsOf(sql), right) << "with room again";
    }
    EXPECT_GT(failures, 0);
}

TEST_P(Disk, ThatIsReadOnlyGivesAFailure) {
    RowsOf("CREATE TABLE mine (x INT)");
    // Permissions do not bind the superuser; a write version from the future makes the file read-only for anyone.
    const std::string writable = folder.Read("qor.db");
    folder.Write("qor.db", std::string(writable).replace(18, 1, "\x03"));
    EXPECT_THAT(FailureOf(GetParam().sql), HasSubstr("readonly"));
    EXPECT_THAT(FailureOf("INSERT INTO mine VALUES (1)"), HasSubstr("readonly"));

    // The untouched copy goes back, to show that the failures above did no lasting harm.
    folder.Write("qor.db", writable);
    EXPECT_THAT(RowsOf(GetParam().sql), testing::Not(testing::IsEmpty()));
}

INSTANTIATE_TEST_SUITE_P(Faults, Disk,
                         testing::Values(Reading{"Total", "SELECT COUNT(*), SUM(Units) FROM Sales"},
                                         Reading{"InBatches", "SELECT * FROM Sales", 5},
                                         Reading{"Cached", "SELECT * FROM Sales", 0, true}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace Vantrel::Qor::Testing
