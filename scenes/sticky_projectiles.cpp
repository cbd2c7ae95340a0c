// Sticky projectiles: arrows fired from a wheel stick into targets they strike faster than the target's
// hardness. Drag the wheel to aim; q fires, a/s change the launch speed, m switches weld joint / new fixture,
// w arrow drawing.
#include "scenes/sticky_projectiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/user_data.h"
#include "framework/draw_flags.h"
#include "framework/finite_values.h"
#include "framework/room.h"

namespace {

constexpr float kFriction = 0.2f;
constexpr float kPlankHalfWidth = 0.5f;
constexpr float kPlankHalfHeight = 4.0f;
constexpr float kPlankDensity = 2.0f;
constexpr float kArrowDensity = 1.0f;
// The arrow in its own frame: tail, one side, tip, other side.
const b2Vec2 kArrowPoints[4] = {{-1.4f, 0.0f}, {0.0f, -0.1f}, {0.6f, 0.0f}, {0.0f, 0.1f}};
const b2Vec2 kArrowTip(0.6f, 0.0f);
const b2Vec2 kArrowTail(-1.4f, 0.0f);
const b2Vec2 kArrowSpawn(0.0f, 5.0f);
// Where the wheel holds its arrow, and where a shot starts (the tail just inside the rim).
const b2Vec2 kHoldPoint(3.5f, 0.0f);
const b2Vec2 kFirePoint(3.0f, 0.0f);
// Inside the default view (about 23 m either side of the centre at 640 x 480), rim included.
const b2Vec2 kLauncherCentre(-19.0f, 5.0f);
constexpr float kDragConstant = 0.1f;
constexpr float kSpeedStep = 1.02f;
constexpr float kSlowStep = 0.98f;
constexpr size_t kExpectedSticksPerStep = 32;

// Every fixture of the scene: friction 0.2, no bounce.
b2Fixture* AddFixture(b2Body* body, const b2Shape& shape, float density)
{
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = kFriction;
    return body->CreateFixture(&fd);
}

b2Body* AddBody(b2World* world, b2BodyType type, const b2Vec2& position, float angle = 0.0f)
{
    b2BodyDef bd;
    bd.type = type;
    bd.position = position;
    bd.angle = angle;
    return world->CreateBody(&bd);
}

b2Body* AddPlank(b2World* world, b2BodyType type, const b2Vec2& position, float angle, float* hardness)
{
    b2Body* plank = AddBody(world, type, position, angle);
    b2PolygonShape box;
    box.SetAsBox(kPlankHalfWidth, kPlankHalfHeight);
    SetFixtureData(AddFixture(plank, box, kPlankDensity), hardness);
    return plank;
}

b2Fixture* AddCircle(b2Body* body, float radius, float density)
{
    b2CircleShape circle;
    circle.m_radius = radius;
    return AddFixture(body, circle, density);
}

// A plank hung 1 m below a point of the ground by its upper end.
void HangPlank(b2World* world, b2Body* ground, b2Body* plank, const b2Vec2& hook)
{
    b2DistanceJointDef jd;
    jd.bodyA = ground;
    jd.bodyB = plank;
    jd.localAnchorA = hook;
    jd.localAnchorB.Set(0.0f, 3.5f);
    jd.length = 1.0f;
    // A rod, not a spring: the installed engine needs equal limits and no stiffness for that.
    jd.minLength = jd.length;
    jd.maxLength = jd.length;
    jd.stiffness = 0.0f;
    jd.damping = 0.0f;
    world->CreateJoint(&jd);
}

bool IsCircle(const b2Fixture* fixture)
{
    return fixture->GetType() == b2Shape::e_circle;
}

} // namespace

bool operator==(const StickInfo& a, const StickInfo& b)
{
    return a.arrowBody == b.arrowBody;
}

