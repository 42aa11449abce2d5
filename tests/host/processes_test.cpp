/*
 * Takes processes, chores and application entries through create, read, patch, run and delete
 * against the test server. Most tests fill a definition, send it and read it back, then compare
 * field by field, since some fields are meant to come back in another form or not at all. Where a
 * call must be refused, the number of runs or a second read shows what it left behind.
 */
#include "lists.h"

namespace Vantrel::Qor::Testing {
namespace {

// The value is stored as Default, which is also where the run test places the value that a
// parameter is to be run with.
void add_parameter(const std::shared_ptr<QorProcessParameters>& list, const std::string& name, QorParameterType type,
                   const std::string& value) {
    QorProcessParameter& parameter = Append(list);
    parameter.Name = name;
    parameter.Type = type;
    parameter.Default = value;
}

using Processes = HostFixture;

TEST_F(Processes, ReachTheServerUnchangedAndReadBack) {
    const std::string backslashes = R"(\\share\file = '€';)";
    const auto defn = New<QorProcessDefn>();
    defn->Name = kAwkwardName;
    // The blank at the end is expected to be cut, since the text read back must end with the
    // backslash line itself. The line break in front is left open by that check.
    defn->Prolog = "\n" + backslashes + " ";
    defn->HasSecurityAccess = true;
    add_parameter(defn->Parameters, "pRate", QorParameterType::Numeric, "0.123456789");
    defn->Parameters->back()->Prompt = backslashes;
    // A parameter without a name is expected to be dropped on the way, so pRate is the only one
    // read back.
    add_parameter(defn->Parameters, "", QorParameterType::String, "skipped");
    defn->WizardData = New<QorProcessWizardData>();
    Append(defn->WizardData->AdditionalValues).Name = "CubeAction";
    defn->WizardData->AdditionalValues->back()->Value = 1511;
    // Both names refer to one object, so what is set through source below is part of defn when it
    // is sent.
    const auto source = defn->Datasource = New<QorProcessDatasource>();
    source->Type = QorDatasourceType::ODBC;
    source->DSN = "warehouse";
    source->Query = backslashes;
    source->Columns = New<QorProcessColumns>();
    QorProcessColumn& amount = Append(source->Columns);
    amount.Name = "vAmount";
    amount.VarPosition = 1;
    amount.Type = QorVariableType::Numeric;
    amount.ColType = QorColumnRole::Data;
    qor().TM1ProcessCreateByDefn(defn);

    // Twice, so that what was read is seen to patch without loss.
    for (int round = 0; round < 2; ++round) {
        const auto read = qor().TM1ProcessDefnGet(kAwkwardName);
        EXPECT_EQ(std::tuple(read->Name, read->HasSecurityAccess), std::tuple(kAwkwardName, true));
        EXPECT_THAT(read->Prolog.value(), ::testing::EndsWith(backslashes));
        ASSERT_THAT(NamesOf(read->Parameters), ElementsAre("pRate"));
        const QorProcessParameter& rate = *read->Parameters->at(0);
        EXPECT_EQ(std::tuple(rate.Type, rate.Default, rate.Prompt),
                  std::tuple(QorParameterType::Numeric, "0.123456789", backslashes));
        // The test never sets the name of the source; ODBC is expected to follow from its type.
        EXPECT_EQ(std::tuple(read->Datasource->Name, read->Datasource->DSN, read->Datasource->Query),
                  std::tuple("ODBC", "warehouse", backslashes));
        const QorProcessColumn& column = *Named(read->Datasource->Columns, "vAmount");
        EXPECT_EQ(std::tuple(column.VarPosition, column.Type, column.ColType),
                  std::tuple(1, QorVariableType::Numeric, QorColumnRole::Data));
        // The value was given as the number 1511 and comes back as text.
        EXPECT_EQ(Named(read->WizardData->AdditionalValues, "CubeAction")->Value, "1511");
        // Tells the rounds apart: nothing has set an epilog when round 0 reads, and round 1 sees
        // what round 0 patched. Each round checks all other fields first, so a field lost by the
        // first patch fails in the second round.
        EXPECT_EQ(read->Epilog.value_or("").ends_with("# patched"), round == 1);
        read->Epilog = "# patched";
        qor().TM1ProcessPatchByDefn(read);
    }

    ::testing::internal::CaptureStderr();
    const auto bare = qor().TM1ProcessDefnGet(kAwkwardName, {.IncludeEpilog = true});
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::MatchesRegex("    Get Response: [0-9.]+,  Parse: [0-9.]+,  Total: [0-9.]+\n"));
    // With only the epilog asked for, the other parts show their absence differently: the prolog
    // and the columns are null, but the parameters are an empty list.
    EXPECT_TRUE(bare->Epilog && !bare->Prolog && !bare->Datasource->Columns && bare->Parameters->empty());

