/*
 * Reads JSON texts into a nested record and compares the whole result with an expected one. Each
 * record type has a ReadFields overload that ties member names to fields, and reading a Document
 * leads through them into its nested records. Failure has two levels: malformed text or a root
 * that is no object fails the read, while a member of the wrong type or range counts as missing
 * and the rest is still read. Either way the read logs a single line, which names a bad member by
 * its path.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/util/Json.h"
#include "tests/support/CaptureLog.h"
#include "tests/support/CaseName.h"

namespace {

// The shape of the cross-promotion document: nested records, an array of records, every field type.
struct Entry {
    std::string name;
    std::string icon128;
    // The comparison of whole documents in the test relies on this, so each nested record needs
    // its own operator==.
    bool operator==(const Entry&) const = default;
};
void ReadFields(JsonFields& json, Entry& record) {
    json.Read("name", record.name);
    json.Read("icon128", record.icon128);
}

// The numeric fields differ in type on purpose: int, float and double each have their own range,
// and the table tests their limits separately.
struct Settings {
    bool slideCross = false;
    int slideInterval = 0;
    float slideSeconds = 0.0f;
    double bonusRate = 0.0;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so
    // filling it is a case of its own next to the array of records.
    std::vector<bool> slidesShown;
    bool operator==(const Settings&) const = default;
};
void ReadFields(JsonFields& json, Settings& record) {
    json.Read("slideCross", record.slideCross);
    json.Read("slideInterval", record.slideInterval);
    json.Read("slideSeconds", record.slideSeconds);
    json.Read("bonusRate", record.bonusRate);
    json.Read("slidesShown", record.slidesShown);
}

struct Document {
    bool result = false;
    // Not empty, so that a missing, null or mistyped message can be told from one read as an empty
    // string.
    std::string message = "unset";
    std::vector<Entry> crossData;
    Settings configData;
    bool operator==(const Document&) const = default;
};
// Two of these reads go a level deeper: crossData through the Entry overload for each element,
// configData through the Settings one.
void ReadFields(JsonFields& json, Document& record) {
    json.Read("result", record.result);
    json.Read("message", record.message);
    json.Read("crossData", record.crossData);
    json.Read("configData", record.configData);
}

// One text and its outcome. A row can expect both a document and a log line, when a bad member was
// skipped and the read went on.
struct Case {
    const char* what;
    std::string text;
    std::optional<Document> expected; // nullopt: the read fails
    std::string logged;               // a fragment of the read's one log line; empty: no line
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Starts from the defaults and applies the change, so a row lists only the fields that its text
// sets. The lambda must take the Document by reference, or its edits would be lost with the copy.
Document With(auto change) {
    Document d;
    change(d);
    return d;
}

// Runs from accepted texts over members that read as missing to texts that fail. Limits are tested
// from both sides: -2147483648 fits the int and -2147483649 does not; the largest float fits and
// 3.5e38 does not. A value too small for a float is no error, though: 1e-60 becomes zero without a
// log line.
const Case cases[] = {
    {"an empty object keeps every default", "{}", Document{}, ""},
    {"missing members keep their defaults", R"({"result": true})", With([](Document& d) { d.result = true; }), ""},
    {"nested records and arrays of records are filled in order",
     R"({"message": "ok", "crossData": [{"name": "A", "icon128": "http://x/a.png"}, {"name": "B"}],
         "configData": {"slideCross": true, "slideInterval": 60}})",
     With([](Document& d) {
         d.message = "ok";
         // The second entry has no icon128 in the text, so that field keeps its empty default.
         d.crossData = {{"A", "http://x/a.png"}, {"B", ""}};
         d.configData.slideCross = true;
         d.configData.slideInterval = 60;
     }),
     ""},
    {"members no field names are ignored",
     R"({"extra": [1, {"deep": null}], "crossData": [{"name": "A", "ads_l": 3}], "configData": {"other": "x"}})",
     With([](Document& d) {
         // The unknown member ads_l does not cost the entry its name, and unknown members log
         // nothing.
         d.crossData = {{"A", ""}};
     }),
     ""},
    {"an empty array empties the field", R"({"crossData": []})", Document{}, ""},
    {"the extremes of an int fit", R"({"configData": {"slideInterval": -2147483648}})",
     With([](Document& d) { d.configData.slideInterval = -2147483648; }), ""},
    {"reals and integers fill floats and doubles", R"({"configData": {"slideSeconds": 2.5, "bonusRate": 3}})",
     With([](Document& d) {
         // 2.5 has an exact float value, so equality is fair here. The 3 in the text has no
         // fraction and still fills a double.
         d.configData.slideSeconds = 2.5f;
         d.configData.bonusRate = 3.0;
     }),
     ""},
    {"a real rounds to the nearest float", R"({"configData": {"slideSeconds": 0.1}})",
     With([](Document& d) { d.configData.slideSeconds = 0.1f; }), ""},
    {"the largest float fits", R"({"configData": {"slideSeconds": -3.4028234663852886e38}})",
     With([](Document& d) { d.configData.slideSeconds = -std::numeric_limits<float>::max(); }), ""},
    {"a real too small for a float becomes zero", R"({"configData": {"slideSeconds": 1e-60}})", Document{}, ""},
    {"a double keeps what a float cannot", R"({"configData": {"bonusRate": 1e300}})",
     With([](Document& d) { d.configData.bonusRate = 1e300; }), ""},
    {"an integer beyond 64 bits fills a double", R"({"configData": {"bonusRate": 18446744073709551615}})",
     With([](Document& d) { d.configData.bonusRate = 18446744073709551615.0; }), ""},
    {"an array of booleans is filled in order", R"({"configData": {"slidesShown": [true, false, true]}})",
     With([](Document& d) {
         d.configData.slidesShown = {true, false, true};
     }),
     ""},
    {"null reads as missing", R"({"message": null, "crossData": null, "configData": {"bonusRate": null}})", Document{},
     ""},
    {"null in an array is left out", R"({"configData": {"slidesShown": [null, true]}, "crossData": [null]})",
     With([](Document& d) { d.configData.slidesShown = {true}; }), ""},
    {"a string where a boolean belongs reads as missing", R"({"result": "true"})", Document{},
     "member result is not a boolean"},
    {"a number where a boolean belongs reads as missing", R"({"result": 1})", Document{},
     "member result is not a boolean"},
    {"a wrong type deep in an array names its place and the entry stays",
     R"({"crossData": [{"name": "A"}, {"name": "B", "icon128": 5}]})", With([](Document& d) {
         // Only the bad field is lost: B stays in the array with its name and an empty icon128.
         // The path in the log counts entries from zero, so B is crossData[1].
         d.crossData = {{"A", ""}, {"B", ""}};
     }),
     "member crossData[1].icon128 is not a string"},
    {"a string where an integer belongs reads as missing", R"({"configData": {"slideInterval": "60"}})", Document{},
     "member configData.slideInterval is not an integer"},
    {"a fraction where an integer belongs reads as missing", R"({"configData": {"slideInterval": 60.5}})", Document{},
     "member configData.slideInterval is not an integer"},
    {"an integer above the field's range reads as missing", R"({"configData": {"slideInterval": 2147483648}})",
     Document{}, "member configData.slideInterval does not fit its field"},
    {"an integer below the field's range reads as missing", R"({"configData": {"slideInterval": -2147483649}})",
     Document{}, "member configData.slideInterval does not fit its field"},
    {"an integer beyond 64 bits reads as missing", R"({"configData": {"slideInterval": 18446744073709551615}})",
     Document{}, "member configData.slideInterval does not fit its field"},
    {"a real beyond a float's range reads as missing", R"({"configData": {"slideSeconds": 3.5e38}})", Document{},
     "member configData.slideSeconds does not fit its field"},
    {"a real beyond a float's range below zero reads as missing", R"({"configData": {"slideSeconds": -1e300}})",
     Document{}, "member configData.slideSeconds does not fit its field"},
    {"a string where a float belongs reads as missing", R"({"configData": {"slideSeconds": "2.5"}})", Document{},
     "member configData.slideSeconds is not a number"},
    {"a boolean where a double belongs reads as missing", R"({"configData": {"bonusRate": true}})", Document{},
     "member configData.bonusRate is not a number"},
    {"a number in an array of booleans is left out and named", R"({"configData": {"slidesShown": [true, 0, false]}})",
     With([](Document& d) {
         // The 0 is dropped rather than read as false, so three elements become two. The logged
         // index 1 is the place in the text, not in the result.
         d.configData.slidesShown = {true, false};
     }),
     "member configData.slidesShown[1] is not a boolean"},
    {"an array where a record belongs reads as missing", R"({"configData": [], "message": "ok"})",
     With([](Document& d) { d.message = "ok"; }), "member configData is not an object"},
    {"a record where an array belongs reads as missing", R"({"crossData": {"name": "A"}})", Document{},
     "member crossData is not an array"},
    {"a scalar in an array of records is left out", R"({"crossData": [{"name": "A"}, "B", {"name": "C"}]})",
     With([](Document& d) {
         // "B" leaves no empty entry behind, so C moves up to index 1 of the result.
         d.crossData = {{"A", ""}, {"C", ""}};
     }),
     "member crossData[1] is not an object"},
    {"good members around a wrong one are read", R"({"result": true, "message": 7, "crossData": [{"name": "A"}]})",
     With([](Document& d) {
         // The message keeps "unset", while the members before and after it are read.
         d.result = true;
         d.crossData = {{"A", ""}};
     }),
     "member message is not a string"},
    {"every wrong member is counted in the one line", R"({"result": 1, "message": 7, "crossData": [{"name": 2}]})",
     With([](Document& d) {
         // The entry stays although its name was a number. The wrong members are result, message
         // and crossData[0].name: the first is named and the other two are the "2 more".
         d.crossData = {{"", ""}};
     }),
     "member result is not a boolean; it reads as missing (and 2 more)"},
    {"empty text is malformed", "", std::nullopt, "not valid JSON"},
    {"a truncated object is malformed", R"({"result": true)", std::nullopt, "not valid JSON"},
    {"a trailing comma is malformed", R"({"result": true,})", std::nullopt, "not valid JSON"},
    {"an HTML error page is malformed", "<html>502 Bad Gateway</html>", std::nullopt, "not valid JSON"},
    {"invalid UTF-8 in a string is malformed", "{\"message\": \"\xff\"}", std::nullopt, "not valid JSON"},
    {"an array root is not a document", "[{}]", std::nullopt, "not an object"},
    {"a number root is not a document", "42", std::nullopt, "not an object"},
};

class JsonReadTest : public testing::TestWithParam<Case> {};

TEST_P(JsonReadTest, FillsTheRecordOrFailsWithALogLine) {
    const Case& c = GetParam();
    // Has to exist before the read, or the line logged during it would be missed.
    CaptureLog log;
    auto document = ReadJson<Document>(c.text);
    // Compares optionals, so a failed read matches only a row that expects nullopt, and a document
    // must agree in every field.
    EXPECT_EQ(document, c.expected);
    if (c.logged.empty()) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        // Demands exactly one line however many members were wrong, and stops the test before
        // Lines()[0] is used on an empty log.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Json, JsonReadTest, testing::ValuesIn(cases), NamedAfterWhat{});

} // namespace
