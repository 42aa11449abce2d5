/* The SQL dialect that a host may send. Hosts see the messages of syntax errors, which list tokens in the order of
   their declaration here. */

%require "3.8"
%language "c++"
%define api.namespace {sql}
%define api.parser.class {Grammar}
%define api.token.constructor
%define api.token.prefix {TOKEN_}
%define api.value.type variant
%define api.value.automove
%define api.location.type {sql::ParseLocation}
%define parse.error verbose
%locations
%param {sql::ParseState& state}

/* Settled by shifting: "CASE (CASE ... END) WHEN". */
%expect 1

%code requires {
#include "sql/syntax/parse_state.h"
}

%code provides {
sql::Grammar::symbol_type sql_lex(void* scanner);
}

%code {
#include <algorithm>
#include <limits>
#include <utility>

#define YYLLOC_DEFAULT(Current, Rhs, N)                                                               \
    do {                                                                                              \
        (Current) = YYRHSLOC(Rhs, N);                                                                 \
        (Current).firstLine = (N) ? YYRHSLOC(Rhs, 1).firstLine : (Current).lastLine;                  \
        (Current).firstColumn = (N) ? YYRHSLOC(Rhs, 1).firstColumn : (Current).lastColumn;            \
    } while (false)

// A macro, because only the parser itself can see how deep its stack is.
#define yylex(state) next_token(state, yystack_.size())

namespace sql {
namespace {

// Also bounds the depth of the tree, and with it every recursion over the tree.
constexpr std::ptrdiff_t kStackSize = 200;

Grammar::symbol_type next_token(ParseState& state, std::ptrdiff_t depth) {
    if (depth >= kStackSize) throw Grammar::syntax_error(state.location, "memory exhausted");
    return sql_lex(state.scanner);
}

template <typename T>
std::vector<T> appended(std::vector<T> list, T item) {
    list.push_back(std::move(item));
    return list;
}

template <typename T>
std::vector<T> list_of(T item) {
    return appended({}, std::move(item));
}

/// Makes the statement of a rule, for its action to fill.
template <typename T>
T& start(std::unique_ptr<SQLStatement>& slot) {
    slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
}

Owned<SelectStatement> ordered(Owned<SelectStatement> query, std::vector<OrderDescription> order,
                               std::optional<LimitDescription> limit) {
    query->orderBy = std::move(order);
    if (limit) query->limit = limit;
    return query;
}

Owned<TableRef> derived_table(Owned<SelectStatement> query, std::optional<std::string> alias) {
    return TableRef{.kind = TABLE_SELECT, .alias = std::move(alias), .subquery = std::move(query)};
}

}  // namespace
}  // namespace sql
}

%token EOF 0 "$end"
%token <std::string> IDENTIFIER STRING
%token <double> FLOATVAL
%token <std::int64_t> INTVAL
%token NOTEQUALS LESSEQ GREATEREQ
%token DEALLOCATE PARAMETERS INTERSECT TEMPORARY TIMESTAMP DISTINCT NVARCHAR RESTRICT TRUNCATE ANALYZE BETWEEN
%token CASCADE COLUMNS CONTROL DEFAULT EXECUTE EXPLAIN HISTORY INTEGER NATURAL PREPARE PRIMARY SCHEMAS SPATIAL
%token VIRTUAL BEFORE COLUMN CREATE DELETE DIRECT DOUBLE ESCAPE EXCEPT EXISTS GLOBAL HAVING IMPORT INSERT ISNULL
%token OFFSET RENAME SCHEMA SELECT SORTED TABLES UNIQUE UNLOAD UPDATE VALUES AFTER ALTER CROSS DELTA GROUP INDEX
%token INNER LIMIT LOCAL MERGE MINUS ORDER OUTER RIGHT TABLE UNION USING WHERE CALL CASE DATE DESC DROP ELSE FILE
%token FROM FULL HASH HINT INTO JOIN LEFT LIKE LOAD NULL PART PLAN SHOW TEXT THEN TIME VIEW WHEN WITH ADD ALL AND ASC
%token CSV END FOR INT NOT OFF SET TBL TOP AS BY IF IN IS OF ON OR TO CAST EXTRACT TRIM BOTH LEADING TRAILING
%token '=' '<' '>' '+' '-' '*' '/' '%' '^' '(' ')' '.' ';' ':' '{' '}' ',' '?'

