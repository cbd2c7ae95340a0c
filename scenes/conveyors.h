// Conveyor belts: two wavy belts carry boxes back and forth; the actors drive on their own undersides.
// Keys: q and e drive the circle, w throws it up; a and d drive the trapezoid.
#pragma once

#include "framework/test.h"

// A conveyor surface: contacts whose direction from this fixture toward the other one lies strictly
// between the two angles (in the fixture's body frame) get the speed.
struct ConveyorData
{
    float minAngle;
    float maxAngle;
    float speed;
};

class dovran_Conveyors : public Test
{
public:
    dovran_Conveyors();
    static Test* Create() { return new dovran_Conveyors; }

    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void Step(Settings* settings) override;
    void OnKeyDown(unsigned char key) override;
    void OnKeyUp(unsigned char key) override;

    // The fixtures point at these records, so they live as long as the scene.
    ConveyorData m_circleConveyor;
    ConveyorData m_polygonConveyor;
    ConveyorData m_upperBelt;
    ConveyorData m_lowerBelt;
    b2Body* m_circleBody;

private:
    void Draw(int32 helpRow);
    // The mean speed of the bodies touching `belt`, 0 when none does.
    float CarriedSpeed(const ConveyorData* belt) const;
};