    qor().TM1ProcessDelete(kAwkwardName);
    EXPECT_THAT(IdsOf(qor().TM1ServerProcesses(false, true)->Items), ElementsAre("Load Sales"));
    EXPECT_EQ(qor().TM1ServerProcesses(true, false)->Items->size(), 2U);
}

TEST_F(Processes, AnEmptiedProcedureIsEmptyOnTheServer) {
    const auto defn = New<QorProcessDefn>();
    defn->Name = "Emptied";
    defn->Prolog = defn->MetaData = defn->Data = defn->Epilog = "# code";
    qor().TM1ProcessCreateByDefn(defn);

    const auto read = qor().TM1ProcessDefnGet("Emptied");
    // Three ways to empty a procedure. An empty text and a null both read back as null, while a
    // text of blanks and line breaks reads back as an empty text. The epilog is not touched and
    // must keep its code.
    read->Prolog = "";
    read->MetaData = std::nullopt;
    read->Data = "  \r\n";
    qor().TM1ProcessPatchByDefn(read);
    const auto patched = qor().TM1ProcessDefnGet("Emptied");
    EXPECT_EQ(std::tuple(patched->Prolog, patched->MetaData, patched->Data, patched->Epilog),
              std::tuple(std::nullopt, std::nullopt, "", "# code"));
}

TEST_F(Processes, EachKindOfDataSourceKeepsItsOwnFields) {
    using Type = QorDatasourceType;
    using Source = QorProcessDatasource;
    struct Case {
        Type written;
        const char* delimiter;
        const char* delimiterType;
        // The type read back can differ from the one written: CSV with a semicolon returns as CMA,
        // and ODBO returns as None.
        Type read;
        // Pointers to the fields that must survive for this type. Fields not listed are not
        // compared, although the loop fills them for every case.
        std::vector<NullableString Source::*> kept;
    };
    const Case cases[] = {
        {Type::TAB, "\t", "Character", Type::TAB, {&Source::Filename, &Source::LocalFilename, &Source::Quote}},
        {Type::CSV, ";", "Character", Type::CMA, {&Source::Delimiter}},
        {Type::Txt, "|", "Character", Type::Txt, {&Source::Delimiter}},
        {Type::Fixed, ",", "FixedWidth", Type::Fixed, {&Source::DelimiterType}},
        {Type::TM1View, "", "", Type::TM1View, {&Source::Cube, &Source::View}},
        {Type::TM1Subset, "", "", Type::TM1Subset, {&Source::Dimension, &Source::Subset}},
        {Type::ODBO, "", "", Type::None, {}},
    };
    for (const Case& test : cases) {
        const auto defn = New<QorProcessDefn>();
        // The number of the type gives each case a process of its own and names the case in a
        // failure message.
        defn->Name = "Source " + std::to_string(static_cast<int>(test.written));
        Source& source = *(defn->Datasource = New<Source>());
        source.Type = test.written;
        source.Delimiter = test.delimiter;
        source.DelimiterType = test.delimiterType;
        source.Quote = "\"";
        source.Filename = R"(\\server\data.csv)";
        source.LocalFilename = R"(C:\new\data.csv)";
        source.Cube = "Sales";
        source.View = "By Continent";
        source.Dimension = "Region";
        source.Subset = "Leaves";
        qor().TM1ProcessCreateByDefn(defn);

        const auto read = qor().TM1ProcessDefnGet(defn->Name)->Datasource;
        EXPECT_EQ(read->Type, test.read) << defn->Name;
        for (const auto field : test.kept) EXPECT_EQ((*read).*field, source.*field) << defn->Name;
    }

    // Without a data source the process has none.
    const auto bare = New<QorProcessDefn>();
    bare->Name = "No source";
    qor().TM1ProcessCreateByDefn(bare);
    EXPECT_EQ(qor().TM1ProcessDefnGet(bare->Name)->Datasource->Type, Type::None);
}

TEST_F(Processes, RunWithTypedParameters) {
    const auto parameters = New<QorProcessParameters>();
    add_parameter(parameters, "pRegion", QorParameterType::String, kAwkwardName);
    add_parameter(parameters, "pYear", QorParameterType::Numeric, "2019.5");
    // Has a valid number but no name, so it must be missing from the parameters that the server
    // saw.
    add_parameter(parameters, "", QorParameterType::Numeric, "1");
    qor().TM1ExecuteProcessByName("Load Sales", parameters);
    EXPECT_EQ(server.ProcessRuns().at(0).parameters,
              (std::map<std::string, Value>{{"pRegion", kAwkwardName}, {"pYear", 2019.5}}));

    // Words, digit grouping, a date-like text and a number beyond the range of a double are all
    // refused for a numeric parameter.
    for (const char* noNumber : {"next", "2,019", "2019-01", "1e999"}) {
        parameters->at(1)->Default = noNumber;
        EXPECT_HOST_ERROR("ERR_PROCESS_EXECUTEFAILED", qor().TM1ExecuteProcessByName("Load Sales", parameters));
    }
    // The count is still that of the first run, so none of the four refused values started the
    // process.
    EXPECT_EQ(server.ProcessRuns().size(), 1U);
    parameters->at(1)->Default = "";
    qor().TM1ExecuteProcessByName("Load Sales", parameters);
    // An empty default is accepted for a numeric parameter, unlike the texts above, and is sent as
    // zero.
    EXPECT_THAT(server.Last().body, HasSubstr(R"({"Name":"pYear","Value":0.0})"));

    qor().TM1ExecuteProcessByName("Load Sales");
    EXPECT_EQ(server.Last().body, R"({"Parameters":[]})");
    server.AddProcess("Failing", "ProcessError;");
    EXPECT_THROW(qor().TM1ExecuteProcessByName("Failing"), QorError);
    EXPECT_HOST_ERROR("ERR_PROCESS_NOTSPECIFIED", qor().TM1ExecuteProcessByName(""));
}

using Chores = HostFixture;

TEST_F(Chores, KeepTheOrderAndTheRepeatsOfTheirTasks) {
    server.AddProcess("A'rchive");
    const auto defn = New<QorChoreDefn>();
    defn->Name = kAwkwardName;
    defn->StartTime = "2024-01-31T06:00:00Z";
    defn->Frequency = "P1DT02H03M04S";
    // Load Sales stands on both sides of A'rchive, so sorting the tasks or merging equal names
    // would show in the list read back.
    for (const char* name : {"Load Sales", "A'rchive", "Load Sales"}) Append(defn->Processes).Name = name;
    const auto parameters = defn->Processes->back()->Parameters;
    Append(parameters).Name = "pRegion";
    // Refers to the entry inside the definition, so correcting the value below repairs defn for
    // the second attempt.
    QorChoreProcessParam& year = Append(parameters);
    year.Name = "pYear";
    year.Type = QorChoreParameterType::Numeric;
    year.Value = "next";
    EXPECT_THROW(qor().TM1ChoreCreateByDefn(defn), QorError);
    year.Value = "2019.0000001";
    qor().TM1ChoreCreateByDefn(defn);
    // Creating the chore leaves it inactive; only the separate activation is expected to switch it
    // on.
    EXPECT_FALSE(qor().TM1ChoreDefnGet(kAwkwardName)->Active);
    qor().TM1ChoreActivate(kAwkwardName);

    const auto read = qor().TM1ChoreDefnGet(kAwkwardName);
    EXPECT_EQ(std::tuple(read->Name, read->Active, read->StartTime),
              std::tuple(kAwkwardName, true, "2024-01-31T06:00Z"));
    // P1DT02H03M04S splits into 1 day, 2 hours, 3 minutes and 4 seconds. The start time above
    // comes back without its seconds.
    EXPECT_THAT((std::vector{read->Days, read->Hours, read->Minutes, read->Seconds}), ElementsAre(1, 2, 3, 4));
    ASSERT_THAT(NamesOf(read->Processes), ElementsAre("Load Sales", "A'rchive", "Load Sales"));
    const QorChoreProcessParam& last = *read->Processes->back()->Parameters->at(1);
    // Order counts from 1, so the parameter at index 1 has order 2.
    EXPECT_EQ(std::tuple(last.Name, last.Order, last.Type, last.Value), std::tuple("pYear", 2, year.Type, year.Value));

    EXPECT_THAT(IdsOf(qor().TM1ProcessChores("A'rchive")->Items), ElementsAre(kAwkwardName));
    qor().TM1ChoreDelete(kAwkwardName);
    EXPECT_THAT(IdsOf(qor().TM1ServerChores(false)->Items), ElementsAre("Nightly Load"));
}

TEST_F(Chores, AFrequencyInAnotherFormHasNoParts) {
    // A frequency is split only if all four parts have digits. P1DT2H3M gives three of them, yet
    // Days, Hours and Minutes must stay unset too; in PDT1H1M1S the day has no number.
    for (const char* frequency : {"", "P", "P1D", "P1DT2H3M", "PDT1H1M1S"}) {
        // Answers the next chore request with a fixed reply, so the frequency reaches the reader
        // exactly as written here.
        server.Script(standin::Next("Chores("),
                      {200, R"({"Name": "c", "Frequency": ")" + std::string(frequency) + "\"}"});
        const auto read = qor().TM1ChoreDefnGet("c");
        EXPECT_FALSE(read->Days || read->Hours || read->Minutes || read->Seconds) << frequency;
    }
}

