// Writing a world in the shape of the document it was read from: its bodies and joints in the
// document's order (and only those), and every value the world still holds as the read left it
// written as the document wrote it, so that saving an unchanged level gives the level back.
#pragma once

#include <box2d/box2d.h>
#include <json/json.h>

#include <string>
#include <vector>

// What a write needs from the text a read kept: the document, and the world it gives as the
// writer writes it, which tells a value the world changed from one it still holds.
struct KeptDocument
{
    Json::Value read;
    Json::Value baseline;
    // The baseline's bodies and joints: their places in the document.
    std::vector<int> bodyPlaces;
    std::vector<int> jointPlaces;
    // The document's place of each joint the read made, by the reader's joint-table position
    // (every other joint first, then the gears).
    std::vector<int> jointTablePlaces;
};

// The bodies of `loaded` (a read's bodies, in document order) still in the world, in that order;
// `places` receives each one's place in the document.
std::vector<b2Body*> KeptBodies(b2World* world, const std::vector<b2Body*>& loaded, std::vector<int>& places);
// The same for joints: those the read made (null entries are joints it skipped) still in the world.
std::vector<b2Joint*> KeptJoints(b2World* world, const std::vector<b2Joint*>& loaded,
                                 std::vector<int>& places);

// Turns the joints' table positions in `places` into places in the document and puts `joints`
// in the document's order.
void DocumentOrderOfJoints(const KeptDocument& kept, std::vector<b2Joint*>& joints, std::vector<int>& places);

// Parses the text read into kept.read, with the joints' places; false when it does not parse (nothing is then
// kept).
bool KeepReadText(const std::string& text, KeptDocument& kept);

// Where a written value is what the baseline holds there, puts back the document's text of it
// (a hex float stays hex, a decimal stays decimal, a vector written as 0 stays 0). Written body
// i is the document's body bodyPlaces[i], and so for joints.
void KeepValueForms(Json::Value& written, const std::vector<int>& bodyPlaces,
                    const std::vector<int>& jointPlaces, const KeptDocument& kept);
