/*
 * Creates, patches, reads and deletes process definitions on the test server. Make gives a
 * definition ready to be sent, and Read fetches a stored one that can be patched straight back.
 * Many tests take the server's text for a process before a write and compare it afterwards, so a
 * part lost or added on the way shows as a difference. Others check the exact body sent, or that a
 * bad value stops the write before any request.
 */
#include <limits>

#include "definitions/process_defn.h"
#include "support/server_fixture.h"

namespace Vantrel::Qor::Definitions {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Testing::kAwkwardName;

class Process : public Testing::ServerFixture {
protected:
    ProcessDefn Make(const std::string& name = "P") const {
        ProcessDefn process;
        process.SetAPI(api);
        process.Name = name;
        process.Datasource->Type = "None";
        return process;
    }

    // Make supplies the API and a data source of type None, which the read then overwrites with
    // the stored one.
    ProcessDefn Read(const std::string& name = "P") const {
        ProcessDefn process = Make(name);
        process.GetDefn(name, {true, true, true, true, true, true, true});
        return process;
    }

    static void AddParameter(ProcessDefn& process, const char* type, Utils::Variant value) {
        ProcessParameterDefn& parameter = process.Parameters.emplace_back();
        // The new parameter is already counted, so the names start at p1, the one that the error
        // test looks for.
        parameter.Name = Utils::format("p%u", process.Parameters.size());
        parameter.Type = type;
        parameter.Value = std::move(value);
    }
};

TEST_F(Process, IsSentInTheFormThatTheServerTakes) {
    ProcessDefn process = Make();
    // In this raw string there are two backslashes, and the expected body has two as well: the
    // procedure text is held in its escaped JSON form and is not escaped again.
    process.Prolog = R"(a\\b)";
    process.TM1ProcessCreate();
    EXPECT_EQ(server.Last("POST Processes").body,
              R"({"Name" : "P", "PrologProcedure" : "a\\b", "DataSource" : {"Type" : "None"}, )"
              R"("HasSecurityAccess" : false, "Parameters" : [], "VariablesUIData": [], "UIData": ""})");

    // The patch sends all four procedures even when they are empty, so clearing the Prolog takes
    // effect on the server. The create above left the empty ones out.
    process.Prolog = "";
    process.Datasource->Type = "ASCII";
    process.UIData = {{"a", "1"}, {"b", ""}};
    AddParameter(process, "Numeric", 1.5);
    auto& columns = process.Datasource->Columns;
    columns.resize(2);
    // This column gets no position. It still has its entry in VariablesUIData, which goes by
    // column, but none in Variables, where only V appears, with position 2.
    columns[0].Name = "Unplaced";
    columns[1].Name = "V";
    columns[1].Type = "Numeric";
    columns[1].ColType = ProcessColumnType::Data;
    columns[1].VarPosition = 2;
    process.TM1ProcessPatch();
    EXPECT_EQ(server.Last("PATCH Processes('P')").body,
              R"({ "PrologProcedure" : "", "MetadataProcedure" : "", "DataProcedure" : "", "EpilogProcedure" : "", )"
              R"("DataSource" : {"Type" : "ASCII", "asciiHeaderRecords" : 0, "asciiQuoteCharacter" : ""}, )"
              R"("HasSecurityAccess" : false, )"
              R"("Parameters" : [{"Name" : "p1","Prompt" : "","Type" : "Numeric","Value" : 1.5}], )"
              R"("VariablesUIData": ["ColType=1165\f","VarType=33\fColType=826\f"], "UIData": "a=1\fb=\f", )"
              R"("Variables": [{"Name" : "V","Type" : "Numeric","Position" : 2}]})");
}

// Each data source makes a round trip twice: read and patched over itself, then created anew from
// the object alone. Both times the server must give the same text as before.
TEST_F(Process, LosesNothingWhenReadAndPatched) {
    const char* sources[] = {
        R"({"Type":"ODBC","dataSourceNameForClient":"c","dataSourceNameForServer":"s","query":"select \"a\"\r\n",
            "userName":"u","password":"p\"","usesUnicode":true})",
        R"({"Type":"ASCII","dataSourceNameForClient":"\\\\host\\f.csv","asciiDecimalSeparator":",",
            "asciiDelimiterChar":"\t","asciiDelimiterType":"Character","asciiHeaderRecords":2,
            "asciiQuoteCharacter":"\"","asciiThousandSeparator":"."})",
        R"({"Type":"TM1CubeView","dataSourceNameForServer":"Sales","view":"V"})",
        R"({"Type":"TM1DimensionSubset","dataSourceNameForServer":"Region","subset":"S"})",
    };
    // The values are picked to be easily damaged. "Filter=x=y" has a second equals sign that
    // belongs to the value, the variables stand in the order 1, 4, 3, the second column is ignored
    // and has no variable, and the euro sign takes several bytes in UTF-8.
    const char* rest = R"j("HasSecurityAccess":true,"PrologProcedure":"p\r\n","MetadataProcedure":"m",
        "DataProcedure":"d='€';","EpilogProcedure":"e",
        "Parameters":[{"Name":"s","Prompt":"\"?\"","Type":"String","Value":"5"},
                      {"Name":"n","Prompt":"","Type":"Numeric","Value":0.12345678901234}],
        "Variables":[{"Name":"V1","Type":"String","Position":1},{"Name":"Sum","Type":"Numeric","Position":4},
                     {"Name":"V3","Type":"Numeric","Position":3}],
        "VariablesUIData":["VarType=32\fColType=825\fNote=a=€\f","ColType=1165\fIgnoredInputVarName=V2\f",
                           "VarType=33\fColType=827\fVarName=Sum\fVarFormula=Sum=1;#€\f","VarType=33\fColType=826\f"],
        "UIData":"CubeAction=1511\fFilter=x=y ₂€\f")j";
    const std::string whole =
        "Processes('P')?$select=HasSecurityAccess,PrologProcedure,MetadataProcedure,DataProcedure,"
        "EpilogProcedure,DataSource/Type,DataSource/dataSourceNameForClient,DataSource/dataSourceNameForServer,"
        "DataSource/query,DataSource/userName,DataSource/password,DataSource/usesUnicode,DataSource/view,"
        "DataSource/subset,DataSource/asciiDecimalSeparator,DataSource/asciiDelimiterChar,"
        "DataSource/asciiDelimiterType,DataSource/asciiHeaderRecords,DataSource/asciiQuoteCharacter,"
        "DataSource/asciiThousandSeparator,Parameters,Variables,VariablesUIData,UIData";

    for (const char* source : sources) {
        server.Post("Processes", Utils::format(R"({"Name":"P","DataSource":%s,%s})", source, rest));
        const std::string before = server.Read(whole);
        ProcessDefn process = Read();
        process.TM1ProcessPatch();
        EXPECT_EQ(server.Read(whole), before);

        // With the stored process gone, whatever the create leaves out cannot be made up from the
        // server's copy.
        api->ProcessDelete("P");
        process.TM1ProcessCreate();
        EXPECT_EQ(server.Read(whole), before);
        // Frees the name for the next source, which is posted as P again.
        api->ProcessDelete("P");
    }
}

