#include "app/files_panel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <imgui.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/callback_guard.h"
#include "app/numbered_file.h"
#include "app/panel_layout.h"
#include "app/recording.h"
#include "app/scene_file_loading.h"
#include "app/scene_file_reload.h"
#include "app/scene_registry.h"
#include "app/screenshot.h"
#include "app/shell_state.h"
#include "app/window_text.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "scenes/scene_file.h"
#include "io/file_writer.h"
#include "serialization/world_serializer.h"

namespace {

// How long what was written, or why not, stays in the panel.
constexpr double kStatusSeconds = 4.0;
// Amber: not the red of refusals, not the panel's white.
const ImVec4 kWarningColour(1.0f, 0.8f, 0.3f, 1.0f);

std::string g_status;
double g_statusUntil = 0.0;
bool g_screenshotRequested = false;
bool g_recordingRequested = false;
// How much of the run "Save recording" keeps in view, in minutes of frames at 60 a second.
float g_recordingMinutes = 2.0f;
constexpr float kMinRecordingMinutes = 0.1f;
constexpr float kMaxRecordingMinutes = 600.0f;
// The status just changed, or the section just opened: scroll the panel so it shows at any size.
bool g_scrollToEnd = false;
char g_loadPath[512] = "";

// What was written or loaded, or why not, for a few seconds; a typed path may be long.
void SetStatus(const std::string& status)
{
    g_status = WindowText(status, kWindowLineBytes);
    g_statusUntil = ImGui::GetTime() + kStatusSeconds;
    g_scrollToEnd = true;
}

void ShowStatus(const char* name, bool written, int error)
{
    SetStatus(written ? std::string("Wrote ") + name
                      : std::string("Could not write ") + name + ": " + std::strerror(error));
}

void LoadTypedPath()
{
    if (g_loadPath[0] == '\0')
        return;
    bool loaded = false;
    // Caught here, inside the panel's frame, so that the frame still ends properly.
    RunGuarded([&] { loaded = LoadSceneFile(g_loadPath); });
    // The reader's message itself is in the window's message box.
    SetStatus((loaded ? "Loaded " : "Could not load ") + std::string(g_loadPath));
}

// The world's text with the names its file gave, so a level saved after editing keeps them.
// The scene's world as text, with the names it was read with; empty when the writer refuses it.
std::string SavedText(const Test& scene, WorldSerializer& serializer)
{
    for (b2Body* body = scene.m_world->GetBodyList(); body; body = body->GetNext()) {
        const auto name = scene.m_bodyNames.find(body);
        if (name != scene.m_bodyNames.end())
            serializer.NameBody(body, name->second.c_str());
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            const auto part = scene.m_fixtureNames.find(fixture);
            if (part != scene.m_fixtureNames.end())
                serializer.NameFixture(fixture, part->second.c_str());
        }
    }
    return serializer.SaveToText(scene.m_world);
}

// Writes the first free PREFIX-N.SUFFIX through write(fd) and says in the section how it went.
void WriteNumberedFile(const char* prefix, const char* suffix, const std::function<bool(int)>& write)
{
    char name[64];
    int fd = CreateNumberedFile(prefix, suffix, name, sizeof(name));
    if (fd < 0) {
        const int error = errno;
        std::snprintf(name, sizeof(name), "%s-N.%s", prefix, suffix);
        ShowStatus(name, false, error);
        return;
    }
    bool written = write(fd);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // A half-written file is worse than none.
    if (!written)
        ::unlink(name);
    ShowStatus(name, written, error);
}

void WriteNumberedFile(const char* prefix, const char* suffix, const std::string& text)
{
    WriteNumberedFile(prefix, suffix, [&](int fd) { return WriteFully(fd, text.data(), text.size()); });
}

