/*
 * Checks the JSON bodies of processes and chores, builds the objects from them, runs processes and
 * describes both types to the schema. A process keeps its properties as JSON in one map, which
 * creation fills with defaults and a patch then overlays. Execution records the run and then reads
 * the text of the four procedures line by line, acting on two statements and passing over other
 * lines. A chore's tasks point at processes that exist already, and their arguments go through the
 * same check as those of an execution.
 */
#include <algorithm>
#include <array>

#include "standin/mdx.h"
#include "standin/schema.h"

namespace standin {
namespace {

// The order counts: execute_process runs the procedures in it, and describe_process declares them
// in it.
constexpr std::array<const char*, 4> kProcedures = {"PrologProcedure", "MetadataProcedure", "DataProcedure",
                                                    "EpilogProcedure"};

// Looks at the output so far, not at the input, so a line end that has its '\r' gets no second
// one: "a\nb" becomes "a\r\nb", and "a\r\nb" stays as it is. Patching a process with its own code
// therefore changes nothing.
std::string with_crlf(const std::string& code) {
    std::string result;
    for (const char c : code) {
        if (c == '\n' && !result.ends_with('\r')) result += '\r';
        result += c;
    }
    return result;
}

// The comparison is exact, so "string" is refused where "String" is allowed.
void check_one_of(const Json& value, std::initializer_list<std::string_view> allowed) {
    if (std::count(allowed.begin(), allowed.end(), value.Text()) == 0)
        BadRequest("'" + value.Text() + "' is not a valid type.");
}

// Of the admitted members, only "Type" has its value looked at here.
void check_data_source(const Json& source) {
    Admit(source, "ProcessDataSource",
          {"Type", "dataSourceNameForClient", "dataSourceNameForServer", "query", "userName", "password", "usesUnicode",
           "view", "subset", "asciiDecimalSeparator", "asciiDelimiterChar", "asciiDelimiterType", "asciiHeaderRecords",
           "asciiQuoteCharacter", "asciiThousandSeparator"});
    check_one_of(source.At("Type"), {"None", "ASCII", "ODBC", "TM1CubeView", "TM1DimensionSubset"});
}

// The accessors are called for their checks and their results are dropped. The text of the
// procedures is not read here but in patch_process. The body may be partial, since patches come
// through here as well as new processes.
void check_process(const Json& body) {
    Admit(body, "Process",
          {"Name", "HasSecurityAccess", "PrologProcedure", "MetadataProcedure", "DataProcedure", "EpilogProcedure",
           "DataSource", "Parameters", "Variables", "UIData", "VariablesUIData"});
    body.FlagAt("HasSecurityAccess");
    if (const Json* source = body.Find("DataSource")) check_data_source(*source);
    if (const Json* wizard = body.Find("UIData")) wizard->Text();
    for (const Json& wizard : body.ItemsAt("VariablesUIData")) wizard.Text();
    for (const Json& parameter : body.ItemsAt("Parameters")) {
        Admit(parameter, "ProcessParameter", {"Name", "Prompt", "Type", "Value"});
        parameter.Name();
        parameter.At("Value").Scalar();
        // The type of a parameter may be left out, whereas the one of a variable is read with At.
        if (const Json* type = parameter.Find("Type")) check_one_of(*type, {"String", "Numeric"});
    }
    for (const Json& variable : body.ItemsAt("Variables")) {
        Admit(variable, "ProcessVariable", {"Name", "Type", "Position", "StartByte", "EndByte"});
        variable.Name();
        check_one_of(variable.At("Type"), {"String", "Numeric"});
    }
}

// Members that the body does not have keep their values. All of the checking comes before the last
// line, so a refused body leaves the process as it was.
void patch_process(Process& process, const Json& body) {
    check_process(body);
    // A copy is changed and moved back at the end, because Text() below can still meet a procedure
    // that check_process has not read.
    std::map<std::string, Json> properties = process.properties;
    for (const auto& member : body.Members()) {
        // Among the names that check_process admits, the four procedures are the ones with this
        // ending.
        const bool is_code = member.first.ends_with("Procedure");
        properties[member.first] = is_code ? with_crlf(member.second.Text()) : member.second;
    }
    process.properties = std::move(properties);
}

// Gives the arguments that were passed, under the names as the caller spells them; parameters
// without an argument are not filled in. Names are matched through Key. If the same spelling comes
// twice, the later value stays. MakeChore calls this for the check alone.
std::map<std::string, Value> read_arguments(const Process& process, const Json::Array& arguments) {
    // at() finds the entry because MakeProcess sets every default before a body is applied.
    const Json::Array& parameters = process.properties.at("Parameters").Items();
    std::map<std::string, Value> values;
    for (const Json& argument : arguments) {
        Admit(argument, "NameValuePair", {"Name", "Value"});
        const auto parameter = std::find_if(parameters.begin(), parameters.end(), [&](const Json& candidate) {
            return Key(candidate.Name()) == Key(argument.Name());
        });
        if (parameter == parameters.end()) {
            BadRequest("Process '" + process.name + "' has no parameter '" + argument.Name() + "'.");
        }
        values[argument.Name()] = argument.At("Value").Scalar();
    }
    return values;
}

// Every leaf below the view's members is emptied, in all of the dimensions that the view does not name.
void zero_out(Context& context, const std::string& cube_name, const std::string& view_name) {
    Cube& cube = context.model.cubes.Get(cube_name);
    CubeQuery query = QueryOf(context, cube.views[nullptr].Get(view_name));
    // The slicer is handled as one more axis, so its members narrow the cleared area too.
    query.axes.push_back({query.slicer});
    // Keyed by the position of the dimension in the cube. The nodes of a map do not move, so the
    // pointers taken below stay valid while more positions are added.
    std::map<std::size_t, Leaves> named;
    for (const AxisQuery& axis : query.axes) {
        // The bare subscript creates an empty entry. A dimension whose set has no members thus
        // counts as named and stays empty, instead of being filled with all of its elements below.
        for (const Hierarchy* hierarchy : axis.set.hierarchies) named[cube.PositionOf(*hierarchy->dimension)];
        for (const Member* member : axis.set.members) {
            CollectLeaves(*member->element, named[cube.PositionOf(*member->element->hierarchy->dimension)]);
        }
    }
    std::vector<const Leaves*> leaves;
    for (std::size_t position = 0; position < cube.dimensions.size(); ++position) {
        // This has to be asked before named[position] is used, since the subscript itself would
        // create the entry.
        if (!named.contains(position)) {
            for (const auto& id : cube.dimensions[position]->ids) named[position][id.second] = 1;
        }
        leaves.push_back(&named[position]);
    }
    cube.Clear(leaves);
}

// Reads one line. ProcessError ends the process with a refusal, ViewZeroOut('cube', 'view');
// empties the view, and a line that starts with neither word is ignored. Text after the closing
// semicolon is not looked at.
void run_statement(Context& context, Scanner in) {
    if (in.TakeWord("ProcessError")) BadRequest("ProcessError function executed");
    if (!in.TakeWord("ViewZeroOut")) return;
    in.Expect('(');
    const std::string cube = in.Quoted();
    in.Expect(',');
    const std::string view = in.Quoted();
    in.Expect(')');
    in.Expect(';');
    zero_out(context, cube, view);
}

// Each line gets a scanner of its own, so a statement can not run over a line end. Nothing here
// undoes what earlier lines have done when a later one fails.
void run_procedure(Context& context, const std::string& procedure, std::string_view code) {
    for (int line = 1; !code.empty(); ++line) {
        // The length includes the '\n'. For "ab\ncd" the first is min(2, 4) + 1 = 3; for the
        // remaining "cd" find gives npos, so it is min(npos, 1) + 1 = 2. The loop condition keeps
        // size() - 1 from wrapping around on empty code.
        const std::size_t length = std::min(code.find('\n'), code.size() - 1) + 1;
        try {
            run_statement(context, Scanner(code.substr(0, length)));
        } catch (const Refusal& cause) {
            // Any refusal inside a line, also one from the scanner or from zero_out, becomes a 500
            // that names the procedure and the line, as in "Error: DataProcedure line (2): ...".
            // Lines count from 1 in each procedure.
            Refusal aborted(500, "ProcessAborted");
            aborted.process_error = "Error: " + procedure + " line (" + std::to_string(line) + "): " + cause.what();
            throw Refusal(aborted);
        }
        code.remove_prefix(length);
    }
}

Entity execute_process(Context& context, Process& process, const Json& body) {
    AdmitParameters(body, "Process", "tm1.Execute", {"Parameters"});
    // The run is recorded before the code runs, so an aborted process is in the list too. Refused
    // arguments leave no entry, since read_arguments throws before push_back is entered.
    context.model.process_runs.push_back(
        {process.name, context.user.name, read_arguments(process, body.ItemsAt("Parameters"))});
    for (const char* procedure : kProcedures)
        run_procedure(context, procedure, process.properties.at(procedure).Text());
    return {};
}

// The text with each digit as "0".
std::string shape_of(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }, '0');
    return text;
}

