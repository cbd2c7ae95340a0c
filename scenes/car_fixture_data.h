// User data on the fixtures that take part in the car's traction: tires and ground areas.
// Each object belongs to its fixture and is deleted when the fixture is destroyed.
#pragma once

enum FixtureUserDataKind
{
    kGroundArea = 0,
    kCarTire = 1,
};

class FixtureUserDataR
{
public:
    virtual int GetKind() { return m_kind; }
    virtual ~FixtureUserDataR() = default;

protected:
    explicit FixtureUserDataR(int kind) : m_kind(kind) {}

    int m_kind;
};

class CarTireFUDR : public FixtureUserDataR
{
public:
    CarTireFUDR() : FixtureUserDataR(kCarTire) {}
};

// A patch of ground that changes the grip and rolling drag of the tires touching it.
class GroundAreaFUDR : public FixtureUserDataR
{
public:
    GroundAreaFUDR(float tractionFactor, float dragFactor)
        : FixtureUserDataR(kGroundArea), m_tractionFactor(tractionFactor), m_dragFactor(dragFactor)
    {
    }

    float m_tractionFactor;
    float m_dragFactor;
};