// Adds a builder for application entries to the host fixture.
class Applications : public HostFixture {
protected:
    static std::shared_ptr<QorApplicationDefn> Defn(QorApplicationType type, const std::string& path,
                                                    const std::string& name, const NullableString& url = {}) {
        auto defn = New<QorApplicationDefn>();
        defn->ApplicationTypeEnum = type;
        defn->TM1Path = path;
        // Only an external folder gets its name as ID as well; the other kinds are told apart by
        // Name and path alone.
        defn->ID = type == QorApplicationType::FolderExternal ? name : "";
        defn->Name = name;
        defn->URL = url;
        return defn;
    }
};

TEST_F(Applications, EveryKindIsCreatedListedAndDeleted) {
    using Type = QorApplicationType;
    // Holds quotes, a percent sequence, a question mark and a hash, which would change a request
    // address if they were not escaped. The sequence %41 must also not be turned into the letter
    // A.
    const std::string odd = "O'Hara \"5%41\" a?b#c";
    const std::string path = "Planning/" + odd;
    // The folder comes first because the entries below are created inside it.
    qor().TM1AplicationCreate(Defn(Type::FolderExternal, "Planning", odd));
    // Each row gives the type, the name, the target and the type text expected on reading. Targets
    // are written as a pair of names, as an entity address or as a plain address, depending on the
    // kind.
    const std::tuple<Type, std::string, NullableString, std::string> kinds[] = {
        {Type::View, "View", "Sales/By Continent", "View"},
        {Type::Subset, "Subset", "Region/Leaves", "Subset"},
        {Type::Dimension, "Dimension", "Dimensions('Year')", "Dimension"},
        {Type::Process, "Load Sales", {}, "Process"},
        {Type::URL, odd, "HTTPS://example.com/?a=%41", "URL"},
        {Type::BlobExternal, "Share", R"(\\share\plan.xlsx)", "BlobExternal"},
        {Type::Blob, "Empty", {}, "Blob"},
    };
    for (const auto& [type, name, url, typeName] : kinds) qor().TM1AplicationCreate(Defn(type, path, name, url));

    const auto planning = Named(qor().TM1ServerApplications(), "Planning");
    EXPECT_EQ(std::tuple(planning->TM1Path, planning->ApplicationType), std::tuple(std::nullopt, "FolderExternal"));
    for (const auto& [type, name, url, typeName] : kinds) {
        const auto item = Named(Named(planning->Children, odd)->Children, name);
        EXPECT_EQ(std::tuple(item->ApplicationTypeEnum, item->ApplicationType, item->TM1Path, item->Children),
                  std::tuple(type, typeName, path, nullptr));
        // The target is expected back only for web addresses and external files; for views,
        // subsets and the rest the listing leaves it null.
        EXPECT_EQ(item->URL, type == Type::URL || type == Type::BlobExternal ? url : std::nullopt);

        const auto defn = New<QorApplicationDefn>();
        // The listing yields the base class, but the delete takes a definition, so the base part
        // is copied into a new one. The delete thus works from what was listed and not from what
        // the test first wrote.
        static_cast<QorApplication&>(*defn) = *item;
        qor().TM1AplicationDelete(defn);
    }
    // Reads the listing again, because planning was fetched before the deletes.
    EXPECT_THAT(*Named(Named(qor().TM1ServerApplications(), "Planning")->Children, odd)->Children, IsEmpty());
    EXPECT_HOST_ERROR("ERR_APPLICATION_CREATEFAILED", qor().TM1AplicationCreate(Defn(Type::Unknown, path, "x")));
}

