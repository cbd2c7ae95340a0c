// One tire of the top-down car: its own body, sideways grip, drive toward a target speed,
// spin damping and rolling drag, scaled by the ground areas it touches.
#pragma once

#include <box2d/box2d.h>

#include <set>

#include "scenes/car_fixture_data.h"

class CarTire
{
public:
    explicit CarTire(b2World* world);
    ~CarTire();
    CarTire(const CarTire&) = delete;
    CarTire& operator=(const CarTire&) = delete;

    void UpdateTraction();
    void AddGroundArea(GroundAreaFUDR* area);
    void RemoveGroundArea(GroundAreaFUDR* area);

    void ApplyFriction();
    void ApplyDrive(int controlState);

    b2Body* m_body;
    float m_forwardSpeedLimit = 300.0f;
    float m_reverseSpeedLimit = -40.0f;
    float m_driveForce = 950.0f;
    float m_lateralImpulseLimit = 9.0f;
    // The sideways impulse the last step asked of the tire to stop its slide; past the limit it slips.
    float m_lateralImpulse = 0.0f;
    std::set<GroundAreaFUDR*> m_touchedAreas;
    float m_traction = 1.0f;
    float m_drag = 1.0f;
};