%left OR
%left AND
%right NOT
%right '=' NOTEQUALS LIKE
%nonassoc '<' '>' LESSEQ GREATEREQ
%nonassoc IS
%left '+' '-'
%left '*' '/' '%'
%left '^'

%type <std::unique_ptr<SQLParserResult>> statement_list
%type <std::unique_ptr<SQLStatement>> statement preparable_statement execute_statement import_statement
%type <std::unique_ptr<SQLStatement>> create_statement drop_statement delete_statement truncate_statement
%type <std::unique_ptr<SQLStatement>> insert_statement update_statement
%type <std::unique_ptr<PrepareStatement>> prepare_statement
%type <Owned<SelectStatement>> select_statement select_with_paren select_no_paren select_clause set_operand
%type <std::string> file_path table_name alias function_name
%type <std::optional<std::string>> opt_alias
%type <std::vector<std::string>> opt_column_list ident_commalist
%type <bool> opt_not_exists opt_distinct
%type <ImportType> import_file_type
%type <ColumnDataType> column_type
%type <ColumnDefinition> column_def
%type <std::vector<ColumnDefinition>> column_def_commalist
%type <UpdateClause> update_clause
%type <std::vector<UpdateClause>> update_clause_commalist
%type <SetOperator> set_operator
%type <std::optional<LimitDescription>> opt_top opt_limit
%type <std::optional<GroupByDescription>> opt_group
%type <OrderType> opt_order_type
%type <OrderDescription> order_desc
%type <std::vector<OrderDescription>> opt_order order_list
%type <Owned<TableRef>> from_clause table_ref table_ref_atomic table_ref_name join_clause join_table
%type <std::vector<Owned<TableRef>>> table_ref_commalist
%type <JoinType> opt_join_type
%type <OperatorType> trim_side
%type <ExprList> select_list expr_list literal_list when_list
%type <ExprPtr> opt_where opt_having expr_alias expr operand scalar_expr unary_expr binary_expr comp_expr logic_expr
%type <ExprPtr> in_expr exists_expr between_expr case_expr when_expr cast_expr extract_expr trim_expr function_expr
%type <ExprPtr> column_name null_expr literal num_literal placeholder_expr

%%

input: statement_list opt_semicolon { state.result = $1; } ;

statement_list:
    statement { $$ = std::make_unique<SQLParserResult>($1); }
  | statement_list ';' statement { $$ = $1; $$->addStatement($3); }
  ;

statement:
    prepare_statement {
        auto prepare = $1;
        prepare->setPlaceholders(std::exchange(state.placeholders, {}));
        $$ = std::move(prepare);
    }
  | preparable_statement
  ;

preparable_statement:
    select_statement { $$ = std::make_unique<SelectStatement>(std::move(*$1)); }
  | import_statement | create_statement | insert_statement | delete_statement | truncate_statement
  | update_statement | drop_statement | execute_statement
  ;

opt_semicolon: ';' | %empty ;

prepare_statement:
    PREPARE IDENTIFIER ':' preparable_statement {
        $$ = std::make_unique<PrepareStatement>();
        $$->name = $2;
        $$->query = std::make_unique<SQLParserResult>($4);
    }
  | PREPARE IDENTIFIER '{' statement_list opt_semicolon '}' {
        $$ = std::make_unique<PrepareStatement>();
        $$->name = $2;
        $$->query = $4;
    }
  ;

execute_statement:
    EXECUTE IDENTIFIER { start<ExecuteStatement>($$).name = $2; }
  | EXECUTE IDENTIFIER '(' literal_list ')' {
        auto& execute = start<ExecuteStatement>($$);
        execute.name = $2;
        execute.parameters = $4;
    }
  ;

