/*
 * Reduces a world's motion state to one number and words the message for a body whose state has
 * stopped being finite. Both read the world as it stands and step nothing, so a caller steps first
 * and then asks. The message reuses the body label, which ties a live body back to its place in
 * the loaded document.
 */
#include "tools/scene_tool/world_stepping.h"

#include "engine/world_health.h"
#include "serialization/printable_text.h"
#include "serialization/world_serializer.h"

#include <cmath>

#include <cstring>

namespace {

const uint64_t kFnvOffset = 14695981039346656037ull;
const uint64_t kFnvPrime = 1099511628211ull;

void Mix(uint64_t& hash, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // Shifting takes the low byte first whatever the machine's byte order: 1.0f, bits 0x3F800000,
    // feeds 00, 00, 80, 3F. Equal floats with different bits, such as 0.0 and -0.0, hash
    // differently.
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xFFu;
        hash *= kFnvPrime;
    }
}

} // namespace

uint64_t WorldStateHash(const b2World* world)
{
    uint64_t hash = kFnvOffset;
    for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        Mix(hash, position.x);
        Mix(hash, position.y);
        Mix(hash, body->GetAngle());
        Mix(hash, velocity.x);
        Mix(hash, velocity.y);
        Mix(hash, body->GetAngularVelocity());
    }
    return hash;
}

std::string BodyLabel(const WorldSerializer& serializer, b2Body* body, int index)
{
    std::string label = "body[" + std::to_string(index) + "]";
    const std::string name = serializer.BodyName(body);
    if (!name.empty())
        label += " \"" + PrintableText(name) + "\"";
    return label;
}

std::string NonFiniteProblem(const WorldSerializer& serializer, b2World& world, long long step)
{
    const NonFiniteBody broken = FindNonFiniteBody(world);
    if (!broken.body)
        return std::string();
    const b2Body* body = broken.body;
    // Names only the first broken quantity; angular velocity is concluded by elimination, not
    // tested.
    const char* what = !IsFiniteVector(body->GetPosition())         ? "position"
                       : !std::isfinite(body->GetAngle())           ? "angle"
                       : !IsFiniteVector(body->GetLinearVelocity()) ? "linear velocity"
                                                                    : "angular velocity";
    const std::vector<b2Body*>& bodies = serializer.m_loadedBodies;
    std::string label;
    // A label always starts with "body[", so a non-empty one means found and ends the search.
    for (size_t i = 0; i < bodies.size() && label.empty(); ++i)
        if (bodies[i] == body)
            label = BodyLabel(serializer, broken.body, static_cast<int>(i));
    // A body absent from the loaded list is named by its world-list index instead.
    if (label.empty())
        label = "body " + std::to_string(broken.index) + " of the world's list";
    return "step " + std::to_string(step) + ": " + label + ": " + what + " is no longer finite";
}
