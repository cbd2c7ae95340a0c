/*
 * Describes the members of a Box2D scene as tables of rows, one table each for the world, bodies,
 * fixtures, every shape kind, the members joints share and every joint kind. A row joins a
 * member's name, kind and bound to small functions that find its place in a description, fetch it
 * from a running object, place it in a joint definition or edit it live. The constexpr helpers
 * build rows by wrapping one another, and the table functions hand the finished arrays out by
 * kind. Lookups by name, the naming of a live joint's kind and the list of editable members all
 * work from these same rows, so a member is described in one place.
 */
#include "serialization/scene_tables.h"

#include "engine/joint_softness.h"
#include "serialization/scene_bounds.h"
#include "serialization/member_edits.h"
#include "serialization/scene_checks.h"
#include "serialization/scene_names.h"
#include "serialization/scene_warning_rules.h"
#include "serialization/shape_checks.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The rows are data; these spell out where a value goes and where it comes from.
#define SCENE_FIELD(Description, member)                                                                     \
    [](void* d) -> void* { return &static_cast<Description*>(d)->member; }
// Both pointers arrive as void*, so the compiler cannot check them: object must point to an Object
// and out to a Type. An integer row writes an int64_t even where the engine holds 16 bits, so the
// caller has to supply an int64_t. The expression reaches the object as o and the names and
// indexes as serializer.
#define SCENE_WRITE(Type, Object, expression)                                                                \
    [](void* object, const SceneNames& serializer, void* out) {                                              \
        Object& o = *static_cast<Object*>(object);                                                           \
        (void)o;                                                                                             \
        (void)serializer;                                                                                    \
        *static_cast<Type*>(out) = (expression);                                                             \
        return true;                                                                                         \
    }
// When the condition fails this returns false and leaves out untouched, so the caller may use out
// only after true. Rows use it to leave out a member that equals its default: a gravityScale of 1
// is not written, and its row holds 1 as the default.
#define SCENE_WRITE_IF(Type, Object, condition, expression)                                                  \
    [](void* object, const SceneNames& serializer, void* out) {                                              \
        Object& o = *static_cast<Object*>(object);                                                           \
        (void)o;                                                                                             \
        (void)serializer;                                                                                    \
        if (!(condition))                                                                                    \
            return false;                                                                                    \
        *static_cast<Type*>(out) = (expression);                                                             \
        return true;                                                                                         \
    }

// Where building puts a joint member in the engine's joint definition.
#define SCENE_DEF(Def, member) [](void* d) -> void* { return &static_cast<Def*>(d)->member; }
// How the Body section reads a member of a running body or fixture, and changes it.
#define SCENE_EDIT_GET(Object, expression)                                                                   \
    [](const void* object, int part) -> float {                                                              \
        const Object& o = *static_cast<const Object*>(object);                                               \
        (void)part;                                                                                          \
        return static_cast<float>(expression);                                                               \
    }
// The new value always comes as a float, so setters compare it with 0 for a boolean and cast it
// for filter bits; a float holds every 16-bit integer exactly. The statement may be several
// statements split by semicolons, but a comma outside parentheses would end the macro argument.
// For a vector, part 0 is x and part 1 is y.
#define SCENE_EDIT_SET(Object, statement)                                                                    \
    [](void* object, int part, float v) {                                                                    \
        Object& o = *static_cast<Object*>(object);                                                           \
        (void)part;                                                                                          \
        (void)v;                                                                                             \
        statement;                                                                                           \
    }

using Field = void* (*)(void*);
using Write = bool (*)(void*, const SceneNames&, void*);
using Check = bool (*)(RowCheck&);

// Starts from a value-initialised row, so whatever the wrappers further down do not set stays
// empty. AddEditable depends on this: it takes a row as editable only when its edit label is set.
constexpr MemberRow Row(const char* name, MemberKind kind, unsigned flags, float bound, float defaultValue,
                        Field field, Write write)
{
    MemberRow row{};
    row.name = name;
    row.kind = kind;
    row.flags = flags;
    row.bound = bound;
    row.defaultValue = defaultValue;
    row.field = field;
    row.write = write;
    return row;
}

// The bound limits the size of the value on both sides of zero: unless a flag or an edit floor
// says otherwise, EditRange lets an edit run from -bound to +bound.
constexpr MemberRow Float(const char* name, float bound, Field field, Write write, unsigned flags = 0,
                          float defaultValue = 0.0f)
{
    return Row(name, MemberKind::kFloat, flags, bound, defaultValue, field, write);
}

// The flag is added to whatever flags the caller passes, and EditRange then starts the range at 0
// instead of at -bound.
constexpr MemberRow NonNegative(const char* name, float bound, Field field, Write write, unsigned flags = 0)
{
    return Row(name, MemberKind::kFloat, flags | kNonNegative, bound, 0.0f, field, write);
}

// One bound serves both x and y, and the default is 0 for the row as a whole.
constexpr MemberRow Vector(const char* name, float bound, Field field, Write write, unsigned flags = 0)
{
    return Row(name, MemberKind::kVector, flags, bound, 0.0f, field, write);
}

// A row has a single float for its default, so true is kept as 1 and false as 0.
constexpr MemberRow Boolean(const char* name, bool defaultValue, Field field, Write write)
{
    return Row(name, MemberKind::kBoolean, 0, 0.0f, defaultValue ? 1.0f : 0.0f, field, write);
}

// The bound is left at 0 and says nothing about the range; for 16-bit fields EditRange takes the
// range from the flags. The default passes through a float, which is exact for the values used
// here, the largest being 0xFFFF, 65535. Passing kIndex as the kind marks a number that refers to
// a body or a joint by its place.
constexpr MemberRow Integer(const char* name, int defaultValue, Field field, Write write, unsigned flags = 0,
                            MemberKind kind = MemberKind::kInteger)
{
    return Row(name, kind, flags, 0.0f, static_cast<float>(defaultValue), field, write);
}

// Strings have neither a bound nor a default value, so both are 0 here and mean nothing.
constexpr MemberRow Text(const char* name, Field field, Write write)
{
    return Row(name, MemberKind::kString, 0, 0.0f, 0.0f, field, write);
}

// Names a place where objects or a shape are nested. It has no field and no write function,
// because the contents are described by the rows of a table of their own.
constexpr MemberRow Nested(const char* name, MemberKind kind, unsigned flags = 0)
{
    return Row(name, kind, flags, 0.0f, 0.0f, nullptr, nullptr);
}

// A rule sits among the members but is not one: its name is empty and its kind is kCheck, which
// makes Find and Knows pass over it. The needs are names of members in the same table, so renaming
// a member means renaming it here too; the compiler does not notice a mismatch.
constexpr MemberRow Rule(Check check, unsigned flags, const char* need0 = nullptr,
                         const char* need1 = nullptr, const char* need2 = nullptr)
{
    MemberRow row = Row("", MemberKind::kCheck, flags, 0.0f, 0.0f, nullptr, nullptr);
    row.check = check;
    row.needs[0] = need0;
    row.needs[1] = need1;
    row.needs[2] = need2;
    return row;
}

// Takes the row by value and returns the changed copy, as the other wrappers do, so they can be
// nested freely inside one array element. Wrapping a Rule this way would replace its check, since
// both use the same slot.
constexpr MemberRow Checked(MemberRow row, Check check)
{
    row.check = check;
    return row;
}

// Ties a row to another member of the same table by name, such as vertex0 to hasVertex0. In the
// tables here the named boolean comes before the rows that depend on it.
constexpr MemberRow When(MemberRow row, const char* when)
{
    row.when = when;
    return row;
}