TEST_F(Applications, ADefinitionThatWasReadAddressesItsOwnEntry) {
    // Runs once at the root and once in a folder, as the path of an entry is built differently
    // without a folder in between.
    for (const std::string parent : {"Applications", "Applications/Planning"}) {
        const auto read = [&](const char* name) { return qor().TM1ApplicationDefnGet(name, parent, true); };
        qor().TM1AplicationCreate(Defn(QorApplicationType::Blob, parent, "Notes"));
        const auto notes = read("Notes");
        notes->Data = "AAEC";
        qor().TM1AplicationPatch(notes);
        EXPECT_EQ(read("Notes")->Data, "AAEC");

        // Makes a folder Twin that contains another Twin, so a delete that addresses its entry one
        // level too deep would still find a match.
        for (const std::string& path : {parent, parent + "/Twin"}) {
            qor().TM1AplicationCreate(Defn(QorApplicationType::FolderExternal, path, "Twin"));
        }
        qor().TM1AplicationDelete(read("Twin"));
        // An entry that does not exist reads as a definition with an empty ID and no error. Had
        // the inner Twin been deleted instead, the outer one would still be found here.
        EXPECT_EQ(read("Twin")->ID, "");
        EXPECT_THROW(qor().TM1AplicationDelete(read("Twin")), QorError);
        EXPECT_EQ(read("Notes")->Name, "Notes");
    }
}