// What the reader skipped or changed in the file shown, while its row runs.
void DrawLoadWarnings()
{
    if (sceneIndex != FindRegistryRow(dovran_SceneFile::Create))
        return;
    const std::vector<std::string>& warnings = dovran_SceneFile::Warnings();
    if (warnings.empty())
        return;
    ImGui::PushStyleColor(ImGuiCol_Text, kWarningColour);
    ImGui::TextWrapped("%d %s in %s:", static_cast<int>(warnings.size()),
                       warnings.size() == 1 ? "warning" : "warnings",
                       WindowText(dovran_SceneFile::RowName() + 6, kWindowLineBytes).c_str());
    // The file's path is in the row's name already: each line from its place on.
    const std::string& path = dovran_SceneFile::Path();
    for (const std::string& warning : warnings) {
        const bool named = warning.compare(0, path.size(), path) == 0 && warning.size() > path.size();
        ImGui::TextWrapped(
            "%s", WindowText(named ? warning.substr(path.size() + 1) : warning, kWindowLineBytes).c_str());
    }
    ImGui::PopStyleColor();
}

} // namespace

void SaveRunningWorld()
{
    // Its bodies are not finite: the file could not be read back.
    if (currentScene->IsStopped()) {
        SetStatus("Not saved: the world is stopped");
        return;
    }
    WorldSerializer serializer;
    const std::string text = SavedText(*currentScene, serializer);
    if (text.empty()) {
        // A world the reader would not take back (stepped out of bounds, say) is not written.
        SetStatus("Could not write world-N.json: " + TrimmedMessage(serializer.LastMessage()));
        return;
    }
    WriteNumberedFile("world", "json", text);
}

// Between frames, so that the recording ends on a whole frame.
static void SaveRecording()
{
    const long frames = static_cast<long>(g_recordingMinutes * 60.0f * 60.0f + 0.5f);
    WriteNumberedFile("recording", "rec", RecordingSoFar(frames));
}

void PushSectionHeaderColours()
{
    // Not the blue of the buttons above, so the header reads as a section title.
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.30f, 0.30f, 0.30f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0.38f, 0.38f, 0.38f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.45f, 0.45f, 0.45f, 1.0f));
}

const char* FilesStatus()
{
    return !g_status.empty() && ImGui::GetTime() < g_statusUntil ? g_status.c_str() : "";
}

void DrawFilesSection()
{
    PushSectionHeaderColours();
    const bool open = ImGui::CollapsingHeader("Files");
    ImGui::PopStyleColor(3);
    if (ImGui::IsItemToggledOpen())
        g_scrollToEnd = true;
    if (!open)
        return;
    const ImVec2 half((kPanelWidth - 24.0f) / 2.0f, 0.0f);
    if (ImGui::Button("Save world", half))
        SaveRunningWorld();
    ImGui::SameLine();
    if (ImGui::Button("Screenshot", half))
        g_screenshotRequested = true;
    // The run's last minutes, replayable with --replay or --check.
    if (ImGui::Button("Save recording", half))
        g_recordingRequested = true;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(half.x);
    ImGui::InputFloat("##minutes", &g_recordingMinutes, 0.0f, 0.0f, "last %.1f min");
    g_recordingMinutes =
        g_recordingMinutes < kMinRecordingMinutes
            ? kMinRecordingMinutes
            : (g_recordingMinutes > kMaxRecordingMinutes ? kMaxRecordingMinutes : g_recordingMinutes);
    if (!g_status.empty() && ImGui::GetTime() < g_statusUntil)
        ImGui::TextWrapped("%s", g_status.c_str());

    ImGui::PushItemWidth(kPanelWidth - 60.0f);
    const bool entered = ImGui::InputTextWithHint("##load", "level.json", g_loadPath, sizeof(g_loadPath),
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    if (ImGui::Button("Load") || entered)
        LoadTypedPath();
    // Off, a saved file shows only after r.
    ImGui::Checkbox("Reload file on save", &SceneFileWatchEnabled());
    DrawLoadWarnings();
    if (g_scrollToEnd) {
        ImGui::SetScrollHereY(1.0f);
        g_scrollToEnd = false;
    }
}

void SaveRequestedRecording()
{
    if (!g_recordingRequested)
        return;
    g_recordingRequested = false;
    SaveRecording();
}

void CaptureRequestedScreenshot()
{
    if (!g_screenshotRequested)
        return;
    g_screenshotRequested = false;
    WriteNumberedFile("screenshot", "png", [](int fd) {
        int x, y, width, height;
        GetViewportArea(&x, &y, &width, &height);
        return WriteScreenshotPng(fd, x, y, width, height);
    });
}
