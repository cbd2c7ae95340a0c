/*
 * Finds the first place where two worlds differ, comparing floats by their bits and everything
 * else as integers, and puts that place in words. WorldBitDifference checks the world settings and
 * the body and joint counts, then walks both body lists in step, then both joint lists, with one
 * Comparer carrying the state. A failing check records its message and returns false, and the &&
 * and || chains stop there, so the message kept is that of the first mismatch. Pointers mean
 * nothing across worlds, so bodies and joints are matched by list position through the maps.
 */
#include "world_bits.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>

namespace {

// Copies the float's bytes so that the comparison sees the exact pattern. With == 0.0f would equal
// -0.0f and a NaN would differ from itself; by bits the two zeros differ and identical NaNs match.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class Comparer
{
public:
    std::string m_difference;

    bool Same(const std::string& what, float a, float b)
    {
        if (Bits(a) == Bits(b))
            return true;
        std::ostringstream text;
        // Nine significant digits tell any two different finite floats apart. The default of six
        // would print 0.1f and the float just above it both as 0.1; nine give 0.100000001 and
        // 0.100000009.
        text.precision(9);
        text << what << ": " << a << " vs " << b;
        m_difference = text.str();
        return false;
    }

    bool Same(const std::string& what, b2Vec2 a, b2Vec2 b)
    {
        return Same(what + ".x", a.x, b.x) && Same(what + ".y", a.y, b.y);
    }

    // Takes bools, enums and the 16-bit filter fields as well, since they widen to long long
    // without loss; a bool shows as 0 or 1.
    bool SameInt(const std::string& what, long long a, long long b)
    {
        if (a == b)
            return true;
        m_difference = what + ": " + std::to_string(a) + " vs " + std::to_string(b);
        return false;
    }

    bool Bodies(b2Body* a, b2Body* b, const std::string& at)
    {
        b2MassData ma, mb;
        a->GetMassData(&ma);
        b->GetMassData(&mb);
        // The transform keeps its rotation as a sine and cosine apart from the angle, so both are
        // compared: equal angles do not prove equal stored rotations.
        if (!(SameInt(at + " type", a->GetType(), b->GetType()) &&
              Same(at + " position", a->GetPosition(), b->GetPosition()) &&
              Same(at + " angle", a->GetAngle(), b->GetAngle()) &&
              Same(at + " rotation", a->GetTransform().q.GetXAxis(), b->GetTransform().q.GetXAxis()) &&
              Same(at + " world centre", a->GetWorldCenter(), b->GetWorldCenter()) &&
              Same(at + " linear velocity", a->GetLinearVelocity(), b->GetLinearVelocity()) &&
              Same(at + " angular velocity", a->GetAngularVelocity(), b->GetAngularVelocity()) &&
              Same(at + " linear damping", a->GetLinearDamping(), b->GetLinearDamping()) &&
              Same(at + " angular damping", a->GetAngularDamping(), b->GetAngularDamping()) &&
              Same(at + " gravity scale", a->GetGravityScale(), b->GetGravityScale()) &&
              SameInt(at + " bullet", a->IsBullet(), b->IsBullet()) &&
              SameInt(at + " sleeping allowed", a->IsSleepingAllowed(), b->IsSleepingAllowed()) &&
              SameInt(at + " awake", a->IsAwake(), b->IsAwake()) &&
              SameInt(at + " enabled", a->IsEnabled(), b->IsEnabled()) &&
              SameInt(at + " fixed rotation", a->IsFixedRotation(), b->IsFixedRotation()) &&
              Same(at + " mass", ma.mass, mb.mass) && Same(at + " centre", ma.center, mb.center) &&
              Same(at + " inertia", ma.I, mb.I)))
            return false;
        b2Fixture* fa = a->GetFixtureList();
        b2Fixture* fb = b->GetFixtureList();
        // The step reads GetNext from both pointers, which works because the loop body returns as
        // soon as one of them is null. With 2 fixtures against 3, k = 2 finds fa null and ends
        // there with "exists: 0 vs 1".
        for (int k = 0; fa || fb; ++k, fa = fa->GetNext(), fb = fb->GetNext()) {
            const std::string place = at + ".fixture[" + std::to_string(k) + "]";
            if (!fa || !fb)
                return SameInt(place + " exists", fa != nullptr, fb != nullptr);
            if (!Fixtures(fa, fb, place))
                return false;
        }
        return true;
    }

    // Needs two non-null fixtures. The label grows on the way down, so a mismatch can read "body 2
    // in list order.fixture[0] vertex 3.x: 1 vs 1.5".
    bool Fixtures(b2Fixture* a, b2Fixture* b, const std::string& at)
    {
        const b2Filter& x = a->GetFilterData();
        const b2Filter& y = b->GetFilterData();
        // The shape types must be found equal here, before the switch below casts both shapes by
        // the type of a alone. The radius sits in the base class b2Shape, so it is compared once
        // for every shape kind.
        if (!(Same(at + " friction", a->GetFriction(), b->GetFriction()) &&
              Same(at + " restitution", a->GetRestitution(), b->GetRestitution()) &&
              Same(at + " density", a->GetDensity(), b->GetDensity()) &&
              SameInt(at + " sensor", a->IsSensor(), b->IsSensor()) &&
              SameInt(at + " category", x.categoryBits, y.categoryBits) &&
              SameInt(at + " mask", x.maskBits, y.maskBits) &&
              SameInt(at + " group", x.groupIndex, y.groupIndex) &&
              SameInt(at + " shape", a->GetType(), b->GetType()) &&
              Same(at + " radius", a->GetShape()->m_radius, b->GetShape()->m_radius)))
            return false;
        switch (a->GetType()) {
        case b2Shape::e_circle:
            return Same(at + " centre", static_cast<b2CircleShape*>(a->GetShape())->m_p,
                        static_cast<b2CircleShape*>(b->GetShape())->m_p);
        case b2Shape::e_edge: {
            auto* ea = static_cast<b2EdgeShape*>(a->GetShape());
            auto* eb = static_cast<b2EdgeShape*>(b->GetShape());
            // Vertices 1 and 2 are the edge itself; 0 and 3 are the neighbours used for smooth
            // collision when the edge is one-sided, and they are compared whether or not it is.
            return Same(at + " vertex0", ea->m_vertex0, eb->m_vertex0) &&
                   Same(at + " vertex1", ea->m_vertex1, eb->m_vertex1) &&
                   Same(at + " vertex2", ea->m_vertex2, eb->m_vertex2) &&
                   Same(at + " vertex3", ea->m_vertex3, eb->m_vertex3) &&
                   SameInt(at + " one-sided", ea->m_oneSided, eb->m_oneSided);
        }
        case b2Shape::e_polygon: {
            auto* pa = static_cast<b2PolygonShape*>(a->GetShape());
            auto* pb = static_cast<b2PolygonShape*>(b->GetShape());
            // The count is checked first because the loop below indexes both arrays up to the
            // count of pa. Slots past the count are not compared, so leftovers there make no
            // difference.
            if (!SameInt(at + " vertex count", pa->m_count, pb->m_count) ||
                !Same(at + " centroid", pa->m_centroid, pb->m_centroid))
                return false;
            for (int i = 0; i < pa->m_count; ++i)
                if (!Same(at + " vertex " + std::to_string(i), pa->m_vertices[i], pb->m_vertices[i]) ||
                    !Same(at + " normal " + std::to_string(i), pa->m_normals[i], pb->m_normals[i]))
                    return false;
            return true;
        }
        case b2Shape::e_chain: {
            auto* ca = static_cast<b2ChainShape*>(a->GetShape());
            auto* cb = static_cast<b2ChainShape*>(b->GetShape());
            // As with polygons, equal counts make the shared index valid for both arrays. A chain
            // built with CreateLoop stores its first vertex again at the end, so a loop of 4
            // points has count 5 here.
            if (!SameInt(at + " vertex count", ca->m_count, cb->m_count) ||
                !Same(at + " previous vertex", ca->m_prevVertex, cb->m_prevVertex) ||
                !Same(at + " next vertex", ca->m_nextVertex, cb->m_nextVertex))
                return false;
            for (int i = 0; i < ca->m_count; ++i)
                if (!Same(at + " vertex " + std::to_string(i), ca->m_vertices[i], cb->m_vertices[i]))
                    return false;
            return true;
        }
        default:
            return true;
        }
    }

    // The anchors as the joint keeps them, in its bodies' frames.
    template <typename JointType>
    bool LocalAnchors(const JointType* x, const JointType* y, const std::string& at)
    {
        // Compared besides the world anchors in Joints, because those are worked out from the body
        // transforms and rounding there can hide a small difference in the stored values.
        return Same(at + " local anchor A", x->GetLocalAnchorA(), y->GetLocalAnchorA()) &&
               Same(at + " local anchor B", x->GetLocalAnchorB(), y->GetLocalAnchorB());
    }

    // A limit's switch and ends, as revolute, prismatic and wheel joints keep them.
    template <typename JointType> bool Limits(const JointType* x, const JointType* y, const std::string& at)
    {
        // The ends count even while the limit is off, since they take effect once it is switched
        // on.
        return SameInt(at + " limit", x->IsLimitEnabled(), y->IsLimitEnabled()) &&
               Same(at + " lower", x->GetLowerLimit(), y->GetLowerLimit()) &&
               Same(at + " upper", x->GetUpperLimit(), y->GetUpperLimit());
    }

    // A motor's switch and speed; its strength is a torque or a force, named by the joint.
    template <typename JointType> bool Motor(const JointType* x, const JointType* y, const std::string& at)
    {
        return SameInt(at + " motor", x->IsMotorEnabled(), y->IsMotorEnabled()) &&
               Same(at + " motor speed", x->GetMotorSpeed(), y->GetMotorSpeed());
    }

    template <typename JointType> bool Spring(const JointType* x, const JointType* y, const std::string& at)
    {
        return Same(at + " stiffness", x->GetStiffness(), y->GetStiffness()) &&
               Same(at + " damping", x->GetDamping(), y->GetDamping());
    }

    bool Joints(b2Joint* a, b2Joint* b, const std::string& at)
    {
        // Bodies are compared by position in their world's list. The letter of a map names the
        // world and that of GetBodyA or GetBodyB the end of the joint, so m_bodyB[b->GetBodyA()]
        // is the second world's body at end A. The type check comes first so that the casts below
        // fit both joints.
        if (!(SameInt(at + " type", a->GetType(), b->GetType()) &&
              SameInt(at + " body A", m_bodyA[a->GetBodyA()], m_bodyB[b->GetBodyA()]) &&
              SameInt(at + " body B", m_bodyA[a->GetBodyB()], m_bodyB[b->GetBodyB()]) &&
              SameInt(at + " collide connected", a->GetCollideConnected(), b->GetCollideConnected()) &&
              Same(at + " anchor A", a->GetAnchorA(), b->GetAnchorA()) &&
              Same(at + " anchor B", a->GetAnchorB(), b->GetAnchorB())))
            return false;
        switch (a->GetType()) {
        case e_revoluteJoint: {
            auto* x = static_cast<b2RevoluteJoint*>(a);
            auto* y = static_cast<b2RevoluteJoint*>(b);
            return LocalAnchors(x, y, at) &&
                   Same(at + " reference angle", x->GetReferenceAngle(), y->GetReferenceAngle()) &&
                   Limits(x, y, at) && Motor(x, y, at) &&
                   Same(at + " max torque", x->GetMaxMotorTorque(), y->GetMaxMotorTorque());
        }
        case e_prismaticJoint: {
            auto* x = static_cast<b2PrismaticJoint*>(a);
            auto* y = static_cast<b2PrismaticJoint*>(b);
            return LocalAnchors(x, y, at) && Same(at + " axis", x->GetLocalAxisA(), y->GetLocalAxisA()) &&
                   Same(at + " reference angle", x->GetReferenceAngle(), y->GetReferenceAngle()) &&
                   Limits(x, y, at) && Motor(x, y, at) &&
                   Same(at + " max force", x->GetMaxMotorForce(), y->GetMaxMotorForce());
        }
        case e_distanceJoint: {
            auto* x = static_cast<b2DistanceJoint*>(a);
            auto* y = static_cast<b2DistanceJoint*>(b);
            return LocalAnchors(x, y, at) && Same(at + " length", x->GetLength(), y->GetLength()) &&
                   Same(at + " min", x->GetMinLength(), y->GetMinLength()) &&
                   Same(at + " max", x->GetMaxLength(), y->GetMaxLength()) && Spring(x, y, at);
        }
        case e_pulleyJoint: {
            auto* x = static_cast<b2PulleyJoint*>(a);
            auto* y = static_cast<b2PulleyJoint*>(b);
            return Same(at + " ground A", x->GetGroundAnchorA(), y->GetGroundAnchorA()) &&
                   Same(at + " ground B", x->GetGroundAnchorB(), y->GetGroundAnchorB()) &&
                   Same(at + " length A", x->GetLengthA(), y->GetLengthA()) &&
                   Same(at + " length B", x->GetLengthB(), y->GetLengthB()) &&
                   Same(at + " ratio", x->GetRatio(), y->GetRatio());
        }
        case e_mouseJoint: {
            auto* x = static_cast<b2MouseJoint*>(a);
            auto* y = static_cast<b2MouseJoint*>(b);
            return Same(at + " target", x->GetTarget(), y->GetTarget()) &&
                   Same(at + " max force", x->GetMaxForce(), y->GetMaxForce()) && Spring(x, y, at);
        }
        case e_gearJoint: {
            auto* x = static_cast<b2GearJoint*>(a);
            auto* y = static_cast<b2GearJoint*>(b);
            // A gear refers to two other joints, which are compared in full on their own turns, so
            // here it is enough that the references have equal list positions.
            return SameInt(at + " joint 1", m_jointA[x->GetJoint1()], m_jointB[y->GetJoint1()]) &&
                   SameInt(at + " joint 2", m_jointA[x->GetJoint2()], m_jointB[y->GetJoint2()]) &&
                   Same(at + " ratio", x->GetRatio(), y->GetRatio());
        }
        case e_wheelJoint: {
            auto* x = static_cast<b2WheelJoint*>(a);
            auto* y = static_cast<b2WheelJoint*>(b);
            return LocalAnchors(x, y, at) && Same(at + " axis", x->GetLocalAxisA(), y->GetLocalAxisA()) &&
                   Motor(x, y, at) &&
                   Same(at + " max torque", x->GetMaxMotorTorque(), y->GetMaxMotorTorque()) &&
                   Spring(x, y, at) && Limits(x, y, at);
        }
        case e_weldJoint: {
            auto* x = static_cast<b2WeldJoint*>(a);
            auto* y = static_cast<b2WeldJoint*>(b);
            return LocalAnchors(x, y, at) &&
                   Same(at + " reference angle", x->GetReferenceAngle(), y->GetReferenceAngle()) &&
                   Spring(x, y, at);
        }
        case e_frictionJoint: {
            auto* x = static_cast<b2FrictionJoint*>(a);
            auto* y = static_cast<b2FrictionJoint*>(b);
            return LocalAnchors(x, y, at) && Same(at + " max force", x->GetMaxForce(), y->GetMaxForce()) &&
                   Same(at + " max torque", x->GetMaxTorque(), y->GetMaxTorque());
        }
        default:
            return true;
        }
    }

    // List positions, filled by WorldBitDifference before the first call of Joints. operator[]
    // would add an unknown pointer as 0, the number of the first in the list, so a lookup made too
    // early could pass as a match.
    std::map<b2Body*, int> m_bodyA, m_bodyB;
    std::map<b2Joint*, int> m_jointA, m_jointB;
};

} // namespace

