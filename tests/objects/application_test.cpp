/*
 * Runs Application objects against the fixture's test server and checks the requests they send as
 * well as what a later read returns. Each test starts with an awkwardly named folder under
 * Planning and an empty request log. Entry builds an unsaved object in that folder, the test
 * creates, patches or deletes it, and Read or ReadPath then fetches a fresh object, so the
 * comparison rests on what the server holds. Where a sample server would not give the wanted
 * reply, a test scripts it.
 */
#include "objects/application.h"

#include "support/server_fixture.h"

namespace Vantrel::Qor::Objects {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// A slash parts the segments of a path, so no entry can have one in its name.
const std::string kName = Utils::replaceString(Testing::kAwkwardName, "/", "");
// OData doubles a quote inside a quoted key, so a name such as O'Hara is addressed as 'O''Hara'.
const std::string kQuotedName = Utils::replaceString(kName, "'", "''");
// The explicit length is needed because the first byte is a null: built from the pointer alone,
// the string would be empty.
const std::string kBytes("\0\xff\r\n\x1a{", 6);
// The same six bytes in base64, the form in which Data is written; a read gives the raw bytes
// back.
constexpr const char* kBase64 = "AP8NChp7";

class Applications : public Testing::ServerFixture {
protected:
    Applications() {
        server.LoadSample();
        Application folder = Entry("Folder", "");
        folder.TM1Path = "Planning";
        // Entry left Name empty, so it is the ID that names this folder.
        folder.ID = kName;
        folder.Create();
        // The setup has sent requests of its own, and tests that expect no lines in the log would
        // count them.
        server.ClearLog();
    }

    /// An entry of the awkwardly named folder.
    Application Entry(const char* kind, const std::string& name, const std::string& url = "") const {
        Application entry;
        entry.SetAPI(api);
        entry.ApplicationType = kind;
        entry.Name = name;
        entry.URL = url;
        entry.TM1Path = "Planning/" + kName;
        return entry;
    }

    // Takes the path whole, so it reaches blobs and bare names as well as entries under
    // Applications. GetApplication fills a new object, so nothing from an earlier write can show
    // through.
    Application ReadPath(const std::string& path, bool includeContent = true) const {
        Application entry;
        entry.SetAPI(api);
        entry.GetApplication(path, includeContent);
        return entry;
    }

