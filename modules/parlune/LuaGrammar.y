/* The Lua dialect the outline parser accepts. It is looser than Lua 5.1 on
 * purpose (statements after return, a bare function expression as a
 * statement, ':' anywhere in a function name, '[' exp ']' as a field ...):
 * nothing is evaluated, and the only thing recorded is where functions are
 * defined. Binary expressions are a flat chain: no precedence is needed.
 *
 * The C skeleton keeps bison's stack behaviour: room for 200 states at first,
 * doubled as needed up to 10000, past which the parse ends with
 * "memory exhausted". There is no error recovery: the first syntax error ends
 * the parse, and the functions completed by then are kept. */
%require "3.0"
%define api.pure full
%define api.prefix {parlune_}
%define api.value.type {struct OutlineToken}
%param {void* scanner}
%parse-param {ParseSession& session}

%code requires {
#include "modules/parlune/OutlineToken.h"
class ParseSession;
}

%code {
#include "modules/parlune/ParseSession.h"

int parlune_lex(OutlineToken* value, void* scanner);
int parlune_get_lineno(void* scanner);

static void parlune_error(void* scanner, ParseSession& session, const char* message)
{
    session.ReportError(message, parlune_get_lineno(scanner));
}
}

%token NAME NUMBER STRING
%token K_AND K_BREAK K_DO K_ELSE K_ELSEIF K_END K_FALSE K_FOR K_FUNCTION K_IF K_IN
%token K_LOCAL K_NIL K_NOT K_OR K_REPEAT K_RETURN K_THEN K_TRUE K_UNTIL K_WHILE
%token ELLIPSIS CONCAT EQ NE LE GE

%%

chunk: statlist ;

statlist: %empty
        | statlist ';'
        | statlist stat
        | statlist laststat
        ;

block: statlist ;

stat: varlist '=' explist
    | functioncall
    | K_DO block K_END
    | K_WHILE exp K_DO block K_END
    | K_REPEAT block K_UNTIL exp
    | ifpart K_END
    | ifpart K_ELSE block K_END
    | K_FOR NAME '=' explist K_DO block K_END
    | K_FOR namelist K_IN explist K_DO block K_END
    | K_FUNCTION funcname funcbody        { session.AddFunction($2.text, $2.length, $2.line, false); }
    | K_LOCAL K_FUNCTION NAME funcbody    { session.AddFunction($3.text, $3.length, $3.line, true); }
    | function
    | K_LOCAL namelist
    | K_LOCAL namelist '=' explist
    ;

ifpart: K_IF exp K_THEN block
      | ifpart K_ELSEIF exp K_THEN block
      ;

laststat: K_BREAK
        | K_RETURN
        | K_RETURN explist
        ;

funcname: NAME
        | funcname '.' NAME     { $$ = session.JoinName($1, '.', $3); }
        | funcname ':' NAME     { $$ = session.JoinName($1, ':', $3); }
        ;

varlist: var
       | varlist ',' var
       ;

var: NAME
   | prefixexp '[' exp ']'
   | prefixexp '.' NAME
   ;

namelist: NAME
        | namelist ',' NAME
        ;

explist: exp
       | explist ',' exp
       ;

exp: operand
   | exp binop operand
   ;

operand: K_NIL
       | K_FALSE
       | K_TRUE
       | NUMBER
       | STRING
       | ELLIPSIS
       | function
       | prefixexp
       | tableconstructor
       | unop operand
       ;

prefixexp: var
         | functioncall
         | '(' exp ')'
         ;

functioncall: prefixexp args
            | prefixexp ':' NAME args
            | functioncall args
            | functioncall ':' NAME args
            ;

args: '(' ')'
    | '(' explist ')'
    | tableconstructor
    | STRING
    ;

function: K_FUNCTION funcbody   { session.AddFunction(nullptr, 0, $1.line, false); } ;

funcbody: '(' ')' block K_END
        | '(' parlist ')' block K_END
        ;

parlist: namelist
       | namelist ',' ELLIPSIS
       | ELLIPSIS
       ;

tableconstructor: '{' '}'
                | '{' fieldlist '}'
                | '{' fieldlist fieldsep '}'
                ;

fieldlist: field
         | fieldlist fieldsep field
         ;

field: '[' exp ']'
     | NAME '=' exp
     | field '=' exp
     | exp
     ;

fieldsep: ',' | ';' ;

binop: '+' | '-' | '*' | '/' | '%' | '^' | CONCAT | '<' | LE | '>' | GE | EQ | NE | K_AND | K_OR ;

unop: '-' | K_NOT | '#' ;

%%
