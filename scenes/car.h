// The top-down car: a chassis and four tires on locked revolute joints; the front two steer.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "scenes/car_controls.h"
#include "scenes/car_tire.h"

class Car
{
public:
    explicit Car(b2World* world);
    // Destroys the tires' bodies; the chassis goes with the world.
    ~Car();
    Car(const Car&) = delete;
    Car& operator=(const Car&) = delete;

    // One control step, before the world steps.
    void Update(int controlState);
    void Steer(int controlState);

    b2Body* m_chassis;
    std::vector<CarTire*> m_tires; // rear left, rear right, front left, front right
    b2RevoluteJoint* m_frontLeftJoint;
    b2RevoluteJoint* m_frontRightJoint;
};
