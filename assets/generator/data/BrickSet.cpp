#include "assets/generator/data/BrickSet.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/TextUtils.h"

namespace Assets {

namespace {

std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n)
        numbers.push_back(n);
    return numbers;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string ThreeDigits(int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%03d", number);
    return buffer;
}

}  // namespace

const std::vector<BrickKind>& BrickKinds()
{
    static const std::vector<BrickKind> kinds = {
        {"aa", Range(1, 55)},
        {"bb", Join(Range(15, 26), Range(37, 42))},
        {"cc", {18, 19, 20, 24, 25, 26, 40, 41, 42}},
        {"dd", Range(1, 7)},
        {"ee", Range(1, 13)},
        {"ff", {3}},
        {"gg", {1}},
        {"hh", {1}},
        {"ii", {1}},
    };
    return kinds;
}

const std::vector<int>& BrickNumbers(const std::string& code)
{
    static const std::vector<int> none;
    for (const BrickKind& kind : BrickKinds())
        if (kind.code == code)
            return kind.numbers;
    return none;
}

bool BrickExists(const std::string& code, int number)
{
    const std::vector<int>& numbers = BrickNumbers(code);
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

int LayersAbovePlain(const std::string& code)
{
    int layers = 0;
    for (const char* weaker = Common::WeakerCode(code); weaker != nullptr;
         weaker = Common::WeakerCode(weaker))
        ++layers;
    return layers;
}

std::string BrickName(const std::string& code, int number)
{
    return "brick_" + code + "_" + ThreeDigits(number);
}

std::string BrickImageName(const std::string& code, int number)
{
    return "IMAGE_BRICK_" + Vell::ToUpperText(code) + "_" + ThreeDigits(number);
}

}  // namespace Assets
