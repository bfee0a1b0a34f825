// Downloaded JSON is read into records by member name. This record holds one field of every kind
// the reader fills, nested and in arrays, so every path of the reader meets arbitrary bytes; a
// record the game reads is just another ReadFields.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/Finding.h"
#include "platform/util/Json.h"

namespace {

struct Leaf {
    int number = 0;
    std::string text;
    bool operator==(const Leaf&) const = default;
};

void ReadFields(JsonFields& json, Leaf& record) {
    json.Read("number", record.number);
    json.Read("text", record.text);
}

struct Everything {
    bool flag = false;
    int small = 0;
    std::int64_t large = 0;
    std::uint8_t tiny = 0;
    float single = 0;
    double dual = 0;
    std::string text;
    Leaf leaf;
    std::vector<Leaf> leaves;
    std::vector<bool> flags;
    std::vector<int> numbers;
    std::vector<std::vector<float>> grid;
    bool operator==(const Everything&) const = default;
};

void ReadFields(JsonFields& json, Everything& record) {
    json.Read("flag", record.flag);
    json.Read("small", record.small);
    json.Read("large", record.large);
    json.Read("tiny", record.tiny);
    json.Read("single", record.single);
    json.Read("dual", record.dual);
    json.Read("text", record.text);
    json.Read("leaf", record.leaf);
    json.Read("leaves", record.leaves);
    json.Read("flags", record.flags);
    json.Read("numbers", record.numbers);
    json.Read("grid", record.grid);
}

nlohmann::json Write(const Leaf& leaf) { return {{"number", leaf.number}, {"text", leaf.text}}; }

nlohmann::json Write(const Everything& record) {
    nlohmann::json leaves = nlohmann::json::array();
    for (const Leaf& leaf : record.leaves)
        leaves.push_back(Write(leaf));
    return {{"flag", record.flag},   {"small", record.small},      {"large", record.large},
            {"tiny", record.tiny},   {"single", record.single},    {"dual", record.dual},
            {"text", record.text},   {"leaf", Write(record.leaf)}, {"leaves", leaves},
            {"flags", record.flags}, {"numbers", record.numbers},  {"grid", record.grid}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Any uncaught exception, from the parser or a conversion, aborts here and is the finding.
    std::optional<Everything> record = ReadJson<Everything>({reinterpret_cast<const char*>(data), size});
    if (!record) return 0;
    Expect(std::isfinite(record->single) && std::isfinite(record->dual), "a number read is finite");
    for (const auto& row : record->grid)
        for (float value : row)
            Expect(std::isfinite(value), "a number read in an array is finite");
    // What was read, written back as JSON, reads as the same record: nothing was half-read. The
    // parser lets only valid UTF-8 into a string, so writing it back cannot throw.
    std::string again = Write(*record).dump();
    std::optional<Everything> reread = ReadJson<Everything>(again);
    Expect(reread.has_value(), "a record written back reads again: " + again);
    Expect(*reread == *record, "a record written back reads as itself: " + again);
    return 0;
}