dovran_StickyProjectiles::dovran_StickyProjectiles()
    : m_launchSpeed(50.0f), m_hardnessLow(1.0f), m_hardnessMedium(5.0f), m_hardnessHigh(100.0f),
      m_stickWithWeldJoint(true)
{
    m_pendingSticks.reserve(kExpectedSticksPerStep);
    m_justWelded.reserve(kExpectedSticksPerStep);
    // Shapes go through the arrow-drawing drawer; text and the base's marks stay on the base's.
    m_world->SetDebugDraw(&g_stickyProjectilesDebugDraw);

    // Floor, ceiling, left and right wall; arrows stick in all but the left one.
    b2FixtureDef wall;
    wall.friction = kFriction;
    b2Fixture* walls[4];
    AddRoomWalls(m_groundBody, 50.0f, 0.0f, true, wall, walls);
    float* const wallHardness[4] = {&m_hardnessMedium, &m_hardnessMedium, &m_hardnessHigh, &m_hardnessMedium};
    for (int i = 0; i < 4; ++i)
        SetFixtureData(walls[i], wallHardness[i]);

    // The wheel's motor holds it against up to 250 N·m, so it turns only while dragged.
    m_launcher = AddBody(m_world, b2_dynamicBody, kLauncherCentre);
    AddCircle(m_launcher, 2.0f, 1.0f);
    b2RevoluteJointDef axle;
    axle.bodyA = m_groundBody;
    axle.bodyB = m_launcher;
    axle.localAnchorA = kLauncherCentre;
    axle.localAnchorB.Set(0.0f, 0.0f);
    axle.enableMotor = true;
    axle.motorSpeed = 0.0f;
    axle.maxMotorTorque = 250.0f;
    m_world->CreateJoint(&axle);

    AddPlank(m_world, b2_staticBody, b2Vec2(0.0f, 5.0f), -0.1745329f, &m_hardnessLow);
    HangPlank(m_world, m_groundBody,
              AddPlank(m_world, b2_dynamicBody, b2Vec2(15.0f, 20.0f), 0.0f, &m_hardnessMedium),
              b2Vec2(15.0f, 25.0f));
    HangPlank(m_world, m_groundBody,
              AddPlank(m_world, b2_dynamicBody, b2Vec2(25.0f, 40.0f), 0.0f, &m_hardnessMedium),
              b2Vec2(25.0f, 45.0f));
    m_movingTarget = AddPlank(m_world, b2_kinematicBody, b2Vec2(40.0f, 50.0f), 0.0f, &m_hardnessMedium);

    // The ball rides on the moving plank.
    b2Body* ball = AddBody(m_world, b2_dynamicBody, b2Vec2(40.0f, 54.75f));
    SetFixtureData(AddCircle(ball, 0.75f, 10.0f), &m_hardnessLow);

    CreateArrow();

    // An arrow sticks when it strikes faster than the target's hardness: above 0 on the second plot.
    m_plots.Add("impact speed", "m/s", [this] { return m_impactSpeed; });
    m_plots.Add(
        "speed over hardness", "m/s", [this] { return m_impactSpeed - m_impactHardness; }, 0.0f);
}

dovran_StickyProjectiles::~dovran_StickyProjectiles() = default;

void dovran_StickyProjectiles::CreateArrow()
{
    m_loadedArrow = AddBody(m_world, b2_dynamicBody, kArrowSpawn);
    b2PolygonShape kite;
    kite.Set(kArrowPoints, 4);
    AddFixture(m_loadedArrow, kite, kArrowDensity);
    m_loadedArrow->SetAngularDamping(3.0f);
    m_loadedArrow->SetGravityScale(0.0f);
}

void dovran_StickyProjectiles::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/)
{
    // Only records: nothing may be created or destroyed while the world steps.
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    const float* hardnessA = FixtureData<float>(a);
    const float* hardnessB = FixtureData<float>(b);

    // A circle never sticks into a target: the ball stays loose on its plank.
    if ((hardnessB && IsCircle(a)) || (hardnessA && IsCircle(b)))
        return;

    if (hardnessA || hardnessB) {
        m_impactSpeed = (hardnessA ? b : a)->GetBody()->GetLinearVelocity().Length();
        m_impactHardness = hardnessA ? *hardnessA : *hardnessB;
    }

    StickInfo hit;
    if (hardnessA && b->GetBody()->GetLinearVelocity().Length() > *hardnessA)
        hit = {b->GetBody(), a->GetBody()};
    else if (hardnessB && a->GetBody()->GetLinearVelocity().Length() > *hardnessB)
        hit = {a->GetBody(), b->GetBody()};
    else
        return;
    // An arrow that struck two targets at once stays in the one it was welded to.
    if (std::find(m_justWelded.begin(), m_justWelded.end(), hit.arrowBody) != m_justWelded.end())
        return;

    m_pendingSticks.push_back(hit);
    // Not bounced back: the arrow sinks a little into the target until it is fastened.
    contact->SetEnabled(false);
}

void dovran_StickyProjectiles::Step(Settings* settings)
{
    m_loadedArrow->SetTransform(m_launcher->GetWorldPoint(kHoldPoint), m_launcher->GetAngle());

    ApplyTailDrag();

    // The plank trails y = 50 + 25 sin(0.01 n) by a second.
    const b2Vec2 p = m_movingTarget->GetPosition();
    m_movingTarget->SetLinearVelocity(b2Vec2(40.0f - p.x, 25.0f * sinf(0.01f * m_stepCount) + 50.0f - p.y));

    g_stickyProjectilesDebugDraw.SetFlags(DrawFlags(*settings));

    const int32 stepsBefore = m_stepCount;
    Test::Step(settings);

    // A paused frame still reports contacts but solves nothing: the welds are not settled yet.
    if (m_stepCount != stepsBefore)
        m_justWelded.clear();
    FastenPendingSticks();
    Draw();
}