// Gives a member a second name. Knows accepts it, while Find looks only at the main name.
constexpr MemberRow Alias(MemberRow row, const char* alias)
{
    row.alias = alias;
    return row;
}

// Adds the place in the engine's joint definition that goes with the description field. Both
// places are reached through void*, so their types have to agree with the row's kind, for instance
// b2Vec2 for a vector on both sides.
constexpr MemberRow Builds(MemberRow row, Field def)
{
    row.def = def;
    return row;
}

using EditGet = float (*)(const void*, int);
using EditSet = void (*)(void*, int, float);
// Minus infinity never wins the std::max in EditRange, so a row without a floor keeps the lower
// end given by its own bound.
constexpr float kNoFloor = -std::numeric_limits<float>::infinity();

// A member the Body section shows at `order` and a recording names `recorded`.
constexpr MemberRow Edited(MemberRow row, int order, const char* label, const char* recorded, unsigned flags,
                           EditGet get, EditSet set, float floor = kNoFloor)
{
    // A single value has one recorded name, so the second stays null. The label must not be null,
    // as that is how AddEditable tells editable rows from the rest.
    row.edit = MemberEdit{order, label, {recorded, nullptr}, flags, floor, get, set};
    return row;
}

// A vector member, edited and recorded as its x and its y.
constexpr MemberRow EditedVector(MemberRow row, int order, const char* label, const char* recordedX,
                                 const char* recordedY, unsigned flags, EditGet get, EditSet set)
{
    // There is one edit with one getter and one setter for both coordinates; AddEditable turns it
    // into two entries that differ only in their part. No floor can be given, so the range of a
    // vector comes from its bound and flags alone.
    row.edit = MemberEdit{order, label, {recordedX, recordedY}, flags, kNoFloor, get, set};
    return row;
}

// The length is deduced from the array, so adding a row needs no count to be changed. The table
// points at the rows instead of copying them, so the array has to outlive it; the arrays here have
// static storage.
template <size_t N> constexpr MemberTable Table(const char* name, const MemberRow (&rows)[N])
{
    return MemberTable{name, rows, N};
}

// Moves the inertia from the body's origin to the centre of mass by the parallel axis rule. With
// mass 2, centre (3, 0) and I 20, the part due to the offset is 2 * 9 = 18, which leaves 2.
float CentredInertia(const b2MassData& mass)
{
    return mass.I - mass.mass * b2Dot(mass.center, mass.center);
}

// Box2D gives the inertia in this structure about the body's origin, not about the centre of mass,
// which is why CentredInertia has a term to take away.
b2MassData MassOf(const b2Body& body)
{
    b2MassData mass;
    body.GetMassData(&mass);
    return mass;
}

// The inertia is reported about the origin. Without inertia about the centre of mass (fixed
// rotation, or none given) that is just mass times |centre|², which would read back as an
// impossible inertia: it is written only when there is rotational inertia to restore.
bool WritesInertia(const b2Body& body)
{
    const b2MassData mass = MassOf(body);
    const float centred = CentredInertia(mass);
    // A fixed-rotation body with mass 2 and centre (3, 0) reports I 18 and has 0 left about its
    // centre, so nothing is written. The reciprocal is tested as well because a positive value can
    // be so small that its inverse overflows to infinity, and the inverse is what a solver works
    // with.
    return mass.I != 0.0f && centred > 0.0f && std::isfinite(1.0f / centred);
}

// Values the writer derives (springs from stiffness and damping, anchors from local points) can
// round a hair past a bound that the value read met; they are written at the bound. Anything
// further out is left for the checks to refuse.
float WithinRounding(float value, float low, float high)
{
    // The slack is relative to the bound. With a high bound of 100 it reaches to about 100.001:
    // 100.0005 becomes 100, while 100.01 is returned unchanged for the checks to refuse.
    const float kRounding = 1.0e-5f;
    if (value > high && value <= high * (1.0f + kRounding))
        return high;
    // Because the slack is a fraction of the bound, a low bound of 0 has none, and a value below 0
    // comes back as it is. The arithmetic expects bounds that are zero or positive; for a negative
    // bound the band would lie on the wrong side. BoundedPoint therefore passes magnitudes.
    if (value < low && value >= low * (1.0f - kRounding))
        return low;
    return value;
}

JointSpring BoundedSpring(JointSpring spring)
{
    // A frequency of 0 is not held to the minimum: only a positive one has to lie between
    // kMinFrequency and kMaxFrequency.
    if (spring.frequencyHz > 0.0f)
        spring.frequencyHz = WithinRounding(spring.frequencyHz, kMinFrequency, kMaxFrequency);
    // The damping ratio is adjusted on its own, whatever the frequency is, since it is written as
    // a separate member.
    spring.dampingRatio = WithinRounding(spring.dampingRatio, 0.0f, kMaxDampingRatio);
    return spring;
}

b2Vec2 BoundedPoint(b2Vec2 point)
{
    // WithinRounding is made for positive bounds, so each coordinate is bounded by its magnitude
    // and gets its sign back afterwards. An x a hair below -kMaxLength thus ends at exactly
    // -kMaxLength, just as one a hair above kMaxLength ends at kMaxLength.
    const float x = WithinRounding(std::fabs(point.x), 0.0f, kMaxLength);
    const float y = WithinRounding(std::fabs(point.y), 0.0f, kMaxLength);
    return b2Vec2(std::copysign(x, point.x), std::copysign(y, point.y));
}

// Works for joints that offer stiffness and damping, here the distance and wheel joints. The file
// holds frequency and damping ratio instead, and turning one pair into the other depends on the
// masses of the bodies, so both are passed. The two rows of a joint each call this and keep one
// half of the result.
template <typename J> JointSpring SpringOf(J& joint)
{
    return BoundedSpring(
        LinearSpring(joint.GetStiffness(), joint.GetDamping(), joint.GetBodyA(), joint.GetBodyB()));
}

// A mouse joint pulls only its body B towards the target, so the conversion gets no body A. This
// matches the rule in kMouseRows, which checks the spring against body B.
JointSpring MouseSpring(b2MouseJoint& joint)
{
    return BoundedSpring(LinearSpring(joint.GetStiffness(), joint.GetDamping(), nullptr, joint.GetBodyB()));
}

// Returns a copy, so the written list does not depend on the shape staying alive. A count of 0
// gives an empty list.
std::vector<b2Vec2> PointsOf(const b2Vec2* points, int count)
{
    return std::vector<b2Vec2>(points, points + count);
}

const b2PolygonShape& PolygonOf(b2Shape& shape)
{
    // The cast is not checked at run time: the caller must already know that the shape is a
    // polygon, which holds as long as kPolygonRows is used only for polygons. The assert below
    // checks the count in debug builds only.
    const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(shape);
    assert(polygon.m_count <= b2_maxPolygonVertices && "vertexCount <= 8");
    return polygon;
}

// Straight continuations are what a chain without ghost vertices gets on reading.
bool BentBefore(const b2ChainShape& chain)
{
    // The comparison is exact, and the same test decides both hasPrevVertex and prevVertex, so the
    // flag and the point are written together or not at all. Changing one of the two rows to
    // another test would break that pairing.
    return !(chain.m_prevVertex == StraightPrevVertex(chain.m_vertices, chain.m_count));
}

bool BentAfter(const b2ChainShape& chain)
{
    // The counterpart of BentBefore for the far end of the chain, shared in the same way by
    // hasNextVertex and nextVertex.
    return !(chain.m_nextVertex == StraightNextVertex(chain.m_vertices, chain.m_count));
}

using SD = SceneDescription;
using BD = BodyDescription;
using FD = FixtureDescription;
using JD = JointDescription;

