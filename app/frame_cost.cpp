/*
 * Collects a frame's timings in one shared array, whose slots match the order in which the plot
 * series are added. RecordFrameCost appends the array to the history as one sample, so the timing
 * calls come before it. Timing a part twice in a frame keeps the later value.
 */
#include "app/frame_cost.h"

#include <box2d/box2d.h>

#include "framework/plot_history.h"
#include "framework/test.h"

namespace {

struct FrameCost
{
    FrameCost()
    {
        history.Add("world step", "ms", nullptr);
        history.Add("scene's own work", "ms", nullptr);
        history.Add("drawing", "ms", nullptr);
        history.Add("panel", "ms", nullptr);
    }

    PlotHistory history;
    // This frame's parts so far, in the order of the series.
    float parts[PlotHistory::kMaxSeries] = {};
    long frames = 0;
};

FrameCost& Cost()
{
    static FrameCost cost;
    return cost;
}

} // namespace

void TimeSceneStep(const Test& scene, void (*step)())
{
    // A stopped world is drawn, not stepped: its profile is its last step's.
    const bool stepped = !scene.IsStopped();
    b2Timer timer;
    step();
    const float total = timer.GetMilliseconds();
    const float world = stepped ? scene.m_world->GetProfile().step : 0.0f;
    Cost().parts[0] = world;
    // Two separate clocks, so the difference is held at zero or above: 5 ms in all with 3 in the
    // world leaves 2.
    Cost().parts[1] = total > world ? total - world : 0.0f;
}

void TimeDrawing(void (*draw)())
{
    b2Timer timer;
    draw();
    Cost().parts[2] = timer.GetMilliseconds();
}

void TimePanel(void (*panel)())
{
    b2Timer timer;
    panel();
    Cost().parts[3] = timer.GetMilliseconds();
}

void RecordFrameCost()
{
    FrameCost& cost = Cost();
    cost.history.Append(++cost.frames, cost.parts);
    // A part not timed next frame then plots as zero, not as this frame's value.
    for (float& part : cost.parts)
        part = 0.0f;
}

const PlotHistory& FrameCostHistory()
{
    return Cost().history;
}