import_statement:
    IMPORT FROM import_file_type FILE file_path INTO table_name {
        auto& load = start<ImportStatement>($$);
        load.kind = $3;
        load.filePath = $5;
        load.tableName = $7;
    }
  ;

import_file_type: CSV { $$ = IMPORT_CSV; } ;

file_path: STRING ;

create_statement:
    CREATE TABLE opt_not_exists table_name FROM TBL FILE file_path {
        auto& create = start<CreateStatement>($$);
        create.kind = CREATE_TABLE_FROM_TBL;
        create.ifNotExists = $3;
        create.tableName = $4;
        create.filePath = $8;
    }
  | CREATE TABLE opt_not_exists table_name '(' column_def_commalist ')' {
        auto& create = start<CreateStatement>($$);
        create.kind = CREATE_TABLE;
        create.ifNotExists = $3;
        create.tableName = $4;
        create.columns = $6;
    }
  | CREATE VIEW opt_not_exists table_name opt_column_list AS select_statement {
        auto& create = start<CreateStatement>($$);
        create.kind = CREATE_VIEW;
        create.ifNotExists = $3;
        create.tableName = $4;
        create.viewColumns = $5;
        create.select = $7;
    }
  ;

opt_not_exists: IF NOT EXISTS { $$ = true; } | %empty { $$ = false; } ;

column_def_commalist:
    column_def { $$ = list_of($1); }
  | column_def_commalist ',' column_def { $$ = appended($1, $3); }
  ;

column_def: IDENTIFIER column_type { $$ = {$1, $2}; } ;

column_type:
    INT { $$ = COLUMN_INT; }
  | INTEGER { $$ = COLUMN_INT; }
  | DOUBLE { $$ = COLUMN_DOUBLE; }
  | TEXT { $$ = COLUMN_TEXT; }
  ;

drop_statement:
    DROP TABLE table_name { start<DropStatement>($$).name = $3; }
  | DROP VIEW table_name {
        auto& drop = start<DropStatement>($$);
        drop.kind = DROP_VIEW;
        drop.name = $3;
    }
  | DEALLOCATE PREPARE IDENTIFIER {
        auto& drop = start<DropStatement>($$);
        drop.kind = DROP_PREPARED_STATEMENT;
        drop.name = $3;
    }
  ;

delete_statement:
    DELETE FROM table_name opt_where {
        auto& removal = start<DeleteStatement>($$);
        removal.tableName = $3;
        removal.where = $4;
    }
  ;

truncate_statement: TRUNCATE table_name { start<DeleteStatement>($$).tableName = $2; } ;

insert_statement:
    INSERT INTO table_name opt_column_list VALUES '(' literal_list ')' {
        auto& insert = start<InsertStatement>($$);
        insert.kind = INSERT_VALUES;
        insert.tableName = $3;
        insert.columns = $4;
        insert.values = $7;
    }
  | INSERT INTO table_name opt_column_list select_no_paren {
        auto& insert = start<InsertStatement>($$);
        insert.kind = INSERT_SELECT;
        insert.tableName = $3;
        insert.columns = $4;
        insert.select = $5;
    }
  ;

opt_column_list: '(' ident_commalist ')' { $$ = $2; } | %empty {} ;

ident_commalist:
    IDENTIFIER { $$ = list_of($1); }
  | ident_commalist ',' IDENTIFIER { $$ = appended($1, $3); }
  ;

update_statement:
    UPDATE table_name SET update_clause_commalist opt_where {
        auto& update = start<UpdateStatement>($$);
        update.table = TableRef{.name = $2};
        update.updates = $4;
        update.where = $5;
    }
  ;

update_clause_commalist:
    update_clause { $$ = list_of($1); }
  | update_clause_commalist ',' update_clause { $$ = appended($1, $3); }
  ;

update_clause: IDENTIFIER '=' literal { $$ = {$1, $3}; } ;

