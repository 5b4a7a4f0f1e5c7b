// The store protocol table against the Java side of the phone build, and its own rules.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "publishing/store_protocol.h"

namespace {

namespace SP = ORN::StoreProtocol;

// Builds the prefix under which a store's constants stand in the Java class. The cast to unsigned
// char is needed because toupper is undefined for negative values, which a plain char can hold.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The path is built from the source directory, so the working directory does not matter. A file
// that cannot be opened yields an empty string, which the caller has to check.
std::string ReadJava() {
    std::ifstream in(CAPY_SOURCE_DIR "/android/app/src/main/java/com/vorda/minigame/StoreProtocol.java");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StoreProtocolJava, NamesTheSameNumbersAsTheTable) {
    const std::string java = ReadJava();
    ASSERT_FALSE(java.empty()) << "StoreProtocol.java not found";

    // Only a plain decimal literal after "static final int" matches. A constant written as hex or
    // as a sum is not collected and so shows up as missing from the Java side.
    std::map<std::string, int> javaInts;
    const std::regex intConst(R"(static\s+final\s+int\s+(\w+)\s*=\s*(-?\d+)\s*;)");
    for (auto it = std::sregex_iterator(java.begin(), java.end(), intConst); it != std::sregex_iterator();
         ++it)
        javaInts[(*it)[1]] = std::stoi((*it)[2]);
    std::map<std::string, std::string> javaStrings;
    const std::regex stringConst(R"(static\s+final\s+String\s+(\w+)\s*=\s*"([^"]*)\"\s*;)");
    for (auto it = std::sregex_iterator(java.begin(), java.end(), stringConst); it != std::sregex_iterator();
         ++it)
        javaStrings[(*it)[1]] = (*it)[2];

    // Keys are spelled the Java way: a store named "abc" gives ABC_CHANNEL and ABC_MESSAGE_BASE.
    // Event names are appended unchanged, so the table must already hold them in the Java
    // spelling.
    std::map<std::string, int> table{{"OPEN_PRIVACY", SP::kOpenPrivacyMessage}};
    for (const SP::Store* s : SP::kStores) {
        const std::string prefix = Upper(s->name) + "_";
        table[prefix + "CHANNEL"] = s->channel;
        table[prefix + "MESSAGE_BASE"] = s->base;
        for (const SP::Event& e : s->events) table[prefix + std::string(e.name)] = e.number;
    }
    // Both ways: a number only one side knows is as wrong as one they disagree on.
    EXPECT_EQ(javaInts, table);
    // The whole map is compared, so a further string constant of this form in the Java class fails
    // here too.
    EXPECT_EQ(javaStrings, (std::map<std::string, std::string>{
                               {"RECEIVER_OBJECT", std::string(SP::kReceiverObject)},
                               {"RECEIVER_METHOD", std::string(SP::kReceiverMethod)},
                           }));
}

TEST(StoreProtocolTable, EveryStoreOwnsItsRangeAndEveryAnsweredEventHasARequestText) {
    std::set<int> bases;
    for (size_t i = 0; i < std::size(SP::kStores); ++i) {
        const SP::Store& s = *SP::kStores[i];
        SCOPED_TRACE(std::string(s.name));
        EXPECT_EQ(s.channel, static_cast<int>(i) + 1);  // kStores is indexed by channel
        EXPECT_EQ(SP::ForChannel(s.channel), &s);
        EXPECT_TRUE(bases.insert(s.base).second);
        EXPECT_EQ(SP::ForMessage(s.base), &s);
        // The last number of the stride still belongs to the store: lookup goes by range, whether
        // or not an event has that number.
        EXPECT_EQ(SP::ForMessage(s.base + SP::kBaseStride - 1), &s);
        std::set<int> numbers;
        std::set<std::string_view> names;
        for (const SP::Event& e : s.events) {
            SCOPED_TRACE(std::string(e.name));
            EXPECT_TRUE(numbers.insert(e.number).second);
            EXPECT_TRUE(names.insert(e.name).second);
            // Event numbers are offsets from the store's base. Zero would be the base itself, and
            // the stride would already fall outside the range checked above.
            EXPECT_GT(e.number, 0);
            EXPECT_LT(e.number, SP::kBaseStride);
            EXPECT_EQ(SP::Find(s, e.number), &e);
            // A request logs its text before sending; an event sent without a slot has none.
            EXPECT_EQ(e.answers != SP::Slot::None, !e.logText.empty());
        }
        if (s.adRoute) {
            EXPECT_NE(SP::Find(s, s.nativeEvent), nullptr);
        }
        for (int shared :
             {SP::kInitAd, SP::kInitGameCenter, SP::kBanner, SP::kInsert, SP::kVideo, SP::kSplash})
            EXPECT_NE(SP::Find(s, shared), nullptr) << shared;
        EXPECT_EQ(SP::Find(s, SP::kVideo)->answers, SP::Slot::ADVideo);
    }
    // A number outside every store's range gives null, and so does channel 0, which stands for no
    // store.
    EXPECT_EQ(SP::ForMessage(SP::kOpenPrivacyMessage), nullptr);
    EXPECT_EQ(SP::ForMessage(99), nullptr);
    EXPECT_EQ(SP::ForMessage(600), nullptr);
    EXPECT_EQ(SP::ForChannel(0), nullptr);
}

}  // namespace
