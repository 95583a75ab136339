#pragma once

// A tab asked to close closes, or stays open by the user's answer or by a
// plugin's: a close that a request to end asked for says which.
enum class ECloseAnswer
{
    Close,
    UserKeeps,
    PluginKeeps,
};
