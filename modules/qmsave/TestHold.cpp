/*
 * Pauses a running work at the stage the environment names, polling a file every 5 ms and telling
 * progress meanwhile, so the program can still answer.
 */
#include "modules/qmsave/TestHold.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "modules/qmsave/ProgressReport.h"

namespace
{
const char kFileVariable[] = "QM_TEST_HOLD";
const char kStageVariable[] = "QM_TEST_HOLD_AT";

const char* StageName(CTestHold::EStage stage)
{
    switch (stage)
    {
    case CTestHold::EStage::Read:
        return "read";
    case CTestHold::EStage::Again:
        return "again";
    case CTestHold::EStage::Fill:
        return "fill";
    case CTestHold::EStage::Save:
        return "save";
    }
    return "";
}

// A reload that fills its control, and a save, run to their end once begun.
bool Stoppable(CTestHold::EStage stage)
{
    return stage == CTestHold::EStage::Read || stage == CTestHold::EStage::Again;
}

bool Asked(CTestHold::EStage stage)
{
    const char* asked = std::getenv(kStageVariable);
    // An empty variable counts as unset.
    return std::strcmp(asked && *asked ? asked : "read", StageName(stage)) == 0;
}
}

void CTestHold::At(EStage stage, CProgressReport& progress)
{
    const char* hold = std::getenv(kFileVariable);
    if (m_held || !hold || !*hold || !Asked(stage) || ::access(hold, F_OK) != 0)
        return;
    // Marked only once a hold really begins, so a file that is absent now can still hold a later
    // piece; after that, every call returns at once.
    m_held = true;
    if (std::FILE* file = std::fopen(hold, "a"))
    {
        std::fprintf(file, "held %s %s\n", StageName(stage), m_path.c_str());
        std::fclose(file);
    }
    while (::access(hold, F_OK) == 0 && !(Stoppable(stage) && progress.StopAsked()))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Adding nothing repeats the step and so refreshes the answer StopAsked gives the loop;
        // this needs bytes still to do, since Advance is silent at the total.
        progress.Advance(0);
    }
}
