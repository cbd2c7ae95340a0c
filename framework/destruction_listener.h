// Keeps the scene's mouse joint valid when the world destroys joints implicitly.
#pragma once

#include <box2d/box2d.h>

class Test;

class DestructionListener : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    Test* m_test = nullptr;
};
