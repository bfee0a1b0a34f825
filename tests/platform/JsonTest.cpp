#include <gtest/gtest.h>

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
    bool operator==(const Settings&) const = default;
};
void ReadFields(JsonFields& json, Settings& record) {
    json.Read("slideCross", record.slideCross);
    json.Read("slideInterval", record.slideInterval);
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
         d.configData = {true, 60};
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
