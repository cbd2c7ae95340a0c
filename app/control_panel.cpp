#include "app/control_panel.h"

#include <GL/freeglut.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>
#include <cmath>
#include <imgui.h>
#include <string>
#include <type_traits>
#include <utility>

#include "app/callback_guard.h"
#include "app/level/scene_file.h"
#include "app/message_box.h"
#include "app/panel_buttons.h"
#include "app/panel_layout.h"
#include "app/panels/files_panel.h"
#include "app/panels/inspector_panel.h"
#include "app/frame_cost.h"
#include "app/panels/panel_report.h"
#include "app/panels/plots_panel.h"
#include "app/panels/section_context.h"
#include "app/scene_file_loading.h"
#include "app/scene_input.h"
#include "app/shell_state.h"
#include "app/panels/window_text.h"

namespace {

bool g_panelReady = false;
// What the Files, Body and Plots sections remember between frames.
SectionState g_sections;
// A press that began over the panel keeps its drag and release there too.
bool g_panelHoldsMouse = false;

// Lines kept for the scene's description, so the controls below stay put from scene to scene.
constexpr float kDescriptionLines = 3.0f;

// The panel fills the window's full height, so x alone decides. With a window 640 wide and a panel
// of 200, it starts at x = 440; while hidden it covers nothing.
bool OverPanel(int x)
{
    return PanelShown() && x >= windowWidth - kPanelWidth;
}

// What the spinner field being typed in holds: it applies when the user leaves the field
// (Return, Tab or a click elsewhere), so that typing 82 never runs a frame at 8 hertz. Only one
// field is typed in at a time.
double g_typed = 0.0;

template <typename T> T Clamped(T value, T lower, T upper)
{
    return value < lower ? lower : (value > upper ? upper : value);
}

// A number field with step buttons: the arrows apply at once (Ctrl for the larger step), the
// typed text when the field is left.
template <typename T>
void Spinner(const char* label, T* value, T lower, T upper, T step, T fastStep, const char* format)
{
    const ImGuiDataType type = std::is_floating_point<T>::value ? ImGuiDataType_Float : ImGuiDataType_S32;
    const float spacing = ImGui::GetStyle().ItemInnerSpacing.x;
    const float button = ImGui::GetFrameHeight();
    ImGui::PushID(label);
    ImGui::BeginGroup();
    ImGui::SetNextItemWidth(b2Max(1.0f, ImGui::CalcItemWidth() - 2.0f * (button + spacing)));
    T shown = *value;
    if (ImGui::InputScalar("##field", type, &shown, nullptr, nullptr, format) || ImGui::IsItemActivated())
        g_typed = static_cast<double>(shown);
    // Text that reads as no number (or not a finite one) leaves the value as it was.
    if (ImGui::IsItemDeactivatedAfterEdit() && std::isfinite(g_typed))
        *value = Clamped(static_cast<T>(g_typed), lower, upper);
    ImGui::PushButtonRepeat(true);
    const T change = ImGui::GetIO().KeyCtrl ? fastStep : step;
    ImGui::SameLine(0.0f, spacing);
    if (ImGui::Button("-", ImVec2(button, button)))
        *value = Clamped(static_cast<T>(*value - change), lower, upper);
    ImGui::SameLine(0.0f, spacing);
    if (ImGui::Button("+", ImVec2(button, button)))
        *value = Clamped(static_cast<T>(*value + change), lower, upper);
    ImGui::PopButtonRepeat();
    ImGui::SameLine(0.0f, spacing);
    ImGui::TextUnformatted(label);
    ImGui::EndGroup();
    ReportPanelItem(label, PanelItem::kLabel);
    ImGui::PopID();
}

void DrawSceneList()
{
    ImGui::TextUnformatted("Tests");
    ReportPanelItem("Tests", PanelItem::kLabel);
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (ImGui::BeginListBox("##scenes", ImVec2(-1.0f, rowHeight * sceneCount + 6.0f))) {
        for (int32 i = 0; i < sceneCount; ++i) {
            // A file's row is named after the file.
            const std::string name = WindowText(sceneRegistry[i].name, kWindowLineBytes);
            if (ImGui::Selectable(name.c_str(), sceneSelection == i))
                sceneSelection = i;
            ReportPanelItem(name.c_str(), PanelItem::kButton);
        }
        ImGui::EndListBox();
    }
    // What the selected scene shows, on a grey ground below the list.
    const char* description = sceneRegistry[sceneSelection].description;
    const float height =
        kDescriptionLines * ImGui::GetTextLineHeight() + 2.0f * ImGui::GetStyle().WindowPadding.y;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0.22f, 0.22f, 0.22f, 1.0f));
    ImGui::BeginChild("Description", ImVec2(0.0f, height), false, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextWrapped("%s", description ? description : "");
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

void DrawSolverControls()
{
    ImGui::PushItemWidth(100.0f);
    Spinner<int32>("Vel Iters", &settings.velocityIterations, 1, 500, 1, 10, "%d");
    Spinner<int32>("Pos Iters", &settings.positionIterations, 0, 100, 1, 10, "%d");
    Spinner<float>("Hertz", &panelHertz, 5.0f, 200.0f, 1.0f, 5.0f, "%.1f");
    ImGui::PopItemWidth();

    const std::pair<const char*, int32*> switches[] = {{"Sleep", &settings.enableSleep},
                                                       {"Warm Starting", &settings.enableWarmStarting},
                                                       {"Time of Impact", &settings.enableTimeOfImpact},
                                                       {"Sub-Stepping", &settings.enableSubStepping}};
    for (const auto& s : switches) {
        ImGui::CheckboxFlags(s.first, s.second, 1);
        ReportPanelItem(s.first, PanelItem::kLabel);
    }
}

// The ten switches in their order, read left to right: short neighbours share a row, so that the
// whole panel, its section headers too, fits the default 480-pixel height.
struct DrawSwitch
{
    const char* label;
    int32 Settings::*field;
    bool besidePrevious;
};

const DrawSwitch kDrawSwitches[] = {
    {"Shapes", &Settings::drawShapes, false},
    {"Joints", &Settings::drawJoints, true},
    {"AABBs", &Settings::drawAABBs, false},
    {"Contact Points", &Settings::drawContactPoints, true},
    {"Contact Normals", &Settings::drawContactNormals, false},
    {"Contact Impulses", &Settings::drawContactImpulses, false},
    {"Friction Impulses", &Settings::drawFrictionImpulses, false},
    {"Center of Masses", &Settings::drawCentersOfMass, false},
    {"Statistics", &Settings::drawStatistics, false},
    {"Profile", &Settings::drawProfile, true},
};

int DrawSwitchRows()
{
    int rows = 0;
    for (const DrawSwitch& s : kDrawSwitches)
        rows += s.besidePrevious ? 0 : 1;
    return rows;
}

void DrawDrawSwitches()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = ImGui::GetTextLineHeightWithSpacing() +
                         static_cast<float>(DrawSwitchRows()) * ImGui::GetFrameHeightWithSpacing() +
                         2.0f * style.WindowPadding.y;
    ImGui::BeginChild("Draw", ImVec2(0.0f, height), true, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted("Draw");
    ReportPanelItem("Draw", PanelItem::kLabel);
    for (const DrawSwitch& s : kDrawSwitches) {
        // Twice the usual gap, so the pair reads as two switches.
        if (s.besidePrevious)
            ImGui::SameLine(0.0f, 2.0f * style.ItemSpacing.x);
        ImGui::CheckboxFlags(s.label, &(settings.*s.field), 1);
        ReportPanelItem(s.label, PanelItem::kLabel);
    }
    ImGui::EndChild();
}

void DrawButtons()
{
    // Half the row each, whatever room the panel's scroll bar leaves.
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 half((ImGui::GetContentRegionAvail().x - spacing) / 2.0f, 0.0f);
    const std::pair<const char*, void (*)(int)> buttons[] = {{"Pause", PauseCallback},
                                                             {"Single Step", SingleStepCallback},
                                                             {"Restart", [](int) { RequestRestart(); }},
                                                             {"Quit", QuitCallback}};
    for (size_t i = 0; i < 4; ++i) {
        if (i % 2 == 1)
            ImGui::SameLine(0.0f, spacing);
        if (ImGui::Button(buttons[i].first, half))
            buttons[i].second(0);
        ReportPanelItem(buttons[i].first, PanelItem::kButton);
    }
}

bool LoadGuarded(const char* path)
{
    bool loaded = false;
    // Caught here, inside the panel's frame, so that the frame still ends properly.
    RunGuarded([&] { loaded = LoadSceneFile(path); });
    return loaded;
}

// What the Files, Body and Plots sections see of the shell this frame.
SectionContext Sections()
{
    SectionContext context;
    context.state = &g_sections;
    context.scene = currentScene;
    context.fileRowRuns = sceneIndex == FindRegistryRow(dovran_SceneFile::Create);
    context.loadSceneFile = LoadGuarded;
    context.edit = SceneEdit;
    context.frameCost = &FrameCostHistory();
    return context;
}

} // namespace

