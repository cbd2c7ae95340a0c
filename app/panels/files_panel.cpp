#include "app/panels/files_panel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <imgui.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/history/recording.h"
#include "app/level/scene_file.h"
#include "app/level/scene_file_reload.h"
#include "app/panels/numbered_file.h"
#include "app/panels/panel_report.h"
#include "app/panels/panel_width.h"
#include "app/panels/screenshot.h"
#include "app/panels/section_context.h"
#include "app/panels/status_slot.h"
#include "app/panels/typed_number.h"
#include "app/panels/window_text.h"
#include "framework/test.h"
#include "framework/user_messages.h"
#include "io/file_writer.h"
#include "serialization/world_serializer.h"

namespace {

// How long what was written, or why not, stays in the panel.
constexpr double kStatusSeconds = 4.0;
// Amber: not the red of refusals, not the panel's white.
const ImVec4 kWarningColour(1.0f, 0.8f, 0.3f, 1.0f);

// Lines kept for what was written or loaded, or why not: a reason may take two.
constexpr int kStatusLines = 2;

constexpr float kMinRecordingMinutes = 0.1f;
constexpr float kMaxRecordingMinutes = 600.0f;

// What was written or loaded, or why not, for a few seconds; a typed path may be long.
void SetStatus(SectionState& s, const std::string& status)
{
    s.status = WindowText(status, kWindowLineBytes);
    s.statusUntil = ImGui::GetTime() + kStatusSeconds;
}

void ShowStatus(SectionState& s, const char* name, bool written, int error)
{
    SetStatus(s, written ? std::string("Wrote ") + name
                         : std::string("Could not write ") + name + ": " + std::strerror(error));
}

void LoadTypedPath(const SectionContext& context)
{
    SectionState& s = *context.state;
    if (s.loadPath[0] == '\0')
        return;
    // The shell catches what the load throws inside the panel's frame, so the frame still ends.
    const bool loaded = context.loadSceneFile(s.loadPath);
    // The reader's message itself is in the window's message box.
    SetStatus(s, (loaded ? "Loaded " : "Could not load ") + std::string(s.loadPath));
}

} // namespace

// The world's text with the names its file gave, so a level saved after editing keeps them.
void NameSceneObjects(const Test& scene, WorldSerializer& serializer)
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
}