    Application Read(const std::string& name, bool includeContent = true) const {
        return ReadPath("Applications/Planning/" + kName + "/" + name, includeContent);
    }
};

TEST_F(Applications, KeepADocumentByteForByte) {
    Application document = Entry("Document", kName);
    // Only the last extension is carried over to the stored name: "upload.v2.bin" adds ".bin", not
    // ".v2.bin", which is why the reads below ask for kName + ".bin".
    document.SystemName = "upload.v2.bin";
    document.Data = kBase64;
    document.Create();

    const Application stored = Read(kName + ".bin");
    EXPECT_EQ(stored.ApplicationType, "DocumentReference");
    EXPECT_EQ(stored.Data, kBytes);
    EXPECT_EQ(stored.FileSize, 6);
    EXPECT_NE(stored.SystemName, "");
    EXPECT_EQ(Read(kName + ".bin", false).Data, "");

    // The stored name has the extension that the object's own name lacks, so it is taken over
    // before the patch.
    document.Name = stored.Name;
    // Base64 may be broken into lines: "bmV3" and "ZXI=" give "new" and "er", and the line breaks
    // add nothing.
    document.Data = "bmV3\r\nZXI=\r\n";
    document.Patch();
    EXPECT_EQ(Read(stored.Name).Data, "newer");

    document.ID = stored.ID;
    document.Delete();
    // Under Applications, reading an entry that is gone raises no error; an empty ID is the sign
    // that nothing was found.
    EXPECT_EQ(Read(stored.Name).ID, "");
}

TEST_F(Applications, UploadAFileToItsOwnDocument) {
    const Testing::TempDir files;
    // This document differs from the next only by the extension. It must stay empty, which shows
    // that neither the create nor the patch of Report.xlsx landed on it.
    Entry("Document", "Report").Create();
    // For a document without Data, URL is the path of a local file whose bytes are uploaded.
    Application document = Entry("Document", "Report.xlsx", files.Write("first", "first"));
    document.Create();
    EXPECT_EQ(Read("Report.xlsx").Data, "first");

    document.URL = files.Write("second", kBytes);
    document.Patch();
    EXPECT_EQ(Read("Report.xlsx").Data, kBytes);
    EXPECT_EQ(Read("Report").Data, "");
}

// Stored content can have the very shape of an error reply and must still come back as content.
// The length serves as the name, so the two entries are "0" and "41". A missing blob, by contrast,
// has to raise.
TEST_F(Applications, ReadContentThatIsEmptyOrLooksLikeAnError) {
    for (const std::string content : {"", R"({"error":{"code":"278","message":"kept"}})"}) {
        const std::string name = std::to_string(content.size());
        for (const std::string folder : {"Blobs/", "Applications/Planning/"}) {
            server.AddDocument(folder + name, content);
            EXPECT_EQ(ReadPath(folder + name).Data, content);
        }
    }
    EXPECT_RAISES("ERR_TM1_ERROR", ReadPath("Blobs/missing"));
}

// The entries share the name Sales with a folder beside them. A delete that picked the folder
// would take the document in it along, so that document is read again after each delete.
TEST_F(Applications, SpareTheFolderOfTheSameName) {
    server.AddDocument("Applications/Planning/" + kName + "/Sales/kept", "kept");
    for (const Application& entry : {Entry("Document", "Sales"), Entry("ViewReference", "Sales", "Sales/Sales")}) {
        entry.Create();
        entry.Delete();
        EXPECT_EQ(Read("Sales/kept").Data, "kept");
    }
}

TEST_F(Applications, CreateEveryKindOfReference) {
    server.AddProcess(kName);
    const struct {
        const char* kind;
        // An empty readKind means that the entry reads back as the kind it was created with; a
        // DocumentReference comes back as a Link. The ProcessReference has no URL and finds its
        // target by its own name, hence the process called kName.
        std::string name, url, readKind;
    } cases[] = {
        {"SubsetReference", "s", "Region/Leaves"},         {"DimensionReference", "d", "Dimensions('Region')"},
        {"ChoreReference", "c", "Chores('Nightly Load')"}, {"ProcessReference", kName, ""},
        {"DocumentReference", "l", "x", "Link"},
    };
    for (const auto& c : cases) {
        Entry(c.kind, c.name, c.url).Create();
        EXPECT_EQ(Read(c.name).ApplicationType, c.readKind.empty() ? c.kind : c.readKind);
    }
}

// The URL names just a dimension and a subset, so the hierarchy in the binding takes the
// dimension's name: "Region/Leaves" becomes
// Dimensions('Region')/Hierarchies('Region')/Subsets('Leaves').
TEST_F(Applications, BindASubsetThroughItsHierarchy) {
    Entry("SubsetReference", "s", "Region/Leaves").Create();
    EXPECT_EQ(server.Last("POST").body,
              R"j({ "@odata.type": "#ibm.tm1.api.v1.SubsetReference", "Name": "s", )j"
              R"j("Subset@odata.bind": "Dimensions('Region')/Hierarchies('Region')/Subsets('Leaves')" })j");
    EXPECT_EQ(Read("s").ID, "s.subset");
}

TEST_F(Applications, KeepABlobByteForByte) {
    Application blob = Entry("Document", kName);
    // A document with no path is kept under Blobs. Its stored name gains ".blob", yet it is read
    // by the name without that ending.
    blob.TM1Path = "";
    blob.Data = kBase64;
    blob.Create();
    EXPECT_EQ(server.Last("PATCH").Line(), "PATCH Contents('Blobs')/Contents('" + kQuotedName + ".blob')/Content");
    EXPECT_EQ(ReadPath("Blobs/" + kName).Data, kBytes);

    blob.Data = "bmV3ZXI=";
    blob.Patch();
    EXPECT_EQ(ReadPath("Blobs/" + kName).Data, "newer");
    blob.Delete();
    EXPECT_FALSE(server.Exists("Contents('Blobs')/Contents('" + kQuotedName + ".blob')"));
}

TEST_F(Applications, ReachALinkAndACubeReferenceByName) {
    const std::string folder = "Contents('Applications')/Contents('Planning')/Contents('" + kQuotedName + "')/Contents";
    server.Post(folder, R"j({"@odata.type": "#ibm.tm1.api.v1.CubeReference", "Name": "c",)j"
                        R"j( "Cube@odata.bind": "Cubes('Sales')"})j");
    Entry("Link", "l", "http://first").Create();
    EXPECT_EQ(Read("l").ID, "l.extr");

    Application link = Entry("Link", "l", "http://second");
    link.Patch();
    EXPECT_EQ(Read("l").URL, "http://second");
    // Delete gets no ID here, just the kind and the name, and must work out the stored entry from
    // them: the link "l", for instance, is kept as "l.extr".
    for (const char* kind : {"Link", "CubeReference"}) {
        const std::string name = kind[0] == 'L' ? "l" : "c";
        // Without this check, the empty ID expected after the delete would also pass for an entry
        // that had never been there.
        ASSERT_NE(Read(name).ID, "") << kind;
        Entry(kind, name).Delete();
        EXPECT_EQ(Read(name).ID, "") << kind;
    }
}

// The same text serves both kinds: a view reference reads "Sales/Sales" as cube and view, while a
// link keeps it as it is. The second target needs a view called kName, which is added first.
TEST_F(Applications, ReplaceATargetWhenPatched) {
    server.Cube("Sales").MdxView(kName, "SELECT {[Measure].[Units]} ON COLUMNS FROM [Sales]");
    for (const char* kind : {"ViewReference", "Link"}) {
        Application entry = Entry(kind, kName, "Sales/Sales");
        entry.Create();
        EXPECT_EQ(Read(kName).URL, "Sales/Sales");

        entry.ID = Read(kName).ID;
        entry.URL = "Sales/" + kName;
        entry.Patch();
        EXPECT_EQ(Read(kName).URL, entry.URL);
        entry.Delete();
    }
}

TEST_F(Applications, KeepAReferenceWhoseNewTargetIsMissing) {
    server.AddProcess(kName);
    for (const auto& [kind, url] : {std::pair("ViewReference", "Sales/No such view"), {"ProcessReference", ""}}) {
        Application entry = Entry(kind, kName, "Sales/Sales");
        entry.Create();
        const std::string stored = Read(kName).ID;
        // The process goes, and the reference, named like it, would point nowhere.
        if (std::string_view(kind) == "ProcessReference") api->ProcessDelete(kName);
        entry.URL = url;
        EXPECT_RAISES("ERR_APPLICATION_PATCHFAILED", entry.Patch());
        // An unchanged ID shows that the failed patch left the old reference in place instead of
        // removing it before the new one was accepted.
        EXPECT_EQ(Read(kName).ID, stored) << kind;
        entry.Delete();
    }
}

// Each entry has one flaw: no kind, no name, no target, a view path of three parts, a subset path
// of one, a file that cannot be read, or Data with a character outside base64. Both calls must
// notice it before any request goes out, as the empty log proves.
TEST_F(Applications, SendNothingForAnEntryThatCannotBeWritten) {
    Application garbled = Entry("Document", "n");
    garbled.Data = "AP8N?Chp7";
    for (const Application& entry :
         {Entry("", "n", "u"), Entry("Link", "", "u"), Entry("Link", "n"), Entry("Document", ""),
          Entry("ViewReference", "n", "a/b/c"), Entry("SubsetReference", "n", "a"), Entry("ChoreReference", "n"),
          Entry("ProcessReference", ""), Entry("Document", "n", "/no/such/file"), garbled}) {
        EXPECT_RAISES("ERR_APPLICATION_CREATEFAILED", entry.Create());
        EXPECT_RAISES("ERR_APPLICATION_PATCHFAILED", entry.Patch());
    }
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(Applications, FindTheFolderOfAnEntry) {
    const struct {
        const char *kind, *path, *url, *folder;
    } cases[] = {
        {"Document", "", "", "Contents('Blobs')"},
        {"Link", "", "u", "Contents('Applications')"},
        {"Folder", "", "", "Contents('Applications')"},
        {"Document", "Applications", "", "Contents('Applications')"},
        {"Document", "/Applications/a//b/", "", "Contents('Applications')/Contents('a')/Contents('b')"},
        {"Document", "Applications2", "", "Contents('Applications')/Contents('Applications2')"},
    };
    // The entries do not exist on the server; the scripted 204 lets each delete succeed so that
    // its address can be read from the log.
    server.Script(standin::Every("DELETE"), {.status = 204});
    for (const auto& c : cases) {
        Application entry = Entry(c.kind, "", c.url);
        entry.ID = "n";
        entry.TM1Path = c.path;
        entry.Delete();
        EXPECT_EQ(server.Lines().back(), Utils::format("DELETE %s/Contents('n')", c.folder));
    }

    // With neither a name nor an ID, there is no entry below Applications to address, so Delete
    // raises.
    Application root = Entry("Folder", "");
    root.TM1Path = "Applications/";
    EXPECT_RAISES("ERR_APPLICATION_PATHNOTSPECIFIED", root.Delete());
}

// A path without a folder is looked up under Blobs, and TM1Path is completed to say so. The
// content arrives even though it was not asked for, unlike that of a document under Applications.
TEST_F(Applications, ReadABareNameAsABlob) {
    server.AddDocument("Blobs/" + kName, kBytes);
    const Application blob = ReadPath(kName, false);
    EXPECT_EQ(blob.Data, kBytes);
    EXPECT_EQ(blob.TM1Path, "Blobs/" + kName);
}

TEST_F(Applications, CopeWithOddReplies) {
    // The reply has a view but no cube, so URL stays empty instead of holding half a path.
    server.Script(standin::Next("$expand=View"), {.body = R"({"View": {"Name": "v"}})"});
    EXPECT_EQ(ReadPath("Applications/Planning/Sales").URL, "");

    server.Script(standin::Next("/Document"), {.body = "<html>"});
    const Utils::Error error = Testing::ErrorOf([&] { ReadPath("Applications/Planning/Notes.txt"); });
    EXPECT_THAT((std::vector{error.code, error.details, error.method}),
                ElementsAre("ERR_TM1_INVALIDRESPONSE", "<html>", "Vantrel::Qor::Objects::Application::parse_document"));

    EXPECT_RAISES("ERR_TM1_NORESPONSE", Application().parse_content(nullptr));
}

TEST_F(Applications, RefuseAnEntryThatLacksWhatItIsKnownBy) {
    for (const auto& [reply, code] : std::vector<std::pair<std::string, std::string>>{
             {"{}", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"value": {}})", "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
             {R"({"value": [{"Name": "Sales", "ID": "Sales.view"}]})", "ERR_PARSE_TOKENNOTFOUND"},
             {R"({"value": [{"@odata.type": "#ibm.tm1.api.v1.Folder", "Name": "Sales", "ID": 1}]})",
              "ERR_PARSE_UNEXPECTEDTOKENTYPE"},
         }) {
        server.Script(standin::Next("eq 'sales'"), {.body = reply});
        EXPECT_RAISES(code, ReadPath("Applications/Planning/Sales")) << reply;
    }
    EXPECT_EQ(ReadPath("Applications/Planning/Sales").ApplicationType, "ViewReference");
}

}  // namespace
}  // namespace Vantrel::Qor::Objects