// The stored source says nothing of asciiHeaderRecords. A definition built by hand sends 0 for it,
// but one that was read must not, or the patch would add a setting that was never there.
TEST_F(Process, APatchWritesNoDefaultForWhatTheReadDidNotFind) {
    server.Post("Processes", R"({"Name":"P","DataSource":{"Type":"ASCII","asciiQuoteCharacter":"'"}})");
    const std::string stored = "Processes('P')?$select=DataSource/asciiHeaderRecords,DataSource/asciiQuoteCharacter";
    const std::string before = server.Read(stored);
    Read().TM1ProcessPatch();
    EXPECT_EQ(server.Read(stored), before);
}

// The ranges, 1 to 8 and 9 to 20, belong to the variables. A patch sends the variables as a whole,
// so it must carry the ranges along or they would be lost.
TEST_F(Process, KeepsTheByteRangesOfAFixedWidthFileWhenPatched) {
    server.Post("Processes", R"({"Name":"P","DataSource":{"Type":"ASCII","asciiDelimiterType":"FixedWidth"},
        "VariablesUIData":["ColType=825","ColType=826"],
        "Variables":[{"Name":"V1","Type":"String","Position":1,"StartByte":1,"EndByte":8},
                     {"Name":"V2","Type":"Numeric","Position":2,"StartByte":9,"EndByte":20}]})");
    const std::string before = server.Read("Processes('P')?$select=Variables");
    Read().TM1ProcessPatch();
    EXPECT_EQ(server.Read("Processes('P')?$select=Variables"), before);
}