// Zero seconds are left out.
std::string read_start_time(std::string time) {
    // Comparing the shape checks the layout and the digits in one go. "2024-01-31T08:30:00Z" has
    // 19 characters before its zone and becomes "2024-01-31T08:30Z"; without seconds there are 16.
    // An offset such as "+05:30" has the shape "+00:00" and is accepted.
    const std::string shape = shape_of(time);
    const bool has_seconds = shape.starts_with("0000-00-00T00:00:00");
    // The minimum keeps substr from throwing on a text that is too short, which the next test then
    // refuses.
    const std::string zone = shape.substr(std::min<std::size_t>(has_seconds ? 19 : 16, shape.size()));
    if (!shape.starts_with("0000-00-00T00:00") || (zone != "Z" && zone != "+00:00" && zone != "-00:00")) {
        BadRequest("'" + time + "' is not a valid DateTimeOffset.");
    }
    if (has_seconds && time.substr(16, 3) == ":00") time.erase(16, 3);
    return time;
}

// Returns the reference it was given, so the result lives no longer than the argument.
const std::string& read_execution_mode(const std::string& mode) {
    if (mode != "SingleCommit" && mode != "MultipleCommit")
        BadRequest("'" + mode + "' is not a valid ChoreExecutionMode.");
    return mode;
}

