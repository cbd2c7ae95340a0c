#include "app/control_panel.h"

#include <GL/freeglut.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>

#include "app/callback_guard.h"
#include "app/level/scene_file.h"
#include "app/message_box.h"
#include "app/panel_buttons.h"
#include "app/panel_layout.h"
#include "app/panels/files_panel.h"
#include "app/panels/inspector_panel.h"
#include "app/panels/plots_panel.h"
#include "app/frame_cost.h"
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

bool OverPanel(int x)
{
    return PanelShown() && x >= windowWidth - kPanelWidth;
}

void IntSpinner(const char* label, int32* value, int lower, int upper)
{
    ImGui::InputInt(label, value, 1, 10);
    if (*value < lower)
        *value = lower;
    if (*value > upper)
        *value = upper;
}

void DrawSceneList()
{
    ImGui::TextUnformatted("Tests");
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    if (ImGui::BeginListBox("##scenes", ImVec2(-1.0f, rowHeight * sceneCount + 6.0f))) {
        for (int32 i = 0; i < sceneCount; ++i) {
            // A file's row is named after the file.
            if (ImGui::Selectable(WindowText(sceneRegistry[i].name, kWindowLineBytes).c_str(),
                                  sceneSelection == i))
                sceneSelection = i;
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
    IntSpinner("Vel Iters", &settings.velocityIterations, 1, 500);
    IntSpinner("Pos Iters", &settings.positionIterations, 0, 100);
    ImGui::InputFloat("Hertz", &panelHertz, 1.0f, 5.0f, "%.1f");
    panelHertz = panelHertz < 5.0f ? 5.0f : (panelHertz > 200.0f ? 200.0f : panelHertz);
    ImGui::PopItemWidth();

    ImGui::CheckboxFlags("Sleep", &settings.enableSleep, 1);
    ImGui::CheckboxFlags("Warm Starting", &settings.enableWarmStarting, 1);
    ImGui::CheckboxFlags("Time of Impact", &settings.enableTimeOfImpact, 1);
    ImGui::CheckboxFlags("Sub-Stepping", &settings.enableSubStepping, 1);
}

void DrawDrawSwitches()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float height = ImGui::GetTextLineHeightWithSpacing() + 10.0f * ImGui::GetFrameHeightWithSpacing() +
                         2.0f * style.WindowPadding.y;
    ImGui::BeginChild("Draw", ImVec2(0.0f, height), true, ImGuiWindowFlags_NoScrollbar);
    ImGui::TextUnformatted("Draw");
    ImGui::CheckboxFlags("Shapes", &settings.drawShapes, 1);
    ImGui::CheckboxFlags("Joints", &settings.drawJoints, 1);
    ImGui::CheckboxFlags("AABBs", &settings.drawAABBs, 1);
    ImGui::CheckboxFlags("Contact Points", &settings.drawContactPoints, 1);
    ImGui::CheckboxFlags("Contact Normals", &settings.drawContactNormals, 1);
    ImGui::CheckboxFlags("Contact Impulses", &settings.drawContactImpulses, 1);
    ImGui::CheckboxFlags("Friction Impulses", &settings.drawFrictionImpulses, 1);
    ImGui::CheckboxFlags("Center of Masses", &settings.drawCentersOfMass, 1);
    ImGui::CheckboxFlags("Statistics", &settings.drawStatistics, 1);
    ImGui::CheckboxFlags("Profile", &settings.drawProfile, 1);
    ImGui::EndChild();
}

void DrawButtons()
{
    const ImVec2 half((kPanelWidth - 24.0f) / 2.0f, 0.0f);
    if (ImGui::Button("Pause", half))
        PauseCallback(0);
    ImGui::SameLine();
    if (ImGui::Button("Single Step", half))
        SingleStepCallback(0);
    if (ImGui::Button("Restart", half))
        RequestRestart();
    ImGui::SameLine();
    if (ImGui::Button("Quit", half))
        QuitCallback(0);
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

    if (PanelShown()) {
        ImGui::SetNextWindowPos(ImVec2(static_cast<float>(windowWidth - kPanelWidth), 0.0f));
        ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kPanelWidth), static_cast<float>(windowHeight)));
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
        ImGui::Begin("Panel", nullptr, flags);
        DrawSceneList();
        ImGui::Separator();
        DrawSolverControls();
        DrawDrawSwitches();
        DrawButtons();
        const SectionContext sections = Sections();
        DrawFilesSection(sections);
        DrawInspectorSection(sections);
        DrawPlotsSection(sections);
        ImGui::End();
    }
    DrawMessageBox();

    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

bool PanelTakesMouse(int button, int state, int x, int y)
{
    if (!g_panelReady)
        return false;
    ImGui_ImplGLUT_MouseFunc(button, state, x, y);
    if (state == GLUT_DOWN && (OverPanel(x) || MessageBoxContains(x, y)))
        g_panelHoldsMouse = true;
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

void PanelSpecialKeyUp(int key, int x, int y)
{
    if (g_panelReady)
        ImGui_ImplGLUT_SpecialUpFunc(key, x, y);
}
