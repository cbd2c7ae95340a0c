/*
 * Grows one box over the boxes of all child shapes of the fixtures in the world, each placed by
 * its body's transform.
 */
#include "framework/world_extent.h"

bool FixtureBounds(b2World* world, b2AABB* bounds)
{
    bool any = false;
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                b2AABB part;
                fixture->GetShape()->ComputeAABB(&part, body->GetTransform(), child);
                // The first box is copied, since the caller's bounds may hold anything; without
                // fixtures it stays unwritten.
                if (any)
                    bounds->Combine(part);
                else
                    *bounds = part;
                any = true;
            }
        }
    }
    return any;
}
