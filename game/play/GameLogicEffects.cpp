// The brick effect table: reading "data\\effect.txt", looking effects up and
// spawning them centred on a brick; the hit points a brick starts with.
#include "game/play/GameLogic.h"

#include <fstream>
#include <sstream>

#include "common/ObjectTemplate.h"
#include "game/level/GameLevelData.h"
#include "game/play/SpriteBrickCode.h"
#include "game/play/Sprite.h"
#include "game/play/SpriteManager.h"
#include "platform/kernel32/Files.h"

namespace Tessarine {
using namespace Common;

// Turns the text of the effect table into records and uses them to start effect sprites over
// bricks. The readers feed a stream line by line into one pending record, which joins EffectTable
// when the next brick line or the end of the reading comes. SpawnEffect takes the name of the
// brick's level object, asks FindEffect for the value under a key, and hands up to two effect
// names to SpawnOneEffect. EffectTable owns its records until ClearEffects deletes them.
GameLogic gGameLogic;

namespace {

// Longest line the table may hold; a longer one ends the reading.
const size_t kMaxLineLength = 254;

const char* const kBrickKey = "brick";
const char* const kHitKey = "hitname";
const char* const kDeadKey = "deadname";
const char* const kExplodeKey = "explodename";
const char* const kFireballKey = "fireballname";

// Reads one line without its line feed (and a carriage return before it).
// False at the end of the input or when the line is too long.
bool ReadTableLine(std::istream& in, std::string& line)
{
    line.clear();
    int c = in.get();
    // Only an end of input before any character counts as the end; a last line without a line feed
    // is still returned, and a blank line gives true with empty text.
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        // One spare byte for a carriage return that the line feed strips.
        if (line.size() > kMaxLineLength)
            return false;
        line.push_back((char)c);
        c = in.get();
    }
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return line.size() <= kMaxLineLength;
}

std::string* FieldOf(EffectRecord* record, const std::string& key)
{
    if (key == kHitKey)
        return &record->HitName;
    if (key == kDeadKey)
        return &record->DeadName;
    if (key == kExplodeKey)
        return &record->ExplodeName;
    if (key == kFireballKey)
        return &record->FireballName;
    return nullptr;
}

}  // namespace

GameLogic::~GameLogic()
{
    ClearEffects();
}

std::string GameLogic::KeyOf(const std::string& text, const std::string& separator)
{
    size_t at = text.find(separator);
    return at == std::string::npos ? text : text.substr(0, at);
}

// Splits at the first separator only, so "a=b=c" gives the key "a" and the value "b=c". Without a
// separator the whole text is the key and the value is empty.
std::string GameLogic::ValueOf(const std::string& text, const std::string& separator)
{
    size_t at = text.find(separator);
    return at == std::string::npos ? std::string() : text.substr(at + separator.size());
}

void GameLogic::ReadEffectLine(const std::string& line, EffectRecord*& pending)
{
    std::string key = KeyOf(line, "=");
    if (key == kBrickKey) {
        // The record before is complete only now, as its fields may come in any order after its
        // brick line.
        if (pending != nullptr)
            EffectTable.push_back(pending);
        pending = new EffectRecord();
        pending->BrickName = ValueOf(line, "=");
        return;
    }
    // Fields ahead of the first brick line have no record to go to and are dropped.
    if (pending == nullptr)
        return;
    if (std::string* field = FieldOf(pending, key))
        *field = ValueOf(line, "=");
}

void GameLogic::ReadEffects(const std::string& path)
{
    std::ifstream in(VellTranslatePath(path.c_str()), std::ios::binary);
    if (in)
        ReadEffectStream(in);
}

void GameLogic::ReadEffectsText(const std::string& text)
{
    std::istringstream in(text);
    ReadEffectStream(in);
}

// Appends to the table without clearing it, so a second reading adds to the first.
void GameLogic::ReadEffectStream(std::istream& in)
{
    EffectRecord* pending = nullptr;
    std::string line;
    while (ReadTableLine(in, line))
        ReadEffectLine(line, pending);
    // No further brick line follows the last record, so it is stored here, also when an overlong
    // line ended the reading.
    if (pending != nullptr)
        EffectTable.push_back(pending);
}

std::string GameLogic::FindEffect(const std::string& brickName, const std::string& key) const
{
    std::string result;
    for (EffectRecord* record : EffectTable) {
        if (record->BrickName != brickName)
            continue;
        // The search goes on after a match, so the last record of a brick decides, even when its
        // field is empty.
        if (const std::string* field = FieldOf(record, key))
            result = *field;
    }
    return result;
}

void GameLogic::SpawnOneEffect(const std::string& effectName, float cx, float cy, bool blast)
{
    ObjectTemplate* object = gLevelData.Instance(effectName);
    if (object == nullptr)
        return;
    object->Frame = 0;
    Sprite* sprite = gSpriteManager.CreateFromTemplate(object, KindEffect);
    sprite->X = cx - object->Width * 0.5f;
    sprite->Y = cy - object->Height * 0.5f;
    sprite->Name = object->Name;
    if (blast)
        sprite->Behaviour = BehaviourBlast;
}

void GameLogic::SpawnEffect(Sprite* brick, const std::string& key)
{
    if (brick == nullptr || brick->Object == nullptr)
        return;
    std::string value = FindEffect(brick->Object->Name, key);
    // A value "a:b" starts both effects on the same centre; "a" alone starts one. Only the first
    // can become a blast, and only for an explosive brick.
    std::string first = KeyOf(value, ":");
    std::string second = ValueOf(value, ":");
    float cx = brick->X + brick->Width * 0.5f;
    float cy = brick->Y + brick->Height * 0.5f;
    if (!first.empty())
        SpawnOneEffect(first, cx, cy, BrickRoleOf(brick) == BrickRole::Explosive);
    if (!second.empty())
        SpawnOneEffect(second, cx, cy, false);
}

void GameLogic::SetBrickHits(Sprite* brick)
{
    // The code comes from the brick's Object, so a new Object must be in place before this call.
    StartingHitsOfCode(BrickCodeOf(brick), SpeedLevel(), brick->Hits);
}

void GameLogic::ClearEffects()
{
    for (EffectRecord* record : EffectTable)
        delete record;
    EffectTable.clear();
}

}  // namespace Tessarine
