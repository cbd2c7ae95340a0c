// The subcommands of scenefile. Each takes the arguments after its own name and answers the
// program's exit status.
#pragma once

constexpr int kExitOk = 0;
constexpr int kExitProblem = 1; // a file is unreadable, invalid or behaves differently
constexpr int kExitUsage = 2;

int ValidateCommand(int argc, char** argv);
int InfoCommand(int argc, char** argv);
int ConvertCommand(int argc, char** argv);
int RoundtripCommand(int argc, char** argv);
int RunCommand(int argc, char** argv);
int DiffCommand(int argc, char** argv);
int MergeCommand(int argc, char** argv);
int FormatCommand(int argc, char** argv);
int SchemaCommand(int argc, char** argv);
// Runs the program's --check (it replaces this process).
int CheckCommand(int argc, char** argv);
