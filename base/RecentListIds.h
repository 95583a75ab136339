#pragma once

// The menu command ids of the two recent lists: the editor manager's files
// from kFirstRecentFile, the project view's solutions from
// kFirstRecentSolution, up to kLastRecentId. Each keeper numbers its entries
// from its first id; the frame routes the whole range and tells the lists
// apart by these bounds, so the three places share one set of numbers.
constexpr int kFirstRecentFile = 5051;
constexpr int kFirstRecentSolution = 5061;
constexpr int kLastRecentId = 5069;
