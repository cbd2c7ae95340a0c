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
    // A notice is good news (a replay that matched): shown apart from the problems.
    bool notice = false;
};

void ShowUserMessage(const std::string& text, MessageScope scope = MessageScope::kProgram);
// Good news the user should see, until dismissed as the problems are.
void ShowUserNotice(const std::string& text);
const std::vector<UserMessage>& UserMessages();
// Takes back a message that no longer holds, as shown (trailing line breaks aside).
void WithdrawUserMessage(const std::string& text);
void DismissUserMessages();
// The text without its trailing line breaks, for joining a reader's message with more words.
std::string TrimmedMessage(std::string text);
// `first` (trimmed) and the sentence `next` after it: on a line of its own when `first` does not
// end as a sentence does (a reader's message ends on its last words), so they never run together.
std::string JoinedSentences(const std::string& first, const std::string& next);
// Called when the running scene is replaced.
void ClearSceneMessages();
