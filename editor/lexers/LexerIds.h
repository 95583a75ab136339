#pragma once

// Lexer numbers and style numbers of the program's own lexers. Plugins select
// the lexers and colour their styles with these values, so they are fixed.
enum
{
    SCLEX_BIBTEX = 49,
    SCLEX_ABAP = 141,
    SCLEX_GCC = 150,
    SCLEX_FIF = 151,
    SCLEX_SVN = 152,
    SCLEX_CPPCHECK = 153
};

// gcc and cppcheck output (cppcheck has no styles of its own).
enum
{
    SCLEX_GCC_DEFAULT = 0,
    SCLEX_GCC_ERROR = 1,
    SCLEX_GCC_WARNING = 2,
    SCLEX_GCC_BUILDING = 3,
    SCLEX_GCC_FILE_LINK = 4,
    SCLEX_GCC_OUTPUT = 5,
    SCLEX_GCC_MAKE_ENTER = 6,
    SCLEX_GCC_MAKE_LEAVING = 7
};

// Find-in-files results.
enum
{
    SCLEX_FIF_DEFAULT = 0,
    SCLEX_FIF_FILE = 1,
    SCLEX_FIF_MATCH = 2,
    SCLEX_FIF_FILE_SHORT = 3,
    SCLEX_FIF_PROJECT = 4,
    SCLEX_FIF_SCOPE = 5
};

// Version-control command output.
enum
{
    SCLEX_SVN_DEFAULT = 0,
    SCLEX_SVN_UPDATED = 1,
    SCLEX_SVN_CONFLICT = 2,
    SCLEX_SVN_MERGED = 3,
    SCLEX_SVN_DELETED = 4,
    SCLEX_SVN_ADDED = 5,
    SCLEX_SVN_INFO = 6
};

enum
{
    SCE_ABAP_DEFAULT = 0,
    SCE_ABAP_COMMENT = 1,
    SCE_ABAP_COMMENTLINE = 2,
    SCE_ABAP_NUMBER = 3,
    SCE_ABAP_STRING = 4,
    SCE_ABAP_OPERATOR = 5,
    SCE_ABAP_IDENTIFIER = 6,
    SCE_ABAP_WORD = 7,
    SCE_ABAP_TYPE = 8,
    SCE_ABAP_USER1 = 9,
    SCE_ABAP_USER2 = 10,
    SCE_ABAP_USER3 = 11,
    SCE_ABAP_USER4 = 12
};

enum
{
    SCE_BIB_DEFAULT = 0,
    SCE_BIB_SYMBOL = 1,
    SCE_BIB_NUMBER = 2,
    SCE_BIB_BRACKET = 3,
    SCE_BIB_COMMENT = 4,
    SCE_BIB_RECORD = 5,
    SCE_BIB_FIELD = 6,
    SCE_BIB_STRING = 7,
    SCE_BIB_KEY = 8,
    SCE_BIB_TEXT = 9
};

// Fold level layout shared with the editing component.
enum
{
    QM_FOLDLEVELBASE = 0x400,
    QM_FOLDLEVELWHITEFLAG = 0x1000,
    QM_FOLDLEVELHEADERFLAG = 0x2000,
    QM_FOLDLEVELNUMBERMASK = 0x0FFF
};
