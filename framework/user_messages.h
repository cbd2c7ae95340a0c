// Messages for the user shown in the window until dismissed: failed loads, a stopped world, a
// missing track. The shell draws them; anyone below it may post one.
#pragma once

#include <string>
#include <vector>

enum class MessageScope
{
    // Stays until the user dismisses it.
    kProgram,
    // About the running scene: also goes when that scene is replaced.
    kScene,
};

struct UserMessage
{
    std::string text;
    MessageScope scope;
};

void ShowUserMessage(const std::string& text, MessageScope scope = MessageScope::kProgram);
const std::vector<UserMessage>& UserMessages();
void DismissUserMessages();
// The text without its trailing line breaks, for joining a reader's message with more words.
std::string TrimmedMessage(std::string text);
// Called when the running scene is replaced.
void ClearSceneMessages();
