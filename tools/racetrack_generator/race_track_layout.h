// The race track's centre line: straights and bends of different radii, driven clockwise,
// starting at (0, -40) heading +y so that the car's start at the origin lies on a straight.
// Points are given by distance along the line and offset to its right.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace race_track {

constexpr double kHalfWidth = 9.0;
constexpr double kPi = 3.14159265358979323846;

// A straight (radius 0) or a bend turning right (turn < 0) or left (turn > 0) by |turn| radians.
struct Piece
{
    double length;
    double radius;
    double turn;
};

inline std::vector<Piece> Pieces()
{
    const auto bend = [](double radius, double turn) {
        return Piece{radius * std::fabs(turn), radius, turn};
    };
    return {
        {120.0, 0.0, 0.0},                              // start straight, up the left side
        bend(35.0, -kPi),                               // hairpin at the top
        {40.0, 0.0, 0.0},       bend(20.0, kPi / 2.0),  // left kink
        bend(25.0, -kPi / 2.0),                         // and back right
        {17.0, 0.0, 0.0},       bend(40.0, -kPi / 2.0), // fast sweeper
        {53.0, 0.0, 0.0},                               // bottom straight
        bend(22.0, -kPi / 2.0),                         // tight corner onto the start straight
    };
}

inline double LapLength()
{
    double total = 0.0;
    for (const Piece& piece : Pieces())
        total += piece.length;
    return total;
}

struct Pose
{
    double x, y;
    double heading; // angle of the direction of travel from +x
};

// The pose on the centre line at distance s (taken modulo the lap).
inline Pose PoseAt(double s)
{
    const double lap = LapLength();
    s = std::fmod(s, lap);
    if (s < 0.0)
        s += lap;
    Pose pose{0.0, -40.0, kPi / 2.0};
    for (const Piece& piece : Pieces()) {
        const double d = std::fmin(s, piece.length);
        if (piece.radius == 0.0) {
            pose.x += d * std::cos(pose.heading);
            pose.y += d * std::sin(pose.heading);
        } else {
            // Centre of the bend lies to the left for a left turn, to the right for a right turn.
            const double side = piece.turn > 0.0 ? 1.0 : -1.0;
            const double cx = pose.x - side * piece.radius * std::sin(pose.heading);
            const double cy = pose.y + side * piece.radius * std::cos(pose.heading);
            const double heading = pose.heading + side * d / piece.radius;
            pose.x = cx + side * piece.radius * std::sin(heading);
            pose.y = cy - side * piece.radius * std::cos(heading);
            pose.heading = heading;
        }
        s -= d;
        if (s <= 0.0)
            break;
    }
    return pose;
}

// The point at distance s along the line, offset to the right of the direction of travel.
inline b2Vec2 PointAt(double s, double rightOffset)
{
    const Pose pose = PoseAt(s);
    const double x = pose.x + rightOffset * std::sin(pose.heading);
    const double y = pose.y - rightOffset * std::cos(pose.heading);
    return b2Vec2(static_cast<float>(x), static_cast<float>(y));
}

// Distances along the line at which to place wall vertices: piece ends, and bends cut into
// steps of at most 5 degrees.
inline std::vector<double> VertexStations()
{
    std::vector<double> stations;
    double start = 0.0;
    for (const Piece& piece : Pieces()) {
        const int steps =
            piece.radius == 0.0 ? 1 : static_cast<int>(std::ceil(std::fabs(piece.turn) / (kPi / 36.0)));
        for (int i = 0; i < steps; ++i)
            stations.push_back(start + piece.length * i / steps);
        start += piece.length;
    }
    return stations;
}

} // namespace race_track