// Any duration of days, hours, minutes and seconds becomes one like "P1DT00H00M00S".
std::string read_frequency(const std::string& duration) {
    Scanner in(duration);
    in.Expect('P');
    std::map<char, long> amounts;
    // The units may come in any order, and the last amount of a repeated unit counts. "P1DT2H"
    // gives "P1DT02H00M00S". Nothing is carried into a larger unit: "PT90M" gives "P0DT00H90M00S".
    while (!in.AtEnd()) {
        in.Take('T');
        // The clamp keeps the cast within the range of long; a fraction is cut off.
        const auto amount = static_cast<long>(std::clamp(in.Number(), 0.0, 1e9));
        const char unit = in.Peek();
        if (std::string_view("DHMS").find(unit) == std::string_view::npos) in.Fail("D, H, M or S");
        in.Take(unit);
        amounts[unit] = amount;
    }
    // Units that were not given are created as 0 by the subscript.
    std::string result = "P" + std::to_string(amounts['D']) + "DT";
    for (const char unit : {'H', 'M', 'S'})
        result += (amounts[unit] < 10 ? "0" : "") + std::to_string(amounts[unit]) + unit;
    return result;
}

// Makes the handler for either action. The flag is captured by value, as the handler runs long
// after this function has returned.
auto set_active(bool active) {
    return [active](Chore& chore, const Json& body) {
        AdmitParameters(body, "Chore", active ? "tm1.Activate" : "tm1.Deactivate", {});
        chore.active = active;
        return Entity();
    };
}