select_statement: select_with_paren | select_no_paren ;

select_with_paren:
    '(' select_no_paren ')' { $$ = $2; }
  | '(' select_with_paren ')' { $$ = $2; }
  ;

select_no_paren:
    select_clause opt_order opt_limit { $$ = ordered($1, $2, $3); }
  | select_clause set_operator set_operand opt_order opt_limit {
        $$ = ordered($1, $4, $5);
        $$->setOperator = $2;
        $$->setQuery = $3;
    }
  ;

set_operand: select_clause | select_with_paren ;

set_operator:
    UNION { $$ = SetOperator::Union; }
  | INTERSECT { $$ = SetOperator::Intersect; }
  | EXCEPT { $$ = SetOperator::Except; }
  ;

select_clause:
    SELECT opt_top opt_distinct select_list from_clause opt_where opt_group {
        $$ = SelectStatement();
        $$->limit = $2;
        $$->distinct = $3;
        $$->selectList = $4;
        $$->from = $5;
        $$->where = $6;
        $$->groupBy = $7;
    }
  ;

opt_top: TOP INTVAL { $$ = LimitDescription{.limit = $2, .isTop = true}; } | %empty {} ;

opt_distinct: DISTINCT { $$ = true; } | %empty { $$ = false; } ;

select_list: expr_list ;

from_clause: FROM table_ref { $$ = $2; } ;

opt_where: WHERE expr { $$ = $2; } | %empty {} ;

opt_group: GROUP BY expr_list opt_having { $$ = GroupByDescription{$3, $4}; } | %empty {} ;

opt_having: HAVING expr { $$ = $2; } | %empty {} ;

opt_order: ORDER BY order_list { $$ = $3; } | %empty {} ;

order_list:
    order_desc { $$ = list_of($1); }
  | order_list ',' order_desc { $$ = appended($1, $3); }
  ;

order_desc: expr opt_order_type { $$ = {$2, $1}; } ;

opt_order_type: ASC { $$ = ORDER_ASC; } | DESC { $$ = ORDER_DESC; } | %empty { $$ = ORDER_ASC; } ;

opt_limit:
    LIMIT INTVAL { $$ = LimitDescription{.limit = $2}; }
  | LIMIT INTVAL OFFSET INTVAL { $$ = LimitDescription{.limit = $2, .offset = $4}; }
  | %empty {}
  ;

table_ref:
    table_ref_atomic
  | table_ref_atomic ',' table_ref_commalist { $$ = TableRef{.kind = TABLE_CROSS_PRODUCT, .list = appended($3, $1)}; }
  ;

table_ref_atomic:
    table_ref_name
  | '(' select_statement ')' opt_alias { $$ = derived_table($2, $4); }
  | join_clause
  ;

table_ref_commalist:
    table_ref_atomic { $$ = list_of($1); }
  | table_ref_commalist ',' table_ref_atomic { $$ = appended($1, $3); }
  ;

table_ref_name: table_name opt_alias { $$ = TableRef{.name = $1, .alias = $2}; } ;

// A name qualified by a database would read another table than the one written.
table_name:
    STRING
  | IDENTIFIER
  | IDENTIFIER '.' IDENTIFIER { throw Grammar::syntax_error(@2, "syntax error, unexpected '.'"); }
  ;

alias: AS IDENTIFIER { $$ = $2; } | AS STRING { $$ = $2; } | IDENTIFIER ;

opt_alias: alias { $$ = $1; } | %empty {} ;

join_clause:
    join_table opt_join_type JOIN join_table ON expr {
        $$ = TableRef{.kind = TABLE_JOIN, .join = JoinDefinition{$1, $4, $6, $2}};
    }
  ;

