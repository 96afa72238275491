// The addresses a leader publishes to and a follower follows, and the credentials file: what
// is taken, and the reason for what is not.

#include "follow/mqtt_address.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct AddressCase {
    const char* name;
    const char* text;
    bool tls;
    const char* host;
    int port;
    const char* topic;
    const char* shown; // as the follower's status bar names it
};

class MqttAddressTaken : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MqttAddressTaken, GivesHostPortAndTopic) {
    std::string error;
    const auto where = parseMqttAddress(GetParam().text, error);
    ASSERT_TRUE(where) << error;
    EXPECT_EQ(where->tls, GetParam().tls);
    EXPECT_EQ(where->host, GetParam().host);
    EXPECT_EQ(where->port, GetParam().port);
    EXPECT_EQ(where->topic, GetParam().topic);
    EXPECT_EQ(where->shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MqttAddressTaken,
    ::testing::Values(AddressCase{"Plain", "mqtt://broker/orvane", false, "broker", 1883, "orvane",
                                  "broker:1883/orvane"},
                      AddressCase{"Secure", "mqtts://broker/orvane", true, "broker", 8883, "orvane",
                                  "broker:8883/orvane"},
                      AddressCase{"PortAndTopicPath", "mqtt://127.0.0.1:1999/site/a", false,
                                  "127.0.0.1", 1999, "site/a", "127.0.0.1:1999/site/a"},
                      AddressCase{"IPv6WithPort", "mqtts://[::1]:8884/orvane", true, "::1", 8884,
                                  "orvane", "[::1]:8884/orvane"},
                      AddressCase{"IPv6", "mqtt://[::1]/x", false, "::1", 1883, "x",
                                  "[::1]:1883/x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    const char* text;
    const char* reason;
};

class MqttAddressRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST(MqttAddress, ATopicIsAtMostWhatMqttAllowsWithTheHappeningsTopicAfterIt) {
    std::string error;
    const std::string longest = "mqtt://broker/" + std::string(65'524, 't');
    EXPECT_TRUE(parseMqttAddress(longest, error)) << error;
    EXPECT_FALSE(parseMqttAddress(longest + "t", error));
    EXPECT_EQ(error, "The topic can be at most 65,524 bytes long, as MQTT allows.");
}

TEST_P(MqttAddressRefused, SaysWhy) {
    std::string error;
    EXPECT_FALSE(parseMqttAddress(GetParam().text, error));
    EXPECT_EQ(error, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MqttAddressRefused,
    ::testing::Values(
        RefusedCase{"OtherScheme", "http://broker/orvane",
                    "The address must begin with mqtt:// or mqtts://."},
        RefusedCase{"NoTopic", "mqtt://broker",
                    "The address must end with /TOPIC, the topic to publish or follow."},
        RefusedCase{"EmptyTopic", "mqtt://broker/",
                    "The address must end with /TOPIC, the topic to publish or follow."},
        RefusedCase{"NoHost", "mqtt:///orvane", "The host is missing."},
        RefusedCase{"PortZero", "mqtt://broker:0/orvane",
                    "The port must be a number from 1 to 65535."},
        RefusedCase{"EmptyPort", "mqtt://broker:/orvane",
                    "The port must be a number from 1 to 65535."},
        RefusedCase{"PortTooHigh", "mqtt://broker:70000/orvane",
                    "The port must be a number from 1 to 65535."},
        RefusedCase{"IPv6WithoutBrackets", "mqtt://::1:1883/orvane",
                    "An IPv6 address is written in brackets, as [::1]:1883."},
        RefusedCase{"UserInAddress", "mqtt://user:secret@broker/orvane",
                    "The host must be a name or an address, with no user name in it (give it with "
                    "--mqtt-credentials)."},
        RefusedCase{"Wildcard", "mqtt://broker/orvane/#",
                    "The topic must not hold + or #, nor begin with $."},
        RefusedCase{"SystemTopic", "mqtt://broker/$SYS",
                    "The topic must not hold + or #, nor begin with $."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MqttCredentials, AUserNameThenAPassword_WithUnixOrWindowsLineEnds) {
    std::string error;
    auto c = parseMqttCredentials("flight\ns3cret pass\n", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->user, "flight");
    EXPECT_EQ(c->password, "s3cret pass") << "the whole line, blanks and all";
    c = parseMqttCredentials("flight\r\nx\r\n", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->password, "x");
    c = parseMqttCredentials("flight\n\n", error);
    EXPECT_FALSE(c) << "an empty password is no password";
}

TEST(MqttCredentials, AnythingElseIsRefusedWithoutRepeatingTheFile) {
    for (const char* content : {"", "flight\n", "\nsecret\n", "a\nb\nc\n"}) {
        std::string error;
        EXPECT_FALSE(parseMqttCredentials(content, error)) << content;
        EXPECT_EQ(error, "it must hold two lines: the user name, then the password");
    }
}

} // namespace
} // namespace orvane