namespace {

// The scene's world as text, with the names it was read with; empty when the writer refuses it.
std::string SavedText(const Test& scene, WorldSerializer& serializer)
{
    // A level file's world is written as the level it was read from.
    if (const auto* level = dynamic_cast<const dovran_SceneFile*>(&scene))
        return level->LevelText(serializer);
    NameSceneObjects(scene, serializer);
    return serializer.SaveToText(scene.m_world);
}

// Writes the first free PREFIX-N.SUFFIX through write(fd) and says in the section how it went.
void WriteNumberedFile(SectionState& s, const char* prefix, const char* suffix,
                       const std::function<bool(int)>& write)
{
    char name[64];
    int fd = CreateNumberedFile(prefix, suffix, name, sizeof(name));
    if (fd < 0) {
        const int error = errno;
        std::snprintf(name, sizeof(name), "%s-N.%s", prefix, suffix);
        ShowStatus(s, name, false, error);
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
    ShowStatus(s, name, written, error);
}

void WriteNumberedFile(SectionState& s, const char* prefix, const char* suffix, const std::string& text)
{
    WriteNumberedFile(s, prefix, suffix, [&](int fd) { return WriteFully(fd, text.data(), text.size()); });
}

} // namespace

void DrawLoadWarnings(const SectionContext& context)
{
    if (!context.fileRowRuns)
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

void SaveRunningWorld(SectionState& s, const Test& scene, size_t maxBytes)
{
    // Its bodies are not finite: the file could not be read back.
    if (scene.IsStopped()) {
        SetStatus(s, "Not saved: the world is stopped");
        return;
    }
    WorldSerializer serializer;
    const std::string text = SavedText(scene, serializer);
    if (text.empty()) {
        // A world the reader would not take back (stepped out of bounds, say) is not written.
        SetStatus(s, "Could not write world-N.json: " + TrimmedMessage(serializer.LastMessage()));
        return;
    }
    // The reader would refuse a larger file, as SaveToFile does.
    if (text.size() > maxBytes) {
        SetStatus(s, "Could not write world-N.json: " + std::to_string(text.size()) +
                         " bytes, more than the reader's limit of " + std::to_string(maxBytes));
        return;
    }
    WriteNumberedFile(s, "world", "json", text);
}

// Between frames, so that the recording ends on a whole frame.
static void SaveRecording(SectionState& s)
{
    const long frames = static_cast<long>(s.recordingMinutes * 60.0f * 60.0f + 0.5f);
    WriteNumberedFile(s, "recording", "rec", RecordingSoFar(frames));
}

void PushSectionHeaderColours()
{
    // Not the blue of the buttons above, so the header reads as a section title.
    ImGui::PushStyleColor(ImGuiCol_Header, ImVec4(0.30f, 0.30f, 0.30f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, ImVec4(0.38f, 0.38f, 0.38f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, ImVec4(0.45f, 0.45f, 0.45f, 1.0f));
}

const char* FilesStatus(const SectionState& s)
{
    return !s.status.empty() && ImGui::GetTime() < s.statusUntil ? s.status.c_str() : "";
}

void DrawFilesSection(const SectionContext& context)
{
    SectionState& s = *context.state;
    PushSectionHeaderColours();
    const bool open = ImGui::CollapsingHeader("Files");
    ImGui::PopStyleColor(3);
    if (ImGui::IsItemToggledOpen())
        s.scrollToEnd = true;
    ReportPanelItem("Files", PanelItem::kLabel);
    if (!open)
        return;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 half((ImGui::GetContentRegionAvail().x - spacing) / 2.0f, 0.0f);
    if (ImGui::Button("Save world", half) && context.scene)
        SaveRunningWorld(s, *context.scene);
    ReportPanelItem("Save world", PanelItem::kButton);
    ImGui::SameLine(0.0f, spacing);
    if (ImGui::Button("Screenshot", half))
        s.screenshotRequested = true;
    ReportPanelItem("Screenshot", PanelItem::kButton);
    // The run's last minutes, replayable with --replay or --check; the button as wide as its
    // label needs, the field beside it takes the rest.
    if (ImGui::Button("Save recording"))
        s.recordingRequested = true;
    ReportPanelItem("Save recording", PanelItem::kButton);
    ImGui::SameLine(0.0f, spacing);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (TypedNumber(&s.typed, "##minutes", &s.recordingMinutes, "%.1f min"))
        s.recordingMinutes =
            s.recordingMinutes < kMinRecordingMinutes
                ? kMinRecordingMinutes
                : (s.recordingMinutes > kMaxRecordingMinutes ? kMaxRecordingMinutes : s.recordingMinutes);
    // Kept whether or not there is something to say, so that no control below moves.
    DrawStatusSlot("##files-status", FilesStatus(s), kStatusLines);

    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - 40.0f);
    const bool entered = ImGui::InputTextWithHint("##load", "level.json", s.loadPath, sizeof(s.loadPath),
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::PopItemWidth();
    ImGui::SameLine();
    if (ImGui::Button("Load") || entered)
        LoadTypedPath(context);
    ReportPanelItem("Load", PanelItem::kButton);
    // Off, a saved file shows only after r.
    ImGui::Checkbox("Reload file on save", &SceneFileWatchEnabled());
    ReportPanelItem("Reload file on save", PanelItem::kLabel);
    if (s.scrollToEnd) {
        ImGui::SetScrollHereY(1.0f);
        s.scrollToEnd = false;
    }
}

void SaveRequestedRecording(SectionState& s)
{
    if (!s.recordingRequested)
        return;
    s.recordingRequested = false;
    SaveRecording(s);
}

void CaptureRequestedScreenshot(SectionState& s, int x, int y, int width, int height)
{
    if (!s.screenshotRequested)
        return;
    s.screenshotRequested = false;
    WriteNumberedFile(s, "screenshot", "png",
                      [&](int fd) { return WriteScreenshotPng(fd, x, y, width, height); });
}