SectionState& PanelSections()
{
    return g_sections;
}

void PanelInit()
{
    IMGUI_CHECKVERSION();
    // The context has to exist before the style, the IO settings and both backends are touched.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing is saved between runs

    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    // Compact spacing so all controls fit the default 480-pixel height.
    style.FramePadding = ImVec2(3.0f, 0.0f);
    style.ItemSpacing = ImVec2(4.0f, 1.0f);
    style.ItemInnerSpacing = ImVec2(3.0f, 2.0f);
    style.WindowPadding = ImVec2(6.0f, 3.0f);
    style.WindowRounding = 0.0f;

    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
    // Gives ImGui the current window size now, since the first frame may be drawn before any
    // reshape event arrives.
    ImGui_ImplGLUT_ReshapeFunc(windowWidth, windowHeight);
    g_panelReady = true;
}

void PanelDraw()
{
    if (!g_panelReady)
        return;
    // The window's size as the last reshape left it.
    ImGui_ImplGLUT_ReshapeFunc(windowWidth, windowHeight);
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    BeginPanelReport();

    if (PanelShown()) {
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(windowWidth - kPanelWidth), 0.0f));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelWidth), static_cast<float>(windowHeight)));
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
        ImGui::Begin("Panel", nullptr, flags);
        ReportPanelArea();
        DrawSceneList();
        ImGui::Separator();
        DrawSolverControls();
        DrawDrawSwitches();
        DrawButtons();
        const SectionContext sections = Sections();
        DrawFilesSection(sections);
        DrawInspectorSection(sections);
        DrawPlotsSection(sections);
        // Last, so that a change in them moves no control.
        DrawLoadWarnings(sections);
        ImGui::End();
    }
    DrawMessageBox();
    EndPanelReport();

    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