// clang-format off
const MemberRow kWorldRows[] = {
    Vector("gravity", kMaxGravity, SCENE_FIELD(SD, gravity), SCENE_WRITE(b2Vec2, b2World, o.GetGravity())),
    Boolean("allowSleep", false, SCENE_FIELD(SD, allowSleep), SCENE_WRITE(bool, b2World, o.GetAllowSleeping())),
    Boolean("autoClearForces", false, SCENE_FIELD(SD, autoClearForces),
            SCENE_WRITE(bool, b2World, o.GetAutoClearForces())),
    Boolean("warmStarting", false, SCENE_FIELD(SD, warmStarting), SCENE_WRITE(bool, b2World, o.GetWarmStarting())),
    Boolean("continuousPhysics", false, SCENE_FIELD(SD, continuousPhysics),
            SCENE_WRITE(bool, b2World, o.GetContinuousPhysics())),
    Boolean("subStepping", false, SCENE_FIELD(SD, subStepping), SCENE_WRITE(bool, b2World, o.GetSubStepping())),
    Nested("body", MemberKind::kObjects),
    Nested("joint", MemberKind::kObjects),
};

// The edit order numbers are independent of the order of the rows: mass stands near the end but
// has order 4, so it is shown between angular velocity and linear damping. SetTransform replaces
// position and angle together, so the position setter passes on the current angle and the other
// coordinate, and the angle setter the current position. Members written under a condition are
// left out at the default their row carries: awake appears only when true, allowSleep and active
// only when false.
const MemberRow kBodyRows[] = {
    Checked(Integer("type", 0, nullptr, SCENE_WRITE(int64_t, b2Body, static_cast<int>(o.GetType())), kTypeComment),
            CheckBodyType),
    EditedVector(Vector("position", kMaxLength, SCENE_FIELD(BD, def.position), SCENE_WRITE(b2Vec2, b2Body, o.GetPosition())),
                 0, "Position", "position-x", "position-y", kEditWakes,
                 SCENE_EDIT_GET(b2Body, part == 0 ? o.GetPosition().x : o.GetPosition().y),
                 SCENE_EDIT_SET(b2Body, o.SetTransform(part == 0 ? b2Vec2(v, o.GetPosition().y) : b2Vec2(o.GetPosition().x, v),
                                                       o.GetAngle()))),
    Edited(Float("angle", kMaxAngle, SCENE_FIELD(BD, def.angle), SCENE_WRITE(float, b2Body, o.GetAngle())),
           1, "Angle", "angle", kEditWakes, SCENE_EDIT_GET(b2Body, o.GetAngle()),
           SCENE_EDIT_SET(b2Body, o.SetTransform(o.GetPosition(), v))),
    EditedVector(Vector("linearVelocity", kMaxSpeed, SCENE_FIELD(BD, def.linearVelocity),
                        SCENE_WRITE(b2Vec2, b2Body, o.GetLinearVelocity()), kRoundedAsleep),
                 2, "Velocity", "velocity-x", "velocity-y", kEditNotStatic,
                 SCENE_EDIT_GET(b2Body, part == 0 ? o.GetLinearVelocity().x : o.GetLinearVelocity().y),
                 SCENE_EDIT_SET(b2Body, b2Vec2 w = o.GetLinearVelocity(); (part == 0 ? w.x : w.y) = v;
                                o.SetLinearVelocity(w))),
    Edited(Float("angularVelocity", kMaxSpeed, SCENE_FIELD(BD, def.angularVelocity),
                 SCENE_WRITE(float, b2Body, o.GetAngularVelocity())),
           3, "Ang. velocity", "spin", kEditNotStatic, SCENE_EDIT_GET(b2Body, o.GetAngularVelocity()),
           SCENE_EDIT_SET(b2Body, o.SetAngularVelocity(v))),
    Edited(NonNegative("linearDamping", kMaxDamping, SCENE_FIELD(BD, def.linearDamping),
                       SCENE_WRITE_IF(float, b2Body, o.GetLinearDamping() != 0.0f, o.GetLinearDamping())),
           5, "Lin. damping", "linear-damping", kEditWakes, SCENE_EDIT_GET(b2Body, o.GetLinearDamping()),
           SCENE_EDIT_SET(b2Body, o.SetLinearDamping(v))),
    Edited(NonNegative("angularDamping", kMaxDamping, SCENE_FIELD(BD, def.angularDamping),
                       SCENE_WRITE_IF(float, b2Body, o.GetAngularDamping() != 0.0f, o.GetAngularDamping())),
           6, "Ang. damping", "angular-damping", kEditWakes, SCENE_EDIT_GET(b2Body, o.GetAngularDamping()),
           SCENE_EDIT_SET(b2Body, o.SetAngularDamping(v))),
    Edited(Float("gravityScale", kMaxGravityScale, SCENE_FIELD(BD, def.gravityScale),
                 SCENE_WRITE_IF(float, b2Body, o.GetGravityScale() != 1.0f, o.GetGravityScale()), 0, 1.0f),
           7, "Gravity scale", "gravity-scale", kEditWakes, SCENE_EDIT_GET(b2Body, o.GetGravityScale()),
           SCENE_EDIT_SET(b2Body, o.SetGravityScale(v))),
    Boolean("allowSleep", true, SCENE_FIELD(BD, def.allowSleep),
            SCENE_WRITE_IF(bool, b2Body, !o.IsSleepingAllowed(), false)),
    Edited(Boolean("awake", false, SCENE_FIELD(BD, def.awake), SCENE_WRITE_IF(bool, b2Body, o.IsAwake(), true)),
           9, "Awake", "awake", kEditNotStatic, SCENE_EDIT_GET(b2Body, o.IsAwake()),
           SCENE_EDIT_SET(b2Body, o.SetAwake(v != 0.0f))),
    Boolean("fixedRotation", false, SCENE_FIELD(BD, def.fixedRotation),
            SCENE_WRITE_IF(bool, b2Body, o.IsFixedRotation(), true)),
    Edited(Boolean("bullet", false, SCENE_FIELD(BD, def.bullet), SCENE_WRITE_IF(bool, b2Body, o.IsBullet(), true)),
           8, "Bullet", "bullet", 0, SCENE_EDIT_GET(b2Body, o.IsBullet()), SCENE_EDIT_SET(b2Body, o.SetBullet(v != 0.0f))),
    Boolean("active", true, SCENE_FIELD(BD, def.enabled), SCENE_WRITE_IF(bool, b2Body, !o.IsEnabled(), false)),
    Text("name", SCENE_FIELD(BD, name),
         SCENE_WRITE_IF(std::string, b2Body, !serializer.BodyName(&o).empty(), serializer.BodyName(&o))),
    Nested("fixture", MemberKind::kObjects),
    Edited(NonNegative("massData-mass", kMaxMass, SCENE_FIELD(BD, mass.mass),
                       SCENE_WRITE_IF(float, b2Body, MassOf(o).mass != 0.0f, MassOf(o).mass), kMassValue),
           4, "Mass", "mass", kEditDynamicOnly | kEditWakes | kEditChangesMass, SCENE_EDIT_GET(b2Body, o.GetMass()),
           SCENE_EDIT_SET(b2Body, SetBodyMass(&o, v)), kMinMass),
    Vector("massData-center", kMaxLength, SCENE_FIELD(BD, mass.center),
           SCENE_WRITE_IF(b2Vec2, b2Body, MassOf(o).center.x != 0.0f || MassOf(o).center.y != 0.0f,
                          MassOf(o).center)),
    NonNegative("massData-I", kMaxInertia, SCENE_FIELD(BD, mass.I),
                SCENE_WRITE_IF(float, b2Body, WritesInertia(o), WithinRounding(MassOf(o).I, 0.0f, kMaxInertia)),
                kRounded),
    Rule(CheckMassData, 0, "massData-mass", "massData-center", "massData-I"),
    Rule(WarnStaticVelocity, kAfterAll),
    Rule(WarnAsleepWithVelocity, kAfterAll),
    Rule(WarnMassMismatch, kAfterAll),
};