opt_join_type:
    INNER { $$ = JOIN_INNER; }
  | OUTER { $$ = JOIN_OUTER; }
  | LEFT OUTER { $$ = JOIN_LEFT_OUTER; }
  | RIGHT OUTER { $$ = JOIN_RIGHT_OUTER; }
  | LEFT { $$ = JOIN_LEFT; }
  | RIGHT { $$ = JOIN_RIGHT; }
  | CROSS { $$ = JOIN_CROSS; }
  | NATURAL { $$ = JOIN_NATURAL; }
  | %empty { $$ = JOIN_INNER; }
  ;

join_table: '(' select_statement ')' alias { $$ = derived_table($2, $4); } | table_ref_name ;

expr_list:
    expr_alias { $$ = list_of($1); }
  | expr_list ',' expr_alias { $$ = appended($1, $3); }
  ;

expr_alias: expr opt_alias { $$ = $1; $$->alias = $2; } ;

literal_list:
    literal { $$ = list_of($1); }
  | literal_list ',' literal { $$ = appended($1, $3); }
  ;

expr: operand | between_expr | logic_expr | exists_expr | case_expr | in_expr ;

operand:
    '(' expr ')' { $$ = $2; $$->parenthesized = true; }
  | scalar_expr | unary_expr | binary_expr | function_expr | cast_expr | trim_expr | extract_expr
  | '(' select_no_paren ')' { $$ = Expr::makeSelect($2); }
  ;

/* No string literal here: a quoted text in an expression is a column reference. */
scalar_expr: column_name | '*' { $$ = Expr(EXPR_STAR); } | num_literal | placeholder_expr ;

unary_expr:
    '-' operand { $$ = Expr::makeOpUnary(OP_UMINUS, $2); }
  | NOT operand { $$ = Expr::makeOpUnary(OP_NOT, $2); }
  ;

binary_expr:
    comp_expr
  | operand '-' operand { $$ = Expr::makeOpBinary($1, '-', $3); }
  | operand '+' operand { $$ = Expr::makeOpBinary($1, '+', $3); }
  | operand '/' operand { $$ = Expr::makeOpBinary($1, '/', $3); }
  | operand '*' operand { $$ = Expr::makeOpBinary($1, '*', $3); }
  | operand '%' operand { $$ = Expr::makeOpBinary($1, '%', $3); }
  | operand '^' operand { $$ = Expr::makeOpBinary($1, '^', $3); }
  | operand LIKE operand { $$ = Expr::makeOpBinary($1, OP_LIKE, $3); }
  | operand NOT LIKE operand { $$ = Expr::makeOpBinary($1, OP_NOT_LIKE, $4); }
  ;

comp_expr:
    operand '=' operand { $$ = Expr::makeOpBinary($1, '=', $3); }
  | operand NOTEQUALS operand { $$ = Expr::makeOpBinary($1, OP_NOTEQUALS, $3); }
  | operand '<' operand { $$ = Expr::makeOpBinary($1, '<', $3); }
  | operand '>' operand { $$ = Expr::makeOpBinary($1, '>', $3); }
  | operand LESSEQ operand { $$ = Expr::makeOpBinary($1, OP_LESSEQ, $3); }
  | operand GREATEREQ operand { $$ = Expr::makeOpBinary($1, OP_GREATEREQ, $3); }
  | operand IS null_expr { $$ = Expr::makeOpBinary($1, OP_IS_NULL, $3); }
  | operand IS NOT null_expr { $$ = Expr::makeOpBinary($1, OP_IS_NOT_NULL, $4); }
  ;

logic_expr:
    expr AND expr { $$ = Expr::makeOpBinary($1, OP_AND, $3); }
  | expr OR expr { $$ = Expr::makeOpBinary($1, OP_OR, $3); }
  ;