const EntityType& task_entity() {
    static const EntityType type = Schema<Task>("ChoreTask")
                                       .Property("Step", &Task::step)
                                       .Property("Parameters", &Task::parameters)
                                       .One("Process", ProcessEntity, &Task::process)
                                       .Done();
    return type;
}

EntityType describe_process() {
    Schema<Process> schema("Process");
    schema.Property("Name", &Process::name).Patch(patch_process).Action("tm1.Execute", execute_process);
    // The getter looks the property up at each read, so patches show at once. It captures just the
    // pointer, which is enough because the names are string literals.
    const auto add = [&](const char* name, Field::Kind kind = Field::Kind::Property) {
        schema.Property(
            name, [name](Process& process) { return process.properties.at(name); }, kind);
    };
    add("HasSecurityAccess");
    for (const char* name : kProcedures) add(name);
    add("DataSource");
    schema.ByName();
    for (const char* name : {"Parameters", "Variables"}) add(name);
    for (const char* name : {"UIData", "VariablesUIData"}) add(name, Field::Kind::Extra);
    return schema.Done();
}

}  // namespace

std::unique_ptr<Process> MakeProcess(Model&, const Json& body) {
    auto process = std::make_unique<Process>(Process{body.Name()});
    // The defaults take the same way as a body and must therefore pass check_process as well. They
    // make sure that each property exists, which the at() lookups for reading and running a
    // process depend on.
    patch_process(*process, Json::Parse(R"({"HasSecurityAccess": false, "PrologProcedure": "", "MetadataProcedure": "",
        "DataProcedure": "", "EpilogProcedure": "", "DataSource": {"Type": "None"}, "Parameters": [], "Variables": [],
        "UIData": "", "VariablesUIData": []})"));
    patch_process(*process, body);
    return process;
}

// The members in the braces are read from left to right, so the first bad one decides the refusal.
// If a task is refused, the unfinished chore is destroyed with its pointer.
std::unique_ptr<Chore> MakeChore(Context& context, Model&, const Json& body) {
    Admit(body, "Chore", {"Name", "StartTime", "DSTSensitive", "Active", "ExecutionMode", "Frequency", "Tasks"});
    auto chore = std::make_unique<Chore>(Chore{
        body.Name(), read_start_time(body.At("StartTime").Text()), read_frequency(body.At("Frequency").Text()),
        body.FlagAt("Active"), body.At("DSTSensitive").Flag(), read_execution_mode(body.At("ExecutionMode").Text())});
    for (const Json& task : body.ItemsAt("Tasks")) {
        Admit(task, "ChoreTask", {"Process@odata.bind", "Parameters"});
        auto& process = Bound<Process>(context, task.At("Process@odata.bind"), ProcessEntity);
        // Called for its refusal of arguments that the process has no parameter for; the task
        // keeps the JSON as it came.
        read_arguments(process, task.At("Parameters").Items());
        // The size before the insertion is the step, so steps count from 0. The task points to the
        // process without owning it.
        chore->tasks.push_back({chore->tasks.size(), &process, task.At("Parameters")});
    }
    return chore;
}

const EntityType& ProcessEntity() {
    static const EntityType type = describe_process();
    return type;
}

// There is no Patch here: of a chore's fields, the two actions change "Active".
const EntityType& ChoreEntity() {
    static const EntityType type = Schema<Chore>("Chore")
                                       .Property("Name", &Chore::name)
                                       .Property("StartTime", &Chore::start_time)
                                       .Property("DSTSensitive", &Chore::dst_sensitive)
                                       .Property("Active", &Chore::active)
                                       .Property("ExecutionMode", &Chore::execution_mode)
                                       .Property("Frequency", &Chore::frequency)
                                       .Many("Tasks", task_entity, [](Chore& chore) { return ItemsIn(chore.tasks); })
                                       .Action("tm1.Activate", set_active(true))
                                       .Action("tm1.Deactivate", set_active(false))
                                       .Done();
    return type;
}

}  // namespace standin
