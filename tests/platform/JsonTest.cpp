#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/util/Json.h"
#include "tests/support/CaptureLog.h"

namespace {

// The shape of the cross-promotion document: nested records, an array of records, every field type.
struct Entry {
    std::string name;
    std::string icon128;
    bool operator==(const Entry&) const = default;
};
void ReadFields(JsonFields& json, Entry& record) {
    json.Read("name", record.name);
    json.Read("icon128", record.icon128);
}

struct Settings {
    bool slideCross = false;
    int slideInterval = 0;
    float slideSeconds = 0.0f;
    double bonusRate = 0.0;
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
    std::string message = "unset";
    std::vector<Entry> crossData;
    Settings configData;
    bool operator==(const Document&) const = default;
};
void ReadFields(JsonFields& json, Document& record) {
    json.Read("result", record.result);
    json.Read("message", record.message);
    json.Read("crossData", record.crossData);
    json.Read("configData", record.configData);
}

struct Case {
    const char* what;
    std::string text;
    std::optional<Document> expected; // nullopt: the read fails
    std::string logged;               // a fragment of the failure's log line
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

Document With(auto change) {
    Document d;
    change(d);
    return d;
}

const Case cases[] = {
    {"an empty object keeps every default", "{}", Document{}, ""},
    {"missing members keep their defaults", R"({"result": true})", With([](Document& d) { d.result = true; }), ""},
    {"nested records and arrays of records are filled in order",
     R"({"message": "ok", "crossData": [{"name": "A", "icon128": "http://x/a.png"}, {"name": "B"}],
         "configData": {"slideCross": true, "slideInterval": 60}})",
     With([](Document& d) {
         d.message = "ok";
         d.crossData = {{"A", "http://x/a.png"}, {"B", ""}};
         d.configData.slideCross = true;
         d.configData.slideInterval = 60;
     }),
     ""},
    {"members no field names are ignored",
     R"({"extra": [1, {"deep": null}], "crossData": [{"name": "A", "ads_l": 3}], "configData": {"other": "x"}})",
     With([](Document& d) {
         d.crossData = {{"A", ""}};
     }),
     ""},
    {"an empty array empties the field", R"({"crossData": []})", Document{}, ""},
    {"the extremes of an int fit", R"({"configData": {"slideInterval": -2147483648}})",
     With([](Document& d) { d.configData.slideInterval = -2147483648; }), ""},
    {"reals and integers fill floats and doubles", R"({"configData": {"slideSeconds": 2.5, "bonusRate": 3}})",
     With([](Document& d) {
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
    {"a string where a boolean belongs fails", R"({"result": "true"})", std::nullopt, "member result is not a boolean"},
    {"a number where a boolean belongs fails", R"({"result": 1})", std::nullopt, "member result is not a boolean"},
    {"null is not a string", R"({"message": null})", std::nullopt, "member message is not a string"},
    {"a wrong type deep in an array names its place", R"({"crossData": [{"name": "A"}, {"icon128": 5}]})", std::nullopt,
     "member crossData[1].icon128 is not a string"},
    {"a string where an integer belongs fails", R"({"configData": {"slideInterval": "60"}})", std::nullopt,
     "member configData.slideInterval is not an integer"},
    {"a fraction where an integer belongs fails", R"({"configData": {"slideInterval": 60.5}})", std::nullopt,
     "member configData.slideInterval is not an integer"},
    {"an integer above the field's range fails", R"({"configData": {"slideInterval": 2147483648}})", std::nullopt,
     "member configData.slideInterval does not fit its field"},
    {"an integer below the field's range fails", R"({"configData": {"slideInterval": -2147483649}})", std::nullopt,
     "member configData.slideInterval does not fit its field"},
    {"an integer beyond 64 bits fails", R"({"configData": {"slideInterval": 18446744073709551615}})", std::nullopt,
     "member configData.slideInterval does not fit its field"},
    {"a real beyond a float's range fails", R"({"configData": {"slideSeconds": 3.5e38}})", std::nullopt,
     "member configData.slideSeconds does not fit its field"},
    {"a real beyond a float's range below zero fails", R"({"configData": {"slideSeconds": -1e300}})", std::nullopt,
     "member configData.slideSeconds does not fit its field"},
    {"a string where a float belongs fails", R"({"configData": {"slideSeconds": "2.5"}})", std::nullopt,
     "member configData.slideSeconds is not a number"},
    {"null where a double belongs fails", R"({"configData": {"bonusRate": null}})", std::nullopt,
     "member configData.bonusRate is not a number"},
    {"a boolean where a double belongs fails", R"({"configData": {"bonusRate": true}})", std::nullopt,
     "member configData.bonusRate is not a number"},
    {"a number in an array of booleans names its place", R"({"configData": {"slidesShown": [true, 0]}})", std::nullopt,
     "member configData.slidesShown[1] is not a boolean"},
    {"null in an array of booleans fails", R"({"configData": {"slidesShown": [null]}})", std::nullopt,
     "member configData.slidesShown[0] is not a boolean"},
    {"an array where a record belongs fails", R"({"configData": []})", std::nullopt,
     "member configData is not an object"},
    {"a record where an array belongs fails", R"({"crossData": {"name": "A"}})", std::nullopt,
     "member crossData is not an array"},
    {"a scalar in an array of records fails", R"({"crossData": [{"name": "A"}, "B"]})", std::nullopt,
     "member crossData[1] is not an object"},
    {"a wrong type after good members still fails the whole read", R"({"result": true, "message": 7})", std::nullopt,
     "member message is not a string"},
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
    CaptureLog log;
    auto document = ReadJson<Document>(c.text);
    EXPECT_EQ(document, c.expected);
    if (c.expected) {
        EXPECT_TRUE(log.Lines().empty());
    } else {
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Json, JsonReadTest, testing::ValuesIn(cases));

} // namespace