in_expr:
    operand IN '(' expr_list ')' { $$ = Expr::makeInOperator($1, $4); }
  | operand IN '(' select_no_paren ')' { $$ = Expr::makeInOperator($1, $4); }
  | operand NOT IN '(' expr_list ')' { $$ = Expr::makeOpUnary(OP_NOT, Expr::makeInOperator($1, $5)); }
  | operand NOT IN '(' select_no_paren ')' { $$ = Expr::makeOpUnary(OP_NOT, Expr::makeInOperator($1, $5)); }
  /* As NOT a IN (...) is (NOT a) IN (...). With one token of look-ahead the NOT before IN would be taken for that of
     NOT LIKE. */
  | NOT operand NOT IN '(' expr_list ')' {
        $$ = Expr::makeOpUnary(OP_NOT, Expr::makeInOperator(Expr::makeOpUnary(OP_NOT, $2), $6));
    }
  | NOT operand NOT IN '(' select_no_paren ')' {
        $$ = Expr::makeOpUnary(OP_NOT, Expr::makeInOperator(Expr::makeOpUnary(OP_NOT, $2), $6));
    }
  ;

exists_expr:
    EXISTS '(' select_no_paren ')' { $$ = Expr::makeExists($3); }
  | NOT EXISTS '(' select_no_paren ')' { $$ = Expr::makeOpUnary(OP_NOT, Expr::makeExists($4)); }
  ;

between_expr: operand BETWEEN operand AND operand { $$ = Expr::makeBetween($1, $3, $5); } ;

case_expr:
    CASE when_list ELSE operand END { $$ = Expr::makeCase($2, $4); }
  | CASE expr when_list ELSE operand END { $$ = Expr::makeCase($3, $5, $2); }
  | CASE '(' case_expr ')' when_list ELSE operand END { $$ = Expr::makeCase($5, $7, $3); }
  ;

when_list:
    when_expr { $$ = list_of($1); }
  | when_list opt_semicolon when_expr { $$ = appended($1, $3); }
  ;

when_expr: WHEN expr THEN operand { $$ = Expr::makeWhen($2, $4); } ;

cast_expr:
    CAST '(' expr AS IDENTIFIER ')' { $$ = Expr::makeCast($3, $5, -1, -1); }
  | CAST '(' expr AS IDENTIFIER '(' INTVAL ',' INTVAL ')' ')' {
        constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
        $$ = Expr::makeCast($3, $5, static_cast<std::int32_t>(std::min($7, largest)),
                            static_cast<std::int32_t>(std::min($9, largest)));
    }
  ;

extract_expr: EXTRACT '(' IDENTIFIER FROM expr ')' { $$ = Expr::makeExtract(Expr::makeLiteral($3), $5); } ;

trim_expr: TRIM '(' trim_side STRING FROM expr ')' { $$ = Expr::makeTrim($3, $4, $6); } ;

trim_side: BOTH { $$ = OP_TRIM_BOTH; } | TRAILING { $$ = OP_TRIM_TRAILING; } | LEADING { $$ = OP_TRIM_LEADING; } ;

function_expr: function_name '(' opt_distinct expr_list ')' { $$ = Expr::makeFunctionRef($1, $4, $3); } ;

function_name: IDENTIFIER | LEFT { $$ = "LEFT"; } | RIGHT { $$ = "RIGHT"; } ;

column_name:
    IDENTIFIER { $$ = Expr::makeColumnRef($1, @1.isQuoted ? Quoting::Double : Quoting::None); }
  | IDENTIFIER '.' IDENTIFIER { $$ = Expr::makeColumnRef($1, $3); }
  | STRING { $$ = Expr::makeColumnRef($1, Quoting::Single); }
  | STRING '.' STRING { $$ = Expr::makeColumnRef($1, $3); }
  | null_expr
  ;

null_expr: NULL { $$ = Expr::makeNullLiteral(); } ;

literal: STRING { $$ = Expr::makeLiteral($1); } | num_literal | placeholder_expr ;

num_literal: FLOATVAL { $$ = Expr::makeLiteral($1); } | INTVAL { $$ = Expr::makeLiteral($1); } ;

placeholder_expr:
    '?' {
        $$ = Expr::makePlaceholder(@1.totalColumn);
        state.placeholders.push_back($$.get());
    }
  ;

%%

void sql::Grammar::error(const ParseLocation& location, const std::string& message) {
    state.fail(message, location);
}
