/*
 * Ends the query at the first dynamic fixture whose shape really contains the point.
 */
#include "framework/query_callback.h"

bool QueryCallback::ReportFixture(b2Fixture* fixture)
{
    if (fixture->GetBody()->GetType() == b2_dynamicBody && fixture->TestPoint(m_point)) {
        m_fixture = fixture;
        return false; // the first hit wins
    }
    return true;
}