// Restitution means nothing below 0: a file may hold such a value, an edit starts at 0.
const MemberRow kFixtureRows[] = {
    Edited(Float("restitution", kMaxCoefficient, SCENE_FIELD(FD, def.restitution),
                 SCENE_WRITE_IF(float, b2Fixture, o.GetRestitution() != 0.0f, o.GetRestitution())),
           2, "Restitution", "restitution", 0, SCENE_EDIT_GET(b2Fixture, o.GetRestitution()),
           SCENE_EDIT_SET(b2Fixture, SetFixtureRestitution(&o, v)), 0.0f),
    Edited(NonNegative("friction", kMaxCoefficient, SCENE_FIELD(FD, def.friction),
                       SCENE_WRITE_IF(float, b2Fixture, o.GetFriction() != 0.0f, o.GetFriction())),
           1, "Friction", "friction", 0, SCENE_EDIT_GET(b2Fixture, o.GetFriction()),
           SCENE_EDIT_SET(b2Fixture, SetFixtureFriction(&o, v))),
    Edited(NonNegative("density", kMaxDensity, SCENE_FIELD(FD, def.density),
                       SCENE_WRITE_IF(float, b2Fixture, o.GetDensity() != 0.0f, o.GetDensity())),
           0, "Density", "density", kEditChangesMass, SCENE_EDIT_GET(b2Fixture, o.GetDensity()),
           SCENE_EDIT_SET(b2Fixture, SetFixtureDensity(&o, v))),
    Edited(Boolean("sensor", false, SCENE_FIELD(FD, def.isSensor), SCENE_WRITE_IF(bool, b2Fixture, o.IsSensor(), true)),
           3, "Sensor", "sensor", 0, SCENE_EDIT_GET(b2Fixture, o.IsSensor()),
           SCENE_EDIT_SET(b2Fixture, o.SetSensor(v != 0.0f))),
    Edited(Integer("filter-categoryBits", 1, SCENE_FIELD(FD, def.filter.categoryBits),
                   SCENE_WRITE_IF(int64_t, b2Fixture, o.GetFilterData().categoryBits != 0x0001,
                                  o.GetFilterData().categoryBits),
                   kField16 | kUnsigned),
           4, "Category", "category", 0, SCENE_EDIT_GET(b2Fixture, o.GetFilterData().categoryBits),
           SCENE_EDIT_SET(b2Fixture, b2Filter f = o.GetFilterData(); f.categoryBits = static_cast<uint16>(v);
                          o.SetFilterData(f))),
    Edited(Integer("filter-maskBits", 0xFFFF, SCENE_FIELD(FD, def.filter.maskBits),
                   SCENE_WRITE_IF(int64_t, b2Fixture, o.GetFilterData().maskBits != 0xFFFF, o.GetFilterData().maskBits),
                   kField16 | kUnsigned),
           5, "Mask", "mask", 0, SCENE_EDIT_GET(b2Fixture, o.GetFilterData().maskBits),
           SCENE_EDIT_SET(b2Fixture, b2Filter f = o.GetFilterData(); f.maskBits = static_cast<uint16>(v);
                          o.SetFilterData(f))),
    Edited(Integer("filter-groupIndex", 0, SCENE_FIELD(FD, def.filter.groupIndex),
                   SCENE_WRITE_IF(int64_t, b2Fixture, o.GetFilterData().groupIndex != 0, o.GetFilterData().groupIndex),
                   kField16),
           6, "Group", "group", 0, SCENE_EDIT_GET(b2Fixture, o.GetFilterData().groupIndex),
           SCENE_EDIT_SET(b2Fixture, b2Filter f = o.GetFilterData(); f.groupIndex = static_cast<int16>(v);
                          o.SetFilterData(f))),
    Text("name", SCENE_FIELD(FD, name),
         SCENE_WRITE_IF(std::string, b2Fixture, !serializer.FixtureName(&o).empty(), serializer.FixtureName(&o))),
    // Tried in this order: the first one present is the fixture's shape.
    Nested("circle", MemberKind::kShape),
    Nested("edge", MemberKind::kShape),
    Nested("loop", MemberKind::kShape, kReadOnly), // written as a chain
    Nested("chain", MemberKind::kShape),
    Nested("polygon", MemberKind::kShape),
};

// All shape tables fill the same flat FixtureDescription, each using the fields it needs. The
// radius is a member of b2Shape itself, while the centre needs the cast to b2CircleShape, so these
// rows fit circles only.
const MemberRow kCircleRows[] = {
    NonNegative("radius", kMaxLength, SCENE_FIELD(FD, radius), SCENE_WRITE(float, b2Shape, o.m_radius)),
    Vector("center", kMaxLength, SCENE_FIELD(FD, center),
           SCENE_WRITE(b2Vec2, b2Shape, static_cast<b2CircleShape&>(o).m_p)),
};

// Read edges are two-sided: their ghost vertices are checked but have no effect. Only one-sided
// edges (made in code) have ghost vertices that matter, and only theirs are written.
const MemberRow kEdgeRows[] = {
    Vector("vertex1", kMaxLength, SCENE_FIELD(FD, vertex1),
           SCENE_WRITE(b2Vec2, b2Shape, static_cast<b2EdgeShape&>(o).m_vertex1)),
    Vector("vertex2", kMaxLength, SCENE_FIELD(FD, vertex2),
           SCENE_WRITE(b2Vec2, b2Shape, static_cast<b2EdgeShape&>(o).m_vertex2)),
    Boolean("hasVertex0", false, nullptr, SCENE_WRITE_IF(bool, b2Shape, static_cast<b2EdgeShape&>(o).m_oneSided, true)),
    Boolean("hasVertex3", false, nullptr, SCENE_WRITE_IF(bool, b2Shape, static_cast<b2EdgeShape&>(o).m_oneSided, true)),
    When(Vector("vertex0", kMaxLength, nullptr,
                SCENE_WRITE_IF(b2Vec2, b2Shape, static_cast<b2EdgeShape&>(o).m_oneSided,
                               static_cast<b2EdgeShape&>(o).m_vertex0)),
         "hasVertex0"),
    When(Vector("vertex3", kMaxLength, nullptr,
                SCENE_WRITE_IF(b2Vec2, b2Shape, static_cast<b2EdgeShape&>(o).m_oneSided,
                               static_cast<b2EdgeShape&>(o).m_vertex3)),
         "hasVertex3"),
    Rule(CheckEdgeLength, kAfterAll),
};

// The points are written in the order the polygon shape stores them, which need not be the order
// they were given in, since Box2D builds a convex hull from them. PolygonOf runs twice here, once
// for the points and once for the count.
const MemberRow kPolygonRows[] = {
    Row("vertices", MemberKind::kVectorArray, kStop, kMaxLength, 0.0f, SCENE_FIELD(FD, vertices),
        SCENE_WRITE(std::vector<b2Vec2>, b2Shape, PointsOf(PolygonOf(o).m_vertices, PolygonOf(o).m_count))),
    Rule(CheckPolygon, kAfterAll),
};

// Reading fills the same vertices field as a chain or polygon, and there is no write function
// because a running loop is a b2ChainShape like any other. One made by Box2D's CreateLoop from 4
// points holds 5, the first repeated at the end, so as a chain it is written with 5 points, and
// its ghost vertices are added wherever they are not straight continuations.
const MemberRow kLoopRows[] = {
    Row("vertices", MemberKind::kVectorArray, kStop | kReadOnly, kMaxLength, 0.0f, SCENE_FIELD(FD, vertices),
        nullptr),
    Rule(CheckLoop, kAfterAll),
};

