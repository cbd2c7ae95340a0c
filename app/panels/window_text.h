// Text from files and messages as the window's panel and message box show it. ImGui draws a
// window's text into one list of at most 65,536 vertices, four a letter, and aborts the program
// past it, so a long text is cut for the window (never where it is printed or stored).
#pragma once

#include <cstddef>
#include <string>

// Bytes of one message in the red box (its four together stay well inside one list), and of a
// name, a status or a warning line in the panel.
constexpr size_t kWindowMessageBytes = 2000;
constexpr size_t kWindowLineBytes = 300;

// `text` itself when it has at most `limit` bytes. Otherwise its start, cut before the character
// the limit falls in so that no UTF-8 sequence is broken, and "... (N more bytes`note`)".
std::string WindowText(const std::string& text, size_t limit, const char* note = "");
