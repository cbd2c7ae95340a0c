#include "framework/destruction_listener.h"

#include "framework/test.h"

void DestructionListener::SayGoodbye(b2Joint* joint)
{
    if (m_test == nullptr)
        return; // a listener serving a world without a scene
    if (m_test->m_mouseJoint == joint)
        m_test->m_mouseJoint = nullptr; // the drag ends silently
    else
        m_test->OnJointDestroyed(joint);
}

void DestructionListener::SayGoodbye(b2Fixture* fixture)
{
    // The world calls this for each fixture of a body it destroys: the inspector lets go of it.
    if (m_test != nullptr && m_test->m_selectedBody == fixture->GetBody())
        m_test->m_selectedBody = nullptr;
}
