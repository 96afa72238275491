// The addresses a leader publishes to and a follower follows, and the credentials file: what
// is taken, and the reason for what is not.

#include "follow/mqtt_address.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

struct AddressCase {
    const char* text;
    bool tls;
    const char* host;
    int port;
    const char* topic;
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
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MqttAddressTaken,
    ::testing::Values(AddressCase{"mqtt://broker/orvane", false, "broker", 1883, "orvane"},
                      AddressCase{"mqtts://broker/orvane", true, "broker", 8883, "orvane"},
                      AddressCase{"mqtt://127.0.0.1:1999/site/a", false, "127.0.0.1", 1999,
                                  "site/a"},
                      AddressCase{"mqtts://[::1]:8884/orvane", true, "::1", 8884, "orvane"},
                      AddressCase{"mqtt://[::1]/x", false, "::1", 1883, "x"}));

struct RefusedCase {
    const char* text;
    const char* reason;
};

class MqttAddressRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(MqttAddressRefused, SaysWhy) {
    std::string error;
    EXPECT_FALSE(parseMqttAddress(GetParam().text, error));
    EXPECT_EQ(error, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MqttAddressRefused,
    ::testing::Values(
        RefusedCase{"http://broker/orvane", "The address must begin with mqtt:// or mqtts://."},
        RefusedCase{"mqtt://broker", "The address must end with /TOPIC, the topic to publish or follow."},
        RefusedCase{"mqtt://broker/", "The address must end with /TOPIC, the topic to publish or follow."},
        RefusedCase{"mqtt:///orvane", "The host is missing."},
        RefusedCase{"mqtt://broker:0/orvane", "The port must be a number from 1 to 65535."},
        RefusedCase{"mqtt://broker:/orvane", "The port must be a number from 1 to 65535."},
        RefusedCase{"mqtt://broker:70000/orvane", "The port must be a number from 1 to 65535."},
        RefusedCase{"mqtt://::1:1883/orvane", "An IPv6 address is written in brackets, as [::1]:1883."},
        RefusedCase{"mqtt://user:secret@broker/orvane", "The host must be a name or an address, with no user name in it (give it with --mqtt-credentials)."},
        RefusedCase{"mqtt://broker/orvane/#", "The topic must not hold + or #, nor begin with $."},
        RefusedCase{"mqtt://broker/$SYS", "The topic must not hold + or #, nor begin with $."}));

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
