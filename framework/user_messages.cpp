/*
 * Keeps a short list of distinct messages in one file-wide vector, oldest first. Both posting
 * functions go through Show, which trims the text before storing it; withdrawing trims the same
 * way, so a trailing line break does not prevent a match. Scene messages can be dropped on their
 * own, while dismissing empties the whole list.
 */
#include "framework/user_messages.h"

#include <algorithm>

namespace {

// A few at most: one box in the window, the newest last.
constexpr size_t kMaxMessages = 4;

std::vector<UserMessage> g_messages;

} // namespace

std::string TrimmedMessage(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string JoinedSentences(const std::string& first, const std::string& next)
{
    const std::string text = TrimmedMessage(first);
    // An empty first counts as not ended, so "" and "Retry." give a line break followed by
    // "Retry.".
    const bool ended = !text.empty() && (text.back() == '.' || text.back() == '!' || text.back() == '?');
    return text + (ended ? " " : "\n") + next;
}

namespace {

void Show(const std::string& shown, MessageScope scope, bool notice)
{
    const std::string text = TrimmedMessage(shown);
    // A scene restarted again and again repeats its message; one copy is enough.
    auto same = [&](const UserMessage& m) { return m.text == text; };
    // Erasing before appending moves a repeated text to the newest place, with its new scope and
    // notice flag.
    g_messages.erase(std::remove_if(g_messages.begin(), g_messages.end(), same), g_messages.end());
    g_messages.push_back({text, scope, notice});
    // Each call adds one entry, so dropping one restores the limit: a fifth distinct text pushes
    // out the oldest.
    if (g_messages.size() > kMaxMessages)
        g_messages.erase(g_messages.begin());
}

} // namespace

void ShowUserMessage(const std::string& shown, MessageScope scope)
{
    Show(shown, scope, false);
}

void ShowUserNotice(const std::string& text)
{
    Show(text, MessageScope::kProgram, true);
}

const std::vector<UserMessage>& UserMessages()
{
    return g_messages;
}

void WithdrawUserMessage(const std::string& shown)
{
    const std::string text = TrimmedMessage(shown);
    auto same = [&](const UserMessage& m) { return m.text == text; };
    g_messages.erase(std::remove_if(g_messages.begin(), g_messages.end(), same), g_messages.end());
}

void DismissUserMessages()
{
    g_messages.clear();
}

void ClearSceneMessages()
{
    auto scene = [](const UserMessage& m) { return m.scope == MessageScope::kScene; };
    g_messages.erase(std::remove_if(g_messages.begin(), g_messages.end(), scene), g_messages.end());
}