// A press over the panel or the message box starts a hold that lasts until a button is released,
// wherever the pointer goes meanwhile. A drag begun in the scene stays with the scene even when it
// crosses the panel.
bool PanelTakesMouse(int button, int state, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_MouseFunc(button, state, x, y);
    if (state == GLUT_DOWN && (OverPanel(x) || MessageBoxContains(x, y)))
        g_panelHoldsMouse = true;
    // Read before the release clears the hold, so the release itself still goes to the panel.
    const bool taken = g_panelHoldsMouse;
    if (state == GLUT_UP)
        g_panelHoldsMouse = false;
    return taken;
}

bool PanelTakesMotion(int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_MotionFunc(x, y);
    return g_panelHoldsMouse;
}

// The wheel has no press to hold on to, so the pointer's place alone decides.
bool PanelTakesWheel(int wheel, int direction, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_MouseWheelFunc(wheel, direction, x, y);
    return OverPanel(x) || MessageBoxContains(x, y);
}

bool PanelTakesKey(unsigned char key, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_KeyboardFunc(key, x, y);
    // Asks about text input rather than keyboard focus in general, so shortcuts keep working after
    // a click on a button and stop only while a field is being typed in.
    return ImGui::GetIO().WantTextInput;
}

bool PanelTakesKeyUp(unsigned char key, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_KeyboardUpFunc(key, x, y);
    return ImGui::GetIO().WantTextInput;
}

bool PanelTakesSpecialKey(int key, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_SpecialFunc(key, x, y);
    return ImGui::GetIO().WantTextInput;
}

// Reports nothing to the caller, unlike the other key functions; ImGui only needs to learn that
// the key is up.
void PanelSpecialKeyUp(int key, int x, int y)
{
    if (g_panelReady)
        ImGui_ImplGLUT_SpecialUpFunc(key, x, y);
}