// CheckChain stands directly after the points and ahead of the ghost vertices, so keep it there
// when adding rows. The two has-flags have no field of their own: they exist to control prevVertex
// and nextVertex through When, and on writing they follow from the shape.
const MemberRow kChainRows[] = {
    Row("vertices", MemberKind::kVectorArray, kStop, kMaxLength, 0.0f, SCENE_FIELD(FD, vertices),
        SCENE_WRITE(std::vector<b2Vec2>, b2Shape,
                    PointsOf(static_cast<b2ChainShape&>(o).m_vertices, static_cast<b2ChainShape&>(o).m_count))),
    Rule(CheckChain, kAfterAll | kStop),
    Boolean("hasPrevVertex", false, nullptr, SCENE_WRITE_IF(bool, b2Shape, BentBefore(static_cast<b2ChainShape&>(o)), true)),
    Boolean("hasNextVertex", false, nullptr, SCENE_WRITE_IF(bool, b2Shape, BentAfter(static_cast<b2ChainShape&>(o)), true)),
    When(Vector("prevVertex", kMaxLength, SCENE_FIELD(FD, prevVertex),
                SCENE_WRITE_IF(b2Vec2, b2Shape, BentBefore(static_cast<b2ChainShape&>(o)),
                               static_cast<b2ChainShape&>(o).m_prevVertex)),
         "hasPrevVertex"),
    When(Vector("nextVertex", kMaxLength, SCENE_FIELD(FD, nextVertex),
                SCENE_WRITE_IF(b2Vec2, b2Shape, BentAfter(static_cast<b2ChainShape&>(o)),
                               static_cast<b2ChainShape&>(o).m_nextVertex)),
         "hasNextVertex"),
    Rule(CheckChainGhosts, kAfterAll),
};

const MemberRow kJointCommonRows[] = {
    Text("type", nullptr, [](void* object, const SceneNames&, void* out) {
        const JointKind kind = JointKindOf(static_cast<b2Joint*>(object));
        // A joint whose engine type has no table here, such as a Box2D motor joint, gets no type
        // written. For the others the name comes from the table itself, so the written name is one
        // that JointKindNamed finds again; a rope is written under its own name although the
        // engine holds it as a distance joint.
        if (kind == JointKind::kNone)
            return false;
        *static_cast<std::string*>(out) = JointTable(kind).name;
        return true;
    }),
    Text("name", SCENE_FIELD(JD, name),
         SCENE_WRITE_IF(std::string, b2Joint, !serializer.JointName(&o).empty(), serializer.JointName(&o))),
    Integer("bodyA", 0, SCENE_FIELD(JD, bodyA), SCENE_WRITE(int64_t, b2Joint, serializer.BodyIndex(o.GetBodyA())), 0,
            MemberKind::kIndex),
    Integer("bodyB", 0, SCENE_FIELD(JD, bodyB), SCENE_WRITE(int64_t, b2Joint, serializer.BodyIndex(o.GetBodyB())), 0,
            MemberKind::kIndex),
    Boolean("collideConnected", false, SCENE_FIELD(JD, collideConnected),
            SCENE_WRITE_IF(bool, b2Joint, o.GetCollideConnected(), true)),
};

// Local anchors, axes and reference angles are written as the joint stores them, which is
// what re-deriving them from the world anchors gives, without the rounding.
#define SCENE_ANCHORS(J, Def)                                                                                \
    Builds(Vector("anchorA", kMaxLength, SCENE_FIELD(JD, anchorA), SCENE_WRITE(b2Vec2, J, o.GetLocalAnchorA())),   \
           SCENE_DEF(Def, localAnchorA)),                                                                         \
        Builds(Vector("anchorB", kMaxLength, SCENE_FIELD(JD, anchorB), SCENE_WRITE(b2Vec2, J, o.GetLocalAnchorB())), \
               SCENE_DEF(Def, localAnchorB)),                                                                     \
        Rule(CheckAnchorReach, 0, "anchorA", "anchorB")
// Expands to four array elements separated by commas, so it can stand only inside a row list, with
// the comma after it supplied there. The description uses the same lower and upper fields for
// every joint, while the engine names them by joint: lowerAngle for a revolute joint,
// lowerTranslation for a prismatic one. The bound differs likewise, an angle or a distance.
#define SCENE_LIMITS(J, Def, bound, lowerMember, upperMember)                                                     \
    Builds(Boolean("enableLimit", false, SCENE_FIELD(JD, enableLimit), SCENE_WRITE(bool, J, o.IsLimitEnabled())), \
           SCENE_DEF(Def, enableLimit)),                                                                          \
        Builds(Float("lowerLimit", bound, SCENE_FIELD(JD, lower), SCENE_WRITE(float, J, o.GetLowerLimit())),      \
               SCENE_DEF(Def, lowerMember)),                                                                      \
        Builds(Float("upperLimit", bound, SCENE_FIELD(JD, upper), SCENE_WRITE(float, J, o.GetUpperLimit())),      \
               SCENE_DEF(Def, upperMember)),                                                                      \
        Rule(CheckLimitOrder, 0, "lowerLimit", "upperLimit")

using RevoluteDef = b2RevoluteJointDef;
// Every row that feeds b2RevoluteJointDef is wrapped in Builds. jointSpeed is not: it is a result
// of the motion, has no field to be read into, and is only written. maxMotor in the description is
// shared between joints and means a torque here, but a force for a prismatic joint.
const MemberRow kRevoluteRows[] = {
    SCENE_ANCHORS(b2RevoluteJoint, RevoluteDef),
    Builds(Float("refAngle", kMaxAngle, SCENE_FIELD(JD, refAngle), SCENE_WRITE(float, b2RevoluteJoint, o.GetReferenceAngle())),
           SCENE_DEF(RevoluteDef, referenceAngle)),
    Float("jointSpeed", 0.0f, nullptr, SCENE_WRITE(float, b2RevoluteJoint, o.GetJointSpeed()), kWriteOnly),
    SCENE_LIMITS(b2RevoluteJoint, RevoluteDef, kMaxAngle, lowerAngle, upperAngle),
    Builds(Boolean("enableMotor", false, SCENE_FIELD(JD, enableMotor), SCENE_WRITE(bool, b2RevoluteJoint, o.IsMotorEnabled())),
           SCENE_DEF(RevoluteDef, enableMotor)),
    Builds(Float("motorSpeed", kMaxSpeed, SCENE_FIELD(JD, motorSpeed), SCENE_WRITE(float, b2RevoluteJoint, o.GetMotorSpeed())),
           SCENE_DEF(RevoluteDef, motorSpeed)),
    Builds(NonNegative("maxMotorTorque", kMaxForce, SCENE_FIELD(JD, maxMotor),
                       SCENE_WRITE(float, b2RevoluteJoint, o.GetMaxMotorTorque())),
           SCENE_DEF(RevoluteDef, maxMotorTorque)),
    Rule(CheckPinGap, kAfterAll),
};

