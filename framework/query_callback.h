// Finds a dynamic body's fixture under a world point (mouse picking).
#pragma once

#include <box2d/box2d.h>

class QueryCallback : public b2QueryCallback
{
public:
    explicit QueryCallback(const b2Vec2& point) : m_point(point), m_fixture(nullptr) {}

    bool ReportFixture(b2Fixture* fixture) override;

    b2Vec2 m_point;
    b2Fixture* m_fixture;
};