std::string WorldBitDifference(b2World* a, b2World* b)
{
    Comparer compare;
    // The counts are settled here, so both lists in each loop below run out together and x && y
    // cannot hide an extra body or joint.
    if (!compare.Same("gravity", a->GetGravity(), b->GetGravity()) ||
        !compare.SameInt("allow sleeping", a->GetAllowSleeping(), b->GetAllowSleeping()) ||
        !compare.SameInt("auto clear forces", a->GetAutoClearForces(), b->GetAutoClearForces()) ||
        !compare.SameInt("warm starting", a->GetWarmStarting(), b->GetWarmStarting()) ||
        !compare.SameInt("continuous physics", a->GetContinuousPhysics(), b->GetContinuousPhysics()) ||
        !compare.SameInt("sub-stepping", a->GetSubStepping(), b->GetSubStepping()) ||
        !compare.SameInt("body count", a->GetBodyCount(), b->GetBodyCount()) ||
        !compare.SameInt("joint count", a->GetJointCount(), b->GetJointCount()))
        return compare.m_difference;
    int index = 0;
    for (b2Body *x = a->GetBodyList(), *y = b->GetBodyList(); x && y;
         x = x->GetNext(), y = y->GetNext(), ++index) {
        compare.m_bodyA[x] = index;
        compare.m_bodyB[y] = index;
        if (!compare.Bodies(x, y, "body " + std::to_string(index) + " in list order"))
            return compare.m_difference;
    }
    index = 0;
    // A pass of its own, because a gear can stand in the list before the joints it refers to: the
    // engine puts new joints at the front. Creating a revolute, a prismatic and then a gear gives
    // gear 0, prismatic 1, revolute 2, so comparing in the same pass would look up 1 and 2 too
    // early.
    for (b2Joint *x = a->GetJointList(), *y = b->GetJointList(); x && y; x = x->GetNext(), y = y->GetNext()) {
        compare.m_jointA[x] = index;
        compare.m_jointB[y] = index++;
    }
    index = 0;
    for (b2Joint *x = a->GetJointList(), *y = b->GetJointList(); x && y;
         x = x->GetNext(), y = y->GetNext(), ++index)
        if (!compare.Joints(x, y, "joint " + std::to_string(index) + " in list order"))
            return compare.m_difference;
    return std::string();
}