using PrismaticDef = b2PrismaticJointDef;
// The axis shows how the wrappers nest: Vector makes the row, Checked adds the length check, Alias
// adds the second name localAxis1, and Builds gives the place in the definition. Each adds its own
// part and leaves the others alone, so the member can be known under both names and still has one
// description field.
const MemberRow kPrismaticRows[] = {
    SCENE_ANCHORS(b2PrismaticJoint, PrismaticDef),
    Builds(Alias(Checked(Vector("localAxisA", kMaxLength, SCENE_FIELD(JD, axis),
                                SCENE_WRITE(b2Vec2, b2PrismaticJoint, o.GetLocalAxisA()), kRounded),
                         CheckAxisLength),
                 "localAxis1"),
           SCENE_DEF(PrismaticDef, localAxisA)),
    Builds(Float("refAngle", kMaxAngle, SCENE_FIELD(JD, refAngle), SCENE_WRITE(float, b2PrismaticJoint, o.GetReferenceAngle())),
           SCENE_DEF(PrismaticDef, referenceAngle)),
    SCENE_LIMITS(b2PrismaticJoint, PrismaticDef, kMaxSpan, lowerTranslation, upperTranslation),
    Builds(Boolean("enableMotor", false, SCENE_FIELD(JD, enableMotor), SCENE_WRITE(bool, b2PrismaticJoint, o.IsMotorEnabled())),
           SCENE_DEF(PrismaticDef, enableMotor)),
    Builds(NonNegative("maxMotorForce", kMaxForce, SCENE_FIELD(JD, maxMotor),
                       SCENE_WRITE(float, b2PrismaticJoint, o.GetMaxMotorForce())),
           SCENE_DEF(PrismaticDef, maxMotorForce)),
    Builds(Float("motorSpeed", kMaxSpeed, SCENE_FIELD(JD, motorSpeed), SCENE_WRITE(float, b2PrismaticJoint, o.GetMotorSpeed())),
           SCENE_DEF(PrismaticDef, motorSpeed)),
    Rule(CheckSlidingLever, kAfterAll),
    Rule(CheckLimitedSlider, kAfterAll),
    Rule(CheckSlideStart, kAfterAll),
    Rule(CheckTwist, kAfterAll),
};

// Length and spring are built together (SetDistanceJointSpring).
const MemberRow kDistanceRows[] = {
    SCENE_ANCHORS(b2DistanceJoint, b2DistanceJointDef),
    Float("length", kMaxSpan, SCENE_FIELD(JD, length), SCENE_WRITE(float, b2DistanceJoint, o.GetLength())),
    NonNegative("frequency", kMaxFrequency, SCENE_FIELD(JD, frequency),
                SCENE_WRITE(float, b2DistanceJoint, SpringOf(o).frequencyHz), kRounded),
    NonNegative("dampingRatio", kMaxDampingRatio, SCENE_FIELD(JD, dampingRatio),
                SCENE_WRITE(float, b2DistanceJoint, SpringOf(o).dampingRatio), kRounded),
    Rule(CheckSpringOfBodies, 0, "frequency", "dampingRatio"),
    Rule(CheckRodStretch, kAfterAll),
    Rule(CheckSpringReach, kAfterAll),
    Rule(WarnLengthRaised, kAfterAll),
};

// b2PulleyJoint gives its anchors in world coordinates only, so they are turned back into each
// body's local frame, and BoundedPoint takes up the rounding this adds. The lengths written are
// the current ones. Box2D keeps lengthA + ratio * lengthB constant, so with lengths 3 and 4 and
// ratio 2 a joint built from the written values starts with the constant 11, in keeping with where
// the bodies are at that moment.
const MemberRow kPulleyRows[] = {
    Builds(Vector("groundAnchorA", kMaxLength, SCENE_FIELD(JD, groundAnchorA),
                  SCENE_WRITE(b2Vec2, b2PulleyJoint, o.GetGroundAnchorA())),
           SCENE_DEF(b2PulleyJointDef, groundAnchorA)),
    Builds(Vector("groundAnchorB", kMaxLength, SCENE_FIELD(JD, groundAnchorB),
                  SCENE_WRITE(b2Vec2, b2PulleyJoint, o.GetGroundAnchorB())),
           SCENE_DEF(b2PulleyJointDef, groundAnchorB)),
    Builds(Vector("anchorA", kMaxLength, SCENE_FIELD(JD, anchorA),
                  SCENE_WRITE(b2Vec2, b2PulleyJoint, BoundedPoint(o.GetBodyA()->GetLocalPoint(o.GetAnchorA()))), kRounded),
           SCENE_DEF(b2PulleyJointDef, localAnchorA)),
    Builds(Vector("anchorB", kMaxLength, SCENE_FIELD(JD, anchorB),
                  SCENE_WRITE(b2Vec2, b2PulleyJoint, BoundedPoint(o.GetBodyB()->GetLocalPoint(o.GetAnchorB()))), kRounded),
           SCENE_DEF(b2PulleyJointDef, localAnchorB)),
    Rule(CheckAnchorReach, 0, "anchorA", "anchorB"),
    Builds(NonNegative("lengthA", kMaxSpan, SCENE_FIELD(JD, lengthA), SCENE_WRITE(float, b2PulleyJoint, o.GetCurrentLengthA()),
                       kRounded),
           SCENE_DEF(b2PulleyJointDef, lengthA)),
    Builds(NonNegative("lengthB", kMaxSpan, SCENE_FIELD(JD, lengthB), SCENE_WRITE(float, b2PulleyJoint, o.GetCurrentLengthB()),
                       kRounded),
           SCENE_DEF(b2PulleyJointDef, lengthB)),
    Builds(Checked(Float("ratio", kMaxRatio, SCENE_FIELD(JD, ratio), SCENE_WRITE(float, b2PulleyJoint, o.GetRatio())),
                   CheckPulleyRatio),
           SCENE_DEF(b2PulleyJointDef, ratio)),
};

// The target is set once the joint exists, and the spring is built from both members.
const MemberRow kMouseRows[] = {
    Vector("target", kMaxLength, SCENE_FIELD(JD, target), SCENE_WRITE(b2Vec2, b2MouseJoint, o.GetTarget())),
    // Body B is grabbed at this world point: the joint is made with its target there.
    Builds(Vector("anchorB", kMaxLength, SCENE_FIELD(JD, anchorB), SCENE_WRITE(b2Vec2, b2MouseJoint, BoundedPoint(o.GetAnchorB())),
                  kRounded),
           SCENE_DEF(b2MouseJointDef, target)),
    Rule(CheckMouseReach, kAfterAll),
    Builds(NonNegative("maxForce", kMaxForce, SCENE_FIELD(JD, maxForce), SCENE_WRITE(float, b2MouseJoint, o.GetMaxForce())),
           SCENE_DEF(b2MouseJointDef, maxForce)),
    NonNegative("frequency", kMaxFrequency, SCENE_FIELD(JD, frequency),
                SCENE_WRITE(float, b2MouseJoint, MouseSpring(o).frequencyHz), kRounded),
    NonNegative("dampingRatio", kMaxDampingRatio, SCENE_FIELD(JD, dampingRatio),
                SCENE_WRITE(float, b2MouseJoint, MouseSpring(o).dampingRatio), kRounded),
    Rule(CheckSpringOfBodyB, 0, "frequency", "dampingRatio"),
};

// b2GearJointDef wants pointers to two joints, while the file holds their indexes, so joint1 and
// joint2 have no Builds wrapper and are filled in separately. CheckGearChild looks at each joint
// by itself; CheckGearBodies names both, as it is about the pair.
const MemberRow kGearRows[] = {
    // A gear's ratio stays a plain number in both float forms.
    Builds(Float("ratio", kMaxRatio, SCENE_FIELD(JD, ratio), SCENE_WRITE(float, b2GearJoint, o.GetRatio()), kPlainNumber),
           SCENE_DEF(b2GearJointDef, ratio)),
    // The joints are built from their places in the joint table.
    Checked(Integer("joint1", 0, SCENE_FIELD(JD, joint1),
                    SCENE_WRITE(int64_t, b2GearJoint, serializer.JointIndex(o.GetJoint1())), 0, MemberKind::kIndex),
            CheckGearChild),
    Checked(Integer("joint2", 0, SCENE_FIELD(JD, joint2),
                    SCENE_WRITE(int64_t, b2GearJoint, serializer.JointIndex(o.GetJoint2())), 0, MemberKind::kIndex),
            CheckGearChild),
    Rule(CheckGearBodies, 0, "joint1", "joint2"),
    Rule(CheckGearRatio, kAfterAll),
};

