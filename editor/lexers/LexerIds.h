#pragma once

#include "base/QuillmereConstants.h"

// Lexer numbers and style numbers of the program's own lexers. Plugins select
// the lexers and colour their styles with these values, so they are fixed;
// they are rows of the module's constants table (scripting/data/constants.txt),
// which plugins read them from, and the lexers take them from there.

using qmc::SCLEX_BIBTEX;
using qmc::SCLEX_ABAP;
using qmc::SCLEX_GCC;
using qmc::SCLEX_FIF;
using qmc::SCLEX_SVN;
using qmc::SCLEX_CPPCHECK;
// The program's lexer for CMake takes the stock lexer's number and styles.
using qmc::SCLEX_CMAKE;

// gcc and cppcheck output (cppcheck has no styles of its own).
using qmc::SCLEX_GCC_DEFAULT;
using qmc::SCLEX_GCC_ERROR;
using qmc::SCLEX_GCC_WARNING;
using qmc::SCLEX_GCC_BUILDING;
using qmc::SCLEX_GCC_FILE_LINK;
using qmc::SCLEX_GCC_OUTPUT;
using qmc::SCLEX_GCC_MAKE_ENTER;
using qmc::SCLEX_GCC_MAKE_LEAVING;

// Find-in-files results.
using qmc::SCLEX_FIF_DEFAULT;
using qmc::SCLEX_FIF_FILE;
using qmc::SCLEX_FIF_MATCH;
using qmc::SCLEX_FIF_FILE_SHORT;
using qmc::SCLEX_FIF_PROJECT;
using qmc::SCLEX_FIF_SCOPE;

// Version-control command output.
using qmc::SCLEX_SVN_DEFAULT;
using qmc::SCLEX_SVN_UPDATED;
using qmc::SCLEX_SVN_CONFLICT;
using qmc::SCLEX_SVN_MERGED;
using qmc::SCLEX_SVN_DELETED;
using qmc::SCLEX_SVN_ADDED;
using qmc::SCLEX_SVN_INFO;

using qmc::SCE_ABAP_DEFAULT;
using qmc::SCE_ABAP_COMMENT;
using qmc::SCE_ABAP_COMMENTLINE;
using qmc::SCE_ABAP_NUMBER;
using qmc::SCE_ABAP_STRING;
using qmc::SCE_ABAP_OPERATOR;
using qmc::SCE_ABAP_IDENTIFIER;
using qmc::SCE_ABAP_WORD;
using qmc::SCE_ABAP_TYPE;
using qmc::SCE_ABAP_USER1;
using qmc::SCE_ABAP_USER2;
using qmc::SCE_ABAP_USER3;
using qmc::SCE_ABAP_USER4;

using qmc::SCE_BIB_DEFAULT;
using qmc::SCE_BIB_SYMBOL;
using qmc::SCE_BIB_NUMBER;
using qmc::SCE_BIB_BRACKET;
using qmc::SCE_BIB_COMMENT;
using qmc::SCE_BIB_RECORD;
using qmc::SCE_BIB_FIELD;
using qmc::SCE_BIB_STRING;
using qmc::SCE_BIB_KEY;
using qmc::SCE_BIB_TEXT;

using qmc::SCE_CMAKE_DEFAULT;
using qmc::SCE_CMAKE_COMMENT;
using qmc::SCE_CMAKE_STRINGDQ;
using qmc::SCE_CMAKE_COMMANDS;
using qmc::SCE_CMAKE_PARAMETERS;
using qmc::SCE_CMAKE_VARIABLE;
using qmc::SCE_CMAKE_USERDEFINED;
using qmc::SCE_CMAKE_WHILEDEF;
using qmc::SCE_CMAKE_FOREACHDEF;
using qmc::SCE_CMAKE_IFDEFINEDEF;
using qmc::SCE_CMAKE_MACRODEF;
using qmc::SCE_CMAKE_STRINGVAR;
using qmc::SCE_CMAKE_NUMBER;

// Fold level layout shared with the editing component.
inline constexpr int QM_FOLDLEVELBASE = qmc::SC_FOLDLEVELBASE;
inline constexpr int QM_FOLDLEVELWHITEFLAG = qmc::SC_FOLDLEVELWHITEFLAG;
inline constexpr int QM_FOLDLEVELHEADERFLAG = qmc::SC_FOLDLEVELHEADERFLAG;
inline constexpr int QM_FOLDLEVELNUMBERMASK = qmc::SC_FOLDLEVELNUMBERMASK;
