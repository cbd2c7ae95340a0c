// The interned member names: every name and alias of every table has a key of its own, a key
// is known to exactly the tables that name it, and no other text has one.
#include "serialization/member_keys.h"
#include "serialization/scene_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks the key lookups of member names against the plain text lookups of the same tables. The
// list built here feeds the first test, which collects each name and alias once and then asks
// every table, and the joint-wide lookup, about all of them. The other tests cover texts that must
// get no key and the order of the shape keys.
std::vector<const MemberTable*> AllTables()
{
    std::vector<const MemberTable*> tables{&WorldTable(), &BodyTable(), &FixtureTable(), &JointCommonTable()};
    for (ShapeKind kind : kShapeKinds)
        tables.push_back(&ShapeTable(kind));
    for (JointKind kind : kJointKinds)
        tables.push_back(&JointTable(kind));
    return tables;
}

TEST(MemberKeys, EveryNameHasAKeyOfItsOwnKnownToTheTablesThatNameIt)
{
    std::map<std::string, SceneKey> keys;
    for (const MemberTable* table : AllTables())
        for (const MemberRow& row : *table)
            for (const char* name : {row.kind == MemberKind::kCheck ? nullptr : row.name, row.alias})
                if (name) {
                    const SceneKey key = KeyNamed(name);
                    ASSERT_NE(key, kUnknownKey) << name;
                    // A name that several tables share is entered once, so it can't be taken for a
                    // clash below.
                    keys.emplace(name, key);
                }
    std::map<SceneKey, std::string> names;
    // Turning the map round exposes clashes: emplace fails when an earlier name already holds the
    // key.
    for (const auto& entry : keys)
        EXPECT_TRUE(names.emplace(entry.second, entry.first).second)
            << entry.first << " and " << names[entry.second] << " share a key";
    for (const MemberTable* table : AllTables())
        for (const auto& entry : keys)
            EXPECT_EQ(KeysOf(*table).Knows(entry.second), table->Knows(entry.first))
                << table->name << ": " << entry.first;
    for (const auto& entry : keys)
        EXPECT_EQ(AnyJointKnowsKey(entry.second), AnyJointKnows(entry.first)) << entry.first;
}

TEST(MemberKeys, OtherTextsHaveNone)
{
    // The explicit length keeps the NUL; without it the string would be plain "angle".
    const std::string withNul("angle\0", 6);
    for (const std::string& text :
         {std::string(), std::string("Angle"), std::string("angle "), std::string("angl"),
          std::string("angles"), withNul, std::string(300, 'a'), std::string("\xC3\xA9"),
          std::string("massData-i"), std::string("z")})
        EXPECT_EQ(KeyNamed(text), kUnknownKey) << text;
    EXPECT_NE(KeyNamed("x"), kUnknownKey);
    EXPECT_NE(KeyNamed("y"), kUnknownKey);
}

TEST(MemberKeys, ShapeKeysFollowTheShapeOrder)
{
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(ShapeKeys()[i], KeyNamed(ShapeTable(kShapeKinds[i]).name));
}

} // namespace
