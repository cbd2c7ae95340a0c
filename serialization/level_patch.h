// Changes a few members of a scene document's text in place: every other byte (layout, comments,
// order, the forms of the other values) stays as it was.
#pragma once

#include <string>
#include <vector>

struct LevelMemberEdit
{
    enum class Form
    {
        kFloat,       // hex digits or a decimal number, as the document writes it
        kPlainNumber, // always a decimal number
        kBoolean,
        kInteger
    };
    int body = 0;          // the body's place in the document
    int fixture = -1;      // the fixture's place in the body, or -1 for the body's own member
    int fixtureCount = -1; // fixtures the body should have in the document; -1: not checked
    std::string member;    // the member's name, as the document writes it
    int part = -1;         // a vector's x (0) or y (1); -1 for other members
    Form form = Form::kFloat;
    double value = 0.0;
};

// The text with the edits made; false, with why in `problem`, when an edit has no place in the
// document (a body or fixture it does not hold, a member that is not of the edit's kind).
bool PatchLevelText(const std::string& text, const std::vector<LevelMemberEdit>& edits, std::string& out,
                    std::string& problem);
