// For window tests: with DEMO_PANEL_REPORT naming a file, each frame of the panel writes there
// where its labelled items lie and how much room their labels need, so a test can tell that
// every label is whole and in view at the window's size, and the lines of the message boxes.
#pragma once

enum class PanelItem
{
    // A button: its label is clipped to the button, so it needs its text's width and padding.
    kButton,
    // A check box, heading or line of text: the item's rectangle holds its whole label.
    kLabel,
    // A line of the window's message boxes: a problem's, or a notice's.
    kProblemLine,
    kNoticeLine,
};

// Call at the start of the panel's frame.
void BeginPanelReport();
// Call at the panel window's start: the visible part of its content.
void ReportPanelArea();
// Call right after the item labelled `label` (text after "##" is not shown).
void ReportPanelItem(const char* label, PanelItem kind);
// Call once the panel is drawn: replaces the file with this frame's items.
void EndPanelReport();