TEST_F(Applications, ContentPassesByteForByte) {
    const auto defn = Defn(QorApplicationType::Blob, "Planning", "Binary");
    defn->Data = "AAEC";
    qor().TM1AplicationCreate(defn);
    defn->Data = "AP8AgA==";
    qor().TM1AplicationPatch(defn);
    // Data is Base64 text, but the request has to carry the bytes it encodes. The length 4 is
    // given because the text starts with a zero byte, where a plain C string would end.
    EXPECT_EQ(server.Last("PATCH").body, std::string("\0\xff\0\x80", 4));

    const auto read = qor().TM1ApplicationDefnGet("Binary", "Applications/Planning", true);
    EXPECT_EQ(std::tuple(read->Name, read->Data, read->FileSize), std::tuple("Binary", defn->Data, 4));
    // The slash at the end of the path is accepted, and with the last argument false the content
    // is not loaded.
    EXPECT_EQ(qor().TM1ApplicationDefnGet("Binary", "Applications/Planning/", false)->Data, std::nullopt);
    // For this entry Data holds the raw bytes and not Base64, even with the flag false. An empty
    // path is valid, while the null path in the last check is refused.
    EXPECT_EQ(qor().TM1ApplicationDefnGet("logo.png", "", false)->Data, std::string("\x89PNG\r\n\x1a\n\0\xff", 10));
    EXPECT_EQ(qor().TM1ApplicationDefnGet("Sales", "Applications/Planning", false)->URL, "Sales/Sales");
    EXPECT_THROW(qor().TM1ApplicationDefnGet("logo.png", std::nullopt, false), ArgumentNullError);
}

}  // namespace
}  // namespace Vantrel::Qor::Testing
