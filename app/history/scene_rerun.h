// A scene re-simulated out of sight from the run's history: built where the history built it and
// fed the recorded input and settings frame by frame, it reaches each frame's state bit for bit,
// which the history's hash of every frame confirms.
#pragma once

#include <box2d/box2d.h>

#include <chrono>

#include "app/history/recording.h"

class Test;

// How a re-simulation builds and drives its scenes, handed in by the shell, which knows the rows.
struct SceneMaker
{
    // A new scene of registry row `row`; the scene file's row builds it from `document`, a scene
    // that reads a data file from its document in `dataFiles`, leaving alone what the running
    // scene uses.
    Test* (*build)(int row, const SceneDocumentPtr& document, const DataFiles& dataFiles) = nullptr;
    // The rows the scene list has now.
    int (*rows)() = nullptr;
    // An input event (not a restart) reaching `scene` as it reaches the running one.
    void (*deliver)(Test* scene, const RecordedEvent& event) = nullptr;
};

class SceneRerun
{
public:
    using Clock = std::chrono::steady_clock;

    // Builds the scene as the history's scene start did.
    SceneRerun(const SceneMaker& maker, const SceneStart& start);
    // Takes over a scene that stands exactly at `frame` of the history, with the frame's input
    // taken up to `nextEvent`.
    SceneRerun(const SceneMaker& maker, Test* scene, int row, long frame, size_t nextEvent,
               const RecordedState& state, const RandomState& random, const SceneDocumentPtr& document,
               const DataFiles& dataFiles, const b2Vec2& view);
    ~SceneRerun();
    SceneRerun(const SceneRerun&) = delete;
    SceneRerun& operator=(const SceneRerun&) = delete;

    // Frames complete.
    long Frame() const { return m_frame; }
    // Runs frames until `frame` is complete or `deadline` has passed; false once a frame's state
    // differs from the history's.
    bool AdvanceTo(long frame, Clock::time_point deadline = Clock::time_point::max());
    // Delivers the input the history holds for the frame after this one, without running it: the
    // newest frame's scene has taken the input that came after it.
    void TakeWaitingInput();
    // The scene stands at `frame` as the history has it (not only as a start to run from).
    bool Shows(long frame) const;
    bool Failed() const { return m_failedFrame >= 0; }
    long FailedFrame() const { return m_failedFrame; }

    // The scene, its registry row, the tracked values as the frame left them, and the view centre
    // if the scene moves it (a camera that follows an actor).
    Test* Scene() const { return m_scene; }
    int Row() const { return m_row; }
    const RecordedState& State() const { return m_state; }
    bool MovesView() const { return m_viewMoved; }
    // The random source as the frame left it.
    const RandomState& Random() const { return m_random; }
    b2Vec2 View() const { return m_view; }
    // Hands the scene over to the caller, who deletes it.
    Test* Release();

private:
    void Build();
    void TakeInput(long frame);
    void RunFrame();

    SceneMaker m_maker;
    Test* m_scene = nullptr;
    int m_row = 0;
    long m_frame = 0;
    size_t m_next = 0;
    RecordedState m_state;
    RandomState m_random{};
    // What the scene file's row is built from at this frame.
    SceneDocumentPtr m_document;
    // What a build reads for the data files there: the run's copies, never the disk.
    DataFiles m_dataFiles;
    b2Vec2 m_view{0.0f, 20.0f};
    bool m_viewMoved = false;
    long m_failedFrame = -1;
};