// The two lists do not match: UI data covers columns 1 and 2, variables sit at 2 and 3. The result
// has three columns. The first has no variable and so shows an empty name and type with position
// 0, and the third exists for V3 although no UI data describes it.
TEST_F(Process, GivesEveryVariableAColumn) {
    server.Post("Processes", R"({"Name":"P","VariablesUIData":["IgnoredInputVarName=x","ColType=825"],"Variables":[
        {"Name":"V2","Type":"String","Position":2},{"Name":"V3","Type":"Numeric","Position":3}]})");

    const ProcessDefn process = Read();
    std::vector<std::string> columns;
    for (const auto& column : process.Datasource->Columns) {
        columns.push_back(Utils::format("%s %s %d", column.Name, column.Type, column.VarPosition));
    }
    EXPECT_THAT(columns, ElementsAre("  0", "V2 String 2", "V3 Numeric 3"));
}

TEST_F(Process, KeepsEveryDigitOfANumericParameter) {
    // Each pair holds the value given and the number expected back. A null or empty value counts
    // as 0. JSON allows no leading plus, bare point or leading zeros, so " +.50 " and "007" cannot
    // be sent as they stand.
    const std::pair<Utils::Variant, double> cases[] = {
        {1e-9, 1e-9}, {1.0 / 3, 1.0 / 3}, {-1e300, -1e300}, {std::int64_t{1} << 40, 0x1p40}, {{}, 0},
        {"", 0},      {" +.50 ", 0.5},    {"007", 7},
    };
    ProcessDefn process = Make(kAwkwardName);
    process.TM1ProcessCreate();
    for (const auto& c : cases) AddParameter(process, "Numeric", c.first);
    process.TM1ProcessPatch();

    const ProcessDefn stored = Read(kAwkwardName);
    ASSERT_EQ(stored.Parameters.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_TRUE(stored.Parameters[i].Value.IsNumber());
        // The comparison is exact, so 1.0 / 3 passes only if enough digits are sent to restore the
        // same double.
        EXPECT_EQ(stored.Parameters[i].Value.GetDouble(), cases[i].second);
    }
}

// "12abc" merely starts like a number, the second text would end its parameter and begin another
// if it were copied into the body, and JSON has no form for nan or infinity. Create and patch must
// both refuse before sending, and the error names the parameter.
TEST_F(Process, RefusesANumericParameterThatIsNoNumber) {
    for (const Utils::Variant& value :
         std::vector<Utils::Variant>{"12abc", R"(1},{"Name":"x")", "nan", std::numeric_limits<double>::infinity()}) {
        ProcessDefn process = Make();
        AddParameter(process, "Numeric", value);
        const Utils::Error error = Testing::ErrorOf([&] { process.TM1ProcessCreate(); });
        EXPECT_EQ(error.code, "ERR_PROCESS_CREATEFAILED");
        EXPECT_EQ(error.method, "Vantrel::Qor::Definitions::ProcessDefn::TM1ProcessCreate");
        EXPECT_THAT(error.details, HasSubstr("[p1]"));
        EXPECT_RAISES("ERR_PROCESS_PATCHFAILED", process.TM1ProcessPatch());
    }
    EXPECT_THAT(server.Lines(), IsEmpty());
}

TEST_F(Process, IsDeletedOnlyByTheTemporaryDefinitionThatCreatedIt) {
    {
        ProcessDefn owner = Make();
        owner.IsTemporary = true;
        owner.TM1ProcessCreate();
        {
            // The copy is marked temporary too, but its create fails because P exists. When it
            // goes out of scope it must not delete a process that it did not create.
            ProcessDefn copy = owner;
            EXPECT_RAISES("ERR_TM1_ERROR", copy.TM1ProcessCreate());
        }
        EXPECT_TRUE(server.Exists("Processes('P')"));
        Make("Kept").TM1ProcessCreate();
    }
    // P went with its owner at the end of the block. Kept stays, since its definition was not
    // marked temporary.
    EXPECT_THAT(server.List("Processes"), ElementsAre("Kept"));

    ProcessDefn stuck = Make();
    stuck.IsTemporary = true;
    stuck.TM1ProcessCreate();
    // The delete sent when stuck is destroyed now loses its connection. An exception leaving the
    // destructor would end the whole test program, so reaching the end of this test is the check.
    server.Inject(standin::Every("DELETE"), standin::Fault::Drop);
}

}  // namespace
}  // namespace Vantrel::Qor::Definitions
