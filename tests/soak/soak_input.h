// A seeded random stream of what a user does between two frames: keys, mouse, panel edits.
#pragma once

#include <cstdint>
#include <random>

class SoakInput
{
public:
    SoakInput(std::uint64_t seed, int scene);

    // Sends this frame's events through the shell's own callbacks and the scene's mouse operations.
    void BeforeFrame();
    // Lets go of held keys and buttons, as a user leaving the scene would.
    void ReleaseAll();

    long m_events = 0;

private:
    enum class Drag
    {
        kNone,
        kLeft,
        kShiftLeft,
        kRight
    };

    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
    void PickPointer();
    void Keys();
    void ShellKeys();
    void Mouse();
    void PanelEdits();

    std::mt19937_64 m_random;
    // Keys held down, by byte value.
    bool m_held[256] = {};
    Drag m_drag = Drag::kNone;
    int m_x = 0, m_y = 0;
    // A scene left with [ or ] is returned to on the next frame with the opposite key.
    unsigned char m_returnKey = 0;
};
