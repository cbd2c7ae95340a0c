// No exception leaves a GLUT callback: what was thrown is shown in the window and a scene keeps
// running, so a file that turns unreadable while the program runs cannot end it.
#pragma once

#include <exception>

// Shows what failed and, if the running scene was lost on the way, starts the first scene.
void ReportCallbackFailure(const char* what);
// Creates the first registry row's scene if there is no running scene.
void EnsureRunningScene();

template <typename Work> void RunGuarded(Work&& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        ReportCallbackFailure(e.what());
    } catch (...) {
        ReportCallbackFailure("unknown error");
    }
}

// GuardedCallback<KeyboardCallback>::Call has the callback's signature, for glut*Func.
template <auto Callback> struct GuardedCallback;

template <typename... Args, void (*Callback)(Args...)> struct GuardedCallback<Callback>
{
    static void Call(Args... args)
    {
        RunGuarded([&] { Callback(args...); });
    }
};
