#include "app/callback_guard.h"

#include <cstdio>
#include <string>

#include "app/shell_state.h"
#include "framework/test.h"
#include "framework/user_messages.h"

void EnsureRunningScene()
{
    if (currentScene)
        return;
    sceneIndex = 0;
    sceneSelection = 0;
    currentEntry = sceneRegistry;
    try {
        currentScene = currentEntry->factory();
    } catch (...) {
        // The first scene is built in code; should even it fail, an empty world still runs.
        currentScene = new Test;
    }
}

void ReportCallbackFailure(const char* what)
{
    const std::string message =
        std::string("Something failed: ") + what +
        (currentScene ? "" : ". The scene could not be built; showing the first one.");
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    ShowUserMessage(message);
    EnsureRunningScene();
}