// The axis is normalised when built, and the spring is built from both of its members.
const MemberRow kWheelRows[] = {
    SCENE_ANCHORS(b2WheelJoint, b2WheelJointDef),
    Builds(Checked(Vector("localAxisA", kMaxLength, SCENE_FIELD(JD, axis), SCENE_WRITE(b2Vec2, b2WheelJoint, o.GetLocalAxisA()),
                          kRounded),
                   CheckAxisLength),
           SCENE_DEF(b2WheelJointDef, localAxisA)),
    Builds(Boolean("enableMotor", false, SCENE_FIELD(JD, enableMotor), SCENE_WRITE(bool, b2WheelJoint, o.IsMotorEnabled())),
           SCENE_DEF(b2WheelJointDef, enableMotor)),
    Builds(Float("motorSpeed", kMaxSpeed, SCENE_FIELD(JD, motorSpeed), SCENE_WRITE(float, b2WheelJoint, o.GetMotorSpeed())),
           SCENE_DEF(b2WheelJointDef, motorSpeed)),
    Builds(NonNegative("maxMotorTorque", kMaxForce, SCENE_FIELD(JD, maxMotor),
                       SCENE_WRITE(float, b2WheelJoint, o.GetMaxMotorTorque())),
           SCENE_DEF(b2WheelJointDef, maxMotorTorque)),
    NonNegative("springFrequency", kMaxFrequency, SCENE_FIELD(JD, frequency),
                SCENE_WRITE(float, b2WheelJoint, SpringOf(o).frequencyHz), kRounded),
    NonNegative("springDampingRatio", kMaxDampingRatio, SCENE_FIELD(JD, dampingRatio),
                SCENE_WRITE(float, b2WheelJoint, SpringOf(o).dampingRatio), kRounded),
    Rule(CheckSpringOfBodies, 0, "springFrequency", "springDampingRatio"),
    Rule(CheckSlidingLever, kAfterAll),
    Rule(CheckSlideStart, kAfterAll),
    Rule(CheckSpringReach, kAfterAll),
};

const MemberRow kWeldRows[] = {
    SCENE_ANCHORS(b2WeldJoint, b2WeldJointDef),
    Rule(CheckWeldGap, kAfterAll),
    // Welds are made with reference angle 0 (stored files hold others): checked, not kept.
    Float("refAngle", kMaxAngle, nullptr, SCENE_WRITE(float, b2WeldJoint, o.GetReferenceAngle())),
    Rule(CheckTwist, kAfterAll),
};

// Both limits go straight into the definition. The torque limit uses the same bound as the force
// limit, kMaxForce.
const MemberRow kFrictionRows[] = {
    SCENE_ANCHORS(b2FrictionJoint, b2FrictionJointDef),
    Builds(NonNegative("maxForce", kMaxForce, SCENE_FIELD(JD, maxForce), SCENE_WRITE(float, b2FrictionJoint, o.GetMaxForce())),
           SCENE_DEF(b2FrictionJointDef, maxForce)),
    Builds(NonNegative("maxTorque", kMaxForce, SCENE_FIELD(JD, maxTorque), SCENE_WRITE(float, b2FrictionJoint, o.GetMaxTorque())),
           SCENE_DEF(b2FrictionJointDef, maxTorque)),
};

// A rope is a b2DistanceJoint in the engine, so these rows cast to the same type as those in
// kDistanceRows. Which table applies is settled beforehand by JointKindOf; the rows themselves
// cannot tell the two apart. Of the distance members only the maximum length is kept, without
// spring or rest length.
const MemberRow kRopeRows[] = {
    SCENE_ANCHORS(b2DistanceJoint, b2DistanceJointDef),
    // Longer than this is unlimited, which is how the reader builds it (SetRopeLimit).
    NonNegative("maxLength", kMaxRopeLength, SCENE_FIELD(JD, maxLength),
                SCENE_WRITE(float, b2DistanceJoint, std::min(o.GetMaxLength(), kMaxRopeLength))),
    Rule(CheckRopeStretch, kAfterAll),
    Rule(WarnLengthRaised, kAfterAll),
};
// clang-format on

const MemberRow kNoRows[] = {Rule(nullptr, 0)};

} // namespace

// Follows the order in which kFixtureRows tries the shapes. kNone is left out, so a search through
// this list ends in kNone only by finding nothing.
const ShapeKind kShapeKinds[5] = {ShapeKind::kCircle, ShapeKind::kEdge, ShapeKind::kLoop, ShapeKind::kChain,
                                  ShapeKind::kPolygon};
// Lists the kinds that have a table of their own, without kNone. JointKindNamed and AnyJointKnows
// see only what is listed here, so a new joint kind needs an entry here as well as in JointTable.
const JointKind kJointKinds[10] = {JointKind::kRevolute, JointKind::kPrismatic, JointKind::kDistance,
                                   JointKind::kPulley,   JointKind::kMouse,     JointKind::kGear,
                                   JointKind::kWheel,    JointKind::kWeld,      JointKind::kFriction,
                                   JointKind::kRope};

const MemberRow* MemberTable::Find(std::string_view key) const
{
    // Rules all have an empty name, so without the test of the kind an empty key would return a
    // rule instead of null. The loop goes by reference, and the result points into the table's
    // static array, so it stays valid for the whole run.
    for (const MemberRow& row : *this)
        if (row.kind != MemberKind::kCheck && key == row.name)
            return &row;
    return nullptr;
}

// Unlike Find, this also accepts aliases: for the prismatic table localAxis1 gives true here and
// null from Find. Code that needs the row for an aliased key has to compare the alias itself.
bool MemberTable::Knows(std::string_view key) const
{
    for (const MemberRow& row : *this)
        if (row.kind != MemberKind::kCheck && (key == row.name || (row.alias && key == row.alias)))
            return true;
    return false;
}

// The table is a static local, made on the first call and shared by all later ones, so the
// returned reference can be kept. The other table functions work the same way.
const MemberTable& WorldTable()
{
    static const MemberTable table = Table("world", kWorldRows);
    return table;
}

const MemberTable& BodyTable()
{
    static const MemberTable table = Table("body", kBodyRows);
    return table;
}

const MemberTable& FixtureTable()
{
    static const MemberTable table = Table("fixture", kFixtureRows);
    return table;
}

const MemberTable& ShapeTable(ShapeKind kind)
{
    static const MemberTable kCircle = Table("circle", kCircleRows);
    static const MemberTable kEdge = Table("edge", kEdgeRows);
    static const MemberTable kLoop = Table("loop", kLoopRows);
    static const MemberTable kChain = Table("chain", kChainRows);
    static const MemberTable kPolygon = Table("polygon", kPolygonRows);
    // C++ has no arrays of length 0, so the empty table points at a placeholder row and has a
    // count of 0. Loops over it end at once, and the row's null check is never reached through it.
    static const MemberTable kNone{"", kNoRows, 0};
    switch (kind) {
    case ShapeKind::kCircle:
        return kCircle;
    case ShapeKind::kEdge:
        return kEdge;
    case ShapeKind::kLoop:
        return kLoop;
    case ShapeKind::kChain:
        return kChain;
    case ShapeKind::kPolygon:
        return kPolygon;
    // kNone is listed instead of a default label, so a compiler that warns about unhandled
    // enumerators can point out a new shape kind here. Anything that leaves the switch gets the
    // empty table.
    case ShapeKind::kNone:
        break;
    }
    return kNone;
}