// The world's arrows are drawn by the scene's drawer as the world draws them; this is the text.
void dovran_StickyProjectiles::Draw()
{
    DrawTextLine("Use q to fire an arrow");
    DrawTextLine("Use a/s to change the launch velocity");
    DrawTextLine("Use m to toggle stick-in mode");
    DrawTextLine("Use w to toggle arrow draw");
    DrawTextLine("Current launch velocity: %.1f", m_launchSpeed);
    DrawTextLine("Number of arrows: %d", static_cast<int>(m_firedArrows.size()));
    DrawTextLine("Current stick-in mode: %s", m_stickWithWeldJoint ? "weld joint" : "create new fixture");
}

// Drag at the tail turns an arrow point-first: none when it flies straight, double when tail-first.
void dovran_StickyProjectiles::ApplyTailDrag()
{
    for (b2Body* arrow : m_firedArrows) {
        b2Vec2 direction = arrow->GetLinearVelocity();
        const float speed = direction.Normalize();
        const float dot = b2Dot(direction, arrow->GetWorldVector(b2Vec2(1.0f, 0.0f)));
        const float drag = (1.0f - dot) * speed * speed * kDragConstant * arrow->GetMass();
        arrow->ApplyForce(-drag * direction, arrow->GetWorldPoint(kArrowTail), true);
    }
}

bool dovran_StickyProjectiles::IsArrow(const b2Body* body) const
{
    return body == m_loadedArrow ||
           std::find(m_firedArrows.begin(), m_firedArrows.end(), body) != m_firedArrows.end();
}

void dovran_StickyProjectiles::FastenPendingSticks()
{
    if (m_pendingSticks.empty())
        return;

    // Several contacts or sub-steps may report the same arrow; it sticks once, where it was first
    // reported. The order is the engine's, never the bodies' addresses, which differ from one
    // instance of the scene to the next and would change the order joints are made in.
    std::vector<StickInfo> once;
    for (const StickInfo& stick : m_pendingSticks)
        if (std::find(once.begin(), once.end(), stick) == once.end())
            once.push_back(stick);
    m_pendingSticks.swap(once);

    bool reload = false;
    for (const StickInfo& stick : m_pendingSticks) {
        b2Body* arrow = stick.arrowBody;
        b2Body* target = stick.targetBody;

        // A loaded arrow that strikes a target (dragged there with the mouse) has left the wheel:
        // it becomes a fired arrow and the wheel gets a fresh one.
        if (arrow == m_loadedArrow) {
            arrow->SetGravityScale(1.0f);
            m_firedArrows.push_back(arrow);
            reload = true;
        }

        // Only arrows turn into fixtures; a fast plank striking a target is welded to it, so that
        // no plank is replaced by an arrow's outline and the moving plank is never destroyed.
        if (m_stickWithWeldJoint || !IsArrow(arrow)) {
            b2WeldJointDef jd;
            jd.Initialize(target, arrow, arrow->GetWorldPoint(kArrowTip));
            m_world->CreateJoint(&jd);
            m_justWelded.push_back(arrow);
            continue;
        }

        b2Vec2 points[4];
        for (int i = 0; i < 4; ++i)
            points[i] = target->GetLocalPoint(arrow->GetWorldPoint(kArrowPoints[i]));
        b2PolygonShape kite;
        kite.Set(points, 4);
        AddFixture(target, kite, kArrowDensity);

        m_firedArrows.erase(std::find(m_firedArrows.begin(), m_firedArrows.end(), arrow));
        m_world->DestroyBody(arrow);
    }
    m_pendingSticks.clear();

    if (reload)
        CreateArrow();
}

void dovran_StickyProjectiles::OnKeyDown(unsigned char key)
{
    switch (key) {
    case 'q':
        FireArrow();
        break;
    case 'a':
        m_launchSpeed = FiniteProduct(m_launchSpeed, kSpeedStep);
        break;
    case 's':
        m_launchSpeed = FiniteProduct(m_launchSpeed, kSlowStep);
        break;
    case 'm':
        m_stickWithWeldJoint = !m_stickWithWeldJoint;
        break;
    case 'w':
        g_drawArrowGraphics = !g_drawArrowGraphics;
        break;
    default:
        break;
    }
}

void dovran_StickyProjectiles::FireArrow()
{
    m_loadedArrow->SetAwake(true);
    m_loadedArrow->SetGravityScale(1.0f);
    m_loadedArrow->SetAngularVelocity(0.0f);
    m_loadedArrow->SetTransform(m_launcher->GetWorldPoint(kFirePoint), m_launcher->GetAngle());
    m_loadedArrow->SetLinearVelocity(m_launcher->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f)));
    m_firedArrows.push_back(m_loadedArrow);
    CreateArrow();
}