// Holds the members that every joint has whatever its kind. A joint's full set is this table
// together with the one from JointTable, which is why AnyJointKnows asks both.
const MemberTable& JointCommonTable()
{
    static const MemberTable table = Table("joint", kJointCommonRows);
    return table;
}

const MemberTable& JointTable(JointKind kind)
{
    // The position in this array is the numeric value of the JointKind, so the entries must stay
    // in the order of the enum, with the empty table first for kNone and the rope at index 10.
    // Swapping two entries would still compile and would give each kind the other's rows.
    static const MemberTable kTables[] = {
        {"", kNoRows, 0},
        Table(JointTypeName(JointKind::kRevolute), kRevoluteRows),
        Table(JointTypeName(JointKind::kPrismatic), kPrismaticRows),
        Table(JointTypeName(JointKind::kDistance), kDistanceRows),
        Table(JointTypeName(JointKind::kPulley), kPulleyRows),
        Table(JointTypeName(JointKind::kMouse), kMouseRows),
        Table(JointTypeName(JointKind::kGear), kGearRows),
        Table(JointTypeName(JointKind::kWheel), kWheelRows),
        Table(JointTypeName(JointKind::kWeld), kWeldRows),
        Table(JointTypeName(JointKind::kFriction), kFrictionRows),
        Table(JointTypeName(JointKind::kRope), kRopeRows),
    };
    // The value is used directly as an index, so kind must be one of the declared enumerators.
    // kNone is allowed and gives a table without rows.
    return kTables[static_cast<int>(kind)];
}

ShapeKind ShapeKindNamed(std::string_view name)
{
    // The comparison is exact, including upper and lower case. An unknown name and an empty one
    // both end in kNone.
    for (ShapeKind kind : kShapeKinds)
        if (name == ShapeTable(kind).name)
            return kind;
    return ShapeKind::kNone;
}

JointKind JointKindNamed(std::string_view name)
{
    // Compares against the names held by the tables, the same ones the type row writes, so reading
    // and writing cannot drift apart. An empty name gives kNone, as the table with the empty name
    // is not in kJointKinds.
    for (JointKind kind : kJointKinds)
        if (name == JointTable(kind).name)
            return kind;
    return JointKind::kNone;
}

// The joint must not be null. The engine's type alone is not enough to choose a table, since ropes
// and distance joints share e_distanceJoint and are told apart by IsRopeJoint. The casts in the
// row functions rely on this answer being right for the joint.
JointKind JointKindOf(const b2Joint* joint)
{
    switch (joint->GetType()) {
    case e_revoluteJoint:
        return JointKind::kRevolute;
    case e_prismaticJoint:
        return JointKind::kPrismatic;
    case e_distanceJoint:
        return IsRopeJoint(static_cast<const b2DistanceJoint*>(joint)) ? JointKind::kRope
                                                                       : JointKind::kDistance;
    case e_pulleyJoint:
        return JointKind::kPulley;
    case e_mouseJoint:
        return JointKind::kMouse;
    case e_gearJoint:
        return JointKind::kGear;
    case e_wheelJoint:
        return JointKind::kWheel;
    case e_weldJoint:
        return JointKind::kWeld;
    case e_frictionJoint:
        return JointKind::kFriction;
    // Engine joints without a table end up here. The type row then writes nothing, and JointTable
    // gives the empty table for this kind.
    default:
        return JointKind::kNone;
    }
}

// Tells whether a key means something for at least one joint kind, aliases included, without
// saying which. The key ratio gives true because pulleys and gears have it, even when the joint at
// hand is a weld; radius gives false.
bool AnyJointKnows(std::string_view key)
{
    if (JointCommonTable().Knows(key))
        return true;
    for (JointKind kind : kJointKinds)
        if (JointTable(kind).Knows(key))
            return true;
    return false;
}

namespace {

// The range an edit of this row takes, from the row's own bounds.
void EditRange(const MemberRow& row, float* lower, float* upper)
{
    // Integer rows carry a bound of 0, which would allow no edit but 0, so the range comes from
    // the width of the field. The category and mask bits run from 0 to 65535, the signed group
    // index from -32768 to 32767. The setters cast straight to 16 bits, so a value has to be
    // within this range before it reaches them.
    if (row.kind == MemberKind::kInteger && (row.flags & kField16)) {
        *lower = (row.flags & kUnsigned) ? 0.0f : -32768.0f;
        *upper = (row.flags & kUnsigned) ? 65535.0f : 32767.0f;
        return;
    }
    // Booleans have a bound of 0 too and get their range here. What remains takes the row's bound
    // as its upper end, and as its lower end the larger of its own lower bound and the edit floor:
    // restitution would start at -bound, but its floor raises that to 0, and mass starts at the
    // larger of 0 and kMinMass.
    if (row.kind == MemberKind::kBoolean) {
        *lower = 0.0f;
        *upper = 1.0f;
        return;
    }
    *lower = std::max((row.flags & kNonNegative) ? 0.0f : -row.bound, row.edit.floor);
    *upper = row.bound;
}

// Appends to out without clearing it, so the order of the calls decides which table's members come
// first.
void AddEditable(const MemberTable& table, bool fixture, std::vector<EditableMember>& out)
{
    // Pointers are sorted instead of rows, and the entries keep them afterwards. They point into
    // the static row arrays, so the loop below must bind by reference; a copy of the row would be
    // gone after each turn.
    std::vector<const MemberRow*> rows;
    for (const MemberRow& row : table)
        if (row.edit.label)
            rows.push_back(&row);
    // std::sort does not keep the order of equal elements, so each order number should be used
    // once in a table. The body rows use 0 to 9 and the fixture rows 0 to 6; the numbers may
    // repeat between the two tables because they are sorted separately.
    std::sort(rows.begin(), rows.end(),
              [](const MemberRow* a, const MemberRow* b) { return a->edit.order < b->edit.order; });
    for (const MemberRow* row : rows) {
        EditableMember member{row, 0, fixture, 0.0f, 0.0f};
        EditRange(*row, &member.lower, &member.upper);
        // A vector gives two entries in a row, x as part 0 and y as part 1, both with the range
        // worked out above. push_back stores a copy, so changing the part for the second leaves
        // the first as it was.
        for (int part = 0; part < (row->kind == MemberKind::kVector ? 2 : 1); ++part) {
            member.part = part;
            out.push_back(member);
        }
    }
}

} // namespace

// Built once and never changed, so an index into the list keeps its meaning for the whole run. The
// ten editable body rows give 12 entries, since position and velocity count twice, and the fixture
// rows add 7. Position is at 0 and 1, angle at 2, mass at 6, and density, the first fixture
// member, at 12.
const std::vector<EditableMember>& EditableMembers()
{
    static const std::vector<EditableMember> members = [] {
        std::vector<EditableMember> out;
        AddEditable(BodyTable(), false, out);
        AddEditable(FixtureTable(), true, out);
        return out;
    }();
    return members;
}

// Returns the index into EditableMembers, or -1 when no name matches, so the result must be tested
// before it is used as an index. With equal names the first would win. Indexes shift when an order
// number changes or an editable row is added, so across builds a member is better identified by
// its name.
int EditableMemberNamed(std::string_view name)
{
    const std::vector<EditableMember>& members = EditableMembers();
    for (size_t i = 0; i < members.size(); ++i)
        if (name == members[i].Name())
            return static_cast<int>(i);
    return -1;
}
